#pragma once

#include "shared/suite/NetworkMonitorFile.h"

#include <QString>

// The scheduler's side of the change-flag file "NetworkMonitor.net":
// this workstation's slot is the first one that carries its identity,
// the other stations are every other slot with an identity (free slots are
// never written). A file missing or held elsewhere is skipped (Skipped);
// Failed is a file that was opened but could not be read or written.
class SchedulerChangeFlags
{
public:
    using Access = zshared::NetworkMonitorFile::Access;

    SchedulerChangeFlags(const QString &dataFolder, const QString &stationId)
        : m_dataFolder(dataFolder), m_stationId(stationId)
    {
    }

    // "1": the main program's and the photo program's patient flags of this
    // workstation, and all three patient flags of every other station (this
    // scheduler does not tell itself). "0": this workstation's scheduler
    // patient flag. Any other value changes nothing.
    Access setPatientChangeFlags(const QString &value) const;
    // The staff (3), room (4) and business-centre (5) appointment flags:
    // with ownSlotOnly this workstation's slot, else every other station.
    Access setStaffChangeFlag(const QString &value, bool ownSlotOnly) const;
    Access setRoomChangeFlag(const QString &value, bool ownSlotOnly) const;
    Access setBusinessCenterChangeFlag(const QString &value, bool ownSlotOnly) const;
    // This workstation's scheduler patient, staff, room and business-centre
    // flags; each text is left as it is when the file cannot be read or the
    // workstation has no slot.
    Access readOwnChangeFlags(QString &patient, QString &staff, QString &room, QString &businessCenter) const;

    QString dataFolder() const { return m_dataFolder; }
    QString stationId() const { return m_stationId; }

private:
    Access setColumn(int column, const QString &value, bool ownSlotOnly) const;

    QString m_dataFolder;
    QString m_stationId;
};
