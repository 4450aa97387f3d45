#pragma once

#include <QString>

// The file routines of the photo save and the deletions.
namespace PhotoFiles {

// Empties the folder (sub-folders emptied and removed; read-only files made
// writable) and removes it. False at the first file that cannot go; a
// missing folder counts as removed.
bool DeleteFolder(const QString &folder);

// Deletes the files of the folder whose names begin with the prefix
// (letter case counts). False at the first that cannot be deleted.
bool DeleteMatchingFiles(const QString &folder, const QString &prefix);

} // namespace PhotoFiles
