/*
 * Mounts a small tmpfs over a folder, in a mount namespace private to the process, and uses it up
 * with filler files until the kernel reports ENOSPC. The constructor ends with either m_mounted
 * set or the reason in m_why, and without a mount the other methods do nothing. An account other
 * than root must go through runWhereDisksMount() first: it runs the test again in a child with the
 * variable set to "enter", and the constructor there goes on only if it finds "in".
 */
#include "tests/support/FullDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace ztest {

namespace {

// makeRoom() deletes by this prefix, so a test's own files on the disk must not begin with it.
const char FillerName[] = ".filler";

// Set by the test to "enter" for a child of its (which then enters its own
// namespaces at its start, tests/support/TestRun.cpp), which sets it to
// "in", or to why it could not.
const char OwnMountsVariable[] = "ZENTA_TEST_OWN_MOUNTS";

// This process's own mount namespace, its mounts private to it: made once.
QString ownMountNamespace()
{
    // The static runs this once per process; later disks share the namespace, or get the same
    // reason for failure.
    static QString why = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of its own: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        // A new namespace can inherit shared mounts; unless they are made private, all the way
        // down, the disk could appear outside this process.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts cannot be made private: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }();
    return why;
}

} // namespace

FullDisk::FullDisk(const QString &folder, int kilobytes, int names)
    : m_folder(QDir(folder).absolutePath())
{
    if (::geteuid() != 0) {
        const QString namespaces = qEnvironmentVariable(OwnMountsVariable);
        if (namespaces != QLatin1String("in")) {
            m_why = namespaces.isEmpty()
                        ? QStringLiteral("a disk is mounted by root, or by a test run where disks mount "
                                         "(ZTEST_WHERE_DISKS_MOUNT)")
                        : QStringLiteral("no namespaces of the test's own, where it may mount a disk: %1").arg(namespaces);
            return;
        }
    }
    m_why = ownMountNamespace();
    if (!m_why.isEmpty())
        return;
    QDir().mkpath(m_folder);
    // 512 kilobytes and 4 names give "size=512k,mode=0770,nr_inodes=4": three files besides the
    // disk's own folder.
    QString mountOptions = QStringLiteral("size=%1k,mode=0770").arg(kilobytes);
    if (names > 0)
        mountOptions += QStringLiteral(",nr_inodes=%1").arg(names);
    const QByteArray options = mountOptions.toLatin1();
    if (::mount("zenta-test-full-disk", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        m_why = QStringLiteral("no disk can be mounted at %1: %2")
                    .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    // Detaching works even while a file on the disk is still open, where a plain unmount would
    // fail as busy.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool FullDisk::fill(int leftKilobytes)
{
    if (!m_mounted)
        return false;
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(QLatin1String(FillerName)));
    // Appending lets a second call go on from the filler's end: fill(64) and then fill() takes the
    // last 64 kilobytes too.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    int error = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), std::size_t(block.size()));
        if (n < 0) {
            error = errno;
            if (error == EINTR)
                continue;
            break;
        }
        if (n < block.size()) {
            // The last bytes that fit; the next write tells.
            continue;
        }
    }
    bool full = error == ENOSPC;
    if (full && leftKilobytes > 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        // A filler of 512 KiB with 64 to leave is cut from 524288 to 458752 bytes; asking for more
        // than it holds cuts it to 0.
        full = size >= 0 && ::ftruncate(fd, qMax<off_t>(0, size - off_t(leftKilobytes) * 1024)) == 0;
    }
    ::close(fd);
    return full;
}

bool FullDisk::fillNames()
{
    if (!m_mounted)
        return false;
    // A disk of the system's many names would take long to fill.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray path =
            QFile::encodeName(QDir(m_folder).filePath(QStringLiteral("%1-name-%2").arg(QLatin1String(FillerName)).arg(i)));
        // O_EXCL refuses a name that exists, so makeRoom() must come between two calls.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno == ENOSPC;
        ::close(fd);
    }
    return false;
}

void FullDisk::makeRoom()
{
    if (!m_mounted)
        return;
    QDir folder(m_folder);
    // The names begin with a dot, so without QDir::Hidden the list would miss them.
    for (const QString &name :
         folder.entryList({QLatin1String(FillerName) + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

OrdinaryUserRun runWhereDisksMount()
{
    // Root, or the child that entered its namespaces (or failed to, which
    // its FullDisk tells).
    if (::geteuid() == 0 || qEnvironmentVariableIsSet(OwnMountsVariable))
        return OrdinaryUserRun();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits this, so the test above lets it go on instead of starting a child of its
    // own.
    environment.insert(QLatin1String(OwnMountsVariable), QStringLiteral("enter"));
    OrdinaryUserRun run = rerunThisTest(QString(), {}, environment, QDir::currentPath());
    run.output = QStringLiteral("where disks mount: %1").arg(run.output);
    return run;
}

} // namespace ztest
