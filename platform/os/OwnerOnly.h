#pragma once

#include <QString>

namespace zos {

// Whether only the system's administrator or this user can change the file
// or folder: owned by one of them, and neither its group nor others may
// write it. What the installation alone decides (the upgrade key, the
// programs the suite runs) is read only from such places, never from the
// data folder every office account may write.
bool changeableOnlyByOwner(const QString &path);
// Who else could change it, in plain words about subject ("the file"): "the
// group may change the file (mode 0664)", "the file belongs to user id 1002,
// ..."; empty when changeableOnlyByOwner.
QString whoElseMayChange(const QString &path, const QString &subject);

} // namespace zos
