/*
 * Holds the names of the billing tables and, for each table, its column names in table order. The
 * position of a name in its list has to equal the enum value for that column in the header, since
 * records are plain lists addressed by those values. The regular groups of columns are generated
 * by loops and the rest are written out. Each list is built at the first call of its function and
 * handed out by const reference from then on.
 */
#include "main/billing/BillingTables.h"

namespace zbilling {

// These checks compare the enum values with fixed positions at compile time, but they do not look
// at the name lists. A column added or moved needs the same change in the enum, the list and these
// numbers. The amount of the fifth service line, for example, is 3 + 4 * 4 + 3 = 22.
static_assert(FeeService5Amount == 22 && FeeSurgeon == 23 && FeeDueAmount == 35 && FeeNotes == 36);
static_assert(ChargesColumnCount == 39 && QuoteColumnCount == 37);
static_assert(InsDiagnosisType1 == 12 && InsService1Date == 32 && InsBillSubmittedDate == 52);
static_assert(InsBalanceDueAmount == 65 && InsNotes == 66 && InsuranceColumnCount == 67);
// Ties the tracking row formulas to the enum: row 11 gives 52 + 2 * 6 + 1 = 65, and row 9 gives 52
// + 2 * 4 = 60.
static_assert(insTrackingAmountColumn(11) == InsBalanceDueAmount && insTrackingDateColumn(9) == InsPreviousBalanceDate);

// The extern declarations in the included header give these constants external linkage; a const at
// namespace scope would otherwise be local to this file.
const QString ChargesHistoryTable = QStringLiteral("ChargesHistory");
const QString PriceQuotesTable = QStringLiteral("PriceQuotes");
const QString PatientFinancialTable = QStringLiteral("PatientFinancial");
const QString PastDueTable = QStringLiteral("PastDue");
const QString FinancialCompaniesTable = QStringLiteral("FinancialCompanies");

namespace {

// Builds 3 leading names, 20 for the service lines and 14 more, which makes 37; withBillTo adds
// the last two for 39.
QStringList feeColumns(bool withBillTo)
{
    QStringList names{QStringLiteral("ID"), QStringLiteral("Invoice Date"), QStringLiteral("Invoice Number")};
    // Names count the lines from 1, feeServiceColumn from 0: "Service2 Amount" is
    // feeServiceColumn(1, FeeLineAmount) = 3 + 4 + 3 = 10. The order of the parts has to stay that
    // of FeeLinePart.
    for (int k = 1; k <= 5; ++k)
        for (const char *part : {"Date", "Procedure", "Doctor", "Amount"})
            names << QStringLiteral("Service%1 %2").arg(k).arg(QLatin1String(part));
    names << QStringLiteral("Surgeon Fee") << QStringLiteral("OR Fee") << QStringLiteral("Anesthesia Fee")
          << QStringLiteral("Implants") << QStringLiteral("Laboratory") << QStringLiteral("Others")
          << QStringLiteral("SubTotal") << QStringLiteral("Payment Date") << QStringLiteral("Payment Amount")
          << QStringLiteral("Past Due Date") << QStringLiteral("Past Due Amount") << QStringLiteral("Due Date")
          << QStringLiteral("Due Amount") << QStringLiteral("Notes");
    // Appended at the end so that the first 37 positions mean the same in both tables and one enum
    // serves both.
    if (withBillTo)
        names << QStringLiteral("BillTo") << QStringLiteral("NotesInvoice");
    return names;
}

} // namespace

const QStringList &chargesHistoryColumns()
{
    static const QStringList names = feeColumns(true);
    return names;
}

const QStringList &priceQuoteColumns()
{
    static const QStringList names = feeColumns(false);
    return names;
}

const QStringList &patientFinancialColumns()
{
    // The lambda is called on the spot, so the loops can fill the list once and it is const
    // afterwards.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Patient ID"),
                      QStringLiteral("Invoice date"),
                      QStringLiteral("Invoice Number"),
                      QStringLiteral("Company Name"),
                      QStringLiteral("Type"),
                      QStringLiteral("Date of Verification"),
                      QStringLiteral("Proposed Date of Service"),
                      QStringLiteral("Pre-Authorization Required"),
                      QStringLiteral("Pre-Authorization"),
                      QStringLiteral("Pre-Existing Clause"),
                      QStringLiteral("Second Opinion"),
                      QStringLiteral("Verified By")};
        // All five diagnosis pairs come before the procedure pairs, with type ahead of code in
        // each. "Procedure Code 3" lands at 12 + 10 + 2 * 2 + 1 = 27, which is
        // insProcedureCodeColumn(2).
        for (const char *kind : {"Diagnosis", "Procedure"})
            for (int k = 1; k <= 5; ++k)
                n << QStringLiteral("%1 Type %2").arg(QLatin1String(kind)).arg(k)
                  << QStringLiteral("%1 Code %2").arg(QLatin1String(kind)).arg(k);
        // Service names start at position 32, and the # is part of the name: "Service# 2 Amount"
        // is at 32 + 4 + 3 = 39.
        for (int k = 1; k <= 5; ++k)
            for (const char *part : {"Date", "Procedure", "Provider", "Amount"})
                n << QStringLiteral("Service# %1 %2").arg(k).arg(QLatin1String(part));
        // The order is that of tracking rows 5 to 11, two columns a row, filling positions 52 to
        // 65. Swapping two entries would put names against the wrong insTrackingDateColumn and
        // insTrackingAmountColumn values.
        for (const char *row :
             {"Bill Submitted", "Payment Recieved", "Applied Discount", "Patient Responsibility(deductible)",
              "Previous Balance", "Patient Payment", "Balance Due"})
            n << QLatin1String(row) + QStringLiteral(" Date") << QLatin1String(row) + QStringLiteral(" Amount");
        n << QStringLiteral("Notes");
        return n;
    }();
    return names;
}

const QStringList &financialCompaniesColumns()
{
    // After the patient and the type, the name at position i belongs to attribute i - 2: "Company
    // Name" is attribute 0 and "Facility Paid", at position 42, is attribute 40. Inserting a name
    // shifts every attribute after it, and CompanyColumnCount is a number set by hand that has to
    // follow.
    static const QStringList names{QStringLiteral("Patient ID"),
                                   QStringLiteral("Type"),
                                   QStringLiteral("Company Name"),
                                   QStringLiteral("Company Address"),
                                   QStringLiteral("Company Phone"),
                                   QStringLiteral("Company Fax"),
                                   QStringLiteral("Company Email"),
                                   QStringLiteral("Pre-Cert Phone"),
                                   QStringLiteral("Pre-Cert Fax"),
                                   QStringLiteral("Account Rep"),
                                   QStringLiteral("Insured Name"),
                                   QStringLiteral("Insured Address"),
                                   QStringLiteral("Insured City"),
                                   QStringLiteral("Insured State"),
                                   QStringLiteral("Insured ZipCode"),
                                   QStringLiteral("Insured Phone"),
                                   QStringLiteral("Insured Fax"),
                                   QStringLiteral("Insured SSN"),
                                   QStringLiteral("Insured DOB"),
                                   QStringLiteral("Insured Sex"),
                                   QStringLiteral("Relationship to Patient"),
                                   QStringLiteral("Insured Policy#"),
                                   QStringLiteral("Insured Group#"),
                                   QStringLiteral("Insured Plan#"),
                                   QStringLiteral("Insured ID#"),
                                   QStringLiteral("Insurance Plan Name"),
                                   QStringLiteral("Another Health Plan"),
                                   QStringLiteral("Insured Employer"),
                                   QStringLiteral("Insured Employer Address"),
                                   QStringLiteral("Insured Employer Phone"),
                                   QStringLiteral("Coverage in Effect Date"),
                                   QStringLiteral("Termination Date"),
                                   QStringLiteral("Individual Deductible"),
                                   QStringLiteral("Individual Deductible met"),
                                   QStringLiteral("Family Deductible"),
                                   QStringLiteral("Family Deductible met"),
                                   QStringLiteral("Maximum out of Pocket"),
                                   QStringLiteral("Life time Maximun"),
                                   QStringLiteral("Provider in Network"),
                                   QStringLiteral("Out of Network Benefit"),
                                   QStringLiteral("Covered Benefit Payable"),
                                   QStringLiteral("Provider paid"),
                                   QStringLiteral("Facility Paid")};
    return names;
}

const QStringList &pastDueColumns()
{
    // The header has no position enum for this table, so a record has to follow the order given
    // here. Each amount precedes its date, the reverse of the date and amount pairs in the invoice
    // tables.
    static const QStringList names{QStringLiteral("ID"), QStringLiteral("Cash Base Amount"),
                                   QStringLiteral("Cash Base Date"), QStringLiteral("Company Base Amount"),
                                   QStringLiteral("Company Base Date")};
    return names;
}

} // namespace zbilling
