/*
 * Builds a ZIP archive in memory from members kept uncompressed. add collects them in order;
 * archive writes each one's header and content, gathers a matching directory entry aside, and
 * appends the directory and the end record. It changes no state, so it can be called again after
 * further adds.
 */
#include "setup/StoredZipWriter.h"

#include <QtEndian>

#include <array>

namespace zsetup {

namespace {
quint32 crc32(const QByteArray &data)
{
    // The table is built once, on first use. Starting from all ones and inverting at the end gives
    // 0 for empty data.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// 1 January 2024, 00:00, in the archive's DOS time stamp: the packages are
// the same bytes at every installation.
constexpr quint16 DosTime = 0;
// Years count from 1980 in the high bits, then month and day: 44 << 9 | 1 << 5 | 1 is 0x5821.
constexpr quint16 DosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr quint16 VersionNeeded = 10; // stored members only
} // namespace

void StoredZipWriter::add(const QString &name, const QByteArray &content)
{
    m_members.append({name.toUtf8(), content});
}

QByteArray StoredZipWriter::archive() const
{
    QByteArray out;
    QByteArray directory;
    for (const Member &m : m_members) {
        const quint32 crc = crc32(m.content);
        // Taken before the header is written. A first member with a 5-byte name and 10 bytes of
        // content puts the second at 30 + 5 + 10 = 45.
        const quint32 offset = quint32(out.size());
        // One writer for both headers keeps their shared fields equal. Sizes and offsets have 32
        // bits, name lengths and the member count 16; larger values do not fit.
        const auto header = [&](QByteArray &to, bool central) {
            put32(to, central ? 0x02014b50u : 0x04034b50u);
            if (central)
                put16(to, VersionNeeded);
            put16(to, VersionNeeded);
            put16(to, 0x0800); // names in UTF-8
            put16(to, 0);      // stored
            put16(to, DosTime);
            put16(to, DosDate);
            put32(to, crc);
            put32(to, quint32(m.content.size()));
            put32(to, quint32(m.content.size()));
            put16(to, quint16(m.name.size()));
            put16(to, 0); // no extra field
            if (central) {
                put16(to, 0); // no comment
                put16(to, 0); // disk
                put16(to, 0); // internal attributes
                put32(to, 0); // external attributes
                put32(to, offset);
            }
            to += m.name;
        };
        header(out, false);
        out += m.content;
        header(directory, true);
    }
    // Must be read before the directory is appended, as readers find the directory by it.
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50u);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(m_members.size()));
    put16(out, quint16(m_members.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace zsetup
