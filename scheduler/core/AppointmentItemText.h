#pragma once

#include "scheduler/core/AppointmentRecord.h"

#include <QString>

namespace zui {
class ScheduleItem;
}

// The texts an appointment carries on its schedule item, joined from the
// record's values with CR LF between lines, and read back into a record.
//
//   staff appointment   Caption     Appointment Name / Age "," Sex / Phone / Type / Reason
//                       DetailText  Name / Appointment Name / Age / Sex / Phone / Type / Reason
//   operating room      Caption     Appointment Name "   " Phone / doctor / procedure
//                       DetailText  Name / Appointment Name / Phone / Age / Sex / procedure /
//                                   doctor / Anesthesiologist / Anesthetic Type
//   business centre     Caption     "<<Business Center>> " Comments; no DetailText
//
// NoteText is the Comments; the item's first field "Confirmation" holds
// the confirmation text. The reason comes last in a staff item's details so
// that it may hold line breaks itself; a room's procedure may too, since
// the lines around it are counted from both ends.
namespace AppointmentItemText {

QString staffCaption(const AppointmentRecord &r);
QString staffDetail(const AppointmentRecord &r);
// doctor: the booking's Personal Name.
QString roomCaption(const AppointmentRecord &r, const QString &doctor);
QString roomDetail(const AppointmentRecord &r, const QString &doctor);
// After a save: "<<Business Center>> " and the comments.
QString businessCenterCaption(const QString &comments);
// As the schedule loads an entry: "<<Business Center>>" and the comments.
QString loadedBusinessCenterCaption(const QString &comments);

// "%I:%M  %p": "09:30  AM".
QString startText(const QTime &time);

// Reads the detail lines of a staff or room item into r (Name, Appointment
// Name, Age, Sex, Appointment Phone, Appointment Type and Appointment
// Reason; for rooms also the doctor into personalName, Anesthesiologist
// and Anesthetic Type). Members the text has no line for are left empty.
void readStaffDetail(const QString &detail, AppointmentRecord &r);
void readRoomDetail(const QString &detail, AppointmentRecord &r);

// What every snapshot takes from the item itself: Date, Start Time
// (StartText read as a time, so to the minute), Duration, Comments, Alarm,
// colours, identifier, event, priority, check-in and the confirmation of
// its first field (a missing field is added, empty).
void readItem(zui::ScheduleItem &item, AppointmentRecord &r);

// Writes a record's place, texts, colours and state into an item; the
// caption and details are given (they differ by kind of entry).
void writeItem(zui::ScheduleItem &item, const AppointmentRecord &r, const QString &caption,
               const QString &detail);

// True for a business-centre entry's item: its details are shorter than
// ten characters (staff and room items carry their detail lines).
bool isBusinessCenterItem(const zui::ScheduleItem &item);

} // namespace AppointmentItemText
