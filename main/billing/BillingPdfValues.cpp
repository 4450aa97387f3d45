/*
 * Copies the displayed texts of a billing screen into flat lists in which the PDF writers find
 * each text by its position. Cash invoice and quote go through one shared filler and then add
 * their own texts to the list it returns, while the insurance bill is filled separately. The
 * positions come from the zpdf value namespaces, and a position that is not assigned stays a null
 * QString. No state is kept between calls.
 */
#include "main/billing/BillingPdfValues.h"

#include "shared/pdf/BillingValues.h"

namespace zbilling {

namespace {

// Indexing a QStringList does not grow it, so every position written below must be less than this
// size.
constexpr int ValueCount = 200;

// Grid rows of the charges grid that reach the page.
constexpr int FirstFeeRow = 6;
constexpr int SubTotalRow = 13;
constexpr int PaymentRow = 14;
constexpr int PastDueRow = 15;
constexpr int AmountDueRow = 16;
constexpr int DateColumn = 0;
constexpr int AmountColumn = 3;

// The cash invoice and the fee proposal share their places up to the notes
// (the writers' lists say so); the last one or two differ.
QStringList feeDocumentValues(const FeeDocumentTexts &doc)
{
    namespace V = zpdf::CashInvoiceValues;
    QStringList v(ValueCount);
    v[V::PatientId] = doc.patientId;
    v[V::InvoiceDate] = doc.date;
    v[V::InvoiceNumber] = doc.number;
    for (int r = 0; r < 5; ++r) {
        v[V::serviceDate(r)] = doc.cells[r][0];
        v[V::serviceProcedure(r)] = doc.cells[r][1];
        v[V::serviceDoctor(r)] = doc.cells[r][2];
        v[V::serviceAmount(r)] = doc.cells[r][3];
    }
    // Reads grid rows 6 to 11. Rows 5 and 12 are not copied to the list.
    for (int r = 0; r < 6; ++r)
        v[V::fee(r)] = doc.cells[FirstFeeRow + r][AmountColumn];
    v[V::SubTotal] = doc.cells[SubTotalRow][AmountColumn];
    v[V::PaymentDate] = doc.cells[PaymentRow][DateColumn];
    v[V::PaymentAmount] = doc.cells[PaymentRow][AmountColumn];
    v[V::PastDueDate] = doc.cells[PastDueRow][DateColumn];
    v[V::PastDueAmount] = doc.cells[PastDueRow][AmountColumn];
    v[V::DueDate] = doc.cells[AmountDueRow][DateColumn];
    v[V::DueAmount] = doc.cells[AmountDueRow][AmountColumn];
    v[V::Notes] = doc.notes;
    return v;
}

} // namespace

QStringList cashInvoiceValues(const FeeDocumentTexts &invoice)
{
    namespace V = zpdf::CashInvoiceValues;
    QStringList v = feeDocumentValues(invoice);
    v[V::BillTo] = invoice.billTo;
    v[V::BillFrom] = invoice.billFrom;
    return v;
}

QStringList feeProposalValues(const FeeDocumentTexts &quote)
{
    QStringList v = feeDocumentValues(quote);
    v[zpdf::FeeProposalValues::PatientName] = quote.patientName;
    return v;
}

QStringList insuranceBillValues(const InsuranceBillTexts &bill)
{
    namespace V = zpdf::InsuranceBillValues;
    QStringList v(ValueCount);
    v[V::PatientId] = bill.patientId;
    v[V::InvoiceDate] = bill.date;
    v[V::InvoiceNumber] = bill.number;
    v[V::CompanyName] = bill.companyName;
    v[V::CompanyType] = bill.companyType;
    for (int i = 0; i < 7; ++i)
        v[V::DateOfVerification + i] = bill.verification[i];
    // Diagnoses and procedures share one run of ten places, diagnoses first: k = 2 fills places 2
    // and 7.
    for (int k = 0; k < 5; ++k) {
        v[V::codeDescription(k)] = bill.diagnosisDescriptions[k];
        v[V::code(k)] = bill.diagnosisCodes[k];
        v[V::codeDescription(5 + k)] = bill.procedureDescriptions[k];
        v[V::code(5 + k)] = bill.procedureCodes[k];
    }
    for (int r = 0; r < 5; ++r) {
        v[V::serviceDate(r)] = bill.tracking[r][0];
        v[V::serviceProcedure(r)] = bill.tracking[r][1];
        v[V::serviceProvider(r)] = bill.tracking[r][2];
        v[V::serviceAmount(r)] = bill.tracking[r][3];
    }
    // Tracking rows 5 to 11 have only their date and amount copied; j = 6 reads row 11, the last
    // of the 12.
    for (int j = 0; j < 7; ++j) {
        v[V::trackingDate(j)] = bill.tracking[5 + j][0];
        v[V::trackingAmount(j)] = bill.tracking[5 + j][3];
    }
    v[V::Notes] = bill.notes;
    v[V::LastName] = bill.lastName;
    v[V::MiddleInitial] = bill.middleInitial;
    v[V::FirstName] = bill.firstName;
    return v;
}

} // namespace zbilling
