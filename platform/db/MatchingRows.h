#pragma once

#include "platform/db/RowReader.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace zdb {

// The rows of a table whose text column equals any of many values by the one
// look-up rule of Database::findRows (full case folding: "JÁ000063" finds
// "já000063", "STRASSE" finds "Straße"), walked once in table order as a
// RowReader walks them. For the look-up of many keys at once, such as the
// patients of a report's invoices: the rows come from the column's indexes,
// so the time follows the rows found, not the size of the table.
//
// Like RowReader, it holds a read lock on the file until it has passed the
// last row or is gone.
class MatchingRows
{
public:
    // selectList: what to read of each row, as in a SELECT of that table
    // ("LastName, FirstName"); row() gives it by position. An empty value
    // matches nothing.
    MatchingRows(Database &db, const QString &table, const QString &column, const QStringList &values,
                 const QString &selectList);
    ~MatchingRows();
    MatchingRows(const MatchingRows &) = delete;
    MatchingRows &operator=(const MatchingRows &) = delete;

    // Moves to the next matching row; false after the last.
    bool next();
    // The value of the current row's column after full case folding: the
    // folded form (zdb::foldCase) of the wanted value it equals.
    const QString &key() const { return m_key; }
    // The current row's values of the select list.
    const RowReader &row() const { return *m_rows; }

private:
    std::unique_ptr<RowReader> m_rows;
    QSet<QString> m_wanted; // folded
    QString m_key;
    int m_keyColumn = 0;
};

} // namespace zdb
