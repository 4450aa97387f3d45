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
// The same with the time of each entry's last change of any kind (its
// status change time, which nobody can set: a write, a re-mode, a re-own, a
// name given or taken, also one put back as it was; for a folder, an entry
// made or removed in it): two such states compare equal only when nothing
// was written at all, not even for a while.
QStringList folderStateWithChanges(const QString &folder);

// The lines of two states that differ, for a failure's message.
QString stateDifference(const QStringList &before, const QStringList &after);

} // namespace ztest
