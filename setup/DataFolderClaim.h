#pragma once

#include "setup/DataFolderCheck.h"
#include "setup/FolderAccess.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace zsetup {

// The data folder as one run of the set-up takes it: made, or given to the
// office's group and closed to others, before anything is written in it,
// so that what the run writes is never open to others, not even for a
// moment. From then until the run's end the folder holds the set-up's note
// (zshared::SetUpNote): a run stopped half way (killed, a power cut) leaves
// a folder the next run finishes and the programs refuse.
//
// A run that fails afterwards puts back what it changed of what it found,
// and takes back what it made: a folder it made goes with everything of
// the suite's in it (and the folders it made above it); an empty folder it
// found is emptied of the suite's files again; a data folder it found
// loses what this run added (the databases it made, the files and folders
// it installed), keeping the changes of its databases (each one whole, as
// its transaction left it). The folder gets back the mode, group and
// access control lists it was found with, and every entry the run gave to
// the group gets back its own. A re-run of a folder an earlier run left
// unfinished puts it back as that run found it.
class DataFolderClaim
{
public:
    // folder: as DataFolderCheck::of was given; check: what it found.
    DataFolderClaim(const QString &folder, const DataFolderCheck &check, gid_t group);
    // Takes back what take() made unless finish() was called.
    ~DataFolderClaim();
    DataFolderClaim(const DataFolderClaim &) = delete;
    DataFolderClaim &operator=(const DataFolderClaim &) = delete;

    // Makes or closes the folder and writes the note. Throws
    // std::runtime_error, with the reason, when it cannot.
    void take();
    // What the run changed of entries it found (restrictToOfficeGroup),
    // put back when it fails.
    void changed(const QList<AccessChange> &changes) { m_changes += changes; }
    // Notes, before they are stored, the accounts whose passwords the run
    // made up: until the run has shown them, the next run knows they were
    // never shown. Throws std::runtime_error when the note cannot be
    // written.
    void passwordsNotShown(const QStringList &accounts);
    // The run has finished: the note goes, and what the run made stays.
    // False, with why, when the note could not be removed.
    bool finish(QString *problem);
    // Puts back what the run changed and takes back what it made (once),
    // and tells what became of the folder in a line for the run's last
    // words; empty when nothing was taken.
    QString takeBack();
    // The access control list entries take() removed from the folder, as
    // lines for the run's last words.
    QStringList notes() const { return m_notes; }

private:
    void removeSuiteEntries() const;
    void removeWhatThisRunMade() const;
    bool putFolderBack() const;

    QString m_folder;
    gid_t m_group;
    zshared::SetUpNote m_found; // what the first run found there
    bool m_unfinished = false;  // an earlier run's note was there
    bool m_taken = false;
    bool m_finished = false;
    bool m_made = false; // the data folder itself
    QList<AccessChange> m_changes;
    QStringList m_notes;
    QSet<QString> m_there; // of a data folder: what it held, as paths inside it
};

} // namespace zsetup
