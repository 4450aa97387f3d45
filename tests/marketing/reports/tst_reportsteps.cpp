#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/PatientVisits.h"
#include "marketing/reports/ReportPrint.h"
#include "marketing/reports/ReportProgress.h"
#include "marketing/reports/VisitHistoryReport.h"

#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/db/RowReader.h"
#include "tests/marketing/MarketingData.h"
#include "tests/support/HeldReleaseWorker.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using ztest::MarketingData;

namespace {

// What the popup showed and when a click came, against what the report
// table held at that moment: each draw of the bar with the rows then
// written, each look for a click with the message then shown. The click
// comes at the first look at or past a share of the bar, or at the n-th
// look while a message is shown.
class WatchingProgress : public ReportProgress
{
public:
    struct Draw
    {
        double share;
        int rows;
    };

    explicit WatchingProgress(const zui::DataTable &table)
        : m_table(table)
    {
    }

    double clickAtShare = 2; // above 1: never
    QString clickUnder;      // with clickAtLook: the message the click comes under
    int clickAtLook = 0;

    QList<Draw> draws;
    QString message;
    bool open_ = false;
    int rowsAtOpen = -1; // the rows the table held when the popup came
    bool clicked = false;
    double shareAtClick = -1;
    int rowsAtClick = -1;
    QString messageAtClick;
    QHash<QString, int> looksUnder; // looks for a click, by message shown

    void open(const QString &text) override
    {
        message = text;
        open_ = true;
        if (rowsAtOpen < 0)
            rowsAtOpen = m_table.rowCount();
    }
    void setMessage(const QString &text) override { message = text; }
    void draw(int total, int done) override { draws << Draw{double(done) / total, m_table.rowCount()}; }
    void clear() override {}
    bool cancelRequested() override
    {
        const int looks = ++looksUnder[message];
        const double share = draws.isEmpty() ? 0 : draws.last().share;
        const bool now = !clicked
                         && (share >= clickAtShare
                             || (clickAtLook > 0 && message.startsWith(clickUnder) && looks >= clickAtLook));
        if (now) {
            clicked = true;
            shareAtClick = share;
            rowsAtClick = m_table.rowCount();
            messageAtClick = message;
        }
        return now;
    }
    void linger(int) override {}
    void close() override { open_ = false; }

private:
    const zui::DataTable &m_table;
};

// An office of that many patients entered in March 2024, each with none to
// three visit records and progress-note visits, in a random order of
// identifiers (fixed seed), and progress notes of half as many patients
// removed.
void fillOffice(const MarketingData &data, int patients)
{
    QRandomGenerator random(4711);
    zdb::Database db = data.mainDb();
    zdb::Transaction tx(db);
    const QStringList statuses{"Open", "Booked", "Closed"};
    const QStringList doctors{"Miller, Ann", "Lee, Kim", "Brown, Tom"};
    for (int i = 0; i < patients; ++i) {
        const QString id =
            QStringLiteral("%1%2").arg(QChar(u'A' + char16_t(random.bounded(26)))).arg(i + 1, 6, 10, QLatin1Char('0'));
        db.addRow("PatientInformation", {"ID", "LastName", "FirstName", "EntryDate", "HomeAddressZipCode", "Email"},
                  {id, QStringLiteral("Last%1").arg(i), "Ann", QStringLiteral("3/%1/2024").arg(1 + i % 28), "02134",
                   QStringLiteral("p%1@example.org").arg(i)});
        const int visits = int(random.bounded(4));
        for (int v = 0; v < visits; ++v) {
            // Every third visit booked, so that the tracking report's
            // figures count some.
            db.addRow("VisitInformation",
                      {"ID", "Status", "Doctor", "Office", "Date of Initial Consultation", "Date of Procedure Booked"},
                      {id, statuses.at(int(random.bounded(3))), doctors.at(int(random.bounded(3))), "North",
                       QStringLiteral("03 %1 2024").arg(10 + v, 2, 10, QLatin1Char('0')),
                       (i + v) % 3 == 0 ? QVariant(QStringLiteral("04 02 2024")) : QVariant()});
            db.addRow("VisitHistory", {"ID", "Office", "Doctor Name", "Visit Type", "Visit Date", "Visit Reason"},
                      {id, "North", doctors.at(int(random.bounded(3))), "Follow-up", "3/20/2024", "Check"});
        }
    }
    // Progress notes of patients no longer in the office: their
    // identifiers have visits but no patient row.
    for (int i = 0; i < patients / 2; ++i)
        db.addRow("VisitHistory", {"ID", "Office", "Doctor Name", "Visit Type", "Visit Date", "Visit Reason"},
                  {QStringLiteral("X%1").arg(i + 1, 6, 10, QLatin1Char('0')), "North", "Lee, Kim", "Follow-up",
                   "3/20/2024", "Check"});
    tx.commit();
}

constexpr int Patients = 600;

} // namespace

// The long runs of the marketing reports as the user sees them: the bar
// moves from the click on, through the reads, not only while the rows are
// written, and a click stops a run in any of its parts: a build keeps the
// rows it wrote, a print writes no file.
class tst_ReportSteps : public QObject
{
    Q_OBJECT

private slots:
    void barMovesWhileTheRowsAreRead_data()
    {
        QTest::addColumn<bool>("tracking");
        QTest::newRow("patient tracking") << true;
        QTest::newRow("visit history") << false;
    }
    void barMovesWhileTheRowsAreRead()
    {
        QFETCH(bool, tracking);
        MarketingData data;
        fillOffice(data, Patients);
        WatchingProgress progress(data.report);
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        context.patientCount = Patients;
        context.progress = &progress;
        if (tracking)
            PatientTrackingReport::BuildPatientTrackingReport(context);
        else
            VisitHistoryReport::BuildVisitReport(context);
        QVERIFY(data.report.rowCount() > Patients / 2);
        // Before the first row is written the bar has grown step by step
        // over the reads: more than half of it, in many draws.
        double before = -1;
        int steps = 0;
        for (const auto &d : std::as_const(progress.draws)) {
            if (d.rows > 0)
                break;
            if (d.share > before) {
                before = d.share;
                ++steps;
            }
        }
        QVERIFY2(steps >= 100, qPrintable(QString::number(steps)));
        QVERIFY2(before >= 0.5, qPrintable(QString::number(before)));
        // It never goes back and ends full.
        for (qsizetype i = 1; i < progress.draws.size(); ++i)
            QVERIFY(progress.draws.at(i).share >= progress.draws.at(i - 1).share);
        QCOMPARE(progress.draws.last().share, 1.0);
    }

    void clickStopsTheBuildInEveryPart_data()
    {
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<double>("share");    // where the click comes
        QTest::addColumn<double>("partEnd");  // where its part ends
        QTest::addColumn<bool>("rowsBefore"); // rows are written before it
        // The dialog's patient count is twice the table's here: the reading
        // of the patients ends at half its share, and the first look at the
        // next part's start comes while the visits are read.
        // The tracking report: patients read (and sorted), half the bar;
        // their visits read and the rows written, the other half.
        QTest::newRow("tracking, patients read") << true << 0.1 << 0.25 << false;
        QTest::newRow("tracking, visits read") << true << 0.5 << 1.0 << false;
        QTest::newRow("tracking, rows written") << true << 0.85 << 1.0 << true;
        // The visit history: identifiers with visits, their patients read
        // (those removed never are, so this part ends below its share),
        // their visits read and the rows written, each a third.
        QTest::newRow("visit history, identifiers read") << false << 0.15 << 1.0 / 3 << false;
        QTest::newRow("visit history, patients read") << false << 0.4 << 2.0 / 3 << false;
        QTest::newRow("visit history, visits read") << false << 2.0 / 3 << 1.0 << false;
        QTest::newRow("visit history, rows written") << false << 0.9 << 1.0 << true;
    }
    void clickStopsTheBuildInEveryPart()
    {
        QFETCH(bool, tracking);
        QFETCH(double, share);
        QFETCH(double, partEnd);
        QFETCH(bool, rowsBefore);
        MarketingData data;
        fillOffice(data, Patients);
        const auto build = [&](ReportContext &context) {
            if (tracking)
                PatientTrackingReport::BuildPatientTrackingReport(context);
            else
                VisitHistoryReport::BuildVisitReport(context);
        };
        // The whole report, to hold the stopped one against.
        ReportContext whole = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        build(whole);
        QList<QStringList> wholeRows;
        for (int r = 0; r < data.report.rowCount(); ++r)
            wholeRows << ztest::rowTexts(data.report, r);
        // A report on show before: the stopped run replaces it, its figures
        // among it.
        data.addPatient("ZZ999999", "Earlier", "Row", {{"EntryDate", "5/1/2024"}});
        ReportContext earlier = data.context(QDate(2024, 5, 1), QDate(2024, 5, 31), QStringList(6, "All"));
        PatientTrackingReport::BuildPatientTrackingReport(earlier);
        QCOMPARE(data.report.rowCount(), 1);

        WatchingProgress progress(data.report);
        progress.clickAtShare = share;
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        context.patientCount = 2 * (Patients + 1);
        context.progress = &progress;
        ztest::ScriptedMessages messages;
        build(context);
        QVERIFY(progress.clicked);
        // Taken in the part it came in.
        QVERIFY2(progress.shareAtClick < partEnd, qPrintable(QString::number(progress.shareAtClick)));
        // The rows written before the click stay, as the whole report has
        // them, and nothing after them: no total row, no message.
        QCOMPARE(progress.rowsAtClick > 0, rowsBefore);
        QCOMPARE(data.report.rowCount(), progress.rowsAtClick);
        QVERIFY(data.report.rowCount() < wholeRows.size());
        for (int r = 0; r < data.report.rowCount(); ++r)
            QCOMPARE(ztest::rowTexts(data.report, r), wholeRows.at(r));
        QCOMPARE(messages.count(), 0);
        QVERIFY(data.report.redraw());
        // The tracking report's figures count the rows it shows; the visit
        // history has none.
        QCOMPARE(context.summary.has_value(), tracking);
        if (tracking) {
            int booked = 0;
            for (int r = 0; r < data.report.rowCount(); ++r)
                booked += data.report.text(r, PatientTrackingReport::BookingDate).isEmpty() ? 0 : 1;
            QCOMPARE(context.summary->listed, data.report.rowCount());
            QCOMPARE(context.summary->booked, booked);
        }
        QVERIFY(!progress.open_);
        QVERIFY(data.report.columnCount() > 10); // laid out
    }

    // The popup comes as the run starts, before the report on show is
    // cleared (in a large office hundreds of thousands of rows are freed
    // under it); the new report replaces the old one all the same.
    void popupComesBeforeTheReportOnShowIsCleared_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("patient tracking") << "tracking";
        QTest::newRow("visit history") << "visits";
        QTest::newRow("zip codes") << "zip codes";
    }
    void popupComesBeforeTheReportOnShowIsCleared()
    {
        QFETCH(QString, report);
        MarketingData data;
        fillOffice(data, 50);
        ReportContext earlier = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        PatientTrackingReport::BuildPatientTrackingReport(earlier);
        const int onShow = data.report.rowCount();
        QVERIFY(onShow > 25);

        WatchingProgress progress(data.report);
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 10), QStringList(6, "All"));
        context.patientCount = 50;
        context.progress = &progress;
        if (report == QLatin1String("tracking"))
            PatientTrackingReport::BuildPatientTrackingReport(context);
        else if (report == QLatin1String("visits"))
            VisitHistoryReport::BuildVisitReport(context);
        else
            CategoryReport::GetDataBaseInfo(context, ReportZipCode);
        QCOMPARE(progress.rowsAtOpen, onShow);
        QVERIFY(!progress.open_);
        // Nothing of the old report is left among the new one's rows.
        QVERIFY(data.report.rowCount() < onShow);
        QVERIFY(data.report.rowCount() > 0);
    }

    // What a stopped run read or collected (the patients, their rows) is
    // handed to the worker to be freed: the run returns as soon as it sees
    // the click, in every part. A print holds its rows' sort keys alone,
    // which go at once, and its pages are written as they are drawn and go
    // with the unfinished file: none is left.
    void stoppedRunLeavesItsWorkToTheWorker_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<double>("share");  // a build's click: at this share of the bar
        QTest::addColumn<QString>("under"); // a print's click: under this message,
        QTest::addColumn<int>("look");      // at that look under it (0: half the rows)
        // What goes to the worker: the patients read and their shared
        // texts; once their rows are read, also the list handed on, the
        // patients not yet written, the group's rows and their texts.
        QTest::addColumn<int>("handedOver");
        QTest::newRow("tracking, patients read") << "tracking" << 0.1 << QString() << 0 << 2;
        QTest::newRow("tracking, rows written") << "tracking" << 0.85 << QString() << 0 << 6;
        QTest::newRow("visit history, patients read") << "visits" << 0.4 << QString() << 0 << 2;
        QTest::newRow("visit history, rows written") << "visits" << 0.9 << QString() << 0 << 6;
        QTest::newRow("print, keys collected") << "print" << 0.0 << "Creating Printing" << 0 << 0;
        QTest::newRow("print, sorted") << "print" << 0.0 << "Sorting" << 1 << 0;
        QTest::newRow("print, rows drawn") << "print" << 0.0 << "Printing" << 0 << 0;
    }
    void stoppedRunLeavesItsWorkToTheWorker()
    {
        QFETCH(QString, run);
        QFETCH(double, share);
        QFETCH(QString, under);
        QFETCH(int, look);
        QFETCH(int, handedOver);
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        fillOffice(data, Patients);
        ReportContext whole = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        PatientTrackingReport::BuildPatientTrackingReport(whole);
        const int rows = data.report.rowCount();

        WatchingProgress progress(data.report);
        ztest::HeldReleaseWorker worker;
        if (run == QLatin1String("print")) {
            progress.clickUnder = under;
            progress.clickAtLook = look == 0 ? rows / 2 : look;
            QCOMPARE(ReportPrint::PrintTrackingReport(data.path(), data.report, progress), QString());
        } else {
            progress.clickAtShare = share;
            ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
            context.patientCount = Patients;
            context.progress = &progress;
            if (run == QLatin1String("tracking"))
                PatientTrackingReport::BuildPatientTrackingReport(context);
            else
                VisitHistoryReport::BuildVisitReport(context);
        }
        QVERIFY(progress.clicked);
        QVERIFY(!progress.open_);
        QCOMPARE(worker.handedOver(), handedOver);
        worker.release();
        QCOMPARE(zos::BackgroundRelease::pending(), 0);
        QCOMPARE(QDir(QDir(data.path()).filePath("PDFReport")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The visits are read a group of patients at a time: whatever the size
    // of the groups, each patient gets every visit row of its identifier
    // (letter case ignored, beyond ASCII too; a patient of an identifier
    // two patients share gets them as well), in table order, the patients
    // in the list's order.
    void visitsOfEveryPatientWhateverTheGroups_data()
    {
        QTest::addColumn<int>("group");
        QTest::newRow("one patient a group") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("seventeen") << 17;
        QTest::newRow("all at once") << 10000;
    }
    void visitsOfEveryPatientWhateverTheGroups()
    {
        QFETCH(int, group);
        MarketingData data;
        QRandomGenerator random(815);
        const QStringList bases{"ab0001", "AB0002", "ÅZ0003", "åz0004", "ΩX0005", "Жк0006", "cd0007", "Straße8"};
        const auto anyCase = [&](const QString &id) {
            QString out;
            for (const QChar c : id)
                out += random.bounded(2) ? c.toUpper() : c.toLower();
            return out;
        };
        {
            zdb::Database db = data.mainDb();
            zdb::Transaction tx(db);
            for (int i = 0; i < 60; ++i)
                db.addRow("PatientInformation", {"ID", "LastName", "FirstName", "EntryDate"},
                          {anyCase(bases.at(int(random.bounded(qsizetype(bases.size()))))),
                           QStringLiteral("Last%1").arg(i), "Ann", "3/1/2024"});
            for (int v = 0; v < 200; ++v)
                db.addRow("VisitInformation", {"ID", "Number", "Date of Initial Consultation"},
                          {anyCase(bases.at(int(random.bounded(qsizetype(bases.size()))))), QString::number(v),
                           v % 3 ? QStringLiteral("03 %1 2024").arg(1 + v % 28, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("soon")});
            tx.commit();
        }
        zdb::Database db = data.mainDb();
        int all = 0;
        std::vector<PatientVisits::Patient> patients = PatientVisits::readPatients(db, QDate(2024, 1, 1),
                                                                                   QDate(2024, 12, 31), &all);
        QCOMPARE(int(patients.size()), 60);
        QStringList order;
        for (const auto &p : patients)
            order << p.name;
        // What each patient should get: the visit rows of its folded
        // identifier, in table order.
        QList<QPair<QString, QString>> visits; // folded identifier, number
        QList<QVariant> dates;
        zdb::RowReader reader(db, "SELECT ID, Number, \"Date of Initial Consultation\" FROM VisitInformation "
                                  "ORDER BY rowid");
        while (reader.next()) {
            visits << qMakePair(zdb::foldCase(reader.text(0)), reader.text(1));
            dates << reader.value(2);
        }
        QStringList seen;
        QStringList idsSeen;
        PatientVisits::readVisitsOfPatients(
            db, "VisitInformation", {"Number", "Date of Initial Consultation"}, std::move(patients), {},
            [&](const PatientVisits::Patient &p, const PatientVisits::VisitRows &rows) {
                seen << p.name;
                QStringList got, wanted;
                for (int r = 0; r < rows.count(); ++r) {
                    got << rows.value(r, 0).toString();
                    // Kept as a date where it reads as one.
                    const int v = rows.value(r, 0).toInt();
                    const QVariant date = rows.value(r, 1);
                    if (v % 3)
                        QCOMPARE(date, QVariant(QDate(2024, 3, 1 + v % 28)));
                    else
                        QCOMPARE(date, dates.at(v));
                }
                for (const auto &visit : std::as_const(visits))
                    if (visit.first == zdb::foldCase(p.id.toString()))
                        wanted << visit.second;
                QCOMPARE(got, wanted);
                idsSeen << p.id.toString();
            },
            {1}, group);
        QVERIFY(patients.empty());
        QCOMPARE(seen, order);
        QVERIFY(idsSeen.size() == 60);
    }

    void clickStopsThePrintInEveryPart_data()
    {
        QTest::addColumn<QString>("under"); // the message the click comes under
        QTest::addColumn<int>("look");      // at that look under it (0: half the rows)
        QTest::newRow("sort keys collected") << "Creating Printing" << 0;
        QTest::newRow("sorted") << "Sorting" << 1;
        // The rows are drawn under this message, each one's texts made as
        // it comes: the click comes half-way.
        QTest::newRow("rows drawn") << "Printing" << 0;
    }
    void clickStopsThePrintInEveryPart()
    {
        QFETCH(QString, under);
        QFETCH(int, look);
        MarketingData data;
        QDir(data.path()).mkpath("PDFReport");
        fillOffice(data, Patients);
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        PatientTrackingReport::BuildPatientTrackingReport(context);
        const int rows = data.report.rowCount();
        QVERIFY(rows > Patients / 2);

        WatchingProgress progress(data.report);
        progress.clickUnder = under;
        progress.clickAtLook = look == 0 ? rows / 2 : look;
        QCOMPARE(ReportPrint::PrintTrackingReport(data.path(), data.report, progress), QString());
        QVERIFY(progress.clicked);
        QVERIFY2(progress.messageAtClick.startsWith(under), qPrintable(progress.messageAtClick));
        QVERIFY(!QFile::exists(QDir(data.path()).filePath("PDFReport/Marketing_PatientTracking.pdf")));
        QVERIFY(!progress.open_);
        // The report on show is as it was.
        QCOMPARE(data.report.rowCount(), rows);
    }
};

ZENTA_TEST_CLASS(tst_ReportSteps)
#include "tst_reportsteps.moc"
