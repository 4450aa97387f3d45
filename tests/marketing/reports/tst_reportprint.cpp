/*
 * Seeds small marketing data sets, runs a report builder or fills the report table by hand, prints
 * that table to PDF and compares the words read back from the file. Each test owns a
 * MarketingData, whose folder receives the PDF and whose report table links the two stages: the
 * builder has to fill it before the print reads it. The prints are judged on page count, order,
 * position of words and the returned path. A SilentProgress with a count stops a build or a print
 * part way, so the cancelled paths are covered too.
 */
#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/ReportPrint.h"

#include "tests/marketing/MarketingData.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <numeric>

using ztest::MarketingData;

// The prints of the tracking and cash aging reports, from the report table
// the builders leave, read back with the outside PDF readers.
class tst_ReportPrint : public QObject
{
    Q_OBJECT

    // One patient's three open cash invoices of March 2024.
    static void addThreeInvoices(const MarketingData &data)
    {
        data.addPatient("SA000001", "Smith", "Anne");
        // The number in the invoice name doubles as the page number the invoice test expects: INV1
        // on page 1, INV2 on page 2. The equal subtotals of 100 matter as well, since that test
        // expects 100 times the page number on each page.
        for (int i = 1; i <= 3; ++i)
            data.add("ChargesHistory", {{"ID", "SA000001"},
                                        {"Invoice Number", QString("SA000001-INV%1").arg(i)},
                                        {"Invoice Date", "3/1/2024"},
                                        {"Service1 Date", "2024-03-10"},
                                        {"Service1 Doctor", "Miller, Ann"},
                                        {"Service1 Procedure", "Knee"},
                                        {"SubTotal", "100"},
                                        {"BillTo", "Anne Smith"},
                                        {"NotesInvoice", "Net 30"},
                                        {"Due Date", "2024-04-10"}});
    }

private slots:
    void trackingPrintSortsByStatusDoctorAndDate()
    {
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        const auto patient = [&](const QString &id, const QString &last) {
            data.addPatient(id, last, "A", {{"EntryDate", "3/1/2024"}});
        };
        // The consultation date is stored as text with spaces, as in "03 20 2024", and is expected
        // in print as 03/20/24.
        const auto visit = [&](const QString &id, const QString &status, const QString &doctor, const QString &initial) {
            data.add("VisitInformation", {{"ID", id}, {"Status", status}, {"Doctor", doctor}, {"Office", "North"},
                                          {"Date of Initial Consultation", initial}});
        };
        patient("AA000001", "Able");
        patient("BB000002", "Baker");
        patient("CC000003", "Cole");
        // The visits go in out of print order: Open before Booked, Miller before Lee, and 03/20
        // before 03/04 for Miller. A print that kept the order of entry would fail the checks
        // below.
        visit("AA000001", "Open", "Miller", "03 20 2024");
        visit("BB000002", "Booked", "Miller", "03 02 2024");
        visit("CC000003", "Open", "Lee", "03 03 2024");
        visit("BB000002", "Open", "Miller", "03 04 2024");
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        PatientTrackingReport::BuildPatientTrackingReport(context);
        // Rows follow visits, not patients: three patients give four rows because BB000002 has two
        // visits.
        QCOMPARE(data.report.rowCount(), 4);

        const QString path = ReportPrint::PrintTrackingReport(data.path(), data.report, data.progress);
        QCOMPARE(path, QDir(data.path()).filePath("PDFReport/Marketing_PatientTracking.pdf"));
        ZTEST_VERIFY_PDF(path, 1, QSizeF(792, 612));
        // Runs of blanks and line breaks become single spaces, so one search string can span a
        // heading and the row under it.
        const QString text = ztest::pdfText(path).simplified();
        QVERIFY2(text.contains("Status: Booked Doctor: Miller North 03/02/24 Baker, A"), qPrintable(text));
        QVERIFY(text.contains("Status: Open Doctor: Lee North 03/03/24 Cole, A"));
        // With the doctor heading directly before 03/04/24, this row has to be the first of its
        // group.
        QVERIFY(text.contains("Doctor: Miller North 03/04/24 Baker, A"));
        // A missing 03/20/24 row would give -1 and fail here. A missing 03/04/24 row would slip
        // through as -1, but the check above has already found it.
        QVERIFY(text.indexOf("03/04/24 Baker") < text.indexOf("03/20/24 Able"));
        QVERIFY(!data.progress.isOpen());

        // Printing again replaces the file.
        QFile::remove(path);
        // The old file was removed just above, so finding one afterwards proves that the second
        // call wrote it.
        QCOMPARE(ReportPrint::PrintTrackingReport(data.path(), data.report, data.progress), path);
        QVERIFY(QFile::exists(path));
    }

    // The rows of a generated report (fixed seeds, and the seed of
    // ZENTA_TRACKINGPRINT_SEED besides) come out in the order of a stable
    // sort on status and doctor (letter case aside, beyond ASCII too) and
    // initial consultation date, whatever the print keeps of them to sort.
    void trackingPrintOrderOfGeneratedRows_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        // A value that is not a number reads as 0, so the row then runs with seed 0.
        if (qEnvironmentVariableIsSet("ZENTA_TRACKINGPRINT_SEED"))
            QTest::newRow("seed of ZENTA_TRACKINGPRINT_SEED")
                << quint32(qEnvironmentVariableIntValue("ZENTA_TRACKINGPRINT_SEED"));
    }
    void trackingPrintOrderOfGeneratedRows()
    {
        using T = PatientTrackingReport;
        QFETCH(quint32, seed);
        // The draws below run in a fixed sequence, so a seed gives the same rows again. Adding or
        // moving a draw changes the rows that follow it.
        QRandomGenerator random(seed);
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        // Spellings that differ only in case must tie, and so must the empty text and the null
        // value, as both read as empty text. That leaves four distinct statuses.
        const QVariantList statuses{QStringLiteral("Open"),
                                    QStringLiteral("open"),
                                    QStringLiteral("OPEN"),
                                    QStringLiteral("Booked"),
                                    QString::fromUtf8("Épreuve"),
                                    QString::fromUtf8("épreuve"),
                                    QString(""),
                                    QVariant()};
        // U+E000 and U+1D538 sort differently by method: as code points the first is lower, but in
        // UTF-16 the second begins with 0xD835, which is below 0xE000. The print has to agree with
        // QString's own comparison.
        const QVariantList doctors{QStringLiteral("Lee"),
                                   QStringLiteral("LEE"),
                                   QStringLiteral("Miller"),
                                   QString(QChar(0xE000)) + QStringLiteral("x"),
                                   QString::fromUtf8("\U0001D538x"),
                                   QString::fromUtf8("Ödön"),
                                   QString::fromUtf8("ödön"),
                                   QVariant()};
        const auto pick = [&random](const QVariantList &pool) {
            return pool.at(int(random.bounded(quint32(pool.size()))));
        };
        // With four distinct statuses and six distinct doctors there are at most 24 groups, so 120
        // rows are sure to share groups and put the date and the stable order to work. Row numbers
        // must stay within three digits for the pattern that reads them back.
        constexpr int Rows = 120;
        data.report.setColumnCount(T::ColumnCount);
        for (int r = 0; r < Rows; ++r) {
            // Cells not set below stay null.
            QVariantList cells(T::ColumnCount);
            cells[T::PatientName] = QStringLiteral("P%1").arg(r, 3, 10, QLatin1Char('0'));
            cells[T::Status] = pick(statuses);
            cells[T::Doctor] = pick(doctors);
            cells[T::Office] = QStringLiteral("North");
            // Of the six values, 0 leaves the date null, 1 stores text from "03 01 2024" to "03 09
            // 2024", and 2 to 5 store a QDate from March 1 to 5. Text and QDate can therefore name
            // the same day in one group.
            const quint32 when = random.bounded(6u);
            cells[T::InitialDate] = when == 0   ? QVariant()
                                    : when == 1 ? QVariant(QStringLiteral("03 0%1 2024").arg(1 + random.bounded(9u)))
                                                : QVariant(QDate(2024, 3, 1 + int(random.bounded(5u))));
            data.report.addRow(cells);
        }
        // Row numbers are sorted instead of rows, so expected[k] is the table row due at place k
        // in the print. Starting from 0, 1, 2 and so on lets the stable sort keep full ties in
        // table order.
        QList<int> expected(Rows);
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const auto text = [&](int r, int c) { return data.report.value(r, c).toString(); };
            const int status = text(a, T::Status).compare(text(b, T::Status), Qt::CaseInsensitive);
            if (status != 0)
                return status < 0;
            const int doctor = text(a, T::Doctor).compare(text(b, T::Doctor), Qt::CaseInsensitive);
            if (doctor != 0)
                return doctor < 0;
            // Both sides go through storedDate because the cells mix text, QDate and null, which
            // have no common order as they stand.
            return zmarketing::storedDate(data.report.value(a, T::InitialDate))
                   < zmarketing::storedDate(data.report.value(b, T::InitialDate));
        });
        const QString path = ReportPrint::PrintTrackingReport(data.path(), data.report, data.progress);
        QVERIFY(!path.isEmpty());
        QList<int> printed;
        const QRegularExpression name(QStringLiteral("\\bP(\\d{3})\\b"));
        for (auto it = name.globalMatch(ztest::pdfText(path)); it.hasNext();)
            printed << it.next().captured(1).toInt();
        // Comparing whole lists also catches a row that is lost or printed twice, not just one out
        // of place.
        QCOMPARE(printed, expected);
    }

    void cancelledTrackingPrintWritesNothing()
    {
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        data.addPatient("AA000001", "Able", "A", {{"EntryDate", "3/1/2024"}});
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        PatientTrackingReport::BuildPatientTrackingReport(context);
        // Only the print gets this progress. The build above ran with the one in data, so there is
        // a full table to print when the cancel comes at the first check.
        SilentProgress cancel(1);
        QCOMPARE(ReportPrint::PrintTrackingReport(data.path(), data.report, cancel), QString());
        QVERIFY(!QFile::exists(QDir(data.path()).filePath("PDFReport/Marketing_PatientTracking.pdf")));
    }

    // A click while the invoices are listed writes no file.
    void cancelledInvoicePrintWritesNothing()
    {
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        addThreeInvoices(data);
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        CashAgingReport::BuildCashAgingReport(context);
        // Three invoices and the total row.
        QCOMPARE(data.report.rowCount(), 4);
        SilentProgress cancel(3);
        QCOMPARE(ReportPrint::PrintCashInvoices(data.path(), data.report, "Acme Clinic", cancel), QString());
        // The print must stop at the check that reports the cancel and ask no further.
        QCOMPARE(cancel.checks(), 3);
        QVERIFY(!QFile::exists(QDir(data.path()).filePath("PDFReport/Marketing_AgingCashInvoice.pdf")));
    }

    void invoicePrintTakesEveryInvoiceButTheTotal_data()
    {
        QTest::addColumn<int>("cancelAt");   // 0: the build runs to its end
        QTest::addColumn<int>("pages");
        QTest::newRow("whole report") << 0 << 3;
        // Cut short while the rows are written: no total row, and the last
        // row written is an invoice that still prints.
        QTest::newRow("build cut short") << 3 + 4 + 3 + 3 << 2;
    }
    void invoicePrintTakesEveryInvoiceButTheTotal()
    {
        QFETCH(int, cancelAt);
        QFETCH(int, pages);
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        addThreeInvoices(data);
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), {"All"});
        // The context already exists here, so the test relies on it referring to data.progress and
        // not holding a copy. The new value has to be in place before the build starts.
        data.progress = SilentProgress(cancelAt);
        CashAgingReport::BuildCashAgingReport(context);
        // A full build gives 3 + 1 = 4 rows, the total included. The one cut short gives 3 - 1 =
        // 2, both invoices, hence two pages.
        QCOMPARE(data.report.rowCount(), 3 + (cancelAt ? -1 : 1));

        // The print needs a progress of its own, as the one in data may already have been
        // cancelled during the build.
        SilentProgress progress;
        const QString path =
            ReportPrint::PrintCashInvoices(data.path(), data.report, "Acme Clinic\r\n1 Main St", progress);
        QCOMPARE(path, QDir(data.path()).filePath("PDFReport/Marketing_AgingCashInvoice.pdf"));
        ZTEST_VERIFY_PDF(path, pages);
        const QList<ztest::PdfWord> w = ztest::pdfWords(path);
        // Page n must carry invoice n, so the order of the table is checked along with the layout.
        // The stored dates "3/1/2024" and "2024-03-10" both have to come out as MM/dd/yyyy.
        for (int page = 1; page <= pages; ++page) {
            QVERIFY(ztest::pdfWordAt(w, QString("SA000001-INV%1").arg(page), 455, 730, page));
            QVERIFY(ztest::pdfWordAt(w, "03/01/2024", 455, 750, page));
            QVERIFY(ztest::pdfWordAt(w, "03/10/2024", 55, 510, page));
            QVERIFY(ztest::pdfWordAt(w, "Knee", 130, 510, page));
            QVERIFY(ztest::pdfWordAt(w, "Net", 100, 190, page));
            QVERIFY(ztest::pdfWordAt(w, "Acme", 350, 620, page));
            // The line break in the address must start a new line: "Main" is looked for at 610,
            // "Acme" at 620.
            QVERIFY(ztest::pdfWordAt(w, "Main", 361, 610, page, 12));
            // The amount grows from page to page though each invoice is for 100: $100.00, $200.00,
            // then $300.00.
            QVERIFY(ztest::pdfWordAt(w, QString("$%1.00").arg(100 * page), 450, 260, page));
        }
    }
};

// A class with Q_OBJECT declared in a .cpp file needs its moc output included after the class, or
// its meta-object is missing at link time.
ZENTA_TEST_CLASS(tst_ReportPrint)
#include "tst_reportprint.moc"
