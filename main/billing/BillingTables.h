#pragma once

#include <QString>
#include <QStringList>

// The billing tables of the main database, their columns in table order.
// A record of one of them is a QVariantList in that order: the order of the
// column-name array of every write and of the screens' history tables.
namespace zbilling {

// ChargesHistory (cash invoices, 39 columns) and PriceQuotes (quotes, the
// first 37 of them: no bill-to and no invoice note).
enum FeeColumn {
    FeeId,
    FeeInvoiceDate,
    FeeInvoiceNumber,
    FeeService1Date, // service line k (0-4): FeeService1Date + 4k + FeeLine*
    FeeService5Amount = FeeService1Date + 19,
    FeeSurgeon,
    FeeOR,
    FeeAnesthesia,
    FeeImplants,
    FeeLaboratory,
    FeeOthers,
    FeeSubTotal,
    FeePaymentDate,
    FeePaymentAmount,
    FeePastDueDate,
    FeePastDueAmount,
    FeeDueDate,
    FeeDueAmount,
    FeeNotes,
    FeeBillTo,                   // cash invoices only
    FeeNotesInvoice,             // cash invoices only
    ChargesColumnCount,          // 39
    QuoteColumnCount = FeeBillTo // 37
};
// The four cells of a service line, as offsets from its first column.
enum FeeLinePart { FeeLineDate, FeeLineProcedure, FeeLineDoctor, FeeLineAmount };
constexpr int feeServiceColumn(int line, int part)
{
    return FeeService1Date + 4 * line + part;
}

// PatientFinancial (insurance invoices, 67 columns).
enum InsuranceColumn {
    InsPatientId,
    InsInvoiceDate,
    InsInvoiceNumber,
    InsCompanyName,
    InsType,
    InsDateOfVerification,
    InsProposedDateOfService,
    InsPreAuthorizationRequired,
    InsPreAuthorization,
    InsPreExistingClause,
    InsSecondOpinion,
    InsVerifiedBy,
    InsDiagnosisType1,                          // diagnosis k (0-4): type (description) 12 + 2k, code 13 + 2k
    InsProcedureType1 = InsDiagnosisType1 + 10, // procedure k: 22 + 2k, 23 + 2k
    InsService1Date = InsProcedureType1 + 10,   // service k: 32 + 4k .. 35 + 4k
    InsBillSubmittedDate = InsService1Date + 20,
    InsBillSubmittedAmount,
    InsPaymentReceivedDate,
    InsPaymentReceivedAmount,
    InsAppliedDiscountDate,
    InsAppliedDiscountAmount,
    InsPatientResponsibilityDate,
    InsPatientResponsibilityAmount,
    InsPreviousBalanceDate,
    InsPreviousBalanceAmount,
    InsPatientPaymentDate,
    InsPatientPaymentAmount,
    InsBalanceDueDate,
    InsBalanceDueAmount,
    InsNotes,
    InsuranceColumnCount // 67
};
constexpr int insDiagnosisTypeColumn(int k)
{
    return InsDiagnosisType1 + 2 * k;
}
constexpr int insDiagnosisCodeColumn(int k)
{
    return InsDiagnosisType1 + 2 * k + 1;
}
constexpr int insProcedureTypeColumn(int k)
{
    return InsProcedureType1 + 2 * k;
}
constexpr int insProcedureCodeColumn(int k)
{
    return InsProcedureType1 + 2 * k + 1;
}
constexpr int insServiceColumn(int line, int part)
{
    return InsService1Date + 4 * line + part;
}
// Tracking rows 5-11 (Bill Submitted .. Balance Due): date and amount.
constexpr int insTrackingDateColumn(int row)
{
    return InsBillSubmittedDate + 2 * (row - 5);
}
constexpr int insTrackingAmountColumn(int row)
{
    return InsBillSubmittedDate + 2 * (row - 5) + 1;
}

// FinancialCompanies (43 columns): the patient, the company type, then the
// 41 attributes that are the rows of the companies grid.
enum CompanyColumn { CompanyPatientId, CompanyType, CompanyFirstAttribute, CompanyColumnCount = 43 };
constexpr int CompanyAttributeCount = CompanyColumnCount - CompanyFirstAttribute; // 41

extern const QString ChargesHistoryTable;
extern const QString PriceQuotesTable;
extern const QString PatientFinancialTable;
extern const QString PastDueTable;
extern const QString FinancialCompaniesTable;

// Column names in table order.
const QStringList &chargesHistoryColumns();     // 39
const QStringList &priceQuoteColumns();         // 37
const QStringList &patientFinancialColumns();   // 67
const QStringList &financialCompaniesColumns(); // 43
const QStringList &pastDueColumns();            // 5

} // namespace zbilling
