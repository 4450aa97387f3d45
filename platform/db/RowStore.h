#pragma once

// Private to platform/db.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace zdb {

// How SQLite stored one value.
enum class CellKind : quint8 { Null, Integer, Real, Text, Blob };

// One stored value, as SQLite gives it: numbers held here, texts and blobs
// pointing at their bytes (UTF-8 for texts).
struct CellView
{
    CellKind kind = CellKind::Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr;
    int size = 0;

    bool isNull() const { return kind == CellKind::Null; }
    QString text() const { return QString::fromUtf8(data, size); }
    // The value as QSqlQuery gives it: qlonglong, double, QString, QByteArray
    // or a null QVariant.
    QVariant raw() const;
    static CellView fromVariant(const QVariant &value, QByteArray &buffer);
};

// The rows of a recordset, kept as compactly as SQLite keeps them: each row
// is one block of its values' bytes (texts as UTF-8) in large chunks, so a
// table of 50,000 patients costs about what its text does, and reading it is
// a copy of bytes. Values become QVariant or QString only when asked for.
//
// Rows are physical (never moved once stored) and shown through an order of
// visible positions: a delete takes a row out of the order, an update stores
// the new version of the row and points its position at it.
class RowStore
{
public:
    RowStore() = default;
    explicit RowStore(int columns) : m_columns(columns) {}
    RowStore(const RowStore &other);
    RowStore &operator=(const RowStore &other);
    RowStore(RowStore &&) noexcept = default;
    RowStore &operator=(RowStore &&) noexcept = default;

    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_order.size()); }

    // Stores a row whose values getCell(i) gives for i = 0 .. columnCount()-1;
    // returns its physical number.
    template <typename Get>
    int storeRow(qint64 rowId, Get getCell)
    {
        m_scratch.resize(size_t(m_columns));
        for (int i = 0; i < m_columns; ++i)
            m_scratch[size_t(i)] = getCell(i);
        return storeScratch(rowId);
    }
    void append(int physical) { m_order.push_back(quint32(physical)); }
    void replace(int position, int physical) { m_order[size_t(position)] = quint32(physical); }
    void remove(int position) { m_order.erase(m_order.begin() + position); }
    // Puts the visible rows in the order of their row ids (table order).
    void sortByRowId();

    CellView cell(int position, int column) const;
    qint64 rowId(int position) const { return m_rows[m_order[size_t(position)]].rowId; }

    // Bytes held for the rows (chunks), for the benchmarks.
    size_t bytesHeld() const;

private:
    struct RowRef
    {
        quint32 chunk;
        quint32 offset;
        qint64 rowId;
    };
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    // Chunks grow from the first, small one (most look-ups find a row or
    // two) up to this size.
    static constexpr size_t FirstChunkSize = 4 * 1024;
    static constexpr size_t ChunkSize = 256 * 1024;

    int storeScratch(qint64 rowId);
    char *allocate(size_t size, RowRef &ref);

    int m_columns = 0;
    std::vector<Chunk> m_chunks;
    std::vector<RowRef> m_rows;
    std::vector<quint32> m_order;
    std::vector<CellView> m_scratch;
};

} // namespace zdb
