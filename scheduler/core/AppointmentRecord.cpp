/*
 * Converts an appointment record into the column lists and values of its two database tables, and
 * picks its status colour. Column names and values are separate lists matched only by place, so a
 * column added to a write list needs its value at the same place in personalValues or
 * operatingRoomValues. The small helpers decide between an empty text and no value, and give days
 * and times the form they are stored in.
 */
#include "scheduler/core/AppointmentRecord.h"

#include "platform/db/DateText.h"

#include <QVariant>

QString AppointmentRecord::confirmationText(int confirmation)
{
    switch (confirmation) {
    case Confirmed: return QStringLiteral("Confirmed");
    case Canceled: return QStringLiteral("Canceled");
    // Any other number is written as NotConfirmed, and confirmationFromText reads any unknown text
    // the same way, so the two always agree on the three states.
    default: return QStringLiteral("NotConfirmed");
    }
}

int AppointmentRecord::confirmationFromText(const QString &text)
{
    if (text == QLatin1String("Confirmed"))
        return Confirmed;
    if (text == QLatin1String("Canceled"))
        return Canceled;
    return NotConfirmed;
}

void AppointmentRecord::applyStatusColour(bool canceled, long fallback)
{
    // The order is the rule: check-in outranks a confirmation, and both outrank canceled. A
    // checked-in record passed with canceled true therefore keeps its confirmation; only the third
    // branch sets it to Canceled.
    if (checkedIn) {
        backColor = StatusColors::CheckedIn;
    } else if (confirmation == Confirmed) {
        backColor = StatusColors::Confirmed;
    } else if (canceled) {
        confirmation = Canceled;
        backColor = StatusColors::Canceled;
    } else {
        backColor = fallback;
    }
}

namespace AppointmentTables {

namespace {

// An empty text is stored as an empty text: a NULL cell would never equal
// the value the row is looked for by.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// A missing day or time is stored as no value.
QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(storedDate(date)) : QVariant();
}

QVariant timeValue(const QTime &time)
{
    return time.isValid() ? QVariant(storedTime(time)) : QVariant();
}

} // namespace

const QStringList &personalColumns()
{
    // The write columns come first and ExtraInfo last, so an index into the write list is valid
    // here too. ExtraInfo is not in the write list and personalValues gives no value for it.
    static const QStringList columns = personalWriteColumns() + QStringList{Column::ExtraInfo};
    return columns;
}

const QStringList &operatingRoomColumns()
{
    static const QStringList columns = operatingRoomWriteColumns() + QStringList{Column::ExtraInfo};
    return columns;
}

const QStringList &personalWriteColumns()
{
    using namespace Column;
    // The order must match personalValues, value for value.
    static const QStringList columns = {
        PersonalName, Date, StartTime, Duration, AppointmentType, AppointmentReason, AppointmentName,
        AppointmentPhone, AppointmentEmail, Comments, Age, Sex, Alarm, BackColor, ForeColor, Event,
        AppointmentId, Priority, Name, Notes, CheckedIn, Confirmation,
    };
    return columns;
}

const QStringList &operatingRoomWriteColumns()
{
    using namespace Column;
    // The order must match operatingRoomValues. It is not the personal order with a room in front:
    // Comments, for one, comes after the anesthetic columns.
    static const QStringList columns = {
        Room, PersonalName, Date, StartTime, Duration, AppointmentType, AppointmentReason, AppointmentName,
        AppointmentPhone, AppointmentEmail, Age, Sex, Anesthesiologist, AnestheticType, Comments, Alarm,
        BackColor, ForeColor, Event, AppointmentId, Priority, Name, Notes, CheckedIn, Confirmation,
    };
    return columns;
}

QVariantList personalValues(const AppointmentRecord &r, const QString &personalName)
{
    // The owner's name comes from the parameter; r.personalName is not used. Check-in is stored as
    // 1 or 0 and the confirmation as its text.
    return {
        text(personalName), dateValue(r.date), timeValue(r.startTime), qlonglong(r.duration),
        text(r.appointmentType), text(r.appointmentReason), text(r.appointmentName), text(r.appointmentPhone),
        text(r.appointmentEmail), text(r.comments), text(r.age), text(r.sex), r.alarm, qlonglong(r.backColor),
        qlonglong(r.foreColor), r.event, qlonglong(r.appointmentId), qlonglong(r.priority), text(r.name),
        text(r.notes), qlonglong(r.checkedIn ? 1 : 0), AppointmentRecord::confirmationText(r.confirmation),
    };
}

QVariantList operatingRoomValues(const AppointmentRecord &r, const QString &personalName)
{
    // Notes gets no value whatever r.notes holds; the empty QVariant keeps its place, so that
    // check-in and confirmation stay under their own columns.
    return {
        text(r.room), text(personalName), dateValue(r.date), timeValue(r.startTime), qlonglong(r.duration),
        text(r.appointmentType), text(r.appointmentReason), text(r.appointmentName), text(r.appointmentPhone),
        text(r.appointmentEmail), text(r.age), text(r.sex), text(r.anesthesiologist), text(r.anestheticType),
        text(r.comments), r.alarm, qlonglong(r.backColor), qlonglong(r.foreColor), r.event,
        qlonglong(r.appointmentId), qlonglong(r.priority), text(r.name), QVariant(),
        qlonglong(r.checkedIn ? 1 : 0), AppointmentRecord::confirmationText(r.confirmation),
    };
}

QDateTime storedDate(const QDate &date)
{
    // A day is stored as its midnight.
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

QDateTime storedTime(const QTime &time)
{
    if (!time.isValid())
        return QDateTime();
    // The day is the zero day of OLE Automation dates, so the stored value stands for a time
    // alone. Seconds are dropped: 9:30:45 is stored as 9:30.
    return QDateTime(QDate(1899, 12, 30), QTime(time.hour(), time.minute()));
}

QString ownerKey(const QString &name)
{
    // Names that differ only in case or spaces get the same key: " Room 1 " and "ROOM1" both give
    // "room1".
    return name.trimmed().toLower().remove(QLatin1Char(' '));
}

} // namespace AppointmentTables
