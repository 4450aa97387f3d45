/*
 * Turns lookup table rows into entries without trailing blanks, the form contains relies on, since
 * it trims only the value it is asked about.
 */
#include "main/patients/LookupList.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"

LookupList::LookupList(const QStringList &entries)
    : m_items(entries)
{
}

LookupList LookupList::readValues(zdb::Database &db, const QString &table, const QString &column,
                                  const QString &orderBy)
{
    LookupList list;
    zdb::Recordset rows = db.openTable(table, orderBy);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        const QString value = rows.text(column);
        // Tested before trimming, so a value of two blanks passes and is appended as an empty
        // entry.
        if (!value.isEmpty())
            list.append(ztext::withoutTrailingBlanks(value));
    }
    return list;
}

QString LookupList::codeEntry(const QString &code, const QString &description)
{
    const QString c = ztext::withoutTrailingBlanks(code);
    const QString d = ztext::withoutTrailingBlanks(description);
    if (!c.isEmpty() && !d.isEmpty())
        return c + QStringLiteral(" --  ") + d;
    // At least one part is empty here, so the sum is the other one, or empty when both are.
    return c + d;
}

LookupList LookupList::readCodes(zdb::Database &db, const QString &table)
{
    LookupList list;
    zdb::Recordset rows = db.openTable(table, QStringLiteral("Code"));
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        const QString entry = codeEntry(rows.text(QStringLiteral("Code")), rows.text(QStringLiteral("Description")));
        // codeEntry has already trimmed, so a row of blanks only is dropped here, unlike in
        // readValues.
        if (!entry.isEmpty())
            list.append(entry);
    }
    return list;
}

QString LookupList::listText() const
{
    QString text;
    for (const QString &item : m_items)
        text += item + QLatin1Char('\t');
    return text;
}

bool LookupList::contains(const QString &value) const
{
    return m_items.contains(ztext::withoutTrailingBlanks(value));
}

QString LookupList::match(const QString &text) const
{
    // The first of several entries differing only in case wins; text is not trimmed, so "cash "
    // does not find "Cash".
    for (const QString &item : m_items)
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return item;
    return {};
}
