#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

class QFile;

namespace zos {

// Every member of the office's group may put anything in the data folder
// under any name: a symbolic link, a second name of a file elsewhere (a
// file of the administrator's the member may write, say), a FIFO, a file
// of its own that nobody else may open. Whatever the suite and SQLite open
// there (the databases, SQLite's journal, write-ahead log and index beside
// each, the change-flag file, the settings, pictures, profiles, reports) is
// therefore opened only as a regular file with this one name, never through
// a link and never waited on, and everything else is refused before a byte
// is read or written: a read through a second name or a link takes the
// bytes of a file outside the folder into it, a write through one lands
// outside, and as root the owner SQLite gives a journal would be given to
// that outside file. Whatever is done to such a file afterwards (its mode
// set, its owner, its removal) is done to the descriptor so checked, or to
// the entry of the folder held open, never to a path looked up again.

// Opens path (relative to the folder open as folderFd, or AT_FDCWD; the
// folders of a path of several parts in a folder held reached as
// openFolderOf reaches them: no link followed, never above it) with
// flags and mode, a link in its place never followed and a FIFO never
// waited on, and keeps the descriptor only when what was opened is a
// regular file with one name. What stands at the name is looked at before
// it is opened itself (held without opening it, then opened through that
// hold), so nothing else is ever opened, and nothing can take its place
// between look and open; O_TRUNC empties the file only once it is known to
// be one of the folder's. A new file made by the open (O_CREAT) is this
// account's own with one name. -1 with errno set when not (ELOOP for a
// link, EMLINK for a second name, EISDIR for a folder, ENXIO for anything
// else that is no plain file).
int openFolderFile(int folderFd, const char *path, int flags, mode_t mode);

// Whether the open file fd is one openFolderFile keeps.
bool isFolderFile(int fd);

// The folder of path inside base (the data folder, taken as given: the links
// that lead to it are the installation's), reached from base one folder at
// a time, never through a link (a link where a folder belongs: ELOOP), held
// open (O_PATH; for openat, fstatat, unlinkat and the like); the file's own
// name in *name. A path outside base has its own folder taken as given, as
// does every path where base is empty; a relative path is taken from base.
// -1 with errno set when a folder on the way is missing or no folder.
int openFolderOf(const QString &base, const QString &path, QByteArray *name);

// openFolderFile for the file at path inside base, its folder reached as
// openFolderOf reaches it: a link in the place of a folder of the data
// folder (PDFReport, Images, ElectronicForms) leads nowhere either.
int openFolderFileIn(const QString &base, const QString &path, int flags, mode_t mode = 0);

// Opens file.fileName() (inside base, as openFolderFileIn) for reading and
// hands the descriptor to file, which keeps the name. False when it was not
// opened, errno telling why, with *refused true when what stands there is no
// file of the data folder (a link, a second name, a FIFO, a folder:
// folderFileCause words it).
bool openFolderFile(QFile &file, const QString &base, bool *refused = nullptr);

// Opens a file the user chose (in a file dialog, on the command line) for
// reading: one that lies in the data folder (below dataFolder as given or
// as its real path, the current folder where empty) is one of its files
// and opened as openFolderFile opens it; one elsewhere is the user's own,
// read as zos::openRegularFile reads it (a link the user made followed).
bool openChosenFile(QFile &file, const QString &dataFolder, bool *refused = nullptr);

// Whether path lies in the data folder (below dataFolder as given or as its
// real path; the current folder where dataFolder is empty).
bool isInDataFolder(const QString &dataFolder, const QString &path);

// The whole content of the file at path inside base, read as openFolderFile
// reads it. False with errno set when it could not be read whole (EFBIG
// where it holds more than most bytes, most not negative).
bool readFolderFile(const QString &base, const QString &path, QByteArray *content, qint64 most = -1);
// The same for the file path names in the folder open as folderFd.
bool readFolderFile(int folderFd, const char *path, QByteArray *content, qint64 most = -1);

// What stands at path inside base, looked at itself (a link as the link,
// never followed), its folder reached as openFolderOf reaches it: false
// with errno set when nothing is there (ENOENT) or it cannot be reached.
// A look that decides what the suite does next (whether a file is there to
// read, to make, to keep) is taken this way.
bool folderEntry(const QString &base, const QString &path, struct stat *st = nullptr);

// Whether a regular file of one name stands at path inside base.
bool isFolderFileAt(const QString &base, const QString &path);

// Removes the entry at path inside base (a file or a link itself, never
// what a link points to), its folder reached as openFolderOf reaches it.
// True when it is gone, also where there was none.
bool removeFolderEntry(const QString &base, const QString &path);

// Why the entry at path is no file of the data folder the suite may open, in
// the office's words, naming it, its owner and the cure: "\"/srv/office/
// ORVO_DataBase.mdb-journal\" has more than one name (another may lie
// outside the data folder; owner office2): remove it, or have office2 or the
// administrator remove it, then start again". errorNumber is the error of
// the open that failed (EACCES: a file of another account this one may not
// open). Empty when the entry is a regular file of one name this account
// may open, or there is none.
QString folderFileCause(const QString &path, int errorNumber = 0);

} // namespace zos
