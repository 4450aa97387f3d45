#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace zos {

// File names are at most 255 bytes on the file systems the suite meets.
inline constexpr int MaxFileNameBytes = 255;
// A file is written under a temporary name beside its own first (its name,
// ".", a random word and ".tmp"): the name it gets leaves this much room.
inline constexpr int TemporaryNameRoom = 16;

// Puts a new file in the place of path: written in full under a temporary
// name beside it (made new, in the user's usual file mode), which then
// takes path's place. A failure at any step leaves what was at path as it
// was and no temporary file behind; whatever stood at path, a symbolic link
// included, is replaced itself, never written through (the folders the
// suite writes are written by every user of the office). write is handed
// the open temporary file and its name, closes the file, and returns 0 or
// the error number that stopped it; an exception it throws is passed on
// (the temporary file removed). False with *error saying why.
bool replaceFile(const QString &path, const std::function<int(int fd, const QByteArray &temporary)> &write,
                 QString *error = nullptr);
// The same with the content given.
bool replaceFile(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace zos
