#include "setup/FolderAccess.h"

#include "platform/os/Accounts.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/settings/OfficeGroup.h"
#include "setup/FileReplacement.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/SetUpNote.h"

#include <QFile>
#include <QStringList>

#include <functional>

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
    return zos::systemErrorText(error);
}

// The entry an O_PATH descriptor stands for, by its own name in /proc,
// which leads to that entry and no other.
QString selfOf(int fd)
{
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

mode_t wantedMode(const struct stat &st)
{
    // No file of the folder is a program: whatever one account puts there
    // another could change, so nothing in it is made runnable.
    return S_ISDIR(st.st_mode) ? FolderMode : FileMode;
}

// Gives the entry the group's rights (mode wanted); *change gets what it
// was before.
bool setAccess(int fd, const struct stat &st, gid_t group, AccessChange *change, QStringList *removed, int *error,
               mode_t wanted)
{
    const QByteArray self = QFile::encodeName(selfOf(fd));
    change->mode = st.st_mode & 07777;
    change->group = st.st_gid;
    // Through the descriptor held: the entry looked at, never a name again.
    if (st.st_gid != group && ::chown(self.constData(), uid_t(-1), group) != 0) {
        *error = errno;
        return false;
    }
    if (!zos::closeAcl(selfOf(fd), st.st_uid, group, removed, &change->acl, error))
        return false;
    // Taking entries out of a list, or giving the group, may have changed
    // the mode: set it whatever it was found, where it is not what it must
    // be (only the owner may set it, even to what it is: a member who runs
    // the set-up on a folder another member owns leaves it as it is).
    struct stat now
    {};
    // Through the descriptor held.
    if (::fstat(fd, &now) != 0 || ((now.st_mode & 07777) != wanted && ::chmod(self.constData(), wanted) != 0)) {
        *error = errno;
        return false;
    }
    return true;
}

// Every entry of the suite's below the folder held open (at its top only
// the suite's own), each handed to visit with an O_PATH descriptor of its
// own, never through a link; a folder is looked into when visit says so.
// Links and files of more than one name are told in *notes and left.
struct Walk
{
    // Returns false to leave a folder's contents alone.
    std::function<bool(int fd, const QString &path, const struct stat &st)> visit;
    // An entry that could not be looked at or into, and the system's error
    // number of why.
    std::function<void(const QString &line, int error)> unreadable;
    QStringList *notes = nullptr;

    void run(int folderFd, const QString &folderPath, int depth) const
    {
        const bool top = depth == 0;
        const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
        if (!dir) {
            const int error = errno;
            if (listFd >= 0)
                ::close(listFd);
            unreadable(QStringLiteral("%1: %2").arg(folderPath, reason(error)), error);
            return;
        }
        QList<QByteArray> names;
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0
                && (!top || (isSuiteEntry(name) && !isWrittenAnewBySetUp(name))))
                names << QByteArray(entry->d_name);
        }
        ::closedir(dir);
        for (const QByteArray &name : std::as_const(names)) {
            const QString path = folderPath + QLatin1Char('/') + QFile::decodeName(name);
            // Held (O_PATH), never followed, looked at below; whatever is
            // changed is changed through the descriptor held.
            const int fd = ::openat(folderFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            struct stat st
            {};
            if (fd < 0 || ::fstat(fd, &st) != 0) {
                const int error = errno;
                unreadable(QStringLiteral("%1: %2").arg(path, reason(error)), error);
                if (fd >= 0)
                    ::close(fd);
                continue;
            }
            if (S_ISLNK(st.st_mode)) {
                notes->append(QStringLiteral("%1: a link, left as it is").arg(path));
            } else if (S_ISDIR(st.st_mode)) {
                if (depth >= MaxDepth) {
                    notes->append(QStringLiteral("%1: nested too deep, left as it is").arg(path));
                } else if (visit(fd, path, st)) {
                    run(fd, path, depth + 1);
                }
            } else if (S_ISREG(st.st_mode)) {
                if (st.st_nlink > 1)
                    notes->append(QStringLiteral("%1: has more than one name, left as it is").arg(path));
                else
                    visit(fd, path, st);
            }
            ::close(fd);
        }
    }
};

} // namespace

bool needsChange(const QString &path, const struct stat &st, gid_t group)
{
    return st.st_gid != group || (st.st_mode & 07777) != wantedMode(st)
           || !zos::aclEntriesLettingOthersIn(path, st.st_uid, group).isEmpty();
}

QString aclRemovedNote(const QString &path, const QStringList &removed)
{
    return QStringLiteral("%1: the access control list entries %2, which let in accounts outside the group, removed")
        .arg(path, removed.join(QStringLiteral(", ")));
}

bool isSuiteEntry(const QString &name)
{
    static const QStringList folders = zshared::DataFolderPath::suiteFolders();
    // The settings, the pictures and text the set-up installs, the change
    // flags, what the console's upgrade check downloads, and the set-up's
    // note of a run under way.
    static const QStringList files{QStringLiteral("Zenta.ini"),
                                   QStringLiteral("zenta_bkg.bmp"),
                                   QStringLiteral("console_bkg.bmp"),
                                   QStringLiteral("HCFA1500.jpg"),
                                   QStringLiteral("hcfa.bmp"),
                                   QStringLiteral("zenta_bkg_appoint.bmp"),
                                   QStringLiteral("zenta_bkg_photos.bmp"),
                                   QStringLiteral("marketing_bkg.bmp"),
                                   QStringLiteral("ProfileText.txt"),
                                   QLatin1String(zshared::NetworkMonitorFile::FileName),
                                   QStringLiteral("update.ini"),
                                   QStringLiteral("ZentaSetup.exe"),
                                   QStringLiteral("ZentaSetup.exe.sig"),
                                   QLatin1String(zshared::SetUpNote::FileName),
                                   QLatin1String(zset::OfficeGroup::FileName)};
    if (folders.contains(name) || files.contains(name))
        return true;
    // What the set-up writes first under a name of its own.
    QString of;
    if (FileReplacement::isTemporaryName(name, &of) && files.contains(of))
        return true;
    // A database, the statistics copies of the main program among them,
    // and the files SQLite keeps beside one.
    QString database = name;
    for (const char *beside : {"-journal", "-wal", "-shm"})
        if (database.endsWith(QLatin1String(beside)))
            database.chop(qsizetype(std::strlen(beside)));
    return zshared::DataFolderPath::databaseFiles().contains(database)
           || (database.startsWith(QLatin1String("FTP-")) && database.endsWith(QLatin1String(".mdb")));
}

bool isWrittenAnewBySetUp(const QString &name)
{
    return name == QLatin1String(zshared::SetUpNote::FileName) || name == QLatin1String(zset::OfficeGroup::FileName)
           || (FileReplacement::isTemporaryName(name) && isSuiteEntry(name));
}

bool giveToGroup(const QString &path, gid_t group, AccessChange *change, QStringList *removed, QString *problem,
                 bool ownersAlone)
{
    // Held without following a link, and changed through the descriptor
    // held: a link or a second name of a file outside is left as it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st
    {};
    int error = 0;
    change->path = path;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISLNK(st.st_mode))
        error = ELOOP;
    else if (!S_ISDIR(st.st_mode) && (!S_ISREG(st.st_mode) || st.st_nlink != 1))
        error = S_ISREG(st.st_mode) ? EMLINK : ENXIO;
    else
        setAccess(fd, st, group, change, removed, &error,
                  ownersAlone && !S_ISDIR(st.st_mode) ? mode_t(S_IRUSR | S_IWUSR | S_IRGRP) : wantedMode(st));
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        *problem = reason(error);
    return error == 0;
}

QStringList putBack(const QList<AccessChange> &changes)
{
    QStringList failed;
    for (qsizetype i = changes.size() - 1; i >= 0; --i) {
        const AccessChange &change = changes.at(i);
        // Held without following a link, put back through the descriptor
        // held, and only where it is still no second name of another file.
        const int fd = ::open(QFile::encodeName(change.path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st
        {};
        const bool back = fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISLNK(st.st_mode)
                          && (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink == 1))
                          && putBackAccess(fd, change.group, change.mode, change.acl);
        if (!back)
            failed << QStringLiteral("%1 could not be given back its group, mode and access control list")
                          .arg(change.path);
        if (fd >= 0)
            ::close(fd);
    }
    return failed;
}

bool putBackAccess(int fd, gid_t group, mode_t mode, const zos::SavedAcl &acl)
{
    const QByteArray self = QFile::encodeName(selfOf(fd));
    // Only what is not as it was (only the owner may change it, even to
    // what it is). The group first: giving it may take the set-group-id bit.
    struct stat st
    {};
    // Through the descriptor held.
    if (::fstat(fd, &st) != 0 || (st.st_gid != group && ::chown(self.constData(), uid_t(-1), group) != 0)
        || ::fstat(fd, &st) != 0 || ((st.st_mode & 07777) != mode && ::chmod(self.constData(), mode) != 0))
        return false;
    if (!acl.taken)
        return true;
    const zos::SavedAcl now = zos::aclOf(selfOf(fd));
    return (now.access == acl.access && now.defaults == acl.defaults) || zos::restoreAcl(selfOf(fd), acl);
}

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
    struct stat st
    {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        result.failures.append(QStringLiteral("%1: %2").arg(folder, reason(errno)));
        if (fd >= 0)
            ::close(fd);
        return result;
    }
    const auto change = [&](int entry, const QString &path, const struct stat &found) {
        if (!needsChange(selfOf(entry), found, group))
            return true;
        AccessChange changed;
        changed.path = path;
        QStringList removed;
        int error = 0;
        const bool done = setAccess(entry, found, group, &changed, &removed, &error, wantedMode(found));
        // What was changed before a failure is put back with the rest.
        result.changes << changed;
        if (!removed.isEmpty())
            result.aclRemoved << aclRemovedNote(path, removed);
        if (!done)
            result.failures << QStringLiteral("%1 (%2): %3").arg(path, zos::ownerGroupMode(found), reason(error));
        return done;
    };
    result.folderClosed = change(fd, folder, st);
    if (result.folderClosed) {
        const Walk walk{change, [&](const QString &line, int) { result.failures << line; }, &result.notes};
        walk.run(fd, folder, 0);
    }
    ::close(fd);
    return result;
}

QStringList foreignEntries(const QString &folder)
{
    static const QStringList folders = zshared::DataFolderPath::suiteFolders();
    QStringList lines;
    const zos::NoFollowFolder held = zos::NoFollowFolder::open(folder, QString());
    for (const zos::NoFollowFolder::Entry &entry : held.entries()) {
        if (!isSuiteEntry(entry.name) || isWrittenAnewBySetUp(entry.name) || folders.contains(entry.name))
            continue;
        const QString path = held.filePath(entry.name);
        struct stat st
        {};
        if (::fstatat(held.fd(), QFile::encodeName(entry.name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link where a picture or text belongs is replaced itself, never
        // written through: left, and told by the walk.
        const bool openedInPlace = entry.name == QLatin1String(zshared::NetworkMonitorFile::FileName)
                                   || entry.name.endsWith(QLatin1String(".mdb"))
                                   || entry.name.endsWith(QLatin1String(".mdb-journal"))
                                   || entry.name.endsWith(QLatin1String(".mdb-wal"))
                                   || entry.name.endsWith(QLatin1String(".mdb-shm"));
        if (S_ISREG(st.st_mode) ? st.st_nlink == 1 : (S_ISLNK(st.st_mode) && !openedInPlace))
            continue;
        const QString cause = zos::folderFileCause(path);
        if (!cause.isEmpty())
            lines << cause;
    }
    return lines;
}

QStringList unchangeableEntries(const QString &folder, gid_t group, QStringList *unreadable)
{
    QStringList lines;
    QStringList notes;
    QStringList &unread = unreadable ? *unreadable : lines;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        (error == EACCES || error == EPERM ? lines : unread) << QStringLiteral("%1: %2").arg(folder, reason(error));
        return lines;
    }
    const bool administrator = ::geteuid() == 0;
    const auto look = [&](int entry, const QString &path, const struct stat &found) {
        if (!administrator && found.st_uid != ::geteuid() && needsChange(selfOf(entry), found, group)) {
            lines << QStringLiteral("%1 (%2)").arg(path, zos::ownerGroupMode(found));
            return false;
        }
        return true;
    };
    // One this account may not look into is one only its owner (or root)
    // can change.
    const Walk walk{
        look, [&](const QString &line, int error) { (error == EACCES || error == EPERM ? lines : unread) << line; },
        &notes};
    walk.run(fd, folder, 0);
    ::close(fd);
    return lines;
}

} // namespace zsetup
