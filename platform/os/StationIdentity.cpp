#include "platform/os/StationIdentity.h"

#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QtEndian>

#include <unistd.h>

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

// Six bytes of a digest, marked as a locally administered, single-station
// address: never that of a real adapter, whose makers' addresses have the
// mark clear.
static QByteArray localAddress(const QByteArray &seed)
{
    QByteArray bytes = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).left(6);
    bytes[0] = char((uchar(bytes.at(0)) & 0xFC) | 0x02);
    return bytes;
}

bool isStationIdentity(const QString &text)
{
    return text.size() == 17 && !addressBytes(text).isEmpty() && formatHardwareAddress(addressBytes(text)) == text;
}

QString computerAddress(const QList<AdapterInfo> &adapters, const QByteArray &machineId)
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
    return formatHardwareAddress(localAddress(seed));
}

QString computerAddress()
{
    QList<AdapterInfo> adapters;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        adapters.append(
            AdapterInfo{i.name(), i.hardwareAddress(),
                        bool(i.flags() & QNetworkInterface::IsLoopBack) || i.type() == QNetworkInterface::Loopback});
    return computerAddress(adapters, QSysInfo::machineUniqueId());
}

QString accountStation(const QString &computer, unsigned int uid)
{
    // The account is known by its number: a renamed account stays the same
    // workstation, and the number is all the system goes by.
    QByteArray seed("Zenta workstation");
    seed += addressBytes(computer);
    char number[4];
    qToBigEndian(quint32(uid), number);
    seed.append(number, 4);
    return formatHardwareAddress(localAddress(seed));
}

static QString givenText()
{
    return qEnvironmentVariable("ZENTA_STATION_ID").trimmed();
}

QString givenStationIdentity()
{
    const QByteArray given = addressBytes(givenText());
    return given.isEmpty() ? QString() : formatHardwareAddress(given);
}

QString refusedStationIdentity()
{
    const QString given = givenText();
    return !given.isEmpty() && addressBytes(given).isEmpty() ? given : QString();
}

QString stationIdentity()
{
    // Set by whoever runs several workstations' programs on one machine
    // under one account (the whole-program tests of two workstations): that
    // address instead.
    const QString given = givenStationIdentity();
    if (!given.isEmpty())
        return given;
    return accountStation(computerAddress(), ::getuid());
}

} // namespace zos
