#include "shared/suite/NetworkFlags.h"

#include "platform/os/StationIdentity.h"

namespace zshared {

QString ReadStationId()
{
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
