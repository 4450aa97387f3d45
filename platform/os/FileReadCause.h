#pragma once

#include <QString>

namespace zos {

// Why a file outside the data folder could not be read, in the words
// FileWriteCause.h tells a failed write in (without a full stop, a small
// letter first): one this account may not read, with the account's name;
// a folder, a FIFO or a device in a file's place; else the system's words
// (the account's limit of open files among them, systemErrorText).
//   "/home/ann/.local/share/applications/mimeinfo.cache" cannot be read by
//   this account (ann)
QString fileReadCause(const QString &path, int errorNumber);

} // namespace zos
