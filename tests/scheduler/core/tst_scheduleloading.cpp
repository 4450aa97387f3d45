// Filling the schedule from the appointment tables: which rows each mode
// shows, under which owner, with which texts; and the free-slot search.

#include "platform/db/Database.h"
#include "platform/ui/schedule/ScheduleModel.h"
#include "scheduler/core/AppointmentItemText.h"
#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/AppointmentStore.h"
#include "scheduler/core/FreeSlotSearch.h"
#include "scheduler/core/ScheduleLoading.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QTest>

using Entry = AppointmentStore::Entry;

namespace {

// The tests use this one spelling both when writing rows and in the expected texts, so changing it
// also changes what the differently spelled variants have to match.
const QString Smith = QStringLiteral("Smith, John A");

// Builds a fully filled record, so that a test sets only the fields it is about. The room and
// anesthesia fields stay as the record's constructor leaves them, and room tests set them
// themselves. The literals here reappear in the expected captions and detail texts below.
AppointmentRecord appointment(const QDate &date, const QTime &start, long minutes,
                              const QString &patient = QStringLiteral("Doe, Jane M"))
{
    AppointmentRecord r;
    r.name = QStringLiteral("DJ000007");
    r.date = date;
    r.startTime = start;
    r.duration = minutes;
    r.appointmentType = QStringLiteral("Follow-up");
    r.appointmentReason = QStringLiteral("Knee");
    r.appointmentName = patient;
    r.appointmentPhone = QStringLiteral("555-0101");
    r.age = QStringLiteral("41");
    r.sex = QStringLiteral("F");
    r.comments = QStringLiteral("Bring X-rays");
    r.backColor = 0x123456;
    r.confirmation = AppointmentRecord::Confirmed;
    return r;
}

// Texts of every item, sorted, for comparisons that do not depend on keys.
QStringList itemsOf(const zui::ScheduleModel &model)
{
    QStringList list;
    // Each item becomes one line: date, start, owner, minutes and the caption's first line. The
    // three-argument arg() fills %1 to %3 in one pass, so a percent sign in one of those texts
    // cannot be taken for another of the three places.
    model.Items().forEach([&](const zui::ScheduleItem *item) {
        list << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(item->ItemDate().toString(Qt::ISODate), item->StartText(), item->OwnerName())
                    .arg(item->Minutes())
                    .arg(item->Caption().section(QStringLiteral("\r\n"), 0, 0));
    });
    // The sort is by text, so the ISO date orders the days correctly, but within a day the
    // twelve-hour start text decides: "02:30  PM" would come before "09:00  AM". Expected lists
    // must be written in that order.
    list.sort();
    return list;
}

// Gives each owner as name@position. The loop index and the position are different numbers: with
// an unnamed room in second place, the owner at index 1 is "OR 3@3".
QStringList ownersOf(const zui::ScheduleModel &model)
{
    QStringList list;
    for (int i = 0; i < model.Owners().Count(); ++i)
        list << QStringLiteral("%1@%2").arg(model.Owners().Name(i)).arg(model.Owners().Position(i));
    return list;
}

} // namespace

// Each test writes rows into a fresh data folder through add(), opens the database there, sets the
// model's owners and then loads the items. What the model then holds is compared as text through
// itemsOf() and ownersOf(). The free-slot tests leave the model out and hand the folder's path
// straight to the search.
class tst_ScheduleLoading : public QObject
{
    Q_OBJECT

    std::unique_ptr<ztest::TestDataFolder> m_data;
    // Lives as long as the test object, across all tests and data rows, so init() has to empty it
    // each time.
    zui::ScheduleModel m_model;

    // Usable only once init() has created the folder, since m_data is null before that.
    QString db() const { return m_data->filePath(AppointmentTables::FileName); }
    void add(Entry entry, const AppointmentRecord &r, const QString &owner)
    {
        AppointmentStore(m_data->path()).write(entry, AppointmentStore::AddRow, r, owner, {});
    }
    zdb::Database open() const { return zdb::Database::open(db()); }

private slots:
    // Qt Test runs this before each test function and again before each row of a data-driven one,
    // so a row written for one case is never seen by the next.
    void init()
    {
        // The new folder is created before the assignment destroys the previous one, so for a
        // moment both exist.
        m_data = std::make_unique<ztest::TestDataFolder>();
        m_model.Items().Clear();
        m_model.Owners().Clear();
        // The five days Monday 18 to Friday 22 February 2008.
        m_model.SetDateRange(QDate(2008, 2, 18), QDate(2008, 2, 22));
    }

    void shownDaysAreInclusive()
    {
        // One day before the range, its first day, its last day and one day after it: only the two
        // middle ones may appear.
        for (const QDate &d : {QDate(2008, 2, 17), QDate(2008, 2, 18), QDate(2008, 2, 22), QDate(2008, 2, 23)})
            add(Entry::Staff, appointment(d, QTime(9, 0), 30), Smith);
        // A row with a time of day on its date still belongs to that day.
        ztest::sqlite(db(), QStringLiteral("UPDATE Personal SET Date = '2008-02-22 16:00:00' WHERE Date = '2008-02-22'"));
        // A row without a date is never shown.
        add(Entry::Staff, appointment(QDate(), QTime(9, 0), 30), Smith);
        zdb::Database d = open();
        ScheduleLoading::setStaffOwners(m_model, Smith);
        ScheduleLoading::addStaffItems(m_model, d, Smith);
        // The 22nd is expected at 09:00 although its date column now says 16:00, because the start
        // comes from the start time and not from the date's time of day.
        QCOMPARE(itemsOf(m_model),
                 (QStringList{QStringLiteral("2008-02-18 09:00  AM Smith, John A 30 Doe, Jane M"),
                              QStringLiteral("2008-02-22 09:00  AM Smith, John A 30 Doe, Jane M")}));
    }

    void staffRowsMatchIgnoringBlanksAndCase_data()
    {
        // The column names and types have to agree with the QFETCH lines of the test, which look
        // them up by name.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("same") << Smith << true;
        // With blanks dropped and case ignored, this and the selected name both read
        // "smith,johna".
        QTest::newRow("capitals, no blank after the comma") << QStringLiteral("SMITH,JOHN  A") << true;
        QTest::newRow("blanks around and inside") << QStringLiteral("  Smith , John A  ") << true;
        // Reads "smith,joana" against "smith,johna", so one differing letter is enough to keep the
        // row out.
        QTest::newRow("another letter") << QStringLiteral("Smith, Joan A") << false;
        // The stored name is only the beginning of the selected one, which shows that whole names
        // are compared.
        QTest::newRow("without the initial") << QStringLiteral("Smith, John") << false;
    }
    void staffRowsMatchIgnoringBlanksAndCase()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        add(Entry::Staff, appointment(QDate(2008, 2, 19), QTime(10, 0), 15), stored);
        zdb::Database d = open();
        // The selector's text may carry trailing blanks; the column does not.
        ScheduleLoading::setStaffOwners(m_model, Smith + QStringLiteral("  "));
        ScheduleLoading::addStaffItems(m_model, d, Smith + QStringLiteral("  "));
        // The column is there whether or not a row matches, and its name has lost the trailing
        // blanks.
        QCOMPARE(ownersOf(m_model), QStringList{Smith + QStringLiteral("@1")});
        QCOMPARE(m_model.Items().Count(), shown ? 1 : 0);
        // An unmatched row leaves no keys, and first() on an empty list is not allowed. A shown
        // item bears the selected name without its trailing blanks, not the spelling stored in the
        // row.
        if (shown)
            QCOMPARE(m_model.Items().Item(m_model.Items().keys().first())->OwnerName(), Smith);
    }

    void staffItemCarriesItsTexts()
    {
        AppointmentRecord r = appointment(QDate(2008, 2, 20), QTime(14, 30), 45);
        // A reason of two lines checks that the line break inside a field survives in texts that
        // themselves use line breaks between fields.
        r.appointmentReason = QStringLiteral("Knee\r\nstill swollen");
        r.checkedIn = true;
        add(Entry::Staff, r, Smith);
        zdb::Database d = open();
        ScheduleLoading::setStaffOwners(m_model, Smith);
        ScheduleLoading::addStaffItems(m_model, d, Smith);
        QCOMPARE(m_model.Items().Count(), 1);
        zui::ScheduleItem *item = m_model.Items().Item(m_model.Items().keys().first());
        QCOMPARE(item->StartText(), QStringLiteral("02:30  PM"));
        // Age and sex share one caption line, while the detail text below gives each its own line
        // and begins with the record's name.
        QCOMPARE(item->Caption(), QStringLiteral("Doe, Jane M\r\n41,F\r\n555-0101\r\nFollow-up\r\nKnee\r\nstill swollen"));
        QCOMPARE(item->DetailText(),
                 QStringLiteral("DJ000007\r\nDoe, Jane M\r\n41\r\nF\r\n555-0101\r\nFollow-up\r\nKnee\r\nstill swollen"));
        QCOMPARE(item->NoteText(), QStringLiteral("Bring X-rays"));
        QCOMPARE(item->ItemBackColor(), 0x123456L);
        QVERIFY(item->ItemCheckedIn());
        QCOMPARE(item->Fields().Count(), 1);
        // Fields are counted from 1, so Item(1) is the only one here.
        QCOMPARE(item->Fields().Item(1).Name(), QStringLiteral("Confirmation"));
        QCOMPARE(item->Fields().Item(1).Value().toString(), QStringLiteral("Confirmed"));

        // The snapshot reads back what the row held, the reason's lines too.
        AppointmentRecord back;
        // Two calls fill the same record: one takes the item, the other its detail text.
        AppointmentItemText::readItem(*item, back);
        AppointmentItemText::readStaffDetail(item->DetailText(), back);
        QCOMPARE(back.date, r.date);
        QCOMPARE(back.startTime, r.startTime);
        QCOMPARE(back.duration, r.duration);
        // In the detail text the reason starts at the seventh line, "Knee", and runs on to "still
        // swollen". It can be read back whole because it comes last, with no field after it.
        QCOMPARE(back.appointmentReason, r.appointmentReason);
        QCOMPARE(back.appointmentType, r.appointmentType);
        QCOMPARE(back.name, r.name);
        // The record keeps the confirmation as a number, so the enum value is cast to give
        // QCOMPARE two operands of one type.
        QCOMPARE(back.confirmation, int(AppointmentRecord::Confirmed));
    }

    void emptyColumnsTakeTheirDefaults()
    {
        add(Entry::Staff, appointment(QDate(2008, 2, 20), QTime(8, 0), 30), Smith);
        // The NULLs are written by plain SQL after the store has added the row. Without a WHERE
        // clause the update reaches every row, which here is the single one just added.
        ztest::sqlite(db(), QStringLiteral("UPDATE Personal SET BackColor = NULL, CheckedIn = NULL, Confirmation = NULL, "
                                           "Duration = NULL, Comments = NULL, Age = NULL"));
        zdb::Database d = open();
        ScheduleLoading::setStaffOwners(m_model, Smith);
        ScheduleLoading::addStaffItems(m_model, d, Smith);
        zui::ScheduleItem *item = m_model.Items().Item(m_model.Items().keys().first());
        QCOMPARE(item->ItemBackColor(), 0xFFFFFFL);
        QVERIFY(!item->ItemCheckedIn());
        // A missing duration gives an item of zero minutes; the row is still shown.
        QCOMPARE(item->Minutes(), 0L);
        QCOMPARE(item->NoteText(), QString());
        QCOMPARE(item->Fields().Item(1).Value().toString(), QStringLiteral("NotConfirmed"));
        // A missing age leaves its place empty before the comma, so the second line is ",F" and
        // the lines after it do not move up.
        QVERIFY(item->Caption().startsWith(QStringLiteral("Doe, Jane M\r\n,F\r\n")));
    }

    void roomsByNameOrAll()
    {
        // Three bookings tell the cases apart: "OR 1", the same name in small letters, and "OR 3"
        // on another day.
        AppointmentRecord a = appointment(QDate(2008, 2, 18), QTime(7, 30), 60, QStringLiteral("Alpha, Ann"));
        a.room = QStringLiteral("OR 1");
        a.anesthesiologist = QStringLiteral("Gas, Bob");
        a.anestheticType = QStringLiteral("General");
        add(Entry::Room, a, QStringLiteral("Brown, Amy"));
        AppointmentRecord b = appointment(QDate(2008, 2, 18), QTime(8, 30), 60, QStringLiteral("Beta, Bea"));
        b.room = QStringLiteral("or 1");
        add(Entry::Room, b, QStringLiteral("Brown, Amy"));
        AppointmentRecord c = appointment(QDate(2008, 2, 19), QTime(8, 30), 60, QStringLiteral("Gamma, Gus"));
        c.room = QStringLiteral("OR 3");
        add(Entry::Room, c, QStringLiteral("Green, Al"));
        zdb::Database d = open();

        // One room: its rows only, the room's name compared with case.
        ScheduleLoading::setRoomOwners(m_model, QStringLiteral("OR 1"), {QStringLiteral("OR 1"), QString(), QStringLiteral("OR 3")});
        ScheduleLoading::addRoomItems(m_model, d, QStringLiteral("OR 1"));
        // Three room names were passed, but with one room selected only that room gets a column.
        QCOMPARE(ownersOf(m_model), QStringList{QStringLiteral("OR 1@1")});
        QCOMPARE(itemsOf(m_model), QStringList{QStringLiteral("2008-02-18 07:30  AM OR 1 60 Alpha, Ann   555-0101")});
        zui::ScheduleItem *item = m_model.Items().Item(m_model.Items().keys().first());
        QCOMPARE(item->Caption(), QStringLiteral("Alpha, Ann   555-0101\r\nBrown, Amy\r\nKnee"));
        // The order differs from a staff item's detail: the phone comes before age and sex, and
        // the reason is followed by the booking's owner, the anesthesiologist and the anesthetic
        // type. Text read back by line position depends on this order.
        QCOMPARE(item->DetailText(), QStringLiteral("DJ000007\r\nAlpha, Ann\r\n555-0101\r\n41\r\nF\r\nKnee\r\nBrown, "
                                                    "Amy\r\nGas, Bob\r\nGeneral"));

        // All rooms: a column per named room (an empty name keeps its
        // place), each row in its own room's column.
        ScheduleLoading::setRoomOwners(m_model, ScheduleLoading::AllRooms,
                                       {QStringLiteral("OR 1"), QString(), QStringLiteral("OR 3")});
        ScheduleLoading::addRoomItems(m_model, d, ScheduleLoading::AllRooms);
        QCOMPARE(ownersOf(m_model), (QStringList{QStringLiteral("OR 1@1"), QStringLiteral("OR 3@3")}));
        // Three items and not four: the one from the single-room load above is gone before this
        // load adds its own. The second booking's owner name stays "or 1" as stored, although the
        // column is called "OR 1".
        QCOMPARE(itemsOf(m_model), (QStringList{QStringLiteral("2008-02-18 07:30  AM OR 1 60 Alpha, Ann   555-0101"),
                                                QStringLiteral("2008-02-18 08:30  AM or 1 60 Beta, Bea   555-0101"),
                                                QStringLiteral("2008-02-19 08:30  AM OR 3 60 Gamma, Gus   555-0101")}));

        // A room no row carries: one empty column.
        ScheduleLoading::setRoomOwners(m_model, QStringLiteral("OR 9"), {});
        ScheduleLoading::addRoomItems(m_model, d, QStringLiteral("OR 9"));
        QCOMPARE(ownersOf(m_model), QStringList{QStringLiteral("OR 9@1")});
        QCOMPARE(m_model.Items().Count(), 0);
    }

    void businessCenterShowsEveryRowInOneColumn()
    {
        // This record also has a patient name, but the entry's caption is built from the marker
        // and the comments, as the expected "<<Business Center>>Staff meeting" shows.
        AppointmentRecord entry = appointment(QDate(2008, 2, 21), QTime(12, 0), 60);
        entry.comments = QStringLiteral("Staff meeting");
        add(Entry::BusinessCenter, entry, {});
        add(Entry::Staff, appointment(QDate(2008, 2, 21), QTime(9, 0), 30), Smith);
        // The business centre's name in other letters is a staff member's.
        add(Entry::Staff, appointment(QDate(2008, 2, 21), QTime(10, 0), 30), QStringLiteral("business center"));
        AppointmentRecord booking = appointment(QDate(2008, 2, 22), QTime(7, 0), 90, QStringLiteral("Omega, Otto"));
        booking.room = QStringLiteral("OR 2");
        add(Entry::Room, booking, QStringLiteral("Brown, Amy"));
        zdb::Database d = open();
        ScheduleLoading::setBusinessCenterOwners(m_model);
        ScheduleLoading::addBusinessCenterItems(m_model, d);
        QCOMPARE(ownersOf(m_model), QStringList{QStringLiteral("Business Center@1")});
        // Rows of all three kinds appear under the one owner name, whatever owner or room they
        // were stored with.
        QCOMPARE(itemsOf(m_model),
                 (QStringList{QStringLiteral("2008-02-21 09:00  AM Business Center 30 Doe, Jane M"),
                              QStringLiteral("2008-02-21 10:00  AM Business Center 30 Doe, Jane M"),
                              QStringLiteral("2008-02-21 12:00  PM Business Center 60 <<Business Center>>Staff meeting"),
                              QStringLiteral("2008-02-22 07:00  AM Business Center 90 Omega, Otto   555-0101")}));
        int entries = 0;
        // A failing QCOMPARE in here returns from the lambda only, so the loop goes on with the
        // next item, though the test is still marked as failed.
        m_model.Items().forEach([&](const zui::ScheduleItem *item) {
            const bool isEntry = item->Caption().startsWith(QStringLiteral("<<"));
            // Checked for every item in both directions: the entry must be recognised, and the row
            // owned by "business center" in small letters must not be.
            QCOMPARE(AppointmentItemText::isBusinessCenterItem(*item), isEntry);
            entries += isEntry;
            // Room bookings carry no state of their own here.
            if (item->Caption().startsWith(QStringLiteral("Omega")))
                QCOMPARE(item->Fields().Count(), 0);
        });
        // Makes sure the loop really met the entry; with no items at all its checks would pass
        // unnoticed.
        QCOMPARE(entries, 1);
    }

    void missingTableIsADatabaseError()
    {
        ztest::sqlite(db(), QStringLiteral("DROP TABLE Personal"));
        // Opening still succeeds without the table. The error is expected only from the load that
        // reads it.
        zdb::Database d = open();
        QVERIFY_THROWS_EXCEPTION(zdb::DbError, ScheduleLoading::addStaffItems(m_model, d, Smith));
    }

    // The free-slot search asks a schedule of the stored appointments.
    void freeSlotSearch_data()
    {
        QTest::addColumn<QTime>("wanted");
        // The column is a long, so the rows write 30L: a plain int would not match the declared
        // type.
        QTest::addColumn<long>("minutes");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QDate>("day");
        // Monday 9:00-10:00 taken; Tuesday 9:30-10:00; the whole Wednesday;
        // 40 days on, the one after the first chunk of days read.
        QTest::newRow("free at once") << QTime(11, 0) << 30L << true << QDate(2008, 2, 18);
        // Monday's 9:00 to 10:00 is in the way. On Tuesday 9:00 to 9:30 ends exactly when the
        // stored appointment begins, which counts as free.
        QTest::newRow("taken on Monday, free on Tuesday") << QTime(9, 0) << 30L << true << QDate(2008, 2, 19);
        // Sixty minutes from 9:00 run into Tuesday's 9:30 appointment, and Wednesday is full,
        // which leaves Thursday.
        QTest::newRow("longer: Thursday") << QTime(9, 0) << 60L << true << QDate(2008, 2, 21);
        QTest::newRow("touching is free") << QTime(10, 0) << 30L << true << QDate(2008, 2, 18);
        // When nothing is found the result still carries a day, 1001 days after the start, and the
        // test compares it as well.
        QTest::newRow("outside the working day") << QTime(19, 0) << 30L << false << QDate(2008, 2, 18).addDays(1001);
    }
    void freeSlotSearch()
    {
        QFETCH(QTime, wanted);
        QFETCH(long, minutes);
        QFETCH(bool, found);
        QFETCH(QDate, day);
        add(Entry::Staff, appointment(QDate(2008, 2, 18), QTime(9, 0), 60), Smith);
        // Stored in capitals without the blank, yet it must count for Smith: if it were missed,
        // the sixty-minute search would stop at Tuesday instead of Thursday.
        add(Entry::Staff, appointment(QDate(2008, 2, 19), QTime(9, 30), 30), QStringLiteral("SMITH,JOHN A"));
        // 12 * 60 is 720 minutes, so this runs from 6:00 to 18:00.
        add(Entry::Staff, appointment(QDate(2008, 2, 20), QTime(6, 0), 12 * 60), Smith);
        // Someone else's appointment does not count.
        add(Entry::Staff, appointment(QDate(2008, 2, 21), QTime(9, 0), 60), QStringLiteral("Brown, Amy"));
        // The name is passed with a trailing blank, as the selector may give it, and must still
        // find Smith's rows.
        FreeSlotSearch search(m_data->path(), FreeSlotSearch::Owner::Staff, Smith + QStringLiteral(" "), QTime(6, 0),
                              12, 15);
        const FreeSlotSearch::Result result = search.find(QDate(2008, 2, 18), wanted, minutes);
        QCOMPARE(result.found, found);
        QCOMPARE(result.day, day);
    }

    void freeSlotSearchReadsBeyondTheFirstDays()
    {
        // Every day from 18 February for 50 days is taken at 8:00.
        for (int i = 0; i < 50; ++i)
            add(Entry::Staff, appointment(QDate(2008, 2, 18).addDays(i), QTime(8, 0), 30), Smith);
        FreeSlotSearch search(m_data->path(), FreeSlotSearch::Owner::Staff, Smith, QTime(6, 0), 12, 15);
        const FreeSlotSearch::Result result = search.find(QDate(2008, 2, 18), QTime(8, 0), 30);
        QVERIFY(result.found);
        // The taken days have offsets 0 to 49, 18 February to 7 April 2008, so the first free one
        // is offset 50, 8 April.
        QCOMPARE(result.day, QDate(2008, 2, 18).addDays(50));

        AppointmentRecord booking = appointment(QDate(2008, 2, 18), QTime(8, 0), 30);
        booking.room = QStringLiteral("OR 1");
        add(Entry::Room, booking, QStringLiteral("Brown, Amy"));
        FreeSlotSearch rooms(m_data->path(), FreeSlotSearch::Owner::Room, QStringLiteral("OR 1"), QTime(6, 0), 12, 15);
        // Smith's staff rows also fill 8:00 on the 19th. Getting that day shows that the room
        // search counts the room's bookings and not the staff appointments.
        QCOMPARE(rooms.find(QDate(2008, 2, 18), QTime(8, 0), 30).day, QDate(2008, 2, 19));
    }
};

ZENTA_TEST_CLASS(tst_ScheduleLoading)
#include "tst_scheduleloading.moc"
