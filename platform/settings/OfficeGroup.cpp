#include "platform/settings/OfficeGroup.h"

#include "platform/os/FolderFile.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zset {

namespace {

// A group's name on one line; anything longer is no such file.
constexpr int MostBytes = 512;

// A name as the system's tools take one: no blank, no line break, nothing
// a shell would read as an option.
bool isGroupName(const QByteArray &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.][A-Za-z0-9_.$-]*$"));
    return !name.isEmpty() && plain.match(QString::fromUtf8(name)).hasMatch();
}

} // namespace

QByteArray OfficeGroup::text(const QString &group)
{
    return group.toLocal8Bit() + '\n';
}

QString OfficeGroup::storedIn(int folderFd)
{
    struct stat folder
    {};
    if (::fstat(folderFd, &folder) != 0)
        return {};
    const int fd = zos::openFolderFile(folderFd, FileName, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return {};
    struct stat st
    {};
    char bytes[MostBytes + 1];
    ssize_t got = -1;
    // Written by the folder's owner or root, and by nobody else since: the
    // group's bits of the mode are those of an access control list's mask,
    // so no entry of one may write it either.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size <= MostBytes
        && (st.st_uid == folder.st_uid || st.st_uid == 0) && !(st.st_mode & (S_IWGRP | S_IWOTH))) {
        do {
            got = ::pread(fd, bytes, sizeof bytes, 0);
        } while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    if (got <= 0 || got > MostBytes || bytes[got - 1] != '\n')
        return {};
    const QByteArray name(bytes, got - 1);
    return isGroupName(name) ? QString::fromLocal8Bit(name) : QString();
}

QString OfficeGroup::stored(const QString &folder)
{
    int fd;
    do {
        // The data folder itself, as the installation gives it: not a file
        // of the data folder.
        fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {};
    const QString name = storedIn(fd);
    ::close(fd);
    return !name.isEmpty() && ::getgrnam(name.toLocal8Bit().constData()) ? name : QString();
}

} // namespace zset
