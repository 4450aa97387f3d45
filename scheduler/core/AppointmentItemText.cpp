/*
 * Turns an appointment record into the caption and detail lines of a schedule item and reads them
 * back. The detail text is positional: staffDetail and readStaffDetail, and likewise roomDetail
 * and readRoomDetail, must list the same values in the same order. readItem and writeItem carry
 * what the item holds outside those lines, so a full read takes readItem and one of the detail
 * readers. Neither reader touches what it has no source for, such as the e-mail or the notes.
 */
#include "scheduler/core/AppointmentItemText.h"

#include "platform/ui/schedule/ScheduleItem.h"

#include <QStringBuilder>
#include <QStringList>

namespace AppointmentItemText {

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Used only to name the field when it is added; reading and writing go by its place as the first
// field.
const QString ConfirmationField = QStringLiteral("Confirmation");

} // namespace

// (Each text is put together in one allocation: a week's load makes
// thousands of them.)
QString staffCaption(const AppointmentRecord &r)
{
    return r.appointmentName % CrLf % r.age % QLatin1Char(',') % r.sex % CrLf % r.appointmentPhone % CrLf
           % r.appointmentType % CrLf % r.appointmentReason;
}

QString staffDetail(const AppointmentRecord &r)
{
    return r.name % CrLf % r.appointmentName % CrLf % r.age % CrLf % r.sex % CrLf % r.appointmentPhone % CrLf
           % r.appointmentType % CrLf % r.appointmentReason;
}

QString roomCaption(const AppointmentRecord &r, const QString &doctor)
{
    return r.appointmentName % QLatin1String("   ") % r.appointmentPhone % CrLf % doctor % CrLf
           % r.appointmentReason;
}

QString roomDetail(const AppointmentRecord &r, const QString &doctor)
{
    // The order differs from the staff details: the phone comes before age and sex, and three
    // lines follow the procedure.
    return r.name % CrLf % r.appointmentName % CrLf % r.appointmentPhone % CrLf % r.age % CrLf % r.sex % CrLf
           % r.appointmentReason % CrLf % doctor % CrLf % r.anesthesiologist % CrLf % r.anestheticType;
}

QString businessCenterCaption(const QString &comments)
{
    return QStringLiteral("<<Business Center>> ") + comments;
}

QString loadedBusinessCenterCaption(const QString &comments)
{
    return QStringLiteral("<<Business Center>>") + comments;
}

QString startText(const QTime &time)
{
    return zui::ScheduleItem::formatStart(time);
}

void readStaffDetail(const QString &detail, AppointmentRecord &r)
{
    // Cleared first, so that a text with fewer lines leaves no values from an earlier read.
    r.name.clear();
    r.appointmentName.clear();
    r.age.clear();
    r.sex.clear();
    r.appointmentPhone.clear();
    r.appointmentType.clear();
    r.appointmentReason.clear();
    // Nine lines become seven: six as they are, and lines seven to nine joined again as the
    // reason. A line break in an earlier value would shift all the values after it.
    QStringList lines = detail.split(CrLf);
    // Everything after the sixth line is the reason, line breaks and all.
    if (lines.size() > 7)
        lines = lines.mid(0, 6) << lines.mid(6).join(CrLf);
    QString *members[] = {&r.name, &r.appointmentName, &r.age, &r.sex, &r.appointmentPhone, &r.appointmentType,
                          &r.appointmentReason};
    for (int i = 0; i < lines.size() && i < 7; ++i)
        *members[i] = lines.at(i);
}

void readRoomDetail(const QString &detail, AppointmentRecord &r)
{
    r.name.clear();
    r.appointmentName.clear();
    r.appointmentPhone.clear();
    r.age.clear();
    r.sex.clear();
    // The room details have no line for the type, so it stays empty after the read.
    r.appointmentType.clear();
    r.appointmentReason.clear();
    r.personalName.clear();
    r.anesthesiologist.clear();
    r.anestheticType.clear();
    // With eleven lines the first five stay, the middle 11 - 8 = 3 are joined as the procedure and
    // the last three stay, which makes nine again.
    QStringList lines = detail.split(CrLf);
    // A procedure of several lines: five lines before it, three after.
    if (lines.size() > 9)
        lines = lines.mid(0, 5) << lines.mid(5, lines.size() - 8).join(CrLf) << lines.mid(lines.size() - 3);
    QString *members[] = {&r.name, &r.appointmentName, &r.appointmentPhone, &r.age, &r.sex,
                          &r.appointmentReason, &r.personalName, &r.anesthesiologist, &r.anestheticType};
    for (int i = 0; i < lines.size() && i < 9; ++i)
        *members[i] = lines.at(i);
}

void readItem(zui::ScheduleItem &item, AppointmentRecord &r)
{
    r.date = item.ItemDate();
    r.startTime = zui::ScheduleItem::parseTime(item.StartText());
    r.duration = item.Minutes();
    r.comments = item.NoteText();
    r.alarm = item.ItemAlarm();
    r.backColor = item.ItemBackColor();
    r.foreColor = item.ItemForeColor();
    r.appointmentId = item.ItemId();
    r.event = item.ItemEvent();
    r.priority = item.ItemPriority();
    r.checkedIn = item.ItemCheckedIn();
    // The item is not const because of this: reading may add the field, so that Item(1) exists
    // below.
    if (item.Fields().Count() == 0)
        item.Fields().Add(ConfirmationField, QString());
    r.confirmation = AppointmentRecord::confirmationFromText(item.Fields().Item(1).Value().toString());
}

void writeItem(zui::ScheduleItem &item, const AppointmentRecord &r, const QString &caption, const QString &detail)
{
    // Alarm, identifier, event and priority are read by readItem but not written here; the item
    // keeps its own.
    item.SetItemDate(r.date);
    item.SetStartText(startText(r.startTime));
    item.SetMinutes(r.duration);
    item.SetNoteText(r.comments);
    item.SetDetailText(detail);
    item.SetCaption(caption);
    item.SetItemForeColor(r.foreColor);
    item.SetItemBackColor(r.backColor);
    item.SetItemCheckedIn(r.checkedIn);
    if (item.Fields().Count() == 0)
        item.Fields().Add(ConfirmationField, QString());
    item.Fields().Item(1).SetValue(AppointmentRecord::confirmationText(r.confirmation));
}

bool isBusinessCenterItem(const zui::ScheduleItem &item)
{
    // Even with every value empty, staff details hold six CR LF pairs, 12 characters, and room
    // details eight, 16 characters. Any change to the separators or the number of lines must keep
    // both at ten or more.
    return item.DetailText().size() < 10;
}

} // namespace AppointmentItemText
