/*
 * Turns loosely typed database values into dates, amounts and comparison keys, and writes rows
 * into the report tables. Dates held as text pass through one parser, which storedDate and
 * storedDateTime share; a value it cannot read becomes an invalid date. The date range is applied
 * in two forms, as bound texts in a query and as a check on the parsed date. No state is kept
 * between calls.
 */
#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/ReportContext.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"

#include <QDateTime>

namespace zmarketing {

QString trimRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString compareKey(const QString &text)
{
    // Only trailing blanks go: "All  " becomes "all", while a leading blank still makes two keys
    // differ.
    return trimRight(text.toLower());
}

QString withoutBlanks(QString text)
{
    // Removes the plain space alone; tabs and letter case stay.
    text.remove(QLatin1Char(' '));
    return text;
}

namespace {

// Reads digits at i (at most max, at least one); -1 when there are none.
int digitsAt(const QString &t, qsizetype &i, int max)
{
    // Moves i past the digits read, so callers can count them from the change in i. Callers ask
    // for at most four, which keeps value far from overflow.
    int value = 0, n = 0;
    while (i < t.size() && n < max && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9') {
        value = value * 10 + (t.at(i).unicode() - '0');
        ++i;
        ++n;
    }
    return n > 0 ? value : -1;
}

// The stored date forms, read without building a date-time in the local
// time zone (which costs a look at the zone file each time): ISO
// "YYYY-MM-DD[ HH:MM[:SS]]" and "M/D/YYYY", "MM DD YYYY", "MM-DD-YYYY",
// each with an optional "h:mm[:ss] [AM|PM]". ok is false for any other text.
bool readDateTime(const QString &input, QDate *date, QTime *time)
{
    const QString t = input.trimmed();
    qsizetype i = 0;
    int y, m, d;
    const int first = digitsAt(t, i, 4);
    if (first < 0 || i >= t.size())
        return false;
    // Four digits and a dash mean the year comes first; one or two digits are taken as the month
    // below.
    if (i == 4 && t.at(i) == QLatin1Char('-')) {
        y = first;
        ++i;
        m = digitsAt(t, i, 2);
        if (i >= t.size() || t.at(i) != QLatin1Char('-'))
            return false;
        ++i;
        d = digitsAt(t, i, 2);
    } else {
        if (i > 2)
            return false;
        const QChar sep = t.at(i);
        if (sep != QLatin1Char('/') && sep != QLatin1Char(' ') && sep != QLatin1Char('-'))
            return false;
        m = first;
        ++i;
        d = digitsAt(t, i, 2);
        // The two separators need not match, so "3/5-2024" is read as well.
        if (i >= t.size() || (t.at(i) != QLatin1Char('/') && t.at(i) != QLatin1Char(' ') && t.at(i) != QLatin1Char('-')))
            return false;
        ++i;
        const qsizetype yearStart = i;
        y = digitsAt(t, i, 4);
        // A two-digit year is refused: "3/5/24" would otherwise become the year 24.
        if (i - yearStart != 4)
            return false;
    }
    // A missing number arrives here as -1, since the branches above do not test each part.
    if (y < 0 || m < 0 || d < 0)
        return false;
    *date = QDate(y, m, d);
    // Catches days the calendar lacks, such as 2/30/2024.
    if (!date->isValid())
        return false;
    *time = QTime(0, 0);
    if (i == t.size())
        return true;
    // A time of day after a blank (or the ISO "T").
    if (t.at(i) != QLatin1Char(' ') && t.at(i) != QLatin1Char('T'))
        return false;
    while (i < t.size() && (t.at(i) == QLatin1Char(' ') || t.at(i) == QLatin1Char('T')))
        ++i;
    int h = digitsAt(t, i, 2);
    if (h < 0 || i >= t.size() || t.at(i) != QLatin1Char(':'))
        return false;
    ++i;
    const qsizetype minuteStart = i;
    const int min = digitsAt(t, i, 2);
    if (i - minuteStart != 2)
        return false;
    int sec = 0;
    if (i < t.size() && t.at(i) == QLatin1Char(':')) {
        ++i;
        const qsizetype secondStart = i;
        sec = digitsAt(t, i, 2);
        if (i - secondStart != 2)
            return false;
    }
    while (i < t.size() && t.at(i) == QLatin1Char(' '))
        ++i;
    if (i < t.size()) {
        const QString half = t.mid(i).toUpper();
        if (half != QLatin1String("AM") && half != QLatin1String("PM"))
            return false;
        // With AM or PM the hour must be 1 to 12, so "13:00 PM" is refused. "3:00 PM" becomes 15,
        // "12:00 PM" stays 12 and "12:00 AM" becomes 0.
        if (h < 1 || h > 12)
            return false;
        if (half == QLatin1String("PM") && h != 12)
            h += 12;
        if (half == QLatin1String("AM") && h == 12)
            h = 0;
    }
    *time = QTime(h, min, sec);
    // Rejects values such as 24:00 or 10:60. The outputs are already written by then, so callers
    // use them only on true.
    return time->isValid();
}

} // namespace

QDate storedDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QDate();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    QDate date;
    QTime time;
    return readDateTime(value.toString(), &date, &time) ? date : QDate();
}

QDateTime storedDateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QDateTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    QDate date;
    QTime time;
    if (!readDateTime(value.toString(), &date, &time))
        return QDateTime();
    // UTC has no daylight-saving gap, so every wall clock time read here exists and keeps its
    // hour.
    return QDateTime(date, time, Qt::UTC);
}

QString storedDateRangeSql(const QString &column)
{
    // The column name becomes part of the SQL text and must be quoted; the dates are bound to the
    // two placeholders, start first.
    const QString c = zdb::Database::quote(column);
    return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(c);
}

QVariantList storedDateRangeValues(const QDate &start, const QDate &end)
{
    // No text is both at or above "9" and below "0", so the query returns nothing while still
    // getting its two values.
    if (!start.isValid() || !end.isValid())
        return {QStringLiteral("9"), QStringLiteral("0")};
    // The upper bound is the day after end, compared with "<". For an end of 2024-03-31 it is
    // "2024-04-01", which keeps "2024-03-31 17:45:00"; a "<=" against the end date would drop it.
    return {start.toString(Qt::ISODate), end.addDays(1).toString(Qt::ISODate)};
}

bool dateInRange(const QDate &date, const QDate &start, const QDate &end)
{
    return date.isValid() && start.isValid() && end.isValid() && start <= date && date <= end;
}

int approxDays(const QDate &from, const QDate &to)
{
    // From 2023-12-31 to 2024-01-01 this gives 365 - 330 - 30 = 5, not 1. The result is negative
    // when to is sufficiently earlier than from.
    return 365 * (to.year() - from.year()) + 30 * (to.month() - from.month()) + (to.day() - from.day());
}

bool isBlank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

int appendRow(zui::DataTable &table, std::initializer_list<std::pair<int, QVariant>> cells)
{
    // Read before the row is added, the count is the new row's index.
    const int row = table.rowCount();
    table.addEmptyRows(1);
    for (const auto &cell : cells)
        table.setValue(row, cell.first, cell.second);
    return row;
}

int appendTotalRow(zui::DataTable &table, const QList<int> &columns, const QList<zdb::Currency> &sums)
{
    const int row = table.addRow();
    // isTotalRow finds the row by this heading alone, so both must use the same constant.
    table.setRowHeading(row, TotalRowHeader);
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        // value(i) yields a zero amount when sums is shorter than columns.
        table.setValue(row, c, amountCell(sums.value(i)));
        table.setCellBold(row, c, true);
        table.setCellTextColor(row, c, QColor(255, 0, 0));
    }
    return row;
}

bool isTotalRow(const zui::DataTable &table, int row)
{
    return table.rowHeading(row) == TotalRowHeader;
}

zdb::Currency cellAmount(const zui::DataTable &table, int row, int column)
{
    return amountOf(table.value(row, column));
}

zdb::Currency amountOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return zdb::Currency();
    // Text that is no amount counts as zero, so one bad cell does not stop a sum.
    return zdb::Currency::fromVariant(value).value_or(zdb::Currency());
}

QVariant amountCell(zdb::Currency amount)
{
    return amount.toVariant();
}

} // namespace zmarketing

QString ReportContext::option(int c) const
{
    // value(c) gives an empty text for an index outside the list, where at(c) would assert.
    return zmarketing::compareKey(options.value(c));
}

bool ReportContext::inRange(const QDate &date) const
{
    return zmarketing::dateInRange(date, startDate, endDate);
}
