// The electronic claim image, byte for byte: whole claims against the golden
// files of golden/ (made by make_claim_images.py from the layout alone), and
// the lines of the layout's edge cases.

#include "main/billing/ElectronicHcfaImage.h"
#include "main/billing/HcfaClaim.h"
#include "main/billing/SetupPrintPage.h"
#include "shared/pdf/HcfaFieldArray.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using C = HcfaClaim;

namespace {

const QDateTime Written(QDate(2007, 1, 15), QTime(14, 30));

// Gives the bytes of a golden file, or an empty array when it cannot be opened. The caller has to
// check for empty, as wholeClaimsMatchTheirGoldenFiles does.
QByteArray golden(const QString &name)
{
    // Without ZENTA_SOURCE_DIR the path is taken relative to the working directory, so the test
    // has to run from the source root or with the variable set.
    QFile f(
        QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("tests/main/billing/golden/") + name));
    // Opened without QIODevice::Text, so the CR LF pairs reach the comparison untouched on Windows
    // too.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A claim as the screen leaves it for a patient it cannot find.
HcfaClaim blankClaim()
{
    HcfaClaim c;
    // These four amounts hold a written zero rather than an empty text, and the image treats the
    // two differently: "$0.00" becomes 0.00, an empty text becomes nothing.
    for (C::Text t : {C::OutsideLabCharges, C::TotalCharge, C::AmountPaid, C::BalanceDue})
        c.texts[t] = QStringLiteral("$0.00");
    return c;
}

// John Q Doe's Medicare claim (the same as in make_claim_images.py).
HcfaClaim medicareClaim()
{
    // Starting from the blank claim leaves AmountPaid and OutsideLabCharges at "$0.00"; that is
    // where the 0.00 on the tax-ID line comes from. TotalCharge and BalanceDue are replaced below.
    HcfaClaim c = blankClaim();
    // The totals have to agree with the charges below by hand: 1,234.50 + 95.00 = 1,329.50. The
    // signature dates differ from Written, so the two can be told apart in an image. A change here
    // also calls for the same change in make_claim_images.py and the golden file.
    const QList<QPair<C::Text, const char *>> texts = {
        {C::CompanyName, "MEDICARE PART B"},
        {C::CompanyType, "Primary Insurance"},
        {C::CarrierAddress, "PO BOX 3000\r\nSPRINGFIELD IL 62708"},
        {C::InsuredId, "123456789A"},
        {C::PatientLastName, "Doe"},
        {C::PatientFirstName, "John"},
        {C::PatientMiddleInitial, "Q"},
        {C::PatientName, "Doe , John , Q"},
        {C::PatientBirthDate, "07/04/1941"},
        {C::InsuredName, "Doe, John Q"},
        {C::PatientStreet, "12 Elm Street"},
        {C::InsuredStreet, "12 Elm Street"},
        {C::PatientCity, "Springfield"},
        {C::PatientState, "IL"},
        {C::InsuredCity, "Springfield"},
        {C::InsuredState, "IL"},
        {C::PatientZip, "62701"},
        {C::PatientPhone, "(217) 555-0101"},
        {C::InsuredZip, "62701"},
        {C::InsuredPhone, "(217) 555-0101"},
        {C::InsuredPolicyGroup, "NONE"},
        {C::InsuredBirthDate, "07/04/1941"},
        {C::InsuredEmployer, "RETIRED"},
        {C::InsuredPlan, "MEDICARE PART B"},
        {C::PatientSignature, "SIGNATURE ON FILE"},
        {C::PatientSignatureDate, "03/15/24"},
        {C::InsuredSignature, "SIGNATURE ON FILE"},
        {C::CurrentIllnessDate, "01/02/2007"},
        {C::ReferringPhysician, "ANN ADAMS MD"},
        {C::ReferringPhysicianId, "A12345"},
        {C::PriorAuthorization, "PA-778"},
        {C::FederalTaxId, "36-1234567"},
        {C::PatientAccount, "DJ000042"},
        {C::TotalCharge, "$1,329.50"},
        {C::BalanceDue, "$1,329.50"},
        {C::PhysicianSignature, "ANN ADAMS MD"},
        {C::PhysicianSignatureDate, "03/15/24"},
        {C::Facility, "LAKESIDE SURGICAL CENTER\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611"},
        {C::BillingPhysician, "LAKESIDE CLINIC\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611\r\n(312) 555-0100"},
        {C::BillingPin, "P-778"},
        {C::BillingGroup, "G-44"},
    };
    for (const auto &[t, v] : texts)
        c.texts[t] = QString::fromLatin1(v);
    // There are four diagnosis places; the unused ones are given as empty strings.
    c.diagnoses = {QStringLiteral("715.16"), QStringLiteral("719.46"), QString(), QString()};
    // The seven texts follow the column order of a service line, with the procedure at index 4.
    // Dates carry four-digit years here and are shortened in the image.
    c.lines[0] = {"01/15/2007", "01/15/2007", "11", "", "99213", "25", "1"};
    // Index 0 is the charge amount, which the "charge" rows of formLines replace; the "1" after it
    // is printed to the right of the amount.
    c.charges[0] = {"$1,234.50", "1", "", "", "", ""};
    c.lines[1] = {"01/15/2007", "01/15/2007", "11", "", "20610", "", "1"};
    c.charges[1] = {"$95.00", "1", "", "", "", ""};
    // A mark holds the index, from 0, of the box ticked in its group. Coverage 0 ticks Medicare,
    // AnotherPlan 1 ticks No, and TaxIdKind 0 or 1 chooses between SSN and EIN.
    c.marks[C::Coverage] = 0;
    c.marks[C::PatientSex] = 0;
    c.marks[C::Relationship] = 0;
    c.marks[C::MaritalStatus] = 1;
    c.marks[C::EmploymentRelated] = 1;
    c.marks[C::AutoAccident] = 1;
    c.marks[C::OtherAccident] = 1;
    c.marks[C::InsuredSex] = 0;
    c.marks[C::AnotherPlan] = 1;
    c.marks[C::OutsideLab] = 1;
    c.marks[C::TaxIdKind] = 1;
    c.marks[C::AcceptAssignment] = 0;
    return c;
}

// The lines of an image, each with its TAB, without the CR LF pairs.
QList<QByteArray> lines(const QByteArray &image)
{
    return image.split('\n');
}

// Form line n (1 to 28) of an image whose carrier block takes 7 lines.
QByteArray formLine(const QByteArray &image, int n)
{
    // The line numbers of the form lines in the file (after 7 carrier lines),
    // counting the empty lines their CR LF pairs make.
    static const int ends[28] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 0};
    int at = 7;
    // Each form line before n moves the index on by its count of line ends. For n = 11 that is
    // nine times 2 plus 3, so 7 + 21 = 28; for n = 23 it is 7 + 48 = 55.
    for (int i = 1; i < n; ++i)
        at += ends[i - 1];
    // value() gives an empty array past the end, so an image that is too short fails the
    // comparison instead of stopping the run.
    QByteArray line = lines(image).value(at);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Describes where two images part, for the failure message. Percent encoding makes the control
// characters readable: TAB shows as %09 and a line end as %0D%0A.
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    // Only the common length is compared. The excerpt is up to 40 bytes, starting 20 before the
    // difference: for byte 50 it covers 30 to 69, for byte 5 it starts at 0.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a.at(i) != b.at(i))
            return QStringLiteral("first difference at byte %1: %2 against %3")
                .arg(i)
                .arg(QString::fromLatin1(a.mid(std::max(0, i - 20), 40).toPercentEncoding(" /$.,()-")))
                .arg(QString::fromLatin1(b.mid(std::max(0, i - 20), 40).toPercentEncoding(" /$.,()-")));
    // Reached when one array is the beginning of the other, so only the sizes can tell them apart.
    return QStringLiteral("sizes %1 and %2").arg(a.size()).arg(b.size());
}

} // namespace

class tst_ElectronicImage : public QObject
{
    Q_OBJECT

private slots:
    void wholeClaimsMatchTheirGoldenFiles_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("file");
        QTest::newRow("blank claim") << 0 << QStringLiteral("blank_claim.txt");
        QTest::newRow("Medicare claim") << 1 << QStringLiteral("medicare_claim.txt");
    }
    void wholeClaimsMatchTheirGoldenFiles()
    {
        QFETCH(int, which);
        QFETCH(QString, file);
        const QByteArray expected = golden(file);
        // Stops here when the golden file could not be read, so the failure isn't mistaken for a
        // difference in the image.
        QVERIFY(!expected.isEmpty());
        const QByteArray written = ElectronicHcfaImage::build(which == 0 ? blankClaim() : medicareClaim(), Written);
        QVERIFY2(written == expected, qPrintable(firstDifference(written, expected)));
    }

    void blankClaimLines()
    {
        const QByteArray image = ElectronicHcfaImage::build(blankClaim(), Written);
        // No company, no address: 42 blanks, a TAB and seven line ends.
        QVERIFY(image.startsWith(QByteArray(42, ' ') + "\t" + QByteArray("\r\n").repeated(7) + "\t\r\n"));
        // A patient not found: four blanks and a comma for the name.
        QCOMPARE(formLine(image, 2), QByteArray("    ,\t"));
        // No amounts: 0.00 three times, ending at columns 61, 71 and 80.
        QCOMPARE(formLine(image, 23), QByteArray(58, ' ') + "0.00      0.00     0.00\t");
        // The date of writing, whatever box 12 says; no CR LF after the last.
        QCOMPARE(formLine(image, 11), QByteArray(40, ' ') + "01/15/07\t");
        QVERIFY(image.endsWith(QByteArray(100, ' ').trimmed() + "\t\r\n\t\r\n\t\r\n\t\r\n\t"));
    }

    // Each row names a form line, the claim field to replace, its new value and the exact bytes
    // expected. An empty field name leaves the Medicare claim as it is.
    void formLines_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Medicare with 1a")
            << 1 << QString() << QString() << QByteArray("   x" + QByteArray(48, ' ') + "123456789A\t");
        // PatientName still reads "Doe , John , Q" in this row, so the expected "Doe, John" can
        // only come from the separate name parts. Box 4 has its own text and keeps the Q.
        QTest::newRow("name without middle initial")
            << 2 << QStringLiteral("mi") << QString()
            << QByteArray("    Doe, John                   07/04/1941  x       Doe, John Q\t");
        // The street starts at column 4 and the mark belongs in column 34, after 30 characters of
        // it. The x is inserted between "Apt" and " 5" without replacing a character, and the box
        // 7 street still starts at column 52.
        QTest::newRow("box 5 street past box 6 carries its mark")
            << 3 << QStringLiteral("street") << QStringLiteral("1234 West Meadowbrook Lane Apt 5")
            << QByteArray("    1234 West Meadowbrook Lane Aptx 5               12 Elm Street\t");
        // Box 7 is the last field of its line, so a long street simply runs on and is written
        // whole.
        QTest::newRow("box 7 street longer than its room")
            << 3 << QStringLiteral("insuredstreet") << QStringLiteral("1234 West Meadowbrook Lane Apt 5")
            << QByteArray("    12 Elm Street                 x  "
                          "               1234 West Meadowbrook Lane "
                          "Apt 5\t");
        // Amounts are aligned on their right edge, at columns 61, 71 and 80, and lose the dollar
        // sign and the comma.
        QTest::newRow("the tax-ID line") << 23 << QString() << QString()
                                         << QByteArray("    36-1234567       x    DJ000042      x              "
                                                       "1329.50      0.00  1329.50\t");
        // The minus sign takes one column to the left, so -10.00 still ends at column 80.
        QTest::newRow("a balance below nothing keeps its sign")
            << 23 << QStringLiteral("balance") << QStringLiteral("-$10.00")
            << QByteArray("    36-1234567       x    DJ000042      x              1329.50      0.00   -10.00\t");
        QTest::newRow("a service row") << 17 << QString() << QString()
                                       << QByteArray(
                                              "   01/15/07 01/15/07 11     99213  25        1       1234.50 1\t");
        // A zero charge in a service row is left blank, unlike the totals, which print 0.00. The
        // 15 blanks keep the following "1" in its column.
        QTest::newRow("a service row of no charge") << 17 << QStringLiteral("charge") << QStringLiteral("$0.00")
                                                    << QByteArray("   01/15/07 01/15/07 11     99213  25        1  "
                                                                  "             1\t");
        QTest::newRow("an empty service row") << 19 << QString() << QString() << QByteArray("\t");
        // A charge that is no amount is not written at all (never cut into
        // something else); the row's other fields stay where they belong.
        QTest::newRow("a charge that is no amount")
            << 17 << QStringLiteral("charge")
            << QStringLiteral("$Consultation, examination and follow-up visits of January and February")
            << QByteArray("   01/15/07 01/15/07 11     99213  25        1               1\t");
    }
    void formLines()
    {
        QFETCH(int, line);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        // Each row changes a fresh claim, so no replacement carries over into the next row.
        HcfaClaim c = medicareClaim();
        if (field == QLatin1String("mi"))
            c.texts[C::PatientMiddleInitial] = value;
        else if (field == QLatin1String("street"))
            c.texts[C::PatientStreet] = value;
        else if (field == QLatin1String("insuredstreet"))
            c.texts[C::InsuredStreet] = value;
        else if (field == QLatin1String("balance"))
            c.texts[C::BalanceDue] = value;
        else if (field == QLatin1String("charge"))
            c.charges[0][0] = value;
        QCOMPARE(formLine(ElectronicHcfaImage::build(c, Written), line), expected);
    }

    void carrierBlock_data()
    {
        QTest::addColumn<int>("addressLines");
        QTest::addColumn<int>("trailingBreaks");
        QTest::addColumn<int>("emptyLines");
        QTest::newRow("none") << 0 << 0 << 6;
        QTest::newRow("three lines") << 3 << 0 << 3;
        QTest::newRow("five lines") << 5 << 0 << 1;
        // With six lines the minimum of one empty line makes the block 1 + 6 + 1 = 8 lines long.
        QTest::newRow("six lines") << 6 << 0 << 1;
        // Lines are what CR LF separates: a break at the end leaves an
        // empty last line, which counts.
        QTest::newRow("two lines and a break") << 2 << 1 << 3;
        // Two breaks make four address lines, the last two empty, which leaves 7 - 1 - 4 = 2 empty
        // lines.
        QTest::newRow("two lines and two breaks") << 2 << 2 << 2;
        QTest::newRow("five lines and a break") << 5 << 1 << 1;
    }
    void carrierBlock()
    {
        QFETCH(int, addressLines);
        QFETCH(int, trailingBreaks);
        QFETCH(int, emptyLines);
        HcfaClaim c = medicareClaim();
        QStringList address;
        for (int i = 0; i < addressLines; ++i)
            address << QStringLiteral("LINE %1").arg(i + 1);
        // The text is joined before the empty strings are added to the list below; the other way
        // round, the breaks would be counted twice.
        c.texts[C::CarrierAddress] =
            address.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n").repeated(trailingBreaks);
        // Each trailing break adds an empty address line to the expectation. Such a line is still
        // written with its 42 blanks and TAB, unlike the bare CR LF pairs that fill up the block.
        for (int i = 0; i < trailingBreaks; ++i)
            address << QString();
        const QByteArray image = ElectronicHcfaImage::build(c, Written);
        const QByteArray indent(42, ' ');
        QByteArray expected = indent + "MEDICARE PART B\t\r\n";
        for (const QString &line : address)
            expected += indent + line.toLatin1() + "\t\r\n";
        expected += QByteArray("\r\n").repeated(emptyLines) + "   x";
        QVERIFY2(image.startsWith(expected), qPrintable(firstDifference(image, expected)));
    }

    void amountsAndDates_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("amount");
        QTest::newRow("thousands") << QStringLiteral("$1,234.50") << QByteArray("1234.50");
        QTest::newRow("nothing") << QStringLiteral("$0.00") << QByteArray("0.00");
        QTest::newRow("negative") << QStringLiteral("-$10.00") << QByteArray("-10.00");
        QTest::newRow("empty cell") << QString() << QByteArray();
        // Amounts are rounded to two decimals, not cut: 1234.505 gives 1234.51.
        QTest::newRow("more decimals") << QStringLiteral("$1,234.505") << QByteArray("1234.51");
        // Texts that are no amounts are never cut into something else.
        QTest::newRow("not an amount") << QStringLiteral("$abc") << QByteArray();
        QTest::newRow("exponent") << QStringLiteral("1e3") << QByteArray();
        // Merely dropping the commas would turn this into 123; commas are accepted where they
        // separate thousands, as in $1,234.50.
        QTest::newRow("commas") << QStringLiteral("1,2,3") << QByteArray();
        QTest::newRow("letters after digits") << QStringLiteral("12abc") << QByteArray();
    }
    void amountsAndDates()
    {
        QFETCH(QString, shown);
        QFETCH(QByteArray, amount);
        QCOMPARE(ElectronicHcfaImage::amount(shown), amount);
        // The date checks don't depend on the row and are repeated with each one. Besides a full
        // date they pin down a text too short to be a date and an empty one.
        QCOMPARE(ElectronicHcfaImage::shortDate(QStringLiteral("01/15/2007")), QStringLiteral("01/15/07"));
        QCOMPARE(ElectronicHcfaImage::shortDate(QStringLiteral("123")), QStringLiteral("3"));
        QCOMPARE(ElectronicHcfaImage::shortDate(QString()), QString());
    }

    void fileIsNamedAfterThePatientAndTheMinute()
    {
        QTemporaryDir dir;
        // The name is made of the patient account and the time to the minute, so two claims of one
        // patient within a minute share a path.
        const QString path = ElectronicHcfaImage::filePath(dir.path(), QStringLiteral("SM000042"), Written);
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("SM000042_01-15-07-1430_HCFAImage.txt"));
        QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("ElectronicForms"));
        // The folder is made when missing; a second claim of the minute replaces the first.
        QVERIFY(ElectronicHcfaImage::write(path, "first"));
        QVERIFY(ElectronicHcfaImage::write(path, "second"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole content is compared, so a second write that appended to the first would fail.
        QCOMPARE(f.readAll(), QByteArray("second"));
    }

    void unwritableFolderLeavesNoFile()
    {
        QTemporaryDir dir;
        // A file where the folder should be.
        QFile blocker(dir.filePath(QStringLiteral("ElectronicForms")));
        // Opening for writing creates the file. A plain file of that name keeps the folder from
        // being made whatever the user's rights, which a read-only folder would not do for an
        // administrator.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        const QString path = ElectronicHcfaImage::filePath(dir.path(), QStringLiteral("SM000042"), Written);
        // Failure is reported twice, by the false result and by the text put in error; the calls
        // above show that the last argument may be left out.
        QVERIFY(!ElectronicHcfaImage::write(path, "claim", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // The expected units match the shorter side divided by 8.5 inches, with the fraction dropped:
    // 2400 / 8.5 = 282.35 gives 282, and the landscape page gives 10200 / 8.5 = 1200.
    void printPageSetUp_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("unitsPerInch");
        QTest::addColumn<int>("pen");
        QTest::newRow("282 units per inch") << QSize(2400, 3150) << 282 << 2;
        QTest::newRow("600") << QSize(5100, 6600) << 600 << 5;
        QTest::newRow("1200") << QSize(10200, 13200) << 1200 << 10;
        QTest::newRow("2000") << QSize(17000, 22000) << 2000 << 20;
        // The pen doesn't grow steadily with the resolution: 3000 units get 2, as do 282 and 650,
        // while 600 gets 5. A width for another resolution can't be worked out from its
        // neighbours.
        QTest::newRow("3000") << QSize(25500, 33000) << 3000 << 2;
        QTest::newRow("landscape 1200") << QSize(13200, 10200) << 1200 << 10;
        QTest::newRow("650 exactly") << QSize(5525, 7150) << 650 << 2;
    }
    void printPageSetUp()
    {
        QFETCH(QSize, page);
        QFETCH(int, unitsPerInch);
        QFETCH(int, pen);
        const QRect drawn(QPoint(0, 0), page);
        QCOMPARE(PrintUnitsPerInch(drawn), unitsPerInch);
        // Both start out empty, so the values compared below must have been set by SetupPrintPage.
        QRect rect;
        int width = 0;
        SetupPrintPage(drawn, &rect, &width);
        QCOMPARE(rect, drawn);
        QCOMPARE(width, pen);
    }

    void pdfValuesOfTheClaim()
    {
        namespace F = zpdf::HcfaFieldArray;
        // The claim is altered to reach cases the golden files don't: the SSN mark in place of the
        // EIN one, no middle initial, and a third service row with nothing but a charge.
        HcfaClaim c = medicareClaim();
        // Both tax-ID kinds ticked: only the first gets its mark.
        c.marks[C::TaxIdKind] = 0;
        c.texts[C::PatientMiddleInitial].clear();
        c.lines[2] = {};
        c.charges[2] = {"$10.00", "", "", "", "", ""};
        const QStringList v = c.fieldArray();
        // Checked before the entries are read: QCOMPARE leaves the test on failure, so a shorter
        // list is never indexed past its end.
        QCOMPARE(v.size(), 200);
        QCOMPARE(v[F::Zero], QStringLiteral("0"));
        QCOMPARE(v[F::CompanyType], QStringLiteral("Primary Insurance"));
        QCOMPARE(v[F::CompanyName], QStringLiteral("MEDICARE PART B"));
        QCOMPARE(v[F::Medicare], QStringLiteral("x"));
        QCOMPARE(v[F::Medicaid], QString());
        QCOMPARE(v[F::PatientLastName], QStringLiteral("Doe"));
        QCOMPARE(v[F::PatientMiddleInitial], QString());
        QCOMPARE(v[F::TaxIdSsn], QStringLiteral("x"));
        QCOMPARE(v[F::TaxIdEin], QString());
        QCOMPARE(v[F::InsuredId], QStringLiteral("123456789A"));
        // The PDF values keep the amount as the screen shows it, with dollar sign and comma; the
        // electronic image writes 1329.50 for the same text.
        QCOMPARE(v[F::TotalCharge], QStringLiteral("$1,329.50"));
        QCOMPARE(v[F::Diagnosis2], QStringLiteral("719.46"));
        QCOMPARE(v[F::serviceLine(0, F::LineProcedure)], QStringLiteral("99213"));
        // A line with only a charge: its charge and nothing else of the row.
        QCOMPARE(v[F::serviceCharge(2, F::ChargeAmount)], QStringLiteral("$10.00"));
        for (int col = 0; col < 7; ++col)
            QCOMPARE(v[F::serviceLine(2, F::LineColumn(col))], QString());
        // The facility runs over several lines, and its line breaks have to arrive unchanged.
        QCOMPARE(v[F::Facility], c.text(C::Facility));
        QCOMPARE(v[F::AnotherPlanNo], QStringLiteral("x"));
        // The list has 200 entries whatever the number of named fields; those from Count on must
        // stay empty.
        for (int i = F::Count; i < 200; ++i)
            QCOMPARE(v[i], QString());
    }
};

ZENTA_TEST_CLASS(tst_ElectronicImage)
#include "tst_electronicimage.moc"
