/*
 * Turns the flag file's fixed byte layout into version, slot and flag accessors over one in-memory
 * block. The texts are read and written in place at computed offsets, so a file image taken in by
 * fromBytes can be changed field by field and handed out again by bytes(). The searches go through
 * stationId(), which makes an empty identity the mark of a free slot.
 */
#include "shared/suite/NetworkMonitorRecord.h"

#include "shared/suite/FixedText.h"

namespace zshared {

// 64 + 10 x 512 = 5184: the flags start right behind the last identity.
static_assert(NetworkMonitorRecord::FlagsOffset
                  == NetworkMonitorRecord::StationIdOffset
                         + NetworkMonitorRecord::SlotCount * NetworkMonitorRecord::StationIdWidth);
// 5184 + 6 x 10 x 32 = 7104. flagOffset() steps 320 bytes per column, which is ten slots of 32, so
// a change to SlotCount or FlagWidth has to change that number too.
static_assert(NetworkMonitorRecord::Size
              == NetworkMonitorRecord::FlagsOffset
                     + NetworkMonitorRecord::ColumnCount * NetworkMonitorRecord::SlotCount
                           * NetworkMonitorRecord::FlagWidth);

NetworkMonitorRecord::NetworkMonitorRecord()
    : m_bytes(Size, '\0')
{
}

NetworkMonitorRecord NetworkMonitorRecord::fromBytes(const QByteArray &bytes)
{
    NetworkMonitorRecord r;
    // Clamped both ways: a longer file cannot overrun the block, and a shorter one leaves the
    // constructor's zeros, which read as empty texts.
    const qsizetype n = qMin<qsizetype>(bytes.size(), Size);
    std::copy_n(bytes.constData(), n, r.m_bytes.data());
    return r;
}

QString NetworkMonitorRecord::version() const
{
    return readFixedText(m_bytes.constData(), VersionWidth);
}

void NetworkMonitorRecord::setVersion(const QString &version)
{
    writeFixedText(m_bytes.data(), VersionWidth, version);
}

QString NetworkMonitorRecord::stationId(int slot) const
{
    if (slot < 0 || slot >= SlotCount)
        return QString();
    return readFixedText(m_bytes.constData() + stationIdOffset(slot), StationIdWidth);
}

void NetworkMonitorRecord::setStationId(int slot, const QString &stationId)
{
    if (slot >= 0 && slot < SlotCount)
        writeFixedText(m_bytes.data() + stationIdOffset(slot), StationIdWidth, stationId);
}

QString NetworkMonitorRecord::flag(int column, int slot) const
{
    // Column 2, slot 3 lies at 5184 + 640 + 96 = 5920; an index out of range would land in another
    // field or behind the block.
    if (column < 0 || column >= ColumnCount || slot < 0 || slot >= SlotCount)
        return QString();
    return readFixedText(m_bytes.constData() + flagOffset(column, slot), FlagWidth);
}

void NetworkMonitorRecord::setFlag(int column, int slot, const QString &value)
{
    if (column >= 0 && column < ColumnCount && slot >= 0 && slot < SlotCount)
        writeFixedText(m_bytes.data() + flagOffset(column, slot), FlagWidth, value);
}

int NetworkMonitorRecord::slotOf(const QString &id) const
{
    // A free slot reads as an empty text, so an empty identity would otherwise match the first
    // free slot.
    if (id.isEmpty())
        return -1;
    for (int s = 0; s < SlotCount; ++s)
        if (stationId(s) == id)
            return s;
    return -1;
}

int NetworkMonitorRecord::firstFreeSlot() const
{
    for (int s = 0; s < SlotCount; ++s)
        if (stationId(s).isEmpty())
            return s;
    return -1;
}

int NetworkMonitorRecord::firstUsedSlot() const
{
    for (int s = 0; s < SlotCount; ++s)
        if (!stationId(s).isEmpty())
            return s;
    return -1;
}

} // namespace zshared
