/*
 * Holds the values of one schedule entry and tells the model when one that matters to it changes.
 * The setters here store their value and end in changed(), which reaches the model only while the
 * item belongs to a schedule. Start times pass through parseTime() on the way in and formatStart()
 * on the way out, and are cut to whole minutes between the two.
 */
#include "platform/ui/schedule/ScheduleItem.h"

#include "platform/ui/schedule/ScheduleModel.h"

#include <QRegularExpression>

namespace zui {

// m_model is still null here, so the assignment treats the new object as one outside the schedule:
// it takes the key as well and stays detached, even when the source is in the schedule.
ScheduleItem::ScheduleItem(const ScheduleItem &other)
{
    *this = other;
}

ScheduleItem &ScheduleItem::operator=(const ScheduleItem &other)
{
    if (this == &other)
        return *this;
    // A copy is a value outside the schedule; an item of the schedule that
    // takes another's values keeps its own key and place.
    const bool inSchedule = m_model != nullptr;
    if (!inSchedule)
        m_key = other.m_key;
    m_date = other.m_date;
    m_start = other.m_start;
    m_owner = other.m_owner;
    m_minutes = other.m_minutes;
    m_caption = other.m_caption;
    m_detail = other.m_detail;
    m_note = other.m_note;
    m_backColor = other.m_backColor;
    m_foreColor = other.m_foreColor;
    m_checkedIn = other.m_checkedIn;
    m_alarm = other.m_alarm;
    m_event = other.m_event;
    m_id = other.m_id;
    m_priority = other.m_priority;
    m_fields = other.m_fields;
    m_tag = other.m_tag;
    // One notice after the last value is in place, so the model never sees a half-copied item.
    if (inSchedule)
        changed();
    return *this;
}

void ScheduleItem::changed()
{
    if (m_model)
        m_model->itemChanged(this);
}

void ScheduleItem::SetItemDate(const QDate &date)
{
    m_date = date;
    changed();
}

QString ScheduleItem::StartText() const
{
    return formatStart(m_start);
}

void ScheduleItem::SetStartText(const QString &text)
{
    const QTime time = parseTime(text);
    if (time.isValid())
        setStartTime(time);
}

// An invalid time clears the start, unlike SetStartText(), which ignores a text it cannot read. An
// item without a start gets no place in the layout.
void ScheduleItem::setStartTime(const QTime &start)
{
    // The schedule counts in whole minutes, as its texts do.
    m_start = start.isValid() ? QTime(start.hour(), start.minute()) : QTime();
    changed();
}

void ScheduleItem::SetOwnerName(const QString &owner)
{
    m_owner = owner;
    changed();
}

void ScheduleItem::SetMinutes(long minutes)
{
    m_minutes = qMax(0L, minutes);
    changed();
}

void ScheduleItem::SetCaption(const QString &caption)
{
    m_caption = caption;
    changed();
}

void ScheduleItem::SetNoteText(const QString &text)
{
    m_note = text;
    changed();
}

void ScheduleItem::SetItemBackColor(long colorRef)
{
    m_backColor = colorRef;
    changed();
}

void ScheduleItem::SetItemForeColor(long colorRef)
{
    m_foreColor = colorRef;
    changed();
}

void ScheduleItem::SetItemCheckedIn(bool on)
{
    m_checkedIn = on;
    changed();
}

void ScheduleItem::SetItemAlarm(bool on)
{
    m_alarm = on;
    changed();
}

void ScheduleItem::SetItemEvent(bool on)
{
    m_event = on;
    changed();
}

QColor ScheduleItem::colorFromRef(long colorRef)
{
    const unsigned long v = static_cast<unsigned long>(colorRef);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

long ScheduleItem::colorToRef(const QColor &color)
{
    return long(color.red()) | (long(color.green()) << 8) | (long(color.blue()) << 16);
}

QString ScheduleItem::formatStart(const QTime &time)
{
    if (!time.isValid())
        return QString();
    // Hours 0 and 12 both show as 12: 0:05 gives "12:05  AM" and 13:07 gives "01:07  PM".
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2  %3")
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QTime ScheduleItem::parseTime(const QString &text)
{
    // h[:m[:s]] on the 24-hour clock, or on the 12-hour clock followed by
    // AM or PM (also a or p), blanks anywhere between.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})\\s*(?::\\s*(\\d{1,2}))?\\s*(?::\\s*(\\d{1,2}))?\\s*([AaPp])?\\.?\\s*[Mm]?\\.?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return QTime();
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString half = m.captured(4).toUpper();
    // With a half of the day the hour must be 1 to 12: "12 AM" becomes 0, "12 PM" stays 12 and "3
    // PM" becomes 15, while "14:30 PM" is refused.
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return QTime();
        if (half == QLatin1String("A"))
            hour = hour == 12 ? 0 : hour;
        else
            hour = hour == 12 ? 12 : hour + 12;
    } else if (m.captured(2).isEmpty()) {
        return QTime(); // a lone number is no time of day
    }
    // The pattern lets through any two digits, so the range check is left to QTime: "25:00" or
    // "9:75" gives an invalid time.
    return QTime(hour, minute, second);
}

} // namespace zui
