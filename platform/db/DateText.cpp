#include "platform/db/DateText.h"

#include <QRegularExpression>

namespace zdb {

static QDateTime make(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    const QDate date(y, m, d);
    const QTime time(hh, mm, ss);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime parseDateText(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return {};
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression us(QStringLiteral(
        "^(\\d{1,2})[/ -](\\d{1,2})[/ -](\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?$"));
    QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch())
        return make(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                    m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    m = us.match(text);
    if (m.hasMatch()) {
        int hour = m.captured(4).toInt();
        const QString half = m.captured(7).toUpper();
        if (!half.isEmpty()) {
            if (hour < 1 || hour > 12)
                return {};
            if (half == QLatin1String("PM") && hour != 12)
                hour += 12;
            if (half == QLatin1String("AM") && hour == 12)
                hour = 0;
        }
        return make(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt(), hour,
                    m.captured(5).toInt(), m.captured(6).toInt());
    }
    return {};
}

QString dateToText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    // The year always in four digits, as the readers of the text expect.
    QString text = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year(), 4, 10, QLatin1Char('0'));
    const QTime t = value.time();
    if (t != QTime(0, 0))
        text += QLatin1Char(' ') + t.toString(QStringLiteral("h:mm:ss AP"));
    return text;
}

QString dateToStored(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    if (value.time() == QTime(0, 0))
        return value.date().toString(Qt::ISODate);
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace zdb
