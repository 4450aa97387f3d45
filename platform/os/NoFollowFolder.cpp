/*
 * Opens a folder below a base path one name at a time and then works on its entries through the
 * descriptor held, so that a link put in a folder's place is not followed. The walk yields an
 * object that holds the open folder, or else the reason it is closed, and a sub-folder object can
 * be had from it in the same way. Listing supplies the entries that the recursive emptying goes
 * through, and both removal and emptying build on that. Files are made under names not yet taken,
 * either written in place or written nameless and linked in when complete. Failures travel as
 * system error numbers, in the object or in errno, so errno must survive the clean-up steps.
 */
#include "platform/os/NoFollowFolder.h"

#include "platform/os/FileWriteCause.h"
#include "platform/os/WriteAll.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zos {

namespace {

// Folders nested deeper than this are left as they are: each level holds a
// descriptor while its sub-folders are worked on.
constexpr int MaxDepth = 64;

QString reason(int error)
{
    return zos::systemErrorText(error);
}

// Returns -1 with errno set by the last try. A link under the name fails with ELOOP or ENOTDIR
// instead of being followed, which is what open() looks for.
int openFolderAt(int at, const QByteArray &name)
{
    int fd;
    do {
        fd = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

NoFollowFolder::Entry::Kind kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return NoFollowFolder::Entry::Link;
    if (S_ISDIR(mode))
        return NoFollowFolder::Entry::Folder;
    if (S_ISREG(mode))
        return NoFollowFolder::Entry::File;
    return NoFollowFolder::Entry::Other;
}

// Looks at the entry itself, so a link is reported as a link even when it points to a folder. On
// failure *entry is untouched and errno tells why; removeEntry reads it.
bool entryAt(int fd, const QByteArray &name, NoFollowFolder::Entry *entry)
{
    struct stat st
    {};
    if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    entry->name = QFile::decodeName(name);
    entry->kind = kindOf(st.st_mode);
    entry->changed = st.st_mtim.tv_sec;
    return true;
}

// *error (where given) receives the system's error number of the first
// step that failed (a folder not listed or opened, an entry not removed).
bool emptyAt(const NoFollowFolder &folder, const std::function<bool(const NoFollowFolder::Entry &)> &remove,
             bool stopAtFailure, int depth, int *error = nullptr)
{
    // True at the end means that nothing meant to go was kept by a failure, not that the folder is
    // empty: entries that remove() turns down leave this as it is.
    bool allGone = true;
    const auto note = [error](int code) {
        if (error && *error == 0)
            *error = code;
    };
    int listed = 0;
    const QList<NoFollowFolder::Entry> entries = folder.entries(&listed);
    // An empty list alone could be an empty folder, so the error number decides whether the
    // listing can be relied on.
    if (listed != 0) {
        note(listed);
        return false;
    }
    for (const NoFollowFolder::Entry &entry : entries) {
        const QByteArray name = QFile::encodeName(entry.name);
        if (entry.kind == NoFollowFolder::Entry::Folder) {
            // Asked before the contents are touched. The answer covers the folder alone: with
            // false its entries are still gone through, and remove() is asked about each of them.
            const bool goes = remove(entry);
            // The folder first passed in has depth 0. One at depth 64 still loses its files, but
            // its sub-folders are not entered and count as not gone.
            if (depth >= MaxDepth) {
                allGone = false;
                continue;
            }
            NoFollowFolder sub = folder.folder(entry.name);
            if (!sub.isOpen()) {
                note(sub.error());
                allGone = false;
                continue;
            }
            // A folder without write or search rights cannot give up its
            // entries; the user may give them to a folder of their own.
            struct stat st
            {};
            // Done on the open descriptor before anything inside is removed. A folder of mode 0550
            // becomes 0750; the mask 07777 keeps the set-id and sticky bits.
            if (::fstat(sub.fd(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU)
                ::fchmod(sub.fd(), (st.st_mode & 07777) | S_IRWXU);
            // What the sub-folder gave is not what decides here: the emptying
            // of this folder goes on.
            if (!emptyAt(sub, remove, stopAtFailure, depth + 1, error))
                allGone = false;
            // A folder that is not empty is no new failure: either remove() kept something in it,
            // or the failure inside has already cleared allGone.
            if (goes && ::unlinkat(folder.fd(), name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT
                && errno != ENOTEMPTY && errno != EEXIST) {
                note(errno);
                allGone = false;
            }
            continue;
        }
        if (!remove(entry))
            continue;
        // An entry that somebody else removed since the listing counts as gone. For a link, the
        // link goes and its target stays.
        if (::unlinkat(folder.fd(), name.constData(), 0) != 0 && errno != ENOENT) {
            note(errno);
            allGone = false;
            if (stopAtFailure)
                return false;
        }
    }
    return allGone;
}

} // namespace

// Each name is opened relative to the folder before it, which is then closed, so one folder of the
// path is held between steps. Doubled slashes and "." are passed over: "a//./b" walks a, then b.
// On failure the returned object is closed and says why.
NoFollowFolder NoFollowFolder::open(const QString &base, const QString &relative, Missing missing)
{
    NoFollowFolder out;
    out.m_path = base;
    int fd;
    do {
        // The base is opened without O_NOFOLLOW: links in the base path are followed, and the
        // stricter rule starts with the first name of the relative path.
        fd = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        out.m_error = errno;
        out.m_problem = QStringLiteral("%1: %2").arg(base, reason(out.m_error));
        out.m_missing = out.m_error == ENOENT;
        return out;
    }
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        const QString path = out.m_path + QLatin1Char('/') + part;
        // Refused because it would climb out of the base. No system call failed, so m_error stays
        // 0 and the text alone tells the reason.
        if (part == QLatin1String("..")) {
            ::close(fd);
            out.m_problem = QStringLiteral("%1: not a folder of the data folder").arg(path);
            return out;
        }
        const QByteArray name = QFile::encodeName(part);
        int child = -1;
        // A removed link or a new folder needs another try. With a link in the way and folders to
        // be made, the first try removes the link, the second makes the folder and the third opens
        // it. The bound ends the loop when others keep changing the entry.
        for (int attempt = 0; child < 0 && attempt < 8; ++attempt) {
            child = openFolderAt(fd, name);
            if (child >= 0)
                break;
            // Kept at once, since the calls below set errno anew.
            const int error = errno;
            struct stat st
            {};
            if (error == ELOOP || error == ENOTDIR) {
                if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                    // A link where a folder belongs goes; what it points to
                    // stays as it is.
                    if (::unlinkat(fd, name.constData(), 0) != 0 && errno != ENOENT) {
                        out.m_error = errno;
                        out.m_problem =
                            QStringLiteral("%1: a link that cannot be removed: %2").arg(path, reason(out.m_error));
                        break;
                    }
                    out.m_linksRemoved << path;
                    continue;
                }
                // If the entry has become a folder or has gone in the meantime, neither check
                // applies and the next try opens or makes it.
                if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
                    out.m_problem = QStringLiteral("%1: not a folder").arg(path);
                    break;
                }
                continue;
            }
            if (error == ENOENT) {
                // Reported through m_missing alone, with no text and no error number, so that a
                // caller can tell a folder that is simply absent from one that failed to open.
                if (missing == Missing::Fail) {
                    out.m_missing = true;
                    break;
                }
                // EEXIST means another program made it first; the next try opens that one under
                // the same checks for links. The process's mask narrows 0777: after
                // useGroupFileModes() it comes to 0770.
                if (::mkdirat(fd, name.constData(), 0777) != 0 && errno != EEXIST) {
                    out.m_error = errno;
                    out.m_problem = QStringLiteral("%1: %2").arg(path, reason(out.m_error));
                    break;
                }
                continue;
            }
            out.m_error = error;
            out.m_problem = QStringLiteral("%1: %2").arg(path, reason(error));
            break;
        }
        ::close(fd);
        out.m_path = path;
        if (child < 0) {
            // Reached without a text when the tries ran out; a folder that is merely missing keeps
            // its empty text.
            if (out.m_problem.isEmpty() && !out.m_missing)
                out.m_problem = QStringLiteral("%1: cannot be opened").arg(path);
            return out;
        }
        fd = child;
    }
    out.m_fd = fd;
    return out;
}

NoFollowFolder::~NoFollowFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

NoFollowFolder::NoFollowFolder(NoFollowFolder &&other) noexcept
    : m_fd(other.m_fd)
    , m_error(other.m_error)
    , m_missing(other.m_missing)
    , m_path(std::move(other.m_path))
    , m_problem(std::move(other.m_problem))
    , m_linksRemoved(std::move(other.m_linksRemoved))
{
    // The descriptor has one owner. Without this the moved-from object's destructor would close
    // the folder that the new object uses.
    other.m_fd = -1;
}

NoFollowFolder &NoFollowFolder::operator=(NoFollowFolder &&other) noexcept
{
    // Moving an object onto itself would otherwise close the very descriptor it is to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_error = other.m_error;
        m_missing = other.m_missing;
        m_path = std::move(other.m_path);
        m_problem = std::move(other.m_problem);
        m_linksRemoved = std::move(other.m_linksRemoved);
        other.m_fd = -1;
    }
    return *this;
}

QString NoFollowFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

// Callers that must tell an empty folder from an unreadable one need the error number, as the list
// is empty in both cases. An entry that vanishes between the listing and the look at it is left
// out without an error.
QList<NoFollowFolder::Entry> NoFollowFolder::entries(int *error) const
{
    QList<Entry> out;
    if (error)
        *error = 0;
    if (m_fd < 0) {
        // A folder closed for a reason without a number, such as a missing one, reports EBADF, so
        // the error is not 0.
        if (error)
            *error = m_error != 0 ? m_error : EBADF;
        return out;
    }
    // A listing of its own: the folder's descriptor keeps no position.
    const int listFd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here the stream owns listFd and closedir() closes it; it is closed by hand only when
    // fdopendir() failed.
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (error)
            *error = errno;
        if (listFd >= 0)
            ::close(listFd);
        return out;
    }
    // All names first: entries are removed only once the listing is done.
    QList<QByteArray> names;
    while (const dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    }
    ::closedir(dir);
    for (const QByteArray &name : std::as_const(names)) {
        Entry entry;
        if (entryAt(m_fd, name, &entry))
            out << entry;
    }
    return out;
}

bool NoFollowFolder::entry(const QString &name, Entry *entry) const
{
    return m_fd >= 0 && entryAt(m_fd, QFile::encodeName(name), entry);
}

// Unlike open(), this neither removes a link in the way nor makes a missing folder; either one
// gives a closed object with the error. From a closed parent, the parent's own reason is handed
// on.
NoFollowFolder NoFollowFolder::folder(const QString &name) const
{
    NoFollowFolder out;
    out.m_path = filePath(name);
    if (m_fd < 0) {
        out.m_error = m_error;
        out.m_problem = m_problem.isEmpty() ? QStringLiteral("%1: not open").arg(m_path) : m_problem;
        return out;
    }
    out.m_fd = openFolderAt(m_fd, QFile::encodeName(name));
    if (out.m_fd < 0) {
        out.m_error = errno;
        out.m_missing = out.m_error == ENOENT;
        out.m_problem = QStringLiteral("%1: %2").arg(out.m_path, reason(out.m_error));
    }
    return out;
}

// True when the name is gone afterwards, also when it was not there to begin with. On false from
// an open folder, errno holds the reason.
bool NoFollowFolder::removeEntry(const QString &name) const
{
    Entry found;
    if (!entry(name, &found))
        return m_fd >= 0 && errno == ENOENT;
    const QByteArray native = QFile::encodeName(name);
    if (found.kind == Entry::Folder) {
        const NoFollowFolder sub = folder(name);
        // Holds the first error met below this folder, beginning with a failure to open it.
        int inside = sub.isOpen() ? 0 : sub.error();
        if (sub.isOpen())
            emptyAt(
                sub, [](const Entry &) { return true; }, false, 0, &inside);
        // Tried even when the folder could not be opened or fully emptied: an empty folder without
        // read rights can still be removed.
        if (::unlinkat(m_fd, native.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        // A folder left full: what kept its entries in it says why.
        if ((errno == ENOTEMPTY || errno == EEXIST) && inside != 0)
            errno = inside;
        return false;
    }
    return ::unlinkat(m_fd, native.constData(), 0) == 0 || errno == ENOENT;
}

bool NoFollowFolder::empty(const std::function<bool(const Entry &)> &remove, bool stopAtFailure) const
{
    if (m_fd < 0)
        return false;
    return emptyAt(*this, remove, stopAtFailure, 0);
}

bool NoFollowFolder::moveEntry(const QString &name, const NoFollowFolder &to, const QString &newName) const
{
    if (m_fd < 0 || !to.isOpen())
        return false;
    const QByteArray from = QFile::encodeName(name);
    const QByteArray target = QFile::encodeName(newName);
    if (::renameat2(m_fd, from.constData(), to.m_fd, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Other errors are final, among them EEXIST for a taken name and EXDEV for a target on another
    // file system.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace in the rename itself: a
    // second name first (never over another), then the first one goes.
    if (::linkat(m_fd, from.constData(), to.m_fd, target.constData(), 0) == 0) {
        ::unlinkat(m_fd, from.constData(), 0);
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Comes into play where no second name can be given, as for a folder. The plain rename is used
    // only if the target is found to be absent; any other answer counts as a refusal.
    struct stat st
    {};
    if (::fstatat(to.m_fd, target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return false;
    return ::renameat(m_fd, from.constData(), to.m_fd, target.constData()) == 0;
}

bool NoFollowFolder::createFile(const QString &name, const QByteArray &content, QString *error) const
{
    return createFile(
        name, [&content](int fd) { return writeAll(fd, content); }, error);
}

// Always returns false, so that callers can return its result directly. The error number goes to
// errno and the text to *error, where given.
bool NoFollowFolder::failed(const QString &name, int code, QString *error) const
{
    // A folder left closed: why it could not be opened, not the closed
    // descriptor's error.
    if (m_fd < 0 && code == EBADF) {
        // A folder that open() found missing has no number of its own and is told as ENOENT.
        code = m_error != 0 ? m_error : m_missing ? ENOENT : EBADF;
        if (error && !m_problem.isEmpty()) {
            *error = m_problem;
            errno = code;
            return false;
        }
    }
    if (error)
        *error = QStringLiteral("%1: %2").arg(filePath(name), reason(code));
    // Set last, because building the text may change errno.
    errno = code;
    return false;
}

// The callback writes to the descriptor, leaves it open, and returns 0 or an error number. O_EXCL
// refuses a name already taken, even by a dangling link. The file is visible while it is written,
// and is removed again if writing fails or throws.
bool NoFollowFolder::createFile(const QString &name, const std::function<int(int fd)> &write, QString *error) const
{
    const auto fail = [&](int code) { return failed(name, code, error); };
    if (m_fd < 0)
        return fail(EBADF);
    const QByteArray native = QFile::encodeName(name);
    int fd;
    do {
        fd = ::openat(m_fd, native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno);
    int code = 0;
    try {
        code = write(fd);
    } catch (...) {
        ::close(fd);
        ::unlinkat(m_fd, native.constData(), 0);
        throw;
    }
    // Closing can report a write error that came late. An earlier error from the callback takes
    // precedence.
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlinkat(m_fd, native.constData(), 0);
        return fail(code);
    }
    return true;
}

// The content goes into a nameless file that gets its name once complete, so nobody sees a
// half-written one. After a failure there is nothing to remove: a file without a name ends with
// its descriptor.
bool NoFollowFolder::createWholeFile(const QString &name, const QByteArray &content, QString *error) const
{
    const auto fail = [&](int code) { return failed(name, code, error); };
    if (m_fd < 0)
        return fail(EBADF);
    const QByteArray native = QFile::encodeName(name);
    // Never over an entry there, a dangling link included.
    struct stat st
    {};
    // Refuses a taken name before anything is written; a name taken after this is caught by the
    // linking below.
    if (::fstatat(m_fd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return fail(EEXIST);
    int fd;
    do {
        fd = ::openat(m_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // The file system or kernel has no nameless files. createFile still refuses a taken name,
        // but shows the file while it is being written.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return createFile(name, content, error);
        return fail(errno);
    }
    int code = writeAll(fd, content);
    // Its name last: linking refuses an entry there as well.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // Skipped when writing failed. The entry in /proc is itself a link, so AT_SYMLINK_FOLLOW is
    // needed to reach the open file behind it.
    if (code == 0 && ::linkat(AT_FDCWD, self.constData(), m_fd, native.constData(), AT_SYMLINK_FOLLOW) != 0)
        code = errno;
    ::close(fd);
    return code == 0 || fail(code);
}

} // namespace zos
