#pragma once

#include <QString>

#include <sys/types.h>

namespace zos {

// Every member of the office's group may put anything in the data folder
// under any name: a symbolic link, a second name of a file elsewhere (a
// file of the administrator's the member may write, say), a FIFO, a file
// of its own that nobody else may open. Whatever the suite and SQLite open
// there to write (the databases, SQLite's journal, write-ahead log and
// index beside each, the change-flag file) is therefore opened only as a
// regular file with this one name, never through a link and never waited
// on, and everything else is refused before a byte is written: a write
// through a second name lands outside the folder, and as root the owner
// SQLite gives a journal would be given to that outside file.

// Opens path (relative to the folder open as folderFd, or AT_FDCWD) with
// flags and mode, a link in its place never followed and a FIFO never
// waited on, and keeps the descriptor only when what was opened is a
// regular file with one name: the look is at the open file itself, so
// nothing can take its place between look and open. -1 with errno set
// when not (ELOOP for a link, EMLINK for a second name, ENXIO or EINVAL
// for anything that is no plain file).
int openFolderFile(int folderFd, const char *path, int flags, mode_t mode);

// Whether the open file fd is one openFolderFile keeps.
bool isFolderFile(int fd);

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
