#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace zsetup {

// The data folder holds the office's patients and the passwords of its mail
// and FTP accounts: it belongs to its owner and the office's group, and
// others may not even look into it.

// The group of that name; the user's own group when the name is empty.
// False when there is no such group.
bool officeGroup(const QString &name, gid_t *group);

// The names of an account and a group as messages tell them (the number
// where the system has no name).
QString userName(uid_t uid);
QString groupName(gid_t gid);

// Why this process cannot give what it makes to the group (it is not in
// it, or only since its session began), and how to mend that; empty when
// it can (the system's administrator always can).
QString notInGroup(gid_t group);

// Whether the entry at the top of a data folder is the suite's: a database
// (with SQLite's files beside it), the settings, a picture or file the
// set-up installs, a file the programs make there, or one of the folders
// the suite makes (everything in those is the suite's too). Whatever else
// the office keeps in the folder is its own, and the set-up leaves it as it
// is.
bool isSuiteEntry(const QString &name);

// Gives the folder itself (nothing in it) to the group, 2770. False, with
// the reason, when that cannot be done.
bool closeToGroup(const QString &folder, gid_t group, QString *problem);

struct FolderAccessResult
{
    // The data folder itself could be given to the group and closed to
    // others (without that, everything in it stays open).
    bool folderClosed = false;
    // One line per entry inside that could not be changed or was left
    // alone (links and files with more than one name may lead out of the
    // folder).
    QStringList problems;
};

// Gives the folder and the suite's folders and files in it (isSuiteEntry,
// and everything in the suite's folders) to the group, readable and
// writable by the owner and the group and by nobody else: folders 2770 (so
// that what the programs add keeps the group), files 0660 (none runnable:
// a program every office account could change is never one to run).
// Symbolic links are never followed; what else the folder holds is left as
// it is.
FolderAccessResult restrictToOfficeGroup(const QString &folder, gid_t group);

} // namespace zsetup
