#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QVector>

namespace zdb {

// The rows of one table read at once, with a current row: move first and
// next, read columns by name, change or delete the current row, add rows.
// Changes go to the database at once (update(), deleteCurrent(), addNew()).
class Recordset
{
public:
    Recordset() = default;

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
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
    // whose column equals value with letter case ignored; stays there and
    // returns true, or stands at the end and returns false. An empty value
    // and an empty or NULL cell never match.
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
    // Writes the changed fields. A row that another workstation deleted
    // meanwhile is an error (DbError::RowGone), never a silent success.
    void update();
    void cancelUpdate();
    void deleteCurrent();
    // Adds a row from two arrays of column names and values; it becomes
    // the current row.
    void addNew(const QStringList &columns, const QVariantList &values);

private:
    friend class Database;
    static Recordset load(const std::shared_ptr<Database::Impl> &impl, const QString &table,
                          const QString &sql, const QVariantList &params);
    std::shared_ptr<Database::Impl> m_db;
    QString m_table;            // empty for read-only query results
    QList<ColumnInfo> m_columns;
    QHash<QString, int> m_index; // lower-cased name -> column
    QVector<QVector<QVariant>> m_rows;
    QVector<qint64> m_rowIds;
    QHash<int, QVariant> m_pending;
    int m_pos = 0;
    bool m_deleted = false;  // the current row was deleted; moveNext() stays

    const QVariant &cell(int index) const;
    int requireColumn(const QString &column) const;
    void requireCurrent() const;
    void requireTable(const char *what) const;
};

} // namespace zdb
