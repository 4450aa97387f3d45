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
    if (fd >= 0)
        return fd;
    const int error = errno;
    // SQLite also opens the database's folder (reached as the installation
    // gives it, through a link where it is one) and /dev/urandom, to read:
    // those are taken as they are, a folder (never in the place of a
    // journal, log or index, which SQLite would then take as one it may
    // only read) or a device of /dev.
    if ((error == ELOOP || error == EISDIR || error == ENXIO) && (flags & O_ACCMODE) == O_RDONLY
        && !(flags & O_CREAT)) {
        int other;
        do {
            other = ::open(path, flags | O_NONBLOCK | O_NOCTTY, mode);
        } while (other < 0 && errno == EINTR);
        struct stat st
        {};
        if (other >= 0 && ::fstat(other, &st) == 0
            && ((S_ISDIR(st.st_mode) && !besideDatabase) || (S_ISCHR(st.st_mode) && name.startsWith("/dev/")))) {
            ::fcntl(other, F_SETFL, ::fcntl(other, F_GETFL) & ~O_NONBLOCK);
            return other;
        }
        if (other >= 0)
            ::close(other);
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
// is refused, and so is the database.
ssize_t guardedReadlink(const char *path, char *buffer, size_t size)
{
    struct stat st
    {};
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return ::readlink(path, buffer, size);
    const QString cause = zos::folderFileCause(QFile::decodeName(path), ELOOP);
    if (!cause.isEmpty())
        lastRefusal = Refusal{QByteArray(path), cause};
    errno = ELOOP;
    return -1;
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
