#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace zos {

// Starts a program without waiting for it, with the given working folder
// and no argument. False when it could not be started (missing, not a
// program, no right to run it).
bool startProgram(const QString &program, const QString &workingFolder);
// The same with arguments, each passed to the program as it stands (blanks
// and quotes inside an argument need no quoting).
bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder);
// The same, *errorNumber receiving why it could not be started where it
// was not (0 where it was): ENOENT for a program that is not there, EACCES
// for one that may not be run, or the system's error number of the start
// (the account's limit of open files reached, EMFILE; of its processes,
// EAGAIN).
bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder, int *errorNumber);

// The desktop's opener of documents and addresses, found in PATH.
inline constexpr const char *DesktopOpener = "xdg-open";

// The file a target of shellOpen names (a path, relative to workingFolder,
// or a "file:" address), as an absolute path; empty for another address.
QString documentFile(const QString &target, const QString &workingFolder);

// What shellOpen calls when the document could not be opened.
using OpenFailed = std::function<void()>;

// Opens a document, a page or an address the way the desktop's "open"
// does: web and mail addresses in the user's browser or mail program, a
// file (a path, relative ones taken in workingFolder, or a "file:" address)
// with the program the desktop chooses for its kind. The target is only
// ever handed to the desktop's opener as a document: it is never run as a
// program, even when it has the execute right (as every file of a share
// mounted from Windows has).
// Never waits for the opener: an opener may take seconds to find that no
// viewer takes the document, and the window must answer meanwhile.
// failed is called once for a document that could not be opened, whenever
// that is known: before shellOpen returns (false) for an empty target, a
// missing file, no opener, or a kind no program of the desktop opens; later,
// from the event loop, when the opener reports failure (a viewer that would
// not start). A later call is dropped once context (when given) is gone.
bool shellOpen(const QString &target, const QString &workingFolder, const OpenFailed &failed,
               const QObject *context = nullptr);
// The same where nobody is told of a failure.
bool shellOpen(const QString &target, const QString &workingFolder = QString());
// The openers shellOpen started that have not ended yet (those showing the
// document themselves until the viewer is closed among them); each is
// cleaned up when it ends.
int runningOpeners();

} // namespace zos
