#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zos {

// The identity of this workstation as the programs share it in the data
// folder, six upper-case hexadecimal pairs separated by colons
// ("02:1A:2B:3C:4D:5E"). A workstation is one account on one computer:
// several people logged in at once on one computer (side by side, through
// fast user switching or a remote desktop) each run their own console and
// programs, and each must be told of the others' saves. The identity is
// derived from the computer's address (computerAddress) and the account's
// user id, as a locally administered address, so it is the same at every
// start of that account on that computer and never the address of a real
// adapter.
//
// The environment variable ZENTA_STATION_ID, when it holds a hardware
// address (six pairs of hexadecimal digits, separated by colons, dashes or
// nothing), stands for it (several workstations' programs run on one
// machine under one account, as the whole-program tests do). Any other value
// is not taken: see refusedStationIdentity.
QString stationIdentity();

// ZENTA_STATION_ID as an identity ("0A:1B:2C:3D:4E:5F"); empty when it is
// unset or no hardware address.
QString givenStationIdentity();

// ZENTA_STATION_ID as set when it holds no hardware address ("10.0.0.1",
// "workstation 2"): the programs refuse to start on it rather than take
// this machine's identity in its place. Empty when it is unset, empty or an
// address.
QString refusedStationIdentity();

// Whether the text is an identity in the programs' form: six upper-case
// pairs separated by colons, not all zeros.
bool isStationIdentity(const QString &text);

// The computer's own address: the hardware address of the first network
// adapter that has one (loopback left out), as the system lists them. The
// identity every program of the computer took before a workstation was an
// account on a computer.
QString computerAddress();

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
QString computerAddress(const QList<AdapterInfo> &adapters, const QByteArray &machineId);

// The workstation of the account of that user id on the computer of that
// address.
QString accountStation(const QString &computerAddress, unsigned int uid);

// Six bytes as "%02X:%02X:%02X:%02X:%02X:%02X".
QString formatHardwareAddress(const QByteArray &sixBytes);

} // namespace zos
