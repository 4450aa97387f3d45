// The real main program and the real scheduler, each walked at random on an
// X display of the test's own under a window manager, as a clerk's hands
// would: clicks, double, right and middle clicks, drags and the wheel anywhere in
// the program's top window, and keys, while three other workstations (each
// a process of its own on the same data folder) save, rename, add and delete
// patients every few seconds. The walk holds one thing: the program ends
// only when the walk asked it to (its close box, or the menu's Exit clicked
// or chosen with a key) and then ends well. Any other end, a crash or an
// exit nobody asked for, and a program that no longer answers, fails the
// test with the program, the seed, the step and what led to it, the
// messages it showed, and the debugger's backtrace of every thread from the
// core dump the program leaves (its limit raised for it), kept with the core
// in a folder of its own under ZENTA_KEYWALK_FAULTS (the system's temporary
// folder unless set).
//
// ZENTA_KEYWALK_SEED sets another seed; ZENTA_KEYWALK_SEQUENCES the steps
// per program and ZENTA_KEYWALK_MINUTES the minutes per program (the walk
// ends at whichever comes first; with minutes alone the steps are
// unbounded). One program alone: `tst_officewalk walk:Zenta` (or
// walk:ZentaAppointment).

#include "main/shell/CHalvexView.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "tests/scheduler/core/SchedulerOffice.h"

#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/DesktopWindows.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/ProgramFaults.h"
#include "tests/support/RealInput.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <memory>

using namespace ztest::SchedulerOffice;

namespace {

// An X server of the test's own: real clicks must never reach a person's desktop.
ztest::VirtualDisplay g_display(ztest::VirtualDisplay::Server::OwnAlways);

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The keys of the walk: letters, digits and the keys that move, choose,
// leave and edit. No Alt: with it the desktop closes the window (Alt+F4)
// and the menus open with their letters; the menus are clicked instead.
const char *const Keys[] = {
    "a",        "e",         "k",        "s",          "x",         "z",      "M",       "0",         "1",
    "5",        "9",         "slash",    "minus",      "period",    "space",  "Tab",     "shift+Tab", "Return",
    "KP_Enter", "Escape",    "Up",       "Down",       "Left",      "Right",  "Page_Up", "Page_Down", "Home",
    "End",      "BackSpace", "Delete",   "shift+Down", "shift+End", "ctrl+a", "ctrl+c",  "ctrl+v",    "ctrl+x",
    "ctrl+z",   "ctrl+Home", "ctrl+End", "F1",         "F2",        "F4",     "F5",      "F9",        "Insert"};
// What is typed whole now and then: dates, amounts, names, text with quotes.
const char *const Texts[] = {"12/17/2026", "02/30/2026", "1/1/1900", "99.95", "-5",           "O'Brien",     "Smith",
                             "Doe",        "a\"b'c;--",  "zz",       "12:30", "100000000000", "Lopez-Garcia"};

// Whether a menu command's title names the way out of the program.
bool namesTheEnd(const QString &title)
{
    QString t = title;
    t.remove(QLatin1Char('&'));
    return t.compare(QLatin1String("Exit"), Qt::CaseInsensitive) == 0;
}

// Whether the control (by its id) is the way out of the program: the Close
// in the header of the main program's view and of the scheduler's.
bool endsTheProgram(const QString &id)
{
    return id == QString::number(CHalvexView::ID_CLOSE) || id == QString::number(COrvoAppointmentView::ID_CLOSE);
}

// Three other workstations on the data folder, each a process of its own
// at a time: every 1 to 6 seconds each saves a patient's fields, renames a
// patient, adds one or deletes one, as its Save, Add and Delete do, and
// raises the change flags.
class OtherWorkstations
{
public:
    OtherWorkstations(const QString &folder, quint32 seed)
        : m_folder(folder)
        , m_rng(seed ^ 0x5bd1e995u)
    {
        for (int i = 0; i < int(m_stations.size()); ++i) {
            Station &s = m_stations[i];
            s.id = QStringLiteral("02:00:00:00:00:%1").arg(0x21 + i, 2, 16, QLatin1Char('0')).toUpper();
            s.timer.setSingleShot(true);
            QObject::connect(&s.timer, &QTimer::timeout, [this, i] { act(i); });
            QObject::connect(&s.process, &QProcess::finished, [this, i](int code, QProcess::ExitStatus status) {
                Station &st = m_stations[i];
                if (status == QProcess::NormalExit && code == 0)
                    ++m_done;
                else
                    ++m_refused; // the patient went meanwhile, say: no fault of the walked program's
                st.timer.start(1000 + int(m_rng.bounded(5000)));
            });
            s.timer.start(300 + 400 * i);
        }
    }
    ~OtherWorkstations()
    {
        for (Station &s : m_stations) {
            s.timer.stop();
            QObject::disconnect(&s.process, nullptr, nullptr, nullptr);
            if (s.process.state() != QProcess::NotRunning)
                s.process.waitForFinished(ztest::Patience);
        }
    }

    int done() const { return m_done; }
    // Waits until the next change of any of them has ended.
    bool waitForChange()
    {
        const int before = m_done + m_refused;
        return QTest::qWaitFor([&] { return m_done + m_refused > before; }, ztest::Patience);
    }
    int refused() const { return m_refused; }
    QString counts() const
    {
        return QStringLiteral("%1 saves, %2 renames, %3 added, %4 deleted elsewhere (%5 done, %6 refused)")
            .arg(m_saves)
            .arg(m_renames)
            .arg(m_adds)
            .arg(m_deletes)
            .arg(m_done)
            .arg(m_refused);
    }

private:
    struct Station
    {
        QString id;
        QTimer timer;
        QProcess process;
    };

    void act(int i)
    {
        Station &s = m_stations[i];
        const QString database = QDir(m_folder).filePath(MainDatabase);
        const QStringList ids = ztest::sqlite(database, QStringLiteral("SELECT ID FROM PatientInformation;"))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString value =
            QStringLiteral("%1%2").arg(QLatin1String(Texts[m_rng.bounded(int(std::size(Texts)))])).arg(++m_count);
        const int kind = int(m_rng.bounded(10));
        const QString dir = QCoreApplication::applicationDirPath();
        if (kind < 2 || ids.size() < 3) {
            ++m_adds;
            const QString id = QStringLiteral("WK%1").arg(m_count, 6, 10, QLatin1Char('0'));
            s.process.start(ztest::patientChangerPath(),
                            {m_folder, s.id, QStringLiteral("-"), QStringLiteral("--add"),
                             QStringLiteral("PatientInformation"), QStringLiteral("ID"), id, QStringLiteral("LastName"),
                             QStringLiteral("Walker%1").arg(m_count), QStringLiteral("FirstName"), value});
            return;
        }
        const QString patient = ids.at(int(m_rng.bounded(int(ids.size()))));
        if (kind < 3 && ids.size() > 4) {
            ++m_deletes;
            s.process.start(QDir(dir).filePath(QStringLiteral("zenta-test-patient-remover")),
                            {m_folder, s.id, patient});
            return;
        }
        static const char *const Saved[] = {"HomeAddressCity", "Occupation", "Email", "HomeAddress",
                                            "HomePhoneNumber", "Employer",   "Age"};
        static const char *const Renamed[] = {"LastName", "FirstName", "MI"};
        const bool rename = kind < 6;
        (rename ? m_renames : m_saves)++;
        const QString column = rename ? QLatin1String(Renamed[m_rng.bounded(int(std::size(Renamed)))])
                                      : QLatin1String(Saved[m_rng.bounded(int(std::size(Saved)))]);
        s.process.start(ztest::patientChangerPath(),
                        ztest::patientChangerArguments(m_folder, s.id, patient, {}, {}, {}, {{column, value}}));
    }

    QString m_folder;
    QRandomGenerator m_rng;
    std::array<Station, 3> m_stations;
    int m_count = 0;
    int m_done = 0;
    int m_refused = 0;
    int m_saves = 0;
    int m_renames = 0;
    int m_adds = 0;
    int m_deletes = 0;
};

class Walk
{
public:
    Walk(const QString &program, const QString &title, quint32 seed)
        : m_program(program)
        , m_title(title)
        , m_rng(seed)
        , m_seed(seed)
    {
    }

    // Walks for that many steps or minutes (0: unbounded, not both);
    // the first fault, empty when none.
    QString run(int steps, int minutes);

private:
    bool start();
    // The program's window on top (of the desktop's windows, its own);
    // false when none came.
    bool topWindow(ztest::DesktopWindow *window);
    // One step: a random act in the top window.
    bool step();
    void act(const ztest::DesktopWindow &top);
    QPoint somewhere(const QRect &area);
    // What a click at that place would reach, and whether it is the way
    // out of the program.
    bool endsThere(const QPoint &at);
    // Whether a key would choose the way out in the menu open.
    bool keyEnds(const QString &key);
    // The walk's own close of the program's window (its close box).
    bool askEnd();
    // After an act: the program still answers, or it ended as asked (and
    // runs again), or the fault.
    bool stillThere();
    bool ended();
    bool fail(const QString &what, const QString &core = {}, const QString &trace = {});
    QString faultFolder();

    QString m_program;
    QString m_title;
    QRandomGenerator m_rng;
    quint32 m_seed;
    int m_step = 0;
    QStringList m_log;
    QString m_fault;

    std::unique_ptr<ztest::DesktopWindows> m_desktop;
    std::unique_ptr<ztest::RealInput> m_input;
    std::unique_ptr<ztest::ProgramDriver> m_driver;
    QString m_folder;
    qint64 m_pid = 0;
    QProcess *m_process = nullptr;
    // The step from which an end is asked for (the close box, the menu's
    // Exit): the program may take a few steps more to end (its questions).
    int m_askedAt = -1000;
    int m_messagesSeen = 0;
    OtherWorkstations *m_others = nullptr;
    QString m_faultFolder;

    // What the walk did: a walk that did nothing proves nothing.
    int m_clicks = 0;
    int m_drags = 0;
    int m_wheels = 0;
    int m_keys = 0;
    int m_pauses = 0;
    int m_askedEnds = 0;
    int m_starts = 0;
    int m_otherWindows = 0;
};

// The debugger's lines of the thread that crashed (before every thread's),
// without its notes on the threads and libraries it read.
QString crashedThread(const QString &trace)
{
    QStringList kept;
    for (const QString &line : trace.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Thread ")))
            break;
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("Program terminated")))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

bool Walk::fail(const QString &what, const QString &core, const QString &trace)
{
    if (!m_fault.isEmpty())
        return false;
    const QString folder = faultFolder();
    QDir().mkpath(folder);
    QString kept;
    if (!core.isEmpty()) {
        const QString target = QDir(folder).filePath(QStringLiteral("core"));
        if (QFile::rename(core, target) || QFile::copy(core, target))
            kept = target;
    }
    const auto write = [&](const char *name, const QString &text) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    };
    const QStringList messages = m_driver ? m_driver->messages() : QStringList();
    write("steps.txt", m_log.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    write("messages.txt", messages.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    if (!trace.isEmpty())
        write("backtrace.txt", trace);
    m_fault = QStringLiteral("%1, seed %2, step %3: %4\nkept in %5 (%6)\nthe last steps: %7\nthe last messages: %8\n%9")
                  .arg(m_program)
                  .arg(m_seed)
                  .arg(m_step)
                  .arg(what, folder, kept.isEmpty() ? QStringLiteral("no core") : QStringLiteral("core, backtrace"),
                       m_log.mid(qMax(0, int(m_log.size()) - 25)).join(QStringLiteral("; ")),
                       messages.mid(qMax(0, int(messages.size()) - 5)).join(QStringLiteral(" | ")),
                       trace.isEmpty() ? QString() : QStringLiteral("backtrace:\n") + crashedThread(trace));
    return false;
}

QString Walk::faultFolder()
{
    if (!m_faultFolder.isEmpty())
        return m_faultFolder;
    QString root = qEnvironmentVariable("ZENTA_KEYWALK_FAULTS");
    if (root.isEmpty())
        root = QDir::temp().filePath(QStringLiteral("zenta-walk-faults"));
    m_faultFolder = QDir(root).filePath(QStringLiteral("%1-seed%2-step%3-%4")
                                   .arg(m_program)
                                   .arg(m_seed)
                                   .arg(m_step)
                                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))));
    return m_faultFolder;
}

bool Walk::start()
{
    qputenv("ZENTA_LOGIN", (ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword).toUtf8());
    const qint64 before = m_pid;
    m_pid = m_driver->startWorkstation(m_program, m_folder, Station, before,
                                       [&](qint64 pid) { return m_driver->waitForTitle(pid, m_title); });
    qunsetenv("ZENTA_LOGIN");
    m_process = m_pid ? m_driver->process(m_pid) : nullptr;
    if (!m_pid || !m_process)
        return fail(QStringLiteral("the program did not start"));
    ++m_starts;
    m_log << QStringLiteral("start (%1)").arg(m_pid);
    // Its window taken in by the desktop before the first click (one still
    // being framed would let the click through to what lies beneath).
    ztest::DesktopWindow top;
    if (!QTest::qWaitFor(
            [&] {
                top = m_desktop->find(m_pid, m_title);
                return top.id && m_desktop->state(top.id) == 1;
            },
            ztest::Patience))
        return fail(QStringLiteral("the program's window never came on the desktop"));
    return m_desktop->waitForManager();
}

bool Walk::topWindow(ztest::DesktopWindow *window)
{
    const auto found = [&] {
        const QList<ztest::DesktopWindow> windows = m_desktop->windows();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            if (it->pid == m_pid && m_desktop->state(it->id) == 1 && !it->area.isEmpty()
                && !it->types.contains(QLatin1String("_NET_WM_WINDOW_TYPE_SPLASH"))) {
                *window = *it;
                return true;
            }
        return false;
    };
    return QTest::qWaitFor([&] { return found() || m_process->state() == QProcess::NotRunning; }, ztest::Patience)
           && m_process->state() != QProcess::NotRunning;
}

QPoint Walk::somewhere(const QRect &area)
{
    return QPoint(area.left() + int(m_rng.bounded(qMax(1, area.width()))),
                  area.top() + int(m_rng.bounded(qMax(1, area.height()))));
}

bool Walk::endsThere(const QPoint &at)
{
    const QString there = m_driver->command(m_pid, QStringLiteral("at %1 %2").arg(at.x()).arg(at.y()));
    if (namesTheEnd(there.section(QLatin1Char('\t'), 2)) || endsTheProgram(there.section(QLatin1Char('\t'), 1, 1))) {
        m_log << QStringLiteral("(%1: the way out)").arg(there);
        return true;
    }
    return false;
}

bool Walk::keyEnds(const QString &key)
{
    static const QStringList choosing{QStringLiteral("Return"), QStringLiteral("KP_Enter"), QStringLiteral("space"),
                                      QStringLiteral("x")};
    if (!choosing.contains(key))
        return false;
    // The keys before it taken in first (the program answers in turn).
    m_driver->command(m_pid, QStringLiteral("window"));
    // The way out with the keyboard's focus on it.
    const QString focus = m_driver->command(m_pid, QStringLiteral("focus"));
    if (key != QLatin1String("x") && endsTheProgram(focus.section(QLatin1Char('\t'), 1))) {
        m_log << QStringLiteral("(%1 on the way out)").arg(key);
        return true;
    }
    const QString popup = m_driver->command(m_pid, QStringLiteral("popup"));
    if (popup == QLatin1String("none") || popup.isEmpty())
        return false;
    const QStringList titles = popup.split(QLatin1Char('\t'));
    const bool chosen = key == QLatin1String("x") ? std::any_of(titles.cbegin(), titles.cend(), namesTheEnd)
                                                  : namesTheEnd(titles.constFirst());
    if (chosen)
        m_log << QStringLiteral("(%1 in the menu: the way out)").arg(key);
    return chosen;
}

void Walk::act(const ztest::DesktopWindow &top)
{
    const int kind = int(m_rng.bounded(100));
    const QRect area = top.area;
    if (kind < 34) {
        const QPoint at = somewhere(area);
        const int how = int(m_rng.bounded(20));
        const char *what = how < 14 ? "click" : how < 18 ? "double click" : how < 19 ? "right click" : "middle click";
        m_log
            << QStringLiteral("%1 at %2,%3 of \"%4\"").arg(QLatin1String(what)).arg(at.x()).arg(at.y()).arg(top.title);
        if (how < 18 && endsThere(at))
            m_askedAt = m_step;
        if (how < 14) {
            m_input->click(at);
        } else if (how < 18) {
            m_input->click(at);
            m_input->click(at);
        } else {
            // The right button opens a context menu; the middle one pastes
            // the selection where the pointer is.
            const Qt::MouseButton button = how < 19 ? Qt::RightButton : Qt::MiddleButton;
            m_input->moveTo(at);
            m_input->press(button);
            m_input->release(button);
        }
        ++m_clicks;
    } else if (kind < 42) {
        const QPoint from = somewhere(area);
        const QPoint to = somewhere(area);
        m_log << QStringLiteral("drag %1,%2 to %3,%4 of \"%5\"")
                     .arg(from.x())
                     .arg(from.y())
                     .arg(to.x())
                     .arg(to.y())
                     .arg(top.title);
        m_input->moveTo(from);
        m_input->press();
        for (int i = 1; i <= 4; ++i)
            m_input->moveTo(from + (to - from) * i / 4);
        if (endsThere(to))
            m_askedAt = m_step;
        m_input->release();
        ++m_drags;
    } else if (kind < 52) {
        const QPoint at = somewhere(area);
        const int notches = int(m_rng.bounded(7)) - 3;
        m_log << QStringLiteral("wheel %1 at %2,%3").arg(notches).arg(at.x()).arg(at.y());
        m_input->moveTo(at);
        m_input->wheel(notches == 0 ? 1 : notches);
        ++m_wheels;
    } else if (kind < 60) {
        // The clerk's hands rest until another workstation has changed a
        // patient: the program's refresh meets whatever it shows.
        m_log << QStringLiteral("pause");
        m_others->waitForChange();
        ++m_pauses;
    } else if (kind < 65) {
        const QString text = QLatin1String(Texts[m_rng.bounded(int(std::size(Texts)))]);
        m_log << QStringLiteral("type %1").arg(text);
        for (const QChar c : text) {
            // The keys of the characters the X server names otherwise.
            static const QHash<QChar, QString> named{{QLatin1Char('/'), QStringLiteral("slash")},
                                                     {QLatin1Char('-'), QStringLiteral("minus")},
                                                     {QLatin1Char('.'), QStringLiteral("period")},
                                                     {QLatin1Char(':'), QStringLiteral("shift+semicolon")},
                                                     {QLatin1Char(';'), QStringLiteral("semicolon")},
                                                     {QLatin1Char('\''), QStringLiteral("apostrophe")},
                                                     {QLatin1Char('"'), QStringLiteral("shift+apostrophe")}};
            const QString key = named.value(c, c.isUpper() ? QStringLiteral("shift+") + c.toLower() : QString(c));
            if (keyEnds(key))
                m_askedAt = m_step;
            m_input->key(key);
        }
        ++m_keys;
    } else {
        const QString focus =
            m_driver->command(m_pid, QStringLiteral("focus")).replace(QLatin1Char('\t'), QLatin1Char(' '));
        const int count = 1 + int(m_rng.bounded(4));
        QStringList keys;
        for (int i = 0; i < count; ++i) {
            const QString key = QLatin1String(Keys[m_rng.bounded(int(std::size(Keys)))]);
            keys << key;
            if (keyEnds(key))
                m_askedAt = m_step;
            m_input->key(key);
        }
        m_log << QStringLiteral("keys %1 (focus first on %2)").arg(keys.join(QLatin1Char(' ')), focus);
        m_keys += count;
    }
}

bool Walk::askEnd()
{
    m_log << QStringLiteral("close the program's window");
    const QString answer = m_driver->command(m_pid, QStringLiteral("close ") + m_title);
    if (answer == QLatin1String("ok"))
        m_askedAt = m_step;
    m_log << QStringLiteral("(%1)").arg(answer);
    // It ends, or stays for what it asked (a question's answer keeps it).
    (void)QTest::qWaitFor([&] { return m_process->state() == QProcess::NotRunning; }, 5000);
    return stillThere();
}

bool Walk::ended()
{
    m_process->waitForFinished(ztest::Patience);
    const bool asked = m_step - m_askedAt <= 3;
    const QProcess::ExitStatus status = m_process->exitStatus();
    const int code = m_process->exitCode();
    if (asked && status == QProcess::NormalExit && code == 0) {
        ++m_askedEnds;
        m_log << QStringLiteral("ended as asked");
        m_askedAt = -1000;
        return start();
    }
    if (status == QProcess::CrashExit) {
        // The signal, from the status the system gave (QProcess keeps only
        // its number as the exit code).
        const int signal = code;
        QString where;
        const QString core = ztest::findCore(m_pid, m_folder, &where);
        const QString trace = core.isEmpty() ? QString() : ztest::coreBacktrace(ztest::programPath(m_program), core);
        return fail(QStringLiteral("the program ended by signal %1 (%2)%3%4")
                        .arg(signal)
                        .arg(QLatin1String(::strsignal(signal)),
                             asked ? QStringLiteral(" as it was asked to end") : QString(),
                             core.isEmpty() ? QStringLiteral("; no core (%1)").arg(where) : QString()),
                    core, trace);
    }
    return fail(asked ? QStringLiteral("asked to end, the program ended with code %1").arg(code)
                      : QStringLiteral("the program ended with code %1 though nobody asked it to").arg(code));
}

bool Walk::stillThere()
{
    m_desktop->waitForManager();
    if (m_process->state() == QProcess::NotRunning)
        return ended();
    // It answers once it has handled what came before the question.
    const QString answer = m_driver->command(m_pid, QStringLiteral("window"));
    if (m_process->state() == QProcess::NotRunning || (answer.isEmpty() && m_process->waitForFinished(2000)))
        return ended();
    if (answer.isEmpty()) {
        const QString core = QDir(faultFolder()).filePath(QStringLiteral("core.hung"));
        QDir().mkpath(QFileInfo(core).path());
        const QString trace = ztest::liveBacktrace(m_pid, core);
        return fail(QStringLiteral("the program does not answer for %1 s").arg(ztest::Patience / 1000),
                    QFile::exists(core) ? core : QString(), trace);
    }
    // The boxes it showed meanwhile (answered as the unattended run answers).
    const QStringList messages = m_driver->messages();
    for (int i = m_messagesSeen; i < messages.size(); ++i)
        m_log << QStringLiteral("(told: %1)").arg(messages.at(i).left(160));
    m_messagesSeen = int(messages.size());
    return true;
}

bool Walk::step()
{
    // Programs the walked one started (a module from its buttons) end: their
    // windows would take the walk's clicks.
    for (const QString &other : {QStringLiteral("Zenta"), QStringLiteral("ZentaAppointment"),
                                 QStringLiteral("ZentaPhoto"), QStringLiteral("Zenta_Marketing")})
        for (const qint64 pid : m_driver->peersNamed(other))
            if (pid != m_pid && !ztest::processGone(pid)) {
                m_log << QStringLiteral("(%1 %2 started by the walk, ended)").arg(other).arg(pid);
                ::kill(pid_t(pid), SIGKILL);
                ++m_otherWindows;
            }
    ztest::DesktopWindow top;
    if (!topWindow(&top)) {
        if (m_process->state() == QProcess::NotRunning)
            return ended();
        return fail(QStringLiteral("the program shows no window"));
    }
    if (m_rng.bounded(200) == 0)
        return askEnd();
    // The system's file and printer dialogs are left at once: walked at
    // random they would write, or delete, files anywhere the test may.
    const QString window =
        m_driver->command(m_pid, QStringLiteral("at %1 %2").arg(top.area.center().x()).arg(top.area.center().y()))
            .section(QLatin1Char('\t'), 3);
    if (window == QLatin1String("QFileDialog") || window == QLatin1String("QPrintDialog")
        || window == QLatin1String("QPageSetupDialog")) {
        m_log << QStringLiteral("Escape from %1").arg(window);
        m_input->key(QStringLiteral("Escape"));
        return stillThere();
    }
    act(top);
    return stillThere();
}

QString Walk::run(int steps, int minutes)
{
    m_desktop = std::make_unique<ztest::DesktopWindows>();
    if (!m_desktop->problem().isEmpty())
        return m_desktop->problem();
    m_input = std::make_unique<ztest::RealInput>();
    ztest::StandInOpener opener;
    ztest::IsolatedRuntime runtime;
    ztest::TestDataFolder data;
    m_folder = QDir(data.path()).canonicalPath();
    seed(m_folder);
    // Bookings of today, where the scheduler opens.
    for (int hour = 8; hour < 17; hour += 2)
        storeStaff(m_folder, appointment(QDate::currentDate(), QTime(hour, 0), 30, hour % 4 ? Doe : Roe));
    ztest::HolderProcess console;
    if (!console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size))
        return QStringLiteral("the console's block could not be held");
    m_driver = std::make_unique<ztest::ProgramDriver>();
    m_driver->setPlatform(QStringLiteral("xcb"));
    m_driver->keepCores(true);
    if (!start())
        return m_fault;
    OtherWorkstations others(m_folder, m_seed);
    m_others = &others;
    QElapsedTimer clock;
    clock.start();
    const qint64 until = qint64(minutes) * 60 * 1000;
    for (m_step = 1; (steps == 0 || m_step <= steps) && (minutes == 0 || clock.elapsed() < until); ++m_step)
        if (!step())
            break;
    // The clerk's hands rest at the end: the refresh meets the last of it.
    if (m_fault.isEmpty()) {
        m_log << QStringLiteral("pause");
        others.waitForChange();
        ++m_pauses;
        stillThere();
    }
    ztest::saveWholeScreen(QStringLiteral("officewalk_%1_%2").arg(m_program).arg(m_seed));
    const QString counts = QStringLiteral("%1 steps in %2 min: %3 clicks, %4 drags, %5 wheels, %6 keys, %7 pauses, "
                                          "%8 asked ends, %9 starts, %10 modules it started ended; %11")
                               .arg(m_step - 1)
                               .arg(double(clock.elapsed()) / 60000.0, 0, 'f', 1)
                               .arg(m_clicks)
                               .arg(m_drags)
                               .arg(m_wheels)
                               .arg(m_keys)
                               .arg(m_pauses)
                               .arg(m_askedEnds)
                               .arg(m_starts)
                               .arg(m_otherWindows)
                               .arg(others.counts());
    if (!m_fault.isEmpty())
        return m_fault + QStringLiteral("\n") + counts;
    if (qEnvironmentVariableIsSet("ZENTA_KEYWALK_LOG"))
        qInfo("%s", qPrintable(m_log.join(QLatin1Char('\n'))));
    qInfo("%s, seed %u: %s", qPrintable(m_program), m_seed, qPrintable(counts));
    // A walk that met nothing proves nothing.
    if (m_clicks < 3 || m_keys < 3 || m_pauses < 1 || others.done() < 1)
        return QStringLiteral("%1, seed %2: the walk met too little: %3").arg(m_program).arg(m_seed).arg(counts);
    return QString();
}

} // namespace

class tst_OfficeWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        useOwnSettingsFolder();
        qunsetenv("ZENTA_LOGIN");
    }

    void walk_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::addColumn<quint32>("seed");
        const quint32 seed = quint32(envInt("ZENTA_KEYWALK_SEED", 5));
        QTest::newRow("Zenta") << QStringLiteral("Zenta") << QStringLiteral("Zenta (") << seed;
        QTest::newRow("ZentaAppointment")
            << QStringLiteral("ZentaAppointment") << QStringLiteral("ZentaAppointment") << seed;
    }
    void walk()
    {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QFETCH(quint32, seed);
        const int minutes = envInt("ZENTA_KEYWALK_MINUTES", 0);
        const int steps = envInt("ZENTA_KEYWALK_SEQUENCES", minutes ? 0 : 60);
        clearSettings();
        Walk walk(program, title, seed);
        const QString fault = walk.run(steps, minutes);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

ZENTA_REAL_X_TEST_MAIN(tst_OfficeWalk, g_display)

#include "tst_officewalk.moc"
