#include "platform/os/NamedSharedMemory.h"

#include "platform/os/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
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

NamedSharedMemory::Result NamedSharedMemory::failed(const QString &error)
{
    m_error = error;
    detach();
    return Result::Failed;
}

NamedSharedMemory::Result NamedSharedMemory::map(int size, bool fresh)
{
    const int fd = m_lock.handle();
    if (fresh) {
        // Whatever a holder that has gone left behind is dropped: a new
        // block reads as zeros.
        if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, off_t(size)) != 0)
            return failed(QStringLiteral("cannot size the shared block: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    } else {
        struct stat st{};
        if (::fstat(fd, &st) != 0 || st.st_size < off_t(size))
            return failed(QStringLiteral("the shared block is smaller than %1 bytes").arg(size));
    }
    void *p = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return failed(QStringLiteral("cannot map the shared block: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    m_data = static_cast<char *>(p);
    m_size = size;
    return fresh ? Result::Created : Result::Attached;
}

NamedSharedMemory::Result NamedSharedMemory::create(const QString &name, int size)
{
    detach();
    const QString path = filePath(name);
    if (path.isEmpty())
        return failed(QStringLiteral("no runtime folder for the shared block"));
    if (m_lock.open(path, FileLock::OpenMode::CreateIfMissing) != FileLock::Status::Ok)
        return failed(m_lock.errorString());

    // Alone on the file: no program holds the block, so it starts afresh.
    // The exclusive lock keeps programs that open it meanwhile waiting until
    // it is ready; turning it into a shared one lets them in.
    const FileLock::Status alone = m_lock.tryLockExclusive();
    if (alone == FileLock::Status::Ok) {
        const Result r = map(size, true);
        if (r == Result::Failed)
            return r;
        if (m_lock.lockShared(true) != FileLock::Status::Ok)
            return failed(m_lock.errorString());
        return r;
    }
    if (alone != FileLock::Status::Busy)
        return failed(m_lock.errorString());
    if (m_lock.lockShared(true) != FileLock::Status::Ok)
        return failed(m_lock.errorString());
    return map(size, false);
}

NamedSharedMemory::Result NamedSharedMemory::open(const QString &name, int size)
{
    detach();
    const QString path = filePath(name);
    if (path.isEmpty())
        return Result::Missing;
    const FileLock::Status opened = m_lock.open(path, FileLock::OpenMode::Existing);
    if (opened == FileLock::Status::Missing) {
        m_error = m_lock.errorString();
        detach();
        return Result::Missing;
    }
    if (opened != FileLock::Status::Ok)
        return failed(m_lock.errorString());
    // Waits while a creator is still setting the block up.
    if (m_lock.lockShared(true) != FileLock::Status::Ok)
        return failed(m_lock.errorString());
    if (!m_lock.othersHoldLock()) {
        // Only the file is left: the programs that held the block have ended.
        m_error = QStringLiteral("no running program holds %1").arg(name);
        detach();
        return Result::Missing;
    }
    return map(size, false);
}

} // namespace zos
