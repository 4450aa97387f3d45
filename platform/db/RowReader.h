#pragma once

#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace zdb {

// The rows of one read-only query of ours, read once from first to last
// without being kept: for reports that walk tables of a hundred thousand
// rows, where a Recordset held whole would cost more than the report.
// Values are bound in order; values read back as SQLite stores them (dates
// as their stored text, amounts as numbers). Failures are DbError.
class RowReader
{
public:
    RowReader(Database &db, const QString &sql, const QVariantList &params = {});

    // Moves to the next row; false after the last.
    bool next();
    QVariant value(int column) const { return m_query.value(column); }
    bool isNull(int column) const { return m_query.isNull(column); }
    // NULL reads as empty text.
    QString text(int column) const { return m_query.value(column).toString(); }
    int columnCount() const;

private:
    QSqlQuery m_query;
};

} // namespace zdb
