#include "platform/os/FolderFile.h"

#include "platform/os/Accounts.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

namespace {

// What keeps an entry from being a file of the folder: 0 when nothing.
int refusalOf(const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    if (st.st_nlink != 1)
        return EMLINK;
    return 0;
}

int openRetrying(int at, const char *path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::openat(at, path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int closeFailing(int fd, int error)
{
    ::close(fd);
    errno = error;
    return -1;
}

bool closedFailing(int fd, int error)
{
    closeFailing(fd, error);
    return false;
}

// The descriptor the caller gets: still a file of the folder (and the very
// one looked at, where one was), emptied where it asked, waiting as it asked.
int kept(int fd, int flags, const struct stat *lookedAt)
{
    struct stat st
    {};
    if (::fstat(fd, &st) != 0)
        return closeFailing(fd, errno);
    if (const int refused = refusalOf(st))
        return closeFailing(fd, refused);
    if (lookedAt && (st.st_dev != lookedAt->st_dev || st.st_ino != lookedAt->st_ino))
        return closeFailing(fd, EAGAIN);
    if ((flags & O_TRUNC) && st.st_size != 0) {
        int rc;
        do {
            rc = ::ftruncate(fd, 0);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0)
            return closeFailing(fd, errno);
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The folder of a relative path inside the folder held as folderFd, reached
// one folder at a time without following a link (ELOOP) and never above it
// (".." as a part: EXDEV); *name the file's own name. -1 with errno set.
int folderOfRelative(int folderFd, const QByteArray &path, QByteArray *name)
{
    QList<QByteArray> parts = path.split('/');
    *name = parts.takeLast();
    int fd = openRetrying(folderFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    for (const QByteArray &part : std::as_const(parts)) {
        if (fd < 0)
            return -1;
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
            return closeFailing(fd, EXDEV);
        const int next = openRetrying(fd, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (next < 0) {
            int error = errno;
            struct stat st
            {};
            if (::fstatat(fd, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                error = ELOOP;
            return closeFailing(fd, error);
        }
        ::close(fd);
        fd = next;
    }
    return fd;
}

// The file at path in the folder held as folderFd (AT_FDCWD: path as it
// stands), one name: see openFolderFile.
int openFolderFileHere(int folderFd, const char *path, int flags, mode_t mode)
{
    // The open itself follows no link, waits on no FIFO, takes no terminal
    // and empties nothing: the file is emptied once it has been looked at.
    const int opening = (flags & ~(O_TRUNC | O_CREAT | O_EXCL)) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    // A name removed or replaced between the steps is looked at again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (flags & O_CREAT) {
            // A file the open makes is this account's, with this one name.
            const int made = openRetrying(folderFd, path, opening | O_CREAT | O_EXCL, mode);
            if (made >= 0)
                return kept(made, flags, nullptr);
            if (errno != EEXIST || (flags & O_EXCL))
                return -1;
        }
        // What stands at the name, held without opening it: a link as the
        // link, a FIFO or a device unopened.
        const int held = openRetrying(folderFd, path, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
        if (held < 0) {
            if (errno == ENOENT && (flags & O_CREAT))
                continue;
            return -1;
        }
        struct stat st
        {};
        if (::fstat(held, &st) != 0)
            return closeFailing(held, errno);
        if (const int refused = refusalOf(st))
            return closeFailing(held, refused);
        // The file itself opened through the hold: nothing else can be.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(held);
        int fd = openRetrying(AT_FDCWD, self.constData(), opening & ~O_NOFOLLOW, 0);
        const int error = errno;
        ::close(held);
        if (fd < 0 && error == ENOENT) {
            // Without /proc: by its name again, kept only where it is the
            // file looked at.
            fd = openRetrying(folderFd, path, opening, 0);
            if (fd < 0 && errno == ENOENT && (flags & O_CREAT))
                continue;
        } else {
            errno = error;
        }
        if (fd < 0)
            return -1;
        fd = kept(fd, flags, &st);
        if (fd >= 0 || errno != EAGAIN)
            return fd;
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

int openFolderFile(int folderFd, const char *path, int flags, mode_t mode)
{
    // A path of several parts in a folder held: its folders are the
    // folder's own, reached as openFolderOf reaches them.
    if (folderFd != AT_FDCWD && std::strchr(path, '/')) {
        QByteArray name;
        const int folder = folderOfRelative(folderFd, QByteArray(path), &name);
        if (folder < 0)
            return -1;
        if (name.isEmpty() || name == "." || name == "..")
            return closeFailing(folder, EISDIR);
        const int fd = openFolderFileHere(folder, name.constData(), flags, mode);
        const int error = errno;
        ::close(folder);
        errno = error;
        return fd;
    }
    return openFolderFileHere(folderFd, path, flags, mode);
}

bool isFolderFile(int fd)
{
    struct stat st
    {};
    return ::fstat(fd, &st) == 0 && refusalOf(st) == 0;
}

int openFolderOf(const QString &base, const QString &path, QByteArray *name)
{
    const QString top = QDir::cleanPath(QDir(base.isEmpty() ? QDir::currentPath() : base).absolutePath());
    const QString full = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : top + QLatin1Char('/') + path);
    const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
    const QString fileName = full.mid(slash + 1);
    const QString folder = slash <= 0 ? QStringLiteral("/") : full.left(slash);
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
        errno = EINVAL;
        return -1;
    }
    *name = QFile::encodeName(fileName);
    const QString relative = QDir(top).relativeFilePath(folder);
    // Outside only where the way up leaves the folder: its first part is
    // "..", as a part; a folder of the data folder named "..x" or "...",
    // which a member may make, is one of its folders.
    const bool up = relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"));
    const bool inside = !base.isEmpty() && !up && !QDir::isAbsolutePath(relative);
    int fd = openRetrying(AT_FDCWD, QFile::encodeName(inside ? top : folder).constData(),
                          O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0 || !inside)
        return fd;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        const QByteArray native = QFile::encodeName(part);
        const int next = openRetrying(fd, native.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (next < 0) {
            int error = errno;
            struct stat st
            {};
            if (::fstatat(fd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                error = ELOOP;
            return closeFailing(fd, error);
        }
        ::close(fd);
        fd = next;
    }
    return fd;
}

int openFolderFileIn(const QString &base, const QString &path, int flags, mode_t mode)
{
    QByteArray name;
    const int folder = openFolderOf(base, path, &name);
    if (folder < 0)
        return -1;
    const int fd = openFolderFile(folder, name.constData(), flags, mode);
    const int error = errno;
    ::close(folder);
    errno = error;
    return fd;
}

bool openFolderFile(QFile &file, const QString &base, bool *refused)
{
    if (refused)
        *refused = false;
    const int fd = openFolderFileIn(base, file.fileName(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (refused)
            *refused = errno == ELOOP || errno == EMLINK || errno == EISDIR || errno == ENXIO;
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
    return true;
}

bool isInDataFolder(const QString &dataFolder, const QString &path)
{
    const QString top = QDir::cleanPath(QDir(dataFolder.isEmpty() ? QDir::currentPath() : dataFolder).absolutePath());
    const QString full = QDir::cleanPath(QDir(top).absoluteFilePath(path));
    const auto below = [&full](const QString &folder) {
        return !folder.isEmpty()
               && (folder == QLatin1String("/") || full.startsWith(folder + QLatin1Char('/')) || full == folder);
    };
    if (below(top))
        return true;
    // A file dialog gives the real path of a folder reached through a link.
    const QString real = QFileInfo(top).canonicalFilePath();
    return real != top && below(real);
}

bool openChosenFile(QFile &file, const QString &dataFolder, bool *refused)
{
    if (isInDataFolder(dataFolder, file.fileName())) {
        const QString top = dataFolder.isEmpty() ? QDir::currentPath() : dataFolder;
        const QString full = QDir::cleanPath(QDir(top).absoluteFilePath(file.fileName()));
        const QString real = QFileInfo(top).canonicalFilePath();
        // Reached from the data folder as the path names it.
        const QString base = full.startsWith(QDir::cleanPath(QDir(top).absolutePath()) + QLatin1Char('/')) ? top : real;
        return openFolderFile(file, base, refused);
    }
    bool notAFile = false;
    const bool opened = openRegularFile(file, &notAFile);
    if (refused)
        *refused = notAFile;
    return opened;
}

namespace {

bool readWhole(int fd, QByteArray *content, qint64 most)
{
    struct stat st
    {};
    if (::fstat(fd, &st) != 0)
        return closedFailing(fd, errno);
    if (most >= 0 && st.st_size > most)
        return closedFailing(fd, EFBIG);
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return closedFailing(fd, errno);
        if (got == 0)
            break;
        if (most >= 0 && content->size() + got > most) {
            content->clear();
            return closedFailing(fd, EFBIG);
        }
        content->append(buffer, got);
    }
    ::close(fd);
    return true;
}

} // namespace

bool readFolderFile(const QString &base, const QString &path, QByteArray *content, qint64 most)
{
    content->clear();
    const int fd = openFolderFileIn(base, path, O_RDONLY | O_CLOEXEC);
    return fd >= 0 && readWhole(fd, content, most);
}

bool readFolderFile(int folderFd, const char *path, QByteArray *content, qint64 most)
{
    content->clear();
    const int fd = openFolderFile(folderFd, path, O_RDONLY | O_CLOEXEC, 0);
    return fd >= 0 && readWhole(fd, content, most);
}

bool folderEntry(const QString &base, const QString &path, struct stat *st)
{
    QByteArray name;
    const int folder = openFolderOf(base, path, &name);
    if (folder < 0)
        return false;
    struct stat own
    {};
    const bool there = ::fstatat(folder, name.constData(), st ? st : &own, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = errno;
    ::close(folder);
    errno = error;
    return there;
}

bool isFolderFileAt(const QString &base, const QString &path)
{
    struct stat st
    {};
    return folderEntry(base, path, &st) && refusalOf(st) == 0;
}

bool removeFolderEntry(const QString &base, const QString &path)
{
    QByteArray name;
    const int folder = openFolderOf(base, path, &name);
    if (folder < 0)
        return errno == ENOENT;
    const bool gone = ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
    const int error = errno;
    ::close(folder);
    errno = error;
    return gone;
}

QString folderFileCause(const QString &path, int errorNumber)
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    const QString file = QDir::toNativeSeparators(path);
    const QString owner = userName(st.st_uid);
    QString what;
    if (S_ISLNK(st.st_mode))
        what = QStringLiteral("\"%1\" is a link, not a file of the data folder (owner %2)").arg(file, owner);
    else if (S_ISDIR(st.st_mode))
        what = QStringLiteral("\"%1\" is a folder, not a file (owner %2)").arg(file, owner);
    else if (!S_ISREG(st.st_mode))
        what = QStringLiteral("\"%1\" is no plain file (%2, owner %3)")
                   .arg(file, S_ISFIFO(st.st_mode) ? QStringLiteral("a FIFO") : QStringLiteral("a device or socket"),
                        owner);
    else if (st.st_nlink != 1)
        what = QStringLiteral("\"%1\" has more than one name (another may lie outside the data folder; owner %2)")
                   .arg(file, owner);
    else if (errorNumber == EACCES || errorNumber == EPERM)
        // A file of the office that another member made its own: the set-up
        // gives it back to the group.
        return notWritableByThisAccount(QStringLiteral("\"%1\" (owner %2)").arg(file, owner),
                                        QFileInfo(path).absolutePath());
    else
        return QString();
    // Every member of the group may remove an entry of the folder (no
    // sticky bit): the programs make the file anew where it is missing.
    const QString remover = st.st_uid == 0 || st.st_uid == ::geteuid()
                                ? QStringLiteral("the administrator")
                                : QStringLiteral("%1 or the administrator").arg(owner);
    return QStringLiteral("%1: remove it, or have %2 remove it, then start again").arg(what, remover);
}

} // namespace zos
