/*
 * Saves a screen's edited rows over a table that may have changed since the screen read it. Rows
 * are registered with addRead as they are loaded. write then pairs the rows read, and after them
 * the shown rows, with the stored ones by key text, and touches the table only once all pairing is
 * done: updates, then deletes, then adds. Updates and deletes find a stored row by its place in
 * the opened recordset, so no step may shift a place that is still to be used.
 */
#include "shared/patients/TableAsRead.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <algorithm>

namespace zshared {

TableAsRead::TableAsRead(const QStringList &columns)
    : m_columns(columns)
{
}

void TableAsRead::addRead(const QStringList &storedTexts, const QVariantList &taken)
{
    // The two lists run in parallel: the same index in both is the same row read, and write relies
    // on that.
    m_stored.append(storedTexts);
    m_taken.append(taken);
}

bool TableAsRead::wasRead(const QString &key) const
{
    for (const QStringList &row : m_stored)
        if (row.value(0) == key)
            return true;
    return false;
}

QString TableAsRead::keyText(const QVariant &value)
{
    return RowAsRead::textOf(value);
}

TableAsRead::Written TableAsRead::write(zdb::Database &db, const QString &table, const QList<QVariantList> &rows,
                                        QList<FieldChangedElsewhere> *elsewhere, const QStringList &newRowColumns,
                                        const QVariantList &newRowValues, Order order) const
{
    Written result;
    // Without columns there is no key to pair by, so nothing is written and the counts stay zero.
    if (m_columns.isEmpty())
        return result;
    const QString &keyColumn = m_columns.constFirst();
    zdb::Recordset stored = db.openTable(table);
    QStringList storedKeys;
    for (stored.moveFirst(); !stored.isEOF(); stored.moveNext())
        storedKeys << stored.text(keyColumn);
    // One flag per stored row, shared by both pairing passes, so a stored row is claimed once.
    // With A, A stored, the first A read gets place 0, the second place 1, and a third gets -1.
    QList<bool> storedPaired(storedKeys.size(), false);
    const auto pairStored = [&](const QString &key) {
        for (qsizetype i = 0; i < storedKeys.size(); ++i) {
            if (!storedPaired.at(i) && storedKeys.at(i) == key) {
                storedPaired[i] = true;
                return int(i);
            }
        }
        return -1;
    };

    // Each row read is where it is stored now (none: deleted elsewhere).
    QList<int> readAt(m_stored.size(), -1);
    // The rows read claim their places before any shown row is looked at, so a row added here can
    // only pair with a stored row that none of them took.
    for (qsizetype r = 0; r < m_stored.size(); ++r)
        readAt[r] = pairStored(m_stored.at(r).value(0));

    struct Update
    {
        int at;   // the stored row
        int read; // the row as read; -1: none (written whole)
        QVariantList values;
    };
    QList<Update> updates;
    QList<QVariantList> adds;
    QList<bool> readShown(m_stored.size(), false);
    for (const QVariantList &values : rows) {
        const QString key = keyText(values.value(0));
        int read = -1;
        // Takes the first row read of this key that no earlier shown row took. When a key is shown
        // more often than it was read, the surplus rows are treated as added here.
        for (qsizetype r = 0; r < m_stored.size() && read < 0; ++r)
            if (!readShown.at(r) && m_stored.at(r).value(0) == key)
                read = int(r);
        if (read >= 0) {
            readShown[read] = true;
            if (readAt.at(read) >= 0)
                updates.append({readAt.at(read), read, values});
            // Deleted at another workstation: gone, unless typed in here.
            else if (RowAsRead(m_columns, m_stored.at(read), m_taken.at(read)).typedIn(values))
                adds.append(values);
            continue;
        }
        // Added here; another workstation may have stored the same key
        // since the screen read the table.
        const int at = pairStored(key);
        if (at >= 0)
            updates.append({at, -1, values});
        else
            adds.append(values);
    }

    for (const Update &u : std::as_const(updates)) {
        stored.moveTo(u.at);
        QList<FieldChangedElsewhere> fields;
        const RowAsRead asRead = u.read >= 0 ? RowAsRead(m_columns, m_stored.at(u.read), m_taken.at(u.read))
                                             : RowAsRead();
        const RowAsRead::Written written = asRead.write(stored, m_columns, u.values.mid(0, m_columns.size()), &fields);
        // A row that needed no change is visited but not counted.
        if (written.written)
            ++result.updated;
        result.keptTheirs = result.keptTheirs || written.keptTheirs;
        if (elsewhere)
            for (const FieldChangedElsewhere &f : std::as_const(fields))
                elsewhere->append({QStringLiteral("%1 (%2)").arg(f.column, storedKeys.at(u.at)), f.theirs});
    }
    // Removed here: the rows read that the screen no longer shows, from the
    // last, so that the places of the others stay.
    QList<int> removed;
    // A row that is already gone has no place (-1), so it is neither deleted nor counted.
    for (qsizetype r = 0; r < m_stored.size(); ++r)
        if (!readShown.at(r) && readAt.at(r) >= 0)
            removed << readAt.at(r);
    // With places 1 and 4 to remove, deleting 1 first would move the other row to 3.
    std::sort(removed.begin(), removed.end(), std::greater<int>());
    for (const int at : std::as_const(removed)) {
        stored.moveTo(at);
        stored.deleteCurrent();
        ++result.deleted;
    }
    const QStringList addColumns = m_columns + newRowColumns;
    for (const QVariantList &values : std::as_const(adds)) {
        // The values are cut to the written columns so that newRowValues line up with
        // newRowColumns; a row with fewer values than m_columns would shift them.
        db.addRow(table, addColumns, values.mid(0, m_columns.size()) + newRowValues);
        ++result.added;
    }
    if (order == Order::Shown)
        putInShownOrder(db, table, rows);
    return result;
}

// Reads the table afresh after the save, works out the wanted order and, only if it differs,
// empties the table and adds every row back. Until the last row is back the table is incomplete,
// so this depends on the caller's transaction.
void TableAsRead::putInShownOrder(zdb::Database &db, const QString &table, const QList<QVariantList> &rows) const
{
    // Every column of every row, in table order.
    zdb::Recordset all = db.openTable(table);
    QStringList names;
    for (int c = 0; c < all.columnCount(); ++c)
        names << all.columnName(c);
    const int keyAt = all.columnIndex(m_columns.constFirst());
    QList<QVariantList> stored;
    QStringList keys;
    for (all.moveFirst(); !all.isEOF(); all.moveNext()) {
        QVariantList values;
        for (int c = 0; c < all.columnCount(); ++c)
            values << all.value(c);
        stored << values;
        keys << all.text(keyAt);
    }
    // The shown rows first, as shown; then those another workstation added.
    QList<int> order;
    QList<bool> placed(stored.size(), false);
    for (const QVariantList &values : rows) {
        const QString key = keyText(values.value(0));
        // A shown row that finds no stored row, such as one deleted elsewhere and left alone here,
        // is simply passed over.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (!placed.at(i) && keys.at(i) == key) {
                placed[i] = true;
                order << int(i);
                break;
            }
        }
    }
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (!placed.at(i))
            order << int(i);
    // Stored A, B, C and shown C, A give the order 2, 0, 1, which is rewritten; shown A, B gives
    // 0, 1, 2 and the table is left untouched.
    bool inOrder = true;
    for (qsizetype i = 0; i < order.size() && inOrder; ++i)
        inOrder = order.at(i) == i;
    if (inOrder)
        return;
    db.exec(QStringLiteral("DELETE FROM %1").arg(zdb::Database::quote(table)));
    for (const int i : std::as_const(order))
        db.addRow(table, names, stored.at(i));
}

} // namespace zshared
