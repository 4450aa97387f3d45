#include "tests/support/ProgramDriver.h"

#include "platform/ui/PaintingThreads.h"
#include "tests/support/TestDataFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace ztest {

ProgramDriver::ProgramDriver()
{
    m_server.listen(m_dir.filePath(QStringLiteral("driver")));
    connect(&m_server, &QLocalServer::newConnection, this, &ProgramDriver::accept);
}

ProgramDriver::~ProgramDriver()
{
    // Programs that others started (a module from the console's button) are
    // not children of the test: they end with it all the same.
    const QString programs = QFileInfo(programPath(QStringLiteral("Zenta_Console"))).canonicalPath();
    for (const Peer &peer : std::as_const(m_peers)) {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(peer.pid)).canonicalFilePath();
        if (!exe.isEmpty() && QFileInfo(exe).canonicalPath() == programs)
            ::kill(pid_t(peer.pid), SIGKILL);
    }
    for (QProcess *p : m_processes) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(Patience);
        }
        delete p;
    }
}

QProcessEnvironment ProgramDriver::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), m_platform);
    env.insert(QStringLiteral("ZENTA_MESSAGE_LOG"), m_dir.filePath(QStringLiteral("messages.log")));
    env.insert(QStringLiteral("ZENTA_UI_DRIVER"), m_server.fullServerName());
    return env;
}

QProcess *ProgramDriver::start(const QString &program, const QString &workingFolder, const QStringList &arguments)
{
    auto *p = new QProcess;
    p->setProcessEnvironment(environment());
    p->setWorkingDirectory(workingFolder);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(programPath(program), arguments);
    p->waitForStarted(Patience);
    m_processes << p;
    return p;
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

qint64 ProgramDriver::waitForProgram(const QString &programName, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        for (auto it = m_peers.crbegin(); it != m_peers.crend(); ++it)
            if (it->name == programName && it->socket->state() == QLocalSocket::ConnectedState)
                return it->pid;
        QTest::qWait(20);
    } while (!deadline.hasExpired());
    return 0;
}

qint64 ProgramDriver::startConsole(const QString &folder, QProcess **process)
{
    const QString console = QStringLiteral("Zenta_Console");
    QProcess *started = start(console, folder);
    if (process)
        *process = started;
    const qint64 pid = waitForProgram(console);
    QString window;
    const bool up = pid
                    && QTest::qWaitFor(
                        [&] {
                            window = command(pid, QStringLiteral("window"));
                            return window.startsWith(QStringLiteral("ZentaConsole\t")) || !socketOf(pid);
                        },
                        Patience)
                    && window.startsWith(QStringLiteral("ZentaConsole\t"));
    return up ? pid : 0;
}

qint64 ProgramDriver::startWorkstation(const QString &program, const QString &folder, const QString &station,
                                      qint64 other, const std::function<bool(qint64)> &ready, int timeoutMs)
{
    const QByteArray before = qgetenv("ZENTA_STATION_ID");
    qputenv("ZENTA_STATION_ID", station.toUtf8());
    const int running = runningProcesses(program).size();
    start(program, folder);
    if (before.isNull())
        qunsetenv("ZENTA_STATION_ID");
    else
        qputenv("ZENTA_STATION_ID", before);
    qint64 pid = 0;
    const bool up = QTest::qWaitFor([&] { return runningProcesses(program).size() > running; }, timeoutMs)
                    && QTest::qWaitFor(
                        [&] {
                            pid = waitForProgram(program, 1000);
                            return pid && pid != other && ready(pid);
                        },
                        timeoutMs);
    return up ? pid : 0;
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
    // An answer that came after its command gave up would be read as this
    // command's.
    while (socket->canReadLine())
        socket->readLine();
    socket->write((line + QLatin1Char('\n')).toUtf8());
    socket->flush();
    QDeadlineTimer deadline(timeoutMs);
    while (!socket->canReadLine() && socket->state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        socket->waitForReadyRead(50);
    return QString::fromUtf8(socket->readLine()).trimmed();
}

QStringList ProgramDriver::messages() const
{
    QFile log(m_dir.filePath(QStringLiteral("messages.log")));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool ProgramDriver::waitForMessage(const QString &text, int timeoutMs) const
{
    QString logged = text;
    logged.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    QDeadlineTimer deadline(timeoutMs);
    do {
        for (const QString &line : messages())
            if (line.section(QLatin1Char('\t'), 1) == logged)
                return true;
        QTest::qWait(20);
    } while (!deadline.hasExpired());
    return false;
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
