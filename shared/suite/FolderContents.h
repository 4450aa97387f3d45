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

} // namespace zshared
