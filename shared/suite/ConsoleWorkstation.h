#pragma once

#include "platform/os/NamedSharedMemory.h"

#include <QString>

namespace zshared {

// What the console of a desktop user tells the programs of that user while
// it runs: the identity of its workstation in the change-flag file and the
// desktop session it runs in. The modules take the console's identity, so
// that the console and every program it runs are one workstation, even where
// the computer's adapters changed since the console started (a network
// adapter plugged in, a virtual one made); a second console start tells the
// user where the first one runs. A block of memory of its own, beside the
// shared block (whose layout the outside report program reads stays as it
// is), held by the console alone: it is gone when the console ends. 1024
// bytes, no header:
//
//   offset  width  field
//        0     64  StationId   text ("%02X:%02X:%02X:%02X:%02X:%02X")
//       64    960  Session     text (zos::DesktopSession::toText)
class ConsoleWorkstation
{
public:
    static const char *const Name;
    static constexpr int Size = 1024;
    static constexpr int StationIdOffset = 0;
    static constexpr int StationIdWidth = 64;
    static constexpr int SessionOffset = 64;
    static constexpr int SessionWidth = 960;

    // Console: makes the block and stores both; holds it for as long as the
    // object lives. False when it could not be made (errorString).
    bool publish(const QString &stationId, const QString &session);
    QString errorString() const { return m_memory.errorString(); }
    int errorNumber() const { return m_memory.errorNumber(); }

    // What the running console of this desktop user published; false when
    // none runs. A block being made reads as empty texts.
    static bool read(QString *stationId, QString *session = nullptr);

private:
    zos::NamedSharedMemory m_memory;
};

} // namespace zshared
