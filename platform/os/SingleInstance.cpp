#include "platform/os/SingleInstance.h"

#include "platform/os/RuntimeFolder.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zos {

static const char RaiseRequest[] = "raise\n";

// A socket listening at the path, for this user alone (the folder is the
// user's alone too): its descriptor, or minus the system's error number of
// the call that failed, so that a full disk is told as such (Qt's own
// listen words only some causes and loses the number).
static int listenAt(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return -ENAMETOOLONG;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -errno;
    // The socket lies in this account's own runtime folder, closed to
    // others: not a file of the data folder.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(native.constData(), 0600) != 0 || ::listen(fd, 50) != 0) {
        const int error = errno;
        ::close(fd);
        return -error;
    }
    return fd;
}

SingleInstance::SingleInstance(const QString &programKey, QObject *parent)
    : QObject(parent)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return;
    const QString base = folder + QLatin1Char('/') + programKey;
    m_socketPath = base + QStringLiteral(".instance");
    const QString lockPath = base + QStringLiteral(".instance.lock");
    if (m_lock.open(lockPath, FileLock::OpenMode::CreateIfMissing) != FileLock::Status::Ok) {
        m_failedPath = lockPath;
        m_failedError = m_lock.errorNumber();
        return;
    }
    const FileLock::Status first = m_lock.tryLockExclusive();
    if (first == FileLock::Status::Busy) {
        m_primary = false;
        return;
    }
    if (first != FileLock::Status::Ok) {
        m_failedPath = lockPath;
        m_failedError = m_lock.errorNumber();
        return;
    }
    // The lock decides who is first; the socket only carries the requests.
    // A socket file left by a first instance that crashed is in the way.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    const int listening = listenAt(m_socketPath);
    if (listening < 0) {
        m_failedPath = m_socketPath;
        m_failedError = -listening;
        return;
    }
    if (!m_server->listen(qintptr(listening))) {
        ::close(listening);
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                while (peer->canReadLine()) {
                    if (peer->readLine() == RaiseRequest)
                        emit raiseRequested();
                }
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::problem(const QString &startAgain) const
{
    if (m_failedPath.isEmpty())
        return QString();
    return runtimeFileProblem(m_failedPath, m_failedError, startAgain);
}

bool SingleInstance::askPrimaryToRaise(int timeoutMs)
{
    if (m_primary || m_socketPath.isEmpty())
        return false;
    // The first instance may hold its lock a moment before it listens.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(RaiseRequest);
            const bool sent = socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(100);
            return sent;
        }
        QThread::msleep(20);
    }
    return false;
}

} // namespace zos
