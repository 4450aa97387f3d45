/*
 * Turns values into the text shown under a format string, and typed text back into values. text()
 * and parse() both ask kind() first whether the format is for dates, numbers or neither. text()
 * then passes the value to formatDate() or formatNumber(), or falls back to plainText(), while
 * parse() relies on the readers alone. Input that does not read as the format's kind comes back as
 * its own text instead of raising an error. The methods are static and share no changing state, so
 * they can be called in any order.
 */
#include "platform/ui/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace zui {

// Scans for unescaped letters and digit signs. An M, D, Y or H in either case outweighs # and 0,
// so "h:mm" is Date, "$#,##0.00" is Number, and a format with neither is None.
DisplayFormat::Kind DisplayFormat::kind(const QString &format)
{
    if (format.isEmpty())
        return None;
    bool dateLetter = false;
    bool numberSign = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // The character after a backslash is literal, so the m of "p\m" must not count as a date
        // letter.
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        const QChar u = c.toUpper();
        if (u == QLatin1Char('M') || u == QLatin1Char('D') || u == QLatin1Char('Y')
            || u == QLatin1Char('H'))
            dateLetter = true;
        if (c == QLatin1Char('#') || c == QLatin1Char('0'))
            numberSign = true;
    }
    if (dateLetter)
        return Date;
    return numberSign ? Number : None;
}

// Tries each form in turn and returns the first that fits the whole trimmed text; an invalid QDate
// means nothing fitted. Month comes before day in the slash and dash forms, except in the one that
// starts with the year.
QDate DisplayFormat::readDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    static const char *const forms[] = {"MM/dd/yyyy", "M/d/yyyy", "MM/dd/yy", "M/d/yy", "yyyy-MM-dd",
                                        "MM-dd-yyyy", "M-d-yyyy"};
    for (const char *f : forms) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx, so only the "yy" forms need moving: "1/5/07"
            // reads as 1907 and becomes 2007, while "12/25/85" stays 1985.
            if (QLatin1String(f).endsWith(QLatin1String("yy")) && !QLatin1String(f).endsWith(QLatin1String("yyyy")))
                d = d.addYears(d.year() < 1950 ? 100 : 0); // two-digit years: 50-99 last century
            return d;
        }
    }
    // Also takes a full ISO date and time, but keeps only its day.
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    return iso.isValid() ? iso.date() : QDate();
}

// Strips sign, currency and grouping marks, then converts what is left. On failure it returns
// false and leaves *number untouched, so callers may preset a default.
bool DisplayFormat::readNumber(const QString &text, double *number)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool negative = false;
    // Parentheses mean a negative amount: "(12.50)" gives -12.5. Each minus found afterwards flips
    // the sign again.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.remove(0, 1);
    }
    t.remove(QLatin1Char('$')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    // Second look for a minus, because one may stand behind the currency sign: "$-5" becomes "-5"
    // only after the removals above.
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.remove(0, 1);
    }
    static const QRegularExpression plain(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    if (t.isEmpty() || t == QLatin1String(".") || !plain.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    *number = negative ? -v : v;
    return true;
}

namespace {

// A number as a cell takes it typed: commas only between groups of three
// digits ("1,234.5"); "1,2,3" is no number, and stays a text for the form
// to refuse rather than becoming 123.
bool readGroupedNumber(const QString &text, double *number)
{
    // Each alternative describes a comma in a wrong place: no digit before or after it, fewer than
    // three or more than three digits behind it, four or more digits ahead of it, or a decimal
    // point before it. "1234,567" fails on the four leading digits; "1234" has no comma and
    // passes.
    static const QRegularExpression misplacedComma(
        QStringLiteral("(^|[^0-9]),|,([^0-9]|$)|,[0-9]{0,2}([^0-9]|$)|,[0-9]{4}|[0-9]{4,},|[.][0-9]*,"));
    return !text.contains(misplacedComma) && DisplayFormat::readNumber(text, number);
}

} // namespace

// Numeric types convert directly; other types go through their text and readNumber(), which drops
// commas wherever they stand, unlike the stricter check used by text() and parse().
double DisplayFormat::number(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long:
        return value.toDouble();
    default: {
        double v = 0;
        return readNumber(value.toString(), &v) ? v : 0;
    }
    }
}

QString DisplayFormat::plainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight is taken to mean that no time was given, so only the date is shown.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("MM/dd/yyyy"));
        return dt.toString(QStringLiteral("MM/dd/yyyy h:mm AP"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("h:mm AP"));
    case QMetaType::Double: case QMetaType::Float:
        // Fixed notation with ten decimals guarantees a point, so only zeros behind it are cut:
        // 12.5 goes from "12.5000000000" to "12.5", and 100 keeps its own zeros because the match
        // starts at the point.
        return QString::number(value.toDouble(), 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Dispatches first on the format's kind, then on the value's type. An invalid or null value gives
// an empty string under every format.
QString DisplayFormat::text(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind(format)) {
    case Date: {
        switch (value.typeId()) {
        case QMetaType::QDate:
            return formatDate(QDateTime(value.toDate(), QTime(0, 0)), true, false, format);
        case QMetaType::QDateTime:
            return formatDate(value.toDateTime(), true, true, format);
        case QMetaType::QTime:
            // A time has no day, so a fixed one is supplied to build the QDateTime; date letters
            // in the format would print that day.
            return formatDate(QDateTime(QDate(1899, 12, 30), value.toTime()), false, true, format);
        default: {
            const QString s = value.toString();
            const QDate d = readDate(s);
            if (d.isValid())
                return formatDate(QDateTime(d, QTime(0, 0)), true, false, format);
            const QDateTime iso = QDateTime::fromString(s.trimmed(), Qt::ISODate);
            if (iso.isValid())
                return formatDate(iso, true, true, format);
            return s;
        }
        }
    }
    case Number: {
        // Strings take the strict comma check, so "1,2,3" is shown as typed, while "1234.5" under
        // "#,##0.00" becomes "1,234.50".
        if (value.typeId() == QMetaType::QString) {
            double v = 0;
            if (!readGroupedNumber(value.toString(), &v))
                return value.toString();
            return formatNumber(v, format);
        }
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? formatNumber(v, format) : value.toString();
    }
    case None:
        break;
    }
    return plainText(value);
}

// The type of the result tells the caller what happened: QDate, QTime or double when the text was
// read, QString when it was not, and an invalid QVariant for blank input.
QVariant DisplayFormat::parse(const QString &typed, const QString &format)
{
    if (typed.trimmed().isEmpty())
        return QVariant();
    switch (kind(format)) {
    case Date: {
        const QDate d = readDate(typed);
        if (d.isValid())
            return d;
        // Not a date, so try a clock time. Spaces go and letters are raised to match the pattern:
        // "3:05 pm" is read as "3:05PM".
        const QTime t = QTime::fromString(typed.trimmed().toUpper().remove(QLatin1Char(' ')), QStringLiteral("h:mmAP"));
        if (t.isValid())
            return t;
        return typed;
    }
    case Number: {
        double v = 0;
        if (readGroupedNumber(typed, &v))
            return v;
        return typed;
    }
    case None:
        break;
    }
    return typed;
}

// Walks the format once, replacing runs of the same letter by parts of the value and copying the
// rest. The loop header does not advance i: branches that consume a special mark move it
// themselves and continue, the others reach the step by n at the bottom.
QString DisplayFormat::formatDate(const QDateTime &value, bool hasDate, bool hasTime, const QString &f)
{
    Q_UNUSED(hasDate)
    Q_UNUSED(hasTime)
    const QDate d = value.date();
    const QTime t = value.time();
    // A 12-hour clock when the format carries an AM/PM mark.
    const QString lower = f.toLower();
    const bool twelve = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("p\\m"))
        || lower.contains(QLatin1String("pm")) || lower.contains(QLatin1String("a/p"));
    // Decides what a lower-case m means: month before any hour letter, minutes from then on. An
    // upper-case M is always the month.
    bool sawHour = false;
    QString out;
    auto run = [&](int i) {
        int n = 1;
        while (i + n < f.size() && f.at(i + n) == f.at(i))
            ++n;
        return n;
    };
    for (int i = 0; i < f.size();) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 < f.size())
                out += f.at(i + 1);
            i += 2;
            continue;
        }
        // Must come before the switch, which would take the letters one by one and print the M as
        // a month. The case of the first letter sets the case of the mark.
        if (f.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            const bool upper = f.at(i).isUpper();
            const QString mark = t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            out += upper ? mark.toUpper() : mark;
            i += 5;
            continue;
        }
        const int n = run(i);
        switch (c.unicode()) {
        case 'Y': case 'y':
            // Three or more letters give the full year, fewer give two digits: 2007 becomes "07".
            out += n >= 3 ? QString::number(d.year()) : QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
            break;
        case 'D': case 'd':
            if (n >= 3)
                out += QLocale::c().dayName(d.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += n == 2 ? QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')) : QString::number(d.day());
            break;
        case 'M': case 'm':
            if (c == QLatin1Char('m') && sawHour) {
                out += n >= 2 ? QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')) : QString::number(t.minute());
            } else if (n >= 3) {
                out += QLocale::c().monthName(d.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            } else {
                out += n == 2 ? QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) : QString::number(d.month());
            }
            break;
        case 'H': case 'h': {
            sawHour = true;
            int h = t.hour();
            // Hours 0 and 12 both show as 12, and 15 shows as 3.
            if (twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n >= 2 ? QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) : QString::number(h);
            break;
        }
        case 'N': case 'n':
            out += QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            break;
        case 'S': case 's':
            out += n >= 2 ? QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0')) : QString::number(t.second());
            break;
        case 'P': case 'p': {
            // "p" alone gives a or p; "pm" and "p\m" give am or pm.
            const bool upper = c.isUpper();
            QString mark = t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            if (upper)
                mark = mark.toUpper();
            out += mark;
            // Takes the m together with the p, as it would otherwise be printed as minutes. In
            // "p\m" the backslash branch adds the m on the next round.
            if (i + 1 < f.size() && (f.at(i + 1) == QLatin1Char('m') || f.at(i + 1) == QLatin1Char('M'))) {
                out += upper ? QLatin1Char('M') : QLatin1Char('m');
                i += 2;
                continue;
            }
            i += 1;
            continue;
        }
        case 'A': case 'a': {
            if (f.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                const QString mark = t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
                out += c.isUpper() ? mark.toUpper() : mark;
                i += 3;
                continue;
            }
            out += QString(n, c);
            break;
        }
        default:
            out += QString(n, c);
            break;
        }
        i += n;
    }
    return out;
}

// Splits the format around its digit pattern, rounds the absolute value to the pattern's decimals,
// and puts the sign back last, ahead of the prefix: -12.5 under "$#,##0.00" gives "-$12.50".
QString DisplayFormat::formatNumber(double value, const QString &f)
{
    // prefix, digit pattern, suffix: "$#,##0.00" -> "$", "#,##0.00", "".
    int first = -1, last = -1;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return plainText(value);
    const QString prefix = f.left(first).remove(QLatin1Char('\\'));
    const QString pattern = f.mid(first, last - first + 1);
    QString suffix = f.mid(last + 1).remove(QLatin1Char('\\'));
    // A percent format expects a fraction: 0.25 under "0%" shows as "25%". This has to precede the
    // rounding below.
    if (suffix.contains(QLatin1Char('%')))
        value *= 100;
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(pattern.mid(dot + 1).count(QLatin1Char('0')) + pattern.mid(dot + 1).count(QLatin1Char('#')));
    // A comma anywhere in the integer part asks for thousands separators.
    const bool grouping = (dot < 0 ? pattern : pattern.left(dot)).contains(QLatin1Char(','));
    // No minus for a value that rounds to zero: -0.004 with two decimals gives 0.4, which rounds
    // to 0, so it shows as "0.00".
    const bool negative = value < 0 && std::round(std::fabs(value) * std::pow(10, decimals)) != 0;
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = digits.section(QLatin1Char('.'), 0, 0);
    const QString frac = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    // Without a 0 in the integer pattern a zero integer part is left out: 0.5 under "#.00" shows
    // as ".50".
    if (intPart == QLatin1String("0") && !intPattern.contains(QLatin1Char('0')))
        intPart.clear();
    // Works from the right so that earlier positions stay valid: "1234567" gets commas at 4 and
    // then 1. Stopping at 0 keeps "123" free of a leading comma.
    if (grouping)
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    QString out = prefix + intPart;
    if (decimals > 0)
        out += QLatin1Char('.') + frac;
    out += suffix;
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace zui
