#include "platform/db/FileGuard.h"

#include "platform/os/FolderFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdb {

namespace {

struct Refusal
{
    QByteArray path;
    QString cause;
};

thread_local Refusal lastRefusal;

struct Failure
{
    QByteArray path;
    int error = 0;
    bool opening = false;
};

thread_local Failure lastFailure;

// Whether name is the database's file or one SQLite keeps beside it.
bool ofDatabase(const QByteArray &name, const QString &databasePath)
{
    const QByteArray full = QFile::encodeName(databasePath);
    const QByteArray database = full.mid(full.lastIndexOf('/') + 1);
    const QByteArray file = name.mid(name.lastIndexOf('/') + 1);
    if (database.isEmpty() || !file.startsWith(database))
        return false;
    const QByteArray rest = file.mid(database.size());
    return rest.isEmpty() || rest == "-journal" || rest == "-wal" || rest == "-shm";
}

int guardedOpen(const char *path, int flags, int mode)
{
    const QByteArray name(path);
    const bool besideDatabase = name.endsWith("-journal") || name.endsWith("-wal") || name.endsWith("-shm");
    // SQLite makes a journal, log or index with the database's mode, and
    // run by the superuser gives it the database's owner and group: any
    // member of the office may have put a database of its own there, with
    // the owner and rights it chose (one no other member may write, one
    // every account may read). What this program makes is its own, in the
    // mode every file the program makes gets (its mask: 0660 in the data
    // folder, whose group it takes).
    if ((flags & O_CREAT) && besideDatabase)
        mode = 0666;
    const int fd = zos::openFolderFile(AT_FDCWD, path, flags, mode_t(mode));
    if (fd >= 0) {
        // Opened after all (to read, where writing was refused).
        if (lastFailure.path == path)
            lastFailure = Failure{};
        return fd;
    }
    const int error = errno;
    lastFailure = Failure{name, error, true};
    // SQLite also opens the database's folder (reached as the installation
    // gives it, through a link where it is one) and /dev/urandom, to read:
    // those are taken as they are, a folder (never in the place of a
    // journal, log or index, which SQLite would then take as one it may
    // only read) or a device of /dev.
    if ((error == ELOOP || error == EISDIR || error == ENXIO) && (flags & O_ACCMODE) == O_RDONLY
        && !(flags & O_CREAT)) {
        // Looked at first, held without opening it: a file a link leads to
        // is never opened, a FIFO never waited on.
        const int held = ::open(path, O_PATH | O_CLOEXEC);
        struct stat st
        {};
        const bool folder = held >= 0 && ::fstat(held, &st) == 0 && S_ISDIR(st.st_mode) && !besideDatabase;
        const bool device = held >= 0 && S_ISCHR(st.st_mode) && name.startsWith("/dev/");
        int other = -1;
        if (folder || device) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(held);
            do {
                other = ::open(self.constData(), flags | O_NONBLOCK | O_NOCTTY | (folder ? O_DIRECTORY : 0), mode);
            } while (other < 0 && errno == EINTR);
        }
        if (held >= 0)
            ::close(held);
        if (other >= 0) {
            ::fcntl(other, F_SETFL, ::fcntl(other, F_GETFL) & ~O_NONBLOCK);
            lastFailure = Failure{};
            return other;
        }
    }
    // A database this account may not write SQLite opens to read instead:
    // that is told where a write fails (Database's notWritable). Only a
    // journal, log or index of another account's stops it here.
    if (error != ENOENT && ((error != EACCES && error != EPERM) || besideDatabase)) {
        const QString cause = zos::folderFileCause(QFile::decodeName(path), error);
        if (!cause.isEmpty())
            lastRefusal = Refusal{name, cause};
    }
    errno = error;
    return -1;
}

// SQLite follows every link of a database's path before it opens the file
// (to name its journal beside the file itself): a link in the place of a
// database would have the database, its journal and its log opened where
// the link points, a missing file made there. A link is followed only to a
// folder (the data folder reached as the installation gives it); any other
// is refused, and so is the database. What SQLite goes on with is the text
// read here, so that text is what is looked at: it must lead to the very
// folder the link led to when it was held (a link swapped for another
// between the look and the read is refused).
ssize_t guardedReadlink(const char *path, char *buffer, size_t size)
{
    const int held = ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat folder
    {
    }, named{};
    ssize_t length = -1;
    if (held >= 0 && ::fstat(held, &folder) == 0 && size > 0) {
        length = ::readlink(path, buffer, size);
        if (length > 0 && size_t(length) < size) {
            QByteArray target(buffer, length);
            if (!target.startsWith('/')) {
                const QByteArray link(path);
                target.prepend(link.left(link.lastIndexOf('/') + 1));
            }
            if (::stat(target.constData(), &named) != 0 || !S_ISDIR(named.st_mode) || named.st_dev != folder.st_dev
                || named.st_ino != folder.st_ino)
                length = -1;
        } else if (length >= 0) {
            length = -1;
        }
    }
    if (held >= 0)
        ::close(held);
    if (length >= 0)
        return length;
    const QString cause = zos::folderFileCause(QFile::decodeName(path), ELOOP);
    if (!cause.isEmpty())
        lastRefusal = Refusal{QByteArray(path), cause};
    errno = ELOOP;
    return -1;
}

// The calls of SQLite's file layer that read, write and cut files, as the
// system gave them: each failure is noted with its file (by the
// descriptor's name) and error number before SQLite sees it.
struct Calls
{
    sqlite3_syscall_ptr read = nullptr;
    sqlite3_syscall_ptr pread = nullptr;
    sqlite3_syscall_ptr pread64 = nullptr;
    sqlite3_syscall_ptr write = nullptr;
    sqlite3_syscall_ptr pwrite = nullptr;
    sqlite3_syscall_ptr pwrite64 = nullptr;
    sqlite3_syscall_ptr ftruncate = nullptr;
    sqlite3_syscall_ptr fallocate = nullptr;
};

Calls &system()
{
    static Calls calls;
    return calls;
}

template<typename Result>
Result noted(int fd, Result result)
{
    // A call the system broke off, and a way to take room it does not
    // have, SQLite tries again or otherwise: no failure of the file.
    if (result < 0 && errno != EINTR && errno != EAGAIN && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        char name[PATH_MAX];
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        const ssize_t length = ::readlink(self.constData(), name, sizeof name - 1);
        lastFailure = Failure{length > 0 ? QByteArray(name, int(length)) : QByteArray(), error, false};
        errno = error;
    }
    return result;
}

ssize_t guardedRead(int fd, void *buffer, size_t count)
{
    return noted(fd, reinterpret_cast<ssize_t (*)(int, void *, size_t)>(system().read)(fd, buffer, count));
}

ssize_t guardedPread(int fd, void *buffer, size_t count, off_t offset)
{
    return noted(fd,
                 reinterpret_cast<ssize_t (*)(int, void *, size_t, off_t)>(system().pread)(fd, buffer, count, offset));
}

ssize_t guardedPread64(int fd, void *buffer, size_t count, off64_t offset)
{
    return noted(
        fd, reinterpret_cast<ssize_t (*)(int, void *, size_t, off64_t)>(system().pread64)(fd, buffer, count, offset));
}

ssize_t guardedWrite(int fd, const void *buffer, size_t count)
{
    return noted(fd, reinterpret_cast<ssize_t (*)(int, const void *, size_t)>(system().write)(fd, buffer, count));
}

ssize_t guardedPwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    return noted(fd, reinterpret_cast<ssize_t (*)(int, const void *, size_t, off_t)>(system().pwrite)(fd, buffer, count,
                                                                                                      offset));
}

ssize_t guardedPwrite64(int fd, const void *buffer, size_t count, off64_t offset)
{
    return noted(fd, reinterpret_cast<ssize_t (*)(int, const void *, size_t, off64_t)>(system().pwrite64)(
                         fd, buffer, count, offset));
}

int guardedFtruncate(int fd, off_t length)
{
    return noted(fd, reinterpret_cast<int (*)(int, off_t)>(system().ftruncate)(fd, length));
}

int guardedFallocate(int fd, off_t offset, off_t length)
{
    return noted(fd, reinterpret_cast<int (*)(int, off_t, off_t)>(system().fallocate)(fd, offset, length));
}

// SQLite's only two calls that give a file it made another's owner or
// rights: the database's, for a journal, log or index it made (see
// guardedOpen). They keep this program's own.
int guardedFchown(int, uid_t, gid_t)
{
    return 0;
}

int guardedFchmod(int, mode_t)
{
    return 0;
}

} // namespace

void guardFileOpens()
{
    static const bool installed = [] {
        sqlite3_vfs *unix = ::sqlite3_vfs_find("unix");
        if (!unix || !unix->xSetSystemCall)
            return false;
        // Every Unix file layer of SQLite shares this one table of calls.
        // The calls that read, write and cut are wrapped where SQLite has
        // them (a build may leave some out).
        const struct
        {
            const char *name;
            sqlite3_syscall_ptr *original;
            sqlite3_syscall_ptr guarded;
        } wrapped[] = {
            {"read", &system().read, reinterpret_cast<sqlite3_syscall_ptr>(&guardedRead)},
            {"pread", &system().pread, reinterpret_cast<sqlite3_syscall_ptr>(&guardedPread)},
            {"pread64", &system().pread64, reinterpret_cast<sqlite3_syscall_ptr>(&guardedPread64)},
            {"write", &system().write, reinterpret_cast<sqlite3_syscall_ptr>(&guardedWrite)},
            {"pwrite", &system().pwrite, reinterpret_cast<sqlite3_syscall_ptr>(&guardedPwrite)},
            {"pwrite64", &system().pwrite64, reinterpret_cast<sqlite3_syscall_ptr>(&guardedPwrite64)},
            {"ftruncate", &system().ftruncate, reinterpret_cast<sqlite3_syscall_ptr>(&guardedFtruncate)},
            {"fallocate", &system().fallocate, reinterpret_cast<sqlite3_syscall_ptr>(&guardedFallocate)},
        };
        for (const auto &call : wrapped) {
            *call.original = unix->xGetSystemCall(unix, call.name);
            if (*call.original && unix->xSetSystemCall(unix, call.name, call.guarded) != SQLITE_OK)
                return false;
        }
        return unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&guardedOpen)) == SQLITE_OK
               && unix->xSetSystemCall(unix, "fchown", reinterpret_cast<sqlite3_syscall_ptr>(&guardedFchown))
                      == SQLITE_OK
               && unix->xSetSystemCall(unix, "readlink", reinterpret_cast<sqlite3_syscall_ptr>(&guardedReadlink))
                      == SQLITE_OK
               && unix->xSetSystemCall(unix, "fchmod", reinterpret_cast<sqlite3_syscall_ptr>(&guardedFchmod))
                      == SQLITE_OK;
    }();
    Q_UNUSED(installed);
}

QString takeRefusedOpen(const QString &databasePath)
{
    Refusal refusal = std::move(lastRefusal);
    lastRefusal = Refusal{};
    // By the file's name: SQLite names the files by the path it reached
    // through the folder's links.
    if (refusal.cause.isEmpty() || !ofDatabase(refusal.path, databasePath))
        return QString();
    return refusal.cause;
}

FileFailure takeFileFailure(const QString &databasePath)
{
    Failure failure = std::move(lastFailure);
    lastFailure = Failure{};
    if (failure.error == 0 || !ofDatabase(failure.path, databasePath))
        return FileFailure{};
    return FileFailure{QFile::decodeName(failure.path), failure.error, failure.opening};
}

} // namespace zdb
