#include "platform/db/FileGuard.h"

#include "platform/os/FolderFile.h"

#include <QFile>

#include <cerrno>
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

int guardedOpen(const char *path, int flags, int mode)
{
    const int fd = zos::openFolderFile(AT_FDCWD, path, flags, mode_t(mode));
    if (fd >= 0)
        return fd;
    const int error = errno;
    const QByteArray name(path);
    const bool besideDatabase = name.endsWith("-journal") || name.endsWith("-wal") || name.endsWith("-shm");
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

int guardedFchown(int fd, uid_t owner, gid_t group)
{
    // Only a file this account made, with no other name: a file of another
    // account keeps its owner, and nothing outside the folder changes hands.
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid())
        return 0;
    return ::fchown(fd, owner, group);
}

} // namespace

void guardFileOpens()
{
    static const bool installed = [] {
        sqlite3_vfs *unix = ::sqlite3_vfs_find("unix");
        if (!unix || !unix->xSetSystemCall)
            return false;
        // Every Unix file layer of SQLite shares this one table of calls.
        return unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&guardedOpen)) == SQLITE_OK
               && unix->xSetSystemCall(unix, "fchown", reinterpret_cast<sqlite3_syscall_ptr>(&guardedFchown))
                      == SQLITE_OK
               && unix->xSetSystemCall(unix, "readlink", reinterpret_cast<sqlite3_syscall_ptr>(&guardedReadlink))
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
    const QByteArray full = QFile::encodeName(databasePath);
    const QByteArray database = full.mid(full.lastIndexOf('/') + 1);
    const QByteArray name = refusal.path.mid(refusal.path.lastIndexOf('/') + 1);
    if (refusal.cause.isEmpty() || database.isEmpty() || !name.startsWith(database))
        return QString();
    const QByteArray rest = name.mid(database.size());
    if (!rest.isEmpty() && rest != "-journal" && rest != "-wal" && rest != "-shm")
        return QString();
    return refusal.cause;
}

} // namespace zdb
