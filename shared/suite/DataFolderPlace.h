#pragma once

#include <QString>

namespace zshared {

// Where the data folder lies, and whether its path names the same folder for
// a whole run. The set-up, the console and every module take the folder by
// its path again and again (each database, each file, the working folder
// of the programs the console starts): whoever may rename or replace an
// entry on that path (the data folder itself in the folder that holds it,
// or any folder above it, or a link on the way) could put a link to a
// folder of their choosing there while the run goes on, and the run would
// read, write, re-own and remove that folder's files with its own rights:
// root's folder, where root runs it. So the path is walked from "/" one
// entry at a time, each folder held open (never through a link) and looked
// at through that hold, and an entry counts only where nobody but root and
// the account that runs may rename or replace it: the folder holding it
// belongs to one of them and nobody else may write it (by its mode, its
// group's other members, or an entry of its access control list), unless
// that folder is sticky (as /tmp) and the entry itself belongs to one of
// them; a link counts only where one of them made it, and the way it leads
// is walked the same way. sshd takes the same rule for a user's keys.
// A path that passes names one folder until root or this account change
// it: every later step may take the folder by it.
//
// In a user namespace that leaves accounts of the computer out (a
// container, a sandbox), what they own shows as the overflow account
// (65534): root's folders ("/", "/tmp") among it, and the namespace cannot
// tell root from the others there; such an owner counts as root. Outside
// such a namespace, and where the namespace names an account 65534 of its
// own, that account (nobody) is an account like any other.
class DataFolderPlace
{
public:
    // Walks folder (made absolute from the current folder, ".." of the name
    // as given taken away first). Nothing is written.
    static DataFolderPlace of(const QString &folder);

    DataFolderPlace() = default;
    ~DataFolderPlace();
    DataFolderPlace(DataFolderPlace &&other) noexcept;
    DataFolderPlace &operator=(DataFolderPlace &&other) noexcept;
    DataFolderPlace(const DataFolderPlace &) = delete;
    DataFolderPlace &operator=(const DataFolderPlace &) = delete;

    // The folder's path as the walk found it: every link on the way
    // resolved, the part still to be made (by a set-up, in a folder that
    // passed) appended as given. Where an entry on the way could not be
    // looked at (a folder this account may not enter, a file in a folder's
    // place), the rest is appended as given too: what then uses the path
    // tells why it fails.
    QString path() const { return m_path; }
    // Who besides root and this account could rename or replace an entry on
    // the way, and the cure, in plain words: "it lies in /srv/office (owner
    // root, group office, mode 2775), and every member of the group office
    // (office1, office2) may rename or replace it: ... Close /srv/office to
    // them (chmod g-w /srv/office), ..." (for DataFolderPath::refusal);
    // empty where nobody can.
    QString problem() const;
    // The same told of the folder as it was given: "the data folder
    // /srv/office/Data lies in ...".
    QString told() const;
    // The folder path() names, held open (O_PATH) for as long as this
    // object lives; -1 where it is not there (or no folder, or was not
    // reached) or problem() is not empty.
    int fd() const { return m_fd; }
    // What the call answered that could not look at an entry on the way
    // (EMFILE, EACCES, ...); 0 where the walk was not stopped by a call.
    int error() const { return m_error; }

private:
    QString m_folder;
    QString m_path;
    QString m_clause; // what problem() tells after "it"
    int m_fd = -1;
    int m_error = 0;
};

} // namespace zshared
