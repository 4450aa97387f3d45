#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ReportPrint.h"
#include "marketing/reports/ReportProgress.h"
#include "marketing/reports/VisitHistoryReport.h"

#include "platform/db/Database.h"
#include "tests/marketing/MarketingData.h"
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
    bool clicked = false;
    double shareAtClick = -1;
    QString messageAtClick;
    QHash<QString, int> looksUnder; // looks for a click, by message shown

    void open(const QString &text) override
    {
        message = text;
        open_ = true;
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
// identifiers (fixed seed).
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
            db.addRow("VisitInformation", {"ID", "Status", "Doctor", "Office", "Date of Initial Consultation"},
                      {id, statuses.at(int(random.bounded(3))), doctors.at(int(random.bounded(3))), "North",
                       QStringLiteral("03 %1 2024").arg(10 + v, 2, 10, QLatin1Char('0'))});
            db.addRow("VisitHistory", {"ID", "Office", "Doctor Name", "Visit Type", "Visit Date", "Visit Reason"},
                      {id, "North", doctors.at(int(random.bounded(3))), "Follow-up", "3/20/2024", "Check"});
        }
    }
    tx.commit();
}

constexpr int Patients = 600;

} // namespace

// The long runs of the marketing reports as the user sees them: the bar
// moves from the click on, through the reads, not only while the rows are
// written, and a click stops a run in any of its parts with nothing of it
// shown or written.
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
        QTest::addColumn<double>("share");   // where the click comes
        QTest::addColumn<double>("partEnd"); // where its part ends
        // The tracking report: patients read (and sorted), visits read,
        // rows written, each a third of the bar.
        QTest::newRow("tracking, patients read") << true << 0.15 << 1.0 / 3;
        QTest::newRow("tracking, visits read") << true << 0.5 << 2.0 / 3;
        QTest::newRow("tracking, rows written") << true << 0.85 << 1.0;
        // The visit history: identifiers with visits, patients read, visits
        // read, rows written, each a quarter.
        QTest::newRow("visit history, identifiers read") << false << 0.1 << 0.25;
        QTest::newRow("visit history, patients read") << false << 0.35 << 0.5;
        QTest::newRow("visit history, visits read") << false << 0.6 << 0.75;
        QTest::newRow("visit history, rows written") << false << 0.9 << 1.0;
    }
    void clickStopsTheBuildInEveryPart()
    {
        QFETCH(bool, tracking);
        QFETCH(double, share);
        QFETCH(double, partEnd);
        MarketingData data;
        fillOffice(data, Patients);
        // A report on show before: the stopped run replaces it by nothing
        // half-made, and the summary keeps what it said.
        data.addPatient("ZZ999999", "Earlier", "Row", {{"EntryDate", "5/1/2024"}});
        ReportContext earlier = data.context(QDate(2024, 5, 1), QDate(2024, 5, 31), QStringList(6, "All"));
        PatientTrackingReport::BuildPatientTrackingReport(earlier);
        QCOMPARE(data.report.rowCount(), 1);

        WatchingProgress progress(data.report);
        progress.clickAtShare = share;
        ReportContext context = data.context(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringList(6, "All"));
        context.patientCount = Patients + 1;
        context.progress = &progress;
        if (tracking)
            PatientTrackingReport::BuildPatientTrackingReport(context);
        else
            VisitHistoryReport::BuildVisitReport(context);
        QVERIFY(progress.clicked);
        // Taken in the part it came in.
        QVERIFY2(progress.shareAtClick < partEnd, qPrintable(QString::number(progress.shareAtClick)));
        QCOMPARE(data.report.rowCount(), 0);
        QVERIFY(data.report.redraw());
        QVERIFY(!context.summary.has_value());
        QVERIFY(!progress.open_);
        QVERIFY(data.report.columnCount() > 10); // laid out, empty
    }

    void clickStopsThePrintInEveryPart_data()
    {
        QTest::addColumn<QString>("under"); // the message the click comes under
        QTest::addColumn<int>("look");      // at that look under it (0: half the rows)
        QTest::newRow("texts collected") << "Creating Printing" << 0;
        QTest::newRow("sorted") << "Sorting" << 1;
        // The texts are collected again under this message, then the rows
        // are drawn: the click comes while they are drawn.
        QTest::newRow("rows drawn") << "Printing" << -1;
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
        progress.clickAtLook = look == 0 ? rows / 2 : look < 0 ? rows + rows / 2 : look;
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
