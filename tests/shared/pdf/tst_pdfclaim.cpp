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

using ztest::pdfWordAt;

// The HCFA 1500 claim over the form image of the data folder.
class tst_PdfClaim : public QObject
{
    Q_OBJECT

    ztest::TestDataFolder m_folder;

    // Every value holds its own number ("v23"); check marks are "x" on the
    // real form, but a number tells which value landed where.
    static QStringList numbered()
    {
        QStringList values;
        for (int i = 0; i < 200; ++i)
            values << QStringLiteral("v%1").arg(i);
        return values;
    }

    // A blank image of the given size and resolution as the form.
    static void makeForm(const QString &folder, QSize size, int dpi)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        QVERIFY(image.save(QDir(folder).filePath(QStringLiteral("HCFA1500.jpg")), "jpeg"));
    }


private slots:
    void installedFormIsALetterSheetAt300Dpi()
    {
        QImageReader reader(m_folder.filePath(QStringLiteral("HCFA1500.jpg")));
        QCOMPARE(reader.size(), QSize(2550, 3300));
        const QImage image = reader.read();
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 300);

        const QString path = m_folder.filePath(QStringLiteral("PDFReport/SJ000123_HCFA1500.pdf"));
        QVERIFY(CPdfReport(m_folder.path()).WriteHcfa1500(path, numbered(), true, 20, 30));
        // 2550 x 3300 pixels at 300 dpi: a letter page, on which the
        // 9-point values fill the boxes.
        ZTEST_VERIFY_PDF(path, 1, QSizeF(612, 792));
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const double s = 612.0 / 2550;
        QVERIFY2(pdfWordAt(w, QStringLiteral("v47"), 1600 * s, 2830 * s),
                 qPrintable(ztest::pdfWordPlaces(w, QStringLiteral("v47"))));
        const ztest::PdfWord word = ztest::pdfFind(w, QStringLiteral("v47")).first();
        QVERIFY(qAbs((word.yMax - word.yMin) - 0.925 * 9) < 0.1);
    }

    void pageTakesTheImagesSize_data()
    {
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
        makeForm(dir.path(), pixels, dpi == 0 ? 72 : dpi);
        if (dpi == 0) {
            // JFIF density units 0: an aspect ratio, no resolution.
            QFile file(dir.filePath(QStringLiteral("HCFA1500.jpg")));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray head = file.read(20);
            QCOMPARE(head.mid(6, 4), QByteArrayLiteral("JFIF"));
            head[13] = 0;
            head[14] = 0;
            head[15] = 1;
            head[16] = 0;
            head[17] = 1;
            file.seek(0);
            file.write(head);
        }
        const QString path = dir.filePath(QStringLiteral("claim.pdf"));
        QVERIFY(CPdfReport(dir.path()).WriteHcfa1500(path, numbered(), false, 0, 0));
        ZTEST_VERIFY_PDF(path, 1, page);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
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
        makeForm(dir.path(), QSize(2550, 3300), 72);
        const QString path = dir.filePath(QStringLiteral("claim.pdf"));
        QStringList values = numbered();
        values[3] = QStringLiteral("Carrier Street 1\r\nCarrier City");
        values[173] = QStringLiteral("Facility\r\nFacility Street");
        values[174] = QStringLiteral("Physician\r\nPhysician Street");
        QVERIFY(CPdfReport(dir.path()).WriteHcfa1500(path, values, fullForm, 20, 30));
        ZTEST_VERIFY_PDF(path, 1, QSizeF(2550, 3300));
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const auto at = [&](const QString &text, double x, double y) {
            return pdfWordAt(w, text, x + dx, y + dy);
        };
        const struct { int value; double x, y; } places[] = {
            {4, 115, 2830}, {10, 1430, 2830}, {47, 1600, 2830}, {20, 1035, 2735}, {22, 1490, 2735}, {48, 1600, 2735},
            {14, 130, 2635}, {26, 1490, 2635}, {16, 860, 2535}, {51, 2290, 2535}, {19, 540, 2435}, {53, 2040, 2435},
            {33, 130, 2335}, {54, 1600, 2335}, {41, 1310, 2235}, {57, 2330, 2235}, {35, 165, 2135}, {177, 1440, 2135},
            {38, 130, 2035}, {59, 1600, 2035}, {46, 980, 1935}, {61, 1785, 1935}, {62, 260, 1745}, {64, 1740, 1745},
            {65, 165, 1635}, {68, 2150, 1635}, {70, 940, 1535}, {72, 2150, 1535}, {73, 130, 1440}, {75, 1785, 1440},
            {80, 170, 1335}, {82, 995, 1335}, {78, 1950, 1335}, {81, 170, 1240}, {83, 995, 1240}, {79, 1600, 1240},
            {162, 130, 440}, {164, 650, 440}, {165, 780, 440}, {167, 1365, 440}, {171, 130, 230}, {172, 500, 230},
            {175, 1640, 185}, {176, 2080, 185},
        };
        for (const auto &p : places) {
            const QString text = QStringLiteral("v%1").arg(p.value);
            QVERIFY2(at(text, p.x, p.y), qPrintable(ztest::pdfWordPlaces(w, text)));
        }
        // Service lines: seven values from 84 + 7i, six from 126 + 6i.
        const double first[] = {140, 395, 650, 740, 850, 1040, 1340};
        const double second[] = {1735, 1850, 1935, 2030, 2115, 2200};
        for (int i = 0; i < 6; ++i) {
            const double y = 1040 - 98.0 * i;
            for (int c = 0; c < 7; ++c)
                QVERIFY(at(QStringLiteral("v%1").arg(84 + 7 * i + c), first[c], y));
            for (int c = 0; c < 6; ++c) {
                const QString text = QStringLiteral("v%1").arg(126 + 6 * i + c);
                // The charge right-aligned: "v126" is one character past three.
                QVERIFY(at(text, second[c] - (c == 0 ? (text.size() - 3) * 22.5 : 0), y));
            }
        }
        // Several lines, the first 9 points below their mark.
        QVERIFY(at(QStringLiteral("v2"), 1500, 3165 - 9));
        QVERIFY(at(QStringLiteral("Carrier"), 1500, 3165 - 18));
        QVERIFY(at(QStringLiteral("Carrier"), 1500, 3165 - 27));
        QVERIFY(at(QStringLiteral("Facility"), 780, 370 - 9));
        QVERIFY(at(QStringLiteral("Physician"), 1590, 375 - 9));
        QVERIFY(at(QStringLiteral("Physician"), 1590, 375 - 18));
        // Box 2: last name, first name, middle initial.
        QVERIFY(at(QStringLiteral("v11,v13,"), 130, 2735));
        QVERIFY(ztest::pdfText(path).contains(QStringLiteral("v11,v13, v12")));
        // Never drawn.
        for (int i : {0, 1, 18, 178, 190, 199})
            QVERIFY(ztest::pdfFind(w, QStringLiteral("v%1").arg(i)).isEmpty());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("/OpenAction"));
        QVERIFY(bytes.contains("/FitH"));
        // The form image is drawn on the page only for the full form.
        const QStringList images = QString::fromUtf8(ztest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(images.size() - 2, fullForm ? 1 : 0);
    }

    void rightAlignedAmounts_data()
    {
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
        QStringList values(200);
        values[168] = total;
        const QString path = dir.filePath(QStringLiteral("claim.pdf"));
        QVERIFY(CPdfReport(dir.path()).WriteHcfa1500(path, values, false, 0, 0));
        ZTEST_VERIFY_PDF(path, 1, QSizeF(2550, 3300));
        QVERIFY(pdfWordAt(ztest::pdfWords(path), total, x, 440));
    }

    void nameWithoutMiddleInitial()
    {
        QStringList values(200);
        values[11] = QStringLiteral("Smith");
        values[13] = QStringLiteral("John");
        const QString path = m_folder.filePath(QStringLiteral("PDFReport/name_HCFA1500.pdf"));
        QVERIFY(CPdfReport(m_folder.path()).WriteHcfa1500(path, values, false, 0, 0));
        QCOMPARE(ztest::pdfText(path).trimmed(), QStringLiteral("Smith,John"));
    }

    void missingFormImageWritesNothingQuietly_data()
    {
        QTest::addColumn<bool>("fullForm");
        QTest::newRow("full form") << true;
        QTest::newRow("values only") << false;
    }
    void missingFormImageWritesNothingQuietly()
    {
        QFETCH(bool, fullForm);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("claim.pdf"));
        ztest::ScriptedMessages messages;
        QVERIFY(!CPdfReport(dir.path()).WriteHcfa1500(path, numbered(), fullForm, 0, 0));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(messages.count(), 0);

        // An earlier claim of that name stays as it was.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier claim");
        old.close();
        QVERIFY(!CPdfReport(dir.path()).WriteHcfa1500(path, numbered(), fullForm, 0, 0));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArrayLiteral("earlier claim"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("claim.pdf")});
        QCOMPARE(messages.count(), 0);
    }

    void unwritableClaimIsQuiet()
    {
        const QString path = m_folder.filePath(QStringLiteral("PDFReport/held_HCFA1500.pdf"));
        QVERIFY(QDir().mkpath(path));
        ztest::ScriptedMessages messages;
        QVERIFY(!CPdfReport(m_folder.path()).WriteHcfa1500(path, numbered(), true, 0, 0));
        QCOMPARE(messages.count(), 0);
        QVERIFY(QFileInfo(path).isDir());
    }

    void claimAsTheOfficePrintsIt()
    {
        QStringList v(200);
        v[2] = QStringLiteral("BLUE SHIELD OF ILLINOIS");
        v[3] = QStringLiteral("PO BOX 1364\r\nCHICAGO IL 60690");
        v[8] = QStringLiteral("x");
        v[11] = QStringLiteral("SMITH");
        v[12] = QStringLiteral("Q");
        v[13] = QStringLiteral("JOHN");
        v[14] = QStringLiteral("12 ELM STREET");
        v[15] = QStringLiteral("SPRINGFIELD");
        v[16] = QStringLiteral("IL");
        v[17] = QStringLiteral("62701");
        v[19] = QStringLiteral("(217) 555-0101");
        v[20] = QStringLiteral("04 12 61");
        v[21] = QStringLiteral("x");
        v[23] = QStringLiteral("x");
        v[28] = QStringLiteral("x");
        v[30] = QStringLiteral("x");
        v[40] = QStringLiteral("x");
        v[42] = QStringLiteral("x");
        v[44] = QStringLiteral("x");
        v[47] = QStringLiteral("XYZ123456789");
        v[48] = QStringLiteral("SMITH, JOHN Q");
        v[49] = QStringLiteral("12 ELM STREET");
        v[50] = QStringLiteral("SPRINGFIELD");
        v[51] = QStringLiteral("IL");
        v[52] = QStringLiteral("62701");
        v[53] = QStringLiteral("(217) 555-0101");
        v[54] = QStringLiteral("GRP-44");
        v[55] = QStringLiteral("04 12 61");
        v[56] = QStringLiteral("x");
        v[59] = QStringLiteral("PPO GOLD");
        v[61] = QStringLiteral("x");
        v[62] = QStringLiteral("SIGNATURE ON FILE");
        v[63] = QStringLiteral("03 15 24");
        v[64] = QStringLiteral("SIGNATURE ON FILE");
        v[65] = QStringLiteral("03 01 24");
        v[69] = QStringLiteral("DR. ANN ADAMS");
        v[70] = QStringLiteral("A12345");
        v[75] = QStringLiteral("x");
        v[80] = QStringLiteral("738.0");
        v[81] = QStringLiteral("470");
        v[79] = QStringLiteral("PA-778");
        const char *const line[][7] = {{"03 15 24", "03 15 24", "22", "2", "30400", "", "1"},
                                       {"03 15 24", "03 15 24", "22", "2", "30520", "51", "2"}};
        const char *const money[][6] = {{"4500.00", "1", "", "", "", ""}, {"1200.00", "1", "", "", "", ""}};
        for (int i = 0; i < 2; ++i) {
            for (int c = 0; c < 7; ++c)
                v[84 + 7 * i + c] = QLatin1String(line[i][c]);
            for (int c = 0; c < 6; ++c)
                v[126 + 6 * i + c] = QLatin1String(money[i][c]);
        }
        v[162] = QStringLiteral("36-1234567");
        v[164] = QStringLiteral("x");
        v[165] = QStringLiteral("SJ000123");
        v[166] = QStringLiteral("x");
        v[168] = QStringLiteral("5700.00");
        v[169] = QStringLiteral("0.00");
        v[170] = QStringLiteral("5700.00");
        v[171] = QStringLiteral("ANN ADAMS MD");
        v[172] = QStringLiteral("03 15 24");
        v[173] = QStringLiteral("LAKESIDE SURGICAL CENTER\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611");
        v[174] = QStringLiteral("LAKESIDE CLINIC\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611\r\n(312) 555-0100");
        v[175] = QStringLiteral("P-778");
        v[176] = QStringLiteral("G-44");
        v[177] = QStringLiteral("IL");
        const QString path = m_folder.filePath(QStringLiteral("PDFReport/SJ000123_HCFA1500.pdf"));
        QVERIFY(CPdfReport(m_folder.path()).WriteHcfa1500(path, v, true, 0, 0));
        ZTEST_VERIFY_PDF(path, 1, QSizeF(612, 792));
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_hcfa1500"), 150);
    }
};

ZENTA_TEST_CLASS(tst_PdfClaim)
#include "tst_pdfclaim.moc"
