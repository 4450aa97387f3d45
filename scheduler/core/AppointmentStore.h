#pragma once

#include "scheduler/core/AppointmentRecord.h"

#include "shared/patients/ChangedElsewhere.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// The one writer of the appointment tables: adds, updates and deletes the
// rows of staff appointments and business-centre entries (Personal) and of
// operating-room bookings (OperatingRooms), and adds a series of bookings.
//
// The tables have no key. A stored appointment is found again by the
// values it had when the schedule showed it (the snapshot): the first row
// in table order whose identifying columns equal them.
//
//   entry            update matches on                    delete matches on
//   staff            Personal Name (blanks and case        Personal Name, Date, Start Time,
//                    ignored), Date, Start Time,           Duration, Appointment Type,
//                    Duration, Appointment Name            Appointment Reason, Appointment Name
//   business centre  Personal Name, Date, Start Time, Duration (both)
//   operating room   Room, Personal Name, Date, Start Time, Duration, Appointment Name (both)
//
// All but the staff update's name compare exactly (texts with case; a NULL
// cell never equals). When no row matches, nothing is written and the
// result says so. The data layer checks that the row found is still as it
// was read when it writes it, so a row another workstation changed in
// between is never overwritten (zdb::DbError).
//
// A dialog's update writes over the row as the dialog read it
// (setAsRead): what another workstation stored meanwhile in a field the
// dialog left as it showed it (a patient checked in at the front desk, the
// comments) stays, every other field takes the dialog's value; a field both
// changed takes the dialog's value and is named for the user to be told.
//
// Every call opens the database, writes in one transaction and closes it.
// Errors are zdb::DbError; the caller tells the user.
//
// Several workstations book at once. With the conflict check on, a staff
// or operating-room booking (an add, a series, an update) is first held
// against the stored bookings of the same staff member (Personal Name,
// blanks and case ignored) or room (Room, exactly) on its day, inside the
// transaction that would write it. The transaction takes the database's
// write lock at its start, so a second workstation saving at the same
// moment waits and then sees the first one's row. A booking that overlaps a
// stored one (touching does not count; the row an update changes is not in
// its own way) writes nothing: Result::Conflict, and the caller asks the
// user.
class AppointmentStore
{
public:
    enum WriteMode { AddRow = 1, UpdateRow = 2, DeleteRow = 3, AddSeries = 4 };
    enum class Entry { Staff, Room, BusinessCenter };
    // What an update writes: every column of the list, or only the
    // appointment's place (Date, Start Time, Duration and, for operating
    // rooms, Room), which is what a drag or a resize changes.
    enum class Fields { All, Placement };
    enum class Result { Written, NotFound, Conflict };

    explicit AppointmentStore(const QString &dataFolder);

    // pending: the values to write; personalName: the owner stored in
    // "Personal Name" (staff member, doctor; "Business Center" is taken for
    // business-centre entries whatever is passed); snapshot: the values that
    // find the row for UpdateRow and DeleteRow. AddSeries (operating rooms
    // only) adds one row for every date of seriesDates(pending.date,
    // repeatUntil, repeatDays). Any other mode writes nothing.
    Result write(Entry entry, int mode, const AppointmentRecord &pending, const QString &personalName,
                 const AppointmentRecord &snapshot, Fields fields = Fields::All);
    void setRepeat(const QDate &until, long days)
    {
        m_repeatUntil = until;
        m_repeatDays = days;
    }
    // Whether write() holds staff and room bookings against the stored
    // ones first (off: the user has accepted the overlap).
    void setConflictCheck(bool on) { m_checkConflicts = on; }
    // The row as the dialog read it (readRow, with the values of what the
    // dialog showed: valuesOf), for an update of every field: the fields
    // another workstation changed since and the dialog did not are left as
    // stored then (RowAsRead::write); fields changed here and there go to
    // elsewhere. None (the default, or an empty one): the update writes
    // every field.
    void setAsRead(const zshared::RowAsRead *asRead, QList<zshared::FieldChangedElsewhere> *elsewhere)
    {
        m_asRead = asRead;
        m_elsewhere = elsewhere;
    }
    // Whether the last update left a field as another workstation had
    // stored it.
    bool keptTheirs() const { return m_keptTheirs; }

    // The texts of the stored row an update with this snapshot would change
    // (RowAsRead::textsOf of writeColumns); empty when there is none.
    QStringList readRow(Entry entry, const AppointmentRecord &snapshot) const;
    // The columns write() fills, and the values it writes for a record and
    // its owner.
    static const QStringList &writeColumns(Entry entry);
    static QVariantList valuesOf(Entry entry, const AppointmentRecord &record, const QString &personalName);

    // The dates of a series: from first, every step days, up to and
    // including until (a series booked to a date has that date too, when a
    // step lands on it); an until before first gives none. The loop ends
    // whether a step lands on until or not. A step below 1 or no until
    // gives first alone.
    static QList<QDate> seriesDates(const QDate &first, const QDate &until, long step);

    // The dates on which a booking of that room, start and length would
    // overlap a stored booking of the room (read from the table, so dates
    // outside the shown days count too). own: the stored booking being
    // changed (its first row, as write() finds it), which is not in its own
    // way; none for a new booking.
    QList<QDate> roomConflicts(const QString &room, const QList<QDate> &dates, const QTime &start, long minutes,
                               const AppointmentRecord *own = nullptr) const;

    QString databasePath() const;

private:
    QString m_dataFolder;
    QDate m_repeatUntil;
    long m_repeatDays = 1;
    bool m_checkConflicts = false;
    const zshared::RowAsRead *m_asRead = nullptr;
    QList<zshared::FieldChangedElsewhere> *m_elsewhere = nullptr;
    bool m_keptTheirs = false;
};
