/*
 * Packs rows of typed cells into a few large blocks of memory. storeScratch() writes the cells
 * waiting in m_scratch as one run of bytes, in space from allocate(), and notes its chunk, offset
 * and row id in m_rows; cell() decodes one cell from there. m_order maps positions to entries of
 * m_rows, so a sort moves only numbers. A chunk's bytes stay where they are while rows are added,
 * so views into them keep holding.
 */
#include "platform/db/RowStore.h"

#include <algorithm>

#include "platform/db/DbError.h"

#include <cstring>

namespace zdb {

QVariant CellView::raw() const
{
    switch (kind) {
    case CellKind::Null: return QVariant();
    case CellKind::Integer: return QVariant(qlonglong(integer));
    case CellKind::Real: return QVariant(real);
    case CellKind::Text: return QVariant(text());
    case CellKind::Blob: return QVariant(QByteArray(data, size));
    }
    return QVariant();
}

// Numbers are held in the view itself and leave buffer alone. For a text or blob the view points
// into buffer, which must outlive it unchanged. A bool becomes the integer 1 or 0, and types not
// listed go through their text form.
CellView CellView::fromVariant(const QVariant &value, QByteArray &buffer)
{
    CellView c;
    if (!value.isValid() || value.isNull())
        return c;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        c.kind = CellKind::Integer;
        c.integer = value.toLongLong();
        return c;
    case QMetaType::Double:
    case QMetaType::Float:
        c.kind = CellKind::Real;
        c.real = value.toDouble();
        return c;
    case QMetaType::QByteArray:
        buffer = value.toByteArray();
        c.kind = CellKind::Blob;
        break;
    default:
        buffer = value.toString().toUtf8();
        c.kind = CellKind::Text;
        break;
    }
    c.data = buffer.constData();
    c.size = int(buffer.size());
    return c;
}

// Rows are noted by chunk number and offset, not by pointer, so m_rows and m_order hold for the
// copy as they are. Each chunk keeps its full size, but only the used part is copied.
RowStore::RowStore(const RowStore &other)
    : m_columns(other.m_columns)
    , m_rows(other.m_rows)
    , m_order(other.m_order)
{
    m_chunks.reserve(other.m_chunks.size());
    for (const Chunk &c : other.m_chunks) {
        Chunk copy;
        copy.size = c.size;
        copy.used = c.used;
        copy.bytes.reset(new char[c.size]);
        std::memcpy(copy.bytes.get(), c.bytes.get(), c.used);
        m_chunks.push_back(std::move(copy));
    }
}

RowStore &RowStore::operator=(const RowStore &other)
{
    if (this != &other) {
        // The copy is complete before anything here is replaced, so running out of memory leaves
        // this store as it was.
        RowStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

char *RowStore::allocate(size_t size, RowRef &ref)
{
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < size) {
        // The last chunk's rest is left unused; a row larger than a chunk
        // gets a chunk of its own size.
        Chunk c;
        // Each new chunk is four times the last, up to ChunkSize, so a small result stays small
        // and a large one needs few allocations.
        const size_t grown = m_chunks.empty() ? FirstChunkSize : std::min(ChunkSize, m_chunks.back().size * 4);
        c.size = std::max(grown, size);
        c.bytes.reset(new char[c.size]);
        m_chunks.push_back(std::move(c));
    }
    Chunk &c = m_chunks.back();
    ref.chunk = quint32(m_chunks.size() - 1);
    ref.offset = quint32(c.used);
    char *p = c.bytes.get() + c.used;
    c.used += size;
    return p;
}

// A row: one byte that says whether the ends are 16- or 32-bit, the kinds
// of its n values, the ends of their bytes (counted from the start of the
// data), then the data: numbers as 8 bytes, texts and blobs as their bytes.
int RowStore::storeScratch(qint64 rowId)
{
    // For the integer 5, the text "abc" and a NULL, data is 8 + 3 = 11 and the ends are 16-bit: 1
    // + 3 + 3 * 2 + 11 = 21 bytes in total, with the ends 8, 11 and 11.
    const size_t n = size_t(m_columns);
    size_t data = 0;
    for (const CellView &c : m_scratch) {
        if (c.kind == CellKind::Integer || c.kind == CellKind::Real)
            data += 8;
        else if (c.kind == CellKind::Text || c.kind == CellKind::Blob)
            data += size_t(c.size);
    }
    if (data > 0xFFFFFFF0u)
        throw DbError(DbError::Unspecified, QStringLiteral("A row is too large to be read."));
    // The last end equals data, so 65535 bytes still fit 16-bit ends and 65536 do not.
    const bool wide = data > 0xFFFF;
    const size_t endSize = wide ? 4 : 2;
    const size_t total = 1 + n + n * endSize + data;
    RowRef ref{0, 0, rowId};
    char *p = allocate(total, ref);
    *p = wide ? 1 : 0;
    char *kinds = p + 1;
    char *ends = kinds + n;
    char *bytes = ends + n * endSize;
    quint32 end = 0;
    for (size_t i = 0; i < n; ++i) {
        const CellView &c = m_scratch[i];
        kinds[i] = char(c.kind);
        switch (c.kind) {
        case CellKind::Integer:
            // Copied with memcpy because a number may follow a text of any length and so lie at an
            // unaligned address.
            std::memcpy(bytes + end, &c.integer, 8);
            end += 8;
            break;
        case CellKind::Real:
            std::memcpy(bytes + end, &c.real, 8);
            end += 8;
            break;
        case CellKind::Text:
        case CellKind::Blob:
            if (c.size > 0)
                std::memcpy(bytes + end, c.data, size_t(c.size));
            end += quint32(c.size);
            break;
        case CellKind::Null:
            break;
        }
        if (wide) {
            std::memcpy(ends + i * 4, &end, 4);
        } else {
            const quint16 e16 = quint16(end);
            std::memcpy(ends + i * 2, &e16, 2);
        }
    }
    // The row has no position yet: the index returned is what goes into m_order.
    m_rows.push_back(ref);
    return int(m_rows.size() - 1);
}

void RowStore::sortByRowId()
{
    // Only the order changes. Entries of m_rows stay in place, so indexes given out by
    // storeScratch() remain right.
    std::sort(m_order.begin(), m_order.end(),
              [this](quint32 a, quint32 b) { return m_rows[a].rowId < m_rows[b].rowId; });
}

CellView RowStore::cell(int position, int column) const
{
    // Neither position nor column is checked here; callers must keep both in range.
    const RowRef &ref = m_rows[m_order[size_t(position)]];
    const char *p = m_chunks[ref.chunk].bytes.get() + ref.offset;
    const size_t n = size_t(m_columns);
    const bool wide = *p != 0;
    const char *kinds = p + 1;
    const char *ends = kinds + n;
    const char *bytes = ends + n * (wide ? 4 : 2);
    const auto endOf = [&](size_t i) -> quint32 {
        if (wide) {
            quint32 e;
            std::memcpy(&e, ends + i * 4, 4);
            return e;
        }
        quint16 e;
        std::memcpy(&e, ends + i * 2, 2);
        return e;
    };
    const size_t i = size_t(column);
    // A cell begins where the one before it ends. In a row with the ends 8, 11 and 11, column 1
    // starts at 8 and is 11 - 8 = 3 bytes long.
    const quint32 start = i == 0 ? 0 : endOf(i - 1);
    CellView c;
    c.kind = CellKind(kinds[i]);
    switch (c.kind) {
    case CellKind::Integer: std::memcpy(&c.integer, bytes + start, 8); break;
    case CellKind::Real: std::memcpy(&c.real, bytes + start, 8); break;
    case CellKind::Text:
    case CellKind::Blob:
        // Not a copy: the view is good only as long as the store keeps this chunk.
        c.data = bytes + start;
        c.size = int(endOf(i) - start);
        break;
    case CellKind::Null: break;
    }
    return c;
}

size_t RowStore::bytesHeld() const
{
    // Counts what is reserved, not what is filled: vector capacity and whole chunks, with their
    // unused rest.
    size_t total = m_rows.capacity() * sizeof(RowRef) + m_order.capacity() * sizeof(quint32);
    for (const Chunk &c : m_chunks)
        total += c.size;
    return total;
}

} // namespace zdb
