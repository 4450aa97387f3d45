/*
 * Passes two fixed-width texts between processes through a named memory block. publish fills the
 * block and keeps it in a member, while read opens the same name and copies the texts out.
 */
#include "shared/suite/ConsoleWorkstation.h"

#include "shared/suite/FixedText.h"

namespace zshared {

const char *const ConsoleWorkstation::Name = "ZentaConsoleWorkstation";

bool ConsoleWorkstation::publish(const QString &stationId, const QString &session)
{
    // Attached is accepted too, so a block already existing under this name is overwritten.
    const auto r = m_memory.create(QLatin1String(Name), Size);
    if (r != zos::NamedSharedMemory::Result::Created && r != zos::NamedSharedMemory::Result::Attached)
        return false;
    // The session first: a reader that finds the identity finds the
    // session it belongs with.
    writeFixedText(m_memory.data() + SessionOffset, SessionWidth, session);
    writeFixedText(m_memory.data() + StationIdOffset, StationIdWidth, stationId);
    return true;
}

bool ConsoleWorkstation::read(QString *stationId, QString *session)
{
    // A local handle, let go on return, so a reader does not keep the block alive after the
    // console ends.
    zos::NamedSharedMemory memory;
    const auto r = memory.open(QLatin1String(Name), Size);
    if (r != zos::NamedSharedMemory::Result::Attached && r != zos::NamedSharedMemory::Result::Created)
        return false;
    if (stationId)
        *stationId = readFixedText(memory.data() + StationIdOffset, StationIdWidth);
    if (session)
        *session = readFixedText(memory.data() + SessionOffset, SessionWidth);
    return true;
}

} // namespace zshared
