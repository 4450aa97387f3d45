/*
 * Lets a save write over a row that another workstation may have changed since the screen read it.
 * RowAsRead keeps three lists matched by position: the columns, their stored texts as read, and
 * the values the untouched screen would have written. write compares these with the row as it is
 * now and the screen's present values, and decides for each column whose text stands. typedOnly
 * first narrows the save to the typed fields. Replaced values are collected for
 * TellChangedElsewhere to show.
 */
#include "shared/patients/ChangedElsewhere.h"

#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"

#include <QDateTime>

namespace zshared {

// Comparisons here go through this text, so a null and an empty string are equal, and a true value
// equals the text "True".
QString RowAsRead::textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return zdb::dateToText(value.toDateTime());
    // A day and a yes or no as a stored row's text gives them, so that a
    // value typed here is the other workstation's when they are the same.
    if (value.typeId() == QMetaType::QDate)
        return zdb::dateToText(QDateTime(value.toDate(), QTime(0, 0)));
    // QVariant's own text would be "true" or "false" in small letters, which would differ from the
    // stored form.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

RowAsRead::RowAsRead(const QStringList &columns, const QStringList &storedTexts, const QVariantList &taken)
    : m_columns(columns)
    , m_stored(storedTexts)
    , m_taken(taken)
{
    // Lists of unequal length cannot be matched by position. Emptied, the object counts as nothing
    // read, and a save through it writes its columns without comparing.
    if (m_stored.size() != m_columns.size() || m_taken.size() != m_columns.size()) {
        m_columns.clear();
        m_stored.clear();
        m_taken.clear();
    }
}

QStringList RowAsRead::textsOf(const zdb::Recordset &row, const QStringList &columns)
{
    QStringList texts;
    texts.reserve(columns.size());
    for (const QString &column : columns)
        texts << (row.hasColumn(column) ? row.text(column) : QString());
    return texts;
}

bool RowAsRead::typedIn(const QVariantList &values) const
{
    // With nothing to compare by, the answer is the one that keeps typing from being dropped
    // unnoticed.
    if (m_columns.isEmpty() || values.size() != m_taken.size())
        return true;
    for (qsizetype c = 0; c < values.size(); ++c)
        if (textOf(values.at(c)) != textOf(m_taken.at(c)))
            return true;
    return false;
}

RowAsRead RowAsRead::typedOnly(const QStringList &columns, const QVariantList &values, QStringList *typedColumns,
                               QVariantList *typedValues) const
{
    // The outputs are cleared before the inputs are read, so they must not be the same lists as
    // columns and values.
    typedColumns->clear();
    typedValues->clear();
    // The order of the columns counts too, since the values are matched by position.
    if (m_columns != columns || values.size() != columns.size()) {
        *typedColumns = columns;
        *typedValues = values;
        return RowAsRead();
    }
    QStringList stored;
    QVariantList taken;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (textOf(values.at(c)) == textOf(m_taken.at(c)))
            continue;
        *typedColumns << columns.at(c);
        *typedValues << values.at(c);
        stored << m_stored.at(c);
        taken << m_taken.at(c);
    }
    // If nothing was typed, all lists are empty, and a write with them finds nothing to store and
    // leaves the row alone.
    RowAsRead typed;
    typed.m_columns = *typedColumns;
    typed.m_stored = stored;
    typed.m_taken = taken;
    return typed;
}

RowAsRead::Written RowAsRead::write(zdb::Recordset &row, const QStringList &columns, const QVariantList &values,
                                    QList<FieldChangedElsewhere> *elsewhere) const
{
    Written result;
    if (m_columns != columns || values.size() != columns.size()) {
        row.setValues(columns, values);
        row.update();
        result.written = true;
        return result;
    }
    QStringList written;
    QVariantList writtenValues;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString &column = columns.at(c);
        const QString now = row.hasColumn(column) ? row.text(column) : QString();
        const bool changedThere = now != m_stored.at(c);
        // Compared with what the screen took, not with the stored text, because a screen may show
        // a field otherwise than it is stored. Say "A" was read and taken and the row now holds
        // "B". With "A" on the screen, "B" stays; with "C", "C" is written and "B" reported; with
        // "B", it is written and nothing reported.
        const bool changedHere = textOf(values.at(c)) != textOf(m_taken.at(c));
        if (changedThere && !changedHere) {
            // Left alone here: the other workstation's change stays.
            result.keptTheirs = true;
            continue;
        }
        // Typed here, or the same at both since the row was read (written as
        // the screen has it, as every save writes its record).
        written << column;
        writtenValues << values.at(c);
        if (changedThere && elsewhere && now != textOf(values.at(c)))
            elsewhere->append({column, now});
    }
    // The screen's fields were all left alone here, so there is no update; keptTheirs can still be
    // true while written is false.
    if (written.isEmpty())
        return result;
    row.setValues(written, writtenValues);
    row.update();
    result.written = true;
    return result;
}

QString ChangedElsewhereText(const QList<FieldChangedElsewhere> &fields)
{
    QStringList lines;
    for (const FieldChangedElsewhere &f : fields)
        lines << QStringLiteral("%1: %2").arg(f.column, f.theirs.isEmpty() ? QStringLiteral("(empty)") : f.theirs);
    return QStringLiteral("Another workstation changed this record while you were typing here.\n"
                          "What you typed has been saved. In these fields it replaced what the other "
                          "workstation had stored:\n\n")
           + lines.join(QLatin1Char('\n'));
}

void TellChangedElsewhere(const QList<FieldChangedElsewhere> &fields, QWidget *parent)
{
    if (fields.isEmpty())
        return;
    zui::messageBox(ChangedElsewhereText(fields), zui::MbOk | zui::MbIconInformation, QString(), parent);
}

} // namespace zshared
