#pragma once

#include <QByteArray>
#include <QString>

namespace zset {

// The office's group of a data folder: the group the set-up gave it to, as
// the cures of the programs' refusals name it ("zenta-setup DIR --group
// office"). Every member of the group may write the folder's files
// (Zenta.ini among them) and rename, remove or replace any of them, so a
// group named there is whatever any member chose: a cure that named it
// would have the administrator hand the folder to that group. The set-up
// keeps the group in a file of the folder ("zenta-office.group", mode 0640)
// that counts only as a regular file of one name, written by the folder's
// owner or the system's administrator and writable by its owner alone;
// where there is no such file (a folder set up by an earlier version, one a
// member replaced), the office's group is the folder's own, which only its
// owner (or root) can change.
class OfficeGroup
{
public:
    static constexpr const char *FileName = "zenta-office.group";

    // The group the folder's file names, where the file counts and names a
    // group of this computer (a copy carried to another computer may name
    // none); empty otherwise.
    static QString stored(const QString &folder);
    // The group the file names, read in the folder held open as folderFd
    // (a group of this computer or not); empty where the file does not
    // count.
    static QString storedIn(int folderFd);
    // The file's content for that group.
    static QByteArray text(const QString &group);
};

} // namespace zset
