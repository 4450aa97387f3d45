#include "shared/suite/DataFolderAccess.h"

#include "platform/os/AccessControlList.h"
#include "platform/os/Accounts.h"
#include "platform/os/MountTable.h"
#include "platform/os/SetUpCommand.h"
#include "platform/settings/OfficeGroup.h"
#include "shared/suite/DataFolderContents.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/PhotoFolders.h"
#include "shared/suite/WorkNote.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zshared {

namespace {

// "read and enter", "read, write and enter": what others may do, in words.
QString rightsOf(mode_t mode, bool folder)
{
    QStringList rights;
    if (mode & S_IROTH)
        rights << QStringLiteral("read");
    if (mode & S_IWOTH)
        rights << QStringLiteral("write");
    if (folder && (mode & S_IXOTH))
        rights << QStringLiteral("enter");
    const QString last = rights.takeLast();
    return rights.isEmpty() ? last : rights.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString octal(mode_t mode)
{
    return QStringLiteral("%1").arg(int(mode & 07777), 4, 8, QLatin1Char('0'));
}

bool inGroupNow(gid_t group)
{
    return zos::notInGroup(group, QString()).isEmpty();
}

// The folders the programs make files in: the suite's folders, and the
// two of the photographs' folder the photo program writes in (the
// thumbnails, and the pictures set aside while a save is under way). A
// patient's own photo folder only ever takes files moved in whole from
// "Images/.saving", which keep the rights they were made with there: its
// default list decides nothing, and a look at every patient's folder would
// make each start cost what the office's photographs cost.
QStringList foldersFilesAreMadeIn()
{
    QStringList folders = DataFolderPath::suiteFolders();
    folders << QLatin1String(ThumbnailFolderName) << WorkNote::Folder;
    return folders;
}

// The folder at relative (folders separated by '/') below the one held
// open, each step held open read-only and never reached through a link;
// -1 where there is none.
int openBelow(int top, const QString &relative)
{
    int fd = ::dup(top);
    for (const QString &name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (fd < 0)
            break;
        const int next = ::openat(fd, QFile::encodeName(name).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// The folders the programs make files in (links not followed) whose
// default access control lists let in anyone outside the group: what the
// programs make there later takes those entries, whatever modes the
// programs give it. "PDFReport (default:user:office2:rwx)". As many looks
// for an office of 200,000 patients as for a new one.
QStringList foldersGivingOthersIn(const QString &folder, gid_t group)
{
    QStringList found;
    const int top = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return found;
    for (const QString &relative : foldersFilesAreMadeIn()) {
        const int fd = openBelow(top, relative);
        if (fd < 0)
            continue;
        struct stat st
        {};
        if (zos::hasDefaultAcl(fd) && ::fstat(fd, &st) == 0) {
            const QStringList entries = zos::defaultAclEntriesLettingOthersIn(
                QStringLiteral("/proc/self/fd/%1").arg(fd), st.st_uid, group);
            if (!entries.isEmpty())
                found << QStringLiteral("%1 (%2)").arg(relative, entries.join(QStringLiteral(", ")));
        }
        ::close(fd);
    }
    ::close(top);
    return found;
}

} // namespace

QString DataFolderAccess::problem(const QString &folder, bool *noDataFolder)
{
    if (noDataFolder)
        *noDataFolder = false;
    QString why = DataFolderPath::problem(folder);
    if (why.isEmpty())
        why = closedToThisUser(folder);
    if (why.isEmpty()) {
        why = notADataFolder(folder);
        if (noDataFolder)
            *noDataFolder = !why.isEmpty();
    }
    if (why.isEmpty())
        why = openToOthers(folder);
    if (why.isEmpty())
        why = notTheOfficesGroup(folder);
    return why;
}

QString DataFolderAccess::closedToThisUser(const QString &folder, const QString &program)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st
    {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)
        || ::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    const QString me = zos::userName(::geteuid());
    const QString group = zos::groupName(st.st_gid);
    const QString found = QStringLiteral("%1 may not read and write it (%2)").arg(me, zos::ownerGroupMode(st));
    const QString guide = QStringLiteral(" (see the administration guide, \"Who may read the data folder\").");
    const QString office = zset::OfficeGroup::stored(folder);
    // The user's own folder, or the group's with a mode that keeps the group
    // out: its rights are put right by its owner.
    if (st.st_uid == ::geteuid() || inGroupNow(st.st_gid)) {
        const QString owner = zos::userName(st.st_uid);
        return QStringLiteral("%1: the set-up, run by %2, gives it back to the office's group: %3%4")
            .arg(found, st.st_uid == 0 ? owner : QStringLiteral("%1 or root").arg(owner),
                 zos::setUpCommand(folder, office.isEmpty() ? group : office), guide);
    }
    // Added to the group since this session began: the next session has it.
    if (zos::accountInGroup(::geteuid(), st.st_gid))
        return QStringLiteral("%1: %2.").arg(found, zos::notInGroup(st.st_gid, program));
    // Either the user belongs in the group, or the folder went to the wrong
    // group (a restore by another account): the office's group is the one
    // the set-up stored, where it can still be read.
    if (!office.isEmpty() && office != group)
        return QStringLiteral("%1, and %2 is not the office's group %3: the folder was given to another group. "
                              "Have it given back to %3 with the set-up: %4%5")
            .arg(found, group, office, zos::setUpCommand(folder, office), guide);
    const QStringList mine = zos::addedGroupsOf(::geteuid());
    const QString mineText = mine.isEmpty() ? QStringLiteral("%1 is in no group but its own").arg(me)
                                            : QStringLiteral("%1 is in %2").arg(me, mine.join(QStringLiteral(", ")));
    return QStringLiteral("%1: %2 is not in the group %3.\nIf %3 is the office's group, have %2 added to it "
                          "(usermod -aG %3 %2, then log in again). If it is not, the folder was given to another "
                          "group: have it given to the office's group with the set-up: %4, GROUP the office's "
                          "group (%5)%6")
        .arg(found, me, group, zos::setUpCommand(folder, QStringLiteral("GROUP"), false), mineText, guide);
}

QString DataFolderAccess::notADataFolder(const QString &folder)
{
    const DataFolderContents contents = DataFolderContents::of(folder);
    const QString guide = QStringLiteral(" (see the administration guide, \"The first day\").");
    const QString anyGroup = QStringLiteral(", GROUP the office's group");
    switch (contents.kind()) {
    case DataFolderContents::Kind::DataFolder:
        return {};
    case DataFolderContents::Kind::Unfinished: {
        // The group the run was given, where no office's group is kept yet
        // (the run keeps it once it is done): the note counts only as an
        // account trusted with the folder wrote it.
        QString office = zset::OfficeGroup::stored(folder);
        if (office.isEmpty())
            office = zos::groupName(contents.note().group);
        return QStringLiteral(
                   "it is no data folder yet: the set-up began to make one there and did not finish.\nRun it "
                   "again: %1%2")
            .arg(zos::setUpCommand(folder, office), guide);
    }
    case DataFolderContents::Kind::StrayNote:
        return QStringLiteral("it holds %1.\n%2 (see the administration guide, \"A run that fails, and one that was "
                              "stopped\").")
            .arg(contents.found(), contents.strayNoteCure(QStringLiteral("start the console again")));
    case DataFolderContents::Kind::InUse:
        return QStringLiteral("another program or workstation holds its databases %1 locked, so what they hold "
                              "cannot be read now.\nStart it again once that program is done; if this goes on, "
                              "close the programs of Zenta on every workstation (see the administration guide, "
                              "\"Sharing the data folder between workstations\").")
            .arg(DataFolderContents::someOf(contents.inUse()));
    case DataFolderContents::Kind::Unread:
        return QStringLiteral("what it holds cannot be read now (%1).\nStart it again once that is mended.")
            .arg(contents.found());
    case DataFolderContents::Kind::Missing:
        return QStringLiteral("there is no such folder.\nMake the data folder there with the set-up: %1%2%3")
            .arg(zos::setUpCommand(folder, QStringLiteral("GROUP"), false), anyGroup, guide);
    case DataFolderContents::Kind::Empty:
        return QStringLiteral("it is no data folder yet: it is empty.\nMake one there with the set-up: %1%2%3")
            .arg(zos::setUpCommand(folder, QStringLiteral("GROUP"), false), anyGroup, guide);
    case DataFolderContents::Kind::Incomplete: {
        // Nothing is written there: the programs' files would join whatever
        // else the folder holds. The set-up makes what is missing where it
        // is the office's, and refuses a folder of someone's own files.
        const QString office = zset::OfficeGroup::stored(folder);
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                   | QDir::System);
        names.removeAll(QStringLiteral("lost+found"));
        return QStringLiteral("it is no data folder: it lacks the suite's databases %1 (it holds %2).\nStart the "
                              "console in the data folder; where this folder is the office's data folder, have the "
                              "set-up make what it lacks: %3%4%5")
            .arg(DataFolderContents::someOf(contents.missing()), DataFolderContents::someOf(names),
                 office.isEmpty() ? zos::setUpCommand(folder, QStringLiteral("GROUP"), false)
                                  : zos::setUpCommand(folder, office),
                 office.isEmpty() ? anyGroup : QString(), guide);
    }
    case DataFolderContents::Kind::Other:
        break;
    }
    // The suite's databases with rights that keep this user out: the set-up
    // puts them right, run by their owner or the system's administrator.
    if (!contents.unreadable().isEmpty()) {
        const QString database = QDir(folder).filePath(contents.unreadable().constFirst());
        struct stat st
        {};
        ::stat(QFile::encodeName(database).constData(), &st);
        const QString stored = zset::OfficeGroup::stored(folder);
        return QStringLiteral("%1 may not read its databases %2 (%3: %4).\nHave their rights put right with the "
                              "set-up, run as root or as their owner: %5 (see the administration guide, \"Who may "
                              "read the data folder\").")
            .arg(zos::userName(::geteuid()), DataFolderContents::someOf(contents.unreadable()),
                 contents.unreadable().constFirst(), zos::ownerGroupMode(st),
                 zos::setUpCommand(folder, stored.isEmpty() ? zos::groupName(st.st_gid) : stored));
    }
    const QString fresh = QDir(folder).filePath(QStringLiteral("ZentaData"));
    return QStringLiteral("it is no data folder: %1.\nStart the console in the data folder, or make one with the "
                          "set-up in a new or empty folder (one that holds other files never becomes one), such as "
                          "%2: %3%4%5")
        .arg(contents.found(), fresh, zos::setUpCommand(fresh, QStringLiteral("GROUP"), false), anyGroup, guide);
}

QString DataFolderAccess::openToOthers(const QString &folder)
{
    const QString path = QDir(folder).canonicalPath();
    const std::optional<zos::MountEntry> mount = zos::mountHolding(zos::parseMountInfo(zos::readMountTable()), path);
    if (mount && zos::accessDecidedByServer(*mount))
        return {};
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    const QStringList entries = zos::aclEntriesLettingOthersIn(path, st.st_uid, st.st_gid);
    const QStringList subFolders = foldersGivingOthersIn(path, st.st_gid);
    if (!(st.st_mode & S_IRWXO) && entries.isEmpty() && subFolders.isEmpty())
        return {};

    QStringList ways;
    if (st.st_mode & S_IRWXO)
        ways << QStringLiteral("every account of this computer may %1 it (mode %2)")
                    .arg(rightsOf(st.st_mode, true), octal(st.st_mode));
    if (!entries.isEmpty())
        ways << QStringLiteral("its access control list lets accounts outside its group in (%1)")
                    .arg(entries.join(QStringLiteral(", ")));
    if (!subFolders.isEmpty())
        ways << QStringLiteral("the default access control lists of its folders %1 let accounts outside its group "
                               "into what is made there")
                    .arg(subFolders.join(QStringLiteral(", ")));
    QStringList openOnes;
    QStringList listedOnes;
    mode_t databaseModes = 0;
    for (const QString &name : DataFolderPath::databaseFiles()) {
        const QString file = QDir(path).filePath(name);
        struct stat db
        {};
        if (::lstat(QFile::encodeName(file).constData(), &db) != 0 || !S_ISREG(db.st_mode))
            continue;
        if (db.st_mode & (S_IROTH | S_IWOTH)) {
            openOnes << name;
            databaseModes |= db.st_mode & (S_IROTH | S_IWOTH);
        }
        const QStringList fileEntries = zos::aclEntriesLettingOthersIn(file, db.st_uid, db.st_gid);
        if (!fileEntries.isEmpty())
            listedOnes << QStringLiteral("%1 (%2)").arg(name, fileEntries.join(QStringLiteral(", ")));
    }
    QString databases;
    if (!openOnes.isEmpty())
        databases += QStringLiteral(", and %1 its databases %2")
                         .arg(rightsOf(databaseModes, false), openOnes.join(QStringLiteral(", ")));
    if (!listedOnes.isEmpty())
        databases += QStringLiteral(", and the access control lists of its databases %1 let them in too")
                         .arg(listedOnes.join(QStringLiteral(", ")));

    // The office's group as the set-up kept it: the folder's own may be
    // that of whoever restored a copy.
    const QString stored = zset::OfficeGroup::stored(path);
    const QString group = stored.isEmpty() ? zos::groupName(st.st_gid) : stored;
    return QStringLiteral("%1%2: the patients' records in it are open to all of them."
                          "\nClose it to everyone but the office's group with the set-up: %3 (see the administration "
                          "guide, \"Who may read the data folder\").")
        .arg(ways.join(QStringLiteral("; ")), databases, zos::setUpCommand(path, group));
}

QString DataFolderAccess::notTheOfficesGroup(const QString &folder)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    const QString office = zset::OfficeGroup::stored(folder);
    const struct group *kept = office.isEmpty() ? nullptr : ::getgrnam(office.toLocal8Bit().constData());
    if (!kept || kept->gr_gid == st.st_gid)
        return {};
    const QString group = zos::groupName(st.st_gid);
    return QStringLiteral("it belongs to the group %1, and the office's group is %2 (kept in %3, which only the "
                          "folder's owner %4 may change): the folder was given to another group (restored by another "
                          "account, or a chgrp), and every member of %1 may read and change the patients' records "
                          "in it.\nHave it given back to %2 with the set-up: %5. Where %1 is to be the office's "
                          "group from now on, the set-up gives the folder to it: %6 (see the administration guide, "
                          "\"Who may read the data folder\").")
        .arg(group, office, QLatin1String(zset::OfficeGroup::FileName), zos::userName(st.st_uid),
             zos::setUpCommand(folder, office), zos::setUpCommand(folder, group));
}

} // namespace zshared
