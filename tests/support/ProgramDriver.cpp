#include "tests/support/ProgramDriver.h"

#include "platform/ui/PaintingThreads.h"
#include "tests/support/FileWatch.h"
#include "tests/support/TestDataFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace ztest {

ProgramDriver::ProgramDriver()
{
    m_server.listen(m_dir.filePath(QStringLiteral("driver")));
    connect(&m_server, &QLocalServer::newConnection, this, &ProgramDriver::accept);
}

namespace {

// The processes that carry the mark in their environment (this process
// left out).
QList<qint64> processesMarked(const QByteArray &mark)
{
    QList<qint64> pids;
    const qint64 self = ::getpid();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == self)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            pids << pid;
    }
    return pids;
}

} // namespace

ProgramDriver::~ProgramDriver()
{
    // Every program this driver started ends with it, whatever it is doing
    // (waiting in the open of a FIFO, before it could say hello, among
    // them), and so does every program those started (a module from the
    // console's button, which is no child of the test): all of them carry
    // the driver's socket in their environment. One left running would hold
    // the test's output, and CTest waits for it.
    QList<qint64> marked = processesMarked(mark());
    for (const qint64 pid : std::as_const(marked))
        ::kill(pid_t(pid), SIGKILL);
    // Programs that others started and said hello under another driver's
    // mark (none today) end all the same.
    const QString programs = QFileInfo(programPath(QStringLiteral("Zenta_Console"))).canonicalPath();
    for (const Peer &peer : std::as_const(m_peers)) {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(peer.pid)).canonicalFilePath();
        if (!exe.isEmpty() && QFileInfo(exe).canonicalPath() == programs) {
            ::kill(pid_t(peer.pid), SIGKILL);
            marked << peer.pid;
        }
    }
    for (QProcess *p : m_processes) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(Patience);
        }
        delete p;
    }
    // Gone, each of them, before the test goes on (a program of another
    // account is collected by the system).
    QDeadlineTimer deadline(Patience);
    while (!deadline.hasExpired()
           && std::any_of(marked.cbegin(), marked.cend(), [](qint64 pid) { return !processGone(pid); }))
        QThread::msleep(10);
}

QProcessEnvironment ProgramDriver::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), m_platform);
    env.insert(QStringLiteral("ZENTA_MESSAGE_LOG"), m_dir.filePath(QStringLiteral("messages.log")));
    env.insert(QStringLiteral("ZENTA_UI_DRIVER"), m_server.fullServerName());
    return env;
}

bool OtherAccount::prepare(const QString &inFolder)
{
    home = QDir(inFolder).filePath(QStringLiteral("account-%1").arg(uid));
    for (const char *sub : {"", "/tmp", "/config", "/data", "/cache", "/runtime"}) {
        const QString folder = home + QLatin1String(sub);
        const QByteArray native = QFile::encodeName(folder);
        if (!QDir().mkpath(folder) || ::chown(native.constData(), uid_t(uid), gid_t(gid)) != 0
            || ::chmod(native.constData(), 0700) != 0)
            return false;
    }
    return true;
}

void OtherAccount::addTo(QProcessEnvironment *environment) const
{
    environment->insert(QStringLiteral("HOME"), home);
    environment->insert(QStringLiteral("TMPDIR"),
                        temporaryFolder.isEmpty() ? home + QStringLiteral("/tmp") : temporaryFolder);
    environment->insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment->insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment->insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    if (sessionRuntime)
        environment->insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    else
        environment->remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment->remove(QStringLiteral("USER"));
    environment->remove(QStringLiteral("LOGNAME"));
}

QString OtherAccount::runner()
{
    return QStandardPaths::findExecutable(QStringLiteral("setpriv"));
}

QStringList OtherAccount::runnerArguments() const
{
    QStringList groupList;
    for (unsigned int g : groups)
        groupList << QString::number(g);
    return {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
            groupList.isEmpty() ? QStringLiteral("--clear-groups")
                                : QStringLiteral("--groups=%1").arg(groupList.join(QLatin1Char(','))),
            QStringLiteral("--")};
}

QProcess *ProgramDriver::startWith(const QProcessEnvironment &environment, const QString &command,
                                   const QStringList &arguments, const QString &workingFolder)
{
    auto *p = new QProcess;
    p->setProcessEnvironment(environment);
    p->setWorkingDirectory(workingFolder);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    if (m_keepCores || !m_startLimits.isEmpty())
        p->setChildProcessModifier([keepCores = m_keepCores, limits = m_startLimits] {
            rlimit limit{};
            if (keepCores && ::getrlimit(RLIMIT_CORE, &limit) == 0) {
                limit.rlim_cur = limit.rlim_max;
                ::setrlimit(RLIMIT_CORE, &limit);
            }
            for (const auto &[resource, soft] : limits) {
                if (::getrlimit(resource, &limit) == 0) {
                    limit.rlim_cur = std::min<rlim_t>(rlim_t(soft), limit.rlim_max);
                    ::setrlimit(resource, &limit);
                }
            }
        });
    p->start(command, arguments);
    p->waitForStarted(Patience);
    // Kept: the process object forgets its id once the process has ended.
    p->setProperty("zentaPid", p->processId());
    m_processes << p;
    return p;
}

QProcess *ProgramDriver::process(qint64 pid) const
{
    for (QProcess *p : m_processes)
        if (p->property("zentaPid").toLongLong() == pid)
            return p;
    return nullptr;
}

QProcess *ProgramDriver::start(const QString &program, const QString &workingFolder, const QStringList &arguments)
{
    return startWith(environment(), programPath(program), arguments, workingFolder);
}

QProcess *ProgramDriver::startAs(const OtherAccount &account, const QString &program, const QString &workingFolder,
                                 const QStringList &arguments)
{
    QProcessEnvironment env = environment();
    account.addTo(&env);
    return startWith(env, OtherAccount::runner(),
                     account.runnerArguments() << QFileInfo(programPath(program)).absoluteFilePath() << arguments,
                     workingFolder);
}

bool ProgramDriver::openToOtherAccounts()
{
    // The driver's folder may be passed through (not listed), its socket
    // reached and its log written by every account.
    const QString log = m_dir.filePath(QStringLiteral("messages.log"));
    QFile file(log);
    if (!file.open(QIODevice::Append))
        return false;
    file.close();
    if (::chmod(QFile::encodeName(m_dir.path()).constData(), 0711) != 0
        || ::chmod(QFile::encodeName(log).constData(), 0666) != 0)
        return false;
    const QString name = m_server.fullServerName();
    m_server.close();
    m_server.setSocketOptions(QLocalServer::WorldAccessOption);
    return m_server.listen(name);
}

void ProgramDriver::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        // The first line names the program: "hello <name> <pid>". It comes
        // with the connection, late on a busy machine: a program passed over
        // here could never be driven.
        QDeadlineTimer deadline(Patience);
        while (!socket->canReadLine() && socket->state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
            socket->waitForReadyRead(100);
        const QList<QByteArray> hello = socket->readLine().trimmed().split(' ');
        if (hello.size() == 3 && hello.at(0) == "hello")
            m_peers.append(Peer{QString::fromUtf8(hello.at(1)), hello.at(2).toLongLong(), socket});
    }
}

QByteArray ProgramDriver::mark() const
{
    return "ZENTA_UI_DRIVER=" + QFile::encodeName(m_server.fullServerName());
}

QStringList ProgramDriver::waitingOnFifo() const
{
    QStringList waiting;
    for (const qint64 pid : processesMarked(mark()))
        waiting << threadsWaitingOnFifo(pid);
    return waiting;
}

qint64 ProgramDriver::waitForProgram(const QString &programName, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        for (auto it = m_peers.crbegin(); it != m_peers.crend(); ++it)
            if (it->name == programName && it->socket->state() == QLocalSocket::ConnectedState)
                return it->pid;
        if (heldOnFifo()) {
            qWarning("waiting for %s: %s wait in the open of a FIFO", qPrintable(programName),
                     qPrintable(m_heldOnFifo.join(QStringLiteral(", "))));
            return 0;
        }
        if (allEnded())
            return 0;
        QTest::qWait(20);
    } while (!deadline.hasExpired());
    return 0;
}

void ProgramDriver::lookAtPrograms()
{
    // Looked for now and then, not at every turn of a wait.
    if (!m_nextLook.hasExpired())
        return;
    m_heldOnFifo.clear();
    // A process that has ended (a zombie not yet collected among them)
    // shows no environment: only those still running are found.
    const QList<qint64> marked = processesMarked(mark());
    for (const qint64 pid : marked)
        m_heldOnFifo << threadsWaitingOnFifo(pid);
    m_markedRunning = !marked.isEmpty();
    m_nextLook.setRemainingTime(250);
}

bool ProgramDriver::heldOnFifo()
{
    lookAtPrograms();
    return !m_heldOnFifo.isEmpty();
}

bool ProgramDriver::allEnded()
{
    // Every program the driver's own started carries its mark, however it
    // was started (a module from the console's button, a detached child):
    // once none runs, none can start another.
    if (std::any_of(m_processes.cbegin(), m_processes.cend(),
                    [](const QProcess *p) { return p->state() != QProcess::NotRunning; }))
        return false;
    lookAtPrograms();
    return !m_markedRunning;
}

qint64 ProgramDriver::startConsole(const QString &folder, QProcess **process)
{
    const QList<qint64> before = peersNamed(QStringLiteral("Zenta_Console"));
    QProcess *started = start(QStringLiteral("Zenta_Console"), folder);
    if (process)
        *process = started;
    return waitForConsole(started, before);
}

qint64 ProgramDriver::startConsoleAs(const OtherAccount &account, const QString &folder, QProcess **process)
{
    const QList<qint64> before = peersNamed(QStringLiteral("Zenta_Console"));
    QProcess *started = startAs(account, QStringLiteral("Zenta_Console"), folder);
    if (process)
        *process = started;
    return waitForConsole(started, before);
}

void ProgramDriver::takeWaitingHellos()
{
    // Each connection waiting is taken (accept() reads its hello) without
    // waiting for the event loop to tell of it: one a call, until none is
    // left.
    bool none = false;
    for (int taken = 0; taken < 1000 && !none && m_server.isListening(); ++taken)
        m_server.waitForNewConnection(0, &none);
}

QList<qint64> ProgramDriver::peersNamed(const QString &programName)
{
    takeWaitingHellos();
    QList<qint64> pids;
    for (const Peer &peer : m_peers)
        if (peer.name == programName)
            pids << peer.pid;
    return pids;
}

qint64 ProgramDriver::waitForNewProgram(const QString &programName, const QList<qint64> &before, int timeoutMs,
                                        const QProcess *started)
{
    // The newest that said hello, whether or not it is still connected:
    // one that ended at once (it refused its folder, its account or its
    // station) was new all the same, and its end is its caller's to see,
    // not a program to wait for.
    qint64 pid = 0;
    const auto came = [&] {
        (void)waitForProgram(programName, 0);
        pid = 0;
        for (auto it = m_peers.crbegin(); it != m_peers.crend() && !pid; ++it)
            if (it->name == programName && !before.contains(it->pid))
                pid = it->pid;
        return pid != 0;
    };
    // Nor is one waited for that ended before it said hello, nor one held
    // in the open of a FIFO.
    if (QTest::qWaitFor(
            [&] {
                return came() || (started && started->state() == QProcess::NotRunning) || heldOnFifo() || allEnded();
            },
            timeoutMs)
        && pid)
        return pid;
    // Its hello may have come with its end.
    return came() ? pid : 0;
}

qint64 ProgramDriver::waitForConsole(QProcess *started, const QList<qint64> &before)
{
    // A console that ends before its dialog is up (one that refused its
    // folder) is not waited for: its end is told with its status.
    const qint64 pid = waitForNewProgram(QStringLiteral("Zenta_Console"), before, Patience, started);
    QString window;
    const bool up = pid
                    && QTest::qWaitFor(
                        [&] {
                            window = command(pid, QStringLiteral("window"), 1000);
                            return window.startsWith(QStringLiteral("ZentaConsole\t")) || !socketOf(pid)
                                   || (window.isEmpty() && heldOnFifo());
                        },
                        Patience)
                    && window.startsWith(QStringLiteral("ZentaConsole\t"));
    if (!up && started->state() == QProcess::NotRunning)
        qWarning("Zenta_Console ended before it was up: %s",
                 qPrintable(started->exitStatus() == QProcess::NormalExit
                                ? QStringLiteral("exit status %1").arg(started->exitCode())
                                : started->errorString()));
    return up ? pid : 0;
}

qint64 ProgramDriver::startWorkstation(const QString &program, const QString &folder, const QString &station,
                                      qint64 other, const std::function<bool(qint64)> &ready, int timeoutMs)
{
    const QByteArray before = qgetenv("ZENTA_STATION_ID");
    qputenv("ZENTA_STATION_ID", station.toUtf8());
    const int running = runningProcesses(program).size();
    QProcess *started = start(program, folder);
    if (before.isNull())
        qunsetenv("ZENTA_STATION_ID");
    else
        qputenv("ZENTA_STATION_ID", before);
    // The program started may end at once (a station refused, the other
    // workstation's instance asked to come to the front): not waited for.
    const auto ended = [started] { return started->state() == QProcess::NotRunning; };
    qint64 pid = 0;
    const bool up = QTest::qWaitFor([&] { return runningProcesses(program).size() > running || ended(); }, timeoutMs)
                    && QTest::qWaitFor(
                        [&] {
                            pid = waitForProgram(program, 1000);
                            return (pid && pid != other && ready(pid)) || ended();
                        },
                        timeoutMs)
                    && pid && pid != other && ready(pid);
    return up ? pid : 0;
}

bool ProgramDriver::waitFor(qint64 pid, const std::function<bool()> &condition, int timeoutMs)
{
    bool ended = false;
    const bool held = QTest::qWaitFor(
        [&] {
            if (condition())
                return true;
            ended = processGone(pid);
            return ended;
        },
        timeoutMs);
    // What it did last may have come as it ended.
    return (held && !ended) || condition();
}

QString ProgramDriver::activeTitle(qint64 pid)
{
    return command(pid, QStringLiteral("window")).section(QLatin1Char('\t'), 0, 0);
}

bool ProgramDriver::waitForTitle(qint64 pid, const QString &start, int timeoutMs)
{
    QString last;
    const bool up = QTest::qWaitFor(
                        [&] {
                            last = activeTitle(pid);
                            return last.startsWith(start) || !socketOf(pid);
                        },
                        timeoutMs)
                    && last.startsWith(start);
    if (!up)
        qWarning("waiting for %s, the window is %s", qPrintable(start), qPrintable(last));
    return up;
}

QLocalSocket *ProgramDriver::socketOf(qint64 pid) const
{
    QLocalSocket *socket = nullptr;
    for (const Peer &peer : std::as_const(m_peers))
        if (peer.pid == pid)
            socket = peer.socket;
    return socket && socket->state() == QLocalSocket::ConnectedState ? socket : nullptr;
}

QString ProgramDriver::command(qint64 pid, const QString &line, int timeoutMs)
{
    QLocalSocket *socket = socketOf(pid);
    if (!socket)
        return QString();
    QDeadlineTimer deadline(timeoutMs);
    const auto nextLine = [&]() -> std::optional<QByteArray> {
        while (!socket->canReadLine() && socket->state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
            socket->waitForReadyRead(50);
        if (!socket->canReadLine())
            return std::nullopt;
        return socket->readLine();
    };
    // The program answers every command in order, however late: the answers
    // still owed to commands that gave up (a poll with a short wait, on a
    // busy machine) come before this one's and are not taken for it.
    int &owed = m_owedAnswers[socket];
    for (; owed > 0; --owed)
        if (!nextLine())
            return QString();
    while (socket->canReadLine())
        socket->readLine();
    socket->write((line + QLatin1Char('\n')).toUtf8());
    socket->flush();
    if (const std::optional<QByteArray> answer = nextLine())
        return QString::fromUtf8(*answer).trimmed();
    ++owed;
    return QString();
}

QStringList ProgramDriver::messages() const
{
    QFile log(m_dir.filePath(QStringLiteral("messages.log")));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool ProgramDriver::waitForMessage(const QString &text, int timeoutMs)
{
    QString logged = text;
    logged.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const auto shown = [&] {
        const QStringList lines = messages();
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString &line) { return line.section(QLatin1Char('\t'), 1) == logged; });
    };
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (shown())
            return true;
        // Nobody is left to show it (the log read once more: the last
        // box may have been written as its program ended).
        if (allEnded())
            return shown();
        QTest::qWait(20);
    } while (!deadline.hasExpired());
    return false;
}

const QList<ConsoleModule> &consoleModules()
{
    static const QList<ConsoleModule> list{
        {1005, QStringLiteral("Zenta"), QStringLiteral("Zenta"), QStringLiteral("Zenta (")},
        {1001, QStringLiteral("ZentaAppointment"), QStringLiteral("ZentaAppointment"), QStringLiteral("ZentaAppointment")},
        {1002, QStringLiteral("ZentaPhoto"), QStringLiteral("ZentaPhoto"), QStringLiteral("ZentaPhoto")},
        {1006, QStringLiteral("Zenta_Marketing"), QStringLiteral("Zenta Marketing"), QStringLiteral("Zenta Marketing")}};
    return list;
}

QString loggedMessage(const QString &program, const QString &text)
{
    QString caption = program;
    for (const ConsoleModule &module : consoleModules())
        if (module.program == program)
            caption = module.caption;
    return caption + QLatin1Char('\t') + QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

QList<qint64> runningProcesses(const QString &program)
{
    const QString exe = QFileInfo(programPath(program)).canonicalFilePath();
    const QByteArray runtime = "XDG_RUNTIME_DIR=" + qgetenv("XDG_RUNTIME_DIR");
    QList<qint64> pids;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != exe)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(runtime)) {
            // A process that has ended but not yet been collected is no longer running.
            if (processGone(pid))
                continue;
            pids << pid;
        }
    }
    return pids;
}

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    if (!stat.readAll().contains(") Z "))
        return false;
    // The threads still ending are listed with the zombie's own.
    return QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() <= 1;
}

QString processFolder(qint64 pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath();
}

int paintingThreads(qint64 pid)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == zui::PaintingThreadName)
            ++count;
    }
    return count;
}

} // namespace ztest
