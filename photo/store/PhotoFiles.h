#pragma once

#include <QString>

// The file routines of the photo save and the deletions.
namespace PhotoFiles {

// Reads the picture (any format Qt reads) and writes it as a 24-bit bitmap
// file. On failure shows the reason, then "Error in converting picture to
// bitmap.", and throws PhotoError.
void ConvertToBitmap(const QString &picturePath, const QString &bitmapPath);

// Stretches the bitmap onto 60 x 50 pixels (nearest pixel, as a
// colour-on-colour stretch does) and writes it with the bitmap's own depth
// and colour table. On failure shows "Error in coverting picture to
// thumbnail." and throws PhotoError.
void MakeThumbnail(const QString &bitmapPath, const QString &thumbnailPath);

// Empties the folder (sub-folders emptied and removed; read-only files made
// writable) and removes it. False at the first file that cannot go; a
// missing folder counts as removed.
bool DeleteFolder(const QString &folder);

// Deletes the files of the folder whose names begin with the prefix
// (letter case counts). False at the first that cannot be deleted.
bool DeleteMatchingFiles(const QString &folder, const QString &prefix);

} // namespace PhotoFiles
