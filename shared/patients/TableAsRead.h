#pragma once

#include "shared/patients/ChangedElsewhere.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zdb {
class Database;
}

namespace zshared {

// The rows of a table that a screen read whole to edit them together (a
// list of the set-up, the grid of the office's people), each known by its
// key, the first of the columns it writes (an identifier, a list's entry).
// Another workstation may change the same table while the screen is open:
// its save writes what the screen shows over the table as stored then,
// each row by the rule of RowAsRead:
//  - a row read and still shown: written as shown, but for a field another
//    workstation changed and the screen left alone, which keeps that
//    change; a field both changed keeps the typing (told in elsewhere);
//  - a row read and no longer shown (removed here): deleted;
//  - a row read, shown and deleted at another workstation meanwhile: stays
//    deleted when nothing of it was changed here, else is added again with
//    what was typed;
//  - a stored row the screen never read (added at another workstation
//    meanwhile): left as it is;
//  - a shown row of a key that was not read (added here): added, or, when
//    another workstation stored a row of that key meanwhile, written over
//    that one, so the table does not get it twice.
// Keys compare as texts, exactly (letter case counts); rows of the same key
// pair off in table order.
class TableAsRead
{
public:
    TableAsRead() = default;
    // columns: the columns a save writes, the key first.
    explicit TableAsRead(const QStringList &columns);

    const QStringList &columns() const { return m_columns; }
    // Whether a row of that key (as keyText gives it) was read.
    bool wasRead(const QString &key) const;

    // A row as the screen read it: its texts of the columns
    // (RowAsRead::textsOf) and what a save would have written of it right
    // after the screen showed it (taken).
    void addRead(const QStringList &storedTexts, const QVariantList &taken);

    struct Written
    {
        int added = 0;
        int updated = 0;
        int deleted = 0;
        bool keptTheirs = false; // a field left alone here holds another workstation's change
    };
    // Writes rows (what the screen shows now: values of the columns, key
    // first) over the table in db, in the caller's transaction. A new row
    // takes newRowValues in newRowColumns too (columns the screen does not
    // show). Fields typed here that another workstation changed since, to
    // another value, are added to elsewhere, named "<column> (<key>)".
    // Throws zdb::DbError.
    // Where the rows stand in the table after a save: where they stood (a
    // new one last), or in the order the screen shows them (the rows
    // another workstation added after them), for a list whose order is the
    // table's (the rooms are the schedule's columns in it).
    enum class Order { Table, Shown };
    Written write(zdb::Database &db, const QString &table, const QList<QVariantList> &rows,
                  QList<FieldChangedElsewhere> *elsewhere = nullptr, const QStringList &newRowColumns = {},
                  const QVariantList &newRowValues = {}, Order order = Order::Table) const;

    // A value's text as a key compares it.
    static QString keyText(const QVariant &value);

private:
    void putInShownOrder(zdb::Database &db, const QString &table, const QList<QVariantList> &rows) const;

    QStringList m_columns;
    QList<QStringList> m_stored;
    QList<QVariantList> m_taken;
};

} // namespace zshared
