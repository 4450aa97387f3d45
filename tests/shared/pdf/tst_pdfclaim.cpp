/*
 * Checks CPdfReport::WriteHcfa1500 by writing claims and reading the PDF back as words with their
 * places. The writer gets a folder holding HCFA1500.jpg, a list of 200 values, a switch for
 * drawing the form picture, and two offsets. Expected places are in pixels of a 2550 x 3300 form,
 * counted upwards from the bottom, and are scaled to the page that the picture's size and
 * resolution give. Tests take either the installed picture in the shared m_folder or one made by
 * makeForm in a folder of their own. The failure tests expect a false result, no message and an
 * untouched target.
 */
#include "shared/pdf/CPdfReport.h"

#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

using ztest::pdfWordAt;
using namespace zpdf::HcfaFieldArray;

// The HCFA 1500 claim over the form image of the data folder.
class tst_PdfClaim : public QObject
{
    Q_OBJECT

    ztest::TestDataFolder m_folder;

    // Every value holds its own number ("v23"); check marks are "x" on the
    // real form, but a number tells which value landed where.
    static QStringList numbered()
    {
        // 200 texts, v0 to v199, one for each place of the list. A test can turn a place name into
        // the text to look for: the word for place p is "v" followed by p.
        QStringList values;
        for (int i = 0; i < 200; ++i)
            values << QStringLiteral("v%1").arg(i);
        return values;
    }

    // A blank image of the given size and resolution as the form.
    static void makeForm(const QString &folder, QSize size, int dpi)
    {
        // The picture has no content because the tests only need its size and resolution. Qt keeps
        // the resolution in dots per metre and an inch is 0.0254 m, so 300 dpi is stored as 11811.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        QVERIFY(image.save(QDir(folder).filePath(QStringLiteral("HCFA1500.jpg")), "jpeg"));
    }


private slots:
    // The other tests that use m_folder rely on what is checked here: 2550 / 300 is 8.5 inches or
    // 612 points, and 3300 / 300 is 11 inches or 792 points.
    void installedFormIsALetterSheetAt300Dpi()
    {
        QImageReader reader(m_folder.filePath(QStringLiteral("HCFA1500.jpg")));
        QCOMPARE(reader.size(), QSize(2550, 3300));
        const QImage image = reader.read();
        // The stored whole number of dots per metre does not convert back exactly: 11811 x 0.0254
        // is 299.9994, hence the rounding.
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 300);

        const QString path = m_folder.filePath(QStringLiteral("PDFReport/SJ000123_HCFA1500.pdf"));
        // Offsets of 20 and 30 are passed with the full form, yet v47 is expected at its unmoved
        // place, since offsets do not count when the form itself is drawn.
        QVERIFY(CPdfReport(m_folder.path()).WriteHcfa1500(path, numbered(), true, 20, 30));
        // 2550 x 3300 pixels at 300 dpi: a letter page, on which the
        // 9-point values fill the boxes.
        ZTEST_VERIFY_PDF(path, 1, QSizeF(612, 792));
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // Points per form pixel, 0.24. The place 1600, 2830 becomes 384, 679.2 points.
        const double s = 612.0 / 2550;
        QVERIFY2(pdfWordAt(w, QStringLiteral("v47"), 1600 * s, 2830 * s),
                 qPrintable(ztest::pdfWordPlaces(w, QStringLiteral("v47"))));
        const ztest::PdfWord word = ztest::pdfFind(w, QStringLiteral("v47")).first();
        // The height read back for a word is 0.925 of its font size, so 9-point text gives 8.325.
        // Text shrunk along with the page would be only about 2 points high.
        QVERIFY(qAbs((word.yMax - word.yMin) - 0.925 * 9) < 0.1);
    }

    // The set-up's offsets count pixels of the form picture: on the letter
    // page made from the installed 2550 x 3300 picture at 300 dpi, an
    // offset of 10 moves the values 10 x 612 / 2550 = 2.4 points.
    void offsetsScaleWithThePage_data()
    {
        QTest::addColumn<double>("offset");
        QTest::newRow("no offset") << 0.0;
        QTest::newRow("offset 10") << 10.0;
        QTest::newRow("offset -25") << -25.0;
    }
    void offsetsScaleWithThePage()
    {
        // The values are written without the form, because only then do the offsets take effect.
        // The rows write to the same path one after another, so each run also replaces the claim
        // of the row before.
        QFETCH(double, offset);
        const QString path = m_folder.filePath(QStringLiteral("PDFReport/offset_HCFA1500.pdf"));
        QVERIFY(CPdfReport(m_folder.path()).WriteHcfa1500(path, numbered(), false, offset, offset));
        ZTEST_VERIFY_PDF(path, 1, QSizeF(612, 792));
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const double s = 612.0 / 2550;
        // The text v2 hangs 9 points below its mark whatever the scale. The 9 is divided by s here
        // (37.5 pixels) so that the multiplication by s below gives back 9 points. With offset 10,
        // v47 is expected at 1610 x 0.24 = 386.4 and 2840 x 0.24 = 681.6.
        for (const auto &[value, x, y] : {std::tuple{QStringLiteral("v47"), 1600.0, 2830.0},
                                          std::tuple{QStringLiteral("v2"), 1500.0, 3165.0 - 9 / s}})
            QVERIFY2(pdfWordAt(w, value, (x + offset) * s, (y + offset) * s, 1, 0.5),
                     qPrintable(ztest::pdfWordPlaces(w, value)));
    }

    void pageTakesTheImagesSize_data()
    {
        // The page in points is pixels x 72 / dpi: 1275 x 1650 pixels stay 1275 x 1650 points at
        // 72 dpi, but become 612 x 792 at 150. A dpi of 0 is a mark for the test to remove the
        // resolution from the file, and the page then comes out as for 72.
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSizeF>("page");
        QTest::newRow("72 dpi, half size") << QSize(1275, 1650) << 72 << QSizeF(1275, 1650);
        QTest::newRow("72 dpi, letter") << QSize(612, 792) << 72 << QSizeF(612, 792);
        QTest::newRow("no resolution stated") << QSize(1275, 1650) << 0 << QSizeF(1275, 1650);
        QTest::newRow("150 dpi") << QSize(1275, 1650) << 150 << QSizeF(612, 792);
    }
    void pageTakesTheImagesSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(int, dpi);
        QFETCH(QSizeF, page);
        QTemporaryDir dir;
        // A picture with no resolution is first saved at 72 dpi and then has its header changed,
        // as makeForm needs a real number to store.
        makeForm(dir.path(), pixels, dpi == 0 ? 72 : dpi);
        if (dpi == 0) {
            // JFIF density units 0: an aspect ratio, no resolution.
            QFile file(dir.filePath(QStringLiteral("HCFA1500.jpg")));
            // ReadWrite keeps the content, so the header can be replaced in place. WriteOnly would
            // empty the file first.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray head = file.read(20);
            // Makes sure that the file begins with a JFIF header before fixed positions in it are
            // overwritten. Byte 13 holds the units, 14 and 15 the horizontal density, 16 and 17
            // the vertical one, high byte first; both densities become 1.
            QCOMPARE(head.mid(6, 4), QByteArrayLiteral("JFIF"));
            head[13] = 0;
            head[14] = 0;
            head[15] = 1;
            head[16] = 0;
            head[17] = 1;
            // Reading moved the position to 20, so without going back the changed header would
            // land on the picture data. The same 20 bytes are written, which leaves the rest where
            // it was, and the file is closed at the end of this block, before the writer opens it.
            file.seek(0);
            file.write(head);
        }
        const QString path = dir.filePath(QStringLiteral("claim.pdf"));
        QVERIFY(CPdfReport(dir.path()).WriteHcfa1500(path, numbered(), false, 0, 0));
        ZTEST_VERIFY_PDF(path, 1, page);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // The form is laid out for 2550 x 3300, whatever the pixel count of the picture. On a 612
        // x 792 page both factors are 0.24 and v2 is expected at 360, 3165 x 0.24 - 9 = 750.6; the
        // 9 points are taken off after scaling.
        const double sx = page.width() / 2550;
        const double sy = page.height() / 3300;
        // A value at form x 1500 of a 1275-pixel form lands at 750 points;
        // the text stays 9 points high.
        QVERIFY2(pdfWordAt(w, QStringLiteral("v2"), 1500 * sx, 3165 * sy - 9),
                 qPrintable(ztest::pdfWordPlaces(w, QStringLiteral("v2"))));
        const ztest::PdfWord word = ztest::pdfFind(w, QStringLiteral("v2")).first();
        QVERIFY(qAbs((word.yMax - word.yMin) - 0.925 * 9) < 0.1);
    }

    void valuesInTheirBoxes_data()
    {
        // The test passes offsets 20 and 30 in both rows; dx and dy are the shift expected in the
        // result. With the full form it is 0, because the values have to meet the printed boxes.
        QTest::addColumn<bool>("fullForm");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("full form: margins not used") << true << 0.0 << 0.0;
        QTest::newRow("values only, moved by the margins") << false << 20.0 << 30.0;
    }
    void valuesInTheirBoxes()
    {
        QFETCH(bool, fullForm);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QTemporaryDir dir;
        // At 72 dpi a pixel is one point, so the page is 2550 x 3300 points and form places can be
        // compared without scaling.
        makeForm(dir.path(), QSize(2550, 3300), 72);
        const QString path = dir.filePath(QStringLiteral("claim.pdf"));
        QStringList values = numbered();
        // The lines of an address begin with the same word, so one search text can be checked at
        // the height of more than one line.
        values[CarrierAddress] = QStringLiteral("Carrier Street 1\r\nCarrier City");
        values[Facility] = QStringLiteral("Facility\r\nFacility Street");
        values[BillingPhysician] = QStringLiteral("Physician\r\nPhysician Street");
        QVERIFY(CPdfReport(dir.path()).WriteHcfa1500(path, values, fullForm, 20, 30));
        ZTEST_VERIFY_PDF(path, 1, QSizeF(2550, 3300));
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // Adds the expected shift in one spot, so the places below are written as for an unmoved
        // form.
        const auto at = [&](const QString &text, double x, double y) {
            return pdfWordAt(w, text, x + dx, y + dy);
        };
        // clang-format off
        const struct { int value; double x, y; } places[] = {
            {Medicare, 115, 2830}, {OtherCoverage, 1430, 2830}, {InsuredId, 1600, 2830},
            {PatientBirthDate, 1035, 2735}, {PatientFemale, 1490, 2735}, {InsuredName, 1600, 2735},
            {PatientStreet, 130, 2635}, {RelationOther, 1490, 2635}, {PatientState, 860, 2535},
            {InsuredState, 2290, 2535}, {PatientPhone, 540, 2435}, {InsuredPhone, 2040, 2435},
            {OtherInsuredName, 130, 2335}, {InsuredPolicyGroup, 1600, 2335}, {EmploymentNo, 1310, 2235},
            {InsuredFemale, 2330, 2235}, {OtherInsuredBirthDate, 165, 2135}, {AutoAccidentPlace, 1440, 2135},
            {OtherInsuredEmployer, 130, 2035}, {InsuredPlan, 1600, 2035}, {LocalUse10d, 980, 1935},
            {AnotherPlanNo, 1785, 1935}, {PatientSignature, 260, 1745}, {InsuredSignature, 1740, 1745},
            {CurrentIllnessDate, 165, 1635}, {UnableToWorkTo, 2150, 1635}, {ReferringPhysicianId, 940, 1535},
            {HospitalizedTo, 2150, 1535}, {LocalUse19, 130, 1440}, {OutsideLabNo, 1785, 1440},
            {Diagnosis1, 170, 1335}, {Diagnosis3, 995, 1335}, {OriginalReference, 1950, 1335},
            {Diagnosis2, 170, 1240}, {Diagnosis4, 995, 1240}, {PriorAuthorization, 1600, 1240},
            {FederalTaxId, 130, 440}, {TaxIdEin, 650, 440}, {PatientAccount, 780, 440},
            {AcceptAssignmentNo, 1365, 440}, {PhysicianSignature, 130, 230}, {PhysicianSignatureDate, 500, 230},
            {BillingPin, 1640, 185}, {BillingGroup, 2080, 185},
        };
        // clang-format on
        for (const auto &p : places) {
            // The place's number from the table gives the word that numbered() put there. On
            // failure the message lists where that word was really found.
            const QString text = QStringLiteral("v%1").arg(p.value);
            QVERIFY2(at(text, p.x, p.y), qPrintable(ztest::pdfWordPlaces(w, text)));
        }
        // Service lines: seven values and six charges each.
        const double first[LineColumns] = {140, 395, 650, 740, 850, 1040, 1340};
        const double second[ChargeColumns] = {1735, 1850, 1935, 2030, 2115, 2200};
        for (int r = 0; r < 6; ++r) {
            // Six lines, 98 apart going down the page: the first at 1040, the last at 1040 - 5 x
            // 98 = 550.
            const double y = 1040 - 98.0 * r;
            for (int c = 0; c < LineColumns; ++c)
                QVERIFY(at(QStringLiteral("v%1").arg(serviceLine(r, LineColumn(c))), first[c], y));
            for (int c = 0; c < ChargeColumns; ++c) {
                const QString text = QStringLiteral("v%1").arg(serviceCharge(r, ChargeColumn(c)));
                // The charge right-aligned: "v126" is one character past three.
                QVERIFY(at(text, second[c] - (c == ChargeAmount ? (text.size() - 3) * 22.5 : 0), y));
            }
        }
        // Several lines, the first 9 points below their mark.
        QVERIFY(at(QStringLiteral("v2"), 1500, 3165 - 9));
        // The lines of the address follow v2 at steps of 9 points, so they are expected at 18 and
        // 27 below the mark.
        QVERIFY(at(QStringLiteral("Carrier"), 1500, 3165 - 18));
        QVERIFY(at(QStringLiteral("Carrier"), 1500, 3165 - 27));
        QVERIFY(at(QStringLiteral("Facility"), 780, 370 - 9));
        QVERIFY(at(QStringLiteral("Physician"), 1590, 375 - 9));
        QVERIFY(at(QStringLiteral("Physician"), 1590, 375 - 18));
        // Box 2: last name, first name, middle initial.
        QVERIFY(at(QStringLiteral("v%1,v%2,").arg(PatientLastName).arg(PatientFirstName), 130, 2735));
        // The blank before the middle initial makes it a word of its own, so the word checked
        // above ends in a comma. The name as a whole has to be looked for in the page's text.
        QVERIFY(ztest::pdfText(path).contains(
            QStringLiteral("v%1,v%2, v%3").arg(PatientLastName).arg(PatientFirstName).arg(PatientMiddleInitial)));
        // Never drawn.
        for (int i : {int(Zero), int(CompanyType), int(PatientZipExtension), int(Count), 190, 199})
            QVERIFY(ztest::pdfFind(w, QStringLiteral("v%1").arg(i)).isEmpty());

        // The two names are searched in the raw bytes, which works only as long as the writer
        // leaves these objects uncompressed. Together they make a viewer open the page fitted to
        // the width of its window.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("/OpenAction"));
        QVERIFY(bytes.contains("/FitH"));
        // The form image is drawn on the page only for the full form.
        const QStringList images = QString::fromUtf8(ztest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The list printed by pdfimages starts with two heading lines, followed by one line for
        // each image.
        QCOMPARE(images.size() - 2, fullForm ? 1 : 0);
    }

    void rightAlignedAmounts_data()
    {
        // The mark at 1800 fits a text of three characters, and each character more or less moves
        // the start by 22.5 to the left or right. Seven characters start at 1800 - 4 x 22.5 =
        // 1710, two at 1822.5, so the right edge stays put.
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("x");
        QTest::newRow("seven characters") << QStringLiteral("1500.00") << 1800 - 4 * 22.5;
        QTest::newRow("two characters") << QStringLiteral("15") << 1800 + 22.5;
    }
    void rightAlignedAmounts()
    {
        QFETCH(QString, total);
        QFETCH(double, x);
        QTemporaryDir dir;
        makeForm(dir.path(), QSize(2550, 3300), 72);
        // All other values are empty, so the total is the only text given to the writer.
        QStringList values(200);
        values[TotalCharge] = total;
        const QString path = dir.filePath(QStringLiteral("claim.pdf"));
        QVERIFY(CPdfReport(dir.path()).WriteHcfa1500(path, values, false, 0, 0));
        ZTEST_VERIFY_PDF(path, 1, QSizeF(2550, 3300));
        QVERIFY(pdfWordAt(ztest::pdfWords(path), total, x, 440));
    }

    // The whole text of the page is compared, not just the name. This shows both that no comma
    // follows the first name when there is no initial, and that the 198 empty values leave no text
    // behind.
    void nameWithoutMiddleInitial()
    {
        QStringList values(200);
        values[PatientLastName] = QStringLiteral("Smith");
        values[PatientFirstName] = QStringLiteral("John");
        const QString path = m_folder.filePath(QStringLiteral("PDFReport/name_HCFA1500.pdf"));
        QVERIFY(CPdfReport(m_folder.path()).WriteHcfa1500(path, values, false, 0, 0));
        QCOMPARE(ztest::pdfText(path).trimmed(), QStringLiteral("Smith,John"));
    }

    void missingFormImageWritesNothingQuietly_data()
    {
        // Both rows have to fail: the picture is needed even when it is not drawn, as the page
        // takes its size from it.
        QTest::addColumn<bool>("fullForm");
        QTest::newRow("full form") << true;
        QTest::newRow("values only") << false;
    }
    void missingFormImageWritesNothingQuietly()
    {
        QFETCH(bool, fullForm);
        // A new folder without a call of makeForm, so there is no HCFA1500.jpg in it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("claim.pdf"));
        ztest::ScriptedMessages messages;
        QVERIFY(!CPdfReport(dir.path()).WriteHcfa1500(path, numbered(), fullForm, 0, 0));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(messages.count(), 0);

        // An earlier claim of that name stays as it was.
        QFile old(path);
        // The second half runs the same failing call with a file already at the target. The writer
        // must find out about the missing picture before it touches that file.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier claim");
        old.close();
        QVERIFY(!CPdfReport(dir.path()).WriteHcfa1500(path, numbered(), fullForm, 0, 0));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArrayLiteral("earlier claim"));
        // Hidden files are listed too, so a half-written or temporary file left in the folder
        // would make this fail.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("claim.pdf")});
        QCOMPARE(messages.count(), 0);
    }

    void unwritableClaimIsQuiet()
    {
        const QString path = m_folder.filePath(QStringLiteral("PDFReport/held_HCFA1500.pdf"));
        // A folder with the claim's own name stands in the way, so no file can be written there.
        // The form picture is present in m_folder, which leaves the target as the cause of the
        // failure. The folder stays in m_folder afterwards, so no other test should use this file
        // name.
        QVERIFY(QDir().mkpath(path));
        ztest::ScriptedMessages messages;
        QVERIFY(!CPdfReport(m_folder.path()).WriteHcfa1500(path, numbered(), true, 0, 0));
        QCOMPARE(messages.count(), 0);
        // The writer must not have removed the folder to make room for its file.
        QVERIFY(QFileInfo(path).isDir());
    }

    // A claim filled with lifelike values instead of numbers, drawn on the installed form. Apart
    // from the result of the writer, only the page count and size are checked here; the places of
    // the values are covered by the tests above.
    void claimAsTheOfficePrintsIt()
    {
        QStringList v(200);
        v[CompanyName] = QStringLiteral("BLUE SHIELD OF ILLINOIS");
        v[CarrierAddress] = QStringLiteral("PO BOX 1364\r\nCHICAGO IL 60690");
        v[GroupHealthPlan] = QStringLiteral("x");
        v[PatientLastName] = QStringLiteral("SMITH");
        v[PatientMiddleInitial] = QStringLiteral("Q");
        v[PatientFirstName] = QStringLiteral("JOHN");
        v[PatientStreet] = QStringLiteral("12 ELM STREET");
        v[PatientCity] = QStringLiteral("SPRINGFIELD");
        v[PatientState] = QStringLiteral("IL");
        v[PatientZip] = QStringLiteral("62701");
        v[PatientPhone] = QStringLiteral("(217) 555-0101");
        v[PatientBirthDate] = QStringLiteral("04 12 61");
        v[PatientMale] = QStringLiteral("x");
        v[RelationSelf] = QStringLiteral("x");
        v[Married] = QStringLiteral("x");
        v[Employed] = QStringLiteral("x");
        v[EmploymentYes] = QStringLiteral("x");
        v[AutoAccidentYes] = QStringLiteral("x");
        v[OtherAccidentYes] = QStringLiteral("x");
        v[InsuredId] = QStringLiteral("XYZ123456789");
        v[InsuredName] = QStringLiteral("SMITH, JOHN Q");
        v[InsuredStreet] = QStringLiteral("12 ELM STREET");
        v[InsuredCity] = QStringLiteral("SPRINGFIELD");
        v[InsuredState] = QStringLiteral("IL");
        v[InsuredZip] = QStringLiteral("62701");
        v[InsuredPhone] = QStringLiteral("(217) 555-0101");
        v[InsuredPolicyGroup] = QStringLiteral("GRP-44");
        v[InsuredBirthDate] = QStringLiteral("04 12 61");
        v[InsuredMale] = QStringLiteral("x");
        v[InsuredPlan] = QStringLiteral("PPO GOLD");
        v[AnotherPlanNo] = QStringLiteral("x");
        v[PatientSignature] = QStringLiteral("SIGNATURE ON FILE");
        v[PatientSignatureDate] = QStringLiteral("03 15 24");
        v[InsuredSignature] = QStringLiteral("SIGNATURE ON FILE");
        v[CurrentIllnessDate] = QStringLiteral("03 01 24");
        v[ReferringPhysician] = QStringLiteral("DR. ANN ADAMS");
        v[ReferringPhysicianId] = QStringLiteral("A12345");
        v[OutsideLabNo] = QStringLiteral("x");
        v[Diagnosis1] = QStringLiteral("738.0");
        v[Diagnosis2] = QStringLiteral("470");
        v[PriorAuthorization] = QStringLiteral("PA-778");
        const char *const line[][7] = {{"03 15 24", "03 15 24", "22", "2", "30400", "", "1"},
                                       {"03 15 24", "03 15 24", "22", "2", "30520", "51", "2"}};
        // The inner sizes 7 and 6 have to match the numbers of line and charge columns, since the
        // texts are copied by column number. An empty text leaves its box blank.
        const char *const money[][6] = {{"4500.00", "1", "", "", "", ""}, {"1200.00", "1", "", "", "", ""}};
        // Fills two of the six service lines; the other four stay empty.
        for (int i = 0; i < 2; ++i) {
            for (int c = 0; c < 7; ++c)
                v[serviceLine(i, LineColumn(c))] = QLatin1String(line[i][c]);
            for (int c = 0; c < 6; ++c)
                v[serviceCharge(i, ChargeColumn(c))] = QLatin1String(money[i][c]);
        }
        v[FederalTaxId] = QStringLiteral("36-1234567");
        v[TaxIdEin] = QStringLiteral("x");
        v[PatientAccount] = QStringLiteral("SJ000123");
        v[AcceptAssignmentYes] = QStringLiteral("x");
        // The sum of the two charges above, 4500.00 + 1200.00, and with nothing paid also the
        // balance. The totals are passed as texts, so they have to be changed together with the
        // charges.
        v[TotalCharge] = QStringLiteral("5700.00");
        v[AmountPaid] = QStringLiteral("0.00");
        v[BalanceDue] = QStringLiteral("5700.00");
        v[PhysicianSignature] = QStringLiteral("ANN ADAMS MD");
        v[PhysicianSignatureDate] = QStringLiteral("03 15 24");
        v[Facility] = QStringLiteral("LAKESIDE SURGICAL CENTER\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611");
        v[BillingPhysician] = QStringLiteral(
            "LAKESIDE CLINIC\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611\r\n(312) 555-0100");
        v[BillingPin] = QStringLiteral("P-778");
        v[BillingGroup] = QStringLiteral("G-44");
        v[AutoAccidentPlace] = QStringLiteral("IL");
        // The same file name as in the first test, so this claim replaces that one when both have
        // run in the shared folder.
        const QString path = m_folder.filePath(QStringLiteral("PDFReport/SJ000123_HCFA1500.pdf"));
        QVERIFY(CPdfReport(m_folder.path()).WriteHcfa1500(path, v, true, 0, 0));
        ZTEST_VERIFY_PDF(path, 1, QSizeF(612, 792));
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_hcfa1500"), 150);
    }
};

// Since the class with Q_OBJECT stands in a source file, the moc output has to be included after
// it; without that its meta-object code would be missing at link time.
ZENTA_TEST_CLASS(tst_PdfClaim)
#include "tst_pdfclaim.moc"
