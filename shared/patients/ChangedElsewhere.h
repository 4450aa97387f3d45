#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QWidget;

namespace zdb {
class Recordset;
}

namespace zshared {

// A field that another workstation stored while a screen here held typing
// for it, and that the save here replaced: what the other workstation had
// stored in it.
struct FieldChangedElsewhere
{
    QString column;
    QString theirs;
};

// A stored row as a screen read it (a patient's record, a visit, a
// document), for the screen's save to write over the row as it is stored
// then: a field another workstation changed meanwhile and that was left
// alone here keeps what it stored; every other field is written as the
// screen has it. A field changed at both takes what was typed here, and the
// save tells the clerk what the other workstation had stored in it
// (TellChangedElsewhere): neither change goes unseen.
class RowAsRead
{
public:
    RowAsRead() = default;
    // columns: the columns the save writes; storedTexts: the row's texts of
    // them as the screen read it (textsOf); taken: what the save would have
    // written of them right after the screen showed the row (nothing typed).
    RowAsRead(const QStringList &columns, const QStringList &storedTexts, const QVariantList &taken);

    // The current row's texts of the columns (Recordset::text; a column the
    // table lacks reads empty).
    static QStringList textsOf(const zdb::Recordset &row, const QStringList &columns);
    // A value a save writes, as text: the same value the same way, whatever
    // the screen took it from (a day and a yes or no as a stored row's text
    // reads them); nothing and empty text alike.
    static QString textOf(const QVariant &value);

    bool isEmpty() const { return m_columns.isEmpty(); }
    const QStringList &columns() const { return m_columns; }
    // Whether values (of the columns) hold anything the screen did not
    // take as read: a field typed here. True when nothing was read.
    bool typedIn(const QVariantList &values) const;
    // The same row as read, of the fields of values typed here alone (those
    // into *typedColumns and *typedValues): a save through it writes what
    // was typed and leaves every other field as it is stored, where a screen
    // shows a field otherwise than stored (a list that lacks the stored
    // entry, a mask) and would write what it shows. Every column when
    // nothing was read.
    RowAsRead typedOnly(const QStringList &columns, const QVariantList &values, QStringList *typedColumns,
                        QVariantList *typedValues) const;

    struct Written
    {
        bool written = false;    // the row was updated
        bool keptTheirs = false; // a field left alone here holds another workstation's change
    };
    // Writes values (of columns, what the save writes now) over row, the
    // stored row as it is now (current, read in the save's transaction):
    // every field but those another workstation changed since the row was
    // read and the screen shows as taken then (untyped); every field when
    // nothing was read (empty, or of other columns). Fields typed here that
    // another workstation changed since, to another value, are added to
    // elsewhere.
    Written write(zdb::Recordset &row, const QStringList &columns, const QVariantList &values,
                  QList<FieldChangedElsewhere> *elsewhere = nullptr) const;

private:
    QStringList m_columns;
    QStringList m_stored;
    QVariantList m_taken;
};

// After a save that stored typing over fields another workstation had
// changed meanwhile: one message naming them with what it had stored.
// Nothing when there are none.
void TellChangedElsewhere(const QList<FieldChangedElsewhere> &fields, QWidget *parent = nullptr);

// The message itself.
QString ChangedElsewhereText(const QList<FieldChangedElsewhere> &fields);

} // namespace zshared
