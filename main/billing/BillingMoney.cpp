/*
 * Turns cell values into currency amounts, rounds them to cents and formats them for display. A
 * typed cell goes through amountOf, then roundedToCents, and is written back only if it was
 * refused or rounding changed it.
 */
#include "main/billing/BillingMoney.h"

#include "platform/ui/DataTable.h"

namespace zbilling {

zdb::Currency amountOf(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull()
        || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return {};
    if (const std::optional<zdb::Currency> amount = zdb::Currency::fromVariant(value)) {
        // An amount outside the typed range is still returned; only ok tells it apart, so callers
        // that pass no ok can't notice.
        if (ok && !zdb::isWithinTypedRange(*amount))
            *ok = false;
        return *amount;
    }
    if (ok)
        *ok = false;
    return {};
}

QString invalidAmountMessage()
{
    return QStringLiteral(" Invalid amount entered. Please reenter a proper amount ");
}

zdb::Currency roundedToCents(zdb::Currency amount)
{
    constexpr qint64 Cent = zdb::Currency::Scale / 100;
    const qint64 raw = amount.raw();
    qint64 cents = raw / Cent;
    const qint64 rest = raw % Cent;
    // Division truncates toward zero and the rest keeps the sign, so halves round away from zero.
    // If Cent is 100, raw 12350 becomes 12400 and -12350 becomes -12400, while 12349 becomes
    // 12300.
    if (rest >= Cent / 2)
        ++cents;
    else if (rest <= -Cent / 2)
        --cents;
    return zdb::Currency::fromRaw(cents * Cent);
}

bool settleTypedAmount(zui::DataTable *table, int row, int column)
{
    const QVariant value = table->value(row, column);
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return true;
    bool ok = true;
    const zdb::Currency amount = amountOf(value, &ok);
    if (!ok) {
        table->setValue(row, column, table->valueBeforeEdit(row, column));
        return false;
    }
    const zdb::Currency kept = roundedToCents(amount);
    if (kept != amount)
        table->setValue(row, column, kept.toVariant());
    return true;
}

QString moneyText(zdb::Currency amount)
{
    QString digits = (amount.raw() < 0 ? -amount : amount).toString(2);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    // Commas go in from the right, so earlier insertions don't shift later positions: "1234567.89"
    // gets them at 4, then 1, giving "1,234,567.89".
    for (qsizetype i = (dot < 0 ? digits.size() : dot) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    const QString text = QLatin1Char('$') + digits;
    // A negative amount whose digits come out as 0.00 is shown without a minus.
    return amount.raw() < 0 && text != QLatin1String("$0.00") ? QLatin1Char('-') + text : text;
}

} // namespace zbilling
