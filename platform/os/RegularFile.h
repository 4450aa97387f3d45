#pragma once

#include <QString>

class QFile;

namespace zos {

// The suite reads files that others put in place: pictures, profiles, text
// and settings in the data folder, downloads, files a user chooses. Only a
// regular file is ever read: opening a FIFO waits for a writer that never
// comes (a program hung for good on one named like a profile), a device
// may act on being opened, and a folder or socket has nothing to read. A
// link to a regular file is read as that file.

// Whether the path names a regular file (after links). It is not opened.
bool isRegularFile(const QString &path);

// Opens file.fileName() for reading when it is a regular file: anything else
// is never opened (one put in its place meanwhile is not waited on and is
// closed at once). False when it was not opened, with *notAFile true when
// the reason is that something other than a regular file is there. Once
// open, the QFile holds the descriptor and no longer its name (Qt's open of
// a descriptor clears it): a caller that names the file keeps its path.
bool openRegularFile(QFile &file, bool *notAFile = nullptr);

} // namespace zos
