// The doctor and procedure lists from the main database, the procedures
// dialog's save and the personnel table's save.

#include "photo/store/Personnel.h"
#include "photo/store/ReferenceLists.h"
#include "platform/db/DbError.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QTest>

namespace {

// Path of the main database inside the test's own data folder. The tests fill and read the file
// through it, while the code under test is given only the folder's path and finds the file itself.
QString mainDb(const ztest::TestDataFolder &data)
{
    return data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
}

// Runs a statement on the main database for its effect only; the printed result is dropped, so a
// test that needs an answer calls ztest::sqlite itself.
void sql(const ztest::TestDataFolder &data, const QString &statement)
{
    ztest::sqlite(mainDb(data), statement);
}

// Adds one employee with an ID chosen by the test. The values are pasted between single quotes, so
// a name with an apostrophe would end the SQL text early. Without a middle initial the column gets
// an empty string, not NULL.
void addEmployee(const ztest::TestDataFolder &data, const QString &id, const QString &title, const QString &last,
                 const QString &first, const QString &mi = {})
{
    sql(data, QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\", MI) VALUES ('%1', '%2', '%3', '%4', '%5')")
                  .arg(id, title, last, first, mi));
}

// A grid row as a user would type it: full width, with the ID and every other column left empty,
// since Personnel::Save gives the ID. With three empty arguments it is the blank row that Save
// drops.
QStringList newRow(const QString &title, const QString &last, const QString &first)
{
    QStringList row(Personnel::ColumnCount);
    row[Personnel::Title] = title;
    row[Personnel::LastName] = last;
    row[Personnel::FirstName] = first;
    return row;
}

// The rows as Load read them, shown as read.
zshared::TableAsRead asRead(const QList<QStringList> &rows)
{
    // Each row serves both as the shown texts and as the values read, so the two agree. Call this
    // before the grid is edited, or the edits would pass for what the database held.
    zshared::TableAsRead read(Personnel::columnNames());
    for (const QStringList &row : rows)
        read.addRead(row, QVariantList(row.cbegin(), row.cend()));
    return read;
}

} // namespace

// Each test makes its own data folder, puts known rows in the main database with SQL, calls
// ReferenceLists or Personnel with the folder's path, and then checks both the returned rows and
// the table itself. The tables are emptied first, so the expected values depend on the test's rows
// alone. Where ScriptedMessages is used, the number of boxes shown is part of the result.
class tst_ReferenceLists : public QObject
{
    Q_OBJECT

private slots:
    void doctorsAreDoctorsAndSurgeons()
    {
        ztest::TestDataFolder data;
        sql(data, QStringLiteral("DELETE FROM Employees"));
        // An empty table gives no rows at all, not even the "All Doctors" entry.
        QCOMPARE(ReferenceLists::LoadDoctors(data.path()).rows, QStringList());
        addEmployee(data, QStringLiteral("SA000000"), QStringLiteral("Doctor"), QStringLiteral("Smith"), QStringLiteral("Anne"));
        addEmployee(data, QStringLiteral("JB000001"), QStringLiteral("SURGEON"), QStringLiteral("Jones"), QStringLiteral("Bob"), QStringLiteral("K"));
        // The trailing space makes this title differ from "Doctor", so White is left out of the
        // list, whereas the capitals of "SURGEON" do not matter.
        addEmployee(data, QStringLiteral("WC000002"), QStringLiteral("Doctor "), QStringLiteral("White"), QStringLiteral("Carl"));
        addEmployee(data, QStringLiteral("GD000003"), QStringLiteral("Anesthesiologist"), QStringLiteral("Gray"), QStringLiteral("Dan"));
        const ReferenceLists::DoctorList list = ReferenceLists::LoadDoctors(data.path());
        // Smith comes before Jones, so the list is sorted neither by name nor by ID. The middle
        // initial follows the first name after a space.
        QCOMPARE(list.rows, (QStringList{QStringLiteral("All Doctors"), QStringLiteral("Smith, Anne"),
                                         QStringLiteral("Jones, Bob K")}));
        QVERIFY(list.haveDoctors);

        // White and Gray remain, because the trailing space keeps "Doctor " out of this match too.
        // The table then has staff but no doctor, which gives "All Doctors" alone and haveDoctors
        // false, unlike the empty table above.
        sql(data, QStringLiteral("DELETE FROM Employees WHERE lower(Title) IN ('doctor', 'surgeon')"));
        const ReferenceLists::DoctorList staff = ReferenceLists::LoadDoctors(data.path());
        QCOMPARE(staff.rows, QStringList{QStringLiteral("All Doctors")});
        QVERIFY(!staff.haveDoctors);
    }

    void proceduresListedOnceWithoutChangingTheTable()
    {
        ztest::TestDataFolder data;
        sql(data, QStringLiteral("DELETE FROM Procedures"));
        // Five rows give two names: the second 'Knee' is a duplicate, the empty and the NULL
        // description are skipped, and 'Face  ' loses its trailing spaces.
        sql(data, QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('10', 'Knee'), ('20', ''), ('30', 'Knee'), ('40', NULL), ('50', 'Face  ')"));
        QCOMPARE(ReferenceLists::LoadProcedures(data.path()),
                 (QStringList{QStringLiteral("All Procedures"), QStringLiteral("Knee"), QStringLiteral("Face")}));
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT count(*) FROM Procedures")), QStringLiteral("5"));
    }

    void proceduresSaveKeepsTheMainProgramsCodes()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        sql(data, QStringLiteral("DELETE FROM Procedures"));
        // The first row fills the five columns that ReferenceLists::Procedure does not carry, so a
        // save that rewrote the row from code and description alone would lose 'a' to 'e'.
        sql(data, QStringLiteral("INSERT INTO Procedures VALUES ('10', 'Knee', 'a', 'b', 'c', 'd', 'e'), ('20', 'Face', NULL, NULL, NULL, NULL, NULL)"));
        const QList<ReferenceLists::Procedure> read = ReferenceLists::ReadProcedures(data.path(), {});
        QCOMPARE(read, (QList<ReferenceLists::Procedure>{{QStringLiteral("10"), QStringLiteral("Knee")},
                                                         {QStringLiteral("20"), QStringLiteral("Face")}}));
        // The save gets the list as read and the list as edited. Code 10 is in both and gets its
        // new description, 20 is gone from the edited list and is deleted, and 30 is new and is
        // inserted.
        ReferenceLists::SaveProcedures(
            data.path(), read,
            {{QStringLiteral("10"), QStringLiteral("Knee surgery")}, {QStringLiteral("30"), QStringLiteral("Nose")}});
        // All seven columns are compared: row 10 keeps its other five values, and row 30 has NULL
        // in them, printed as nothing between the bars.
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT * FROM Procedures ORDER BY Code")),
                 QStringLiteral("10|Knee surgery|a|b|c|d|e\n30|Nose|||||"));
        QCOMPARE(messages.count(), 0);
    }

    void personnelSaveNumbersNewEmployees()
    {
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        sql(data, QStringLiteral("DELETE FROM Employees"));
        addEmployee(data, QStringLiteral("SA000000"), QStringLiteral("Doctor"), QStringLiteral("Smith"), QStringLiteral("Anne"));
        addEmployee(data, QStringLiteral("WC000001"), QStringLiteral("Other"), QStringLiteral("White"), QStringLiteral("Carl"));
        QList<QStringList> grid;
        QVERIFY(Personnel::Load(data.path(), grid));
        QCOMPARE(grid.size(), 2);
        // Taken before the edits below, so that Save receives the rows as they were loaded beside
        // the changed grid.
        const zshared::TableAsRead read = asRead(grid);
        int known = int(grid.size());
        grid[0][Personnel::City] = QStringLiteral("Springfield");
        // Carl White leaves the grid, and the save must delete his row from the table.
        grid.removeAt(1);
        grid << newRow(QStringLiteral("Doctor"), QStringLiteral("Jones"), QStringLiteral("Bob"))
             << newRow(QString(), QString(), QString());
        // Save changes the grid and the count in place. Of the three rows the blank one is
        // dropped, and Bob Jones gets the initials of his last and first name plus the count 2 in
        // six digits: JB000002.
        QVERIFY(Personnel::Save(data.path(), grid, known, read));
        QCOMPARE(grid.size(), 2);
        QCOMPARE(grid.at(1).at(Personnel::ID), QStringLiteral("JB000002"));
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT ID, City FROM Employees ORDER BY ID")),
                 QStringLiteral("JB000002|\nSA000000|Springfield"));
        QCOMPARE(known, 2);

        // The count would give JB000002 again: the next free number is taken.
        grid << newRow(QStringLiteral("Surgeon"), QStringLiteral("Jay"), QStringLiteral("Bo"));
        // Jay, Bo has the initials JB as well and the count is again 2, so the number moves on to
        // 3. The snapshot is still the one from before the first save, and this save must succeed
        // with it.
        QVERIFY(Personnel::Save(data.path(), grid, known, read));
        QCOMPARE(grid.at(2).at(Personnel::ID), QStringLiteral("JB000003"));
        QCOMPARE(messages.count(), 0);
    }

    // Each row leaves out one of the three required fields and names the message that must ask for
    // it.
    void personnelSaveRefusesIncompleteRows_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("message");
        QTest::newRow("title") << QString() << QStringLiteral("Jones") << QStringLiteral("Bob") << QStringLiteral("Please enter a Title");
        QTest::newRow("last") << QStringLiteral("Doctor") << QString() << QStringLiteral("Bob") << QStringLiteral("Please enter a Last name");
        QTest::newRow("first") << QStringLiteral("Doctor") << QStringLiteral("Jones") << QString() << QStringLiteral("Please enter a First name");
    }
    void personnelSaveRefusesIncompleteRows()
    {
        QFETCH(QString, title);
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, message);
        ztest::TestDataFolder data;
        ztest::ScriptedMessages messages;
        sql(data, QStringLiteral("DELETE FROM Employees"));
        addEmployee(data, QStringLiteral("SA000000"), QStringLiteral("Doctor"), QStringLiteral("Smith"), QStringLiteral("Anne"));
        QList<QStringList> grid;
        QVERIFY(Personnel::Load(data.path(), grid));
        const zshared::TableAsRead read = asRead(grid);
        int known = 1;
        grid[0][Personnel::City] = QStringLiteral("Changed");
        // A complete new row stands before the incomplete one, and an existing row is changed too.
        // One bad row must hold back all of them, not just itself.
        grid << newRow(QStringLiteral("Doctor"), QStringLiteral("Ok"), QStringLiteral("Fine")) << newRow(title, last, first);
        const QList<QStringList> before = grid;
        QVERIFY(!Personnel::Save(data.path(), grid, known, read));
        QCOMPARE(messages.texts(), QStringList{message});
        // The refused save leaves the grid as typed; the complete row has not been given an ID
        // either.
        QCOMPARE(grid, before);
        // In SQL, joining text with NULL gives NULL, so ifnull keeps the ID visible when City is
        // NULL. The single result line also shows that no employee was added.
        QCOMPARE(ztest::sqlite(mainDb(data), QStringLiteral("SELECT ID || '|' || ifnull(City, '') FROM Employees")),
                 QStringLiteral("SA000000|"));
    }

    // A list that cannot be read (the main database missing) is told in one
    // box whose first line is the reading routine's, the line the office
    // and its support know; the database's or the plain words after it.
    void aFailedReadIsToldInOneBox_data()
    {
        // The key that the test's if chain compares to pick the call. "personnel" has no branch of
        // its own and falls to the last else, as any unknown key would.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cause"); // how the words after the line begin
        QTest::newRow("doctors of the search lists") << "doctors"
                                                     << "Error in Employee data base (MainView)"
                                                     << "Code = ";
        QTest::newRow("procedures of the search lists")
            << "procedures"
            << "Unhandle exceptions - building the procedure list (MainView)"
            << "Code = ";
        QTest::newRow("procedures of the Add/Modify dialog")
            << "add new"
            << "Unhandle exceptions - building the procedure list (AddNew)"
            << "The procedure list could not be read: ";
        QTest::newRow("procedures of the procedures dialog")
            << "procedures dialog"
            << "Unhandle exceptions - building the procedure list (AddProcedureNew)"
            << "The procedure list could not be read: ";
        QTest::newRow("personnel table") << "personnel"
                                         << "Error in Save routine"
                                         << "The personnel table could not be read: ";
    }
    void aFailedReadIsToldInOneBox()
    {
        QFETCH(QString, list);
        QFETCH(QString, line);
        QFETCH(QString, cause);
        // A folder with no files in it stands for the missing main database.
        QTemporaryDir empty;
        ztest::ScriptedMessages messages;
        // Failure arrives in two ways: the list routines throw DbError, while Personnel::Load
        // returns false. Both set this flag, and a call that succeeds leaves it false.
        bool failed = false;
        try {
            if (list == QLatin1String("doctors"))
                ReferenceLists::LoadDoctors(empty.path());
            else if (list == QLatin1String("procedures"))
                ReferenceLists::LoadProcedures(empty.path());
            else if (list == QLatin1String("add new"))
                ReferenceLists::ReadProcedures(
                    empty.path(), zshared::RoutineTexts(
                                      QStringLiteral("Unhandle exceptions - building the procedure list (AddNew)")));
            else if (list == QLatin1String("procedures dialog"))
                ReferenceLists::ReadProcedures(
                    empty.path(), zshared::RoutineTexts(QStringLiteral(
                                      "Unhandle exceptions - building the procedure list (AddProcedureNew)")));
            else {
                QList<QStringList> rows;
                failed = !Personnel::Load(empty.path(), rows);
            }
        } catch (const zdb::DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(messages.count(), 1);
        const ztest::ToldFailure told = ztest::splitFailure(messages.lastText());
        QCOMPARE(told.line, line);
        // Only the beginning of the cause is compared, as the rest depends on the failure itself;
        // the full text is printed if it does not match.
        QVERIFY2(told.cause.startsWith(cause), qPrintable(messages.lastText()));
    }
};

QTEST_MAIN(tst_ReferenceLists)
#include "tst_referencelists.moc"
