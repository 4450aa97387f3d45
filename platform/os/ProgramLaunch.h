#pragma once

#include <QString>
#include <QStringList>

namespace zos {

// Starts a program without waiting for it, with the given working folder
// and no argument. False when it could not be started (missing, not a
// program, no right to run it).
bool startProgram(const QString &program, const QString &workingFolder);
// The same with arguments, each passed to the program as it stands (blanks
// and quotes inside an argument need no quoting).
bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder);

// Runs a program with the given working folder and no argument and waits
// until it ends. False when it could not be started.
bool runProgramAndWait(const QString &program, const QString &workingFolder);

// The desktop's opener of documents and addresses, found in PATH.
inline constexpr const char *DesktopOpener = "xdg-open";
// How long shellOpen waits for the opener's answer. The opener hands the
// document to the viewer it chooses and returns at once; one that is still
// busy after this time has found a viewer and shows the document itself.
inline constexpr int OpenerAnswerMs = 3000;

// Opens a document, a page or an address the way the desktop's "open"
// does: web and mail addresses in the user's browser or mail program, a
// file (a path, relative ones taken in workingFolder, or a "file:" address)
// with the program the desktop chooses for its kind. The target is only
// ever handed to the desktop's opener as a document: it is never run as a
// program, even when it has the execute right (as every file of a share
// mounted from Windows has).
// Waits for the opener's answer (at most OpenerAnswerMs). False when
// nothing could be opened: an empty target, a missing file, no opener, or
// an opener that reports failure (no program for the kind of document, a
// viewer that would not start).
bool shellOpen(const QString &target, const QString &workingFolder = QString());
// The openers shellOpen left running (showing the document themselves until
// the viewer is closed); each is cleaned up when it ends.
int runningOpeners();

} // namespace zos
