#include "platform/os/SingleInstance.h"

#include "platform/os/RuntimeFolder.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace zos {

static const char RaiseRequest[] = "raise\n";

SingleInstance::SingleInstance(const QString &programKey, QObject *parent)
    : QObject(parent)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return;
    const QString base = folder + QLatin1Char('/') + programKey;
    m_socketPath = base + QStringLiteral(".instance");
    if (m_lock.open(base + QStringLiteral(".instance.lock"), FileLock::OpenMode::CreateIfMissing)
        != FileLock::Status::Ok)
        return;
    if (m_lock.tryLockExclusive() == FileLock::Status::Busy) {
        m_primary = false;
        return;
    }
    // The lock decides who is first; the socket only carries the requests.
    // A socket file left by a first instance that crashed is in the way.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        return;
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
