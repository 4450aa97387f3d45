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

// Opens a web address or a file the way the desktop's "open" does: web and
// mail addresses in the user's browser or mail program, a program file by
// running it, any other file with the program the desktop chooses for it.
// False when nothing could be opened: a missing file, no program for the
// address, or a handler that could not be started.
bool shellOpen(const QString &target, const QString &workingFolder = QString());

} // namespace zos
