#pragma once

#include <QString>
#include <QStringList>

namespace zos {

// The kinds a document belongs to, the most particular first: its MIME type
// as its name and its first bytes (head) tell it, that type's other names and
// the types it is a kind of ("text/html", then "text/plain", ...). Nothing
// is opened: the caller read the head from the document it holds open.
QStringList documentKinds(const QString &fileName, const QByteArray &head);

// The kind of an address: "x-scheme-handler/" and its scheme. Empty when it
// has none.
QStringList addressKinds(const QString &address);

// Whether the desktop names a program that opens one of the kinds, as the
// desktop's opener finds it: the associations of the mimeapps.list files
// (defaults and added ones, less the removed ones) of the user's and the
// system's configuration and applications folders, and the applications
// folders' defaults.list and mimeinfo.cache; a program counts only when its
// desktop entry is there, not hidden, and names a command that is installed.
// The folders are those of the XDG variables (XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS) or their defaults.
// Where none was found and one of those files is there but could not be
// read (the account's limit of open files), *unreadFile and *unreadError
// (when given) name the first such file and the error of its read: the
// answer is then no answer. Empty and 0 otherwise.
bool desktopHasProgramFor(const QStringList &kinds, QString *unreadFile = nullptr, int *unreadError = nullptr);

} // namespace zos
