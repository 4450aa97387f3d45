#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

namespace zshared {

// An amount of money, held exactly as a whole number of ten-thousandths of
// a dollar (the precision of the database's currency columns). Invoices,
// payments and balances are added and subtracted with it, never in
// floating point, so that 0.10 + 0.20 is 0.30 and a long running balance
// drifts by nothing.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(qint64 cents) { return Money(cents * (Scale / 100)); }
    static constexpr Money fromDollars(qint64 dollars) { return Money(dollars * Scale); }

    // Reads an amount as users type it and as the screens show it:
    // "1250", "1250.5", "$1,250.00", "-$12.50", "($12.50)", "-12.5".
    // Blanks around it are allowed; an empty text is no amount (nullopt),
    // as is anything else that is not an amount. Digits past the fourth
    // decimal are rounded, half away from zero.
    static std::optional<Money> parse(const QString &text);

    // An amount as a cell or a database column holds it: a number, a text
    // as parse() reads it, or nothing. NULL and empty count 0; so does an
    // unreadable value, which clears *ok when given.
    static Money fromValue(const QVariant &value, bool *ok = nullptr);

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }

    // The value a cell or a currency column is given: an exact decimal text
    // ("1250.5", "-0.1"), which every reader here takes back unchanged.
    QVariant toVariant() const;
    // Plain decimal text with four decimals at most and no trailing zeros.
    QString toDecimalText() const;
    // As the screens show money ("$#,##0.00"): "$1,300.00", "-$200.00";
    // rounded to cents, half away from zero.
    QString toDisplayText() const;

    constexpr Money operator-() const { return Money(-m_units); }
    constexpr Money operator+(Money other) const { return Money(m_units + other.m_units); }
    constexpr Money operator-(Money other) const { return Money(m_units - other.m_units); }
    constexpr Money &operator+=(Money other) { m_units += other.m_units; return *this; }
    constexpr Money &operator-=(Money other) { m_units -= other.m_units; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace zshared
