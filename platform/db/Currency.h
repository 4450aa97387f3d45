#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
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
    static constexpr Currency fromUnits(qint64 units) { return fromRaw(units * Scale); }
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

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency &operator+=(Currency other) { m_raw += other.m_raw; return *this; }
    constexpr Currency &operator-=(Currency other) { m_raw -= other.m_raw; return *this; }
    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(a.m_raw - b.m_raw); }
    friend constexpr Currency operator*(Currency a, qint64 n) { return fromRaw(a.m_raw * n); }
    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

    // Lets QVariant convert a Currency to double and to QString. Called by
    // the data layer before it hands out the first amount.
    static void registerConversions();
    QVariant toVariant() const;

private:
    qint64 m_raw = 0;
};

} // namespace zdb

Q_DECLARE_METATYPE(zdb::Currency)
