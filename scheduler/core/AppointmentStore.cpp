/*
 * Writes, finds and checks appointments in the two appointment tables, which have no key, so a
 * stored row is recognised by comparing its cells with a snapshot. The matching rule in matches()
 * is shared by the update, the delete, the conflict check and the read for a dialog, so all of
 * them settle on the same first row. write() picks table, owner and values, then checks and
 * changes the table inside one transaction; an early return leaves before anything was written.
 * setRepeat, setConflictCheck and setAsRead leave state in the object that write() uses, so they
 * must be called before it.
 */
#include "scheduler/core/AppointmentStore.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/schedule/ScheduleConflictChecker.h"

#include <QDir>

using namespace AppointmentTables;

namespace {

// A NULL cell is refused even for an empty key, while a stored empty text equals one. The type
// test keeps a number or date from matching through its text form.
bool sameText(const zdb::Recordset &rs, const QString &column, const QString &key)
{
    return !rs.isNull(column) && rs.value(column).typeId() == QMetaType::QString && rs.text(column) == key;
}

// An invalid key matches nothing, so a snapshot without a proper day or time cannot hit a row
// whose cell is empty.
bool sameDateTime(const zdb::Recordset &rs, const QString &column, const QDateTime &key)
{
    const QVariant v = rs.value(column);
    return key.isValid() && v.typeId() == QMetaType::QDateTime && v.toDateTime() == key;
}

// Both integer widths are accepted, since the type depends on how the column is read. NULL must be
// refused first: it would convert to 0 and equal a key of 0.
bool sameLong(const zdb::Recordset &rs, const QString &column, long key)
{
    const QVariant v = rs.value(column);
    if (v.isNull() || (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int))
        return false;
    return v.toLongLong() == key;
}

// Day, start and length: part of every rule.
bool samePlace(const zdb::Recordset &rs, const AppointmentRecord &key)
{
    return sameDateTime(rs, Column::Date, storedDate(key.date))
           && sameDateTime(rs, Column::StartTime, storedTime(key.startTime))
           && sameLong(rs, Column::Duration, key.duration);
}

// Chooses the identifying columns by kind of entry; mode matters for staff rows alone. A column
// added here narrows what updates, deletes and conflict checks can find.
bool matches(AppointmentStore::Entry entry, int mode, const zdb::Recordset &rs, const AppointmentRecord &key,
             const QString &keyName)
{
    switch (entry) {
    case AppointmentStore::Entry::Staff:
        if (mode == AppointmentStore::UpdateRow)
            return !rs.isNull(Column::PersonalName) && ownerKey(rs.text(Column::PersonalName)) == ownerKey(keyName)
                   && samePlace(rs, key) && sameText(rs, Column::AppointmentName, key.appointmentName);
        // A staff delete also compares type and reason, and takes the name exactly, so that of two
        // similar rows the one shown is removed.
        return sameText(rs, Column::PersonalName, keyName) && samePlace(rs, key)
               && sameText(rs, Column::AppointmentType, key.appointmentType)
               && sameText(rs, Column::AppointmentReason, key.appointmentReason)
               && sameText(rs, Column::AppointmentName, key.appointmentName);
    case AppointmentStore::Entry::BusinessCenter:
        return sameText(rs, Column::PersonalName, keyName) && samePlace(rs, key);
    case AppointmentStore::Entry::Room:
        return sameText(rs, Column::Room, key.room) && sameText(rs, Column::PersonalName, keyName)
               && samePlace(rs, key) && sameText(rs, Column::AppointmentName, key.appointmentName);
    }
    return false;
}

// Whether the row an update or a delete would change is stored.
bool hasRow(zdb::Database &db, AppointmentStore::Entry entry, const QString &table, const AppointmentRecord &key,
            const QString &keyName)
{
    // With a valid day the date lookup hands over that day's rows; without one the whole table is
    // walked.
    zdb::Recordset rs = key.date.isValid() ? db.findRows(table, Column::Date, storedDate(key.date))
                                           : db.openTable(table);
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        if (matches(entry, AppointmentStore::UpdateRow, rs, key, keyName))
            return true;
    return false;
}

// Seconds are dropped, as bookings are kept to the minute: 09:30 gives 570.
int minuteOfDay(const QTime &time)
{
    return time.hour() * 60 + time.minute();
}

// The dates of dates on which a booking of owner (a room, or a staff
// member compared as the staff comparisons do) from start for minutes
// overlaps a stored row. own: the booking being changed, whose first row
// on its day (the row an update finds) is skipped; ownName is the name
// that row carries.
QList<QDate> storedOverlaps(zdb::Database &db, AppointmentStore::Entry entry, const QString &owner,
                            const QList<QDate> &dates, const QTime &start, long minutes, const AppointmentRecord *own,
                            const QString &ownName)
{
    QList<QDate> found;
    if (!start.isValid())
        return found;
    const bool rooms = entry == AppointmentStore::Entry::Room;
    const QString table = rooms ? OperatingRooms : Personal;
    const QString staffKey = ownerKey(owner);
    // Times become minutes since midnight: 09:30 for 45 minutes runs from 570 to 615, so a stored
    // row starting at 10:15 (615) touches it without overlapping. A negative length counts as 0.
    const int nS = minuteOfDay(start);
    const int nE = nS + int(qMax(0L, minutes));
    for (const QDate &day : dates) {
        // A day already reported is not searched again, so the result holds no day twice.
        if (!day.isValid() || found.contains(day))
            continue;
        // Starts out true when there is no row to leave out: a new booking, or a changed one whose
        // old day is not this day.
        bool ownSkipped = !own || own->date != day;
        zdb::Recordset rs = db.findRows(table, Column::Date, storedDate(day));
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            if (rooms ? !sameText(rs, Column::Room, owner)
                      : rs.isNull(Column::PersonalName) || ownerKey(rs.text(Column::PersonalName)) != staffKey)
                continue;
            // One row at most is passed over. A second row with the same identifying values still
            // counts as an overlap, because an update changes just the first.
            if (!ownSkipped && matches(entry, AppointmentStore::UpdateRow, rs, *own, ownName)) {
                ownSkipped = true;
                continue;
            }
            // A row with no usable start time cannot be placed in the day and blocks nothing.
            const QDateTime at = rs.value(Column::StartTime).toDateTime();
            if (!at.isValid())
                continue;
            // A row without a length takes no time.
            const int eS = minuteOfDay(at.time());
            const int eE = eS + int(qMax(0LL, rs.value(Column::Duration).toLongLong()));
            if (zui::ScheduleConflictChecker::overlaps(nS, nE, eS, eE)) {
                // One overlap settles the day, so the remaining rows need no look.
                found << day;
                break;
            }
        }
    }
    // The caller gets the days in calendar order, whatever order it passed them in.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

AppointmentStore::AppointmentStore(const QString &dataFolder) : m_dataFolder(dataFolder) {}

QString AppointmentStore::databasePath() const
{
    return QDir(m_dataFolder).filePath(FileName);
}

// From 1 March until 15 March with step 7 this gives the 1st, 8th and 15th; until 14 March it
// gives the 1st and 8th. The step test comes before the loop because a step of 0 would never move
// past the first day.
QList<QDate> AppointmentStore::seriesDates(const QDate &first, const QDate &until, long step)
{
    QList<QDate> dates;
    if (!first.isValid())
        return dates;
    if (step < 1 || !until.isValid())
        return {first};
    for (QDate d = first; d.isValid() && d <= until; d = d.addDays(step))
        dates << d;
    return dates;
}

AppointmentStore::Result AppointmentStore::write(Entry entry, int mode, const AppointmentRecord &pending,
                                                 const QString &personalName, const AppointmentRecord &snapshot,
                                                 Fields fields)
{
    const bool rooms = entry == Entry::Room;
    const QString table = rooms ? OperatingRooms : Personal;
    const QString owner = entry == Entry::BusinessCenter ? BusinessCenter : personalName;
    // The snapshot names the row as the schedule showed it: the business
    // centre's name, or the staff member or doctor the edit began with.
    const QString keyName = entry == Entry::BusinessCenter ? BusinessCenter : snapshot.personalName;
    // Cleared on each call, so that keptTheirs() never reports an earlier update.
    m_keptTheirs = false;

    QStringList names = writeColumns(entry);
    QVariantList values = valuesOf(entry, pending, owner);
    // A move or resize cuts the lists down to the place columns. Each value is looked up by its
    // column's position in the full list, so names and values stay paired; the other cells of the
    // row are not touched.
    if (fields == Fields::Placement) {
        QStringList placeNames{Column::Date, Column::StartTime, Column::Duration};
        if (rooms)
            placeNames << Column::Room;
        QVariantList placeValues;
        for (const QString &n : placeNames)
            placeValues << values.at(names.indexOf(n));
        names = placeNames;
        values = placeValues;
    }

    zdb::Database db = zdb::Database::open(databasePath());
    zdb::Transaction transaction(db);
    // The check and the write are one transaction: no other workstation
    // can store a booking in between.
    if (m_checkConflicts && entry != Entry::BusinessCenter
        && (mode == AddRow || mode == AddSeries || mode == UpdateRow)) {
        // An update whose row is gone (changed or removed at another
        // workstation) is told as such, not as a conflict with its own
        // changed row.
        if (mode == UpdateRow && !hasRow(db, entry, table, snapshot, keyName))
            return Result::NotFound;
        // An update is checked on the day it moves to, which may differ from the snapshot's day. A
        // series is checked on all its dates before the first row is added, so one overlap stops
        // the whole series.
        const QList<QDate> dates = mode == AddSeries ? seriesDates(pending.date, m_repeatUntil, m_repeatDays)
                                                     : QList<QDate>{pending.date};
        // The snapshot is passed for an update alone; an add has no stored row of its own to leave
        // out.
        if (!storedOverlaps(db, entry, rooms ? pending.room : owner, dates, pending.startTime, pending.duration,
                            mode == UpdateRow ? &snapshot : nullptr, keyName)
                 .isEmpty())
            return Result::Conflict;
    }
    Result result = Result::Written;
    switch (mode) {
    case AddRow:
        db.addRow(table, names, values);
        break;
    case AddSeries: {
        if (!rooms)
            break;
        // The rows of a series differ in their date alone, so one value list is reused with that
        // cell replaced each time. Without a prior setRepeat the until date is null and a single
        // row is added.
        const int dateAt = names.indexOf(Column::Date);
        for (const QDate &d : seriesDates(pending.date, m_repeatUntil, m_repeatDays)) {
            values[dateAt] = storedDate(d);
            db.addRow(table, names, values);
        }
        break;
    }
    case UpdateRow:
    case DeleteRow: {
        // Only rows of the appointment's day can match: the walk takes
        // them in table order from the index of the dates.
        zdb::Recordset rs = snapshot.date.isValid() ? db.findRows(table, Column::Date, storedDate(snapshot.date))
                                                    : db.openTable(table);
        // Stays NotFound unless the walk below reaches a matching row.
        result = Result::NotFound;
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            if (!matches(entry, mode, rs, snapshot, keyName))
                continue;
            if (mode == UpdateRow && fields == Fields::All && m_asRead && !m_asRead->isEmpty()) {
                // Over the row as it is stored now: what another workstation
                // changed and the dialog did not stays.
                m_keptTheirs = m_asRead->write(rs, names, values, m_elsewhere).keptTheirs;
            } else if (mode == UpdateRow) {
                // Reached by a drag or resize, and by a full update without a row as read: the
                // listed columns are overwritten with the pending values.
                rs.setValues(names, values);
                rs.update();
            } else {
                rs.deleteCurrent();
            }
            result = Result::Written;
            // Stops after the first match, so further rows with the same identifying values remain
            // as they are.
            break;
        }
        break;
    }
    default:
        break;
    }
    // Changes become lasting here; an exception thrown earlier skips this line.
    transaction.commit();
    return result;
}

const QStringList &AppointmentStore::writeColumns(Entry entry)
{
    return entry == Entry::Room ? operatingRoomWriteColumns() : personalWriteColumns();
}

// The values come in the order of writeColumns(), which write() relies on when it pairs them by
// position. A dialog uses the same pair of functions to describe what it showed.
QVariantList AppointmentStore::valuesOf(Entry entry, const AppointmentRecord &record, const QString &personalName)
{
    if (entry == Entry::Room)
        return operatingRoomValues(record, personalName);
    return personalValues(record, entry == Entry::BusinessCenter ? BusinessCenter : personalName);
}

// Matches by the update rule even if a delete follows, so the texts belong to the row an update
// would change. They come in the order of writeColumns().
QStringList AppointmentStore::readRow(Entry entry, const AppointmentRecord &snapshot) const
{
    const QString table = entry == Entry::Room ? OperatingRooms : Personal;
    const QString keyName = entry == Entry::BusinessCenter ? BusinessCenter : snapshot.personalName;
    zdb::Database db = zdb::Database::open(databasePath());
    zdb::Recordset rs = snapshot.date.isValid() ? db.findRows(table, Column::Date, storedDate(snapshot.date))
                                                : db.openTable(table);
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        if (matches(entry, UpdateRow, rs, snapshot, keyName))
            return zshared::RowAsRead::textsOf(rs, writeColumns(entry));
    return {};
}

// Looks without a write transaction, so the answer may be outdated by the time of saving; write()
// repeats the test under its lock when the conflict check is on. The own row is sought under the
// doctor it was stored with.
QList<QDate> AppointmentStore::roomConflicts(const QString &room, const QList<QDate> &dates, const QTime &start,
                                             long minutes, const AppointmentRecord *own) const
{
    if (!start.isValid() || dates.isEmpty())
        return {};
    zdb::Database db = zdb::Database::open(databasePath());
    return storedOverlaps(db, Entry::Room, room, dates, start, minutes, own, own ? own->personalName : QString());
}
