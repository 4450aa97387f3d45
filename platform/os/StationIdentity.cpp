#include "platform/os/StationIdentity.h"

#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QSysInfo>

namespace zos {

QString formatHardwareAddress(const QByteArray &b)
{
    QString out;
    for (int i = 0; i < 6; ++i) {
        if (i)
            out += QLatin1Char(':');
        const uchar byte = i < b.size() ? uchar(b.at(i)) : 0;
        out += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// "00:1a:2b:3c:4d:5e" (or with dashes) to its six bytes; empty when the text
// is no six-byte address or the address is all zeros.
static QByteArray addressBytes(const QString &text)
{
    QString hex = text;
    hex.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    if (hex.size() != 12)
        return {};
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.size() != 6 || bytes == QByteArray(6, '\0'))
        return {};
    return bytes;
}

QString stationIdentity(const QList<AdapterInfo> &adapters, const QByteArray &machineId)
{
    for (const AdapterInfo &a : adapters) {
        if (a.loopback)
            continue;
        const QByteArray bytes = addressBytes(a.hardwareAddress);
        if (!bytes.isEmpty())
            return formatHardwareAddress(bytes);
    }
    QByteArray seed = machineId;
    if (seed.isEmpty())
        seed = QSysInfo::machineHostName().toUtf8();
    QByteArray bytes = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).left(6);
    // Locally administered, single-station: never the address of a real adapter.
    bytes[0] = char((uchar(bytes.at(0)) & 0xFC) | 0x02);
    return formatHardwareAddress(bytes);
}

static QString givenStationIdentity()
{
    return qEnvironmentVariable("ZENTA_STATION_ID").trimmed();
}

QString refusedStationIdentity()
{
    const QString given = givenStationIdentity();
    return !given.isEmpty() && addressBytes(given).isEmpty() ? given : QString();
}

QString stationIdentity()
{
    // Set by whoever runs several workstations' programs on one machine
    // (the whole-program tests of two workstations): that address instead.
    const QByteArray given = addressBytes(givenStationIdentity());
    if (!given.isEmpty())
        return formatHardwareAddress(given);
    QList<AdapterInfo> adapters;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        adapters.append(AdapterInfo{i.name(), i.hardwareAddress(),
                                    bool(i.flags() & QNetworkInterface::IsLoopBack)
                                        || i.type() == QNetworkInterface::Loopback});
    return stationIdentity(adapters, QSysInfo::machineUniqueId());
}

} // namespace zos
