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
//   a click stopping the build in each   a loop that only looks for the
//   of its parts (patients read, visits  click as the popup does (every
//   read, rows written): from the click  PopupProgress::CancelLookMs)
//   to the build's return, the table     from the click to the look that
//   left empty                           sees it
//   a click stopping the PDF print in    the same loop
//   each of its parts (texts collected,
//   sorted, rows drawn): from the click
//   to the print's return, no file
//   peak memory (VmHWM) of a process     a process that reads the rows the
//   that builds the report               report lists through the SQLite C
//                                        library, kept as bytes
//
// The click is a real left-button press and release posted to a window of
// this program from another thread at the middle of the part (the parts'
// times come from a build before the rounds), as the window system hands a
// user's click on, and taken where the program takes it
// (zshared::IsLeftClickPending).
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

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

using zbench::Interleaved;
using zbench::Sample;

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The program's popup, noting when its bar first shows a pixel and when
// the bar first reaches each part of a run (a part's share of the bar).
class WatchedPopup : public PopupProgress
{
public:
    Clock::time_point opened;
    Clock::time_point firstPixel;
    QList<Clock::time_point> partStarts; // the first draw at or past part k's start
    QList<double> partShares;            // where the parts begin, as shares of the bar
    QList<std::pair<QString, Clock::time_point>> messages;

    void open(const QString &message) override
    {
        PopupProgress::open(message);
        opened = Clock::now();
        firstPixel = {};
        partStarts.clear();
    }
    // A new message begins its parts anew (the print's bar runs again
    // under each of its messages).
    void setMessage(const QString &message) override
    {
        PopupProgress::setMessage(message);
        messages << std::make_pair(message, Clock::now());
        partStarts.clear();
    }
    void draw(int total, int done) override
    {
        PopupProgress::draw(total, done);
        const auto now = Clock::now();
        if (firstPixel == Clock::time_point() && popup()
            && int(double(popup()->width() - 20) * done / std::max(1, total)) >= 1)
            firstPixel = now;
        const double share = double(done) / std::max(1, total);
        while (partStarts.size() < partShares.size() && share >= partShares.at(partStarts.size()))
            partStarts << now;
    }
};

// A left click posted to the window from another thread once the delay
// has passed; clicked: the moment it was posted.
class Clicker
{
public:
    Clicker(QWindow *window, double delayMs)
        : m_window(window)
    {
        m_press = new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
        m_release = new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
        m_thread = std::thread([this, delayMs] {
            std::this_thread::sleep_for(std::chrono::microseconds(qint64(delayMs * 1000)));
            m_clicked = Clock::now();
            QCoreApplication::postEvent(m_window, m_press);
            QCoreApplication::postEvent(m_window, m_release);
            m_posted = true;
        });
    }
    ~Clicker()
    {
        m_thread.join();
        if (!m_posted) {
            delete m_press;
            delete m_release;
        }
        // A click the work did not take is dropped, not left for the next.
        QCoreApplication::removePostedEvents(m_window, QEvent::MouseButtonPress);
        QCoreApplication::removePostedEvents(m_window, QEvent::MouseButtonRelease);
    }
    void wait()
    {
        m_thread.join();
        m_thread = std::thread([] {});
    }
    Clock::time_point clicked() const { return m_clicked; }

private:
    QWindow *m_window;
    QMouseEvent *m_press;
    QMouseEvent *m_release;
    std::thread m_thread;
    Clock::time_point m_clicked;
    std::atomic<bool> m_posted{false};
};

const QDate Today(2024, 6, 15);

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
    ReportContext c;
    c.dataFolder = folder;
    c.report = &report;
    c.procedureList = &procedures;
    c.startDate = QDate(2000, 1, 1);
    c.endDate = QDate(2025, 12, 31);
    c.options = QStringList(6, QStringLiteral("All"));
    c.patientCount = patients;
    c.progress = &progress;
    c.clock = [] { return QDateTime(Today, QTime(9, 0)); };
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

    ReportContext context()
    {
        ReportContext c;
        c.dataFolder = m_folder;
        c.report = &m_report;
        c.procedureList = &m_procedures;
        c.startDate = QDate(2000, 1, 1);
        c.endDate = QDate(2025, 12, 31);
        c.options = QStringList(6, QStringLiteral("All"));
        c.patientCount = m_patients;
        c.progress = &m_popup;
        c.clock = [] { return QDateTime(Today, QTime(9, 0)); };
        return c;
    }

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
    // the popup does; from the click to the look that sees it.
    double bareStop()
    {
        PopupProgress bare;
        bare.open(QStringLiteral("Patient Tracking... \n(press mouse to cancel)"));
        Clicker click(m_window.windowHandle(), 100);
        while (!bare.cancelRequested()) {
        }
        const double ms = msBetween(click.clicked(), Clock::now());
        bare.close();
        return ms;
    }

    // A build clicked at delay ms: from the click to its return; -1 when
    // the click came after the build ended (not stopped).
    double stoppedBuild(double delayMs)
    {
        ReportContext c = context();
        Clicker click(m_window.windowHandle(), delayMs);
        PatientTrackingReport::BuildPatientTrackingReport(c);
        const auto end = Clock::now();
        click.wait();
        if (m_report.rowCount() != 0 || c.summary)
            return -1;
        return msBetween(click.clicked(), end);
    }

    double stoppedPrint(double delayMs)
    {
        const QString pdf = QDir(m_folder).filePath(QStringLiteral("PDFReport/Marketing_PatientTracking.pdf"));
        QFile::remove(pdf);
        Clicker click(m_window.windowHandle(), delayMs);
        const QString path = ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
        const auto end = Clock::now();
        click.wait();
        if (!path.isEmpty() || QFile::exists(pdf))
            return -1;
        return msBetween(click.clicked(), end);
    }

private slots:
    void initTestCase()
    {
        m_window.resize(200, 100);
        m_window.show();
        for (int n : zbench::benchSizes())
            zbench::benchOffice(n);
    }

    void progressAndStop()
    {
        for (int n : zbench::benchSizes()) {
            m_patients = n;
            m_folder = zbench::benchOffice(n);
            // A build before the rounds gives the parts' times: a click
            // goes to the middle of each part.
            m_popup.partShares = {0, 1.0 / 3, 2.0 / 3};
            build(); // the file's pages in the cache, as for the rounds
            const double whole = build();
            QList<double> middles;
            const QList<Clock::time_point> starts = m_popup.partStarts;
            const auto opened = m_popup.opened;
            for (int k = 0; k < starts.size(); ++k) {
                const double from = msBetween(opened, starts.at(k));
                const double to = k + 1 < starts.size() ? msBetween(opened, starts.at(k + 1)) : whole;
                middles << (from + to) / 2;
            }
            const int rows = m_report.rowCount();
            qInfo("%d patients: %d rows, build %.0f ms, parts begin at %s", n, rows, whole, qPrintable([&] {
                      QStringList t;
                      for (const auto &s : starts)
                          t << QString::number(msBetween(opened, s), 'f', 0);
                      return t.join(QStringLiteral(", "));
                  }()));
            Sample firstPixel;
            QList<Sample> stops(middles.size());
            QList<std::function<double()>> works{
                [&] {
                    const double ms = build();
                    firstPixel.add(msBetween(m_popup.opened, m_popup.firstPixel));
                    return ms;
                },
                [&] { return bareFirstPixel(); },
                [&] { return bareStop(); },
            };
            for (int k = 0; k < middles.size(); ++k)
                works << [&, k] {
                    const double ms = stoppedBuild(middles.at(k));
                    stops[k].add(ms);
                    return ms;
                };
            const Interleaved r = zbench::interleave(zbench::rounds(), works);
            addRow({QStringLiteral("whole build as in the program"), n, r[0], r[1],
                    QStringLiteral("popup + one bar pixel"), r.load, QStringLiteral("%1 rows").arg(rows)});
            addRow({QStringLiteral("first visible progress"), n, firstPixel, r[1],
                    QStringLiteral("popup + one bar pixel"), r.load, QString()});
            const QStringList parts{QStringLiteral("patients read"), QStringLiteral("visits read"),
                                    QStringLiteral("rows written")};
            for (int k = 0; k < stops.size(); ++k)
                addRow({QStringLiteral("stop on a click, %1").arg(parts.value(k)), n, stops.at(k), r[2],
                        QStringLiteral("a loop that only looks"), r.load,
                        QStringLiteral("click at %1 ms; -1: not stopped").arg(middles.at(k), 0, 'f', 0)});

            // The PDF print of the whole report, clicked in each of its
            // parts: texts collected, sorted, rows drawn.
            build();
            m_popup.partShares = {0, 0.5};
            m_popup.messages.clear();
            const QString pdf = QDir(m_folder).filePath(QStringLiteral("PDFReport/Marketing_PatientTracking.pdf"));
            ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
            const auto printStart = Clock::now();
            ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
            const double printMs = msBetween(printStart, Clock::now());
            Clock::time_point sorting, printing;
            for (const auto &m : std::as_const(m_popup.messages)) {
                if (m.first.startsWith(QLatin1String("Sorting")))
                    sorting = m.second;
                if (m.first.startsWith(QLatin1String("Printing")))
                    printing = m.second;
            }
            const double sortAt = msBetween(printStart, sorting);
            const double printAt = msBetween(printStart, printing);
            const double drawAt = m_popup.partStarts.size() > 1 ? msBetween(printStart, m_popup.partStarts.at(1))
                                                                : printAt;
            const QList<double> printMiddles{sortAt / 2, (sortAt + printAt) / 2, (drawAt + printMs) / 2};
            qInfo("%d patients: print %.0f ms (sorting at %.0f, printing at %.0f, drawing at %.0f), %lld bytes", n,
                  printMs, sortAt, printAt, drawAt, static_cast<long long>(QFileInfo(pdf).size()));
            QList<Sample> printStops(printMiddles.size());
            QList<std::function<double()>> printWorks{[&] { return bareStop(); }};
            for (int k = 0; k < printMiddles.size(); ++k)
                printWorks << [&, k] {
                    const double ms = stoppedPrint(printMiddles.at(k));
                    printStops[k].add(ms);
                    return ms;
                };
            const Interleaved p = zbench::interleave(zbench::rounds(), printWorks);
            addRow({QStringLiteral("whole PDF print (for reference)"), n, Sample{{printMs}}, p[0],
                    QStringLiteral("a loop that only looks"), p.load, QString()});
            const QStringList printParts{QStringLiteral("texts collected"), QStringLiteral("sorted"),
                                         QStringLiteral("rows drawn")};
            for (int k = 0; k < printStops.size(); ++k)
                addRow({QStringLiteral("PDF: stop on a click, %1").arg(printParts.at(k)), n, printStops.at(k), p[0],
                        QStringLiteral("a loop that only looks"), p.load,
                        QStringLiteral("click at %1 ms; -1: not stopped").arg(printMiddles.at(k), 0, 'f', 0)});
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
