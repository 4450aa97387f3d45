#pragma once

#include <QFile>
#include <QString>

namespace ztest {

// Writes a small file (making its folder), optionally with these rights only.
void writeFile(const QString &path, QFile::Permissions permissions = {});
// Writes a file of that content (making its folder) with that mode.
void writeContent(const QString &path, const QByteArray &content, int mode = 0644);
// Sets the time the file (or folder, or link itself) was last written back
// by that many days: a document nobody has touched since.
bool makeOld(const QString &path, int days = 3);
// Writes a shell script that may be run as a program; returns its path.
QString writeScript(const QString &path, const QString &body);
// What the sqlite3 command-line tool prints for a statement on a database
// (leading and trailing white space removed): the outside reader's view of
// what the programs stored.
QString sqlite(const QString &database, const QString &sql);

} // namespace ztest
