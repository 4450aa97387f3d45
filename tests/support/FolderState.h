#pragma once

#include <QString>
#include <QStringList>

namespace ztest {

// What a folder and everything below it are, one line per entry (sorted,
// the folder itself first as "."): its kind, owner, group, mode, a file's
// time of last change and digest, a link's target, and its access control
// lists (a folder's content is the lines of its entries). Two states compare equal when
// nothing in the folder was made, removed or changed in any of those,
// links never followed; a FIFO or device is looked at, never opened.
QStringList folderState(const QString &folder);

// The lines of two states that differ, for a failure's message.
QString stateDifference(const QStringList &before, const QStringList &after);

} // namespace ztest
