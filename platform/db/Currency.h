#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <limits>
#include <optional>

namespace zdb {

// An amount of money, exact to four decimals: a 64-bit count of
// ten-thousandths, the fixed point that invoices, payments and balances are
// kept in (0.1 + 0.2 is 0.3, and a column of amounts sums to the cent).
// CURRENCY columns store this count as an integer; a recordset reads them
// as QVariant::fromValue(Currency), which also converts to double and to
// its text.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // Whole units (dollars).
    static constexpr Currency fromUnits(qint64 units) { return fromRaw(1) * units * Scale; }
    // The nearest amount; empty for NaN, infinity or an amount out of range.
    static std::optional<Currency> fromDouble(double value);
    // An amount as people type it: "1250", "1,250.00", "$1,250.00",
    // "-$12.50", "$-12.50", "(12.50)" (a negative amount), blanks around the
    // parts; more than four decimals are rounded half away from zero.
    // Empty for any other text.
    static std::optional<Currency> fromText(const QString &text);
    // A stored or typed value: a Currency, a number or a text as above.
    static std::optional<Currency> fromVariant(const QVariant &value);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // The shortest text that reads back as the same amount ("1250",
    // "1250.5", "0.3", "-12.25"): what a currency value reads as.
    QString toString() const;
    // With a fixed number of decimals (0 to 4), rounded half away from zero:
    // "1250.00".
    QString toString(int decimals) const;

    // Sums, differences and multiples never wrap round: past the count's
    // limits they stay at the largest amount of their sign (a sum of stored
    // amounts that no office could mean still shows as huge, never as a
    // negative balance).
    constexpr Currency operator-() const { return fromRaw(m_raw == Min ? Max : -m_raw); }
    constexpr Currency &operator+=(Currency other) { return *this = *this + other; }
    constexpr Currency &operator-=(Currency other) { return *this = *this - other; }
    friend constexpr Currency operator+(Currency a, Currency b)
    {
        qint64 r = 0;
        if (__builtin_add_overflow(a.m_raw, b.m_raw, &r))
            return fromRaw(b.m_raw < 0 ? Min : Max);
        return fromRaw(r);
    }
    friend constexpr Currency operator-(Currency a, Currency b)
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(a.m_raw, b.m_raw, &r))
            return fromRaw(b.m_raw < 0 ? Max : Min);
        return fromRaw(r);
    }
    friend constexpr Currency operator*(Currency a, qint64 n)
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(a.m_raw, n, &r))
            return fromRaw((a.m_raw < 0) != (n < 0) ? Min : Max);
        return fromRaw(r);
    }
    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

    // Lets QVariant convert a Currency to double and to QString. Called by
    // the data layer before it hands out the first amount.
    static void registerConversions();
    QVariant toVariant() const;

private:
    static constexpr qint64 Max = std::numeric_limits<qint64>::max();
    static constexpr qint64 Min = std::numeric_limits<qint64>::min();
    qint64 m_raw = 0;
};

// The largest amount, on either side of zero, that a user may enter where
// an amount is asked for: 999,999,999.99. No office bills a billion, and
// sums of a screen's amounts stay far inside what the count holds, so an
// amount beyond it is a slip of the keyboard (or worse) and is refused
// where it is typed.
inline constexpr Currency LargestTypedAmount = Currency::fromRaw(Q_INT64_C(99999999999) * 100);

constexpr bool isWithinTypedRange(Currency amount)
{
    return amount <= LargestTypedAmount && amount >= -LargestTypedAmount;
}

} // namespace zdb

Q_DECLARE_METATYPE(zdb::Currency)
