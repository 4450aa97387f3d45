#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>

// One appointment as the scheduler keeps it between the schedule, the
// appointment dialogs and the two appointment tables of
// "Scheduler_DataBase.mdb":
//
//   Personal        the staff members' appointments and the business
//                   centre's entries (Personal Name "Business Center"),
//                   23 columns;
//   OperatingRooms  the operating rooms' bookings, 26 columns.
//
// The view holds two of them: the snapshot (the appointment as the schedule
// showed it when an edit began: the values that find its stored row again)
// and the pending record (the values to be written).
struct AppointmentRecord
{
    // Confirmation, kept as a number and stored as its text.
    enum Confirmation { NotConfirmed = 0, Confirmed = 1, Canceled = 2 };

    QString name;               // "Name": the patient's PatientId
    QString room;               // "Room" (operating rooms)
    QString personalName;       // "Personal Name": staff member, doctor or "Business Center"
    QDate date;                 // "Date"
    QTime startTime;            // "Start Time": a time of day, to the minute
    long duration = 0;          // "Duration", minutes
    QString appointmentType;    // "Appointment Type"
    QString appointmentReason;  // "Appointment Reason" (the procedure for rooms)
    QString appointmentName;    // "Appointment Name": the patient's name as the lists show it
    QString appointmentPhone;   // "Appointment Phone"
    QString appointmentEmail;   // "Appointment Email"
    QString age;                // "Age"
    QString sex;                // "Sex"
    QString anesthesiologist;   // "Anesthesiologist" (operating rooms)
    QString anestheticType;     // "Anesthetic Type" (operating rooms)
    QString comments;           // "Comments"
    QString notes;              // "Notes": always empty
    bool alarm = false;         // "Alarm"
    bool event = false;         // "Event"
    bool checkedIn = false;     // "CheckedIn" (stored as 1 or 0)
    long backColor = 0xFFFFFF;  // "BackColor", 0x00BBGGRR
    long foreColor = 0;         // "ForeColor", 0x00BBGGRR
    long appointmentId = 0;     // "Appointment ID"
    long priority = 0;          // "Priroity"
    int confirmation = NotConfirmed;

    // "NotConfirmed", "Confirmed", "Canceled"; any other number reads as
    // "NotConfirmed".
    static QString confirmationText(int confirmation);
    // The number of a stored text; anything but the two other texts
    // (an empty value, say) is NotConfirmed.
    static int confirmationFromText(const QString &text);

    // The background colour a save from an appointment dialog gives: the
    // checked-in colour, else the confirmed one, else the canceled one
    // (which also makes the confirmation Canceled), else the colour the
    // dialog holds (fallback). canceled: the dialog's Canceled mark.
    void applyStatusColour(bool canceled, long fallback);
};

// The colours the scheduler paints an appointment's state in (0x00BBGGRR).
namespace StatusColors {
constexpr long CheckedIn = 0x96FF64;              // RGB(100, 255, 150)
constexpr long Confirmed = 0x00FAFA;              // RGB(250, 250, 0)
constexpr long Canceled = 0x3232FF;               // RGB(255, 50, 50)
constexpr long White = 0xFFFFFF;
} // namespace StatusColors

// Table and column names, and the column lists the writers hand over.
namespace AppointmentTables {

inline const QString FileName = QStringLiteral("Scheduler_DataBase.mdb");
inline const QString Personal = QStringLiteral("Personal");
inline const QString OperatingRooms = QStringLiteral("OperatingRooms");
// The owner and Personal Name of every business-centre entry.
inline const QString BusinessCenter = QStringLiteral("Business Center");

namespace Column {
inline const QString Room = QStringLiteral("Room");
inline const QString PersonalName = QStringLiteral("Personal Name");
inline const QString Date = QStringLiteral("Date");
inline const QString StartTime = QStringLiteral("Start Time");
inline const QString Duration = QStringLiteral("Duration");
inline const QString AppointmentType = QStringLiteral("Appointment Type");
inline const QString AppointmentReason = QStringLiteral("Appointment Reason");
inline const QString AppointmentName = QStringLiteral("Appointment Name");
inline const QString AppointmentPhone = QStringLiteral("Appointment Phone");
inline const QString AppointmentEmail = QStringLiteral("Appointment Email");
inline const QString Comments = QStringLiteral("Comments");
inline const QString Age = QStringLiteral("Age");
inline const QString Sex = QStringLiteral("Sex");
inline const QString Anesthesiologist = QStringLiteral("Anesthesiologist");
inline const QString AnestheticType = QStringLiteral("Anesthetic Type");
inline const QString Alarm = QStringLiteral("Alarm");
inline const QString BackColor = QStringLiteral("BackColor");
inline const QString ForeColor = QStringLiteral("ForeColor");
inline const QString Event = QStringLiteral("Event");
inline const QString AppointmentId = QStringLiteral("Appointment ID");
inline const QString Priority = QStringLiteral("Priroity");
inline const QString Name = QStringLiteral("Name");
inline const QString Notes = QStringLiteral("Notes");
inline const QString CheckedIn = QStringLiteral("CheckedIn");
inline const QString Confirmation = QStringLiteral("Confirmation");
inline const QString ExtraInfo = QStringLiteral("Extra Info");
} // namespace Column

// Every column of each table, in the table's order (23 and 26).
const QStringList &personalColumns();
const QStringList &operatingRoomColumns();

// The columns a writer fills, in the order it names them: Personal's 22
// (Extra Info is never written) and OperatingRooms' 25 (nor here).
const QStringList &personalWriteColumns();
const QStringList &operatingRoomWriteColumns();

// The values for those columns from a record; personalName is the owner
// to store (the staff member, the doctor or "Business Center"). Texts are
// stored as empty texts, never as NULL, so that the row can be found again
// by them. The operating rooms' Notes gets no value (NULL).
QVariantList personalValues(const AppointmentRecord &record, const QString &personalName);
QVariantList operatingRoomValues(const AppointmentRecord &record, const QString &personalName);

// How the tables keep a day and a time of day: the day at midnight, the
// time on day zero (30 December 1899).
QDateTime storedDate(const QDate &date);
QDateTime storedTime(const QTime &time);

// A staff member's name as the staff comparisons see it: trimmed, lower-
// cased and without any blank, so "SMITH,JOHN  A" is "Smith, John A".
QString ownerKey(const QString &name);

} // namespace AppointmentTables
