// The marketing program's patient tracking report over every patient of the
// generated offices of 5,000, 50,000 and 200,000 patients (ZENTA_BENCH_PATIENTS;
// bench/support: visits at 1.2 per patient, of every patient), as the user
// waits for it after the click on Tracking, each figure beside the least
// work that gives the same result, measured interleaved round by round
// (bench/support/BenchTiming.h), with the load average:
//
//   from a click on the main dialog's    a click on a bare window's button
//   Tracking button to the first visible that shows the popup alone (shown
//   pixel of the popup's bar, and to     and painted, nothing else): from
//   the end (the report built, the       the click to the popup on show.
//   click's work done and the dialog     These figures are the times
//   drawn), with no report on show (a    themselves and what they take
//   new dialog) and with the whole       beyond that baseline: a few
//   report on show (the same dialog      milliseconds, beside which a ratio
//   clicked again)                       says nothing
//   a click stopping the build at points a loop that only looks for the
//   of each of its parts (the patients   click as the popup does (every
//   read, sorted; their visits read and  PopupProgress::CancelLookMs):
//   the rows written, early, half-way,   from the click to the look that
//   near the end), the build started by  sees it
//   a click on Tracking in a new dialog:
//   from the stop's click to the dialog
//   drawn with the rows written before
//   it, through all the click's path
//   does after the build (the table laid
//   out and shown, the summary)
//   a click stopping the PDF print in    the same loop
//   each of its parts (sort keys
//   collected, sorted, rows drawn, each
//   row's texts made as it is drawn):
//   from the click to the
//   print's return, no file (the Print
//   button does nothing after a stopped
//   print but return)
//   peak memory (VmHWM) of a process     a process that reads the rows the
//   that builds the report               report lists through the SQLite C
//                                        library, kept as bytes
//
// Every click is a real left-button press and release posted to a window of
// this program, as the window system hands a user's click on, and taken
// where the program takes it (a button's clicked signal, or
// zshared::IsLeftClickPending for a stop). The click on Tracking goes to
// the program's own main dialog (CZentaMarketingDlg, its dates set to take
// in every patient) and is timed from its posting; the popup's message, its
// showing and its bar are the dialog's own, watched, and the dialog's end
// is its window's first drawing after the click's handler returned. A
// stop's click is posted when the popup's bar first reaches a point of the
// part (or, for the sort, which has no bar, as its message is set). Each
// stop notes where the run took the click (the bar's share and message
// then) and the rows it kept, so that a figure is seen to belong to its
// part.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_trackingreport
//
// runs every part; naming parts (progressAndStop, peakMemory) runs those.
// It is no QtTest program: it runs as long as its sizes and the machine's
// load make it, and every program it started ends with it, however it ends
// (bench/support/BenchRun.h).
//
// The offices are the main program's benchmark offices (patients-N under
// ZENTA_BENCH_DATA, default $TMPDIR/zenta-bench-data), made the first time
// and used as they are: the report only reads them, and the PDF the print
// writes into the office is removed when its size is done.
// ZENTA_BENCH_ROUNDS sets the rounds (5 unless set).
//
// The work a stop does after its click is seen does not show in wall time
// on a busy machine; it is counted in instructions under callgrind:
//
//   valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes
//     --callgrind-out-file=stop.%p
//     build-bench/bench/bench_trackingreport --child-stop-instructions FOLDER PATIENTS
//
// (one command line) counts only what each print and build does from the
// look that sees the click to its return (one dump a stop, named after its
// point; the program's thread is the dump's -01 file, the worker that frees
// what a stop let go of the -02 one; FOLDER: an office of PATIENTS
// patients, e.g. $TMPDIR/zenta-bench-data/patients-5000).
#include "bench/support/BenchData.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchRun.h"
#include "bench/support/BenchTiming.h"

#include "marketing/reports/CZentaMarketingDlg.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportPrint.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/os/BackgroundRelease.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/suite/IsLeftClickPending.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QProcess>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZBENCH_CALLGRIND 1
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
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
// posted to the window, at a point of it.
void postClick(QWindow *window, QPoint at = QPoint(5, 5))
{
    const QPointF local(at);
    const QPointF global(window->mapToGlobal(at));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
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

// The program's popup, noting when it was shown and when its bar first
// shows a pixel, and clicking when the run reaches a point: the first draw
// at or past a share of the bar under a message, or the message itself
// (share below 0).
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
        // Shown and painted.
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
        if (firstPixel == Clock::time_point() && popup() && popup()->barWidth() >= 1)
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
const QDate FirstDay(2000, 1, 1);
const QDate LastDay(2025, 12, 31);

// The report as a clerk asks for it: every visit of every patient, all of
// each option.
ReportContext trackingContext(const QString &folder, int patients, zui::DataTable *report, zui::DataTable *procedures,
                              ReportProgress *progress)
{
    ReportContext c;
    c.dataFolder = folder;
    c.report = report;
    c.procedureList = procedures;
    c.startDate = FirstDay;
    c.endDate = LastDay;
    c.options = QStringList(6, QStringLiteral("All"));
    c.patientCount = patients;
    c.progress = progress;
    c.clock = [] { return QDateTime(Today, QTime(9, 0)); };
    return c;
}

// The memory children: the report built in a process of its own (and,
// with print, printed to its PDF, removed after), or the rows it lists read
// through the C library; each prints its VmHWM in KiB at its start and after
// the work, and the rows.
int childReport(int argc, char **argv, const QString &folder, int patients, bool print)
{
    QApplication app(argc, argv);
    const qint64 atStart = zbench::peakKiB();
    zui::DataTable report;
    zui::DataTable procedures;
    SilentProgress progress;
    ReportContext c = trackingContext(folder, patients, &report, &procedures, &progress);
    PatientTrackingReport::BuildPatientTrackingReport(c);
    if (print) {
        const QString path = ReportPrint::PrintTrackingReport(folder, report, progress);
        if (path.isEmpty() || !QFile::remove(path))
            qFatal("the print wrote no file");
        // What the print let go of on the worker is gone before the peak is read.
        zos::BackgroundRelease::waitForAll();
    }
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

// The instruction child (run under callgrind with collection off at the
// start): a popup that takes a click at a given look and switches the
// collection on from that look to the run's return, one dump a stop.
class CountedStop : public SilentProgress
{
public:
    QString under;       // the message the click comes under
    int clickAtLook = 0; // at that look under it; 0: no click
    int looks = 0;
    bool seen = false;
    QString message;

    void open(const QString &text) override
    {
        SilentProgress::open(text);
        message = text;
        looks = 0;
    }
    void setMessage(const QString &text) override
    {
        SilentProgress::setMessage(text);
        message = text;
        looks = 0;
    }
    bool cancelRequested() override
    {
        if (seen || clickAtLook <= 0 || ++looks < clickAtLook || !message.startsWith(under))
            return false;
        seen = true;
#ifdef ZBENCH_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
        return true;
    }
};

int childStopInstructions(int argc, char **argv, const QString &folder, int patients)
{
    QApplication app(argc, argv);
#ifndef ZBENCH_CALLGRIND
    std::fprintf(stderr, "built without valgrind/callgrind.h: nothing is counted\n");
#endif
    zui::DataTable report;
    zui::DataTable procedures;
    SilentProgress silent;
    ReportContext whole = trackingContext(folder, patients, &report, &procedures, &silent);
    PatientTrackingReport::BuildPatientTrackingReport(whole);
    const int rows = report.rowCount();
    // Each stop: the message it comes under and its look there.
    const QList<std::tuple<QString, QString, int>> stops{
        {QStringLiteral("build-patients-read"), QStringLiteral("Patient Tracking"), patients / 4},
        {QStringLiteral("build-rows-written"), QStringLiteral("Patient Tracking"), patients + patients * 3 / 4},
        {QStringLiteral("print-keys-collected"), QStringLiteral("Creating Printing"), rows / 2},
        {QStringLiteral("print-sorted"), QStringLiteral("Sorting"), 1},
        {QStringLiteral("print-rows-drawn"), QStringLiteral("Printing"), rows / 2},
    };
    for (const auto &[name, under, look] : stops) {
        // The report whole before each stop.
        if (report.rowCount() != rows) {
            ReportContext again = trackingContext(folder, patients, &report, &procedures, &silent);
            PatientTrackingReport::BuildPatientTrackingReport(again);
        }
        zos::BackgroundRelease::waitForAll();
        CountedStop stop;
        stop.under = under;
        stop.clickAtLook = look;
        if (name.startsWith(QLatin1String("build"))) {
            ReportContext c = trackingContext(folder, patients, &report, &procedures, &stop);
            PatientTrackingReport::BuildPatientTrackingReport(c);
        } else {
            ReportPrint::PrintTrackingReport(folder, report, stop);
        }
#ifdef ZBENCH_CALLGRIND
        if (stop.seen) {
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT(qPrintable(name));
        }
#endif
        std::printf("%s: %s\n", qPrintable(name), stop.seen ? "stopped" : "ended before the click");
        std::fflush(stdout);
    }
    zos::BackgroundRelease::waitForAll();
    return 0;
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

// How a row's figure is set beside its baseline.
enum class Beside {
    // The median of the rounds' own ratios: the baseline is a work of its
    // own that gives the same result.
    Ratio,
    // What the figure takes beyond it, the median of the rounds' own
    // differences: the baseline is a part of the figure's own work (the
    // popup shown), a few milliseconds beside which a ratio says nothing.
    Beyond,
    // Neither: the baseline is given for scale only.
    Scale,
};

struct Row
{
    QString what;
    int patients;
    Sample measured;
    Sample baseline;
    QString baselineName;
    Sample load;
    QString note;
    Beside beside = Beside::Ratio;
    QString unit = QStringLiteral("ms");
};
QList<Row> g_rows;

QString ratioText(const Row &row)
{
    if (row.beside != Beside::Ratio || row.measured.isEmpty())
        return QStringLiteral("-");
    return QLatin1Char('x') + zbench::ratios(row.measured, row.baseline).text(QString(), 2);
}

// What the figure takes beyond its baseline. A median at or below zero
// says that the figure's own part is lost in the rounds' noise (a round's
// figure and baseline are two runs, each with its own waits).
QString beyondText(const Row &row)
{
    if (row.beside != Beside::Beyond || row.measured.isEmpty())
        return QStringLiteral("-");
    const Sample beyond = zbench::differences(row.measured, row.baseline);
    const QString text = QLatin1Char('+') + beyond.text(row.unit);
    return beyond.median() > 0 ? text : text + QStringLiteral(": within the rounds' noise");
}

QString sampleText(const Sample &sample, const QString &unit)
{
    return sample.isEmpty() ? QStringLiteral("none") : sample.text(unit);
}

void addRow(const Row &row)
{
    g_rows << row;
    qInfo("%-60s %7d  %s  %s %s (%s, %s)  %s  %s", qPrintable(row.what), row.patients,
          qPrintable(sampleText(row.measured, row.unit)), qPrintable(row.baselineName),
          qPrintable(sampleText(row.baseline, row.unit)), qPrintable(ratioText(row)), qPrintable(beyondText(row)),
          qPrintable(row.note), qPrintable(zbench::loadText(row.load, row.unit == QLatin1String("ms"))));
}

// The program's main dialog, noting when it has last been drawn: the
// window's update request handled (every widget of it that was to be drawn
// painted and the window's picture handed on).
class WatchedDialog : public CZentaMarketingDlg
{
public:
    using CZentaMarketingDlg::CZentaMarketingDlg;

    Clock::time_point drawn;

protected:
    bool event(QEvent *event) override
    {
        const bool done = CZentaMarketingDlg::event(event);
        if (event->type() == QEvent::UpdateRequest)
            drawn = Clock::now();
        return done;
    }
};

} // namespace

class TrackingReportBench
{
    QString m_folder;
    int m_patients = 0;
    zui::DataTable m_report;
    zui::DataTable m_procedures;
    WatchedPopup m_popup;
    // The window of the bare clicks, the popup's and the loop's that only
    // looks; the print's stops are clicked there too.
    QWidget m_window;
    QPushButton *m_button = nullptr;

    ReportContext context() { return trackingContext(m_folder, m_patients, &m_report, &m_procedures, &m_popup); }

    // The least a click that shows progress does: a button whose click
    // opens the popup, shown and painted at once, and nothing else; from
    // the click to the popup on show.
    double barePopup()
    {
        PopupProgress bare;
        Clock::time_point shown;
        const QMetaObject::Connection opens = QObject::connect(m_button, &QPushButton::clicked, [&] {
            bare.open(QStringLiteral("Patient Tracking... \n(press mouse to cancel)"));
            shown = Clock::now();
        });
        const auto clicked = Clock::now();
        postClick(m_window.windowHandle(), m_button->mapTo(&m_window, m_button->rect().center()));
        QCoreApplication::processEvents();
        QObject::disconnect(opens);
        bare.close();
        if (shown == Clock::time_point())
            qFatal("the bare button took no click");
        return msBetween(clicked, shown);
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

    // What a click on Tracking came to, from the click.
    struct TrackingClick
    {
        double popupMs = -1;      // the popup shown and painted
        double firstPixelMs = -1; // the first pixel of its bar
        double endMs = 0;         // the click's work done and the dialog drawn
        Clock::time_point end;
        int rows = 0;
    };

    // The program's main dialog on the office, its dates taking in every
    // patient, on show; its popup watched.
    std::unique_ptr<WatchedDialog> mainDialog()
    {
        auto dialog = std::make_unique<WatchedDialog>(m_folder, nullptr);
        dialog->setProgress(&m_popup);
        dialog->setClock([] { return QDateTime(Today, QTime(9, 0)); });
        dialog->OnInitDialog();
        zui::control<zui::DateEdit>(dialog.get(), CZentaMarketingDlg::IDC_START_DATE)->setValue(FirstDay);
        zui::control<zui::DateEdit>(dialog.get(), CZentaMarketingDlg::IDC_END_DATE)->setValue(LastDay);
        QCoreApplication::processEvents();
        return dialog;
    }

    // A dialog let go of, and what it held, before the next round.
    void closeDialog(std::unique_ptr<WatchedDialog> dialog)
    {
        dropClicks(dialog->windowHandle());
        dialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zos::BackgroundRelease::waitForAll();
    }

    // A real click on the dialog's Tracking button, and all it does until
    // the dialog stands drawn with its result: the report built inside the
    // click's delivery (a stop's click, when m_popup is armed, taken there),
    // then the dialog's next drawing.
    TrackingClick clickTracking(WatchedDialog &dialog)
    {
        auto *button = zui::control<QAbstractButton>(&dialog, CZentaMarketingDlg::IDC_TRACKING);
        const QPoint at = button->mapTo(&dialog, button->rect().center());
        m_popup.opened = {};
        m_popup.firstPixel = {};
        // Connected after the dialog's own handler: called as it returns.
        Clock::time_point handled;
        const QMetaObject::Connection done = QObject::connect(button, &QAbstractButton::clicked,
                                                              [&] { handled = Clock::now(); });
        const auto clicked = Clock::now();
        postClick(dialog.windowHandle(), at);
        QCoreApplication::processEvents();
        QObject::disconnect(done);
        if (handled == Clock::time_point() || m_popup.opened == Clock::time_point())
            qFatal("the click on Tracking built no report");
        // What the click changed drawn (at once when the pass of the event
        // loop that delivered it drew it already).
        QElapsedTimer bound;
        bound.start();
        while (dialog.drawn < handled && bound.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (dialog.drawn < handled)
            qFatal("the dialog was not drawn after the click on Tracking");
        TrackingClick out;
        out.popupMs = msBetween(clicked, m_popup.opened);
        out.firstPixelMs = m_popup.firstPixel == Clock::time_point() ? -1 : msBetween(clicked, m_popup.firstPixel);
        out.end = dialog.drawn;
        out.endMs = msBetween(clicked, out.end);
        out.rows = zui::control<zui::DataTable>(&dialog, CZentaMarketingDlg::IDC_REPORT_TABLE)->rowCount();
        return out;
    }

    // Where a stopped run took its click and what it left.
    struct Stop
    {
        double ms = -1;       // from the click to the run's end; -1: no click came
        bool stopped = false; // the run took the click (else it ended first)
        double share = -1;
        QString message;
        int rows = 0;
    };

    // What came of a click on m_popup: a run that ended at end, keeping rows.
    Stop stopOf(bool stopped, Clock::time_point end, int rows)
    {
        m_popup.clickUnder.clear();
        dropClicks(m_popup.clickTo);
        Stop stop;
        stop.rows = rows;
        if (m_popup.clicked == Clock::time_point())
            return stop;
        stop.ms = msBetween(m_popup.clicked, end);
        stop.stopped = stopped && m_popup.taken;
        stop.share = m_popup.shareTaken;
        stop.message = m_popup.messageTaken.section(QLatin1Char(' '), 0, 0);
        return stop;
    }

    // A click on Tracking in a new dialog, stopped by a click when the bar
    // first reaches share: from the stop's click to the dialog drawn with
    // the rows written before it, as the click's path leaves them (the
    // table laid out and shown, the summary, the popup gone).
    Stop stoppedBuild(double share, int wholeRows)
    {
        std::unique_ptr<WatchedDialog> dialog = mainDialog();
        m_popup.clickTo = dialog->windowHandle();
        m_popup.clickAt(QStringLiteral("Patient Tracking"), share);
        const TrackingClick click = clickTracking(*dialog);
        const Stop stop = stopOf(click.rows < wholeRows, click.end, click.rows);
        closeDialog(std::move(dialog));
        m_popup.clickTo = m_window.windowHandle();
        return stop;
    }

    // The print clicked under a message at a share of its bar (below 0: as
    // the message is set): from the click to its return, no file written.
    // The print's own button does nothing after a stopped print but return
    // (it opens the file only of a whole one), so the print is called as
    // the button calls it.
    Stop stoppedPrint(const QString &message, double share)
    {
        const QString pdf = QDir(m_folder).filePath(QStringLiteral("PDFReport/Marketing_PatientTracking.pdf"));
        QFile::remove(pdf);
        m_popup.clickAt(message, share);
        const QString path = ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
        const auto end = Clock::now();
        return stopOf(path.isEmpty() && !QFile::exists(pdf), end, m_report.rowCount());
    }

    // A point of a run where a click is posted, and the part of the run
    // it is meant for: the click is taken there when the look that sees it
    // comes under a message beginning with part and at a share of the bar
    // from..to. A part shorter than the popup's looks (CancelLookMs) may
    // end before its next look: its click is then taken in a later part,
    // or by none.
    struct StopPoint
    {
        QString what;
        QString clickUnder; // the message under which the click is posted
        double clickAt;     // at this share of the bar (below 0: as the message is set)
        QString part;       // the first word of the part's message
        double from, to;    // the part's shares of the bar

        bool holds(const Stop &stop) const
        {
            return stop.ms >= 0 && stop.stopped && stop.message == part && stop.share >= from && stop.share <= to;
        }
    };

    // A row of the stops of one point: only the rounds whose click was
    // taken in the part meant, each beside the baseline of its own round;
    // the note tells in how many rounds that was, and where each was taken.
    static void addStopRow(const QString &what, int patients, const StopPoint &point, const QList<Stop> &stops,
                           const Sample &baseline, const Sample &load)
    {
        Sample measured, base;
        for (qsizetype i = 0; i < stops.size() && i < baseline.values.size(); ++i) {
            if (point.holds(stops.at(i))) {
                measured.add(stops.at(i).ms);
                base.add(baseline.values.at(i));
            }
        }
        addRow({what, patients, measured, base, QStringLiteral("a loop that only looks"), load,
                QStringLiteral("in its part in %1 of %2 rounds; %3")
                    .arg(measured.values.size())
                    .arg(stops.size())
                    .arg(stopNote(stops))});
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

public:
    void init()
    {
        m_window.resize(200, 100);
        m_button = new QPushButton(QStringLiteral("Tracking"), &m_window);
        m_button->setGeometry(100, 40, 80, 30);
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
            // The file's pages in the cache, as for the rounds; the whole
            // report's rows, which a stop must not reach.
            int rows = 0;
            {
                std::unique_ptr<WatchedDialog> dialog = mainDialog();
                rows = clickTracking(*dialog).rows;
                closeDialog(std::move(dialog));
            }
            // The build's parts on its bar: the patients read (and sorted),
            // the first half; their visits read and the rows written, a
            // group of patients at a time, the second. At 0.5 the last
            // patient is read and the sort comes next.
            // The bar stays at 0.5 while the patients are sorted; the
            // visits' part steps it on from there.
            const QString build = QStringLiteral("Patient Tracking");
            const QString patient = QStringLiteral("Patient");
            const QList<StopPoint> points{
                {QStringLiteral("patients read (bar at 0.25)"), build, 0.25, patient, 0, 0.4999},
                {QStringLiteral("patients sorted (bar at 0.5)"), build, 0.5, patient, 0.5, 0.5},
                {QStringLiteral("visits read, rows written (bar at 0.55)"), build, 0.55, patient, 0.5001, 1},
                {QStringLiteral("visits read, rows written (bar at 0.75)"), build, 0.75, patient, 0.5001, 1},
                {QStringLiteral("visits read, rows written (bar at 0.98)"), build, 0.98, patient, 0.5001, 1},
            };
            Sample firstPixelNew, firstPixelAgain, popupNew, popupAgain, endNew, endAgain;
            QList<QList<Stop>> where(points.size());
            QList<std::function<double()>> works{
                [&] {
                    // A new dialog: no report on show at the first click,
                    // the whole report at the second.
                    std::unique_ptr<WatchedDialog> dialog = mainDialog();
                    const TrackingClick first = clickTracking(*dialog);
                    const TrackingClick again = clickTracking(*dialog);
                    closeDialog(std::move(dialog));
                    firstPixelNew.add(first.firstPixelMs);
                    popupNew.add(first.popupMs);
                    endNew.add(first.endMs);
                    firstPixelAgain.add(again.firstPixelMs);
                    popupAgain.add(again.popupMs);
                    endAgain.add(again.endMs);
                    return first.endMs;
                },
                [&] { return barePopup(); },
                [&] { return bareStop(); },
            };
            for (int k = 0; k < points.size(); ++k)
                works << [&, k] {
                    const Stop stop = stoppedBuild(points.at(k).clickAt, rows);
                    where[k] << stop;
                    return stop.ms;
                };
            const Interleaved r = zbench::interleave(zbench::rounds(), works);
            const QString popupAlone = QStringLiteral("click -> the popup shown alone");
            addRow({QStringLiteral("click on Tracking -> first visible progress, no report on show"), n, firstPixelNew,
                    r[1], popupAlone, r.load, QStringLiteral("the popup shown and painted at %1").arg(popupNew.text()),
                    Beside::Beyond});
            addRow({QStringLiteral("click on Tracking -> report built and drawn, no report on show"), n, endNew, r[1],
                    popupAlone, r.load, QStringLiteral("%1 rows").arg(rows), Beside::Scale});
            addRow(
                {QStringLiteral("click on Tracking -> first visible progress, whole report on show"), n,
                 firstPixelAgain, r[1], popupAlone, r.load,
                 QStringLiteral("%1 rows on show; the popup shown and painted at %2").arg(rows).arg(popupAgain.text()),
                 Beside::Beyond});
            addRow({QStringLiteral("click on Tracking -> report built and drawn, whole report on show"), n, endAgain,
                    r[1], popupAlone, r.load, QStringLiteral("%1 rows").arg(rows), Beside::Scale});
            for (int k = 0; k < points.size(); ++k)
                addStopRow(QStringLiteral("stop on a click, %1 -> dialog drawn").arg(points.at(k).what), n,
                           points.at(k), where.at(k), r[2], r.load);

            // The PDF print of the whole report, clicked in each of its
            // parts: sort keys collected (the bar under "Creating
            // Printing"), sorted ("Sorting", no bar: as it is set), and
            // under "Printing" the rows drawn.
            {
                ReportContext c = context();
                PatientTrackingReport::BuildPatientTrackingReport(c);
            }
            m_popup.messages.clear();
            const QString pdf = QDir(m_folder).filePath(QStringLiteral("PDFReport/Marketing_PatientTracking.pdf"));
            ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
            const auto printStart = Clock::now();
            ReportPrint::PrintTrackingReport(m_folder, m_report, m_popup);
            const double printMs = msBetween(printStart, Clock::now());
            qInfo("%d patients: print %.0f ms, %lld bytes", n, printMs, static_cast<long long>(QFileInfo(pdf).size()));
            const QString creating = QStringLiteral("Creating Printing");
            const QString sorting = QStringLiteral("Sorting");
            const QString printing = QStringLiteral("Printing");
            const QList<StopPoint> printPoints{
                {QStringLiteral("sort keys collected (bar at 0.5)"), creating, 0.5, QStringLiteral("Creating"), 0, 1},
                {QStringLiteral("sorted (as it begins)"), sorting, -1, sorting, 0, 1},
                {QStringLiteral("rows drawn (bar at 0.25)"), printing, 0.25, printing, 0, 1},
                {QStringLiteral("rows drawn (bar at 0.75)"), printing, 0.75, printing, 0, 1},
                {QStringLiteral("rows drawn (bar at 0.99)"), printing, 0.99, printing, 0, 1},
            };
            QList<QList<Stop>> printWhere(printPoints.size());
            QList<std::function<double()>> printWorks{[&] { return bareStop(); }};
            for (int k = 0; k < printPoints.size(); ++k)
                printWorks << [&, k] {
                    const Stop stop = stoppedPrint(printPoints.at(k).clickUnder, printPoints.at(k).clickAt);
                    printWhere[k] << stop;
                    return stop.ms;
                };
            const Interleaved p = zbench::interleave(zbench::rounds(), printWorks);
            addRow({QStringLiteral("whole PDF print (for reference)"), n, Sample{{printMs}}, p[0],
                    QStringLiteral("a loop that only looks"), p.load, QString(), Beside::Scale});
            for (int k = 0; k < printPoints.size(); ++k)
                addStopRow(QStringLiteral("PDF: stop on a click, %1").arg(printPoints.at(k).what), n, printPoints.at(k),
                           printWhere.at(k), p[0], p.load);
            // The office as it was made: no report file left in it.
            QFile::remove(pdf);
            m_report.removeAllRows();
            // What the stops let go of is gone before the next size.
            zos::BackgroundRelease::waitForAll();
        }
    }

    void peakMemory()
    {
        for (int n : zbench::benchSizes()) {
            const QString folder = zbench::benchOffice(n);
            Sample peak, barePeak, printPeak, start;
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
                    [&] {
                        const Peak p = runPeakChild({QStringLiteral("--child-print"), folder, QString::number(n)});
                        printPeak.add(p.peakMiB);
                        return p.peakMiB;
                    },
                });
            const QString mib = QStringLiteral("MiB");
            addRow({QStringLiteral("peak memory (VmHWM), process of its own"), n, peak, barePeak,
                    QStringLiteral("C library read of the rows"), r.load,
                    QStringLiteral("%1 rows; %2 KiB a row above the start (%3 MiB)")
                        .arg(rows)
                        .arg((peak.median() - start.median()) * 1024 / std::max(1, rows), 0, 'f', 2)
                        .arg(start.median(), 0, 'f', 1),
                    Beside::Ratio, mib});
            // The print's sort keys and document beside the report they
            // print: the table on show holds every row, and the print does
            // not take that from it.
            addRow({QStringLiteral("peak memory (VmHWM), built and printed to its PDF"), n, printPeak, peak,
                    QStringLiteral("the report built alone"), r.load,
                    QStringLiteral("%1 MiB beyond the build").arg(printPeak.median() - peak.median(), 0, 'f', 1),
                    Beside::Ratio, mib});
        }
    }

    static void printTable()
    {
        std::printf(
            "\nmedians of the rounds (lowest-highest); ratio, beyond: the median of the rounds' own ratios "
            "and differences, each where it says something (no ratio beside a click's least answer, no "
            "difference beside a work of its own)\n"
            "| what | patients | measured | baseline | baseline is | ratio | beyond the baseline | load | note |\n"
            "|---|---|---|---|---|---|---|---|---|\n");
        for (const Row &row : std::as_const(g_rows))
            std::printf("| %s | %d | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(row.what), row.patients,
                        qPrintable(sampleText(row.measured, row.unit)), qPrintable(sampleText(row.baseline, row.unit)),
                        qPrintable(row.baselineName), qPrintable(ratioText(row)), qPrintable(beyondText(row)),
                        qPrintable(zbench::loadText(row.load, row.unit == QLatin1String("ms"))), qPrintable(row.note));
        std::fflush(stdout);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && (qstrcmp(argv[1], "--child-report") == 0 || qstrcmp(argv[1], "--child-print") == 0))
        return childReport(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt(),
                           qstrcmp(argv[1], "--child-print") == 0);
    if (argc >= 3 && qstrcmp(argv[1], "--child-bare") == 0)
        return childBare(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && qstrcmp(argv[1], "--child-stop-instructions") == 0)
        return childStopInstructions(argc, argv, QString::fromLocal8Bit(argv[2]),
                                     QString::fromLocal8Bit(argv[3]).toInt());
    zbench::endStartedProgramsAtExit();
    QApplication app(argc, argv);
    TrackingReportBench bench;
    return zbench::runParts(
        QApplication::arguments().mid(1),
        {{QStringLiteral("progressAndStop"), [&] { bench.progressAndStop(); }},
         {QStringLiteral("peakMemory"), [&] { bench.peakMemory(); }}},
        [&] { bench.init(); }, [] { TrackingReportBench::printTable(); });
}
