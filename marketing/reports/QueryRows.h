#pragma once

#include "platform/db/Database.h"
#include "platform/db/RowReader.h"

// The rows of one query of ours walked once from first to last, columns by
// position, read straight from the file as the walk goes (no copy of the
// whole result is made first). Columns taken straight from a table read as
// that column's kind (amounts as zdb::Currency); an expression, such as
// CAST(date AS TEXT) for a date wanted in its stored form, reads as SQLite
// gives it.
class QueryRows
{
public:
    QueryRows(zdb::Database &db, const QString &sql, const QVariantList &params = {})
        : m_rows(db, sql, params)
    {
    }

    // Moves to the next row; false after the last.
    bool next() { return m_rows.next(); }
    QVariant value(int column) const { return m_rows.value(column); }
    bool isNull(int column) const
    {
        const QVariant v = m_rows.value(column);
        return !v.isValid() || v.isNull();
    }
    // The value with NULL and an empty text both as an invalid QVariant.
    QVariant stored(int column) const
    {
        const QVariant v = m_rows.value(column);
        if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return QVariant();
        return v;
    }
    // NULL reads as empty text.
    QString text(int column) const { return m_rows.text(column); }
    qint64 integer(int column) const { return m_rows.integer(column); }

private:
    zdb::RowReader m_rows;
};
