#include "setup/FileReplacement.h"

#include "platform/os/FolderFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/WriteAll.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zsetup {

namespace {

constexpr char Suffix[] = ".set-up";
// The settings and the office's group are a few lines; a file in their
// place much longer than that is put back only where it can be swapped.
constexpr qint64 MostKept = 16 * 1024 * 1024;

QString reason(int error)
{
    return zos::systemErrorText(error);
}

bool entryThere(int folderFd, const QByteArray &name, struct stat *st)
{
    return ::fstatat(folderFd, name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Writes content into a new file `name` of the folder (never over an
// entry there) with that mode and group: 0 or the error number; nothing is
// left on a failure.
int writeNewFile(int folderFd, const QByteArray &name, const QByteArray &content, mode_t mode, gid_t group)
{
    const int fd = zos::openFolderFile(folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    int code = 0;
    // The mode whatever the session's mask, the group where one is asked
    // for, before a byte is written.
    if ((group != gid_t(-1) && ::fchown(fd, uid_t(-1), group) != 0) || ::fchmod(fd, mode) != 0)
        code = errno;
    if (code == 0)
        code = zos::writeAllSynced(fd, content);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0)
        ::unlinkat(folderFd, name.constData(), 0);
    return code;
}

bool swapNames(int folderFd, const QByteArray &a, const QByteArray &b)
{
    return ::renameat2(folderFd, a.constData(), folderFd, b.constData(), RENAME_EXCHANGE) == 0;
}

} // namespace

QString FileReplacement::temporaryName(const QString &name)
{
    return name + QLatin1String(Suffix);
}

bool FileReplacement::isTemporaryName(const QString &name, QString *of)
{
    if (!name.endsWith(QLatin1String(Suffix)) || name.size() == qsizetype(sizeof Suffix - 1))
        return false;
    if (of)
        *of = name.chopped(qsizetype(sizeof Suffix - 1));
    return true;
}

FileReplacement::FileReplacement(FileReplacement &&other) noexcept
{
    *this = std::move(other);
}

FileReplacement &FileReplacement::operator=(FileReplacement &&other) noexcept
{
    if (this != &other) {
        keep();
        m_folder = other.m_folder;
        m_name = other.m_name;
        m_active = other.m_active;
        m_had = other.m_had;
        m_swapped = other.m_swapped;
        m_oldContent = other.m_oldContent;
        m_oldMode = other.m_oldMode;
        m_oldRegular = other.m_oldRegular;
        other.m_active = false;
    }
    return *this;
}

FileReplacement::~FileReplacement()
{
    keep();
}

bool FileReplacement::replace(const QString &folder, const QString &name, const QByteArray &content, mode_t mode,
                              gid_t group, QString *error)
{
    keep();
    const zos::NoFollowFolder dir = zos::NoFollowFolder::open(folder, QString());
    const QString path = dir.filePath(name);
    const auto fail = [&](int code) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, reason(code));
        return false;
    };
    if (!dir.isOpen()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, dir.problem());
        return false;
    }
    const int fd = dir.fd();
    const QByteArray native = QFile::encodeName(name);
    const QByteArray temporary = QFile::encodeName(temporaryName(name));
    struct stat st
    {};
    // What a run stopped half way left under the temporary name goes (a
    // folder there is told, and stays).
    if (entryThere(fd, temporary, &st)) {
        if (S_ISDIR(st.st_mode) || (::unlinkat(fd, temporary.constData(), 0) != 0 && errno != ENOENT)) {
            *error = QStringLiteral("cannot write %1: %2: %3")
                         .arg(path, dir.filePath(temporaryName(name)), reason(S_ISDIR(st.st_mode) ? EISDIR : errno));
            return false;
        }
    }
    if (entryThere(fd, native, &st) && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (const int code = writeNewFile(fd, temporary, content, mode, group); code != 0)
        return fail(code);

    m_folder = folder;
    m_name = name;
    m_oldContent.clear();
    m_oldRegular = false;
    m_swapped = false;
    if (!entryThere(fd, native, &st)) {
        m_had = false;
        if (::renameat2(fd, temporary.constData(), fd, native.constData(), RENAME_NOREPLACE) != 0) {
            const int code = errno;
            ::unlinkat(fd, temporary.constData(), 0);
            return fail(code);
        }
        m_active = true;
        return true;
    }
    m_had = true;
    // The file there keeps its name's place beside the new one until the
    // run ends: the two names swapped in one step.
    if (swapNames(fd, temporary, native)) {
        m_swapped = true;
        m_active = true;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        const int code = errno;
        ::unlinkat(fd, temporary.constData(), 0);
        return fail(code);
    }
    m_oldRegular = readRegularFile(fd, native, &m_oldContent, &m_oldMode, MostKept);
    if (::renameat(fd, temporary.constData(), fd, native.constData()) != 0) {
        const int code = errno;
        ::unlinkat(fd, temporary.constData(), 0);
        return fail(code);
    }
    m_active = true;
    return true;
}

void FileReplacement::keep()
{
    if (!m_active)
        return;
    m_active = false;
    if (!m_swapped)
        return;
    const zos::NoFollowFolder dir = zos::NoFollowFolder::open(m_folder, QString());
    if (dir.isOpen())
        ::unlinkat(dir.fd(), QFile::encodeName(temporaryName(m_name)).constData(), 0);
}

QString FileReplacement::filePath() const
{
    return m_folder + QLatin1Char('/') + m_name;
}

bool FileReplacement::putBack()
{
    if (!m_active)
        return true;
    m_active = false;
    const zos::NoFollowFolder dir = zos::NoFollowFolder::open(m_folder, QString());
    if (!dir.isOpen()) {
        errno = dir.error() != 0 ? dir.error() : ENOENT;
        return false;
    }
    const int fd = dir.fd();
    const QByteArray native = QFile::encodeName(m_name);
    const QByteArray temporary = QFile::encodeName(temporaryName(m_name));
    if (!m_had)
        return ::unlinkat(fd, native.constData(), 0) == 0 || errno == ENOENT;
    if (m_swapped)
        return swapNames(fd, temporary, native) && ::unlinkat(fd, temporary.constData(), 0) == 0;
    // The same content and mode, in a new file.
    if (!m_oldRegular) {
        errno = EINVAL;
        return false;
    }
    ::unlinkat(fd, temporary.constData(), 0);
    if (const int code = writeNewFile(fd, temporary, m_oldContent, m_oldMode, gid_t(-1)); code != 0) {
        errno = code;
        return false;
    }
    return ::renameat(fd, temporary.constData(), fd, native.constData()) == 0;
}

bool createOwnersFile(int folderFd, const QString &name, const QByteArray &content, gid_t group)
{
    const QByteArray native = QFile::encodeName(name);
    constexpr mode_t Mode = S_IRUSR | S_IWUSR | S_IRGRP;
    struct stat st
    {};
    if (entryThere(folderFd, native, &st)) {
        errno = EEXIST;
        return false;
    }
    // Without a name until it is written whole, where the file system can.
    int fd;
    do {
        // A new file of no name yet, not a file of the data folder.
        fd = ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
        const int code = writeNewFile(folderFd, native, content, Mode, group);
        errno = code;
        return code == 0;
    }
    int code = 0;
    if ((group != gid_t(-1) && ::fchown(fd, uid_t(-1), group) != 0) || ::fchmod(fd, Mode) != 0)
        code = errno;
    if (code == 0)
        code = zos::writeAllSynced(fd, content);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // Its name given through the descriptor held.
    if (code == 0 && ::linkat(AT_FDCWD, self.constData(), folderFd, native.constData(), AT_SYMLINK_FOLLOW) != 0)
        code = errno;
    ::close(fd);
    errno = code;
    return code == 0;
}

bool readRegularFile(int folderFd, const QByteArray &name, QByteArray *content, mode_t *mode, qint64 most)
{
    // A file of the folder only: a second name of an outside file (the
    // administrator's own settings, say) is not read, nor a link or a FIFO.
    const int fd = zos::openFolderFile(folderFd, name.constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat st
    {};
    bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (most < 0 || st.st_size <= most);
    if (!whole)
        errno = EINVAL;
    content->clear();
    char buffer[8192];
    while (whole) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        content->append(buffer, got);
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    if (mode)
        *mode = st.st_mode & 07777;
    return whole;
}

} // namespace zsetup
