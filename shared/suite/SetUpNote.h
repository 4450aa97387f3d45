#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>

namespace zshared {

// The set-up's note of a run under way, kept in the data folder from the
// run's first write to its end ("zenta-setup.unfinished"). A run that was
// stopped half way (killed, a power cut) leaves a folder that is not yet a
// data folder and holds only what the set-up made: the note tells the next
// run to finish it, and the programs that the set-up has not finished
// there. It holds what the run found (so that a later run that fails can
// put it back), the office's group, and the passwords the run made up and
// stored but has not shown yet (their accounts, never the passwords).
//
// A name proves nothing, and every member of the office's group may write
// in the folder (rename, remove and replace what it holds): the note counts
// only as a regular file of this very folder (its device and file number,
// which a copy does not keep) whose lines are the set-up's, written by an
// account trusted with the folder. That is the account that reads it, the
// folder's owner or the system's administrator, and nobody else may write
// the file (the set-up makes it 0640 from its first byte): a note another
// member could have written would order the next run to delete, open or
// hand over what that member chose.
struct SetUpNote
{
    static constexpr const char *FileName = "zenta-setup.unfinished";

    // What the run found where the data folder is.
    enum class Found { Missing, Empty, DataFolder };
    Found found = Found::Missing;
    mode_t foundMode = 0; // the folder's, when it was there
    gid_t foundGroup = 0;
    QByteArray foundAcl; // its access control lists, as text (numeric)
    QByteArray foundDefaultAcl;
    QStringList madeAbove; // the folders made above it, outermost first
    gid_t group = 0;       // the office's group the folder is given to
    QStringList unshown;   // accounts whose made-up passwords were stored, not shown

    // The note's text for the folder of that device and file number.
    QByteArray text(dev_t device, ino_t inode) const;
    // The note's line that tells of a password stored and not shown.
    static QByteArray unshownLine(const QString &account);
    // Reads the note of the folder held open as folderFd (whose own device
    // and file number the note must name); false when there is none, or
    // what is there is no note of the set-up for this folder or does not
    // count (*what says which: "zenta-setup.unfinished, which ..."). Where
    // it fails to count only for who could have written it, *writer (where
    // given) is its owner, else uid_t(-1).
    static bool read(int folderFd, SetUpNote *note, QString *what, uid_t *writer = nullptr);
    // Whether a file of the folder (st; folder: the folder's) was written by
    // an account trusted with the folder and may be written by nobody else:
    // its owner is this process's account, the folder's owner or the
    // system's administrator, and neither its group nor others may write it
    // (with an access control list, the group's bits of the mode are its
    // mask: no named entry may write either).
    static bool writtenByTrusted(const struct stat &st, const struct stat &folder);
};

} // namespace zshared
