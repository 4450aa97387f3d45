#pragma once

#include "setup/DataFolderCheck.h"
#include "setup/FileReplacement.h"
#include "setup/FolderAccess.h"

#include "platform/os/NoFollowFolder.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <vector>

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
// the group gets back its own; a file the run wrote anew (the settings, the
// office's group) is put back as it was.
//
// A re-run of a folder an earlier run left unfinished takes what that run
// found from its note, which counts only as an account trusted with the
// folder wrote it (zshared::SetUpNote). Even so it orders only what a run
// makes: a database that holds what a program stored (a patient, a visit, a
// booking: no run of the set-up makes one) is never removed, nor anything
// else where one is; of the folders the note names above the folder only
// those that are above it now are removed, and only when empty; and the
// folder gets back what that run found only where that lets in nobody this
// run did not find let in, else what this run found.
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
    // A file of the folder the run wrote anew, put back when it fails.
    void replaced(FileReplacement &&file) { m_replaced.push_back(std::move(file)); }
    // Keeps the office's group (zset::OfficeGroup) where only the folder's
    // owner may change it: written where this account is the folder's
    // owner or root (a member's would not count). Throws
    // std::runtime_error when it cannot be written.
    void keepOfficeGroup();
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
    // Each removes what the run made; why something could not go (the
    // folder not opened or listed, an entry left), empty when all went.
    QString removeSuiteEntries() const;
    QString removeWhatThisRunMade() const;
    bool putFolderBack() const;
    // What in the folder holds what a program stored, one line each
    // ("ORVO_DataBase.mdb (PatientInformation)"); empty when nothing does.
    QStringList officeRecords() const;
    // Whether the entry of the folder is a database that holds what a
    // program stored (or a statistics copy, which no run makes); one that
    // cannot be read counts where unreadableCounts.
    static bool isDatabaseWithRecords(const zos::NoFollowFolder &folder, const QString &name,
                                      bool unreadableCounts);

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
    // Of a re-run: the folder as this run found it.
    mode_t m_startMode = 0;
    gid_t m_startGroup = 0;
    zos::SavedAcl m_startAcl;
    std::vector<FileReplacement> m_replaced;
};

} // namespace zsetup
