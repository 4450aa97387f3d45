// The writer of the appointment tables: what a new row holds, which row an
// update or a delete finds, series of bookings, and what a drag writes.
// Every check reads the tables back with the sqlite3 tool.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/AppointmentStore.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QTest>

using Entry = AppointmentStore::Entry;
using Result = AppointmentStore::Result;

namespace {

// The owner most checks write and search with. Its comma and blanks matter: staffRowFoundAgain and
// the conflict rows vary them, so a name without them would make those rows meaningless.
const QString Smith = QStringLiteral("Smith, John A");

// The base record for the staff rows, which roomBooking() also builds on. Tests copy it and change
// single fields, so a changed value here shifts the expected texts, lookups and overlaps further
// down. Another patient can be passed in when a second row has to be told apart from the first.
AppointmentRecord staffAppointment(const QString &patient = QStringLiteral("Doe, Jane M"))
{
    AppointmentRecord r;
    r.name = QStringLiteral("DJ000007");
    r.personalName = Smith;
    r.date = QDate(2008, 2, 18);
    r.startTime = QTime(9, 30);
    // 9:30 plus 45 minutes ends at 10:15. The conflict checks rest on both edges: 10:00 overlaps,
    // 10:15 only touches.
    r.duration = 45;
    r.appointmentType = QStringLiteral("Follow-up");
    // The line break shows that a text of several lines is stored unchanged, with carriage return
    // and line feed.
    r.appointmentReason = QStringLiteral("Knee\r\nstill swollen");
    r.appointmentName = patient;
    r.appointmentPhone = QStringLiteral("(555) 555-0101");
    r.appointmentEmail = QStringLiteral("jane@example.org");
    r.age = QStringLiteral("41");
    r.sex = QStringLiteral("F");
    r.comments = QStringLiteral("Bring X-rays");
    // Reads back as decimal 1193046. Red, green and blue parts all differ, so bytes stored in
    // another order would show up.
    r.backColor = 0x123456;
    return r;
}

// Keeps the day, the time from 9:30 to 10:15, the patient, phone and e-mail of the staff record
// and replaces what differs for a room. The personal name is the doctor here, and the appointment
// type is emptied.
AppointmentRecord roomBooking()
{
    AppointmentRecord r = staffAppointment();
    r.room = QStringLiteral("OR 1");
    r.personalName = QStringLiteral("Brown, Amy");
    r.appointmentType.clear();
    r.appointmentReason = QStringLiteral("Arthroscopy");
    r.anesthesiologist = QStringLiteral("Gas, Bob");
    r.anestheticType = QStringLiteral("General");
    return r;
}

} // namespace

// Each check writes through a store and then compares what the sqlite3 tool prints, so an error
// shared by the writing and the reading side of the data layer cannot hide itself. A setting made
// with setRepeat() or setConflictCheck() belongs to one store object; the tests that need one keep
// the store in a local variable, the others take a new store() for each call.
class tst_AppointmentStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<ztest::TestDataFolder> m_data;

    QString db() const { return m_data->filePath(AppointmentTables::FileName); }
    // Returns the tool's output as text: columns are parted by | and rows by a line feed, which is
    // the form the expected strings below are written in.
    QString sql(const QString &statement) const { return ztest::sqlite(db(), statement); }
    // A new store on each call, so nothing but the database file carries over from one write to
    // the next.
    AppointmentStore store() const { return AppointmentStore(m_data->path()); }

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row
    // starts with a folder of its own and may count on empty tables.
    void init() { m_data = std::make_unique<ztest::TestDataFolder>(); }

    // Fills the flags on top of the base record and compares the row column by column, including
    // which columns are NULL and which hold an empty text.
    void newStaffRowHoldsTheTwentyTwoColumns()
    {
        AppointmentRecord r = staffAppointment();
        r.checkedIn = true;
        r.confirmation = AppointmentRecord::Confirmed;
        r.alarm = true;
        // The last argument is the record as it was before the change, by which an update or a
        // delete finds its row. A new row has nothing to find, so it stays empty.
        QCOMPARE(store().write(Entry::Staff, AppointmentStore::AddRow, r, Smith, {}), Result::Written);
        // Expected in the order of the SELECT. Notes is an empty text, so IS NULL gives 0 and the
        // value prints as nothing, while Extra Info is really NULL and gives 1. The start is a
        // full date and time whose day is the fixed 1899-12-30, and Confirmation is stored as a
        // word, not as the record's number.
        QCOMPARE(sql(QStringLiteral("SELECT \"Personal Name\", Date, \"Start Time\", Duration, \"Appointment Type\", "
                                    "\"Appointment Name\", Name, Notes IS NULL, Notes, CheckedIn, Confirmation, "
                                    "BackColor, Comments, \"Appointment Email\", \"Extra Info\" IS NULL FROM Personal")),
                 QStringLiteral("Smith, John A|2008-02-18|1899-12-30 09:30:00|45|Follow-up|Doe, Jane M|DJ000007|0||1|"
                                "Confirmed|1193046|Bring X-rays|jane@example.org|1"));
        // Asked for on its own because the value holds a line break, which would tear the one-line
        // row above apart.
        QCOMPARE(sql(QStringLiteral("SELECT \"Appointment Reason\" FROM Personal")),
                 QStringLiteral("Knee\r\nstill swollen"));
        // Only a value other than 0 is asked for, so the check does not depend on which number
        // stands for true in this column.
        QVERIFY(sql(QStringLiteral("SELECT Alarm FROM Personal")) != QLatin1String("0"));

        // Read back through the data layer: dates as dates, the start a time of day.
        zdb::Database d = zdb::Database::open(db());
        // The values are read straight after opening, without a move: the recordset already stands
        // on the first row, here the only one.
        zdb::Recordset rs = d.openTable(AppointmentTables::Personal);
        // The day comes back with midnight as its time. From the start just the time of day is
        // compared, as its day part means nothing.
        QCOMPARE(rs.value(QStringLiteral("Date")).toDateTime(), QDateTime(QDate(2008, 2, 18), QTime(0, 0)));
        QCOMPARE(rs.value(QStringLiteral("Start Time")).toDateTime().time(), QTime(9, 30));
    }

    // A null QString has to be stored as '' and not as NULL. In SQL, NULL = '' is not true, so a
    // NULL would make the count 0 here.
    void emptyTextsAreStoredAsEmptyTexts()
    {
        AppointmentRecord r = staffAppointment();
        r.appointmentPhone = QString();
        store().write(Entry::Staff, AppointmentStore::AddRow, r, Smith, {});
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM Personal WHERE \"Appointment Phone\" = ''")),
                 QStringLiteral("1"));
        // ... so the row is found again by them.
        AppointmentRecord moved = r;
        // The new record differs from the stored one in the phone, yet the delete succeeds, since
        // the row is looked up by the last argument and not by the record passed first.
        moved.appointmentPhone = QStringLiteral("(555) 555-0199");
        QCOMPARE(store().write(Entry::Staff, AppointmentStore::DeleteRow, moved, Smith, r), Result::Written);
    }

    // An update finds its row by owner (blanks and case ignored), day,
    // start, length and patient; a delete also by type and reason, exactly.
    void staffRowFoundAgain_data()
    {
        // The name put into the row. The lookup uses Smith in each case, so the data rows vary
        // what the table holds and not what is searched for.
        QTest::addColumn<QString>("storedOwner");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("found");
        QTest::newRow("update, same name") << Smith << int(AppointmentStore::UpdateRow) << true;
        // With blanks dropped and case ignored both names become smith,johna, so they are equal
        // although one blank is gone and another doubled.
        QTest::newRow("update, capitals without blanks") << QStringLiteral("SMITH,JOHN  A")
                                                         << int(AppointmentStore::UpdateRow) << true;
        QTest::newRow("update, blanks around") << QStringLiteral("  smith ,john a ") << int(AppointmentStore::UpdateRow)
                                               << true;
        // One other letter is enough: dropping blanks and case must not let different people
        // match.
        QTest::newRow("update, another letter") << QStringLiteral("Smyth, John A") << int(AppointmentStore::UpdateRow)
                                                << false;
        QTest::newRow("delete, same name") << Smith << int(AppointmentStore::DeleteRow) << true;
        // The same spelling that an update accepts. A delete compares the owner exactly and so
        // leaves this row alone.
        QTest::newRow("delete, capitals") << QStringLiteral("SMITH,JOHN  A") << int(AppointmentStore::DeleteRow)
                                          << false;
    }
    void staffRowFoundAgain()
    {
        QFETCH(QString, storedOwner);
        QFETCH(int, mode);
        QFETCH(bool, found);
        const AppointmentRecord stored = staffAppointment();
        // The record itself still names Smith. The Personal Name of the row comes from the owner
        // argument, which is why storedOwner is what the table shows afterwards.
        store().write(Entry::Staff, AppointmentStore::AddRow, stored, storedOwner, {});
        // Start and patient both belong to the search key and both change, so the write succeeds
        // only if it searches with the old record. With the new one it would look for 11:00 and
        // Roe and find nothing.
        AppointmentRecord changed = stored;
        changed.startTime = QTime(11, 0);
        changed.appointmentName = QStringLiteral("Roe, Richard");
        const Result result = store().write(Entry::Staff, mode, changed, Smith, stored);
        QCOMPARE(result, found ? Result::Written : Result::NotFound);
        const QString count = sql(QStringLiteral("SELECT count(*) FROM Personal"));
        // Read for all three outcomes before it is known which one applies. After a delete it is
        // empty and only the count is compared.
        const QString row = sql(QStringLiteral("SELECT \"Personal Name\", \"Start Time\", \"Appointment Name\" FROM Personal"));
        // Three outcomes: not found leaves the row as it was, owner spelling included; an update
        // writes the new start and patient and also replaces the owner by Smith, so SMITH,JOHN  A
        // is gone afterwards; a delete empties the table.
        if (!found)
            QCOMPARE(row, storedOwner + QStringLiteral("|1899-12-30 09:30:00|Doe, Jane M"));
        else if (mode == AppointmentStore::UpdateRow)
            QCOMPARE(row, Smith + QStringLiteral("|1899-12-30 11:00:00|Roe, Richard"));
        else
            QCOMPARE(count, QStringLiteral("0"));
    }

    // Two rows alike in all columns cannot be told apart, so a write must take exactly one, and
    // always the one with the lower rowid. Changing or deleting both would lose a booking.
    void firstOfTwoEqualRowsIsChanged()
    {
        const AppointmentRecord stored = staffAppointment();
        for (int i = 0; i < 2; ++i)
            store().write(Entry::Staff, AppointmentStore::AddRow, stored, Smith, {});
        AppointmentRecord changed = stored;
        changed.comments = QStringLiteral("first");
        store().write(Entry::Staff, AppointmentStore::UpdateRow, changed, Smith, stored);
        // The first row now has the comment "first", but the search still uses the old record with
        // "Bring X-rays". It finds the same row again, as comments are no part of the key, and the
        // second row stays untouched.
        changed.comments = QStringLiteral("again");
        store().write(Entry::Staff, AppointmentStore::UpdateRow, changed, Smith, stored);
        QCOMPARE(sql(QStringLiteral("SELECT Comments FROM Personal ORDER BY rowid")),
                 QStringLiteral("again\nBring X-rays"));
        // The delete too ignores the comments: it takes the row with "again", although the old
        // record says "Bring X-rays".
        store().write(Entry::Staff, AppointmentStore::DeleteRow, changed, Smith, stored);
        QCOMPARE(sql(QStringLiteral("SELECT Comments FROM Personal")), QStringLiteral("Bring X-rays"));
    }

    // Nothing to find: a row deleted elsewhere, a row whose key column is
    // NULL, an empty table.
    void updateWithoutARowWritesNothingAndSaysSo()
    {
        const AppointmentRecord stored = staffAppointment();
        // The table is still empty at this point, for the update and for the delete below.
        QCOMPARE(store().write(Entry::Staff, AppointmentStore::UpdateRow, stored, Smith, stored), Result::NotFound);
        QCOMPARE(store().write(Entry::Staff, AppointmentStore::DeleteRow, stored, Smith, stored), Result::NotFound);
        store().write(Entry::Staff, AppointmentStore::AddRow, stored, Smith, {});
        // A NULL patient equals no text, so the row no longer matches its own old record. The
        // update must report NotFound, raise no error, and also not add a row in its place; the
        // count below stays 1.
        sql(QStringLiteral("UPDATE Personal SET \"Appointment Name\" = NULL"));
        QCOMPARE(store().write(Entry::Staff, AppointmentStore::UpdateRow, stored, Smith, stored), Result::NotFound);
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM Personal")), QStringLiteral("1"));
    }

    // An entry of the business centre has no patient and no owner of its own. The day, the start
    // and the length are enough to find it, and the owner passed in plays no part.
    void businessCenterEntryFoundByPlaceAlone()
    {
        AppointmentRecord entry;
        entry.date = QDate(2008, 2, 19);
        entry.startTime = QTime(13, 15);
        entry.duration = 30;
        entry.comments = QStringLiteral("Staff meeting");
        // The owner text is there to show that it is not stored: the row gets the fixed name
        // Business Center.
        store().write(Entry::BusinessCenter, AppointmentStore::AddRow, entry, QStringLiteral("ignored"), {});
        QCOMPARE(sql(QStringLiteral("SELECT \"Personal Name\", Comments FROM Personal")),
                 QStringLiteral("Business Center|Staff meeting"));
        AppointmentRecord changed = entry;
        changed.comments = QStringLiteral("Lunch");
        changed.backColor = StatusColors::Confirmed;
        changed.confirmation = AppointmentRecord::Confirmed;
        // Found although the owner is empty and the comments, colour and confirmation differ from
        // the old record, because the place is the same.
        QCOMPARE(store().write(Entry::BusinessCenter, AppointmentStore::UpdateRow, changed, {}, entry), Result::Written);
        QCOMPARE(sql(QStringLiteral("SELECT Comments, Confirmation, BackColor FROM Personal")),
                 QStringLiteral("Lunch|Confirmed|64250"));
        // The same record serves as new and as old. Its place never changed, so it still finds the
        // row that now says Lunch.
        QCOMPARE(store().write(Entry::BusinessCenter, AppointmentStore::DeleteRow, changed, {}, changed),
                 Result::Written);
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM Personal")), QStringLiteral("0"));
    }

    void roomBookingFoundByRoomDoctorPlaceAndPatient()
    {
        const AppointmentRecord stored = roomBooking();
        store().write(Entry::Room, AppointmentStore::AddRow, stored, stored.personalName, {});
        // Notes is NULL in this table, while a new row of Personal holds an empty text there. Code
        // that reads both tables has to allow for either.
        QCOMPARE(sql(QStringLiteral("SELECT Room, \"Personal Name\", Anesthesiologist, \"Anesthetic Type\", "
                                    "Notes IS NULL, \"Extra Info\" IS NULL FROM OperatingRooms")),
                 QStringLiteral("OR 1|Brown, Amy|Gas, Bob|General|1|1"));
        // Same doctor in small letters. The room's update compares the doctor exactly and finds
        // nothing, unlike the staff update, which ignores case and blanks.
        AppointmentRecord otherDoctor = stored;
        otherDoctor.personalName = QStringLiteral("brown, amy");
        QCOMPARE(store().write(Entry::Room, AppointmentStore::UpdateRow, stored, stored.personalName, otherDoctor),
                 Result::NotFound);
        AppointmentRecord changed = stored;
        changed.room = QStringLiteral("OR 2");
        // The old record finds the row by OR 1 and Brown, Amy; then both change. The new doctor is
        // taken from the owner argument, since the record passed still names Brown.
        QCOMPARE(store().write(Entry::Room, AppointmentStore::UpdateRow, changed, QStringLiteral("Green, Al"), stored),
                 Result::Written);
        QCOMPARE(sql(QStringLiteral("SELECT Room, \"Personal Name\" FROM OperatingRooms")),
                 QStringLiteral("OR 2|Green, Al"));
    }

    // A drag or a resize changes the place and nothing else of the row.
    void placementUpdateKeepsTheOtherColumns()
    {
        // Gives a value to columns that a schedule item does not carry. Were the whole record
        // written on a drag, these would fall back to the defaults of the snapshot.
        AppointmentRecord stored = staffAppointment();
        stored.alarm = true;
        stored.event = true;
        stored.appointmentId = 77;
        stored.priority = 3;
        stored.foreColor = 0x0000FF;
        store().write(Entry::Staff, AppointmentStore::AddRow, stored, Smith, {});
        // What a schedule item knows of it: no e-mail, default flags and colours.
        AppointmentRecord snapshot = staffAppointment();
        snapshot.appointmentEmail.clear();
        snapshot.backColor = StatusColors::White;
        AppointmentRecord moved = snapshot;
        moved.date = QDate(2008, 2, 21);
        moved.startTime = QTime(14, 45);
        // Fields::Placement limits what is written, not what is searched with. Without it the
        // empty e-mail and the white colour of the snapshot would replace the stored ones.
        QCOMPARE(store().write(Entry::Staff, AppointmentStore::UpdateRow, moved, Smith, snapshot,
                               AppointmentStore::Fields::Placement),
                 Result::Written);
        // Day and start are new; the rest is as first stored, with 255 for 0x0000FF and 1193046
        // for 0x123456 instead of white. Priroity is the column's name in the table, so the query
        // has to spell it that way.
        QCOMPARE(sql(QStringLiteral("SELECT Date, \"Start Time\", Duration, \"Appointment Email\", Alarm <> 0, "
                                    "Event <> 0, \"Appointment ID\", Priroity, ForeColor, BackColor FROM Personal")),
                 QStringLiteral("2008-02-21|1899-12-30 14:45:00|45|jane@example.org|1|1|77|3|255|1193046"));

        // A booking dragged into another room's column keeps its room there.
        AppointmentRecord booking = roomBooking();
        store().write(Entry::Room, AppointmentStore::AddRow, booking, booking.personalName, {});
        AppointmentRecord dragged = booking;
        dragged.room = QStringLiteral("OR 3");
        // A changed e-mail on a drag is dropped, while the room counts as part of the place and is
        // written.
        dragged.appointmentEmail = QStringLiteral("overwritten@example.org");
        QCOMPARE(store().write(Entry::Room, AppointmentStore::UpdateRow, dragged, booking.personalName, booking,
                               AppointmentStore::Fields::Placement),
                 Result::Written);
        QCOMPARE(sql(QStringLiteral("SELECT Room, \"Appointment Email\" FROM OperatingRooms")),
                 QStringLiteral("OR 3|jane@example.org"));
    }

    void seriesDates_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<QDate>>("dates");
        // 3 March 2008 is a Monday, so adding 4 days ends on the Friday.
        const QDate monday(2008, 3, 3);
        // From the first date up to and including Date To.
        QTest::newRow("daily, Monday to Friday")
            << monday << monday.addDays(4) << 1
            << QList<QDate>{monday, monday.addDays(1), monday.addDays(2), monday.addDays(3), monday.addDays(4)};
        QTest::newRow("weekly 03-03 to 03-24")
            << monday << QDate(2008, 3, 24) << 7
            << QList<QDate>{monday, QDate(2008, 3, 10), QDate(2008, 3, 17), QDate(2008, 3, 24)};
        // The dates are counted in days and not by month or year: 28 December plus 7 is 4 January.
        QTest::newRow("weekly over the new year")
            << QDate(2026, 12, 14) << QDate(2027, 1, 4) << 7
            << QList<QDate>{QDate(2026, 12, 14), QDate(2026, 12, 21), QDate(2026, 12, 28), QDate(2027, 1, 4)};
        // After 25 March the next step would be 22 April, past Date To. The series ends by passing
        // the date, so it must not wait to land on it exactly.
        QTest::newRow("monthly steps of 28 days, Date To never met")
            << QDate(2008, 1, 1) << QDate(2008, 3, 31) << 28
            << QList<QDate>{QDate(2008, 1, 1), QDate(2008, 1, 29), QDate(2008, 2, 26), QDate(2008, 3, 25)};
        QTest::newRow("monthly steps of 28 days, on Date To")
            << QDate(2008, 1, 1) << QDate(2008, 3, 25) << 28
            << QList<QDate>{QDate(2008, 1, 1), QDate(2008, 1, 29), QDate(2008, 2, 26), QDate(2008, 3, 25)};
        QTest::newRow("weekly, stepping past Date To ends")
            << monday << QDate(2008, 3, 12) << 7 << QList<QDate>{monday, QDate(2008, 3, 10)};
        QTest::newRow("Date To on the first day") << monday << monday << 1 << QList<QDate>{monday};
        // An end before the start gives no date at all, not even the first.
        QTest::newRow("Date To before the first day") << monday << monday.addDays(-3) << 1 << QList<QDate>{};
        // A step of -1 stands for no choice and gives the first day only. Stepping by it would
        // move away from Date To and never reach the end.
        QTest::newRow("no step chosen") << monday << monday.addDays(9) << -1 << QList<QDate>{monday};
    }
    void seriesDates()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, until);
        QFETCH(int, step);
        QFETCH(QList<QDate>, dates);
        QCOMPARE(AppointmentStore::seriesDates(first, until, step), dates);
    }

    // The first day comes from the booking, the end and the step from setRepeat(). Monday 3 March
    // to Friday 7 March in steps of one day makes five rows.
    void seriesAddsOneRowPerDate()
    {
        AppointmentRecord booking = roomBooking();
        booking.date = QDate(2008, 3, 3);
        AppointmentStore s = store();
        s.setRepeat(QDate(2008, 3, 7), 1);
        QCOMPARE(s.write(Entry::Room, AppointmentStore::AddSeries, booking, booking.personalName, {}), Result::Written);
        // The inner SELECT sorts by rowid so that the dates are listed in the order in which the
        // rows were added.
        QCOMPARE(
            sql(QStringLiteral("SELECT group_concat(Date, ',') FROM (SELECT Date FROM OperatingRooms ORDER BY rowid)")),
            QStringLiteral("2008-03-03,2008-03-04,2008-03-05,2008-03-06,2008-03-07"));
        // Reason, room and start joined give one distinct text for all five rows: only the day
        // differs within a series.
        QCOMPARE(sql(QStringLiteral("SELECT count(DISTINCT \"Appointment Reason\" || Room || \"Start Time\") "
                                    "FROM OperatingRooms")),
                 QStringLiteral("1"));
        // A series of the staff or the business centre is no write mode.
        QCOMPARE(s.write(Entry::Staff, AppointmentStore::AddSeries, staffAppointment(), Smith, {}), Result::Written);
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM Personal")), QStringLiteral("0"));
    }

    // Every date of a series is checked against the stored bookings of
    // the room, whether the schedule shows it or not.
    void seriesConflictsFoundOnEveryDate()
    {
        // Two bookings in OR 1 exactly four weeks apart, so both fall on dates of the weekly
        // series checked below, with free weeks between them.
        AppointmentRecord stored = roomBooking();
        for (const QDate &d : {QDate(2008, 3, 5), QDate(2008, 4, 2)}) {
            stored.date = d;
            store().write(Entry::Room, AppointmentStore::AddRow, stored, stored.personalName, {});
        }
        AppointmentRecord otherRoom = stored;
        otherRoom.room = QStringLiteral("OR 2");
        // 19 March is also a date of the series, and the time is the same, but the room is
        // another. It must not appear among the conflicts of OR 1.
        otherRoom.date = QDate(2008, 3, 19);
        store().write(Entry::Room, AppointmentStore::AddRow, otherRoom, otherRoom.personalName, {});
        // Nine Wednesdays from 5 March to 30 April. The search has to go on after the first hit,
        // or 2 April would be lost.
        const QList<QDate> weekly = AppointmentStore::seriesDates(QDate(2008, 3, 5), QDate(2008, 4, 30), 7);
        // 9:30 to 10:15 stored; 10:00 overlaps, 10:15 only touches.
        QCOMPARE(store().roomConflicts(QStringLiteral("OR 1"), weekly, QTime(10, 0), 30),
                 (QList<QDate>{QDate(2008, 3, 5), QDate(2008, 4, 2)}));
        // 10:15 is where the stored booking ends, and below 9:00 plus 30 minutes ends where it
        // starts. Both edges are free, so bookings can follow each other without a gap.
        QCOMPARE(store().roomConflicts(QStringLiteral("OR 1"), weekly, QTime(10, 15), 30), QList<QDate>());
        QCOMPARE(store().roomConflicts(QStringLiteral("OR 1"), weekly, QTime(9, 0), 30), QList<QDate>());
    }

    // With the check on, a booking that overlaps a stored one of the same
    // staff member or room writes nothing. Touching, another staff member
    // or room do not count.
    void conflictCheckedInTheWrite_data()
    {
        // Chooses the table and with it the meaning of owner: a staff name if false, a room if
        // true.
        QTest::addColumn<bool>("room");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<bool>("conflict");
        // Stored: 9:30 to 10:15.
        QTest::newRow("staff overlaps") << false << Smith << QTime(10, 0) << true;
        // 45 minutes from 9:00 run to 9:45, so the new booking begins before the stored one and
        // reaches 15 minutes into it.
        QTest::newRow("staff encloses") << false << Smith << QTime(9, 0) << true;
        // The check compares staff names as the update does, without blanks and case. An exact
        // comparison would let the same person be booked twice.
        QTest::newRow("staff in other letters and blanks")
            << false << QStringLiteral("SMITH,JOHN  A") << QTime(9, 30) << true;
        QTest::newRow("staff touches") << false << Smith << QTime(10, 15) << false;
        QTest::newRow("other staff") << false << QStringLiteral("Brown, Amy") << QTime(9, 30) << false;
        QTest::newRow("room overlaps") << true << QStringLiteral("OR 1") << QTime(9, 45) << true;
        // 8:45 plus 45 minutes ends at 9:30, just where the stored booking begins.
        QTest::newRow("room touches") << true << QStringLiteral("OR 1") << QTime(8, 45) << false;
        // The doctor stays the same in this row, so it also shows that one doctor in two rooms at
        // the same time is no conflict for the room check.
        QTest::newRow("other room") << true << QStringLiteral("OR 2") << QTime(9, 30) << false;
    }
    void conflictCheckedInTheWrite()
    {
        QFETCH(bool, room);
        QFETCH(QString, owner);
        QFETCH(QTime, start);
        QFETCH(bool, conflict);
        const Entry entry = room ? Entry::Room : Entry::Staff;
        const AppointmentRecord stored = room ? roomBooking() : staffAppointment();
        QCOMPARE(store().write(entry, AppointmentStore::AddRow, stored, stored.personalName, {}), Result::Written);
        AppointmentRecord booking = stored;
        // Another patient than the stored one: what counts is the time of the staff member or
        // room, not whose appointment it is.
        booking.appointmentName = QStringLiteral("Roe, Richard");
        booking.startTime = start;
        if (room)
            booking.room = owner;
        AppointmentStore s = store();
        s.setConflictCheck(true);
        // For a room the owner argument is the doctor, and the room travels in the record. For
        // staff the owner is the name under test.
        QCOMPARE(s.write(entry, AppointmentStore::AddRow, booking, room ? booking.personalName : owner, {}),
                 conflict ? Result::Conflict : Result::Written);
        // A refused write must leave the one stored row alone; an accepted one makes two.
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM %1").arg(room ? "OperatingRooms" : "Personal")),
                 conflict ? QStringLiteral("1") : QStringLiteral("2"));
        // Without the check (the user answered Yes) it is stored.
        s.setConflictCheck(false);
        QCOMPARE(s.write(entry, AppointmentStore::AddRow, booking, room ? booking.personalName : owner, {}),
                 Result::Written);
    }

    // A changed booking is not in its own way; moved onto another it is
    // refused and nothing of it changes. A series is refused whole when one
    // of its dates meets a stored booking.
    void updatesAndSeriesChecked()
    {
        // Two bookings of Smith: 9:30 to 10:15 and 11:00 to 11:45.
        const AppointmentRecord a = staffAppointment();
        AppointmentRecord b = staffAppointment(QStringLiteral("Roe, Richard"));
        b.startTime = QTime(11, 0);
        store().write(Entry::Staff, AppointmentStore::AddRow, a, Smith, {});
        store().write(Entry::Staff, AppointmentStore::AddRow, b, Smith, {});
        AppointmentStore s = store();
        s.setConflictCheck(true);
        AppointmentRecord longer = a;
        // 9:30 to 10:30 overlaps the row's own stored time and nothing else. If the check did not
        // leave out the row being changed, no appointment could be lengthened or shifted a little.
        longer.duration = 60;
        QCOMPARE(s.write(Entry::Staff, AppointmentStore::UpdateRow, longer, Smith, a), Result::Written);
        AppointmentRecord moved = longer;
        // 10:45 plus 60 minutes runs to 11:45 and meets the booking at 11:00. The query below
        // still shows 9:30 with 60 minutes: the earlier change stands, the refused one left no
        // trace.
        moved.startTime = QTime(10, 45);
        QCOMPARE(s.write(Entry::Staff, AppointmentStore::UpdateRow, moved, Smith, longer,
                         AppointmentStore::Fields::Placement),
                 Result::Conflict);
        QCOMPARE(sql(QStringLiteral("SELECT group_concat(\"Start Time\" || '+' || Duration, ',') FROM Personal")),
                 QStringLiteral("1899-12-30 09:30:00+60,1899-12-30 11:00:00+45"));

        AppointmentRecord stored = roomBooking();
        stored.date = QDate(2008, 3, 19);
        store().write(Entry::Room, AppointmentStore::AddRow, stored, stored.personalName, {});
        AppointmentRecord series = roomBooking();
        series.date = QDate(2008, 3, 5);
        // The series falls on 5, 12, 19 and 26 March, and 19 March is taken. The two dates before
        // it are free, so a store that wrote row by row until the first conflict would leave more
        // than the one row counted below.
        s.setRepeat(QDate(2008, 4, 1), 7);
        QCOMPARE(s.write(Entry::Room, AppointmentStore::AddSeries, series, series.personalName, {}), Result::Conflict);
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM OperatingRooms")), QStringLiteral("1"));
        // The stored booking being changed is left out of the room's check too.
        QCOMPARE(store().roomConflicts(QStringLiteral("OR 1"), {stored.date}, stored.startTime, 30),
                 QList<QDate>{stored.date});
        // The last argument names a stored booking to leave out, by its record. Without it the
        // call above reports the booking as being in its own way.
        QCOMPARE(store().roomConflicts(QStringLiteral("OR 1"), {stored.date}, stored.startTime, 30, &stored),
                 QList<QDate>());
    }

    // With the file gone, the write must throw and not return a Result, and it must not start a
    // new empty database. Callers therefore need to handle the exception besides the three
    // results.
    void missingDatabaseIsADatabaseError()
    {
        QFile::remove(db());
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, store().write(Entry::Staff, AppointmentStore::AddRow,
                                                              staffAppointment(), Smith, {}));
    }

    // One record goes through the cases in turn, so each step starts from what the last call left
    // behind. With true the status gives the colour and the passed 0x111111 is not used; with
    // false the passed colour is taken.
    void statusColours()
    {
        AppointmentRecord r;
        // Checked in wins over Confirmed: the colour is that of the check-in, while the
        // confirmation keeps its value.
        r.checkedIn = true;
        r.confirmation = AppointmentRecord::Confirmed;
        r.applyStatusColour(true, 0x111111);
        QCOMPARE(r.backColor, 9895780L);
        QCOMPARE(r.confirmation, int(AppointmentRecord::Confirmed));
        r.checkedIn = false;
        r.applyStatusColour(true, 0x111111);
        QCOMPARE(r.backColor, 64250L);
        // Neither checked in nor confirmed: with true this counts as a cancellation, and the call
        // changes the confirmation to Canceled besides the colour.
        r.confirmation = AppointmentRecord::NotConfirmed;
        r.applyStatusColour(true, 0x111111);
        QCOMPARE(r.backColor, 3289855L);
        QCOMPARE(r.confirmation, int(AppointmentRecord::Canceled));
        // Set back because the call before turned it into Canceled.
        r.confirmation = AppointmentRecord::NotConfirmed;
        r.applyStatusColour(false, 0x111111);
        QCOMPARE(r.backColor, 0x111111L);
        QCOMPARE(AppointmentRecord::confirmationFromText(QString()), 0);
        // The words are compared with their case. An unknown word and an empty one give 0, and
        // only the exact Canceled gives 2.
        QCOMPARE(AppointmentRecord::confirmationFromText(QStringLiteral("canceled")), 0);
        QCOMPARE(AppointmentRecord::confirmationFromText(QStringLiteral("Canceled")), 2);
    }
};

// The class with Q_OBJECT stands in a source file and not in a header, so the generated .moc has
// to be included at the end, after the class is complete.
ZENTA_TEST_CLASS(tst_AppointmentStore)
#include "tst_appointmentstore.moc"
