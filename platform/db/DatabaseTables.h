#pragma once

#include <QString>
#include <QStringList>

namespace zdb {

// The tables a file holds when it is an SQLite database, read without
// writing anything there: whatever folder a person names may hold files
// with a database's name that are someone else's (an empty file, a program's
// own database, an Access file). The file is opened read-only, never through
// a link and never when it is not a regular file, and nothing beside it is
// opened, made, removed or given to another owner (SQLite's journal, its
// write-ahead log and the log's index), whatever its header says; a
// database another program is changing is waited for
// (Database::busyTimeout()). One whose last change was cut short (its
// journal still beside it), or kept with a write-ahead log, is read as it
// lies: a program that opens it for writing takes the change back or in.
//
// True with the tables' names; false with why not, in a few words ("an
// empty file", "no SQLite database", "a link", "no regular file", "not
// readable: Permission denied", "an SQLite database that could not be read
// (database disk image is malformed)"), and
// *unreadable (where given) true when this account may not read the file,
// so nothing is known of what it holds; *locked (where given) true when
// another program or workstation held it locked beyond the wait, and
// *systemError (where given) the system's error number when the system
// would not open or read it now (the account's limit of open files, a disk
// that failed), so what it holds is not known now.
bool tablesOfFile(const QString &path, QStringList *tables, QString *why, bool *unreadable = nullptr,
                  bool *locked = nullptr, int *systemError = nullptr);

} // namespace zdb
