#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
// A name proves nothing: the note counts only as a regular file of this
// very folder (its device and file number, which a copy does not keep)
// whose lines are the set-up's.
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
    // what is there is no note of the set-up for this folder (*what says
    // which).
    static bool read(int folderFd, SetUpNote *note, QString *what);
};

} // namespace zshared
