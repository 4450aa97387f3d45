#include "shared/suite/NetworkFlags.h"

#include "platform/os/StationIdentity.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ConsoleWorkstation.h"

namespace zshared {

QString StationIdRefusedText(const QString &given)
{
    return QStringLiteral("The workstation identity ZENTA_STATION_ID=\"%1\" is not a hardware address.\n"
                          "Give six pairs of hexadecimal digits separated by colons, such as "
                          "00:1A:2B:3C:4D:5E, or leave it unset to take this computer's own.")
        .arg(given);
}

QString ReadStationId()
{
    // Taking this machine's identity in place of the one asked for would
    // make two workstations one in the flag file: the program stops instead.
    const QString refused = zos::refusedStationIdentity();
    if (!refused.isEmpty()) {
        zui::messageBox(StationIdRefusedText(refused), zui::MbOk | zui::MbIconStop);
        return QString();
    }
    // One given to this program makes it a workstation of its own.
    const QString given = zos::givenStationIdentity();
    if (!given.isEmpty())
        return given;
    // The console and the programs it runs are one workstation: its
    // identity, as it registered it, whatever the adapters say now.
    QString console;
    if (ConsoleWorkstation::read(&console) && zos::isStationIdentity(console))
        return console;
    return zos::stationIdentity();
}

NetworkMonitorFile::Access WriteNetworkFlag(const QString &dataFolder, const QString &stationId,
                                            const QString &value)
{
    if (value == QLatin1String("1"))
        return NetworkMonitorFile::raise(dataFolder, stationId, {PatientChangePhoto, PatientChangeScheduler},
                                         {PatientChangeMain, PatientChangePhoto, PatientChangeScheduler});
    if (value == QLatin1String("0"))
        return NetworkMonitorFile::clear(dataFolder, stationId, PatientChangeMain);
    return NetworkMonitorFile::Access::Done;
}

NetworkMonitorFile::Access ReadNetworkFlag(const QString &dataFolder, const QString &stationId,
                                           QString &value)
{
    return NetworkMonitorFile::readFlag(dataFolder, stationId, PatientChangeMain, &value);
}

} // namespace zshared
