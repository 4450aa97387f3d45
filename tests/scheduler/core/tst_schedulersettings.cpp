// The shown days of each day style, the working hours and lists the
// scheduler reads from the main database, the staff list, and the
// scheduler's change flags.

#include "platform/db/Database.h"
#include "scheduler/core/EmployeeTable.h"
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/SchedulerReference.h"
#include "scheduler/core/ShownRange.h"
#include "shared/SuiteInfo.h"
#include "shared/suite/NetworkMonitorRecord.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QTest>

using zshared::NetworkMonitorFile;
using zshared::NetworkMonitorRecord;

namespace {

const QString Self = QStringLiteral("0A:1B:2C:3D:4E:5F");
const QString Other = QStringLiteral("00:11:22:33:44:55");
const QString Third = QStringLiteral("66:77:88:99:AA:BB");

} // namespace

// Runs as a set of independent Qt tests: each test that needs the main database makes its own
// folder and edits the file before opening it, so no test sees another's rows. The flag test keeps
// its file in a temporary folder instead. Slots ending in _data supply the rows that the slot of
// the same name is run with, once for each row.
class tst_SchedulerSettings : public QObject
{
    Q_OBJECT

private slots:
    // The columns are typed, and QFETCH must name the same types. Each row gives a style from 0 to
    // 4 and a date, then the first day, last day and number of days expected.
    void shownRange_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("count");
        // Styles 0 and 1 both show just the given date; they differ in their view mode, which
        // calendarSteps checks.
        QTest::newRow("daily planner") << 0 << QDate(2008, 2, 17) << QDate(2008, 2, 17) << QDate(2008, 2, 17) << 1;
        QTest::newRow("one day") << 1 << QDate(2008, 2, 20) << QDate(2008, 2, 20) << QDate(2008, 2, 20) << 1;
        // Weeks run from Sunday to Saturday, and style 2 shows Monday to Friday of the week
        // holding the date. Sunday 17 February therefore moves forward to the 18th, while Saturday
        // 23 February moves back to the same Monday.
        QTest::newRow("five day on Sunday 17 Feb: the week after")
            << 2 << QDate(2008, 2, 17) << QDate(2008, 2, 18) << QDate(2008, 2, 22) << 5;
        QTest::newRow("five day on Saturday 23 Feb: the week before")
            << 2 << QDate(2008, 2, 23) << QDate(2008, 2, 18) << QDate(2008, 2, 22) << 5;
        QTest::newRow("five day on Monday") << 2 << QDate(2008, 2, 18) << QDate(2008, 2, 18) << QDate(2008, 2, 22) << 5;
        QTest::newRow("five day on Wednesday") << 2 << QDate(2008, 2, 20) << QDate(2008, 2, 18) << QDate(2008, 2, 22)
                                               << 5;
        QTest::newRow("five day on Friday") << 2 << QDate(2008, 2, 22) << QDate(2008, 2, 18) << QDate(2008, 2, 22) << 5;
        QTest::newRow("seven day on Saturday") << 3 << QDate(2008, 2, 23) << QDate(2008, 2, 17) << QDate(2008, 2, 23)
                                               << 7;
        QTest::newRow("seven day on Sunday") << 3 << QDate(2008, 2, 17) << QDate(2008, 2, 17) << QDate(2008, 2, 23) << 7;
        QTest::newRow("February 2008: 29 days") << 4 << QDate(2008, 2, 15) << QDate(2008, 2, 1) << QDate(2008, 2, 29)
                                                << 29;
        QTest::newRow("February 2007: 28 days") << 4 << QDate(2007, 2, 15) << QDate(2007, 2, 1) << QDate(2007, 2, 28)
                                                << 28;
        // 1900 divides by 4 but is no leap year, as it divides by 100 and not by 400. A plain
        // divide-by-four rule would give 29 days here.
        QTest::newRow("February 1900: 28 days") << 4 << QDate(1900, 2, 3) << QDate(1900, 2, 1) << QDate(1900, 2, 28)
                                                << 28;
        // The last day of a month and, in the next row, the first day of one: both ends must stay
        // in their own month, and December must end without running into the next year.
        QTest::newRow("April") << 4 << QDate(2008, 4, 30) << QDate(2008, 4, 1) << QDate(2008, 4, 30) << 30;
        QTest::newRow("December") << 4 << QDate(2008, 12, 1) << QDate(2008, 12, 1) << QDate(2008, 12, 31) << 31;
    }
    void shownRange()
    {
        QFETCH(int, style);
        QFETCH(QDate, date);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, count);
        const ShownRange r = ShownRange::forDate(style, date);
        QCOMPARE(r.first, first);
        QCOMPARE(r.last, last);
        // The size is compared before first() and last() are called on the list. A failed QCOMPARE
        // leaves the test, so an empty list never reaches those calls, which need at least one
        // element.
        QCOMPARE(r.days.size(), count);
        QCOMPARE(r.days.first(), first);
        QCOMPARE(r.days.last(), last);
    }

    void calendarSteps()
    {
        QCOMPARE(ShownRange::viewMode(0), 9L);
        QCOMPARE(ShownRange::viewMode(1), 2L);
        QCOMPARE(ShownRange::viewMode(3), 2L);
        QCOMPARE(ShownRange::viewMode(4), 8L);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments. The month style steps by a fixed 30 days and not by a calendar
        // month, which is what the two dates below follow from.
        QCOMPARE((QList<int>{ShownRange::calendarStep(0), ShownRange::calendarStep(1), ShownRange::calendarStep(2),
                             ShownRange::calendarStep(3), ShownRange::calendarStep(4)}),
                 (QList<int>{1, 1, 7, 7, 30}));
        // A month back from 31 January is 1 January: January again. Thirty
        // days on from 30 January 2007 is 1 March: February is passed over.
        QCOMPARE(ShownRange::month(QDate(2008, 1, 31).addDays(-30)).first, QDate(2008, 1, 1));
        QCOMPARE(ShownRange::month(QDate(2007, 1, 30).addDays(30)).first, QDate(2007, 3, 1));
    }

    // The first three columns are pieces of SQL and not plain values: NULL and '' go into the
    // statement as written. Hours and slot need the L suffix, since a value streamed into a row
    // must have exactly the column's type, here long.
    void workingHours_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("dayStart");
        QTest::addColumn<long>("hours");
        QTest::addColumn<long>("slot");
        // Times are hours times 100 plus minutes, and only the hour counts at both ends: 845 gives
        // 8, 1730 gives 17, and 17 - 8 makes 9 hours.
        QTest::newRow("845 starts at 8") << "845" << "1730" << "30" << "8:0:0" << 9L << 30L;
        QTest::newRow("missing: 6 to 18") << "NULL" << "NULL" << "NULL" << "6:0:0" << 12L << 15L;
        QTest::newRow("empty texts count as missing") << "''" << "''" << "''" << "6:0:0" << 12L << 15L;
        // An interval of 45 is not kept but falls back to 15, the same slot length a missing
        // interval gets. 30 and 60 are kept as they are.
        QTest::newRow("interval 45: 15-minute slots") << "700" << "1900" << "45" << "7:0:0" << 12L << 15L;
        QTest::newRow("interval 15") << "700" << "1900" << "15" << "7:0:0" << 12L << 15L;
        QTest::newRow("interval 60") << "900" << "1200" << "60" << "9:0:0" << 3L << 60L;
    }
    void workingHours()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, interval);
        QFETCH(QString, dayStart);
        QFETCH(long, hours);
        QFETCH(long, slot);
        ztest::TestDataFolder data;
        const QString path = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        // There is no WHERE, so whatever rows Configuration holds get the same values. This must
        // run before the database is opened and read below, as the reference takes its values at
        // read().
        ztest::sqlite(path, QStringLiteral("UPDATE Configuration SET \"Scheduler Start Time\" = %1, "
                                           "\"Scheduler End Time\" = %2, \"Scheduler Interval\" = %3")
                                .arg(start, end, interval));
        zdb::Database db = zdb::Database::open(path);
        const SchedulerReference r = SchedulerReference::read(db);
        QCOMPARE(r.dayStartTime(), dayStart);
        QCOMPARE(r.dayHours(), hours);
        QCOMPARE(r.slotMinutes(), slot);
    }

    void referenceLists()
    {
        ztest::TestDataFolder data;
        const QString path = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        // The tables are emptied first so that the lists hold these rows alone. The rows cover a
        // filled name, an empty one and a NULL one, and colours that are usable, too small and
        // absent.
        ztest::sqlite(path, QStringLiteral("DELETE FROM Rooms; DELETE FROM VisitType; DELETE FROM AnesthesiaType;"
                                           "INSERT INTO Rooms (Type) VALUES ('OR 1'), (''), (NULL), ('OR 3');"
                                           "INSERT INTO VisitType (Type, Color) VALUES ('New', 255), ('Old', 99), "
                                           "('Post-op', NULL), (NULL, 300);"
                                           "INSERT INTO AnesthesiaType (Type) VALUES ('General'), ('Local');"));
        zdb::Database db = zdb::Database::open(path);
        const SchedulerReference r = SchedulerReference::read(db);
        // The NULL room is left out, but the empty one keeps its place in the list, so OR 3 stays
        // third. An empty text and a null QString compare equal here.
        QCOMPARE(r.rooms, (QStringList{QStringLiteral("OR 1"), QString(), QStringLiteral("OR 3")}));
        // 255 is kept as a colour, while 99 and NULL both come back as white, 0xFFFFFF. The row
        // with no type is dropped although it has a colour.
        QCOMPARE(r.visitTypes, (QList<QPair<QString, long>>{{QStringLiteral("New"), 255L},
                                                            {QStringLiteral("Old"), 0xFFFFFFL},
                                                            {QStringLiteral("Post-op"), 0xFFFFFFL}}));
        QCOMPARE(r.anesthesiaTypes, (QStringList{QStringLiteral("General"), QStringLiteral("Local")}));
    }

    void staffNames()
    {
        ztest::TestDataFolder data;
        const QString path = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        // E1 and E3 build the same name, E4 has no last name, E2 has a NULL middle initial, and E5
        // has empty texts for both the initial and the first name.
        ztest::sqlite(path, QStringLiteral("DELETE FROM Employees;"
                                           "INSERT INTO Employees (ID, Title, \"Last Name\", MI, \"First Name\", Color) VALUES "
                                           "('E1', 'Doctor', 'Smith', 'A', 'John', 33023),"
                                           "('E2', 'Nurse', 'Brown', NULL, 'Amy', 12),"
                                           "('E3', 'Doctor', 'Smith', 'A', 'John', NULL),"
                                           "('E4', 'Doctor', NULL, 'Q', 'Nolast', NULL),"
                                           "('E5', 'Clerk', 'Green', '', '', NULL);"));
        zdb::Database db = zdb::Database::open(path);
        EmployeeTable table;
        table.read(db);
        QCOMPARE(table.GetRowCount(), 5);
        QCOMPARE(table.GetCellText(1, EmployeeTable::Title), QStringLiteral("Nurse"));
        // Rows count from 0, so this is E4: the table keeps a person without a last name, and only
        // staffNames() leaves that row out.
        QCOMPARE(table.GetCellText(3, EmployeeTable::FirstName), QStringLiteral("Nolast"));
        QCOMPARE(table.rowColour(0), 33023L);
        // The stored 12 reads as white, as small colour numbers do for visit types.
        QCOMPARE(table.rowColour(1), 0xFFFFFFL);
        // Row 9 is past the five rows read; asking for it gives an empty text.
        QCOMPARE(table.GetCellText(9, EmployeeTable::Title), QString());
        // Every title, table order, each name once, none without a last name.
        QCOMPARE(table.staffNames(), (QStringList{QStringLiteral("Smith, John A"), QStringLiteral("Brown, Amy"),
                                                  QStringLiteral("Green,")}));
    }

    // The scheduler's operations on the change-flag file, for this
    // workstation (Self) among two others.
    void changeFlags()
    {
        // Registering a station keeps those registered before it, and slots are handed out in the
        // order of the calls. Self is put in the middle so that its own slot is neither the first
        // nor the last.
        QTemporaryDir dir;
        for (const QString &station : {Other, Self, Third})
            QVERIFY(NetworkMonitorFile::resetAndRegister(dir.path(), zshared::consoleVersionText(), station));
        COrvoAppointmentApp app;
        app.SetDataFolder(dir.path());
        app.m_strStationId = Self;
        // Reads the file afresh at each call and joins one column's flags over four slots into a
        // text, with a dash for an empty flag. "1010" thus means raised for Other and Third, and
        // not raised for Self and the free slot.
        auto column = [&](int c) {
            NetworkMonitorRecord r;
            NetworkMonitorFile::read(dir.path(), &r);
            QString s;
            for (int slot = 0; slot < 4; ++slot)
                s += r.flag(c, slot).isEmpty() ? QStringLiteral("-") : r.flag(c, slot);
            return s;
        };
        // Slots: 0 Other, 1 Self, 2 Third, 3 free.
        app.SetPatientChangeFlags(QStringLiteral("1"));
        // Raising the patient flags marks all three registered stations in columns 0 and 1, the
        // caller included, but in column 2 only the others. The free slot stays "0".
        QCOMPARE(column(0), QStringLiteral("1110"));
        QCOMPARE(column(1), QStringLiteral("1110"));
        QCOMPARE(column(2), QStringLiteral("1010"));

        // With false as the second argument the flag goes to the other registered stations and the
        // caller's own slot is left alone. Staff is column 3, room column 4 and business centre
        // column 5.
        app.SetStaffChangeFlag(QStringLiteral("1"), false);
        app.SetRoomChangeFlag(QStringLiteral("1"), false);
        app.SetBusinessCenterChangeFlag(QStringLiteral("1"), false);
        for (int c = 3; c <= 5; ++c)
            QCOMPARE(column(c), QStringLiteral("1010"));

        // Another workstation raised ours; we read and reset our own slot.
        COrvoAppointmentApp::instance()->m_strStationId = Other;
        // Written in the name of Other, these calls reach Self's slot: column 4 goes from "1010"
        // to "1110", and so does column 2.
        app.SetRoomChangeFlag(QStringLiteral("1"), false);
        app.SetPatientChangeFlags(QStringLiteral("1"));
        app.m_strStationId = Self;
        // The "x" shows that the read writes its outputs: staff must come back as "0", not as what
        // it held before.
        QString patient = QStringLiteral("x"), staff = QStringLiteral("x"), room, centre;
        app.ReadOwnChangeFlags(patient, staff, room, centre);
        QCOMPARE(QStringList({patient, staff, room, centre}),
                 QStringList({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));
        // With true only the caller's own slot is written, so column 4 returns from "1110" to
        // "1010" and the flag still stands for Other and Third.
        app.SetRoomChangeFlag(QStringLiteral("0"), true);
        // Given "0", the patient call clears the caller's own slot in column 2 and leaves the
        // others raised, where "1" raises the others and leaves its own.
        app.SetPatientChangeFlags(QStringLiteral("0"));
        QCOMPARE(column(4), QStringLiteral("1010"));
        QCOMPARE(column(2), QStringLiteral("1010"));

        // A workstation the console never registered reads nothing and
        // still tells every registered one.
        app.m_strStationId = QStringLiteral("DE:AD:BE:EF:00:01");
        patient = QStringLiteral("kept");
        // With no slot of its own to read, the call leaves its arguments untouched, so callers
        // must give them a value beforehand.
        app.ReadOwnChangeFlags(patient, staff, room, centre);
        QCOMPARE(patient, QStringLiteral("kept"));
        app.SetStaffChangeFlag(QStringLiteral("1"), false);
        // No slot belongs to the caller, so none is skipped: Self's slot is raised too, and "1010"
        // becomes "1110".
        QCOMPARE(column(3), QStringLiteral("1110"));
        app.m_strStationId = Self;

        // A file held elsewhere is passed over without a change.
        ztest::HolderProcess holder;
        QVERIFY(holder.holdFile(NetworkMonitorFile::path(dir.path())));
        // Had this write gone through, Self's slot in column 3 would be cleared and the text would
        // read "1010".
        app.SetStaffChangeFlag(QStringLiteral("0"), true);
        patient = QStringLiteral("kept");
        app.ReadOwnChangeFlags(patient, staff, room, centre);
        QCOMPARE(patient, QStringLiteral("kept"));
        // The holder must let go first, since column() reads the same file.
        holder.kill();
        QCOMPARE(column(3), QStringLiteral("1110"));
    }
};

// The moc output is included after the class because a Q_OBJECT class declared in a source file
// needs its definition visible there.
ZENTA_TEST_CLASS(tst_SchedulerSettings)
#include "tst_schedulersettings.moc"
