#include "ReportTestData.h"

namespace reportdata {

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

QStringList visit(const QString &note, const QString &middleInitial)
{
    return {QStringLiteral("SJ000123"), QString(), QStringLiteral("03/15/2024"), QStringLiteral("Dr.Adams"),
            QStringLiteral("Follow-up"), QStringLiteral("Post-op check"), note, QStringLiteral("Smith"),
            middleInitial, QStringLiteral("John")};
}

QStringList feeDocument(const QString &notes)
{
    QStringList v(200);
    v[0] = QStringLiteral("SJ000123");
    v[1] = QStringLiteral("03/15/2024");
    v[2] = QStringLiteral("SJ000123-INV7");
    const char *const procedures[] = {"Rhinoplasty", "Septoplasty", "Consultation", "Lab work", "Follow-up"};
    for (int r = 0; r < 5; ++r) {
        v[3 + 4 * r] = QStringLiteral("03/%1/2024").arg(10 + r);
        v[4 + 4 * r] = QLatin1String(procedures[r]);
        v[5 + 4 * r] = QStringLiteral("Dr.Adams");
        v[6 + 4 * r] = QStringLiteral("$9%1.11").arg(r); // service amounts: never printed
    }
    const char *const fees[] = {"$4,500.00", "$1,200.00", "$800.00", "$300.00", "$150.00", "$50.00", "$7,000.00"};
    for (int i = 0; i < 7; ++i)
        v[23 + i] = QLatin1String(fees[i]);
    v[30] = QStringLiteral("03/16/2024");
    v[31] = QStringLiteral("$2,000.00");
    v[32] = QStringLiteral("02/01/2024");
    v[33] = QStringLiteral("$100.00");
    v[34] = QStringLiteral("04/15/2024");
    v[35] = QStringLiteral("$5,100.00");
    v[36] = notes;
    v[37] = QStringLiteral("John Smith\r\n12 Elm Street\r\nSpringfield IL 62701");
    v[38] = QStringLiteral("Lakeside Surgical Center\r\n400 Lake Shore Drive\r\nChicago IL 60611");
    return v;
}

QStringList insuranceBill(const QString &notes)
{
    QStringList v(200);
    v[0] = QStringLiteral("SJ000123");
    v[1] = QStringLiteral("03/15/2024");
    v[2] = QStringLiteral("SJ000123-INV000042");
    v[3] = QStringLiteral("BlueShield");
    v[4] = QStringLiteral("Primary");
    v[5] = QStringLiteral("03/01/2024");
    v[6] = QStringLiteral("03/20/2024");
    v[7] = QStringLiteral("Yes");
    v[8] = QStringLiteral("PA-778");
    v[9] = QStringLiteral("No");
    v[10] = QStringLiteral("No");
    v[11] = QStringLiteral("Ann");
    for (int i = 0; i < 5; ++i) {
        v[12 + 2 * i] = QStringLiteral("Diagnosis%1").arg(i + 1);
        v[13 + 2 * i] = QStringLiteral("D%1").arg(470 + i);
        v[22 + 2 * i] = QStringLiteral("Procedure%1").arg(i + 1);
        v[23 + 2 * i] = QStringLiteral("P%1").arg(30400 + i);
        v[32 + 4 * i] = QStringLiteral("03/2%1/2024").arg(i);
        v[33 + 4 * i] = QStringLiteral("Service%1").arg(i + 1);
        v[34 + 4 * i] = QStringLiteral("Dr.Adams");
        v[35 + 4 * i] = QStringLiteral("$%1.00").arg(100 * (i + 1));
    }
    for (int i = 52; i <= 65; i += 2) {
        v[i] = QStringLiteral("04/%1/2024").arg(i - 40);
        v[i + 1] = QStringLiteral("$%1.50").arg(i);
    }
    v[58] = QStringLiteral("NeverShown");
    v[66] = notes;
    v[67] = QStringLiteral("Smith");
    v[68] = QStringLiteral("Qz");
    v[69] = QStringLiteral("John");
    return v;
}

QString longNote(int sentences)
{
    QStringList parts;
    for (int i = 1; i <= sentences; ++i)
        parts << QStringLiteral("Sentence%1 of the note with several words in it.").arg(i);
    return parts.join(QLatin1Char(' '));
}

} // namespace reportdata
