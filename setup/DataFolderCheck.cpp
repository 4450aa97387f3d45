#include "setup/DataFolderCheck.h"

#include "platform/os/Accounts.h"
#include "platform/os/SetUpCommand.h"
#include "platform/settings/OfficeGroup.h"
#include "setup/FolderAccess.h"
#include "shared/suite/DataFolderAccess.h"
#include "shared/suite/DataFolderContents.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/DataFolderPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zsetup {

namespace {

// Whether this process may do that (R_OK, W_OK, X_OK) with the path, by
// its effective account and groups, as the writes will be judged.
bool may(const QString &path, int what)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), what, AT_EACCESS) == 0;
}

QString me()
{
    return zos::userName(::geteuid());
}

const QString SetUp = QStringLiteral("the set-up");

} // namespace

bool DataFolderCheck::resolve(const QString &folder, QString *resolved, QString *problem)
{
    // Every step of the run takes the folder by this path again: it counts
    // only where nobody but root and this account may change what it
    // names, the links on the way among it.
    const zshared::DataFolderPlace place = zshared::DataFolderPlace::of(folder);
    if (!place.problem().isEmpty()) {
        *problem = place.told() + QStringLiteral(" Nothing was written.");
        return false;
    }
    *resolved = place.path();
    return true;
}

bool DataFolderCheck::officeGroupOf(const QString &folder, gid_t *group, QString *from)
{
    const QString kept = zset::OfficeGroup::stored(folder);
    if (const struct group *g = kept.isEmpty() ? nullptr : ::getgrnam(kept.toLocal8Bit().constData())) {
        *group = g->gr_gid;
        *from = QStringLiteral("kept in %1").arg(QLatin1String(zset::OfficeGroup::FileName));
        return true;
    }
    struct stat st
    {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    const zshared::DataFolderContents contents = zshared::DataFolderContents::of(folder);
    switch (contents.kind()) {
    case zshared::DataFolderContents::Kind::DataFolder:
    case zshared::DataFolderContents::Kind::Incomplete:
    case zshared::DataFolderContents::Kind::InUse:
    case zshared::DataFolderContents::Kind::Unread:
        *group = st.st_gid;
        *from = QStringLiteral("the folder's own group");
        return true;
    case zshared::DataFolderContents::Kind::Unfinished:
        *group = contents.note().group;
        *from = QStringLiteral("the group the earlier run that did not finish was given");
        return true;
    default:
        return false;
    }
}

DataFolderCheck DataFolderCheck::of(const QString &folder, gid_t group)
{
    DataFolderCheck check;
    const auto refuse = [&check](const QString &problem) {
        check.m_problem = problem;
        return check;
    };
    // What the set-up makes goes to the group only where this account may
    // give it there.
    const QString outside = zos::notInGroup(group, SetUp);
    if (!outside.isEmpty())
        return refuse(outside);

    struct stat st
    {};
    const QByteArray native = QFile::encodeName(folder);
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return refuse(QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        // Made with the folders above it that are missing: the nearest one
        // there must let this account make a folder in it.
        QString parent = QStringLiteral("/");
        for (const QString &up : zshared::DataFolderPath::above(folder)) {
            parent = up;
            if (QFileInfo::exists(up))
                break;
        }
        struct stat up
        {};
        if (::stat(QFile::encodeName(parent).constData(), &up) != 0 || !S_ISDIR(up.st_mode))
            return refuse(QStringLiteral("%1 cannot be made: %2 is not a folder").arg(folder, parent));
        if (!may(parent, W_OK | X_OK))
            return refuse(QStringLiteral("%1 cannot be made: %2 may not make a folder in %3 (%4): choose a place "
                                         "where %2 may, or have %3's owner make %1 and give it to %2")
                              .arg(folder, me(), parent, zos::ownerGroupMode(up)));
        check.m_kind = Kind::Missing;
        return check;
    }
    if (!S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("%1 is not a folder: choose a new or empty folder").arg(folder));
    if (!may(folder, R_OK | W_OK | X_OK)) {
        // A group this account is not in: which one, and what to do (be
        // added to it, or have the folder given to the office's group), as
        // the programs tell it.
        if (::geteuid() != st.st_uid && !zos::notInGroup(st.st_gid, SetUp).isEmpty())
            return refuse(
                QStringLiteral("%1: %2").arg(folder, zshared::DataFolderAccess::closedToThisUser(folder, SetUp)));
        return refuse(QStringLiteral("%1 may not read and write the folder %2 (%3): run the set-up as %4, or choose "
                                     "a new or empty folder")
                          .arg(me(), folder, zos::ownerGroupMode(st), zos::userName(st.st_uid)));
    }

    // A data folder is known by what it holds, as the programs know it.
    const zshared::DataFolderContents contents = zshared::DataFolderContents::of(folder);
    switch (contents.kind()) {
    case zshared::DataFolderContents::Kind::Missing:
    case zshared::DataFolderContents::Kind::Empty:
        check.m_kind = Kind::Empty;
        break;
    case zshared::DataFolderContents::Kind::DataFolder:
    case zshared::DataFolderContents::Kind::Incomplete: // the run makes what is missing
        check.m_kind = Kind::DataFolder;
        break;
    case zshared::DataFolderContents::Kind::Unfinished:
        check.m_kind = Kind::Unfinished;
        check.m_note = contents.note();
        break;
    case zshared::DataFolderContents::Kind::StrayNote:
        // That one file is the cause, whatever else the folder holds: a
        // note that does not count orders nothing, and the run it would
        // have finished is not taken for another.
        return refuse(QStringLiteral("%1 holds %2. %3. Nothing was written.")
                          .arg(folder, contents.found(),
                               contents.strayNoteCure(QStringLiteral("run the set-up again"))));
    case zshared::DataFolderContents::Kind::InUse:
        return refuse(QStringLiteral("%1 cannot be looked into now: another program or workstation holds its "
                                     "databases %2 locked. Nothing was written; run the set-up again once it is done")
                          .arg(folder, zshared::DataFolderContents::someOf(contents.inUse())));
    case zshared::DataFolderContents::Kind::Unread:
        return refuse(QStringLiteral("%1 cannot be looked into now: %2. Nothing was written; run the set-up again "
                                     "once that is mended")
                          .arg(folder, contents.found()));
    case zshared::DataFolderContents::Kind::Other:
        // The suite's databases with rights that keep this account out (a
        // copy restored 0600 by another member): the office's data folder as
        // far as can be told, put right by their owner or root.
        if (!contents.unreadable().isEmpty()) {
            const QString first = contents.unreadable().constFirst();
            struct stat database
            {};
            ::stat(QFile::encodeName(QDir(folder).filePath(first)).constData(), &database);
            return refuse(QStringLiteral("%1 holds the suite's databases, and %2 may not read %3 (%4: %5): it is left "
                                         "as it is. Run the set-up as root or as their owner %6, which puts their "
                                         "rights right: %7")
                              .arg(folder, me(), zshared::DataFolderContents::someOf(contents.unreadable()), first,
                                   zos::ownerGroupMode(database), zos::userName(database.st_uid),
                                   zos::setUpCommand(folder, zos::groupName(group))));
        }
        // Files named like the suite's databases make no data folder.
        if (contents.hasDatabaseNames())
            return refuse(QStringLiteral("%1 is no data folder (%2): it is left as it is; choose a new or empty "
                                         "folder, or the data folder itself")
                              .arg(folder, contents.found()));
        return refuse(QStringLiteral("%1 is not empty and holds no data folder (%2): choose a new or empty folder")
                          .arg(folder, contents.found()));
    }

    // In a data folder, whatever stands where the suite opens a file in place must be a file
    // of the folder with one name: a link, a second name of a file
    // elsewhere or a FIFO there would have the run write, re-own or wait on
    // what a member chose.
    if (const QStringList foreign = foreignEntries(folder); !foreign.isEmpty())
        return refuse(QStringLiteral("%1. Nothing was written").arg(foreign.join(QStringLiteral(";\n"))));

    // The folder is given to the group and closed first of all (its lists
    // too): by its owner or the system's administrator only.
    if (::geteuid() != 0 && ::geteuid() != st.st_uid && needsChange(folder, st, group))
        return refuse(QStringLiteral("%1 (%2) can be given to the group %3 and closed to others by its owner only: "
                                     "run the set-up as %4")
                          .arg(folder, zos::ownerGroupMode(st), zos::groupName(group), zos::userName(st.st_uid)));
    if (check.m_kind == Kind::Empty)
        return check;
    // The office's group kept in the folder is its owner's to change: a
    // member's run that names another would leave the folder to a group
    // that is not the office's.
    const QString kept = zset::OfficeGroup::stored(folder);
    if (::geteuid() != 0 && ::geteuid() != st.st_uid && !kept.isEmpty() && kept != zos::groupName(group))
        return refuse(QStringLiteral("%1 keeps %2 as the office's group (in %3, which only its owner %4 may change): run "
                                     "the set-up with --group %2, or have %4 (or root) run it with --group %5")
                          .arg(folder, kept, QLatin1String(zset::OfficeGroup::FileName), zos::userName(st.st_uid),
                               zos::groupName(group)));
    const QDir dir(folder);
    // A folder given to the group lets every member rename, remove or
    // replace whatever it holds. A data folder no set-up ever ran on (its
    // settings, which only the set-up writes, are missing), that is not
    // the group's yet, is a copy of the databases put somewhere (a home,
    // beside its dotfiles): what is not the suite's there would be handed
    // over with it. One a set-up made keeps what the office put there.
    // The settings count only as the folder's owner (or root) wrote them:
    // where the folder is not the group's yet, nobody else should write
    // there.
    struct stat settings
    {};
    const bool setUpBefore = ::lstat(QFile::encodeName(dir.filePath(QStringLiteral("Zenta.ini"))).constData(),
                                     &settings)
                                 == 0
                             && S_ISREG(settings.st_mode) && (settings.st_uid == st.st_uid || settings.st_uid == 0);
    if (check.m_kind == Kind::DataFolder && !setUpBefore && (st.st_gid != group || !(st.st_mode & S_IRWXG))) {
        QStringList others;
        for (const QString &name :
             dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (!isSuiteEntry(name) && name != QLatin1String("lost+found"))
                others << name;
        if (!others.isEmpty())
            return refuse(QStringLiteral("%1 (%2) holds %3 beside a copy of the suite's databases: given to the group %4, the "
                                         "folder would let every member of it rename, remove or replace them, and "
                                         "it is left as it is. Move them out of it and run the set-up again; or, "
                                         "where they are the office's own, give the folder to the group %4 first "
                                         "(chgrp, chmod g+rwx)")
                              .arg(folder, zos::ownerGroupMode(st), zshared::DataFolderContents::someOf(others),
                                   zos::groupName(group)));
    }
    // What every run writes: the databases and the settings.
    QStringList written = zshared::DataFolderPath::databaseFiles();
    written << QStringLiteral("Zenta.ini");
    for (const QString &name : std::as_const(written)) {
        const QString path = dir.filePath(name);
        struct stat file
        {};
        if (::lstat(QFile::encodeName(path).constData(), &file) == 0 && S_ISREG(file.st_mode)
            && !may(path, R_OK | W_OK))
            return refuse(QStringLiteral("%1 may not read and write %2 (%3): run the set-up as %4, which puts "
                                         "its rights right")
                              .arg(me(), path, zos::ownerGroupMode(file), zos::userName(file.st_uid)));
    }
    // And what it gives the group: the rights of an entry are its owner's
    // to change.
    QStringList unreadable;
    const QStringList unchangeable = unchangeableEntries(folder, group, &unreadable);
    // What could not be looked into is told by its own cause (the account's
    // limit of open files, say), not as a right only root has.
    if (!unreadable.isEmpty()) {
        constexpr int Shown = 4;
        QString entries = QStringList(unreadable.mid(0, Shown)).join(QStringLiteral("; "));
        if (unreadable.size() > Shown)
            entries += QStringLiteral(" and %1 more").arg(unreadable.size() - Shown);
        return refuse(QStringLiteral("%1 cannot be looked into: %2. Nothing was written; run the set-up again once "
                                     "that is mended")
                          .arg(folder, entries));
    }
    if (!unchangeable.isEmpty()) {
        constexpr int Shown = 4;
        QString entries = QStringList(unchangeable.mid(0, Shown)).join(QStringLiteral("; "));
        if (unchangeable.size() > Shown)
            entries += QStringLiteral(" and %1 more").arg(unchangeable.size() - Shown);
        return refuse(QStringLiteral("%1 cannot give the group %2 the rights of %3: only their owners (or root) can: "
                                     "run the set-up as root, or as their owner")
                          .arg(me(), zos::groupName(group), entries));
    }
    return check;
}

} // namespace zsetup
