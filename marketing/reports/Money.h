#pragma once

#include <QString>
#include <QVariant>

#include <compare>

// An amount of money as the suite's currency columns hold it: a whole
// number of ten-thousandths, so sums and differences are exact (a double
// would turn 0.10 + 0.20 into 0.30000000000000004 and totals would drift).
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(qint64 cents) { return Money(cents * 100); }

    // What a stored or shown value stands for: a number (rounded to four
    // decimals) or a text such as "1250", "1,250.50", "$1,250.50", "-3.5"
    // or "(3.50)". NULL, an empty text and anything else count as zero,
    // as an empty cell does in the reports.
    static Money fromValue(const QVariant &value);
    // Like fromValue, but tells whether the text read as an amount.
    static bool parse(const QString &text, Money *out);

    constexpr qint64 units() const { return m_units; }

    constexpr Money operator+(Money o) const { return Money(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return Money(m_units - o.m_units); }
    constexpr Money operator-() const { return Money(-m_units); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

    // Plain decimal text with at least two decimals ("1250.00", "-3.5025"):
    // exact, and readable as a number by the tables' display formats.
    QString toString() const;
    // The value a table cell receives.
    QVariant toCell() const { return toString(); }
    // "$1,250.50" (two decimals, half away from zero; "-$3.50" below zero).
    QString toDollars() const;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};
