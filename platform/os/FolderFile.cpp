#include "platform/os/FolderFile.h"

#include "platform/os/Accounts.h"
#include "platform/os/FileWriteCause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

namespace {

// What keeps an open file from being one of the folder's: 0 when nothing.
int refusalOf(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    if (st.st_nlink != 1)
        return EMLINK;
    return 0;
}

} // namespace

int openFolderFile(int folderFd, const char *path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::openat(folderFd, path, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st
    {};
    const int refused = ::fstat(fd, &st) != 0 ? errno : refusalOf(st);
    if (refused != 0) {
        ::close(fd);
        errno = refused;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool isFolderFile(int fd)
{
    struct stat st
    {};
    return ::fstat(fd, &st) == 0 && refusalOf(st) == 0;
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
