#pragma once

#include "platform/db/Currency.h"

#include <QString>
#include <QVariant>

namespace zui {
class DataTable;
}

// Money on the billing screens: amounts are zdb::Currency, exact to four
// decimals, added and subtracted without floating point.
namespace zbilling {

// An amount as a grid cell or a currency column holds it (a Currency, a
// number or a text such as "$1,250.00"). NULL and empty count 0; so does a
// value that is no amount, which clears *ok when given. An amount beyond
// zdb::LargestTypedAmount is read as it is but also clears *ok: where the
// value was typed it is refused (a stored one still reads whole).
zdb::Currency amountOf(const QVariant &value, bool *ok = nullptr);

// What the user is told when a typed amount is refused (amountOf clears
// its ok): " Invalid amount entered. Please reenter a proper amount "
QString invalidAmountMessage();

// An amount to the cent, half away from zero: what the screens show of it.
zdb::Currency roundedToCents(zdb::Currency amount);

// Settles an amount cell the user typed: an amount is kept rounded to the
// cent (as it shows, so that every line and the total agree); a value that
// is no amount, or beyond what may be typed, is refused: the cell gets back
// what it held before the edit. False when it was refused: the caller
// tells invalidAmountMessage(). An empty cell stays.
bool settleTypedAmount(zui::DataTable *table, int row, int column);

// An amount as the screens show money ("$#,##0.00"): "$1,300.00",
// "-$200.00"; rounded to cents, half away from zero.
QString moneyText(zdb::Currency amount);

} // namespace zbilling
