#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zos {

// This workstation's identity as the programs share it in the data folder:
// the hardware address of the first network adapter that has one (loopback
// left out), as six upper-case hexadecimal pairs separated by colons
// ("00:1A:2B:3C:4D:5E"). The environment variable ZENTA_STATION_ID, when it
// holds such an address (six pairs of hexadecimal digits, separated by
// colons, dashes or nothing), stands for it (several workstations' programs
// run on one machine, as the whole-program tests do). Any other value is
// not taken: see refusedStationIdentity.
QString stationIdentity();

// ZENTA_STATION_ID as set when it holds no hardware address ("10.0.0.1",
// "workstation 2"): the programs refuse to start on it rather than take
// this machine's identity in its place. Empty when it is unset, empty or an
// address.
QString refusedStationIdentity();

// The same from a given list of adapters, in the system's order (name,
// hardware address text as the system gives it, loopback flag). Without a
// usable adapter the result comes from the machine's own identity (the
// installation's machine id, else the host name), so it is the same at
// every start, and is marked as a locally administered address.
struct AdapterInfo
{
    QString name;
    QString hardwareAddress;
    bool loopback = false;
};
QString stationIdentity(const QList<AdapterInfo> &adapters, const QByteArray &machineId);

// Six bytes as "%02X:%02X:%02X:%02X:%02X:%02X".
QString formatHardwareAddress(const QByteArray &sixBytes);

} // namespace zos
