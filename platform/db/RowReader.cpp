/*
 * Walks a query's result directly on the SQLite statement, without keeping rows. The constructor
 * prepares and binds, next() steps, and the readers convert one cell of the current row when
 * asked. They depend on m_onRow, which is true only while the statement stands on a row. Passing
 * the last row destroys the statement, so a finished reader cannot be started again.
 */
#include "platform/db/RowReader.h"

#include "platform/db/DatabaseImpl.h"

namespace zdb {

RowReader::RowReader(Database &db, const QString &sql, const QVariantList &params)
    : m_db(db.m_impl)
{
    if (!m_db)
        throw DbError(DbError::Unspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    m_format = m_db->format;
    // The statement works on *m_db. The header declares m_db before m_statement, so the statement
    // is destroyed first; keep that order.
    m_statement = std::make_unique<Statement>(*m_db, sql);
    m_statement->bindAll(params);
    m_names = m_statement->resultColumns(0);
    m_columns = m_names->columns;
}

// Defined here because the header only declares Statement, and unique_ptr needs the whole type to
// delete it.
RowReader::~RowReader() = default;

bool RowReader::next()
{
    // The statement is gone by then, so further calls must not reach step().
    if (m_done)
        return false;
    m_onRow = m_statement->step();
    if (m_onRow) {
        ++m_rows;
        return true;
    }
    // Done: the statement goes back to the cache and releases the file.
    m_done = true;
    m_statement.reset();
    return false;
}

int RowReader::columnIndex(const QString &column) const
{
    return m_names ? m_names->indexOf(column) : -1;
}

void RowReader::requireRow(int index) const
{
    // False before the first next() and after the last row. In the second case m_statement is
    // null, so the readers check this before they touch it.
    if (!m_onRow)
        throw DbError(DbError::NoCurrentRecord,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                     "operation requires a current record."));
    if (index < 0 || index >= columnCount())
        throw DbError(DbError::NoSuchColumn,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)")
                          .arg(index));
}

QVariant RowReader::value(int index) const
{
    requireRow(index);
    return cellValue(m_columns.at(index).type, Statement::column(m_statement->handle(), index), m_format);
}

QString RowReader::text(int index) const
{
    if (!m_onRow || index < 0 || index >= columnCount())
        requireRow(index);
    const ColumnType type = m_columns.at(index).type;
    // A text of a text column, the most common cell: straight from its bytes.
    sqlite3_value *value = sqlite3_column_value(m_statement->handle(), index);
    if (type == ColumnType::Text && sqlite3_value_type(value) == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    return cellText(type, Statement::column(m_statement->handle(), index), m_format);
}

QByteArrayView RowReader::utf8(int index) const
{
    if (!m_onRow || index < 0 || index >= columnCount())
        requireRow(index);
    const ColumnType type = m_columns.at(index).type;
    // A text of a text column, as most cells of long lists are: its bytes
    // straight from the statement.
    sqlite3_value *value = sqlite3_column_value(m_statement->handle(), index);
    const int kind = sqlite3_value_type(value);
    if (kind == SQLITE_TEXT && type == ColumnType::Text)
        return QByteArrayView(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    if (kind == SQLITE_NULL)
        return {};
    const CellView c = Statement::column(m_statement->handle(), index);
    if (c.kind == CellKind::Null)
        return {};
    if (c.kind == CellKind::Text && type == ColumnType::Text)
        return QByteArrayView(c.data, c.size);
    // Grown once, to one slot for each column, and not again: a later resize could move the arrays
    // and break views already handed out for other columns of this row.
    if (m_made.size() < size_t(columnCount()))
        m_made.resize(size_t(columnCount()));
    m_made[size_t(index)] = cellText(type, c, m_format).toUtf8();
    return m_made[size_t(index)];
}

bool RowReader::isNull(int index) const
{
    requireRow(index);
    // An empty text is not NULL here, although utf8() gives an empty view for both.
    return sqlite3_column_type(m_statement->handle(), index) == SQLITE_NULL;
}

qint64 RowReader::integer(int index) const
{
    requireRow(index);
    sqlite3_stmt *stmt = m_statement->handle();
    const ColumnType type = m_columns.at(index).type;
    // Amounts, yes/no and dates are stored in forms of their own.
    if (type == ColumnType::Integer || type == ColumnType::Text || type == ColumnType::Real) {
        // Only a cell stored as an integer is taken directly; a text or a real in such a column
        // goes through value() below.
        switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, index);
        case SQLITE_NULL:
            return 0;
        default:
            break;
        }
    }
    return value(index).toLongLong();
}

} // namespace zdb
