#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace ztest {

// Writes a small file (making its folder), optionally with these rights only.
void writeFile(const QString &path, QFile::Permissions permissions = {});
// Writes a file of that content (making its folder) with that mode.
void writeContent(const QString &path, const QByteArray &content, int mode = 0644);
// The content of a file; "(none)" where it cannot be read.
QByteArray readFile(const QString &path);
// The temporary files of a folder that writers of the suite write under
// before a file takes its name (zos::isTemporaryName), hidden ones among
// them: what a write leaves there when it is over.
QStringList writersTemporaryFiles(const QString &folder);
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
