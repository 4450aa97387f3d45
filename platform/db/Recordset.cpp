/*
 * Copies a query's rows into memory and writes changes back to the database one row at a time.
 * load() fills the store with the row ids and stored values; reads go through cell(), which puts a
 * pending change before the stored value. setValue() only collects in m_pending and update() sends
 * it, while find(), deleteCurrent() and addNew() drop what is pending. Both update() and
 * deleteCurrent() look for the row by its values as read, so the stored copy must stay unchanged
 * until the write has succeeded.
 */
#include "platform/db/Recordset.h"

#include "platform/db/DatabaseImpl.h"

#include <vector>

namespace zdb {

namespace {
DbError noSuchColumn(const QString &column)
{
    return DbError(DbError::NoSuchColumn,
                   QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)")
                       .arg(column));
}

DbError rowGone()
{
    return DbError(DbError::RowGone,
                   QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
}
} // namespace

// Returns the new row's id. Every name is looked up in the table before the SQL runs, so an
// unknown one throws with nothing written, and each value is bound in the form its column's type
// is stored in.
qint64 insertRow(Database::Impl &impl, const QString &table, const QStringList &columns,
                 const QVariantList &values)
{
    if (columns.size() != values.size())
        throw DbError(DbError::Unspecified,
                      QStringLiteral("The number of field names and values differ."));
    impl.reopenIfWritableAgain();
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo *col = impl.column(table, columns.at(i));
        if (!col)
            throw noSuchColumn(columns.at(i));
        names << Database::quote(col->name);
        marks << QStringLiteral("?");
        bound << storedValue(col->type, values.at(i), impl.format);
    }
    // SQLite takes no empty column list, so a row without given fields needs the DEFAULT VALUES
    // form.
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quote(table))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(Database::quote(table), names.join(QLatin1Char(',')),
                                       marks.join(QLatin1Char(',')));
    impl.exec(sql, bound);
    // SQLite keeps this id per connection and the next insert replaces it, so it is read before
    // anything else runs on the handle.
    return sqlite3_last_insert_rowid(impl.handle);
}

// With a table given, sql must select the row id first. Without one the rows get the id -1 and
// m_db stays empty, which is how requireTable() knows a read-only result.
Recordset Recordset::load(const std::shared_ptr<Database::Impl> &impl, const QString &table,
                          const QString &sql, const QVariantList &params, const MatchKey *key,
                          const QString &keyColumn, bool inTableOrder)
{
    Recordset rs;
    rs.m_format = impl->format;
    Statement st(*impl, sql);
    st.bindAll(params);
    sqlite3_stmt *stmt = st.handle();
    const bool keyed = !table.isEmpty();
    const int first = keyed ? 1 : 0; // column 0 holds the row id
    const int n = sqlite3_column_count(stmt);
    rs.m_names = st.resultColumns(first);
    rs.m_columns = rs.m_names->columns;
    int keyIndex = -1;
    if (key) {
        const int i = rs.m_names->indexOf(keyColumn);
        // indexOf() counts without the row id, the statement with it: the table's second column is
        // 1 there and 2 here.
        keyIndex = i < 0 ? -1 : i + first;
    }
    rs.m_rows = RowStore(n - first);
    while (st.step()) {
        // Tested before storing, so a row that fails takes no room. A key column missing from the
        // result lets no row through.
        if (key && (keyIndex < 0 || !key->matches(Statement::column(stmt, keyIndex))))
            continue;
        const qint64 id = keyed ? sqlite3_column_int64(stmt, 0) : -1;
        const int row = rs.m_rows.storeRow(id, [&](int i) { return Statement::column(stmt, i + first); });
        rs.m_rows.append(row);
    }
    if (inTableOrder && keyed)
        rs.m_rows.sortByRowId();
    if (keyed) {
        rs.m_db = impl;
        rs.m_table = table;
    }
    rs.moveFirst();
    return rs;
}

int Recordset::columnIndex(const QString &column) const
{
    return m_names ? m_names->indexOf(column) : -1;
}

int Recordset::requireColumn(const QString &column) const
{
    const int i = columnIndex(column);
    if (i < 0)
        throw noSuchColumn(column);
    return i;
}

void Recordset::requireCurrent() const
{
    // The error every routine reports when it reads a one-row table that has
    // no row: no caller needs a check of its own to word it.
    if (m_deleted || m_pos < 0 || m_pos >= count())
        throw DbError(DbError::NoCurrentRecord,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                     "operation requires a current record."));
}

void Recordset::requireTable(const char *what) const
{
    if (!m_db || m_table.isEmpty())
        throw DbError(DbError::Unspecified,
                      QStringLiteral("Current Recordset does not support updating. (%1)").arg(QLatin1String(what)));
}

// The view of a pending text or blob points into m_pendingBuffer, which the next call for a
// pending field may overwrite: use it before calling again.
CellView Recordset::cell(int index) const
{
    requireCurrent();
    if (index < 0 || index >= columnCount())
        throw noSuchColumn(QString::number(index));
    auto it = m_pending.constFind(index);
    if (it != m_pending.constEnd())
        return CellView::fromVariant(*it, m_pendingBuffer);
    return m_rows.cell(m_pos, index);
}

bool Recordset::find(const QString &column, const QVariant &value, bool startAfterCurrent)
{
    const int col = requireColumn(column);
    int row = m_pos < 0 ? 0 : m_pos;
    // After deleteCurrent() the following row already stands at m_pos, so a step would miss it:
    // with row 2 deleted, the old row 3 is now row 2.
    if (startAfterCurrent && !m_deleted)
        ++row;
    m_deleted = false;
    m_pending.clear();
    const MatchKey key = MatchKey::make(m_columns.at(col).type, value, m_format);
    if (!key.never) {
        for (; row < count(); ++row) {
            if (key.matches(m_rows.cell(row, col))) {
                m_pos = row;
                return true;
            }
        }
    }
    m_pos = count();
    return false;
}

QVariant Recordset::value(const QString &column) const
{
    return value(requireColumn(column));
}

QVariant Recordset::value(int index) const
{
    const CellView c = cell(index);
    return cellValue(m_columns.at(index).type, c, m_format);
}

QString Recordset::text(const QString &column) const
{
    return text(requireColumn(column));
}

QString Recordset::text(int index) const
{
    const CellView c = cell(index);
    return cellText(m_columns.at(index).type, c, m_format);
}

bool Recordset::isNull(const QString &column) const
{
    return cell(requireColumn(column)).isNull();
}

void Recordset::setValue(const QString &column, const QVariant &value)
{
    requireCurrent();
    const int i = requireColumn(column);
    // Converted now, so that cell() reads the change back in the same stored form as the other
    // fields.
    m_pending.insert(i, storedValue(m_columns.at(i).type, value, m_format));
}

void Recordset::setValues(const QStringList &columns, const QVariantList &values)
{
    if (columns.size() != values.size())
        throw DbError(DbError::Unspecified,
                      QStringLiteral("The number of field names and values differ."));
    for (int i = 0; i < columns.size(); ++i)
        setValue(columns.at(i), values.at(i));
}

// IS rather than =, because NULL = NULL is not true in SQL and a row with a NULL cell would never
// be found again. Callers bind the row id first, then the old values in column order.
QString Recordset::rowCondition() const
{
    QString where = QStringLiteral("_rowid_ = ?");
    for (const ColumnInfo &c : m_columns)
        where += QStringLiteral(" AND %1 IS ?").arg(Database::quote(c.name));
    return where;
}

// Returns an index into the store, not a position: the caller still has to pass it to append() or
// replace(). A different number of columns than was loaded also gives -1, as the cells would no
// longer line up with m_columns.
int Recordset::storeFromFile(qint64 rowId)
{
    Statement st(*m_db, QStringLiteral("SELECT _rowid_, * FROM %1 WHERE _rowid_ = ?").arg(Database::quote(m_table)));
    st.bind(1, QVariant(qlonglong(rowId)));
    if (!st.step() || sqlite3_column_count(st.handle()) != columnCount() + 1)
        return -1;
    sqlite3_stmt *stmt = st.handle();
    return m_rows.storeRow(rowId, [&](int i) { return Statement::column(stmt, i + 1); });
}

void Recordset::update()
{
    if (m_pending.isEmpty())
        return;
    requireTable("update");
    requireCurrent();
    QStringList sets;
    QVariantList bound;
    // The hash gives its fields in no set order, so names and values are collected in one pass to
    // stay in step.
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
        sets << QStringLiteral("%1 = ?").arg(Database::quote(m_columns.at(it.key()).name));
        bound << it.value();
    }
    const qint64 rowId = m_rows.rowId(m_pos);
    m_db->reopenIfWritableAgain();
    int changed = 0;
    {
        // With two changed fields in a table of three columns, marks 1 and 2 take the new values,
        // 3 the row id and 4 to 6 the old values.
        Statement st(*m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(Database::quote(m_table), sets.join(QLatin1Char(',')), rowCondition()));
        st.bindAll(bound);
        int index = int(bound.size());
        st.bind(++index, QVariant(qlonglong(rowId)));
        // Straight from the store: cell() would give the pending values, which the file does not
        // hold yet.
        for (int c = 0; c < columnCount(); ++c)
            st.bind(++index, m_rows.cell(m_pos, c));
        st.step();
        changed = sqlite3_changes(m_db->handle);
    }
    if (changed == 0) {
        m_pending.clear();
        throw rowGone();
    }
    // Read back because the file may hold something else than was sent, through column affinity or
    // a trigger, and the next update() compares against this copy.
    int row = storeFromFile(rowId);
    if (row < 0) {
        // The row as written, should the file no longer give it back.
        std::vector<QByteArray> buffers(static_cast<size_t>(columnCount()));
        row = m_rows.storeRow(rowId, [&](int i) {
            auto it = m_pending.constFind(i);
            return it != m_pending.constEnd() ? CellView::fromVariant(*it, buffers[size_t(i)])
                                              : m_rows.cell(m_pos, i);
        });
    }
    m_rows.replace(m_pos, row);
    m_pending.clear();
}

void Recordset::cancelUpdate()
{
    m_pending.clear();
}

void Recordset::deleteCurrent()
{
    requireTable("delete");
    requireCurrent();
    m_db->reopenIfWritableAgain();
    int changed = 0;
    {
        Statement st(*m_db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(Database::quote(m_table), rowCondition()));
        int index = 0;
        st.bind(++index, QVariant(qlonglong(m_rows.rowId(m_pos))));
        for (int c = 0; c < columnCount(); ++c)
            st.bind(++index, m_rows.cell(m_pos, c));
        st.step();
        changed = sqlite3_changes(m_db->handle);
    }
    if (changed == 0)
        throw rowGone();
    // The rows behind move up by one, so m_pos now names the next row; m_deleted keeps it from
    // being read as the current one until a move.
    m_rows.remove(m_pos);
    m_pending.clear();
    m_deleted = true;
}

void Recordset::addNew(const QStringList &columns, const QVariantList &values)
{
    requireTable("add");
    const qint64 id = insertRow(*m_db, m_table, columns, values);
    int row = storeFromFile(id);
    if (row < 0) {
        // Columns that were not given stay invalid variants here and are stored as NULL.
        std::vector<QVariant> stored(static_cast<size_t>(columnCount()));
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columnIndex(columns.at(i));
            if (c >= 0)
                stored[size_t(c)] = storedValue(m_columns.at(c).type, values.at(i), m_format);
        }
        std::vector<QByteArray> buffers(static_cast<size_t>(columnCount()));
        row = m_rows.storeRow(id, [&](int i) { return CellView::fromVariant(stored[size_t(i)], buffers[size_t(i)]); });
    }
    // The new row goes last whatever its id, even in a set that was loaded in table order.
    m_rows.append(row);
    m_pos = count() - 1;
    m_pending.clear();
    m_deleted = false;
}

} // namespace zdb
