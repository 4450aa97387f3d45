#include "setup/FolderAccess.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zsetup {

namespace {

constexpr mode_t FolderMode = S_ISGID | S_IRWXU | S_IRWXG;
constexpr mode_t FileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
constexpr int MaxDepth = 64;

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Changes the entry an O_PATH descriptor stands for: through the
// descriptor's own name in /proc, which leads to that entry and no other.
bool setAccess(int fd, const struct stat &st, gid_t group, int *error)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // No file of the folder is a program: whatever one account puts there
    // another could change, so nothing in it is made runnable.
    const mode_t mode = S_ISDIR(st.st_mode) ? FolderMode : FileMode;
    if (st.st_gid != group && ::chown(self.constData(), uid_t(-1), group) != 0) {
        *error = errno;
        return false;
    }
    if ((st.st_mode & 07777) != mode && ::chmod(self.constData(), mode) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

void walk(int folderFd, const QString &folderPath, gid_t group, int depth, QStringList *problems)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        problems->append(QStringLiteral("%1: %2").arg(folderPath, reason(errno)));
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const QString path = folderPath + QLatin1Char('/') + QFile::decodeName(name);
        const int fd = ::openat(folderFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st{};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            problems->append(QStringLiteral("%1: %2").arg(path, reason(errno)));
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        int error = 0;
        if (S_ISLNK(st.st_mode)) {
            problems->append(QStringLiteral("%1: a link, left as it is").arg(path));
        } else if (S_ISDIR(st.st_mode)) {
            if (depth >= MaxDepth)
                problems->append(QStringLiteral("%1: nested too deep, left as it is").arg(path));
            else if (!setAccess(fd, st, group, &error))
                problems->append(QStringLiteral("%1: %2").arg(path, reason(error)));
            else
                walk(fd, path, group, depth + 1, problems);
        } else if (S_ISREG(st.st_mode)) {
            if (st.st_nlink > 1)
                problems->append(QStringLiteral("%1: has more than one name, left as it is").arg(path));
            else if (!setAccess(fd, st, group, &error))
                problems->append(QStringLiteral("%1: %2").arg(path, reason(error)));
        }
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

bool officeGroup(const QString &name, gid_t *group)
{
    if (name.isEmpty()) {
        *group = ::getgid();
        return true;
    }
    const QByteArray native = name.toLocal8Bit();
    if (const struct group *g = ::getgrnam(native.constData())) {
        *group = g->gr_gid;
        return true;
    }
    return false;
}

FolderAccessResult restrictToOfficeGroup(const QString &folder, gid_t group)
{
    FolderAccessResult result;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        result.problems.append(QStringLiteral("%1: %2").arg(folder, reason(errno)));
        if (fd >= 0)
            ::close(fd);
        return result;
    }
    int error = 0;
    result.folderClosed = setAccess(fd, st, group, &error);
    if (!result.folderClosed)
        result.problems.append(QStringLiteral("%1: %2").arg(folder, reason(error)));
    walk(fd, folder, group, 0, &result.problems);
    ::close(fd);
    return result;
}

} // namespace zsetup
