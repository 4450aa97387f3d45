#include "main/billing/BillingMoney.h"

namespace zbilling {

zdb::Currency amountOf(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull()
        || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return {};
    if (const std::optional<zdb::Currency> amount = zdb::Currency::fromVariant(value)) {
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

QString moneyText(zdb::Currency amount)
{
    QString digits = (amount.raw() < 0 ? -amount : amount).toString(2);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    for (qsizetype i = (dot < 0 ? digits.size() : dot) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    const QString text = QLatin1Char('$') + digits;
    return amount.raw() < 0 && text != QLatin1String("$0.00") ? QLatin1Char('-') + text : text;
}

} // namespace zbilling
