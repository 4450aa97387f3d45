#pragma once

#include "tests/support/WindowWaits.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class QLocalSocket;

namespace ztest {

// Another account of the computer for a test to run programs as (the
// superuser's tests only): its user and group ids, the groups it was added
// to, and a home of its own that holds its settings, temporary and runtime
// folders, as a desktop session of that account has them.
struct OtherAccount
{
    unsigned int uid = 0;
    unsigned int gid = 0;
    QList<unsigned int> groups;
    QString home;
    // A log-in that makes the account no runtime folder (XDG_RUNTIME_DIR
    // not set) when false.
    bool sessionRuntime = true;
    // The temporary folder (TMPDIR) in place of one in its home: the
    // computer's own, which every account shares.
    QString temporaryFolder;

    // Makes the home and its folders (in a folder every account may pass
    // through), all the account's own and closed to others. False when they
    // could not be made.
    bool prepare(const QString &inFolder);
    // The account's session: HOME, TMPDIR, XDG_CONFIG_HOME, XDG_DATA_HOME,
    // XDG_CACHE_HOME and XDG_RUNTIME_DIR in its home (but as the two above
    // say).
    void addTo(QProcessEnvironment *environment) const;
    // The command that runs a program as the account (setpriv, of
    // util-linux) and its arguments before the program's.
    static QString runner();
    QStringList runnerArguments() const;
};

// Drives real programs of the suite from a test: starts them with a message
// log and the test driver socket (see platform/ui/RemoteDriver.h), and sends
// them commands ("click 1001", "key Escape", "window"). Programs that the
// started ones start in turn inherit the same switches and connect too.
class ProgramDriver : public QObject
{
    Q_OBJECT

public:
    ProgramDriver();
    ~ProgramDriver() override;

    // The environment a program of the test runs with (message log, driver).
    QProcessEnvironment environment() const;
    // The Qt platform the programs draw on: "offscreen" unless set ("xcb"
    // for a test on an X server of its own).
    void setPlatform(const QString &platform) { m_platform = platform; }
    // Starts a built program (see programPath) in the working folder, with
    // the given arguments. The process object stays with the driver. Every
    // program it started, and every one that said hello, is killed when the
    // driver goes.
    QProcess *start(const QString &program, const QString &workingFolder, const QStringList &arguments = {});
    // The same as another account of the computer, in its session (see
    // openToOtherAccounts).
    QProcess *startAs(const OtherAccount &account, const QString &program, const QString &workingFolder,
                      const QStringList &arguments = {});
    // Lets the programs of other accounts reach the driver and write its
    // message log, which only this account may otherwise.
    bool openToOtherAccounts();

    // Waits until a program of that name has said hello; the process id of
    // the latest one that is still connected (0 when none came, at once when
    // every program of the driver has ended: nothing could start it any
    // more).
    qint64 waitForProgram(const QString &programName, int timeoutMs = Patience);
    // The process ids of the programs of that name that have said hello
    // (those whose hello waits to be read among them: one that ended at
    // once is no new program later).
    QList<qint64> peersNamed(const QString &programName);
    // Waits until a program of that name other than those before has said
    // hello: its process id (of one that may have ended since: its caller
    // looks), 0 when none came; at once when every program of the driver
    // has ended, or the one started for it (started, when given) ended
    // without a word.
    qint64 waitForNewProgram(const QString &programName, const QList<qint64> &before, int timeoutMs = Patience,
                             const QProcess *started = nullptr);
    // Starts the console in the folder and waits until its dialog is up (the
    // folder prepared and the block made); its process id, 0 when it did not
    // come or the console ended first (one that handed over to a console
    // already running among them). process, when given, receives the
    // console's process object.
    qint64 startConsole(const QString &folder, QProcess **process = nullptr);
    // The same as another account; the console of another account already
    // driven is passed over.
    qint64 startConsoleAs(const OtherAccount &account, const QString &folder, QProcess **process = nullptr);
    // Starts a program in the folder as a workstation of its own
    // (ZENTA_STATION_ID = station while it starts; the caller holds the
    // console's block for it) and waits until a process of it other than
    // `other` has said hello and ready(pid) holds: its process id, 0 when
    // none came within the time, at once when the program started ended
    // first.
    qint64 startWorkstation(const QString &program, const QString &folder, const QString &station, qint64 other,
                            const std::function<bool(qint64)> &ready, int timeoutMs = Patience);
    // Sends one command to the program of that process and returns its
    // answer: "" on timeout, and at once when the program is gone (it can
    // no longer answer). A busy program answers late, never not at all.
    QString command(qint64 pid, const QString &line, int timeoutMs = Patience);
    // Waits until condition() holds (what the program of that process shows
    // or has done): false when it did not within the time, and at once when
    // the program has ended (nothing of it can come any more).
    bool waitFor(qint64 pid, const std::function<bool()> &condition, int timeoutMs = Patience);
    // The title of the program's active window ("" when it has none or is gone).
    QString activeTitle(qint64 pid);
    // Waits until the program's active window has a title that begins so;
    // the title it had is warned about when none came. False at once when
    // the program is gone.
    bool waitForTitle(qint64 pid, const QString &start, int timeoutMs = Patience);

    // From now on the programs started run under this soft limit of the
    // resource (RLIMIT_FSIZE, RLIMIT_NOFILE), set in the new process before
    // the program runs, as an administrator's limits.conf sets it at the
    // log-in: nothing else of the test's own state (an ignored signal) goes
    // with it. clearStartLimits() starts them without.
    void setStartLimit(int resource, quint64 softLimit) { m_startLimits.append({resource, softLimit}); }
    void clearStartLimits() { m_startLimits.clear(); }

    // From now on the programs started may leave a core dump when they
    // crash (their RLIMIT_CORE raised as far as the system lets), where the
    // system's core pattern puts it (see ProgramFaults.h).
    void keepCores(bool keep) { m_keepCores = keep; }
    // The process object of a program this driver started, by its process
    // id; null for one it did not start (a module started by another).
    QProcess *process(qint64 pid) const;

    // The threads of the programs this driver started (and of those they
    // started) that wait in the open of a FIFO: such a program never comes
    // up nor ends by itself, so the driver's waits give up on it at once
    // and a test may tell it (see FileWatch.h).
    QStringList waitingOnFifo() const;

    // The message boxes shown so far: "caption\ttext" lines, line breaks as "\n".
    QStringList messages() const;
    // Waits until a message with this text was shown; false at once when
    // every program of the driver has ended without showing it.
    bool waitForMessage(const QString &text, int timeoutMs = Patience);
    // Whether every program this driver started, and every one those
    // started, has ended: none can say hello, answer or show a box any
    // more. Looked at now and then (at most every quarter second) within
    // a wait.
    bool allEnded();

private:
    QProcess *startWith(const QProcessEnvironment &environment, const QString &command, const QStringList &arguments,
                        const QString &workingFolder);
    // Waits until the console started (started, after the consoles before)
    // has its dialog up: its process id, or 0 (at once when it ended first).
    qint64 waitForConsole(QProcess *started, const QList<qint64> &before);
    void accept();
    // Reads the hellos of the connections waiting to be taken.
    void takeWaitingHellos();
    // The connection of the program of that process; null when none.
    QLocalSocket *socketOf(qint64 pid) const;

    QTemporaryDir m_dir;
    QLocalServer m_server;
    QString m_platform = QStringLiteral("offscreen");
    struct Peer
    {
        QString name;
        qint64 pid = 0;
        QLocalSocket *socket = nullptr;
    };
    QList<Peer> m_peers;
    // Per program: answers of commands that gave up, still to come.
    QHash<const QLocalSocket *, int> m_owedAnswers;
    QList<QProcess *> m_processes;
    bool m_keepCores = false;
    QList<QPair<int, quint64>> m_startLimits;
    // Whether a program of the driver waits in the open of a FIFO, as last
    // looked (at most every quarter second).
    bool heldOnFifo();
    // Looks at the driver's programs in /proc, when a quarter second has
    // gone by since it last did.
    void lookAtPrograms();
    QByteArray mark() const;
    QDeadlineTimer m_nextLook{0};
    QStringList m_heldOnFifo;
    // Processes that carry the driver's mark, as last looked.
    bool m_markedRunning = true;
};

// Process ids of the running processes of a built program that belong to
// this test (started with its runtime folder).
// The modules the console starts: its button, the program, the caption of
// the program's messages and how its main window's title begins once it is up.
struct ConsoleModule
{
    int button;
    QString program;
    QString caption;
    QString title;
};
const QList<ConsoleModule> &consoleModules();
// A message box of a module as ProgramDriver::messages() lists it:
// "caption\ttext", line breaks as "\n".
QString loggedMessage(const QString &program, const QString &text);

QList<qint64> runningProcesses(const QString &program);
// Whether the process has ended whole: collected, or a zombie none of whose
// threads runs any more. Its files are closed and its locks dropped only
// then: the first thread to end shows the process as a zombie while the
// others (Qt's painting threads) are still ending.
bool processGone(qint64 pid);
// The current folder of a running process.
QString processFolder(qint64 pid);
// The painting threads a process of the suite made as it started
// (zui::keepPaintingThreads), known by their name.
int paintingThreads(qint64 pid);

} // namespace ztest
