#pragma once

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

// The rows of one query of ours walked once from first to last, columns by
// position: the data layer's recordset, read the way the report loops read.
// Columns taken straight from a table read as that column's kind (amounts
// as zdb::Currency); an expression, such as CAST(date AS TEXT) for a date
// wanted in its stored form, reads as SQLite gives it.
class QueryRows
{
public:
    QueryRows(zdb::Database &db, const QString &sql, const QVariantList &params = {})
        : m_rows(db.query(sql, params))
    {
    }

    // Moves to the next row; false after the last.
    bool next()
    {
        if (m_started)
            m_rows.moveNext();
        else
            m_rows.moveFirst();
        m_started = true;
        return !m_rows.isEOF();
    }
    int count() const { return m_rows.count(); }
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
    qint64 integer(int column) const { return m_rows.value(column).toLongLong(); }

private:
    zdb::Recordset m_rows;
    bool m_started = false;
};
