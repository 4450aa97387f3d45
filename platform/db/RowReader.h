#pragma once

#include "platform/db/Database.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace zdb {

class Statement;
struct ResultColumns;

// The rows of a read-only query of ours walked once, from the first to the
// last, straight from the file: nothing is kept of a row once the walk
// moves past it, and a value becomes a QVariant or QString only when it is
// asked for. For reports over many rows, where a Recordset would first copy
// every row. Values read as a Recordset reads them: columns taken straight
// from a table as that column's kind (amounts as Currency, dates as
// QDateTime), expressions as SQLite gives them.
//
// The statement holds a read lock on the file until the reader is gone or
// has passed the last row; keep it no longer than the walk.
class RowReader
{
public:
    // Prepares the query and binds its values in order; next() reads the
    // first row.
    RowReader(Database &db, const QString &sql, const QVariantList &params = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Moves to the next row; false after the last (the statement is then
    // done and holds nothing).
    bool next();
    // Rows read so far.
    int rowsRead() const { return m_rows; }

    int columnCount() const { return int(m_columns.size()); }
    QString columnName(int index) const { return m_columns.at(index).name; }
    int columnIndex(const QString &column) const; // -1 when absent

    // The current row's value as typed (NULL as a null QVariant).
    QVariant value(int index) const;
    // The current row's value as text; NULL reads as empty text.
    QString text(int index) const;
    // The same text in UTF-8 without making a QString: a text column's own
    // bytes; valid until next(). For long lists kept in stores of their own.
    QByteArrayView utf8(int index) const;
    bool isNull(int index) const;
    // The value as a whole number (NULL and text without one read as 0).
    qint64 integer(int index) const;

private:
    void requireRow(int index) const;

    std::shared_ptr<Database::Impl> m_db;
    std::unique_ptr<Statement> m_statement;
    QList<ColumnInfo> m_columns;
    std::shared_ptr<const ResultColumns> m_names; // look-up by name
    mutable std::vector<QByteArray> m_made; // utf8() of values that are no text
    int m_format = Database::CurrentFormat;
    int m_rows = 0;
    bool m_onRow = false;
    bool m_done = false;
};

} // namespace zdb
