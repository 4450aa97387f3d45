#pragma once

#include "platform/ui/schedule/ScheduleFields.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace zui {

class ScheduleModel;

// One entry of the schedule: a day, an owner (the column it stands in), a
// start time and a length in minutes, the texts it shows and keeps, its
// colours and flags. Colours are Windows colour references as the tables
// store them: red in the low byte, then green, then blue (0x00BBGGRR).
//
// An item in the schedule is owned by it and reached by its key, which
// stays the same until the item is removed and is never given to another
// item. An item made by AddItemAt is a plain value outside the schedule
// (key 0).
class ScheduleItem
{
public:
    ScheduleItem() = default;
    ScheduleItem(const ScheduleItem &other);
    ScheduleItem &operator=(const ScheduleItem &other);

    long key() const { return m_key; }

    QDate ItemDate() const { return m_date; }
    void SetItemDate(const QDate &date);
    // The start as the tables' texts have it: "09:30  AM" (hour of the
    // 12-hour clock in two digits, two blanks before AM or PM). Empty when
    // the item has no valid start. Setting reads "9:30 AM", "09:30  AM",
    // "9:30:00 AM", "14:30" and the like; a text that is no time of day
    // leaves the start as it was.
    QString StartText() const;
    void SetStartText(const QString &text);
    QTime startTime() const { return m_start; }
    void setStartTime(const QTime &start);
    QString OwnerName() const { return m_owner; }
    void SetOwnerName(const QString &owner);
    long Minutes() const { return m_minutes; }
    void SetMinutes(long minutes);

    // Shown on the item (lines separated by CR LF).
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // Kept for the program, never shown.
    QString DetailText() const { return m_detail; }
    void SetDetailText(const QString &text) { m_detail = text; }
    // Shown in the item's tip.
    QString NoteText() const { return m_note; }
    void SetNoteText(const QString &text);

    long ItemBackColor() const { return m_backColor; }
    void SetItemBackColor(long colorRef);
    long ItemForeColor() const { return m_foreColor; }
    void SetItemForeColor(long colorRef);
    bool ItemCheckedIn() const { return m_checkedIn; }
    void SetItemCheckedIn(bool on);
    bool ItemAlarm() const { return m_alarm; }
    void SetItemAlarm(bool on);
    bool ItemEvent() const { return m_event; }
    void SetItemEvent(bool on);
    long ItemId() const { return m_id; }
    void SetItemId(long id) { m_id = id; }
    long ItemPriority() const { return m_priority; }
    void SetItemPriority(long priority) { m_priority = priority; }

    ScheduleFields &Fields() { return m_fields; }
    const ScheduleFields &Fields() const { return m_fields; }

    // The tag the program gave the item when it added it.
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }

    // Start and end in minutes from midnight (-1 without a valid start).
    int startMinute() const { return m_start.isValid() ? m_start.msecsSinceStartOfDay() / 60000 : -1; }
    int endMinute() const { return startMinute() < 0 ? -1 : startMinute() + int(qMax(0L, m_minutes)); }

    static QColor colorFromRef(long colorRef);
    static long colorToRef(const QColor &color);
    // "09:30  AM" for 9:30; empty for an invalid time.
    static QString formatStart(const QTime &time);
    // Reads the time-of-day texts above; an invalid time when none fits.
    static QTime parseTime(const QString &text);

private:
    friend class ScheduleModel;
    friend class ScheduleItems;
    void changed();

    ScheduleModel *m_model = nullptr;
    long m_key = 0;
    QDate m_date;
    QTime m_start;
    QString m_owner;
    long m_minutes = 0;
    QString m_caption;
    QString m_detail;
    QString m_note;
    long m_backColor = 0xFFFFFF;
    long m_foreColor = 0;
    bool m_checkedIn = false;
    bool m_alarm = false;
    bool m_event = false;
    long m_id = 0;
    long m_priority = 0;
    ScheduleFields m_fields;
    QVariant m_tag;
};

} // namespace zui
