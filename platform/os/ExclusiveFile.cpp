#include "platform/os/ExclusiveFile.h"

#include "platform/os/NoFollowFolder.h"

#include <QScopeGuard>

#include <cerrno>
#include <sys/resource.h>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

ExclusiveFile::Status ExclusiveFile::open(const QString &path, OpenMode mode)
{
    return open(AT_FDCWD, path, mode);
}

ExclusiveFile::Status ExclusiveFile::open(const NoFollowFolder &folder, const QString &name, OpenMode mode)
{
    // A folder that is missing holds no file; one that could not be opened
    // (the account's limit of open files) may: its error is the file's.
    if (!folder.isOpen()) {
        m_error.clear();
        m_errorNumber = 0;
        if (folder.error() == 0 || folder.error() == ENOENT)
            return Status::Missing;
        failed(folder.error());
        return Status::Failed;
    }
    return open(folder.fd(), name, mode);
}

ExclusiveFile::Status ExclusiveFile::open(int folderFd, const QString &path, OpenMode mode)
{
    m_error.clear();
    m_errorNumber = 0;
    // A file of the shared data folder: every user of every workstation
    // that works in it must be able to open it, as the folder allows.
    Status s = m_lock.openAt(folderFd, path, mode, 0666);
    if (s != Status::Ok)
        return s;
    s = m_lock.tryLockExclusive();
    if (s != Status::Ok)
        m_lock.close();
    return s;
}

qint64 ExclusiveFile::size() const
{
    struct stat st = {};
    if (!isOpen() || ::fstat(m_lock.handle(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

QByteArray ExclusiveFile::read(int maxBytes, bool *ok)
{
    QByteArray bytes(maxBytes, '\0');
    qsizetype got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::pread(m_lock.handle(), bytes.data() + got, size_t(maxBytes - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (ok)
                *ok = false;
            return {};
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    if (ok)
        *ok = true;
    return bytes;
}

bool ExclusiveFile::writeAt(const QByteArray &bytes, qint64 offset, qint64 *written)
{
    qsizetype done = 0;
    const auto tell = qScopeGuard([&] {
        if (written)
            *written = done;
    });
    // A write in place that the account's limit of a file's size would cut
    // is not begun: the file keeps all it held.
    rlimit limit{};
    if (!bytes.isEmpty() && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && quint64(offset) + quint64(bytes.size()) > quint64(limit.rlim_cur))
        return failed(EFBIG);
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(m_lock.handle(), bytes.constData() + done, size_t(bytes.size() - done),
                                   off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failed(n < 0 ? errno : ENOSPC);
        done += n;
    }
    return true;
}

bool ExclusiveFile::truncate(qint64 length)
{
    if (const int error = truncateTo(length); error != 0)
        return failed(error);
    return true;
}

int ExclusiveFile::takeRoom(qint64 length)
{
    if (length <= 0)
        return 0;
    int result;
    do {
        result = ::fallocate(m_lock.handle(), FALLOC_FL_KEEP_SIZE, 0, off_t(length));
    } while (result < 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

bool ExclusiveFile::writeFromStart(const QByteArray &bytes)
{
    return writeAt(bytes, 0);
}

bool ExclusiveFile::append(const QByteArray &bytes)
{
    struct stat st
    {};
    if (::fstat(m_lock.handle(), &st) != 0)
        return failed(errno);
    if (writeAt(bytes, st.st_size))
        return true;
    truncateTo(st.st_size);
    return false;
}

bool ExclusiveFile::failed(int error)
{
    m_errorNumber = error;
    m_error = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

int ExclusiveFile::truncateTo(qint64 length)
{
    int result;
    do {
        result = ::ftruncate(m_lock.handle(), off_t(length));
    } while (result < 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

bool ExclusiveFile::replaceContent(const QByteArray &bytes)
{
    if (const int error = truncateTo(0); error != 0)
        return failed(error);
    if (writeFromStart(bytes))
        return true;
    // What went in is taken out again (a disk that filled meanwhile would
    // leave a mail merge a list cut off in a line); the old content is not
    // kept to be put back, which would hold a second copy of a long list in
    // memory for the whole write.
    truncateTo(0);
    return false;
}

} // namespace zos
