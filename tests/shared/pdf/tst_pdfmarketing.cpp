/*
 * Prints tracking reports, invoice lists and address labels through CPdfReport and checks what is
 * read back: page count and size, words at their coordinates, and texts that must stay off the
 * page. The writers take one flat list of strings, so the tests build records of a fixed length
 * and append them one after another. initTestCase runs first and stores the header text in the
 * shared directory, where reports made with that directory find it. Tests that need their own
 * settings or an exact directory listing create a separate temporary directory.
 */
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/MarketingPdf.h"

#include "platform/settings/InstallSettings.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ztest::pdfWordAt;

// The marketing program's writers: the landscape tracking report, the
// invoice list and the address labels, read back as a PDF reader shows them.
class tst_PdfMarketing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The texts are set by index, so the column order stays with the zpdf constants, and an index
    // not set here keeps an empty text. North is the same in each record and marks where a row is
    // drawn, while the name can tell rows apart.
    static QStringList trackingRow(const QString &status, const QString &doctor, const QString &name,
                                   const QString &initial = QStringLiteral("03/05/24"))
    {
        QStringList row(zpdf::TrackingTextCount);
        row[zpdf::TrackingPatientName] = name;
        row[zpdf::TrackingOffice] = QStringLiteral("North");
        row[zpdf::TrackingDoctor] = doctor;
        row[zpdf::TrackingConsultant] = QStringLiteral("Kim Lee");
        row[zpdf::TrackingReferral] = QStringLiteral("Radio");
        row[zpdf::TrackingReason] = QStringLiteral("Knee pain");
        row[zpdf::TrackingInitialDate] = initial;
        row[zpdf::TrackingDays] = QStringLiteral("14");
        row[zpdf::TrackingBookingDate] = QStringLiteral("03/19/24");
        row[zpdf::TrackingPerformedDate] = QStringLiteral("04/02/24");
        row[zpdf::TrackingStatus] = status;
        return row;
    }

    // Ten texts make one label. The number appears in the last name and in the street, so a label
    // can be recognised on two of its lines; the last two texts must not be printed.
    static QStringList label(int n, const QString &mi = QString())
    {
        return {QStringLiteral("x"), QStringLiteral("Last%1").arg(n), mi, QStringLiteral("First"),
                QStringLiteral("%1 Elm St").arg(n), QStringLiteral("Boston"), QStringLiteral("MA"),
                QStringLiteral("02134"), QStringLiteral("9999"), QStringLiteral("USA")};
    }

private slots:
    // Qt Test calls this once before the first test function, so the setting is in place for all
    // of them.
    void initTestCase()
    {
        zset::InstallSettings(m_dir.path()).setValue(QLatin1String(zset::InstallSettings::KeyReportHeaderText),
                                                     QStringLiteral("Acme Clinic"));
    }

    void emptyTrackingReport()
    {
        const QString path = m_dir.filePath(QStringLiteral("Empty_Tracking.pdf"));
        CPdfReport(m_dir.path()).WritePatientTracking(path, {});
        ZTEST_VERIFY_PDF(path, 1, QSizeF(792, 612));
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        QVERIFY(pdfWordAt(w, QStringLiteral("Patient"), 50, 565));
        QVERIFY(pdfWordAt(w, QStringLiteral("Acme"), 700, 582));
        // The title stands inside its band (561 to 579), descender and all.
        for (const ztest::PdfWord &word : w) {
            if (word.text != QLatin1String("Tracking"))
                continue;
            // yMin and yMax count down from the top of the page, while the band is given from the
            // bottom up, so yMin turns into the upper edge. Half a point is allowed on either
            // side.
            const double top = word.pageHeight - word.yMin;
            const double bottom = word.pageHeight - word.yMax;
            QVERIFY2(bottom >= 561 - 0.5 && top <= 579 + 0.5, qPrintable(QStringLiteral("%1 .. %2").arg(bottom).arg(top)));
        }
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_tracking_empty"), 60);
        // This is the entire text of the page, so without rows neither a band nor a column heading
        // may appear.
        QCOMPARE(ztest::pdfText(path).simplified(), QStringLiteral("Acme Clinic Patient Tracking Report"));
    }

    void trackingPagesAndBands()
    {
        // 22 rows fill the first page under one status and one doctor, 25
        // each further page.
        QStringList rows;
        // Fifty rows of one group give pages of 22, 25 and 3 rows.
        for (int i = 0; i < 22 + 25 + 3; ++i)
            rows << trackingRow(QStringLiteral("Booked"), QStringLiteral("Miller"), QStringLiteral("Pat%1").arg(i));
        const QString path = m_dir.filePath(QStringLiteral("Tracking.pdf"));
        CPdfReport(m_dir.path()).WritePatientTracking(path, rows);
        ZTEST_VERIFY_PDF(path, 3, QSizeF(792, 612));
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        QVERIFY(pdfWordAt(w, QStringLiteral("Status:"), 60, 525 - 30));
        QVERIFY(pdfWordAt(w, QStringLiteral("Doctor:"), 60, 525 - 50));
        QVERIFY(pdfWordAt(w, QStringLiteral("Procedrue"), 340, 535));
        QVERIFY(pdfWordAt(w, QStringLiteral("Elapsed"), 400, 527));
        for (int i = 0; i < 50; ++i) {
            const int page = i < 22 ? 1 : i < 47 ? 2 : 3;
            // Rows are 20 points apart. Row 0 stands at 525 - 70 = 455, below the two bands, and
            // row 21 at 525 - 490 = 35. Row 22 starts page 2 at 570, row 46 ends it at 570 - 480 =
            // 90, and row 47 is back at 570 on page 3.
            const double y = i < 22 ? 525 - 10 * (7 + 2 * i) : 570 - 20 * ((i - 22) % 25);
            QVERIFY2(pdfWordAt(w, QStringLiteral("North"), 40, y, page),
                     qPrintable(QStringLiteral("row %1").arg(i)));
            QVERIFY2(pdfWordAt(w, QStringLiteral("Pat%1").arg(i), 160, y, page, 2.5),
                     qPrintable(ztest::pdfWordPlaces(w, QStringLiteral("Pat%1").arg(i))));
        }
        // The group runs over three pages, yet its status band is printed once and not repeated at
        // the top of a further page.
        QCOMPARE(ztest::pdfFind(w, QStringLiteral("Status:")).size(), 1);
        QVERIFY(ztest::pdfFind(w, QStringLiteral("Procedrue"), 2).isEmpty());
        ztest::pdfPagePng(path, 1, QStringLiteral("pdf_tracking"));
    }

    void trackingGroups()
    {
        // Three statuses, two doctors each: a status band followed by its
        // doctor bands.
        QStringList rows;
        // The rows arrive already grouped, by status first and by doctor within it. Both doctors
        // come back under each status, so two names lead to six doctor bands.
        for (const char *status : {"Booked", "Open", "Undecided"})
            for (const char *doctor : {"Lee", "Miller"})
                rows << trackingRow(QLatin1String(status), QLatin1String(doctor), QStringLiteral("P"));
        const QString path = m_dir.filePath(QStringLiteral("Groups.pdf"));
        CPdfReport(m_dir.path()).WritePatientTracking(path, rows);
        ZTEST_VERIFY_PDF(path, 1, QSizeF(792, 612));
        // Line breaks and column gaps become single spaces, so a status band, its doctor band and
        // the first cell of the row below can be matched as one phrase in reading order.
        const QString text = ztest::pdfText(path).simplified();
        QVERIFY2(text.contains(QStringLiteral("Status: Booked Doctor: Lee North")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Doctor: Miller North")));
        QVERIFY(text.contains(QStringLiteral("Status: Open Doctor: Lee")));
        QCOMPARE(ztest::pdfFind(ztest::pdfWords(path), QStringLiteral("Doctor:")).size(), 6);
    }

    void moreThanAThousandPages()
    {
        // The pages are kept in a list that grows: row 25,023 lands on
        // page 1,001 like any other.
        const QStringList row = trackingRow(QStringLiteral("Open"), QStringLiteral("Lee"), QStringLiteral("Pat"));
        QStringList rows;
        // 22 rows go on page 1 and 25 on each of pages 2 to 1,001, which leaves the last row alone
        // on page 1,002.
        const int count = 22 + 25 * 1000 + 1;
        rows.reserve(count * zpdf::TrackingTextCount);
        for (int i = 0; i < count; ++i)
            rows << row;
        const QString path = m_dir.filePath(QStringLiteral("Thousand.pdf"));
        CPdfReport(m_dir.path()).WritePatientTracking(path, rows);
        QCOMPARE(ztest::pdfPageSizes(path).size(), 1002);
        QVERIFY(ztest::qpdfProblems(path).isEmpty());
        // With -f and no -l the extraction runs from page 1,002 to the end, which is that one
        // page.
        QVERIFY(ztest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1002"), path,
                                                             QStringLiteral("-")})
                    .contains("Pat"));
    }

    // A write stopped before a row (the user's click) leaves no file: the
    // pages written so far go with the unfinished file, and an earlier
    // report stays as it was.
    void stoppedTrackingLeavesNoFile()
    {
        const QStringList row = trackingRow(QStringLiteral("Open"), QStringLiteral("Lee"), QStringLiteral("Pat"));
        QStringList rows;
        for (int i = 0; i < 2000; ++i)
            rows << row;
        // The listing below expects a single file, so the directory must not be shared with the
        // other tests.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Stopped_Tracking.pdf"));
        // At 12 texts a row this is a report of 30 rows, the earlier file whose bytes are kept for
        // comparison.
        QVERIFY(CPdfReport(dir.path()).WritePatientTracking(path, rows.mid(0, 12 * 30)));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray earlier = old.readAll();
        old.close();
        int drawn = 0;
        // The callback gets a row number and the number of rows, 2000, not the number of strings.
        // It returns false once r reaches 1000, which ends the write and makes the call return
        // false. By then many pages are full, so there is unfinished output to clear away.
        QVERIFY(!CPdfReport(dir.path()).WritePatientTracking(path, rows, [&](int r, int count) {
            drawn = r;
            return r < count / 2;
        }));
        QCOMPARE(drawn, 1000);
        // Hidden files are listed as well, so a leftover under a dotted name would fail here too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        // Opening the path again reads whatever file stands there now, so a replaced report would
        // show up as different bytes.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), earlier);
        old.close();
        // The writer is as good as before for the next print.
        QVERIFY(CPdfReport(dir.path()).WritePatientTracking(path, rows.mid(0, 12 * 60)));
        // Sixty rows make 22 + 25 + 13, hence three pages.
        QCOMPARE(ztest::pdfPageSizes(path).size(), 3);
    }

    void longNameWraps()
    {
        QStringList row = trackingRow(QStringLiteral("Open"), QStringLiteral("Lee"),
                                      QStringLiteral("Bartholomew Fitzgerald-Montgomery Alexandersson"));
        const QString path = m_dir.filePath(QStringLiteral("Long.pdf"));
        CPdfReport(m_dir.path()).WritePatientTracking(path, row);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        const QList<ztest::PdfWord> last = ztest::pdfFind(w, QStringLiteral("Alexandersson"));
        QCOMPARE(last.size(), 1);
        // The name column starts at 160, and 251 is its limit on the right. Baselines grow
        // upwards, so a value more than 7 smaller puts the last part of the name on a lower line,
        // not beside the first.
        QVERIFY(last.first().xMax <= 251);
        QVERIFY(last.first().baseline() < ztest::pdfFind(w, QStringLiteral("Bartholomew")).first().baseline() - 7);
    }

    // The office type in the settings decides how the fee line is worded, so each type is paired
    // with the text it should produce.
    void invoiceList_data()
    {
        QTest::addColumn<int>("officeType");
        QTest::addColumn<QString>("fee");
        QTest::newRow("surgical office") << 1 << "Surgeon Fee";
        QTest::newRow("general office") << 2 << "Fee #1";
    }
    void invoiceList()
    {
        QFETCH(int, officeType);
        QFETCH(QString, fee);
        // A new directory for each data row keeps the office type of one row from reaching the
        // next, and leaves the shared settings alone.
        QTemporaryDir dir;
        zset::InstallSettings(dir.path()).setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), officeType);
        QStringList invoices;
        for (int n = 0; n < 3; ++n) {
            // One invoice is 39 texts, and those not set below stay empty. Elements 0 and 6 hold
            // markers that must not be printed, which the end of the test checks.
            QStringList v(39);
            v[0] = QStringLiteral("SECRETID");
            v[1] = QStringLiteral("03/0%1/2024").arg(n + 1);
            v[2] = QStringLiteral("SA000001-INV%1").arg(n);
            v[4] = QStringLiteral("Knee");
            v[6] = QStringLiteral("$777.00");
            v[23] = QStringLiteral("$100.00");
            v[35] = QStringLiteral("$100.00");
            v[36] = QStringLiteral("Thank you");
            v[37] = QStringLiteral("Anne Smith\r\n12 Elm St");
            v[38] = QStringLiteral("Acme Clinic\r\n1 Main St");
            invoices << v;
        }
        const QString path = dir.filePath(QStringLiteral("Invoices.pdf"));
        // The list has 3 * 39 + 1 = 118 texts. The one left over is no whole invoice and must not
        // add a fourth page.
        CPdfReport(dir.path()).WriteInvoiceList(path, invoices + QStringList{QStringLiteral("incomplete")});
        ZTEST_VERIFY_PDF(path, 3);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        for (int page = 1; page <= 3; ++page) {
            QVERIFY(pdfWordAt(w, QStringLiteral("Invoice"), 360, 769, page));
            QVERIFY(pdfWordAt(w, QStringLiteral("SA000001-INV%1").arg(page - 1), 455, 730, page));
            QVERIFY(pdfWordAt(w, QStringLiteral("Acme"), 350, 620, page));
            QVERIFY(pdfWordAt(w, QStringLiteral("Anne"), 60, 620, page));
            // Words are read back one at a time, so just the first is looked up: Surgeon for type
            // 1, Fee for type 2.
            QVERIFY(pdfWordAt(w, fee.section(' ', 0, 0), 50, 400, page));
        }
        const QString text = ztest::pdfText(path);
        QVERIFY(!text.contains(QStringLiteral("SECRETID")));
        QVERIFY(!text.contains(QStringLiteral("777")));
        QVERIFY(text.contains(QStringLiteral("Total Amount")));
    }

    // A sheet holds thirty labels, so 31 is the smallest count that needs a second page.
    void labels_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::newRow("two") << 2 << 1;
        QTest::newRow("thirty") << 30 << 1;
        QTest::newRow("thirty-one") << 31 << 2;
    }
    void labels()
    {
        QFETCH(int, count);
        QFETCH(int, pages);
        QStringList list;
        for (int n = 1; n <= count; ++n)
            list << label(n, n == 2 ? QStringLiteral("Q") : QString());
        const QString path = m_dir.filePath(QStringLiteral("Labels.pdf"));
        // The extra text is less than a whole record. With thirty labels it would open a second
        // page if it were drawn.
        CPdfReport(m_dir.path()).WriteAddressLabels(path, list + QStringList{QStringLiteral("incomplete")});
        ZTEST_VERIFY_PDF(path, pages);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        for (int n = 1; n <= count; ++n) {
            // Labels run left to right and then down. n = 5 has place 4, so column 1 and row 1; n
            // = 30 has place 29, column 2 and row 9; n = 31 returns to place 0 on page 2. The
            // positions come from the zpdf tables, so this checks order and paging, not the
            // figures in the tables.
            const int place = (n - 1) % 30;
            const double x = zpdf::LabelColumnX[place % 3];
            const double y = zpdf::LabelRowBaseline[place / 3];
            const int page = (n - 1) / 30 + 1;
            // With a middle initial a second comma follows the first name directly, so it is part
            // of the word read back. Label 2 alone has one.
            const QString first = n == 2 ? QStringLiteral("Last2,First,") : QStringLiteral("Last%1,First").arg(n);
            QVERIFY2(pdfWordAt(w, first, x, y, page), qPrintable(ztest::pdfWordPlaces(w, first)));
            QVERIFY(pdfWordAt(w, QString::number(n), x, y - 10, page));
            QVERIFY(pdfWordAt(w, QStringLiteral("Boston,"), x, y - 20, page));
        }
        const QString text = ztest::pdfText(path);
        QVERIFY(text.contains(QStringLiteral("Last2,First, Q")));
        QVERIFY(text.contains(QStringLiteral("Boston, MA, 02134")));
        QVERIFY(!text.contains(QStringLiteral("9999")));
        QVERIFY(!text.contains(QStringLiteral("USA")));
        if (count == 31)
            ztest::pdfPagePng(path, 1, QStringLiteral("pdf_address_labels"));
    }

    void emptyLabelParts()
    {
        QStringList one(10);
        one[1] = QStringLiteral("Lee");
        one[3] = QStringLiteral("Ann");
        const QString path = m_dir.filePath(QStringLiteral("Empty.pdf"));
        CPdfReport(m_dir.path()).WriteAddressLabels(path, one);
        const QStringList lines = zpdf::addressLabelLines(one);
        // Missing parts do not close up: the street keeps its line as an empty text, and the city
        // line keeps its separators.
        QCOMPARE(lines, (QStringList{QStringLiteral("Lee,Ann"), QString(), QStringLiteral(", , ")}));
        QVERIFY(ztest::pdfText(path).contains(QStringLiteral("Lee,Ann")));
    }
};

// The class is defined in a source file, so the moc output included next has to come after the
// class definition.
ZENTA_TEST_CLASS(tst_PdfMarketing)
#include "tst_pdfmarketing.moc"
