#pragma once

#include "shared/suite/SetUpNote.h"

#include <QString>
#include <QStringList>

namespace zshared {

// Whether a folder is a data folder, known by what it holds and never by a
// name alone: the set-up, the console and every module take a folder for
// one by this rule only. A data folder holds the suite's main database
// (ORVO_DataBase.mdb), and each of the suite's databases it holds is an
// SQLite database with every table of the suite's for it, each opened
// read-only (nothing is written while a folder is looked at). One that
// lacks some of the suite's databases is told apart: the programs would
// write their other files there before they found one missing (a copy of
// the main database put beside a home's files), and the set-up makes what
// is missing. An empty
// file, another program's database, a link or a folder of the suite's
// names holding other files is not the suite's. A folder the set-up began
// and did not finish (SetUpNote) is told apart: the next run finishes it. A
// file of the note's name that is no note of the set-up for this folder, or
// one that does not count (SetUpNote: who could have written it), is the
// cause told, whatever else the folder holds: its cure is to remove it.
class DataFolderContents
{
public:
    enum class Kind {
        Missing,    // no such folder
        Empty,      // a folder with nothing in it (a disk's lost+found aside)
        DataFolder, // the suite's
        Incomplete, // the suite's main database and no other's, lacking some of the suite's (missing())
        Unfinished, // begun by the set-up, not finished (note())
        InUse,      // its databases held locked by another program (inUse()): what they hold is not known now
        Unread,     // the system would not list it or open its databases now (found() says why: the
                    // account's limit of open files, a disk that failed): what it holds is not known now
        StrayNote,  // a file of the set-up's note's name that does not count (found() says why)
        Other       // anything else: found() says what
    };

    // folder: the folder's path as the programs use it.
    static DataFolderContents of(const QString &folder);

    Kind kind() const { return m_kind; }
    // For Other: what the folder holds that makes it none, in words ("it
    // holds .bashrc, .cache, .ssh, Documents and 3 more"; "ORVO_DataBase.mdb
    // is an empty file"). For StrayNote: the file and why it does not count
    // ("zenta-setup.unfinished, which office2 wrote, ..."). For Unread: what
    // could not be read and why ("/srv/zenta/ORVO_DataBase.mdb: there are
    // too many open files for this account").
    QString found() const { return m_found; }
    // For Other: whether what made it none is a file of a database's name
    // (not the suite's database, or the main one missing beside others).
    bool hasDatabaseNames() const { return m_databaseNames; }
    // For Other: the suite's databases there that this user may not read,
    // where nothing else made it none: what they hold is not known.
    QStringList unreadable() const { return m_unreadable; }
    // For Incomplete: the suite's databases the folder lacks.
    QStringList missing() const { return m_missing; }
    // For InUse: the suite's databases there that another program or
    // workstation held locked beyond the wait.
    QStringList inUse() const { return m_inUse; }
    // For Unfinished: the set-up's note.
    const SetUpNote &note() const { return m_note; }
    // For StrayNote: what to do about it ("If a run of the set-up by
    // office2 was stopped there, ..."), again what to do once the file is
    // gone ("run the set-up again", "start the console again"); a sentence
    // without its full stop.
    QString strayNoteCure(const QString &again) const;

    // The name of the suite's main database, which every data folder holds.
    static QString mainDatabase();
    // A few names of a list, sorted: "a, b, c, d and 3 more".
    static QString someOf(QStringList names);

private:
    Kind m_kind = Kind::Other;
    QString m_found;
    bool m_databaseNames = false;
    QStringList m_unreadable;
    QStringList m_inUse;
    QStringList m_missing;
    SetUpNote m_note;
    uid_t m_noteWriter = uid_t(-1);
};

} // namespace zshared
