#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace zos {

// POSIX access control lists (setfacl, getfacl): entries beyond a file's
// mode that let named accounts and groups in. A folder others may not enter
// by its mode is open all the same to an account an entry of its list
// names. Where the file system keeps no such lists, a file has none.
//
// Each function is handed the path of the entry itself: a link is followed
// (callers that hold an O_PATH descriptor pass "/proc/self/fd/N", which
// leads to that entry and no other).

// The entries of the file's lists that let in an account or a group beyond
// its owner and its group: a named account that is neither the owner nor
// in the group, a named group other than the file's, with a right of its
// own, whatever the list's mask leaves it today (the next chmod, or a mask
// computed anew, gives the entry its rights back); and of a folder's
// default list (which every file made in the folder later takes) the same
// and any right of others. As setfacl writes them ("user:office2:r-x",
// "default:other::r-x").
QStringList aclEntriesLettingOthersIn(const QString &path, uid_t owner, gid_t group);

// Who beyond the file's owner may write it by its access list: each named
// account and group, and the file's own group (by its entry: where a list
// has a mask, the mode's group bits show the mask), each with the rights
// the mask leaves it now (only the owner changes the mask). Others' rights
// are the mode's. As setfacl writes them ("user:office2:rwx", "group::rwx").
// *extended false, and none, where the file has no list beyond its mode:
// its mode tells then.
struct AclWriter
{
    bool group = false; // a group (the file's own for "group::"), else an account
    unsigned id = 0;
    QString text;
};
QList<AclWriter> aclWriters(const QString &path, gid_t fileGroup, bool *extended);

// Those of a folder's default list alone.
QStringList defaultAclEntriesLettingOthersIn(const QString &path, uid_t owner, gid_t group);

// Whether the folder held open (fd, read-only) has a default list, in one
// look: most have none, and a walk over many folders asks this first.
bool hasDefaultAcl(int fd);

// A file's lists as they were, to be put back.
struct SavedAcl
{
    bool taken = false;  // closeAcl changed a list
    QByteArray access;   // the access list as text; empty: none of its own
    QByteArray defaults; // a folder's default list as text; empty: none
};

// Removes from the file's lists what lets in anyone beyond its owner
// (owner) and the group (group): what aclEntriesLettingOthersIn names, an
// entry the mask hides today included. Named entries of the owner and the
// group's members stay. *removed gets each entry removed, as setfacl
// writes it ("default:" before one of the default list); *saved what was
// there. False with the error number when a list could not be written.
bool closeAcl(const QString &path, uid_t owner, gid_t group, QStringList *removed, SavedAcl *saved, int *error);

// The file's lists as they are (taken false where it has none beyond its
// mode).
SavedAcl aclOf(const QString &path);

// Puts back what closeAcl took (or aclOf read). False when it could not.
bool restoreAcl(const QString &path, const SavedAcl &saved);

} // namespace zos
