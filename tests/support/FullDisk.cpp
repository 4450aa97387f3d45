#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace ztest {

namespace {

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

FullDisk::FullDisk(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
{
    if (!QDir().mkpath(m_folder)) {
        m_problem = QStringLiteral("cannot make %1").arg(m_folder);
        return;
    }
    const QByteArray where = QFile::encodeName(m_folder);
    // A few pages: the file system's own bookkeeping and nothing more.
    if (::mount("zenta-full-disk", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0777") != 0) {
        m_problem = QStringLiteral("a full disk needs a file system of its own, and mounting one was refused (%1)")
                        .arg(systemText(errno));
        return;
    }
    m_mounted = true;
    // Filled to the last byte: whatever is written next finds no room.
    const QByteArray filler = where + "/filler";
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_problem = QStringLiteral("cannot fill the full disk (%1)").arg(systemText(errno));
        return;
    }
    const QByteArray block(4096, 'x');
    int code = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n > 0)
            continue;
        code = n < 0 ? errno : EIO;
        if (code != EINTR)
            break;
    }
    ::close(fd);
    if (code != ENOSPC)
        m_problem = QStringLiteral("the full disk took more than it should (%1)").arg(systemText(code));
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

} // namespace ztest
