#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace zdb {

// The rows of one read-only query of ours, read once from first to last
// without being kept: for reports that walk tables of a hundred thousand
// rows, where a Recordset held whole would cost more than the report. Only
// the columns asked for are converted. Values are bound in order and read
// back as SQLite stores them (dates as their stored text, amounts as
// numbers). Failures are DbError. The database must stay open while the
// reader lives.
class RowReader
{
public:
    RowReader(Database &db, const QString &sql, const QVariantList &params = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Moves to the next row; false after the last.
    bool next();
    // NULL reads as an invalid QVariant; text as QString, whole numbers as
    // qint64, others as double.
    QVariant value(int column) const;
    bool isNull(int column) const;
    // NULL reads as empty text.
    QString text(int column) const;
    qint64 integer(int column) const;
    int columnCount() const;

private:
    sqlite3_stmt *m_statement = nullptr;
    bool m_done = false;
};

} // namespace zdb
