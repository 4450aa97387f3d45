/*
 * Checks the export of one day's appointments from the scheduler database into the staging tables
 * of the reports database, followed by the start of the report program. Before each test, fresh
 * databases are seeded with appointments and with a "last export" row in each staging table, and a
 * recording function takes the place of the real program start. A test then calls SendDay and
 * looks at three things: the staging rows, the messages shown and the programs recorded. A
 * surviving "last export" row means that the table was left as it was.
 */
#include "scheduler/reports/ScheduleExport.h"

#include "platform/settings/InstallSettings.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"

#include <QTest>

using Mode = ScheduleExport::Mode;

namespace {

// The starter is a plain function with no object to write to, so its record lives at file scope.
// It outlasts a single test and has to be cleared before each one.
QStringList g_started;

// Returns true so that the export takes the program as started, although no process is launched.
bool recordStart(const QString &program, const QString &)
{
    g_started << program;
    return true;
}

const QDate Day(2008, 2, 20);

} // namespace

class tst_ScheduleExport : public QObject
{
    Q_OBJECT

    ztest::TestDataFolder *m_data = nullptr;
    // Both objects are made in init and deleted in cleanup, which Qt Test runs around each test
    // function and each of its data rows. The pointers are therefore valid inside a test, and
    // nothing stored in one test is seen by the next.
    ztest::AdminSettingsFile *m_admin = nullptr;

    // Queries the source of the export, while the next helper queries its target. Results come
    // back as text, so a count is compared with "2" and not with a number.
    QString scheduler(const QString &statement) const
    {
        return ztest::sqlite(m_data->filePath(QStringLiteral("Scheduler_DataBase.mdb")), statement);
    }
    QString reports(const QString &statement) const
    {
        return ztest::sqlite(m_data->filePath(QStringLiteral("Reports.mdb")), statement);
    }

private slots:
    // The data folder comes first because the seeding statements below open their databases in it.
    void init()
    {
        m_data = new ztest::TestDataFolder;
        g_started.clear();
        ScheduleExport::SetStarter(&recordStart);
        m_admin = new ztest::AdminSettingsFile;
        m_admin->setValue(QLatin1String(zset::InstallSettings::KeyReportProgram), QStringLiteral("/opt/tabrix/Tabrix"));
        // On 2008-02-20 Smith has two rows, one of them written ' smith,john a ', so names must
        // match despite case and spacing. The other rows each miss in one way: another name, year
        // or day, or a blank name on the day before. The rooms hold two rows of that day and one a
        // month later.
        scheduler(QStringLiteral(
            "INSERT INTO Personal (\"Personal Name\", Date, \"Start Time\", Duration, \"Appointment Type\", "
            "\"Appointment Name\", Comments, Name) VALUES "
            "('Smith, John A', '2008-02-20', '1899-12-30 09:00:00', 30, 'Follow-up', 'Doe, Jane', 'knee', "
            "'DJ000001'),"
            "(' smith,john a ', '2008-02-20', '1899-12-30 10:00:00', 90, 'New Patient', 'Roe, Richard', NULL, "
            "'RR000002'),"
            "('Brown, Amy', '2008-02-20', '1899-12-30 11:00:00', 15, 'Post-op', 'Doe, Jane', NULL, 'DJ000001'),"
            "('Smith, John A', '2007-02-20', '1899-12-30 09:00:00', 30, 'Follow-up', 'Doe, Jane', NULL, NULL),"
            "('Smith, John A', '2008-02-21', '1899-12-30 09:00:00', 30, 'Follow-up', 'Doe, Jane', NULL, NULL),"
            "(NULL, '2008-02-19', '1899-12-30 09:00:00', 30, 'Follow-up', 'Doe, Jane', NULL, NULL);"
            "INSERT INTO OperatingRooms (Room, \"Personal Name\", Date, \"Start Time\", Duration, Anesthesiologist) "
            "VALUES ('OR 1', 'Brown, Amy', '2008-02-20', '1899-12-30 08:00:00', 120, 'Gas, Bob'),"
            "('OR 2', 'Smith, John A', '2008-02-20', '1899-12-30 13:00:00', 60, NULL),"
            "('OR 1', 'Brown, Amy', '2008-03-20', '1899-12-30 08:00:00', 60, NULL);"));
        reports(QStringLiteral("INSERT INTO Personal (\"Personal Name\") VALUES ('last export');"
                               "INSERT INTO OperatingRooms (Room) VALUES ('last export');"));
    }
    void cleanup()
    {
        // Takes the recording function out again, so that it is not left in place once the test is
        // over.
        ScheduleExport::SetStarter(nullptr);
        delete m_data;
        delete m_admin;
    }

    // The staging rows are that day's appointments, unchanged; a row of
    // another day without a staff name is no concern of this day's export.
    void stagedRowsAreTheDaysAppointments_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("dayRows");
        QTest::addColumn<QString>("report");
        // LIKE ignores the case of ASCII letters in SQLite, so this pattern finds both spellings
        // of Smith and leaves out Brown. The columns are listed in the staging table's order,
        // because the result is compared with a SELECT * from it.
        QTest::newRow("staff") << int(Mode::Staff) << "Personal"
                               << "SELECT \"Personal Name\", Date, \"Start Time\", Duration, \"Appointment Type\", "
                                  "\"Appointment Reason\", \"Appointment Name\", \"Appointment Phone\", Comments, Age, "
                                  "Sex, Name, Notes FROM Personal WHERE Date = '2008-02-20' AND \"Personal Name\" "
                                  "LIKE '%smith%'"
                               << "Schedule_Office";
        // There is no condition on the name: the rooms export takes the whole day, Brown's row and
        // Smith's, even though the test passes Smith's name.
        QTest::newRow("rooms") << int(Mode::Rooms) << "OperatingRooms"
                               << "SELECT Room, \"Personal Name\", Date, \"Start Time\", Duration, "
                                  "\"Appointment Type\", \"Appointment Reason\", \"Appointment Name\", "
                                  "\"Appointment Phone\", \"Appointment Email\", Age, Sex, Anesthesiologist, "
                                  "\"Anesthetic Type\", Comments, Name, Notes FROM OperatingRooms WHERE Date = "
                                  "'2008-02-20'"
                               << "Schedule_OR";
    }
    void stagedRowsAreTheDaysAppointments()
    {
        QFETCH(int, mode);
        QFETCH(QString, table);
        QFETCH(QString, dayRows);
        QFETCH(QString, report);
        ztest::ScriptedMessages messages;
        zshared::ReportRequestBlock block;
        // The block must exist before the export, which writes the database and report name into
        // it. The other tests pass a null pointer, so the export also has to work without a block.
        QCOMPARE(block.create(m_data->path()), zshared::ReportRequestBlock::Result::Ok);
        QVERIFY(ScheduleExport::SendDay(m_data->path(), &block, Mode(mode), Day, QStringLiteral("Smith, John A")));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(reports(QStringLiteral("SELECT * FROM %1").arg(table)), scheduler(dayRows));
        // The count guards the comparison above, which two empty results would pass too. It also
        // shows that the "last export" row is gone, since that would make three.
        QCOMPARE(reports(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringLiteral("2"));
        QCOMPARE(block.reportDatabase(), QStringLiteral("Reports.mdb"));
        QCOMPARE(block.reportName(), report);
        QCOMPARE(g_started.size(), 1);
    }

    // A blank staff name on the day stops the export before anything is
    // written: the last export stays, the request and the program are not
    // touched.
    void blankNameOfTheDayKeepsTheLastExport()
    {
        // This blanks the second Smith row, which lies on the exported day. The blank name seeded
        // for 2008-02-19 does not stop an export.
        scheduler(QStringLiteral("UPDATE Personal SET \"Personal Name\" = NULL WHERE Name = 'RR000002'"));
        ztest::ScriptedMessages messages;
        QVERIFY(!ScheduleExport::SendDay(m_data->path(), nullptr, Mode::Staff, Day, QStringLiteral("Smith, John A")));
        // One message: the blank name's own box says it.
        QCOMPARE(messages.texts(), QStringList{"Error in getting the doctor's name. The filed is blank"});
        QCOMPARE(reports(QStringLiteral("SELECT \"Personal Name\" FROM Personal")), QStringLiteral("last export"));
        QVERIFY(g_started.isEmpty());
    }

    // A failure while the staging table is rewritten keeps the last export.
    void failedWriteKeepsTheLastExport()
    {
        // The trigger lets the old rows be deleted and fails at the first insert. ABORT undoes
        // just the failing statement, so a deletion made before it has to be rolled back by the
        // export for the old row to survive.
        reports(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OperatingRooms BEGIN SELECT RAISE(ABORT, "
                               "'disk full'); END;"));
        ztest::ScriptedMessages messages;
        QVERIFY(!ScheduleExport::SendDay(m_data->path(), nullptr, Mode::Rooms, Day, QString()));
        // The database's own error text must reach the user, so it is searched for inside the
        // message and not compared as a whole.
        QVERIFY(messages.texts().join('\n').contains(QStringLiteral("disk full")));
        QCOMPARE(reports(QStringLiteral("SELECT Room FROM OperatingRooms")), QStringLiteral("last export"));
        QVERIFY(g_started.isEmpty());
    }

    // An empty day empties the table and still starts the program; the
    // business centre stages nothing and starts it too.
    void emptyDayAndBusinessCenter()
    {
        ztest::ScriptedMessages messages;
        // No seeded appointment falls on 2008-02-22. Zero rows afterwards means that the "last
        // export" row was removed although nothing replaced it.
        QVERIFY(ScheduleExport::SendDay(m_data->path(), nullptr, Mode::Staff, QDate(2008, 2, 22),
                                        QStringLiteral("Smith, John A")));
        QCOMPARE(reports(QStringLiteral("SELECT COUNT(*) FROM Personal")), QStringLiteral("0"));
        QVERIFY(ScheduleExport::SendDay(m_data->path(), nullptr, Mode::BusinessCenter, Day, QString()));
        QCOMPARE(reports(QStringLiteral("SELECT Room FROM OperatingRooms")), QStringLiteral("last export"));
        // One start for the empty staff day and one for the business centre.
        QCOMPARE(g_started.size(), 2);
        QCOMPARE(messages.count(), 0);
    }

    // Every office account may write the data folder's Zenta.ini: a report
    // program named only there is not started, and the user is told where
    // the administrator names it.
    void programNamedInTheSharedFileIsNotStarted()
    {
        // The administrator's entry from init is emptied first, otherwise that program would be
        // found and started.
        m_admin->setValue(QLatin1String(zset::InstallSettings::KeyReportProgram), QString());
        zset::InstallSettings(m_data->path())
            .setValue(QLatin1String(zset::InstallSettings::KeyReportProgram), QStringLiteral("Tabrix"));
        ztest::ScriptedMessages messages;
        // The export still returns true: the rows are staged, and the program that was not started
        // is reported by message alone.
        QVERIFY(ScheduleExport::SendDay(m_data->path(), nullptr, Mode::Staff, Day, QStringLiteral("Smith, John A")));
        QVERIFY(g_started.isEmpty());
        QCOMPARE(messages.texts(), QStringList{m_admin->notRunMessage(QStringLiteral("Tabrix"),
                                                                      QStringLiteral("Reports/ReportProgram"))});
    }
};

ZENTA_TEST_CLASS(tst_ScheduleExport)
#include "tst_scheduleexport.moc"
