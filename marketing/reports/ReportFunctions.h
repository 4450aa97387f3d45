#pragma once

#include "platform/db/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <utility>
#include <vector>

namespace zui {
class DataTable;
}

// Small rules the marketing reports share.
namespace zmarketing {

// An amount as the reports count it: a stored amount, a number or a text
// read as an amount; NULL, an empty cell and anything else count as zero.
zdb::Currency amountOf(const QVariant &value);
// The value an amount cell receives (shown in the column's money format).
QVariant amountCell(zdb::Currency amount);

// The row header of the row that closes a report with its totals.
inline const QString TotalRowHeader = QStringLiteral("Total");
// The money formats the report tables show amounts in.
inline const QString MoneyFormat = QStringLiteral("$#,##0,.00");
inline const QString DateFormat = QStringLiteral("MM/DD/YYYY");

QString trimRight(QString text);
// Lower-cased without trailing blanks: how search options and the fields
// they are compared with are read.
QString compareKey(const QString &text);
// Without any blank: how doctor names are compared.
QString withoutBlanks(QString text);

// The date of a stored value (a date, or a text in one of the suite's date
// forms); an invalid date when it is none.
QDate storedDate(const QVariant &value);
// The date and time of day of a stored value, as the wall clock read them
// (kept apart from any time zone); invalid when it is no date.
QDateTime storedDateTime(const QVariant &value);
// Start <= date <= end, both ends included; never for an invalid date.
bool dateInRange(const QDate &date, const QDate &start, const QDate &end);
// The reports' calendar approximation of the days from one date to another:
// 365 x years + 30 x months + days of the difference.
int approxDays(const QDate &from, const QDate &to);
// A NULL, empty or blank-only value.
bool isBlank(const QVariant &value);

// A condition of a query that keeps the rows whose date column (stored as
// "YYYY-MM-DD[ HH:MM:SS]") falls between start and end, both days
// included, with its two values; the caller still checks each row it reads.
// Without both dates the condition keeps nothing.
QString storedDateRangeSql(const QString &column);
QVariantList storedDateRangeValues(const QDate &start, const QDate &end);

// Appends an empty row and sets the cells given (column, value); the others
// stay empty. Cheaper than a row of values put together first, which the
// table would copy.
int appendRow(zui::DataTable &table, std::initializer_list<std::pair<int, QVariant>> cells);

// Appends the total row: row header "Total", the sums in their columns in
// bold red. Returns the row.
int appendTotalRow(zui::DataTable &table, const QList<int> &columns, const QList<zdb::Currency> &sums);
// The total row is known by its header, wherever it stands (a cancelled
// build has none).
bool isTotalRow(const zui::DataTable &table, int row);
// The amount of a cell (an empty cell is zero).
zdb::Currency cellAmount(const zui::DataTable &table, int row, int column);

// The order of count rows by less (row numbers compared), equal rows as
// they came. Every 4096th comparison runs check first, which may throw to
// stop the sort: the row numbers are sorted, not the rows, so a sort stopped
// half-way holds no row of its own that would be freed then.
template<typename Less, typename Check>
std::vector<int> stableOrder(size_t count, Less less, Check check)
{
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    unsigned comparisons = 0;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if ((++comparisons & 0xFFF) == 0)
            check();
        return less(a, b);
    });
    return order;
}

} // namespace zmarketing
