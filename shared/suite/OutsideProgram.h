#pragma once

#include "platform/settings/OutsidePrograms.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zshared {

enum class ProgramStart {
    Started,
    // The data folder's Zenta.ini names a program, or the administrator's
    // settings do but are passed over: not run, and the user has been told
    // why and what the administrator does. The same where the program is
    // there and could not be started (the account's limits, memory): told
    // by that cause.
    NotRun,
    // None is named, or it could not be started: the caller tells it in
    // its own words.
    Missing,
};

// Starts a program the installation names (zset::creditCardProgram() and
// the like) with the arguments, in the data folder, without waiting.
ProgramStart startOutsideProgram(const zset::OutsideProgram &program, const QStringList &arguments,
                                 const QString &dataFolder);

// Hands a written report to the report program the administrator names;
// without one, or when it is not run or cannot be started (told as
// "Tabrix application could not be found"), the desktop's PDF viewer shows
// it, and a viewer that cannot is told as viewerMissing.
void showReport(const QString &dataFolder, const QString &pdfPath, const QString &viewerMissing,
                QWidget *window = nullptr);

} // namespace zshared
