#pragma once

#include "setup/DataFolderCheck.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace zsetup {

// The data folder as one run of the set-up takes it: made, or given to the
// office's group and closed to others, before anything is written in it,
// so that what the run writes is never open to others, not even for a
// moment. A run that fails afterwards takes back what it made: a folder it
// made goes with everything in it (and the folders it made above it), an
// empty folder it found is emptied again and gets back its rights. A data
// folder it found keeps what the run wrote, closed to others.
class DataFolderClaim
{
public:
    // folder: as DataFolderCheck::of was given; kind: what it found.
    DataFolderClaim(const QString &folder, DataFolderCheck::Kind kind, gid_t group);
    // Takes back what take() made unless keep() was called.
    ~DataFolderClaim();
    DataFolderClaim(const DataFolderClaim &) = delete;
    DataFolderClaim &operator=(const DataFolderClaim &) = delete;

    // Makes or closes the folder. Throws std::runtime_error, with the
    // reason, when it cannot.
    void take();
    // The run has finished: what it made stays.
    void keep() { m_kept = true; }
    // Takes back what take() made (once), and tells what became of the
    // folder in a line for the run's last words; empty when nothing was
    // taken.
    QString takeBack();

private:
    QString m_folder;
    DataFolderCheck::Kind m_kind;
    gid_t m_group;
    bool m_taken = false;
    bool m_kept = false;
    bool m_made = false;     // the data folder itself
    QStringList m_madeAbove; // the folders made above it, outermost first
    mode_t m_foundMode = 0;  // of an empty folder found
    gid_t m_foundGroup = 0;
};

} // namespace zsetup
