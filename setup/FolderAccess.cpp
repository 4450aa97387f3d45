#include "setup/FolderAccess.h"

#include "shared/suite/DataFolderPath.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/PhotoFolders.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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
    // At the top of the data folder only the suite's own entries.
    const bool top = depth == 0;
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
        if (top && !isSuiteEntry(QFile::decodeName(name)))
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

QString userName(uid_t uid)
{
    if (const struct passwd *account = ::getpwuid(uid))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    if (const struct group *g = ::getgrgid(gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

QString notInGroup(gid_t group)
{
    if (::geteuid() == 0 || ::getegid() == group)
        return {};
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(qMax(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) == count
        && std::find(groups.begin(), groups.end(), group) != groups.end())
        return {};
    const QString user = userName(::geteuid());
    const QString name = groupName(group);
    // Added to the group after this session began (usermod -aG): the
    // system gives a session its groups when it logs in.
    if (const struct passwd *account = ::getpwuid(::geteuid())) {
        const QByteArray login = account->pw_name;
        const gid_t own = account->pw_gid;
        int listed = 64;
        std::vector<gid_t> theirs(static_cast<size_t>(listed));
        if (::getgrouplist(login.constData(), own, theirs.data(), &listed) < 0) {
            theirs.resize(size_t(listed));
            ::getgrouplist(login.constData(), own, theirs.data(), &listed);
        }
        theirs.resize(size_t(qMax(listed, 0)));
        if (std::find(theirs.begin(), theirs.end(), group) != theirs.end())
            return QStringLiteral("%1 was added to the group %2 after this session began, which keeps the groups it "
                                  "began with: log out and in again, then start the set-up again")
                .arg(user, name);
    }
    return QStringLiteral("%1 is not in the group %2: add it with usermod -aG %2 %1, then log in again")
        .arg(user, name);
}

bool isSuiteEntry(const QString &name)
{
    static const QStringList folders{
        QStringLiteral("PDFReport"),       QStringLiteral("Temp"),        QLatin1String(zshared::PhotoFolderName),
        QStringLiteral("ElectronicForms"), QStringLiteral("ReportsHtml"), QStringLiteral("ZentaDocuments"),
        QStringLiteral("orvo_help"),       QStringLiteral("Rejected")};
    // The settings, the pictures and text the set-up installs, the change
    // flags, and what the console's upgrade check downloads.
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
                                   QStringLiteral("ZentaSetup.exe.sig")};
    if (folders.contains(name) || files.contains(name))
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

bool closeToGroup(const QString &folder, gid_t group, QString *problem)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st
    {};
    int error = 0;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        error = errno;
    else
        setAccess(fd, st, group, &error);
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        *problem = reason(error);
    return error == 0;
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
