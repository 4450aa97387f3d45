#pragma once

#include <QString>
#include <QStringList>

namespace zos {

// The kinds a document or an address belongs to, the most particular first:
// for a file its MIME type, that type's other names and the types it is a
// kind of ("text/html", then "text/plain", ...); for an address
// "x-scheme-handler/" and its scheme. Empty when nothing is known of it.
QStringList documentKinds(const QString &fileOrAddress);

// Whether the desktop names a program that opens one of the kinds, as the
// desktop's opener finds it: the associations of the mimeapps.list files
// (defaults and added ones, less the removed ones) of the user's and the
// system's configuration and applications folders, and the applications
// folders' defaults.list and mimeinfo.cache; a program counts only when its
// desktop entry is there, not hidden, and names a command that is installed.
// The folders are those of the XDG variables (XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS) or their defaults.
bool desktopHasProgramFor(const QStringList &kinds);

} // namespace zos
