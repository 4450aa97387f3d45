/*
 * Builds the lists of texts that the PDF report tests hand to the report writers. The functions
 * share no state: each call returns a fresh value, and in the lists the index of a text decides
 * which value of the report it is. Profile and visit go by plain position, the two bill functions
 * by the place names of BillingValues.h. Places that are not set stay empty. Texts a test wants to
 * vary, such as notes, come in as arguments, and longNote makes one of a chosen length.
 */
#include "ReportTestData.h"

#include "shared/pdf/BillingValues.h"

namespace reportdata {

// The list starts as 93 empty texts, 0 to 92, so an index above 92 would be out of range. With
// withFreeText the text is appended at index 93 even when it is empty, so the length alone tells
// the two kinds of record apart.
QStringList profileRecord(const QString &freeText, bool withFreeText)
{
    QStringList r(93);
    r[0] = QStringLiteral("SJ000123");
    r[1] = QStringLiteral("Smith");
    r[2] = QStringLiteral("Q");
    r[3] = QStringLiteral("John");
    r[4] = QStringLiteral("12 Elm Street");
    r[5] = QStringLiteral("Springfield");
    r[6] = QStringLiteral("IL");
    r[7] = QStringLiteral("62701");
    r[10] = QStringLiteral("(217)555-0101");
    r[11] = QStringLiteral("04/12/1961");
    r[12] = QStringLiteral("123-45-6789");
    r[13] = QStringLiteral("S1234567");
    r[15] = QStringLiteral("Male");
    r[16] = QStringLiteral("Married");
    r[17] = QStringLiteral("63");
    r[18] = QStringLiteral("Teacher");
    r[21] = QStringLiteral("(217)555-0102");
    r[25] = QStringLiteral("Dr.Adams");
    r[27] = QStringLiteral("(217)555-0103");
    // Copied from the first place, here and at 60, so that the primary and secondary insurance
    // parts carry the same number as the patient.
    r[30] = r[0];
    r[31] = QStringLiteral("Primary Insurance");
    r[32] = QStringLiteral("BlueShield");
    r[33] = QStringLiteral("PO Box 100\r\nChicago IL\r\n60601");
    r[40] = QStringLiteral("Mary");
    r[45] = QStringLiteral("(217)555-0104");
    r[47] = QStringLiteral("987-65-4321");
    r[50] = QStringLiteral("Spouse");
    r[52] = QStringLiteral("GRP-44");
    r[57] = QStringLiteral("Acme");
    r[58] = QStringLiteral("1 Main St");
    r[59] = QStringLiteral("(217)555-0199");
    r[60] = r[0];
    r[61] = QStringLiteral("Secondary Insurance");
    r[62] = QStringLiteral("Aetna");
    r[63] = QStringLiteral("PO Box 200\r\nHartford CT");
    r[77] = QStringLiteral("555-44-3333");
    r[82] = QStringLiteral("GRP-99");
    r[90] = QStringLiteral("03/15/2024");
    r[91] = QStringLiteral("Rhinoplasty");
    r[92] = QStringLiteral("not printed");
    if (withFreeText)
        r << freeText;
    return r;
}

// The order is the meaning: the note is at 6, followed by last name, middle initial and first name
// at 7, 8 and 9. Place 1 is left empty.
QStringList visit(const QString &note, const QString &middleInitial)
{
    return {QStringLiteral("SJ000123"), QString(), QStringLiteral("03/15/2024"), QStringLiteral("Dr.Adams"),
            QStringLiteral("Follow-up"), QStringLiteral("Post-op check"), note, QStringLiteral("Smith"),
            middleInitial, QStringLiteral("John")};
}

QStringList feeDocument(const QString &notes)
{
    // The invoice's places; the price quote has the same ones up to its
    // patient's name, where the invoice has its bill-to address.
    using namespace zpdf::CashInvoiceValues;
    QStringList v(200);
    v[PatientId] = QStringLiteral("SJ000123");
    v[InvoiceDate] = QStringLiteral("03/15/2024");
    v[InvoiceNumber] = QStringLiteral("SJ000123-INV7");
    const char *const procedures[] = {"Rhinoplasty", "Septoplasty", "Consultation", "Lab work", "Follow-up"};
    for (int r = 0; r < 5; ++r) {
        // Five rows dated 03/10 to 03/14.
        v[serviceDate(r)] = QStringLiteral("03/%1/2024").arg(10 + r);
        v[serviceProcedure(r)] = QLatin1String(procedures[r]);
        v[serviceDoctor(r)] = QStringLiteral("Dr.Adams");
        v[serviceAmount(r)] = QStringLiteral("$9%1.11").arg(r); // never printed
    }
    // The first six fees add up to the seventh: 4,500 + 1,200 + 800 + 300 + 150 + 50 = 7,000.
    const char *const fees[] = {"$4,500.00", "$1,200.00", "$800.00", "$300.00", "$150.00", "$50.00", "$7,000.00"};
    for (int r = 0; r < 7; ++r)
        v[fee(r)] = QLatin1String(fees[r]);
    v[PaymentDate] = QStringLiteral("03/16/2024");
    v[PaymentAmount] = QStringLiteral("$2,000.00");
    v[PastDueDate] = QStringLiteral("02/01/2024");
    v[PastDueAmount] = QStringLiteral("$100.00");
    v[DueDate] = QStringLiteral("04/15/2024");
    // Agrees with the amounts above: 7,000 less the payment of 2,000 plus 100 past due is 5,100.
    // All are plain texts, so a changed amount has to be carried through by hand.
    v[DueAmount] = QStringLiteral("$5,100.00");
    v[Notes] = notes;
    v[BillTo] = QStringLiteral("John Smith\r\n12 Elm Street\r\nSpringfield IL 62701");
    v[BillFrom] = QStringLiteral("Lakeside Surgical Center\r\n400 Lake Shore Drive\r\nChicago IL 60611");
    return v;
}

QStringList insuranceBill(const QString &notes)
{
    using namespace zpdf::InsuranceBillValues;
    // The namespace is opened inside the function because the cash invoice's has the same names,
    // such as PatientId and serviceDate.
    QStringList v(200);
    v[PatientId] = QStringLiteral("SJ000123");
    v[InvoiceDate] = QStringLiteral("03/15/2024");
    v[InvoiceNumber] = QStringLiteral("SJ000123-INV000042");
    v[CompanyName] = QStringLiteral("BlueShield");
    v[CompanyType] = QStringLiteral("Primary");
    v[DateOfVerification] = QStringLiteral("03/01/2024");
    v[ProposedDateOfService] = QStringLiteral("03/20/2024");
    v[PreAuthorizationRequired] = QStringLiteral("Yes");
    v[PreAuthorization] = QStringLiteral("PA-778");
    v[PreExistingClause] = QStringLiteral("No");
    v[SecondOpinion] = QStringLiteral("No");
    v[VerifiedBy] = QStringLiteral("Ann");
    // Diagnoses take code places 0 to 4 and procedures 5 to 9. For i = 2 that gives Diagnosis3
    // with D472 at 2, Procedure3 with P30402 at 7, and a service on 03/22/2024 for $300.00.
    for (int i = 0; i < 5; ++i) {
        v[codeDescription(i)] = QStringLiteral("Diagnosis%1").arg(i + 1);
        v[code(i)] = QStringLiteral("D%1").arg(470 + i);
        v[codeDescription(5 + i)] = QStringLiteral("Procedure%1").arg(i + 1);
        v[code(5 + i)] = QStringLiteral("P%1").arg(30400 + i);
        v[serviceDate(i)] = QStringLiteral("03/2%1/2024").arg(i);
        v[serviceProcedure(i)] = QStringLiteral("Service%1").arg(i + 1);
        v[serviceProvider(i)] = QStringLiteral("Dr.Adams");
        v[serviceAmount(i)] = QStringLiteral("$%1.00").arg(100 * (i + 1));
    }
    // Runs from 04/12/2024 with $52.50 to 04/24/2024 with $64.50, so no two rows are alike.
    for (int j = 0; j < 7; ++j) {
        v[trackingDate(j)] = QStringLiteral("04/%1/2024").arg(12 + 2 * j);
        v[trackingAmount(j)] = QStringLiteral("$%1.50").arg(52 + 2 * j);
    }
    v[PatientResponsibilityDate] = QStringLiteral("NeverShown");
    v[Notes] = notes;
    v[LastName] = QStringLiteral("Smith");
    v[MiddleInitial] = QStringLiteral("Qz");
    v[FirstName] = QStringLiteral("John");
    return v;
}

// The numbers start at 1 and make each sentence distinct, so a lost or repeated one can be told.
// Zero or a negative count gives an empty text.
QString longNote(int sentences)
{
    QStringList parts;
    for (int i = 1; i <= sentences; ++i)
        parts << QStringLiteral("Sentence%1 of the note with several words in it.").arg(i);
    return parts.join(QLatin1Char(' '));
}

} // namespace reportdata
