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

// Gives the folder, every folder and file in it to the group, readable and
// writable by the owner and the group and by nobody else: folders 2770 (so
// that what the programs add keeps the group), files 0660 (none runnable:
// a program every office account could change is never one to run).
// Symbolic links are never followed.
FolderAccessResult restrictToOfficeGroup(const QString &folder, gid_t group);

} // namespace zsetup
