#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zos {

// A folder inside the data folder, held open and reached without following
// a symbolic link. Every user of the office group may write the data folder,
// so anyone could put a link where one of its folders or files belongs;
// whatever the suite deletes, empties, moves or creates in there therefore
// goes through a folder held this way and names its entries relative to it,
// so a link is only ever removed or moved itself and what it points to is
// never touched, also when it is put in place while the work goes on.
class NoFollowFolder
{
public:
    // What open does where a folder of the path is missing.
    enum class Missing { Fail, Create };

    // Opens base (taken as given: the links that lead to the data folder are
    // the installation's) and then, one after the other, the folders of
    // relative ("PDFReport", "Images/thumbnails"; empty for base itself),
    // none of them through a link. A link found where one of them belongs is
    // removed (linksRemoved() names it) and, with Missing::Create, a folder
    // made in its place, as is a missing one (with the group's rights the
    // program gives what it makes). Anything else in the way (a file, a
    // folder that cannot be opened) leaves the result closed with problem()
    // saying why.
    static NoFollowFolder open(const QString &base, const QString &relative, Missing missing = Missing::Fail);

    NoFollowFolder() = default;
    ~NoFollowFolder();
    NoFollowFolder(NoFollowFolder &&other) noexcept;
    NoFollowFolder &operator=(NoFollowFolder &&other) noexcept;
    NoFollowFolder(const NoFollowFolder &) = delete;
    NoFollowFolder &operator=(const NoFollowFolder &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // True when the folder was not there (nor made): nothing to do in it.
    bool isMissing() const { return m_missing; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    QString problem() const { return m_problem; }
    // The system's error number of the step that left it closed (0 when
    // none told one: a link or file in a folder's place, a missing folder).
    int error() const { return m_error; }
    QStringList linksRemoved() const { return m_linksRemoved; }

    struct Entry
    {
        QString name;
        enum Kind { File, Folder, Link, Other } kind = Other;
        // When the entry was last written (its modification time, of the
        // entry itself for a link), in seconds since the epoch.
        qint64 changed = 0;
    };
    // The entries, "." and ".." left out, as they are (links not followed).
    // *error (where given) receives the system's error number when the
    // folder could not be listed (0 when it was).
    QList<Entry> entries(int *error = nullptr) const;
    // The entry of that name, looked at without following a link; false
    // when there is none.
    bool entry(const QString &name, Entry *entry) const;

    // A folder inside this one, opened without following a link (a link
    // there leaves it closed; nothing is removed or made).
    NoFollowFolder folder(const QString &name) const;

    // Removes the entry: a file or a link itself; a folder with everything
    // in it (read-only folders made writable where the user may). A missing
    // entry counts as removed. False when something could not go.
    bool removeEntry(const QString &name) const;

    // Removes the entries of the folder that remove(entry) chooses, and
    // looks into every sub-folder the same way, removing a sub-folder that
    // ends up empty. A link is removed itself, never followed. With
    // stopAtFailure the first file that cannot be deleted ends the work.
    // False when something chosen could not go.
    bool empty(const std::function<bool(const Entry &)> &remove, bool stopAtFailure) const;

    // Moves the entry (a link as itself) into the folder `to` under newName,
    // never over an entry already there: false then (and on every failure).
    bool moveEntry(const QString &name, const NoFollowFolder &to, const QString &newName) const;

    // Makes a new file of that name holding content (never over an entry
    // already there, a dangling link included), with the group's rights.
    // False with *error set when it cannot; nothing is left then.
    bool createFile(const QString &name, const QByteArray &content, QString *error = nullptr) const;
    // The same with the content left to write: it is handed the new file's
    // descriptor (closed after it returns) and returns 0 or the error number
    // that stopped it.
    bool createFile(const QString &name, const std::function<int(int fd)> &write, QString *error = nullptr) const;

    // The same, written whole or not at all: the file gets its name only
    // once all of it is written, so a program stopped half way (killed, a
    // power cut) leaves no part of it under that name. Where the file
    // system cannot hold a file without a name while it is written (a
    // share), as createFile.
    bool createWholeFile(const QString &name, const QByteArray &content, QString *error = nullptr) const;

    // The descriptor, for callers that need the folder itself.
    int fd() const { return m_fd; }

private:
    // Sets *error (where given) and errno for the entry of that name; false.
    bool failed(const QString &name, int code, QString *error) const;

    int m_fd = -1;
    int m_error = 0;
    bool m_missing = false;
    QString m_path;
    QString m_problem;
    QStringList m_linksRemoved;
};

} // namespace zos
