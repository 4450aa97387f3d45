#pragma once

#include <QString>

namespace zdb {

// SQLite opens more files than the database: a journal beside it for each
// change, a write-ahead log and its index, and the database's folder to make
// a new file's name lasting. All of them lie in the data folder, where every
// member of the office's group may put anything under their names, and as
// root SQLite gives each journal and log it opens to the database's owner.
// So every file SQLite opens goes through zos::openFolderFile (a regular
// file of one name, never a link, never waited on; the folder and the
// system's source of randomness only where SQLite opens them to read), and
// whatever else stands under those names is left as it is, never written,
// never re-owned. A journal, log or index SQLite makes is this account's,
// in the mode every file it makes gets: never the database's owner and
// rights, which any member may have chosen. Installed once for the whole process, before the first
// connection: every connection shares SQLite's one Unix file layer.
void guardFileOpens();

// Why SQLite's last open of this thread of a file of the database at path
// (the database itself, its journal, log or index) was refused, in the
// office's words (zos::folderFileCause); empty when none was since the last
// call. The cause is forgotten either way.
QString takeRefusedOpen(const QString &databasePath);

// The last open, read, write or cut of a file of the database at path (the
// database itself, its journal, log or index) that failed in this thread
// since the last call, whatever the cause: the file as SQLite named it, the
// system's error number and whether it was the open (0 and an empty path
// when none). SQLite tells such a failure only as "unable to open database
// file" or "disk I/O error", and keeps no error number of a write its
// commit made (a journal past the account's limit of a file's size), nor of
// an open on a connection it then closed. Forgotten either way.
struct FileFailure
{
    QString path;
    int error = 0;
    bool opening = false;
};
FileFailure takeFileFailure(const QString &databasePath);

} // namespace zdb
