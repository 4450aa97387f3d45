#pragma once

#include <QString>

namespace zos {

// Why something the suite writes could not be written, in the office's words
// and without a full stop, for the line a message gives after the routine's
// own (the causes begin with a small letter; the teller makes the first one
// a capital). The file system is looked at as the cause is told: what stands
// in the way of the folder (a part missing, a file or link in a folder's
// place), a folder or file this account may not write and what the
// administrator does about it, a folder in a file's place, a disk that is
// full or can only be read; the account's limits (the size of a file it may
// write, the files it may hold open) whatever the file.

// What this account may not write (what: "the folder \"/office/PDFReport\"",
// "\"t.mdb\" in the data folder \"/office\""), with the account's name, and
// the set-up command that gives the office's group its rights back on the
// data folder (setUpCommand; left out when dataFolder is empty):
//   <what> cannot be written by this account (ann): ask the administrator to
//   give the office's group write permission back
//   (/opt/zenta/bin/zenta-setup '/srv/Praxis Müller' --group office)
// (a line break keeps the command on a line of its own in a message box).
QString notWritableByThisAccount(const QString &what, const QString &dataFolder);

// Why the file at path could not be written. errorNumber: the system's error
// number of the step that failed (0 when the file's folder could not be
// reached at all). dataFolder: the data folder the file lies in, whose
// folders are named from it and whose set-up command the administrator runs;
// empty for a file elsewhere (one the user chose).
QString fileWriteCause(const QString &path, int errorNumber, const QString &dataFolder = QString());

// Why the file at path could not be read (errorNumber: the system's error
// number of the open or read that failed): a folder, a FIFO or a device in a
// file's place, one this account may not read (with the account's name), the
// account's limit of open files, a disk that failed, a file another program
// holds, or the system's words with the file named. Without a full stop, a
// small letter first where it does not begin with the file's name:
//   "/home/ann/.local/share/applications/mimeinfo.cache" cannot be read by
//   this account (ann)
QString fileReadCause(const QString &path, int errorNumber, const QString &dataFolder = QString());

// The same for a folder that could not be made, opened or written in.
QString folderWriteCause(const QString &folder, int errorNumber, const QString &dataFolder = QString());

// The system's words for an error number where no more is told of the file
// ("No such file or directory"), but in the office's for the account's
// limits and a full disk: "the file would be larger than this account may
// write" (the system's "File too large" reads as a fault of the file),
// "there are too many open files for this account" (the account's limit of
// open files, EMFILE), "the disk is full", and a lack of memory: "there is
// not enough memory (closing other programs makes room)".
QString systemErrorText(int errorNumber);

// Whether the failure is one of a file another program or workstation holds
// (a reader that locks it, a share's lock): the one failure that closing
// that program mends.
bool heldElsewhere(int errorNumber);

} // namespace zos
