#include "platform/os/NamedSharedMemory.h"

#include "platform/os/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

NamedSharedMemory::~NamedSharedMemory()
{
    detach();
}

QString NamedSharedMemory::filePath(const QString &name)
{
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

void NamedSharedMemory::detach()
{
    if (m_data) {
        ::munmap(m_data, size_t(m_size));
        m_data = nullptr;
        m_size = 0;
    }
    m_lock.close();
}

NamedSharedMemory::Result NamedSharedMemory::failed(const QString &error, int errorNumber)
{
    m_error = error;
    m_errorNumber = errorNumber;
    detach();
    return Result::Failed;
}

bool NamedSharedMemory::reserve(bool fresh, int size)
{
    const int fd = m_lock.handle();
    int error = 0;
    if (fresh) {
        // Alone on the emptied file: where the file system has no way to
        // take room, the library writes zeros into every block instead,
        // which nobody can write over now.
        do
            error = ::posix_fallocate(fd, 0, off_t(size));
        while (error == EINTR);
        // What was taken before the disk was full is given back.
        if (error != 0) {
            [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
        }
    } else {
        // Joined: the pages the block's maker left without room (a page
        // never written reads as zeros) get theirs; nothing written
        // changes, nor the size. A file system with no way to take room
        // has had every block written by the block's maker.
        do
            error = ::fallocate(fd, 0, 0, off_t(size)) == 0 ? 0 : errno;
        while (error == EINTR);
        if (error == EOPNOTSUPP || error == ENOSYS)
            error = 0;
    }
    if (error == 0)
        return true;
    failed(QStringLiteral("cannot take room for the shared block %1: %2")
               .arg(m_path, QString::fromLocal8Bit(std::strerror(error))),
           error);
    return false;
}

NamedSharedMemory::Result NamedSharedMemory::map(int size, bool fresh)
{
    const int fd = m_lock.handle();
    if (fresh) {
        // Whatever a holder that has gone left behind is dropped: a new
        // block reads as zeros.
        if (::ftruncate(fd, 0) != 0) {
            const int error = errno;
            return failed(QStringLiteral("cannot empty the shared block %1: %2")
                              .arg(m_path, QString::fromLocal8Bit(std::strerror(error))),
                          error);
        }
    } else {
        struct stat st{};
        if (::fstat(fd, &st) != 0 || st.st_size < off_t(size))
            return failed(QStringLiteral("the shared block is smaller than %1 bytes").arg(size));
    }
    // Before the block is mapped: no write into it can meet a full disk.
    if (!reserve(fresh, size))
        return Result::Failed;
    void *p = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        const int error = errno;
        return failed(QStringLiteral("cannot map the shared block: %1").arg(QString::fromLocal8Bit(std::strerror(error))),
                      error);
    }
    m_data = static_cast<char *>(p);
    m_size = size;
    return fresh ? Result::Created : Result::Attached;
}

NamedSharedMemory::Result NamedSharedMemory::create(const QString &name, int size)
{
    detach();
    m_error.clear();
    m_errorNumber = 0;
    const QString path = filePath(name);
    if (path.isEmpty())
        return failed(QStringLiteral("no runtime folder for the shared block"));
    m_path = path;
    if (m_lock.open(path, FileLock::OpenMode::CreateIfMissing) != FileLock::Status::Ok)
        return failed(m_lock.errorString(), m_lock.errorNumber());

    // Alone on the file: no program holds the block, so it starts afresh.
    // The exclusive lock keeps programs that open it meanwhile waiting until
    // it is ready; turning it into a shared one lets them in.
    const FileLock::Status alone = m_lock.tryLockExclusive();
    if (alone == FileLock::Status::Ok) {
        const Result r = map(size, true);
        if (r == Result::Failed)
            return r;
        if (m_lock.lockShared(true) != FileLock::Status::Ok)
            return failed(m_lock.errorString(), m_lock.errorNumber());
        return r;
    }
    if (alone != FileLock::Status::Busy)
        return failed(m_lock.errorString(), m_lock.errorNumber());
    if (m_lock.lockShared(true) != FileLock::Status::Ok)
        return failed(m_lock.errorString(), m_lock.errorNumber());
    return map(size, false);
}

NamedSharedMemory::Result NamedSharedMemory::open(const QString &name, int size)
{
    detach();
    m_error.clear();
    m_errorNumber = 0;
    const QString path = filePath(name);
    m_path = path;
    if (path.isEmpty())
        return Result::Missing;
    const FileLock::Status opened = m_lock.open(path, FileLock::OpenMode::Existing);
    if (opened == FileLock::Status::Missing) {
        m_error = m_lock.errorString();
        detach();
        return Result::Missing;
    }
    if (opened != FileLock::Status::Ok)
        return failed(m_lock.errorString(), m_lock.errorNumber());
    // Waits while a creator is still setting the block up.
    if (m_lock.lockShared(true) != FileLock::Status::Ok)
        return failed(m_lock.errorString(), m_lock.errorNumber());
    if (!m_lock.othersHoldLock()) {
        // Only the file is left: the programs that held the block have ended.
        m_error = QStringLiteral("no running program holds %1").arg(name);
        detach();
        return Result::Missing;
    }
    return map(size, false);
}

} // namespace zos
