#pragma once

#include "platform/db/Database.h"
#include "platform/db/RowStore.h"

#include <QHash>

namespace zdb {

struct MatchKey;
struct ResultColumns;

// The rows of one table read at once, with a current row: move first and
// next, read columns by name, change or delete the current row, add rows.
// Changes go to the database at once (update(), deleteCurrent(), addNew()).
//
// A row is found again for update() and deleteCurrent() by its row id and
// every value it had when it was read: a row that another workstation
// deleted or changed meanwhile is never written, and no other row is ever
// taken for it (SQLite gives a deleted last row's id to the next new row).
class Recordset
{
public:
    Recordset() = default;

    int count() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.rowCount() == 0; }
    bool isEOF() const { return !m_deleted && m_pos >= count(); }
    bool isBOF() const { return m_pos < 0 || isEmpty(); }
    int position() const { return m_pos; }
    void moveFirst() { m_deleted = false; m_pos = isEmpty() ? count() : 0; }
    // After deleteCurrent() the next row is reached with moveNext(), as with
    // any other row: a loop that deletes as it walks skips nothing.
    void moveNext() { if (m_deleted) m_deleted = false; else if (m_pos < count()) ++m_pos; }
    void movePrevious() { m_deleted = false; if (m_pos >= 0) --m_pos; }
    void moveLast() { m_deleted = false; m_pos = count() - 1; if (m_pos < 0) m_pos = 0; }
    void moveTo(int row) { m_deleted = false; m_pos = row; }

    // Looks for the next row, from the current one (or the one after it),
    // whose column equals value by the look-up rule of Database::findRows
    // (letter case ignored, dates as dates); stays there and returns true,
    // or stands at the end and returns false. An empty value and an empty
    // or NULL cell never match.
    bool find(const QString &column, const QVariant &value, bool startAfterCurrent = false);

    int columnCount() const { return int(m_columns.size()); }
    QString columnName(int index) const { return m_columns.at(index).name; }
    int columnIndex(const QString &column) const;   // -1 when absent
    bool hasColumn(const QString &column) const { return columnIndex(column) >= 0; }

    // The current row's value as typed: dates read back as QDateTime.
    QVariant value(const QString &column) const;
    QVariant value(int index) const;
    // The current row's value as text; NULL reads as empty text.
    QString text(const QString &column) const;
    QString text(int index) const;
    bool isNull(const QString &column) const;

    // Changes fields of the current row; update() writes them.
    void setValue(const QString &column, const QVariant &value);
    void setValues(const QStringList &columns, const QVariantList &values);
    // Writes the changed fields. A row that another workstation deleted or
    // changed meanwhile is an error (DbError::RowGone), never a silent
    // success; nothing is written then.
    void update();
    void cancelUpdate();
    // Deletes the current row; DbError::RowGone as for update().
    void deleteCurrent();
    // Adds a row from two arrays of column names and values; it becomes
    // the current row.
    void addNew(const QStringList &columns, const QVariantList &values);

private:
    friend class Database;
    // Runs sql (its first column the row id when table is given) and keeps
    // the rows; with a key, only the rows whose keyColumn it matches;
    // inTableOrder: the rows put in the order of their row ids.
    static Recordset load(const std::shared_ptr<Database::Impl> &impl, const QString &table,
                          const QString &sql, const QVariantList &params, const MatchKey *key = nullptr,
                          const QString &keyColumn = {}, bool inTableOrder = false);
    std::shared_ptr<Database::Impl> m_db;
    QString m_table;            // empty for read-only query results
    QList<ColumnInfo> m_columns;
    std::shared_ptr<const ResultColumns> m_names; // look-up by name
    RowStore m_rows;
    QHash<int, QVariant> m_pending; // column -> stored value
    int m_format = Database::CurrentFormat;
    int m_pos = 0;
    bool m_deleted = false;  // the current row was deleted; moveNext() stays

    CellView cell(int index) const; // with a pending change, its value
    int requireColumn(const QString &column) const;
    void requireCurrent() const;
    void requireTable(const char *what) const;
    // Stores the row of the given id as the file has it now; -1 when gone.
    int storeFromFile(qint64 rowId);
    QString rowCondition() const; // "_rowid_ = ? AND "c1" IS ? AND ..."
    mutable QByteArray m_pendingBuffer;
};

} // namespace zdb
