#pragma once

#include "platform/os/ProgramLaunch.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace zos {

// What zos::shellOpen hands the desktop in place of a file: a private copy
// of the document (see there). The viewer, started by the desktop, opens it
// by its name whenever it comes to it; no other account may replace it in
// the meantime, as any member of the office may replace an entry of the
// data folder.

// Opens the document at file.fileName() for reading as zos::openChosenFile
// does (a file of the data folder, dataFolder or the current folder where
// empty, only where it is one: no link, second name, FIFO or folder; a file
// the user chose elsewhere as the user's own). False with *failure telling
// why (Missing, Refused or Failed, the document named).
bool openDocumentSource(QFile &file, const QString &dataFolder, OpenFailure *failure);

// The first bytes of the open document, which tell its kind with its name;
// the file's place is left where it was.
QByteArray documentHead(QFile &file);

// Writes the whole of the open document into this program's folder of
// copies under name, replacing an earlier copy of that name, read-only for
// this account alone; its path, or empty with *failure telling why (Failed:
// the copy that could not be written, or the document that could not be
// read, and the cause).
QString copyForDesktop(QFile &file, const QString &name, OpenFailure *failure);

// Removes a copy that was never handed over.
void removeDesktopCopy(const QString &copy);

// The folder of this account's copies ("documents" in its runtime folder):
// one folder in it for each program that handed documents over, held by
// that program while it runs. Empty when it cannot be used (*problem, when
// given, says why).
QString desktopCopiesFolder(QString *problem = nullptr);

} // namespace zos
