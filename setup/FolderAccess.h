#pragma once

#include "platform/os/AccessControlList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>

namespace zsetup {

// The data folder holds the office's patients and the passwords of its mail
// and FTP accounts: it belongs to its owner and the office's group, and
// others may not even look into it.

// The group of that name; the user's own group when the name is empty.
// False when there is no such group.
bool officeGroup(const QString &name, gid_t *group);

// Whether the entry at the top of a data folder is the suite's: a database
// (with SQLite's files beside it), the settings, a picture or file the
// set-up installs, a file the programs make there, the set-up's note of a
// run under way, the office's group it keeps (and what it writes those
// under first), or one of the folders the suite makes (everything in those
// is the suite's too). Whatever else the office keeps in the folder is its
// own, and the set-up leaves it as it is.
bool isSuiteEntry(const QString &name);

// Whether the set-up writes the entry at the top of a data folder anew,
// with the rights it must have, rather than giving it to the group (its
// note, the office's group, what it writes first under another name):
// those its owner alone may write are never made the group's.
bool isWrittenAnewBySetUp(const QString &name);

// What the set-up changed of an entry it found, to be put back when the
// run fails.
struct AccessChange
{
    QString path;
    mode_t mode = 0;
    gid_t group = 0;
    zos::SavedAcl acl;
};

// Gives the entry itself (nothing in a folder) to the group, a folder 2770
// and a file 0660 (0640 where ownersAlone: the group reads it, its owner
// alone writes it), its access control lists closed to everyone else
// (zos::closeAcl); a link is never followed. False, with the reason, when
// that cannot be done; *change tells what it was, *removed the list entries
// taken out.
bool giveToGroup(const QString &path, gid_t group, AccessChange *change, QStringList *removed, QString *problem,
                 bool ownersAlone = false);

// Whether giveToGroup would change the entry (st: what it is): its group,
// its mode, or an entry of its lists that lets others in.
bool needsChange(const QString &path, const struct stat &st, gid_t group);

// "/srv/zenta/NET_DataBase.mdb: the access control list entries
// user:office2:r--, which let in accounts outside the group, removed"
QString aclRemovedNote(const QString &path, const QStringList &removed);

// Puts back what giveToGroup or restrictToOfficeGroup changed, the last
// change first. Returns a line for each entry it could not put back.
QStringList putBack(const QList<AccessChange> &changes);

// Gives the entry held open (an O_PATH descriptor, so that it is that
// entry and no other) back its group, mode and access control lists (those
// of acl where it has any). False when one of them could not be.
bool putBackAccess(int fd, gid_t group, mode_t mode, const zos::SavedAcl &acl);

struct FolderAccessResult
{
    // The data folder itself could be given to the group and closed to
    // others (without that, everything in it stays open).
    bool folderClosed = false;
    // One line per entry inside that was left alone (links and files with
    // more than one name may lead out of the folder).
    QStringList notes;
    // One line per entry whose access control list entries were removed,
    // naming them.
    QStringList aclRemoved;
    // One line per entry that could not be changed (its owner's alone, a
    // folder that cannot be read): the run fails.
    QStringList failures;
    // What was changed, in order.
    QList<AccessChange> changes;
};

// Gives the folder and the suite's folders and files in it (isSuiteEntry,
// and everything in the suite's folders) to the group, readable and
// writable by the owner and the group and by nobody else: folders 2770 (so
// that what the programs add keeps the group), files 0660 (none runnable:
// a program every office account could change is never one to run), the
// entries of their access control lists that let others in removed.
// Symbolic links are never followed; what else the folder holds is left as
// it is.
FolderAccessResult restrictToOfficeGroup(const QString &folder, gid_t group);

// What stands at the top of the folder under a name the set-up or the
// programs open in place (a database, SQLite's journal, log and index
// beside one, the change flags) or give to the group, where nothing but a
// regular file with that one name may be: a link in the place of one opened
// in place, a file with another name (which may lie outside the folder), a
// FIFO, a device or a folder. One line each, naming the entry, its owner
// and the cure (zos::folderFileCause): looked at before the set-up writes
// anything, and refused.
QStringList foreignEntries(const QString &folder);

// What restrictToOfficeGroup would have to change and this account may not
// (only an entry's owner, or the system's administrator, changes its
// group, mode and lists), one line each ("/srv/zenta/NET_DataBase.mdb
// (owner office1, group office, mode 0644)") and what this account may not
// look into, and in *unreadable what it could not look into for another
// cause ("/srv/zenta/Images: there are too many open files for this
// account"; with the others when unreadable is null): looked at before the
// set-up writes anything.
QStringList unchangeableEntries(const QString &folder, gid_t group, QStringList *unreadable = nullptr);

} // namespace zsetup
