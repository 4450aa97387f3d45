#pragma once

#include <QDateTime>
#include <QString>

namespace zshared {

// The folders the suite empties lie in the data folder, which every user of
// the office group may write: none of them is ever emptied through a link.
// The folder named is opened without following one (a link in its place is
// removed itself, and what it points to stays as it is), and so is
// everything inside it: a link inside goes itself.

// Empties a folder, sub-folders included, and keeps the folder itself.
// Read-only folders of the user are made writable first. A file or folder
// that cannot be removed is passed over and the rest still goes. Returns
// true.
bool DeleteFolderContents(const QString &folder);

// The same, but stops at the first file that cannot be deleted and returns
// false then. A missing folder is already empty: true. Something else in the
// folder's place (a file, a folder that cannot be opened) is no folder to
// empty: false, and problem (when given) says why, error (when given) the
// system's error number of the open that failed (0 where none did: a file
// in the folder's place).
bool ClearFolderTree(const QString &folder, QString *problem = nullptr, int *error = nullptr);

// How long a document of the report folder is kept after it was last
// written: the folder is shared by every workstation, and what a colleague
// made a minute ago may be open in their viewer or about to be sent.
inline constexpr qint64 ReportKeepSeconds = 24 * 60 * 60;

// The start of a program that writes reports: makes the data folder's
// "PDFReport" folder and clears it of documents nobody can still be using,
// those not written for ReportKeepSeconds (by the file's time of last
// change, to the second); newer ones stay, wherever they came from, but for
// the temporary files of writers that were killed or crashed while they
// wrote (zos::removeCutTemporaryFiles), which go at once. A file
// held open elsewhere is passed over and the start goes on; a folder that
// cannot be made is told with "Error in creating or emptying the PDFReport
// folder" and why (a file in its place, a data folder this account may not
// write).
void EmptyReportFolder(const QString &dataFolder, const QDateTime &now = QDateTime::currentDateTime());

} // namespace zshared
