#include "marketing/reports/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Units in 1.00, so 12.34 is held as 123400. The four-digit limits in parse and toString go with
// this value.
constexpr qint64 Scale = 10000;
}

// Writes to out only on success. "($1,234.50)" gives -12345000 units.
bool Money::parse(const QString &input, Money *out)
{
    QString t = input.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('$')))
        t.remove(0, 1);
    // A minus may stand before or after the dollar sign, and each one flips the sign, as do the
    // brackets: "(-5)" is plus 5.
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.remove(0, 1);
    }
    t.remove(QLatin1Char(','));
    qint64 whole = 0;
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool digits = false;
    bool dot = false;
    bool roundUp = false;
    for (const QChar c : t) {
        if (c == QLatin1Char('.')) {
            if (dot)
                return false;
            dot = true;
            continue;
        }
        // isDigit also accepts digits of other scripts, which the subtraction from '0' below would
        // misread.
        if (!c.isDigit() || c.unicode() > 127)
            return false;
        digits = true;
        const int d = c.unicode() - '0';
        if (!dot) {
            // Leaves room for one more digit, the scaling, the fraction and the rounding unit
            // within 64 bits.
            if (whole > (std::numeric_limits<qint64>::max() / Scale - 9) / 10)
                return false;
            whole = whole * 10 + d;
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + d;
            ++fractionDigits;
        } else if (fractionDigits == 4) {
            // Only the fifth decimal decides: 0.12345 becomes 0.1235. Rounding comes before the
            // sign, so it goes away from zero.
            roundUp = d >= 5;
            ++fractionDigits;
        }
    }
    if (!digits)
        return false;
    // "2.5" has the fraction 5, padded here to 5000.
    for (int i = std::min(fractionDigits, 4); i < 4; ++i)
        fraction *= 10;
    qint64 units = whole * Scale + fraction + (roundUp ? 1 : 0);
    *out = Money(negative ? -units : units);
    return true;
}

Money Money::fromValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money(value.toLongLong() * Scale);
    case QMetaType::Double:
    case QMetaType::Float: {
        // A stored REAL holds the nearest double to the amount typed;
        // four decimals give the amount back exactly.
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return Money();
        return Money(qint64(std::llround(v * Scale)));
    }
    default:
        break;
    }
    Money m;
    return parse(value.toString(), &m) ? m : Money();
}

QString Money::toString() const
{
    // Written digit by digit: the reports make one of these per amount cell.
    char buffer[32];
    char *end = buffer + sizeof buffer;
    char *p = end;
    // Adding 1 before the negation keeps the smallest 64-bit value from overflowing.
    quint64 a = m_units < 0 ? quint64(-(m_units + 1)) + 1 : quint64(m_units);
    int fraction = int(a % Scale);
    quint64 whole = a / Scale;
    int decimals = 4;
    // 123.4500 drops two zeros and prints as 123.45; two decimals always remain.
    while (decimals > 2 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    for (int i = 0; i < decimals; ++i) {
        *--p = char('0' + fraction % 10);
        fraction /= 10;
    }
    *--p = '.';
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (m_units < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString Money::toDollars() const
{
    qint64 a = m_units < 0 ? -m_units : m_units;
    qint64 cents = (a + 50) / 100;
    QString whole = QString::number(cents / 100);
    // Commas go in from the right, so the positions still to come do not shift: 1234567, 1234,567,
    // 1,234,567.
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    const QString text = QLatin1Char('$') + whole + QLatin1Char('.')
                         + QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
    // An amount that rounds to zero cents loses its minus: -0.004 shows as $0.00, -0.005 as
    // -$0.01.
    return m_units < 0 && cents != 0 ? QLatin1Char('-') + text : text;
}
