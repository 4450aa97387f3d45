/*
 * Turns typed text, cell values and database values into whole ten-thousandths of a dollar, and
 * turns those back into text. Text is taken apart by parse() in a fixed order: parentheses, signs
 * and dollar sign, thousands groups, then decimals. Values of unknown type come in through
 * fromValue(), which hands text to parse() and scales numbers itself. On the way out, toVariant()
 * gives the exact decimal text, which parse() reads back to the same units, while toDisplayText()
 * rounds to cents and so is for showing only.
 */
#include "shared/suite/Money.h"

#include <cmath>
#include <limits>

namespace zshared {

namespace {

// Largest whole-dollar part that still fits ten-thousandths in 64 bits.
constexpr qint64 MaxDollars = std::numeric_limits<qint64>::max() / Money::Scale - 1;

// Expects bare digits: a sign would be counted as a digit and "-123" would come out as "-,123".
// Working from the right keeps the positions still to come valid: "1234567" gets its first comma
// at 4, then one at 1, giving "1,234,567".
QString groupThousands(const QString &digits)
{
    QString out = digits;
    for (int i = int(out.size()) - 3; i > 0; i -= 3)
        out.insert(i, QLatin1Char(','));
    return out;
}

} // namespace

std::optional<Money> Money::parse(const QString &input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    // Accounting style: "($12.50)" is read as minus 12.50, with the minus counted before any
    // written sign is looked at.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    // One sign, before or after the currency sign, or trailing.
    auto takeSign = [&](bool atFront) {
        if (text.isEmpty())
            return false;
        const QChar c = atFront ? text.front() : text.back();
        // No sign here is fine. The step fails only on a second minus, so "(-5)" is no amount, or
        // when nothing is left after the sign.
        if (c != QLatin1Char('-') && c != QLatin1Char('+'))
            return true;
        if (c == QLatin1Char('-')) {
            if (negative)
                return false;
            negative = true;
        }
        text = (atFront ? text.mid(1) : text.chopped(1)).trimmed();
        return !text.isEmpty();
    };
    if (!takeSign(true))
        return std::nullopt;
    if (text.startsWith(QLatin1Char('$')))
        text = text.mid(1).trimmed();
    // After the dollar sign a sign may still follow, as in "$-12.50", or stand at the end, as in
    // "12.50-".
    if (text.isEmpty() || !takeSign(true) || !takeSign(false))
        return std::nullopt;

    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // Either side of the point may be missing, so "5." and ".5" are amounts, but a lone "." is
    // not.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Thousands separators only between groups of three digits.
    if (whole.contains(QLatin1Char(','))) {
        const QStringList groups = whole.split(QLatin1Char(','));
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const qsizetype n = groups.at(i).size();
            // The first group may have one to three digits and the later ones exactly three:
            // "1,250" passes, "1,25" and ",250" do not.
            if (n == 0 || n > 3 || (i > 0 && n != 3))
                return std::nullopt;
        }
        whole.remove(QLatin1Char(','));
    }
    qint64 dollars = 0;
    for (QChar c : whole) {
        // QChar::isDigit also accepts digits of other scripts, for which subtracting '0' would
        // give a wrong value.
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        if (dollars > MaxDollars / 10)
            return std::nullopt;
        dollars = dollars * 10 + (c.unicode() - '0');
    }
    qint64 units = 0;
    int place = 0;
    bool roundUp = false;
    // Four digits are kept and the fifth alone decides the rounding: "0.12345" gives 1234 units,
    // then 1235. Later digits add nothing but must still be digits.
    for (QChar c : fraction) {
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        const int digit = c.unicode() - '0';
        if (place < 4)
            units = units * 10 + digit;
        else if (place == 4)
            roundUp = digit >= 5;
        ++place;
    }
    // Short fractions are filled up to four places, so ".5" becomes 5000 units.
    for (; place < 4; ++place)
        units *= 10;
    // Rounding is done on the unsigned amount and the sign put on last, which makes it half away
    // from zero for negative amounts too.
    units += dollars * Scale + (roundUp ? 1 : 0);
    return Money(negative ? -units : units);
}

Money Money::fromValue(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qint64 v = value.toLongLong();
        // Checked before scaling, as the multiplication could overflow. A number out of range
        // leaves the switch and ends as unreadable, with *ok false.
        if (v <= MaxDollars && v >= -MaxDollars)
            return Money(v * Scale);
        break;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const quint64 v = value.toULongLong();
        if (v <= quint64(MaxDollars))
            return Money(qint64(v) * Scale);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // A number read back from a column that held a binary fraction: the
        // nearest ten-thousandth is the amount that was stored.
        const double d = value.toDouble();
        // NaN and infinity are refused before llround, whose result for them is unspecified.
        if (std::isfinite(d) && std::fabs(d) < double(MaxDollars))
            return Money(std::llround(d * double(Scale)));
        break;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return Money();
        if (const std::optional<Money> m = parse(text))
            return *m;
        break;
    }
    default:
        break;
    }
    if (ok)
        *ok = false;
    return Money();
}

QVariant Money::toVariant() const
{
    return toDecimalText();
}

QString Money::toDecimalText() const
{
    // The lowest 64-bit value has no positive counterpart, so one is added before negating and
    // given back as unsigned.
    const quint64 magnitude = m_units < 0 ? quint64(-(m_units + 1)) + 1 : quint64(m_units);
    QString out = QString::number(magnitude / Scale);
    quint64 fraction = magnitude % Scale;
    if (fraction != 0) {
        // The leading zeros carry the place value: 500 units are "0500", trimmed to "05", and
        // print as "0.05".
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        out += QLatin1Char('.') + digits;
    }
    return m_units < 0 ? QLatin1Char('-') + out : out;
}

QString Money::toDisplayText() const
{
    const quint64 magnitude = m_units < 0 ? quint64(-(m_units + 1)) + 1 : quint64(m_units);
    const quint64 cents = (magnitude + 50) / 100; // half away from zero
    const QString text = QLatin1Char('$') + groupThousands(QString::number(cents / 100)) + QLatin1Char('.')
        + QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
    // A small negative amount that rounds to no cents, such as -49 units, shows as "$0.00" without
    // a minus.
    return m_units < 0 && cents != 0 ? QLatin1Char('-') + text : text;
}

} // namespace zshared
