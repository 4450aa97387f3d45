#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/ReportContext.h"

#include "platform/db/DateText.h"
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
    return trimRight(text.toLower());
}

QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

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
    const QString text = value.toString();
    // The stored form of the date columns, read without the general parser.
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && (text.size() == 10 || text.at(10) == QLatin1Char(' ') || text.at(10) == QLatin1Char('T'))) {
        const auto digit = [&text](int i) { return text.at(i).unicode() - '0'; };
        bool digits = true;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            digits = digits && text.at(i).isDigit() && text.at(i).unicode() < 128;
        if (digits && text.size() == 10)
            return QDate(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(5) * 10 + digit(6),
                         digit(8) * 10 + digit(9));
    }
    return zdb::parseDateText(text).date();
}

bool dateInRange(const QDate &date, const QDate &start, const QDate &end)
{
    return date.isValid() && start.isValid() && end.isValid() && start <= date && date <= end;
}

int approxDays(const QDate &from, const QDate &to)
{
    return 365 * (to.year() - from.year()) + 30 * (to.month() - from.month()) + (to.day() - from.day());
}

bool isBlank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

int appendTotalRow(zui::DataTable &table, const QList<int> &columns, const QList<Money> &sums)
{
    const int row = table.addRow();
    table.setRowHeading(row, TotalRowHeader);
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        table.setValue(row, c, sums.value(i).toCell());
        table.setCellBold(row, c, true);
        table.setCellTextColor(row, c, QColor(255, 0, 0));
    }
    return row;
}

bool isTotalRow(const zui::DataTable &table, int row)
{
    return table.rowHeading(row) == TotalRowHeader;
}

Money cellMoney(const zui::DataTable &table, int row, int column)
{
    return Money::fromValue(table.value(row, column));
}

} // namespace zmarketing

QString ReportContext::option(int c) const
{
    return zmarketing::compareKey(options.value(c));
}

bool ReportContext::inRange(const QDate &date) const
{
    return zmarketing::dateInRange(date, startDate, endDate);
}
