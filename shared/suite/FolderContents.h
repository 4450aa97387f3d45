#pragma once

#include <QString>

namespace zshared {

// Empties a folder, sub-folders included, and keeps the folder itself.
// Read-only files and folders are made writable first. A file or folder that
// cannot be removed is passed over and the rest still goes. Returns true.
bool DeleteFolderContents(const QString &folder);

// The same, but stops at the first file that cannot be deleted and returns
// false then. A missing folder is already empty: true.
bool ClearFolderTree(const QString &folder);

// The start of a program that writes reports: makes the data folder's
// "PDFReport" folder and empties it of an earlier run's reports. A file held
// open elsewhere is passed over and the start goes on; a folder that cannot
// be made is told with "Error in creating or emptying the PDFReport folder".
void EmptyReportFolder(const QString &dataFolder);

} // namespace zshared
