#pragma once

#include "platform/os/FileLock.h"

#include <QObject>
#include <QString>

class QLocalServer;

namespace zos {

// One running instance of a program per desktop user. The first start holds
// a lock in the user's runtime folder for as long as it runs and listens for
// later starts; a later start finds the lock taken, asks the first one to
// bring its window to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // programKey names the program ("Zenta_Console").
    explicit SingleInstance(const QString &programKey, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True for the first instance (and when the runtime folder is unusable,
    // so that the program still runs).
    bool isPrimary() const { return m_primary; }
    // Why the lock or the socket could not be made in the runtime folder
    // (a full disk, the account's limits: zos::runtimeFileProblem, whose
    // cure ends with startAgain), empty when they were. Without them the
    // program could run twice for the user: it tells this and ends.
    QString problem(const QString &startAgain) const;
    // From a later instance: asks the first one to raise its window. True
    // when the request was delivered.
    bool askPrimaryToRaise(int timeoutMs = 3000);

signals:
    // A later instance asked this one to bring its window to the front.
    void raiseRequested();

private:
    QString m_socketPath;
    // The file that could not be made, and the system's error number.
    QString m_failedPath;
    int m_failedError = 0;
    FileLock m_lock;
    QLocalServer *m_server = nullptr;
    bool m_primary = true;
};

} // namespace zos
