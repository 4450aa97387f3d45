/*
 * Converts doubles, typed text and variants into a 64-bit count of ten-thousandths, and that count
 * back into text. The variant reader picks a path by the value's type: integers are scaled with a
 * range check, floating-point numbers are rounded, and texts go through the parser. Input that is
 * unreadable or out of range gives an empty result, not a clamped amount. Both text forms split
 * the count's magnitude into units and fraction and share one formatter.
 */
#include "platform/db/Currency.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zdb {

std::optional<Currency> Currency::fromDouble(double value)
{
    // NaN has to be caught here: it compares false with the limit below and would reach the
    // rounding.
    if (!std::isfinite(value))
        return std::nullopt;
    const double scaled = value * double(Scale);
    // The largest count a 64-bit integer holds, with room for the rounding.
    if (std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    return fromRaw(std::llround(scaled));
}

std::optional<Currency> Currency::fromText(const QString &input)
{
    // Sign, currency sign and parentheses around the digits; the digits
    // either plain or grouped by three with commas.
    static const QRegularExpression form(QStringLiteral(
        "^(\\()?\\s*([+-])?\\s*(\\$)?\\s*([+-])?\\s*(\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.(\\d*))?\\s*(\\))?$"));
    const QString text = input.trimmed();
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool open = m.capturedLength(1) > 0;
    const bool close = m.capturedLength(7) > 0;
    if (open != close)
        return std::nullopt;
    if (m.capturedLength(2) > 0 && m.capturedLength(4) > 0)
        return std::nullopt; // two signs
    QString whole = m.captured(5);
    const QString decimals = m.captured(6);
    // The form lets the digits be absent, so "", "$" and "." match it and are refused here; "5."
    // and ".5" pass.
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    whole.remove(QLatin1Char(','));
    const QString sign = m.captured(2) + m.captured(4);
    bool negative = sign == QLatin1String("-");
    if (open) {
        if (!sign.isEmpty())
            return std::nullopt;
        negative = true;
    }

    // The magnitude is built without its sign, so that rounding up the fraction moves away from
    // zero for negative amounts too.
    qint64 raw = 0;
    for (const QChar c : whole) {
        if (__builtin_mul_overflow(raw, qint64(10), &raw) || __builtin_add_overflow(raw, qint64(c.digitValue()), &raw))
            return std::nullopt;
    }
    if (__builtin_mul_overflow(raw, Scale, &raw))
        return std::nullopt;
    qint64 fraction = 0;
    for (int i = 0; i < 4; ++i)
        fraction = fraction * 10 + (i < decimals.size() ? decimals.at(i).digitValue() : 0);
    // The fifth decimal alone decides. "0.99995" gives a fraction of 10000, which the addition
    // below carries into the units as 1.0000.
    if (decimals.size() > 4 && decimals.at(4).digitValue() >= 5)
        ++fraction; // half away from zero
    if (__builtin_add_overflow(raw, fraction, &raw))
        return std::nullopt;
    return fromRaw(negative ? -raw : raw);
}

std::optional<Currency> Currency::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A yes/no in a money column: true is -1, as the numbers of yes/no go.
        return fromUnits(value.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qint64 units = value.toLongLong();
        qint64 raw;
        // Checked here because fromUnits would stay at the largest amount on overflow instead of
        // reporting it.
        if (__builtin_mul_overflow(units, Scale, &raw))
            return std::nullopt;
        return fromRaw(raw);
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const quint64 units = value.toULongLong();
        // Compared while still unsigned: a value above the signed range would turn negative in the
        // cast.
        if (units > quint64(std::numeric_limits<qint64>::max() / Scale))
            return std::nullopt;
        return fromUnits(qint64(units));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
        return fromText(value.toString());
    case QMetaType::QByteArray:
        return fromText(QString::fromUtf8(value.toByteArray()));
    default:
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>();
        return std::nullopt;
    }
}

// The fraction counts units of the last digit shown and is padded with zeros on the left: 5 with
// two digits gives ".05".
static QString formatRaw(bool negative, quint64 units, quint64 fraction, int digits)
{
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(units);
    if (digits > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, digits, 10, QLatin1Char('0'));
    return text;
}

QString Currency::toString() const
{
    const bool negative = m_raw < 0;
    // Negated as unsigned, since the smallest 64-bit integer has no positive signed counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    quint64 fraction = magnitude % Scale;
    int digits = 4;
    // Drops trailing zeros: a count of 500 goes from fraction 500 with four digits to 5 with two,
    // giving "0.05".
    while (digits > 0 && fraction % 10 == 0 && fraction != 0) {
        fraction /= 10;
        --digits;
    }
    if (fraction == 0)
        digits = 0;
    return formatRaw(negative, magnitude / Scale, fraction, digits);
}

QString Currency::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    const bool negative = m_raw < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    quint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    // With two decimals step is 100: a count of 12350 becomes (12350 + 50) / 100 = 124, shown as
    // "1.24".
    const quint64 rounded = (magnitude + step / 2) / step; // in units of the last decimal shown
    quint64 perUnit = 1;
    for (int i = 0; i < decimals; ++i)
        perUnit *= 10;
    // An amount that rounds to zero loses its minus: -0.004 with two decimals reads "0.00".
    return formatRaw(negative && rounded != 0, rounded / perUnit, rounded % perUnit, decimals);
}

void Currency::registerConversions()
{
    // The static initializer runs once even with several threads, so repeated calls don't register
    // the converters again.
    static const bool done = [] {
        QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
        QMetaType::registerConverter<Currency, QString>([](const Currency &c) { return c.toString(); });
        return true;
    }();
    Q_UNUSED(done);
}

QVariant Currency::toVariant() const
{
    registerConversions();
    return QVariant::fromValue(*this);
}

} // namespace zdb
