/*
 * Converts between date text and Qt date values, in both directions. Reading tries the fixed-width
 * stored form by position first, then three patterns in turn: year first, month first, and a time
 * of day alone. Each successful reading ends in one range-checking builder, so impossible dates
 * and times come out invalid instead of being adjusted. A time without a date is carried on day
 * zero, which the display text recognises and leaves out. The readers of column values take native
 * date and time values directly, and hand text they cannot cut by position to the general parser.
 */
#include "platform/db/DateText.h"

#include <QRegularExpression>

namespace zdb {

// The time needs its own check: QDateTime turns an invalid time on a valid date into midnight, so
// 25:00 would otherwise pass as 00:00.
static QDateTime make(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    const QDate date(y, m, d);
    const QTime time(hh, mm, ss);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// The hour of a 24-hour day from an hour written with an optional AM or PM;
// -1 when the hour does not fit the half of the day.
static int hourOfDay(int hour, const QString &halfText)
{
    // Without AM or PM the hour passes unchanged and its range is left to make(). With one, 12 AM
    // gives 0, 12 PM stays 12, 1 PM gives 13, and 13 PM gives -1.
    const QString half = halfText.toUpper();
    if (half.isEmpty())
        return hour;
    if (hour < 1 || hour > 12)
        return -1;
    if (half == QLatin1String("PM") && hour != 12)
        return hour + 12;
    if (half == QLatin1String("AM") && hour == 12)
        return 0;
    return hour;
}

QDateTime parseDateText(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return {};
    // The stored form ("YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"), the one most
    // read, without the regular expressions.
    const auto digits = [&text](qsizetype from, qsizetype count) {
        // Takes ASCII digits only, and -1 marks any other character. The caller must have checked
        // the length first, as the range is not checked here.
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + int(c - u'0');
        }
        return value;
    };
    // The length is tested before any position is read, which keeps every at() within the text.
    if ((text.size() == 10 || (text.size() == 19 && text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':')
                               && text.at(16) == QLatin1Char(':')))
        && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        const int hh = text.size() == 19 ? digits(11, 2) : 0;
        const int mm = text.size() == 19 ? digits(14, 2) : 0;
        const int ss = text.size() == 19 ? digits(17, 2) : 0;
        // Digits that form no real date, as in 2024-02-30, end here as invalid; only a non-digit
        // goes on to the patterns.
        if (y >= 0 && m >= 0 && d >= 0 && hh >= 0 && mm >= 0 && ss >= 0)
            return make(y, m, d, hh, mm, ss);
    }
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    // The month comes first, so 3/5/2024 is 5 March. A time after the date must have minutes, even
    // with AM or PM.
    static const QRegularExpression us(QStringLiteral(
        "^(\\d{1,2})[/ -](\\d{1,2})[/ -](\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?$"));
    // A time of day alone, as the scheduler keeps its start and end times.
    static const QRegularExpression time(QStringLiteral(
        "^(\\d{1,2})(?::(\\d{2})(?::(\\d{2}))?)?\\s*([AaPp][Mm])?$"));
    QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch())
        return make(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                    m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    m = us.match(text);
    if (m.hasMatch()) {
        // With no time written, both captures are empty: the hour converts to 0 and the date gets
        // midnight.
        const int hour = hourOfDay(m.captured(4).toInt(), m.captured(7));
        if (hour < 0)
            return {};
        return make(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt(), hour,
                    m.captured(5).toInt(), m.captured(6).toInt());
    }
    m = time.match(text);
    // A bare number is no time: it needs its minutes or its AM/PM.
    if (m.hasMatch() && (m.capturedLength(2) > 0 || m.capturedLength(4) > 0)) {
        // "10 PM" becomes 22:00 on 1899-12-30, its missing minutes and seconds read as 0.
        const int hour = hourOfDay(m.captured(1).toInt(), m.captured(4));
        if (hour < 0)
            return {};
        const QDate d = dayZero();
        return make(d.year(), d.month(), d.day(), hour, m.captured(2).toInt(), m.captured(3).toInt());
    }
    return {};
}

QString dateToText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    // Midnight on day zero also takes this path and reads as 12:00:00 AM, not as a date.
    if (d == dayZero())
        return t.toString(QStringLiteral("h:mm:ss AP"));
    // The year always in four digits, as the readers of the text expect.
    QString text = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year(), 4, 10, QLatin1Char('0'));
    if (t != QTime(0, 0))
        text += QLatin1Char(' ') + t.toString(QStringLiteral("h:mm:ss AP"));
    return text;
}

QString dateToStored(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    // A time kept on day zero is written with that date, as in 1899-12-30 22:00:00, and parses
    // back to the same value.
    if (value.time() == QTime(0, 0))
        return value.date().toString(Qt::ISODate);
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate dayOfValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.isNull() || !v.isValid())
        return QDate();
    const QString text = v.toString();
    // The stored form "YYYY-MM-DD[ HH:MM:SS]" without the general reader.
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && (text.size() == 10 || text.at(10) == QLatin1Char(' '))) {
        // Only the first ten characters count here, so the day is found without looking at the
        // time behind it.
        bool y = false, m = false, d = false;
        const QDate day(text.left(4).toInt(&y), text.mid(5, 2).toInt(&m), text.mid(8, 2).toInt(&d));
        if (y && m && d && day.isValid())
            return day;
    }
    return parseDateText(text).date();
}

QTime timeOfValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.isNull() || !v.isValid())
        return QTime();
    const QString text = v.toString();
    // A text with a date alone does not fit this shape; the general parser reads it as midnight, a
    // valid time.
    if (text.size() == 19 && text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':')) {
        const QTime t(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(), text.mid(17, 2).toInt());
        if (t.isValid())
            return t;
    }
    return parseDateText(text).time();
}

} // namespace zdb
