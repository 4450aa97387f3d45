/*
 * Keeps the flag file through which workstations tell each other what to reload. Each operation
 * opens the file exclusively, reads the whole record, lets a callback look at it or change it, and
 * writes it back only if the callback returns true. The everyday operations go through edit(),
 * which skips a missing or busy file instead of creating it. A program start uses
 * resetAndRegister() instead, which may create the file, registers the workstation in a slot and
 * clears the flags. The other operations find a workstation by that slot, so registration has to
 * come first.
 */
#include "shared/suite/NetworkMonitorFile.h"

#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/NoFollowFolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zshared {

const char *const NetworkMonitorFile::FileName = "NetworkMonitor.net";

QString NetworkMonitorFile::path(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QLatin1String(FileName));
}

// Reads and writes through the one open file, so that the record changed is the one just read. The
// callback's result decides about writing: false makes the call a pure read, and a failed read
// returns before the callback runs.
static NetworkMonitorFile::Access access(zos::ExclusiveFile &file,
                                         const std::function<bool(NetworkMonitorRecord &)> &change)
{
    bool ok = false;
    const QByteArray bytes = file.read(NetworkMonitorRecord::Size, &ok);
    if (!ok)
        return NetworkMonitorFile::Access::Failed;
    NetworkMonitorRecord record = NetworkMonitorRecord::fromBytes(bytes);
    if (change(record) && !file.writeFromStart(record.bytes()))
        return NetworkMonitorFile::Access::Failed;
    return NetworkMonitorFile::Access::Done;
}

// *why is filled only for NotOpened. A skipped file, or one that opened but failed in reading or
// writing, leaves it as the caller passed it.
NetworkMonitorFile::Access NetworkMonitorFile::edit(const QString &dataFolder,
                                                    const std::function<bool(NetworkMonitorRecord &)> &change,
                                                    QString *why)
{
    zos::ExclusiveFile file;
    switch (file.open(path(dataFolder))) {
    case zos::ExclusiveFile::Status::Ok:
        return access(file, change);
    case zos::ExclusiveFile::Status::Missing:
    case zos::ExclusiveFile::Status::Busy:
        return Access::Skipped;
    case zos::ExclusiveFile::Status::Denied:
    case zos::ExclusiveFile::Status::Failed:
        break;
    }
    // There, and not opened: what the open answered for this file.
    if (why) {
        const QString where = path(dataFolder);
        *why = zos::folderFileCause(where, file.errorNumber());
        // The folder's own explanation comes first; the general write cause is asked for only when
        // that one is empty.
        if (why->isEmpty())
            *why = zos::fileWriteCause(where, file.errorNumber(), dataFolder);
    }
    return Access::NotOpened;
}

NetworkMonitorFile::Access NetworkMonitorFile::read(const QString &dataFolder, NetworkMonitorRecord *record)
{
    // Returning false keeps the file unwritten. *record is set only when the result is Done.
    return edit(dataFolder, [record](NetworkMonitorRecord &r) {
        *record = r;
        return false;
    });
}

bool NetworkMonitorFile::resetAndRegister(const QString &dataFolder, const QString &version, const QString &stationId,
                                          const QString &formerId, QString *why, int *errorNumber)
{
    // Every start writes the file afresh: a link in its place (never
    // written through) goes first, and a file is made there.
    const zos::NoFollowFolder data = zos::NoFollowFolder::open(dataFolder, QString());
    zos::NoFollowFolder::Entry entry;
    if (data.entry(QLatin1String(FileName), &entry) && entry.kind == zos::NoFollowFolder::Entry::Link)
        data.removeEntry(QLatin1String(FileName));
    // Looked up after a link was removed, so a file made in the link's place counts as new and may
    // be removed again on failure.
    const bool wasThere = data.entry(QLatin1String(FileName), &entry);
    zos::ExclusiveFile file;
    // Shared by the failed open and the failed access. The error number is taken first, before the
    // later system calls, and the result is always false so that callers can return it directly.
    const auto failed = [&] {
        const int error = file.errorNumber();
        if (errorNumber)
            *errorNumber = error;
        if (why) {
            const QString where = path(dataFolder);
            *why = zos::folderFileCause(where, error);
            if (why->isEmpty())
                *why = zos::fileWriteCause(where, error, dataFolder);
        }
        // A file this start made and could not fill (a full disk) goes
        // again, the very one it holds: no part of one stays for the next.
        struct stat held
        {
        }, named{};
        const QByteArray name = QFile::encodeName(QLatin1String(FileName));
        // The name is removed only if it still leads to the file held open, compared by device and
        // inode. Another program may have put a different file there meanwhile, and that one must
        // stay.
        if (!wasThere && file.isOpen() && data.isOpen() && ::fstat(file.handle(), &held) == 0
            && ::fstatat(data.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            ::unlinkat(data.fd(), name.constData(), 0);
        return false;
    };
    // Opening an existing file is tried first. Any result but Ok, a busy file included, leads to
    // the second try, whose error is then the one reported.
    if (file.open(path(dataFolder)) != zos::ExclusiveFile::Status::Ok
        && file.open(path(dataFolder), zos::ExclusiveFile::OpenMode::CreateIfMissing)
               != zos::ExclusiveFile::Status::Ok)
        return failed();
    const auto reset = [&](NetworkMonitorRecord &r) {
        // A record of another version is dropped whole, with the registrations of the other
        // workstations. This one takes slot 0, and the others get a slot again at their own next
        // start.
        if (r.version() != version) {
            r = NetworkMonitorRecord();
            r.setVersion(version);
            r.setStationId(0, stationId);
        } else if (r.slotOf(stationId) < 0) {
            // A workstation whose identity changed takes over its former slot, so that it does not
            // use up a second one. With neither a former nor a free slot it stays unregistered,
            // and the start still succeeds.
            const int former = formerId.isEmpty() || formerId == stationId ? -1 : r.slotOf(formerId);
            const int slot = former >= 0 ? former : r.firstFreeSlot();
            if (slot >= 0)
                r.setStationId(slot, stationId);
        }
        // Every start clears what every workstation had pending, free
        // slots included.
        for (int s = 0; s < NetworkMonitorRecord::SlotCount; ++s)
            for (int c = 0; c < NetworkMonitorRecord::ColumnCount; ++c)
                r.setFlag(c, s, QStringLiteral("0"));
        return true;
    };
    // The cleanup in failed() runs only when the access was not Done, and turns the result into
    // false.
    return access(file, reset) == Access::Done || failed();
}

NetworkMonitorFile::Access NetworkMonitorFile::raise(const QString &dataFolder, const QString &stationId,
                                                     const QList<int> &ownColumns, const QList<int> &otherColumns,
                                                     QString *why)
{
    return edit(
        dataFolder,
        [&](NetworkMonitorRecord &r) {
            for (int s = 0; s < NetworkMonitorRecord::SlotCount; ++s) {
                const QString id = r.stationId(s);
                if (id.isEmpty())
                    continue;
                // The caller's own slots get a different set of columns, since it already knows
                // its change. WriteNetworkFlag, for instance, passes columns 1 and 2 for its own
                // slots and 0, 1 and 2 for the others. Slots without an identity are passed over.
                for (int c : (id == stationId ? ownColumns : otherColumns))
                    r.setFlag(c, s, QStringLiteral("1"));
            }
            return true;
        },
        why);
}

NetworkMonitorFile::Access NetworkMonitorFile::clear(const QString &dataFolder, const QString &stationId,
                                                     int column)
{
    return edit(dataFolder, [&](NetworkMonitorRecord &r) {
        const int slot = r.slotOf(stationId);
        // A workstation without a slot changes nothing; the record is then written back as read
        // and the result is still Done.
        if (slot >= 0)
            r.setFlag(column, slot, QStringLiteral("0"));
        return true;
    });
}

NetworkMonitorFile::Access NetworkMonitorFile::readFlag(const QString &dataFolder, const QString &stationId,
                                                        int column, QString *value)
{
    return edit(dataFolder, [&](NetworkMonitorRecord &r) {
        const int slot = r.slotOf(stationId);
        // Without a slot *value keeps what the caller put there and the result is Done all the
        // same, so it should be set to a sensible default before the call.
        if (slot >= 0)
            *value = r.flag(column, slot);
        return false;
    });
}

NetworkMonitorFile::Access NetworkMonitorFile::raiseRefreshFlags(const QString &dataFolder)
{
    return edit(dataFolder, [](NetworkMonitorRecord &r) {
        const int slot = r.firstUsedSlot();
        if (slot < 0)
            return false;
        // These are the PatientChangeMain, StaffAppointmentsChange, RoomAppointmentsChange and
        // BusinessCenterChange columns of NetworkFlagColumn; the photo and scheduler flags stay as
        // they are. The numbers must follow that enum if it changes. Only the first used slot is
        // marked, and with none in use nothing is written.
        for (int c : {0, 3, 4, 5})
            r.setFlag(c, slot, QStringLiteral("1"));
        return true;
    });
}

} // namespace zshared
