#pragma once

#include <QString>

namespace zsetup {

// The files of this project that an installation puts in the data folder.
// Each leaves a file that is already there alone, so an office's own
// pictures and texts survive a second run.

// "orvo_help/index.htm": the local help the main program opens.
void installHelp(const QString &folder);

} // namespace zsetup
