#pragma once

#include <QString>

namespace zshared {

// The data folder holds the patients' records and the passwords of the
// office's mail and FTP accounts: the set-up closes it to every account
// outside the office's group. A folder found open again (half made by an
// earlier set-up, a copy restored with "cp -r", a "chmod -R 755") is not
// used by any program until the set-up has closed it again.
class DataFolderAccess
{
public:
    // Why the folder cannot be used while every account of this computer
    // may read, write or enter it, naming its databases those accounts may
    // read or write too, and the set-up command that closes it (the one
    // installed beside this program, given the folder's group); empty when
    // the folder is closed to them, or lies where the modes shown here do
    // not decide (a share whose server decides, zos::modesDecideAccess).
    static QString openToOthers(const QString &folder);
};

} // namespace zshared
