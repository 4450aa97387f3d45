#pragma once

#include <QByteArray>
#include <QString>

namespace zshared {

// The whole content of the flag file "NetworkMonitor.net", 7104 bytes, always
// read, changed in memory and written back whole:
//
//   offset  width         field
//        0  64            Version      text
//       64  10 x 512      StationIds   slot s at 64 + 512 s; empty = free slot
//     5184  6 x 10 x 32   ChangeFlags  column c, slot s at 5184 + 320 c + 32 s:
//                                      the text "1" (raised) or "0" (clear)
//
// Texts are NUL-terminated (see FixedText.h); bytes behind a terminator are
// kept as they were read.
class NetworkMonitorRecord
{
public:
    static constexpr int Size = 7104;
    static constexpr int VersionWidth = 64;
    static constexpr int SlotCount = 10;
    static constexpr int StationIdOffset = 64;
    static constexpr int StationIdWidth = 512;
    static constexpr int ColumnCount = 6;
    static constexpr int FlagsOffset = 5184;
    static constexpr int FlagWidth = 32;

    // All zeros.
    NetworkMonitorRecord();
    // The bytes of a file; a shorter file leaves the rest zero, bytes past
    // the record are not part of it.
    static NetworkMonitorRecord fromBytes(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }

    QString version() const;
    void setVersion(const QString &version);
    QString stationId(int slot) const;
    void setStationId(int slot, const QString &stationId);
    QString flag(int column, int slot) const;
    void setFlag(int column, int slot, const QString &value);

    // The first slot whose identity is this text (never an empty one), or -1.
    int slotOf(const QString &stationId) const;
    // The first slot with an empty identity, or -1 when all ten are taken.
    int firstFreeSlot() const;
    // The first slot with an identity, or -1.
    int firstUsedSlot() const;

    static int stationIdOffset(int slot) { return StationIdOffset + StationIdWidth * slot; }
    static int flagOffset(int column, int slot) { return FlagsOffset + 320 * column + FlagWidth * slot; }

private:
    QByteArray m_bytes;
};

} // namespace zshared
