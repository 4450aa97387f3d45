#pragma once

#include "shared/suite/NetworkMonitorRecord.h"

#include <QList>
#include <QString>

#include <functional>

namespace zshared {

// The one reader and writer of "NetworkMonitor.net", the change-flag file in
// the data folder through which the programs of all workstations learn of
// each other's changes. Every access is one open, read, change, write and
// close with the file held for exclusive use; a file held by another program
// or workstation at that moment is skipped, never waited for.
class NetworkMonitorFile
{
public:
    static const char *const FileName;

    enum class Access {
        Done,      // read (and written back when changed)
        Skipped,   // missing, or held elsewhere: nothing read or changed
        Failed,    // opened, but reading or writing it failed
        NotOpened, // there, and could not be opened (the account's limit
                   // of open files, no right to it): nothing read or changed
    };

    static QString path(const QString &dataFolder);

    // One read-modify-write: change() gets the record as read and returns
    // true when it is to be written back.
    // why (when given) receives the file and the cause where it was not
    // opened (NotOpened).
    static Access edit(const QString &dataFolder, const std::function<bool(NetworkMonitorRecord &)> &change,
                       QString *why = nullptr);
    // Reads the record under the same exclusive use, without writing.
    static Access read(const QString &dataFolder, NetworkMonitorRecord *record);

    // The console's start: opens the file, or makes it when missing; a file
    // of another version (or a new one) is reset to this version with this
    // workstation in slot 0; otherwise every flag of every slot is cleared
    // and the workstation takes the first free slot unless it has one (with
    // all ten taken it stays unregistered). False when the file can be
    // neither opened nor made, or not written, with *why (where given)
    // naming the file and the cause: anything but a regular file of one
    // name in its place (a link is removed first) is refused unopened.
    //
    // formerId, when given, is what this workstation was registered as
    // before: the computer's own address, which every account of the
    // computer shared before each became a workstation of its own. A
    // workstation without a slot of its own takes over the first slot of
    // that address rather than a free one, so that the ten slots, never
    // freed, are not used up by identities nobody registers any more.
    // errorNumber (when given) receives the system's error number of the
    // step that failed (0 where none told one).
    static bool resetAndRegister(const QString &dataFolder, const QString &version, const QString &stationId,
                                 const QString &formerId = QString(), QString *why = nullptr,
                                 int *errorNumber = nullptr);

    // After a save: "1" in ownColumns of this workstation's slots and in
    // otherColumns of every other registered slot. Free slots stay as they are.
    static Access raise(const QString &dataFolder, const QString &stationId, const QList<int> &ownColumns,
                        const QList<int> &otherColumns, QString *why = nullptr);
    // "0" in one column of this workstation's first slot.
    static Access clear(const QString &dataFolder, const QString &stationId, int column);
    // The flag of one column of this workstation's first slot; value stays as
    // it is when the file cannot be read or the workstation has no slot.
    static Access readFlag(const QString &dataFolder, const QString &stationId, int column,
                           QString *value);
    // The console's refresh: "1" in columns 0, 3, 4 and 5 of the first
    // registered slot, whichever workstation it is; nothing without one.
    static Access raiseRefreshFlags(const QString &dataFolder);
};

} // namespace zshared
