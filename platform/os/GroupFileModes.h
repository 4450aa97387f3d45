#pragma once

namespace zos {

// The data folder belongs to the office's group: every user of the suite
// reads and writes it, and nobody else may even read it (the set-up gives
// folders 2770 and files 0660). What the programs make in it later must be
// the same, whatever file mode mask the user's session has (a desktop's
// usual 022 would leave the colleagues unable to raise the change flags,
// reject a profile or add a photo into a folder someone else made).

// Makes every file the program creates from now on readable and writable by
// its owner and group only (0660; folders 0770, which inside the data folder
// keep its set-group-id bit: 2770). Called once at the start of each
// program, before anything is written.
void useGroupFileModes();

// Gives the open file fd the data folder's rights (0660) where they came
// from elsewhere: a copy keeps its original's rights, a moved file its own.
// Set on the file held open (one openFolderFile checked, or one the program
// made), never on a path looked up again, where a link or another file may
// stand by then. False when they could not be set (another user's file).
bool giveGroupFileMode(int fd);
// The same for the file of that name in the folder held open as folderFd
// (one the program did not open itself: a file a user dropped there): held
// without opening it, and given the rights only where it is a regular file
// with that one name, the very file looked at.
bool giveGroupFileMode(int folderFd, const char *name);

} // namespace zos
