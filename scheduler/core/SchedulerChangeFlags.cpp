/*
 * Passes word of changed patients and appointments between workstations through one flag record in
 * the data folder. Each setter is a single NetworkMonitorFile::edit() call whose callback sets
 * flags and returns true; readOwnChangeFlags() uses the same call, only looks, and returns false.
 * The three appointment setters differ only in the column they hand to setColumn(). The own slot
 * is looked up again in the record on each call, so no slot number is kept between calls.
 */
#include "scheduler/core/SchedulerChangeFlags.h"

#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorRecord.h"

using zshared::NetworkMonitorFile;
using zshared::NetworkMonitorRecord;

namespace {

// A second slot that carries this station's identity counts as neither own nor other: slotOf()
// gives the first, and this test refuses the rest.
bool isOther(const NetworkMonitorRecord &r, int slot, const QString &self)
{
    const QString id = r.stationId(slot);
    return !id.isEmpty() && id != self;
}

} // namespace

SchedulerChangeFlags::Access SchedulerChangeFlags::setPatientChangeFlags(const QString &value) const
{
    return NetworkMonitorFile::edit(m_dataFolder, [&](NetworkMonitorRecord &r) {
        // Negative when the station has no slot. No s equals it then, so "1" still reaches the
        // other stations.
        const int own = r.slotOf(m_stationId);
        if (value == QLatin1String("1")) {
            for (int s = 0; s < NetworkMonitorRecord::SlotCount; ++s) {
                if (s == own) {
                    r.setFlag(zshared::PatientChangeMain, s, value);
                    r.setFlag(zshared::PatientChangePhoto, s, value);
                } else if (isOther(r, s, m_stationId)) {
                    r.setFlag(zshared::PatientChangeMain, s, value);
                    r.setFlag(zshared::PatientChangePhoto, s, value);
                    r.setFlag(zshared::PatientChangeScheduler, s, value);
                }
            }
        } else if (value == QLatin1String("0") && own >= 0) {
            // The test of own above keeps a negative slot number away from setFlag().
            r.setFlag(zshared::PatientChangeScheduler, own, value);
        }
        // True even when no flag was set, as for a value other than "1" and "0".
        return true;
    });
}

SchedulerChangeFlags::Access SchedulerChangeFlags::setColumn(int column, const QString &value, bool ownSlotOnly) const
{
    return NetworkMonitorFile::edit(m_dataFolder, [&](NetworkMonitorRecord &r) {
        if (ownSlotOnly) {
            const int own = r.slotOf(m_stationId);
            if (own >= 0)
                r.setFlag(column, own, value);
        } else {
            // With slots A, B, free, C and this station at B, A and C get the value. Unlike the
            // patient flags, the value is passed on whatever its text.
            for (int s = 0; s < NetworkMonitorRecord::SlotCount; ++s)
                if (isOther(r, s, m_stationId))
                    r.setFlag(column, s, value);
        }
        return true;
    });
}

SchedulerChangeFlags::Access SchedulerChangeFlags::setStaffChangeFlag(const QString &value, bool ownSlotOnly) const
{
    return setColumn(zshared::StaffAppointmentsChange, value, ownSlotOnly);
}

SchedulerChangeFlags::Access SchedulerChangeFlags::setRoomChangeFlag(const QString &value, bool ownSlotOnly) const
{
    return setColumn(zshared::RoomAppointmentsChange, value, ownSlotOnly);
}

SchedulerChangeFlags::Access SchedulerChangeFlags::setBusinessCenterChangeFlag(const QString &value,
                                                                              bool ownSlotOnly) const
{
    return setColumn(zshared::BusinessCenterChange, value, ownSlotOnly);
}

SchedulerChangeFlags::Access SchedulerChangeFlags::readOwnChangeFlags(QString &patient, QString &staff, QString &room,
                                                                      QString &businessCenter) const
{
    return NetworkMonitorFile::edit(m_dataFolder, [&](NetworkMonitorRecord &r) {
        const int own = r.slotOf(m_stationId);
        if (own >= 0) {
            patient = r.flag(zshared::PatientChangeScheduler, own);
            staff = r.flag(zshared::StaffAppointmentsChange, own);
            room = r.flag(zshared::RoomAppointmentsChange, own);
            businessCenter = r.flag(zshared::BusinessCenterChange, own);
        }
        // Nothing was changed in the record.
        return false;
    });
}
