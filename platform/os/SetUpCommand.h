#pragma once

#include <QString>

namespace zos {

// The set-up command a message hands the administrator, to be run as it
// stands: the set-up installed beside this program, the folder and the
// group, each quoted as a shell takes it where it must be (a folder name
// with a blank, a quote or a "$" is one word and names that very folder).
// groupIsName false: group is a word standing for one ("GROUP"), left as
// it is.
QString setUpCommand(const QString &folder, const QString &group, bool groupIsName = true);

} // namespace zos
