#include "platform/os/FileLock.h"

#include "platform/os/FolderFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

FileLock::~FileLock()
{
    close();
}

FileLock::FileLock(FileLock &&other) noexcept
    : m_fd(other.m_fd)
    , m_path(std::move(other.m_path))
    , m_error(std::move(other.m_error))
    , m_errorNumber(other.m_errorNumber)
{
    other.m_fd = -1;
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_errorNumber = other.m_errorNumber;
        other.m_fd = -1;
    }
    return *this;
}

FileLock::Status FileLock::fail(int error, const char *what)
{
    m_errorNumber = error;
    m_error = QStringLiteral("%1 %2: %3").arg(QLatin1String(what), m_path,
                                               QString::fromLocal8Bit(std::strerror(error)));
    switch (error) {
    case ENOENT: return Status::Missing;
    case EACCES:
    case EPERM:
    case EROFS: return Status::Denied;
    case EAGAIN: return Status::Busy;
    default: return Status::Failed;
    }
}

FileLock::Status FileLock::open(const QString &path, OpenMode mode, unsigned createRights)
{
    return openAt(AT_FDCWD, path, mode, createRights);
}

FileLock::Status FileLock::openAt(int folderFd, const QString &path, OpenMode mode, unsigned createRights)
{
    close();
    m_path = path;
    // Never through a link (the folders these files lie in are written by
    // every user of the office: a link there would have the write land in
    // whatever file it points to), and only a regular file with this one
    // name (a second name may lie outside the folder): opened without
    // waiting, so a FIFO in its place holds nothing up, and then refused.
    int flags = O_RDWR | O_CLOEXEC;
    if (mode == OpenMode::CreateIfMissing)
        flags |= O_CREAT;
    const int fd = openFolderFile(folderFd, QFile::encodeName(path).constData(), flags, mode_t(createRights));
    if (fd < 0) {
        const int error = errno;
        const Status status = fail(error, "cannot open");
        return error == ELOOP || error == EMLINK || error == ENXIO || error == EISDIR ? Status::Failed : status;
    }
    m_fd = fd;
    return Status::Ok;
}

void FileLock::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);   // drops the lock
        m_fd = -1;
    }
}

FileLock::Status FileLock::lock(short type, bool wait)
{
    if (m_fd < 0)
        return fail(EBADF, "no open file for");
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;   // the whole file, however long it grows
    int rc;
    do {
        rc = ::fcntl(m_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return fail(errno == EACCES ? EAGAIN : errno, "cannot lock");
    return Status::Ok;
}

FileLock::Status FileLock::tryLockExclusive()
{
    return lock(F_WRLCK, false);
}

FileLock::Status FileLock::lockShared(bool wait)
{
    return lock(F_RDLCK, wait);
}

void FileLock::unlock()
{
    if (m_fd >= 0)
        lock(F_UNLCK, false);
}

bool FileLock::othersHoldLock() const
{
    if (m_fd < 0)
        return false;
    // Asking for an exclusive lock reports any lock of another open file:
    // this object's own lock never stands in its way.
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_OFD_GETLK, &fl) < 0)
        return false;
    return fl.l_type != F_UNLCK;
}

} // namespace zos
