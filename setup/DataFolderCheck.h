#pragma once

#include "shared/suite/SetUpNote.h"

#include <QString>

#include <sys/types.h>

namespace zsetup {

// What the set-up finds where the data folder is to be, looked at before
// anything is written: every reason it could not finish that can be known
// beforehand stops it there, so a refused set-up leaves nothing behind.
// The set-up makes a data folder only where nothing else is: in a folder
// that is new or empty, one that is a data folder already, or one an
// earlier run began and did not finish (zshared::DataFolderContents, the
// rule the programs know a data folder by). Any other folder holds
// someone's own files, which the set-up would hand to the office's group.
class DataFolderCheck
{
public:
    enum class Kind {
        Missing,    // made by the set-up, with the folders above it
        Empty,      // there, and nothing in it
        DataFolder, // there, and a data folder already (one lacking some of the suite's databases: the run makes them)
        Unfinished  // begun by an earlier run: note() tells what it found
    };

    // folder: the data folder's path, links resolved
    // (resolve()). group: the office's group.
    static DataFolderCheck of(const QString &folder, gid_t group);

    // The folder's path as every step of the run then takes it: its links
    // resolved once, the part still to be made appended as given
    // (zshared::DataFolderPlace). Every step takes the folder by that path
    // again, so it counts only where nobody but root and this account may
    // rename or replace an entry on the way: a link another account made
    // (a member, in a folder the group may write), or a folder on the way
    // that another account may write (a parent root:office 2775), would
    // let that account have the run make, re-own, write or remove a folder
    // of its choosing. False, with the entry, who could change it and the
    // cure in *problem, for such a path (or a link that leads nowhere a
    // path can go).
    static bool resolve(const QString &folder, QString *resolved, QString *problem);

    // The office's group of a folder that is a data folder already (or one
    // an earlier run began), which a run that names none keeps: the one
    // kept in zenta-office.group where that counts, else the folder's own
    // (a folder of an earlier version, which named it in Zenta.ini where
    // every member may write), else the one the earlier run's note names.
    // False for any other folder: a run that names none gives it the
    // account's own. *from tells where it was found, in words.
    static bool officeGroupOf(const QString &folder, gid_t *group, QString *from);

    Kind kind() const { return m_kind; }
    // Why the set-up cannot go on, and what to do: "/home/ann is not empty
    // and holds no data folder (it holds .ssh, letter.odt): choose a new or
    // empty folder". Empty when it can.
    QString problem() const { return m_problem; }
    // For Unfinished: the earlier run's note.
    const zshared::SetUpNote &note() const { return m_note; }

private:
    Kind m_kind = Kind::Missing;
    QString m_problem;
    zshared::SetUpNote m_note;
};

} // namespace zsetup
