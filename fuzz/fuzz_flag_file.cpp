// The change-flag file "NetworkMonitor.net" of the data folder, which every
// workstation writes: the record reader must take any bytes (short, long,
// without terminators) and give texts that fit their fields, and a record
// written back must read the same.

#include "fuzz/FuzzSupport.h"
#include "shared/suite/NetworkMonitorRecord.h"
#include "platform/text/AnsiText.h"

#include <cstddef>
#include <cstdint>

using zfuzz::require;
using zshared::NetworkMonitorRecord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    NetworkMonitorRecord record = NetworkMonitorRecord::fromBytes(bytes);
    require(record.bytes().size() == NetworkMonitorRecord::Size);
    require(record.bytes().left(qMin<qsizetype>(size, NetworkMonitorRecord::Size))
            == bytes.left(NetworkMonitorRecord::Size));
    require(ztext::toAnsi(record.version()).size() <= NetworkMonitorRecord::VersionWidth);
    for (int s = 0; s < NetworkMonitorRecord::SlotCount; ++s) {
        const QString id = record.stationId(s);
        require(ztext::toAnsi(id).size() <= NetworkMonitorRecord::StationIdWidth);
        if (!id.isEmpty())
            require(record.slotOf(id) >= 0 && record.slotOf(id) <= s);
        for (int c = 0; c < NetworkMonitorRecord::ColumnCount; ++c)
            require(ztext::toAnsi(record.flag(c, s)).size() <= NetworkMonitorRecord::FlagWidth);
    }
    const int freeSlot = record.firstFreeSlot();
    const int usedSlot = record.firstUsedSlot();
    require(freeSlot < 0 || record.stationId(freeSlot).isEmpty());
    require(usedSlot < 0 || !record.stationId(usedSlot).isEmpty());
    require(record.stationId(-1).isEmpty() && record.stationId(NetworkMonitorRecord::SlotCount).isEmpty());
    require(record.flag(NetworkMonitorRecord::ColumnCount, 0).isEmpty());

    // What the console does at start: clear every flag, register itself.
    const QString me = QStringLiteral("02:00:00:00:00:01");
    for (int s = 0; s < NetworkMonitorRecord::SlotCount; ++s)
        for (int c = 0; c < NetworkMonitorRecord::ColumnCount; ++c)
            record.setFlag(c, s, QStringLiteral("0"));
    if (record.slotOf(me) < 0 && freeSlot >= 0)
        record.setStationId(freeSlot, me);
    const NetworkMonitorRecord again = NetworkMonitorRecord::fromBytes(record.bytes());
    require(again.bytes() == record.bytes());
    for (int s = 0; s < NetworkMonitorRecord::SlotCount; ++s)
        for (int c = 0; c < NetworkMonitorRecord::ColumnCount; ++c)
            require(again.flag(c, s) == QStringLiteral("0"));
    require(freeSlot < 0 || again.slotOf(me) >= 0);
    return 0;
}
