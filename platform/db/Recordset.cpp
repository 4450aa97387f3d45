#include "platform/db/Recordset.h"

#include "platform/db/DatabaseImpl.h"

#include <QSqlRecord>

namespace zdb {

qint64 insertRow(Database::Impl &impl, const QString &table, const QStringList &columns,
                 const QVariantList &values)
{
    if (columns.size() != values.size())
        throw DbError(DbError::Unspecified,
                      QStringLiteral("The number of field names and values differ."));
    const QList<ColumnInfo> &info = impl.columns(table);
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo *col = nullptr;
        for (const ColumnInfo &c : info)
            if (c.name.compare(columns.at(i), Qt::CaseInsensitive) == 0)
                col = &c;
        if (!col)
            throw DbError(DbError::NoSuchColumn,
                          QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)")
                              .arg(columns.at(i)));
        names << Database::quote(col->name);
        marks << QStringLiteral("?");
        bound << Database::toStored(col->type, values.at(i));
    }
    QString sql = names.isEmpty()
                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quote(table))
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Database::quote(table), names.join(QLatin1Char(',')),
                                 marks.join(QLatin1Char(',')));
    QSqlQuery q = impl.prepare(sql, bound);
    impl.run(q);
    return q.lastInsertId().toLongLong();
}

Recordset Recordset::load(const std::shared_ptr<Database::Impl> &impl, const QString &table,
                          const QString &sql, const QVariantList &params)
{
    Recordset rs;
    QSqlQuery q = impl->prepare(sql, params);
    impl->run(q);
    const QSqlRecord rec = q.record();
    const bool keyed = !table.isEmpty();
    const int first = keyed ? 1 : 0; // column 0 holds the row id
    QHash<QString, ColumnType> declared;
    if (keyed)
        for (const ColumnInfo &c : impl->columns(table))
            declared.insert(c.name.toLower(), c.type);
    for (int i = first; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        rs.m_index.insert(name.toLower(), int(rs.m_columns.size()));
        rs.m_columns.append(ColumnInfo{name, declared.value(name.toLower(), ColumnType::Text)});
    }
    const int n = rec.count();
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(n - first);
        for (int i = first; i < n; ++i)
            row.append(q.value(i));
        rs.m_rows.append(std::move(row));
        rs.m_rowIds.append(keyed ? q.value(0).toLongLong() : -1);
    }
    if (keyed) {
        rs.m_db = impl;
        rs.m_table = table;
    }
    rs.moveFirst();
    return rs;
}

int Recordset::columnIndex(const QString &column) const
{
    return m_index.value(column.toLower(), -1);
}

int Recordset::requireColumn(const QString &column) const
{
    const int i = columnIndex(column);
    if (i < 0)
        throw DbError(DbError::NoSuchColumn,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)")
                          .arg(column));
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

const QVariant &Recordset::cell(int index) const
{
    requireCurrent();
    auto it = m_pending.constFind(index);
    if (it != m_pending.constEnd())
        return *it;
    return m_rows.at(m_pos).at(index);
}

bool Recordset::find(const QString &column, const QVariant &value, bool startAfterCurrent)
{
    const int col = requireColumn(column);
    const QString wanted = value.toString();
    int row = m_pos < 0 ? 0 : m_pos;
    if (startAfterCurrent && !m_deleted)
        ++row;
    m_deleted = false;
    if (!wanted.isEmpty()) {
        const ColumnType type = m_columns.at(col).type;
        for (; row < count(); ++row) {
            const QVariant &v = m_rows.at(row).at(col);
            if (v.isNull())
                continue;
            const QString text = type == ColumnType::Text ? v.toString() : Database::toText(type, v);
            if (!text.isEmpty() && text.compare(wanted, Qt::CaseInsensitive) == 0) {
                m_pos = row;
                m_pending.clear();
                return true;
            }
        }
    }
    m_pos = count();
    m_pending.clear();
    return false;
}

QVariant Recordset::value(const QString &column) const
{
    const int i = requireColumn(column);
    return Database::fromStored(m_columns.at(i).type, cell(i));
}

QVariant Recordset::value(int index) const
{
    return Database::fromStored(m_columns.at(index).type, cell(index));
}

QString Recordset::text(const QString &column) const
{
    const int i = requireColumn(column);
    return Database::toText(m_columns.at(i).type, cell(i));
}

QString Recordset::text(int index) const
{
    return Database::toText(m_columns.at(index).type, cell(index));
}

bool Recordset::isNull(const QString &column) const
{
    return cell(requireColumn(column)).isNull();
}

void Recordset::setValue(const QString &column, const QVariant &value)
{
    requireCurrent();
    const int i = requireColumn(column);
    m_pending.insert(i, Database::toStored(m_columns.at(i).type, value));
}

void Recordset::setValues(const QStringList &columns, const QVariantList &values)
{
    if (columns.size() != values.size())
        throw DbError(DbError::Unspecified,
                      QStringLiteral("The number of field names and values differ."));
    for (int i = 0; i < columns.size(); ++i)
        setValue(columns.at(i), values.at(i));
}

void Recordset::update()
{
    if (m_pending.isEmpty())
        return;
    requireTable("update");
    requireCurrent();
    QStringList sets;
    QVariantList bound;
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
        sets << QStringLiteral("%1 = ?").arg(Database::quote(m_columns.at(it.key()).name));
        bound << it.value();
    }
    bound << m_rowIds.at(m_pos);
    QSqlQuery q = m_db->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                                    .arg(Database::quote(m_table), sets.join(QLatin1Char(','))),
                                bound);
    m_db->run(q);
    if (q.numRowsAffected() == 0) {
        m_pending.clear();
        throw DbError(DbError::RowGone,
                      QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
    }
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it)
        m_rows[m_pos][it.key()] = it.value();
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
    QSqlQuery q = m_db->prepare(
        QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(Database::quote(m_table)), {m_rowIds.at(m_pos)});
    m_db->run(q);
    if (q.numRowsAffected() == 0)
        throw DbError(DbError::RowGone,
                      QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
    m_rows.removeAt(m_pos);
    m_rowIds.removeAt(m_pos);
    m_pending.clear();
    m_deleted = true;
}

void Recordset::addNew(const QStringList &columns, const QVariantList &values)
{
    requireTable("add");
    const qint64 id = insertRow(*m_db, m_table, columns, values);
    QVector<QVariant> row(m_columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columnIndex(columns.at(i));
        if (c >= 0)
            row[c] = Database::toStored(m_columns.at(c).type, values.at(i));
    }
    m_rows.append(row);
    m_rowIds.append(id);
    m_pos = count() - 1;
    m_pending.clear();
    m_deleted = false;
}

} // namespace zdb
