#pragma once

#include "shared/suite/NetworkMonitorFile.h"

#include <QString>

namespace zshared {

// The six flag columns of "NetworkMonitor.net": who is to reload what.
enum NetworkFlagColumn : int {
    PatientChangeMain = 0,          // patients changed, for the main program
    PatientChangePhoto = 1,         // patients changed, for the photo program
    PatientChangeScheduler = 2,     // patients changed, for the scheduler
    StaffAppointmentsChange = 3,    // staff appointments changed
    RoomAppointmentsChange = 4,     // operating-room appointments changed
    BusinessCenterChange = 5,       // business-center entries changed
};

// This workstation's identity in the flag file ("%02X:%02X:...", see
// zos::stationIdentity), which every module reads once at start: the one
// ZENTA_STATION_ID gives it, else the one its console registered, else its
// own (no console runs for this desktop user: the block is held by modules
// of an earlier console). A ZENTA_STATION_ID that is no hardware address is
// refused with StationIdRefusedText: the result is then empty and the
// program ends.
QString ReadStationId();
QString StationIdRefusedText(const QString &given);

// The main program's change flags, for its application object to call with
// the data folder and the workstation's identity.
//
// value "1" after a save the other programs must see: this workstation's
// slots get "1" for the photo program and the scheduler (the main program
// has the change already), every other registered slot for all three
// programs. value "0" clears the main program's own flag of this
// workstation's first slot. Any other value changes nothing.
//
// Skipped (file missing or held elsewhere) is no error: the next save or
// poll tries again. Failed is a file that could be opened but not read or
// written; the caller says so.
NetworkMonitorFile::Access WriteNetworkFlag(const QString &dataFolder, const QString &stationId,
                                            const QString &value);

// Sets value to the main program's flag of this workstation's first slot;
// leaves it unchanged when the file cannot be read or the workstation has no
// slot.
NetworkMonitorFile::Access ReadNetworkFlag(const QString &dataFolder, const QString &stationId,
                                           QString &value);

} // namespace zshared
