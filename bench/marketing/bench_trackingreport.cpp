// The marketing program's patient tracking report over every patient of the
// generated offices of 5,000, 50,000 and 200,000 patients (ZENTA_BENCH_PATIENTS;
// bench/support: visits at 1.2 per patient, of every patient), as the user
// waits for it after the click on Tracking, each figure beside the least
// work that gives the same result, measured interleaved round by round
// (bench/support/BenchTiming.h), with the load average:
//
//   the report built as in the program   (for reference: the whole build)
//   (its popup shown and painted)
//   the first visible progress: from     the popup opened and one pixel of
//   the click to the first pixel of      its bar drawn, nothing read
//   the popup's bar
//   a click stopping the build at points a loop that only looks for the
//   of each of its parts (the patients   click as the popup does (every
//   read, sorted; their visits read and  PopupProgress::CancelLookMs):
//   the rows written, early, half-way,   from the click to the look that
//   near the end): from the click to     sees it
//   the build's return, the rows
//   written so far kept
//   a click stopping the PDF print in    the same loop
//   each of its parts (texts collected,
//   sorted, texts collected again, rows
//   drawn): from the click to the
//   print's return, no file
//   peak memory (VmHWM) of a process     a process that reads the rows the
//   that builds the report               report lists through the SQLite C
//                                        library, kept as bytes
//
// The click is a real left-button press and release posted to a window of
// this program at the moment the popup's bar first reaches a point of the
// part (or, for the sort, which has no bar, as its message is set), as the
// window system hands a user's click on, and taken where the program takes
// it (zshared::IsLeftClickPending). Each stop notes where the run took the
// click (the bar's share and message then) and the rows it kept, so that a
// figure is seen to belong to its part.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_trackingreport
//
// The offices are the main program's benchmark offices (patients-N under
// ZENTA_BENCH_DATA, default $TMPDIR/zenta-bench-data), made the first time.
// ZENTA_BENCH_ROUNDS sets the rounds (5 unless set).
#include "bench/support/BenchData.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchTiming.h"

#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportPrint.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/ui/DataTable.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/suite/IsLeftClickPending.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <tuple>

using zbench::Interleaved;
using zbench::Sample;

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A left click as the window system hands it on: a press and a release
// posted to the window.
void postClick(QWindow *window)
{
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// A click left over (a run that ended before it looked) is dropped, not
// left for the next run: those still queued and those the program holds
// back for its next look.
void dropClicks(QWindow *window)
{
    QCoreApplication::removePostedEvents(window, QEvent::MouseButtonPress);
    QCoreApplication::removePostedEvents(window, QEvent::MouseButtonRelease);
    for (int i = 0; i < 4; ++i)
        zshared::IsLeftClickPending();
}

// The program's popup, noting when its bar first shows a pixel, and
// clicking when the run reaches a point: the first draw at or past a share
// of the bar under a message, or the message itself (share below 0).
class WatchedPopup : public PopupProgress
{
public:
    Clock::time_point opened;
    Clock::time_point firstPixel;
    QList<std::pair<QString, Clock::time_point>> messages;

    // Where to click; an empty message: no click.
    QString clickUnder;
    double clickAtShare = 0;
    QWindow *clickTo = nullptr;
    // What came of it.
    Clock::time_point clicked; // when it was posted; unset: not posted
    bool taken = false;
    double shareTaken = -1;
    QString messageTaken;

    void clickAt(const QString &message, double share)
    {
        dropClicks(clickTo);
        clickUnder = message;
        clickAtShare = share;
        clicked = {};
        taken = false;
        shareTaken = -1;
        messageTaken.clear();
    }

    void open(const QString &message) override
    {
        PopupProgress::open(message);
        opened = Clock::now();
        firstPixel = {};
        m_message = message;
        m_share = 0;
        maybeClick(-1);
    }
    void setMessage(const QString &message) override
    {
        PopupProgress::setMessage(message);
        messages << std::make_pair(message, Clock::now());
        m_message = message;
        m_share = 0;
        maybeClick(-1);
    }
    void draw(int total, int done) override
    {
        PopupProgress::draw(total, done);
        const auto now = Clock::now();
        if (firstPixel == Clock::time_point() && popup()
            && int(double(popup()->width() - 20) * done / std::max(1, total)) >= 1)
            firstPixel = now;
        m_share = double(done) / std::max(1, total);
        maybeClick(m_share);
    }
    bool cancelRequested() override
    {
        const bool yes = PopupProgress::cancelRequested();
        if (yes && !taken) {
            taken = true;
            shareTaken = m_share;
            messageTaken = m_message;
        }
        return yes;
    }

private:
    void maybeClick(double share)
    {
        if (clickUnder.isEmpty() || clicked != Clock::time_point() || !m_message.startsWith(clickUnder))
            return;
        if (clickAtShare >= 0 ? share < clickAtShare : share >= 0)
            return;
        clicked = Clock::now();
        postClick(clickTo);
    }

    QString m_message;
    double m_share = 0;
};

const QDate Today(2024, 6, 15);

// The report as a clerk asks for it: every visit of every patient, all of
// each option.
ReportContext trackingContext(const QString &folder, int patients, zui::DataTable *report, zui::DataTable *procedures,
                              ReportProgress *progress)
{
    ReportContext c;
    c.dataFolder = folder;
    c.report = report;
    c.procedureList = procedures;
    c.startDate = QDate(2000, 1, 1);
    c.endDate = QDate(2025, 12, 31);
    c.options = QStringList(6, QStringLiteral("All"));
    c.patientCount = patients;
    c.progress = progress;
    c.clock = [] { return QDateTime(Today, QTime(9, 0)); };
    return c;
}

// The memory children: the report built in a process of its own, or the
// rows it lists read through the C library; each prints its VmHWM in KiB
// at its start and after the work, and the rows.
int childReport(int argc, char **argv, const QString &folder, int patients)
{
    QApplication app(argc, argv);
    const qint64 atStart = zbench::peakKiB();
    zui::DataTable report;
    zui::DataTable procedures;
    SilentProgress progress;
    ReportContext c = trackingContext(folder, patients, &report, &procedures, &progress);
    PatientTrackingReport::BuildPatientTrackingReport(c);
    std::printf("%lld %lld %d\n", static_cast<long long>(atStart), static_cast<long long>(zbench::peakKiB()),
                report.rowCount());
    std::fflush(stdout);
    _exit(0);
}

// The rows the report lists (every patient entered, with each of its
// visits), with the columns it shows and keeps, in its order.
QString trackingRowsSql()
{
    return QStringLiteral(
        "SELECT v.Status, rtrim(coalesce(p.LastName, '') || ', ' || coalesce(p.FirstName, '') || ' ' || "
        "coalesce(p.MI, '')), v.\"Reason For Consultation\", coalesce(v.Doctor, p.Doctor), v.Consultant, "
        "v.\"Date of Initial Consultation\", v.\"Date of Procedure Booked\", "
        "v.\"Date of Procedure Services Performed\", p.EntryDate, p.ReferralSource, v.Office, "
        "v.\"First  Follow up Note\", v.\"Second Follow up Note\", v.\"Third  Follow up Note\", "
        "p.HomeAddress, p.HomeAddressCity, p.HomeAddressState, p.HomeAddressZipCode, p.Email, p.ID "
        "FROM PatientInformation p LEFT JOIN VisitInformation v ON v.ID = p.ID COLLATE NOCASE "
        "ORDER BY p.ID COLLATE NOCASE, p.rowid, v.rowid");
}

int childBare(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    const qint64 atStart = zbench::peakKiB();
    const int rows = zbench::benchReadRows(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                           trackingRowsSql());
    std::printf("%lld %lld %d\n", static_cast<long long>(atStart), static_cast<long long>(zbench::peakKiB()), rows);
    std::fflush(stdout);
    _exit(0);
}

struct Peak
{
    double startMiB = 0;
    double peakMiB = 0;
    int rows = 0;
};

Peak runPeakChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000))
        qFatal("the memory child did not end");
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3)
        qFatal("unexpected answer of the memory child");
    return {parts.at(0).toDouble() / 1024, parts.at(1).toDouble() / 1024, parts.at(2).toInt()};
}

struct Row
{
    QString what;
    int patients;
    Sample measured;
    Sample baseline;
    QString baselineName;
    Sample load;
    QString note;
};
QList<Row> g_rows;

void addRow(const Row &row)
{
    g_rows << row;
    qInfo("%-52s %7d  %s  %s %s (x%s)  %s  %s", qPrintable(row.what), row.patients, qPrintable(row.measured.text()),
          qPrintable(row.baselineName), qPrintable(row.baseline.text()),
          qPrintable(zbench::ratios(row.measured, row.baseline).text(QString(), 2)), qPrintable(row.note),
          qPrintable(zbench::loadText(row.load)));
}

} // namespace

class bench_TrackingReport : public QObject
{
    Q_OBJECT

    QString m_folder;
    int m_patients = 0;
    zui::DataTable m_report;
    zui::DataTable m_procedures;
    WatchedPopup m_popup;
    // The window the clicks go to: the program's main dialog stands there.
    QWidget m_window;

    ReportContext context() { return trackingContext(m_folder, m_patients, &m_report, &m_procedures, &m_popup); }

    // One build as in the program; its whole time.
    double build()
    {
        ReportContext c = context();
        const auto start = Clock::now();
        PatientTrackingReport::BuildPatientTrackingReport(c);
        return msBetween(start, Clock::now());
    }

    // The least work that shows a visible bar: the popup opened and one
    // pixel of its bar drawn.
    double bareFirstPixel()
    {
        PopupProgress bare;
        const auto start = Clock::now();
        bare.open(QStringLiteral("Patient Tracking... \n(press mouse to cancel)"));
        bare.draw(bare.popup()->width() - 20, 1);
        const double ms = msBetween(start, Clock::now());
        bare.close();
        return ms;
    }

    // The least work that sees a click: a loop that only looks for it as
    // the popup does; from the click (posted from another thread while the
    // loop runs) to the look that sees it.
    double bareStop()
    {
        PopupProgress bare;
        bare.open(QStringLiteral("Patient Tracking... \n(press mouse to cancel)"));
        std::atomic<qint64> postedAt{0};
        QWindow *window = m_window.windowHandle();
        std::thread clicker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            postedAt = Clock::now().time_since_epoch().count();
            postClick(window);
        });
        while (!bare.cancelRequested()) {
        }
        const auto seen = Clock::now();
        clicker.join();
        bare.close();
        dropClicks(window);
        return msBetween(Clock::time_point(Clock::duration(postedAt.load())), seen);
    }

    // Where a stopped run took its click and what it left.
    struct Stop
    {
        double ms = -1;       // from the click to the run's return; -1: no click came
        bool stopped = false; // the run took the click (else it ended first)
        double share = -1;
        QString message;
        int rows = 0;
    };

    // What came of a click on m_popup: a run that returned at end.
    Stop stopOf(bool stopped, Clock::time_point end)
    {
        m_popup.clickUnder.clear();
        dropClicks(m_window.windowHandle());
        Stop stop;
        stop.rows = m_report.rowCount();
        if (m_popup.clicked == Clock::time_point())
            return stop;
        stop.ms = msBetween(m_popup.clicked, end);
        stop.stopped = stopped && m_popup.taken;
        stop.share = m_popup.shareTaken;
        stop.message = m_popup.messageTaken.section(QLatin1Char(' '), 0, 0);
        return stop;
    }

    // A build clicked when its bar first reaches share: from the click to
    // its return, the rows written before the click kept.
    Stop stoppedBuild(double share)
    {
        ReportContext c = context();
        m_popup.clickAt(QStringLiteral("Patient Tracking"), share);
        PatientTrackingReport::BuildPatientTrackingReport(c);
        const auto end = Clock::now();
        return stopOf(!c.summary, end);
    }

    // The print clicked under a message at a share of its bar (below 0: as
    // the message is set): from the click to its return, no file written.
    Stop stoppedPrint(const QString &message, double share)
    {
        const QString pdf = QDir(m_folder).filePath(QStringLiteral("PDFReport/Marketing_PatientTracking.pdf"));
        QFile::remove(pdf);
        m_popup.clickAt(message, share);
        const QString path = ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
        const auto end = Clock::now();
        return stopOf(path.isEmpty() && !QFile::exists(pdf), end);
    }

    // Where the stops of one point were taken, over the rounds.
    static QString stopNote(const QList<Stop> &stops)
    {
        QStringList where;
        for (const Stop &s : stops)
            where << (s.ms < 0     ? QStringLiteral("no click")
                      : !s.stopped ? QStringLiteral("ended before a look")
                                   : QStringLiteral("%1at %2, %3 rows kept")
                                         .arg(s.message.isEmpty() ? QString() : s.message + QLatin1Char(' '))
                                         .arg(s.share, 0, 'f', 3)
                                         .arg(s.rows));
        where.removeDuplicates();
        return QStringLiteral("taken: ") + where.join(QStringLiteral("; "));
    }

private slots:
    void initTestCase()
    {
        m_window.resize(200, 100);
        m_window.show();
        m_popup.clickTo = m_window.windowHandle();
        // The clicks are posted from a thread of their own: the mouse they
        // name is made here, on the application's thread, once.
        QPointingDevice::primaryPointingDevice();
        for (int n : zbench::benchSizes())
            zbench::benchOffice(n);
    }

    void progressAndStop()
    {
        for (int n : zbench::benchSizes()) {
            m_patients = n;
            m_folder = zbench::benchOffice(n);
            build(); // the file's pages in the cache, as for the rounds
            const int rows = m_report.rowCount();
            // The build's parts on its bar: the patients read (and sorted),
            // the first half; their visits read and the rows written, a
            // group of patients at a time, the second. At 0.5 the last
            // patient is read and the sort comes next.
            const QList<std::pair<QString, double>> points{
                {QStringLiteral("patients read (bar at 0.25)"), 0.25},
                {QStringLiteral("patients sorted (bar at 0.5)"), 0.5},
                {QStringLiteral("visits read, rows written (bar at 0.55)"), 0.55},
                {QStringLiteral("visits read, rows written (bar at 0.75)"), 0.75},
                {QStringLiteral("visits read, rows written (bar at 0.98)"), 0.98},
            };
            Sample firstPixel;
            QList<Sample> stops(points.size());
            QList<QList<Stop>> where(points.size());
            QList<std::function<double()>> works{
                [&] {
                    const double ms = build();
                    firstPixel.add(msBetween(m_popup.opened, m_popup.firstPixel));
                    return ms;
                },
                [&] { return bareFirstPixel(); },
                [&] { return bareStop(); },
            };
            for (int k = 0; k < points.size(); ++k)
                works << [&, k] {
                    const Stop stop = stoppedBuild(points.at(k).second);
                    stops[k].add(stop.ms);
                    where[k] << stop;
                    return stop.ms;
                };
            const Interleaved r = zbench::interleave(zbench::rounds(), works);
            addRow({QStringLiteral("whole build as in the program"), n, r[0], r[1],
                    QStringLiteral("popup + one bar pixel"), r.load, QStringLiteral("%1 rows").arg(rows)});
            addRow({QStringLiteral("first visible progress"), n, firstPixel, r[1],
                    QStringLiteral("popup + one bar pixel"), r.load, QString()});
            for (int k = 0; k < stops.size(); ++k)
                addRow({QStringLiteral("stop on a click, %1").arg(points.at(k).first), n, stops.at(k), r[2],
                        QStringLiteral("a loop that only looks"), r.load, stopNote(where.at(k))});

            // The PDF print of the whole report, clicked in each of its
            // parts: texts collected (the bar under "Creating Printing"),
            // sorted ("Sorting", no bar: as it is set), under "Printing"
            // the texts collected again (the bar's first half) and the rows
            // drawn (its second half).
            build();
            m_popup.messages.clear();
            const QString pdf = QDir(m_folder).filePath(QStringLiteral("PDFReport/Marketing_PatientTracking.pdf"));
            ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
            const auto printStart = Clock::now();
            ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
            const double printMs = msBetween(printStart, Clock::now());
            qInfo("%d patients: print %.0f ms, %lld bytes", n, printMs, static_cast<long long>(QFileInfo(pdf).size()));
            const QList<std::tuple<QString, QString, double>> printPoints{
                {QStringLiteral("texts collected (bar at 0.5)"), QStringLiteral("Creating Printing"), 0.5},
                {QStringLiteral("sorted (as it begins)"), QStringLiteral("Sorting"), -1},
                {QStringLiteral("texts collected again (bar at 0.25)"), QStringLiteral("Printing"), 0.25},
                {QStringLiteral("rows drawn (bar at 0.75)"), QStringLiteral("Printing"), 0.75},
                {QStringLiteral("rows drawn (bar at 0.99)"), QStringLiteral("Printing"), 0.99},
            };
            QList<Sample> printStops(printPoints.size());
            QList<QList<Stop>> printWhere(printPoints.size());
            QList<std::function<double()>> printWorks{[&] { return bareStop(); }};
            for (int k = 0; k < printPoints.size(); ++k)
                printWorks << [&, k] {
                    const Stop stop = stoppedPrint(std::get<1>(printPoints.at(k)), std::get<2>(printPoints.at(k)));
                    printStops[k].add(stop.ms);
                    printWhere[k] << stop;
                    return stop.ms;
                };
            const Interleaved p = zbench::interleave(zbench::rounds(), printWorks);
            addRow({QStringLiteral("whole PDF print (for reference)"), n, Sample{{printMs}}, p[0],
                    QStringLiteral("a loop that only looks"), p.load, QString()});
            for (int k = 0; k < printStops.size(); ++k)
                addRow({QStringLiteral("PDF: stop on a click, %1").arg(std::get<0>(printPoints.at(k))), n,
                        printStops.at(k), p[0], QStringLiteral("a loop that only looks"), p.load,
                        stopNote(printWhere.at(k))});
            m_report.removeAllRows();
        }
    }

    void peakMemory()
    {
        for (int n : zbench::benchSizes()) {
            const QString folder = zbench::benchOffice(n);
            Sample peak, barePeak, start;
            int rows = 0;
            const Interleaved r = zbench::interleave(
                zbench::rounds(3),
                {
                    [&] {
                        const Peak p = runPeakChild({QStringLiteral("--child-report"), folder, QString::number(n)});
                        peak.add(p.peakMiB);
                        start.add(p.startMiB);
                        rows = p.rows;
                        return p.peakMiB;
                    },
                    [&] {
                        const Peak p = runPeakChild({QStringLiteral("--child-bare"), folder});
                        barePeak.add(p.peakMiB);
                        return p.peakMiB;
                    },
                });
            addRow({QStringLiteral("peak memory (VmHWM, MiB), process of its own"), n, peak, barePeak,
                    QStringLiteral("C library read of the rows"), r.load,
                    QStringLiteral("%1 rows; %2 KiB a row above the start (%3 MiB)")
                        .arg(rows)
                        .arg((peak.median() - start.median()) * 1024 / std::max(1, rows), 0, 'f', 2)
                        .arg(start.median(), 0, 'f', 1)});
        }
    }

    void cleanupTestCase()
    {
        std::printf("\nmedians of the rounds (lowest-highest); ratio: the median of the rounds' own ratios; times in "
                    "ms unless said\n"
                    "| what | patients | measured | baseline | baseline is | ratio | load | note |\n"
                    "|---|---|---|---|---|---|---|---|\n");
        for (const Row &row : std::as_const(g_rows))
            std::printf("| %s | %d | %s | %s | %s | %s | %s | %s |\n", qPrintable(row.what), row.patients,
                        qPrintable(row.measured.text(QString())), qPrintable(row.baseline.text(QString())),
                        qPrintable(row.baselineName),
                        qPrintable(zbench::ratios(row.measured, row.baseline).text(QString(), 2)),
                        qPrintable(row.load.text(QString())), qPrintable(row.note));
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child-report") == 0)
        return childReport(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    if (argc >= 3 && qstrcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    bench_TrackingReport bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_trackingreport.moc"
