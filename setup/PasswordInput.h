#pragma once

#include "setup/DataFolderSetup.h"

#include <QByteArray>
#include <QString>

namespace zsetup {

// Passwords reach the set-up command on its standard input or in a file,
// never on its command line (which every user of the computer can read in
// the list of processes). One password a line:
//
//   admin-password=...
//   user-password=...
//   erase-password=...
//
// The password is everything after the first "=" (blanks included); a
// carriage return that ends a line is dropped; empty lines and lines that
// start with "#" are skipped. A password not given keeps its usual rule
// (asked on the terminal, kept or generated).

// Takes the lines into logins. False with the reason when a line is none
// of the above.
bool readPasswordLines(const QByteArray &text, Logins *logins, QString *error);

// The same from a file that only its owner (this user) may read or write.
// False when it is not such a file or cannot be read.
bool readPasswordFile(const QString &path, Logins *logins, QString *error);

} // namespace zsetup
