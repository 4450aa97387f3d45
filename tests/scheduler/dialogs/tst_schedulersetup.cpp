/*
 * Drives the scheduler's setup dialog as a user would and checks what it leaves in
 * ORVO_DataBase.mdb. Before each test a new data folder is made, an application object is pointed
 * at it, and a few rooms, visit types, anesthesia types, referral sources and three employees are
 * stored. A test opens the dialog through runSetup, clicks and types inside the callback, and
 * reads the tables back with SQL once the dialog has closed. Tests of a refused, failed or
 * cancelled save dump the tables beforehand and compare that dump with one taken at the end.
 */
#include "scheduler/dialogs/CDlgSchedulerSetup.h"

#include "scheduler/core/COrvoAppointmentApp.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DialogClosing.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QTest>

#include <functional>

using D = CDlgSchedulerSetup;

namespace {

// Everything the setup reads or writes, as the sqlite3 tool prints it.
const QString AllTables = QStringLiteral(
    "SELECT \"Scheduler Start Time\", \"Scheduler End Time\", \"Scheduler Interval\" FROM Configuration;"
    "SELECT * FROM VisitType; SELECT * FROM Rooms; SELECT * FROM AnesthesiaType; SELECT * FROM Referrals;"
    "SELECT * FROM Employees;");

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each row of the
// data-driven ones, so no test sees what another one stored.
class tst_SchedulerSetup : public QObject
{
    Q_OBJECT

    ztest::TestDataFolder *m_data = nullptr;
    // Valid only between init() and cleanup(), like the folder pointer above.
    COrvoAppointmentApp *m_app = nullptr;

    QString db() const { return m_data->filePath(QStringLiteral("ORVO_DataBase.mdb")); }
    // Goes to the file directly, past the dialog. Columns come back joined by "|" and rows by a
    // line break, with NULL as empty text: an employee without a birth date reads
    // "GB000002|16765088|".
    QString sql(const QString &statement) const { return ztest::sqlite(db(), statement); }

    // Opens the setup, lets the user act on it, and returns DoModal's result.
    int runSetup(const std::function<void(ztest::DialogDriver &, D *)> &act)
    {
        // A failing QCOMPARE or QVERIFY inside the callback returns from the callback only. The
        // rest of the test still runs, which is why values needed later are captured by reference
        // and checked after the dialog has closed.
        return ztest::runModal<D>(act);
    }

private slots:
    void init()
    {
        m_data = new ztest::TestDataFolder;
        m_app = new COrvoAppointmentApp;
        // runSetup hands the dialog no folder. The application object is what gets told where the
        // data lies, so this must happen before a dialog is opened.
        m_app->SetDataFolder(m_data->path());
        // The odd values serve particular tests: colours below 100 or NULL to be stored as white,
        // an empty referral source to be dropped, Field0 'x' to show that visit types are written
        // anew. The staff grid shows the employees in this order: row 0 Brown, row 1 Gas, row 2
        // Baker.
        sql(QStringLiteral(
            "INSERT INTO Rooms (Type, Color) VALUES ('OR 1', 255), ('OR 2', NULL);"
            "INSERT INTO VisitType (Type, Color, Field0) VALUES ('New Patient', 12640511, 'x'), ('Follow-up', 50, "
            "NULL);"
            "INSERT INTO AnesthesiaType (Type) VALUES ('General'), ('Local');"
            "INSERT INTO Referrals (Source) VALUES ('Web'), (''), ('Friend');"
            "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\", \"Date of Birth\", Color) VALUES "
            "('BA000001', 'Doctor', 'Brown', 'Ann', '1970-03-04', 0),"
            "('GB000002', 'Anesthesiologist', 'Gas', 'Bob', NULL, 16765088),"
            "('BA000003', 'Doctor', 'Baker', 'Alan', NULL, NULL);"));
        // Answers at once with red, so a click on a colour cell needs no further input. Colours
        // are stored with red in the lowest byte, so this one is read back as 255 and white as
        // 16777215.
        D::SetColorChooser([](QWidget *) { return QColor(255, 0, 0); });
    }
    void cleanup()
    {
        // The chooser belongs to the dialog class, not to one dialog, so it would stay in force
        // after the test if it were not taken back.
        D::SetColorChooser({});
        // The application was given the folder's path, so it goes before the folder does.
        delete m_app;
        delete m_data;
    }

    // The Title cell offers the titles the programs' staff lists look for
    // (the doctor lists take Doctor and Surgeon); a typed start completes
    // to one of them.
    void titleCellOffersTheTitlesLookedFor()
    {
        QStringList offered;
        const int result = runSetup([&](ztest::DialogDriver &d, D *) {
            // Row 2 is Baker, whose title is read back by the ID BA000003 at the end.
            d.editCell(D::IDC_EMPLOYEES, 2, D::ColTitle, QStringLiteral("surg"));
            d.clickCell(D::IDC_EMPLOYEES, 1, D::ColTitle);
            d.keyToFocus(Qt::Key_F4);
            // The list opens as a popup window of its own, so it is waited for and reached through
            // the application, not through the dialog.
            ZENTA_TRY_VERIFY(QApplication::activePopupWidget());
            auto *popup = QApplication::activePopupWidget()->findChild<QAbstractItemView *>();
            QVERIFY(popup);
            for (int i = 0; i < popup->model()->rowCount(); ++i)
                offered << popup->model()->index(i, 0).data().toString();
            // The first Escape goes to the popup, the second to whatever has the focus once the
            // popup is gone. No title is picked from the list, so Baker's stays the only change
            // that OK saves.
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            d.keyToFocus(Qt::Key_Escape);
            d.click(D::IDC_OK);
        });
        QCOMPARE(result, int(IDOK));
        // The comparison covers the order as well as the texts, so a title added to or moved in
        // the dialog's list has to be changed here too.
        QCOMPARE(offered,
                 (QStringList{QStringLiteral("Doctor"), QStringLiteral("Surgeon"), QStringLiteral("Anesthesiologist"),
                              QStringLiteral("Consultant"), QStringLiteral("Other")}));
        QCOMPARE(sql(QStringLiteral("SELECT Title FROM Employees WHERE ID = 'BA000003'")), QStringLiteral("Surgeon"));
    }

    // Missing values show the defaults; odd stored values snap to the lists.
    void hoursAndInterval_data()
    {
        // Three SQL values separated by a comma and a space. Times are numbers of the form hours
        // times 100 plus minutes, so 1800 is 6 PM.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("missing") << "NULL, NULL, NULL"
                                 << QStringList{"06:00  AM", "06:00  PM", "15 minutes"} << "600|1800|15";
        // The start falls back to its full hour, 750 to 700. An interval of 45 is not kept either
        // and becomes 15, the same as for a missing one.
        QTest::newRow("45 and 750") << "750, 1700, 45"
                                    << QStringList{"07:00  AM", "05:00  PM", "15 minutes"} << "700|1700|15";
        // A stored 0 is midnight, not a missing value; taken for missing, it would show 06:00 AM.
        QTest::newRow("midnight to noon") << "0, 1200, 60"
                                          << QStringList{"12:00  AM", "12:00  PM", "60 minutes"} << "0|1200|60";
    }
    void hoursAndInterval()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        QFETCH(QString, saved);
        // The parts are put in without quotes, so NULL arrives as the SQL keyword and 750 as a
        // number.
        sql(QStringLiteral("UPDATE Configuration SET \"Scheduler Start Time\" = %1, \"Scheduler End Time\" = %2, "
                           "\"Scheduler Interval\" = %3")
                .arg(stored.section(", ", 0, 0), stored.section(", ", 1, 1), stored.section(", ", 2, 2)));
        QStringList texts;
        const int result = runSetup([&](ztest::DialogDriver &d, D *) {
            // Read while the dialog is open and compared after it has closed.
            texts = {d.text(D::IDC_START), d.text(D::IDC_END), d.text(D::IDC_INTERVAL)};
            // One entry for each hour of the day, so an entry's index is its hour. There is no
            // entry for 7:50, which is why 750 cannot be shown as stored.
            QCOMPARE(d.as<QComboBox>(D::IDC_START)->count(), 24);
            d.click(D::IDC_OK);
        });
        QCOMPARE(result, int(IDOK));
        QCOMPARE(texts, shown);
        // OK stores what the lists showed even though nobody touched them, so "750, 1700, 45" is
        // replaced by 700, 1700 and 15.
        QCOMPARE(sql(QStringLiteral("SELECT \"Scheduler Start Time\", \"Scheduler End Time\", \"Scheduler Interval\" "
                                    "FROM Configuration")),
                 saved);
    }

    // Choosing in the lists is stored; an end before the start is refused.
    void chosenHours()
    {
        ztest::ScriptedMessages messages;
        bool stayedOpen = false;
        const int result = runSetup([&](ztest::DialogDriver &d, D *dialog) {
            auto *start = d.as<QComboBox>(D::IDC_START);
            auto *end = d.as<QComboBox>(D::IDC_END);
            // Index 19 is 7 PM, which is later than the end time the dialog opened with.
            start->setCurrentIndex(19);
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the test emits it itself to let the dialog hear of the choice.
            emit start->activated(19);
            d.click(D::IDC_OK);
            // Noted here because the second OK closes the dialog; afterwards it could no longer be
            // seen that the first one did not.
            stayedOpen = dialog->isVisible();
            QCOMPARE(messages.texts(), QStringList{"The end time must be later than the start time."});
            // With index 8 for the start and 20 for the end, 800 and 2000 are stored. Index 1 of
            // the interval list below is 30 minutes.
            start->setCurrentIndex(8);
            emit start->activated(8);
            end->setCurrentIndex(20);
            emit end->activated(20);
            auto *interval = d.as<QComboBox>(D::IDC_INTERVAL);
            interval->setCurrentIndex(1);
            emit interval->activated(1);
            d.click(D::IDC_OK);
        });
        QVERIFY(stayedOpen);
        QCOMPARE(result, int(IDOK));
        QCOMPARE(sql(QStringLiteral("SELECT \"Scheduler Start Time\", \"Scheduler End Time\", \"Scheduler Interval\" "
                                    "FROM Configuration")),
                 QStringLiteral("800|2000|30"));
    }

    // Each list must keep a row; a refused save writes nothing.
    void emptyListsRefused_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("message");
        QTest::newRow("visit types") << int(D::IDC_VISITTYPES) << "You must have at least one visit type";
        QTest::newRow("rooms") << int(D::IDC_ROOMS) << "You must have at least one OR name";
        QTest::newRow("anesthesia") << int(D::IDC_ANESTHESIA) << "You must have at least one Anesthesia type";
        QTest::newRow("staff") << int(D::IDC_EMPLOYEES) << "You must have at least one Personal entered.";
    }
    void emptyListsRefused()
    {
        QFETCH(int, grid);
        QFETCH(QString, message);
        // Taken before the dialog opens, so that the comparison at the end covers everything the
        // setup might have written, not just the emptied list.
        const QString before = sql(AllTables);
        ztest::ScriptedMessages messages;
        const int result = runSetup([&](ztest::DialogDriver &d, D *) {
            auto *table = d.as<zui::DataTable>(grid);
            // The Delete key removes the current row, as the user would.
            for (int guard = 0; table->rowCount() > 0 && guard < 10; ++guard) {
                // Row 0 each time, since the rows below move up: the three employees are gone
                // after three rounds. The limit of ten rounds ends the loop even if Delete removes
                // nothing, and the missing message then fails the test.
                d.clickCell(grid, 0, 0);
                d.keyToFocus(Qt::Key_Delete);
            }
            d.click(D::IDC_OK);
            // The other lists still have their rows, so only the emptied one may be complained
            // about.
            QCOMPARE(messages.texts(), QStringList{message});
            ztest::saveScreenshot(d.widget(D::IDC_OK)->window(), QStringLiteral("scheduler_setup_empty"));
            d.click(D::IDC_CANCEL);
        });
        QCOMPARE(result, int(IDCANCEL));
        QCOMPARE(sql(AllTables), before);
    }

    // The lists are rewritten in grid order: visit types with the row
    // colour (white for a stored colour below 100), rooms and anesthesia
    // types white, referral sources without the empty one.
    void listsRewritten()
    {
        const int result = runSetup([&](ztest::DialogDriver &d, D *) {
            // The colour column shows a prompt, not the colour's value, so the colours themselves
            // are checked in the table below.
            QCOMPARE(d.cellText(D::IDC_VISITTYPES, 0, 1), QStringLiteral("Click..."));
            d.clickCell(D::IDC_VISITTYPES, 1, 1); // the colour chooser answers red
            d.editCell(D::IDC_ROOMS, 1, 0, QStringLiteral("OR 3"));
            ztest::saveScreenshot(d.widget(D::IDC_OK)->window(), QStringLiteral("scheduler_setup_lists"));
            d.click(D::IDC_OK);
        });
        QCOMPARE(result, int(IDOK));
        // The rows are inserted anew, not updated: New Patient was stored with Field0 'x' and
        // comes back with NULL there. Follow-up carries the chooser's 255 in place of its stored
        // 50.
        QCOMPARE(sql(QStringLiteral("SELECT Type, Color, Field0 IS NULL FROM VisitType")),
                 QStringLiteral("New Patient|12640511|1\nFollow-up|255|1"));
        // OR 1 was stored with colour 255 and is written white all the same, as the rooms' own
        // colours are not kept.
        QCOMPARE(sql(QStringLiteral("SELECT Type, Color FROM Rooms")), QStringLiteral("OR 1|16777215\nOR 3|16777215"));
        QCOMPARE(sql(QStringLiteral("SELECT Type, Color FROM AnesthesiaType")),
                 QStringLiteral("General|16777215\nLocal|16777215"));
        QCOMPARE(sql(QStringLiteral("SELECT Source FROM Referrals")), QStringLiteral("Web\nFriend"));
        // A visit-type colour counts as a staff change: every employee is
        // rewritten, a colour below 100 as white.
        QCOMPARE(sql(QStringLiteral("SELECT ID, Color, \"Date of Birth\" FROM Employees")),
                 QStringLiteral("BA000001|16777215|1970-03-04\nGB000002|16765088|\nBA000003|16777215|"));
    }

    // Cancel after changes asks first, as Escape does; Yes writes nothing.
    void cancelWritesNothing()
    {
        const QString before = sql(AllTables);
        ztest::ScriptedMessages messages;
        // The answer is laid ready before the dialog opens, because the question comes up in the
        // middle of the click on Cancel.
        messages.answer(zui::IdYes);
        const int result = runSetup([&](ztest::DialogDriver &d, D *) {
            d.clickCell(D::IDC_VISITTYPES, 0, 1);
            // The staff grid's columns are 0 ID, 1 title, 2 last name, 3 middle initial and 4
            // first name.
            d.editCell(D::IDC_EMPLOYEES, 0, 2, QStringLiteral("Browne"));
            d.click(D::IDC_CANCEL);
        });
        QCOMPARE(result, int(IDCANCEL));
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QCOMPARE(sql(AllTables), before);
    }

    // Without a staff change, Employees is left alone.
    void untouchedStaffNotWritten()
    {
        // Colour 0 serves as a marker. A rewrite of Employees turns colours below 100 into white,
        // as listsRewritten shows, so a 0 found afterwards proves that the table was not written.
        sql(QStringLiteral("UPDATE Employees SET Color = 0"));
        QCOMPARE(runSetup([](ztest::DialogDriver &d, D *) { d.click(D::IDC_OK); }), int(IDOK));
        // DISTINCT gives a single "0" only if all three employees still have it.
        QCOMPARE(sql(QStringLiteral("SELECT DISTINCT Color FROM Employees")), QStringLiteral("0"));
    }

    // New people get the initials and the staff count (3 here), the next
    // free number when that one is still worn (Baker's BA000003, left in use
    // after Gas's earlier deletion); a removed row is deleted; a row without
    // names is dropped.
    void staffIdentifiers()
    {
        const int result = runSetup([&](ztest::DialogDriver &d, D *dialog) {
            auto *staff = d.as<zui::DataTable>(D::IDC_EMPLOYEES);
            d.clickCell(D::IDC_EMPLOYEES, 1, 2);
            d.keyToFocus(Qt::Key_Delete); // Gas leaves: count 2
            QCOMPARE(staff->rowCount(), 2);
            for (const auto &[last, first] : {std::pair{"Bell", "Anna"}, std::pair{"", ""}, std::pair{"Bond", "Al"}}) {
                // The last row is made current first, since only from there does Down go past the
                // end.
                d.clickCell(D::IDC_EMPLOYEES, staff->rowCount() - 1, 2);
                d.keyToFocus(Qt::Key_Down); // Down past the end adds a row
                const int row = staff->rowCount() - 1;
                // The middle row is left blank: no person, not stored.
                if (*last) {
                    d.editCell(D::IDC_EMPLOYEES, row, 1, QStringLiteral("Doctor"));
                    d.editCell(D::IDC_EMPLOYEES, row, 2, QString::fromLatin1(last));
                    d.editCell(D::IDC_EMPLOYEES, row, 4, QString::fromLatin1(first));
                }
            }
            // Brown and Baker plus the three added rows, the blank one included.
            QCOMPARE(staff->rowCount(), 5);
            d.click(D::IDC_OK);
            QVERIFY(!dialog->isVisible());
            // OK takes the blank row out of the grid as well, not just out of what is stored. The
            // grid can still be read here because the dialog is hidden but not yet destroyed.
            QCOMPARE(staff->rowCount(), 4);
            // The initials are the last name's, then the first name's: Bell, Anna gives BA. With
            // Brown and Baker she makes three, but BA000003 is Baker's, so she gets BA000004.
            // Bond, Al is the fourth, finds BA000004 taken and gets BA000005.
            QCOMPARE(d.cellText(D::IDC_EMPLOYEES, 2, 0), QStringLiteral("BA000004"));
        });
        QCOMPARE(result, int(IDOK));
        QCOMPARE(sql(QStringLiteral("SELECT ID, \"Last Name\", Title FROM Employees ORDER BY ID")),
                 QStringLiteral("BA000001|Brown|Doctor\nBA000003|Baker|Doctor\nBA000004|Bell|Doctor\n"
                                "BA000005|Bond|Doctor"));
        // Prints 1 when no ID occurs twice.
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(DISTINCT ID) = COUNT(*) FROM Employees")), QStringLiteral("1"));
    }

    // A new person typed with Tab between the cells, as on paper: every
    // text lands in the staff row, none in the lists beside it.
    void tabMovesAlongTheStaffRow()
    {
        ztest::ScriptedMessages messages;
        const int result = runSetup([&](ztest::DialogDriver &d, D *) {
            auto *staff = d.as<zui::DataTable>(D::IDC_EMPLOYEES);
            d.clickCell(D::IDC_EMPLOYEES, 2, 2);
            d.keyToFocus(Qt::Key_Down); // a new row
            const int row = staff->rowCount() - 1;
            d.clickCell(D::IDC_EMPLOYEES, row, 1);
            // The keys go to whatever has the focus, not to a named cell. If Tab left the staff
            // grid, the next text would land in another list, which the checks at the end would
            // show.
            d.keysToFocus(QStringLiteral("Doctor"));
            d.keyToFocus(Qt::Key_Tab);
            d.keysToFocus(QStringLiteral("Smith"));
            d.keyToFocus(Qt::Key_Tab);
            d.keyToFocus(Qt::Key_Tab); // past the middle initial
            d.keysToFocus(QStringLiteral("Anna"));
            d.keyToFocus(Qt::Key_Tab);
            // Tab from the first name in column 4 leads to column 5. Two steps back from there,
            // over the first name, reach the middle initial in column 3.
            QCOMPARE(staff->currentColumn(), 5);
            d.keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
            d.keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(staff->currentColumn(), 3);
            d.keysToFocus(QStringLiteral("K"));
            d.keyToFocus(Qt::Key_Return);
            // Return must not carry the user off to another row.
            QCOMPARE(staff->currentRow(), row);
            d.click(D::IDC_OK);
        });
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(result, int(IDOK));
        QCOMPARE(sql(QStringLiteral("SELECT Title, \"Last Name\", MI, \"First Name\" FROM Employees "
                                    "WHERE \"Last Name\" = 'Smith'")),
                 QStringLiteral("Doctor|Smith|K|Anna"));
        QCOMPARE(sql(QStringLiteral("SELECT Type FROM AnesthesiaType")), QStringLiteral("General\nLocal"));
        QCOMPARE(sql(QStringLiteral("SELECT Type FROM VisitType")), QStringLiteral("New Patient\nFollow-up"));
        QCOMPARE(sql(QStringLiteral("SELECT Type FROM Rooms")), QStringLiteral("OR 1\nOR 2"));
    }

    // An identifier typed into a new row is the person's; the same one on
    // two rows, or a row missing its title or a name, is refused whole.
    void typedIdentifiersAndRefusals_data()
    {
        QTest::addColumn<QStringList>("row"); // ID, Title, Last, First
        // Empty where the save is expected to go through.
        QTest::addColumn<QString>("message");
        QTest::newRow("typed id") << QStringList{"DOC7", "Doctor", "Ng", "Li"} << QString();
        // GB000002 is already Gas's.
        QTest::newRow("id twice") << QStringList{"GB000002", "Doctor", "Ng", "Li"}
                                  << "The staff ID GB000002 is used by two rows. Please give each person an ID of "
                                     "their own or leave it empty for a new one.";
        // The first name is missing too, but only the title is asked for: one message at a time,
        // the title before the names.
        QTest::newRow("no title") << QStringList{"", "", "Ng", ""} << "Please enter a Title";
        QTest::newRow("no last name") << QStringList{"", "Doctor", "", "Li"} << "Please enter a Last name";
        QTest::newRow("no first name") << QStringList{"", "Doctor", "Ng", ""} << "Please enter a First name";
    }
    void typedIdentifiersAndRefusals()
    {
        QFETCH(QStringList, row);
        QFETCH(QString, message);
        const QString before = sql(AllTables);
        ztest::ScriptedMessages messages;
        const int result = runSetup([&](ztest::DialogDriver &d, D *) {
            auto *staff = d.as<zui::DataTable>(D::IDC_EMPLOYEES);
            // With this change waiting, a refusal that still wrote the other lists would show up
            // in the comparison of all tables.
            d.clickCell(D::IDC_VISITTYPES, 0, 1); // a list change rides along
            d.clickCell(D::IDC_EMPLOYEES, 2, 2);
            d.keyToFocus(Qt::Key_Down);
            // The new row is row 3, below the three stored employees. The first three texts go
            // into the columns of the same number; the first name, fourth in the list, goes into
            // column 4 because column 3 is the middle initial.
            for (int c : {0, 1, 2})
                if (!row.at(c).isEmpty())
                    d.editCell(D::IDC_EMPLOYEES, 3, c == 2 ? 2 : c, row.at(c));
            if (!row.at(3).isEmpty())
                d.editCell(D::IDC_EMPLOYEES, 3, 4, row.at(3));
            QCOMPARE(staff->rowCount(), 4);
            d.click(D::IDC_OK);
            if (!message.isEmpty()) {
                QCOMPARE(messages.texts(), QStringList{message});
                // A refused save leaves the ID cell as it was typed. An empty one stays empty, so
                // no number is given out for a person who was not stored.
                QCOMPARE(d.cellText(D::IDC_EMPLOYEES, 3, 0), row.at(0));
                // What is missing is typed next, in the cell shown current.
                const QHash<QString, int> missing{{QStringLiteral("Please enter a Title"), 1},
                                                  {QStringLiteral("Please enter a Last name"), 2},
                                                  {QStringLiteral("Please enter a First name"), 4}};
                if (missing.contains(message)) {
                    // No cell is clicked first, so the text arrives in the right place only if the
                    // dialog itself made the missing cell current and gave it the focus.
                    d.keysToFocus(QStringLiteral("Zed"));
                    d.keyToFocus(Qt::Key_Tab);
                    QCOMPARE(d.cellText(D::IDC_EMPLOYEES, 3, missing.value(message)), QStringLiteral("Zed"));
                }
                // Cancel asks about the unsaved row, and Yes lets the dialog close.
                messages.answer(zui::IdYes);
                d.click(D::IDC_CANCEL);
            }
        });
        if (message.isEmpty()) {
            QCOMPARE(result, int(IDOK));
            QCOMPARE(sql(QStringLiteral("SELECT ID, \"Last Name\" FROM Employees WHERE ID = 'DOC7'")),
                     QStringLiteral("DOC7|Ng"));
        } else {
            QCOMPARE(result, int(IDCANCEL));
            QCOMPARE(sql(AllTables), before);
        }
    }

    // A failure in the middle of the save keeps every table as it was, and
    // the dialog stays open with what was typed.
    void failedSaveKeepsEverything()
    {
        // SQLite runs the trigger before each insert into Employees and gives up the statement
        // with the text "disk full". The dialog can still read the table and fails only when it
        // saves.
        sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Employees BEGIN SELECT RAISE(ABORT, 'disk "
                           "full'); END;"));
        const QString before = sql(AllTables);
        ztest::ScriptedMessages messages;
        // The failure told, then Cancel's question on what stayed typed.
        messages.answer({zui::IdOk, zui::IdYes});
        bool stayedOpen = false;
        runSetup([&](ztest::DialogDriver &d, D *dialog) {
            auto *staff = d.as<zui::DataTable>(D::IDC_EMPLOYEES);
            // The start time and the room name are changed along with the staff, so that there are
            // changes to other tables which the failure must not leave behind.
            d.as<QComboBox>(D::IDC_START)->setCurrentIndex(9);
            emit d.as<QComboBox>(D::IDC_START)->activated(9);
            d.editCell(D::IDC_ROOMS, 0, 0, QStringLiteral("OR 9"));
            // The new person is what makes the dialog write Employees at all; without a staff
            // change the table is left alone and the trigger would not be reached.
            d.clickCell(D::IDC_EMPLOYEES, 2, 2);
            d.keyToFocus(Qt::Key_Down);
            d.editCell(D::IDC_EMPLOYEES, staff->rowCount() - 1, 1, QStringLiteral("Doctor"));
            d.editCell(D::IDC_EMPLOYEES, staff->rowCount() - 1, 2, QStringLiteral("Ng"));
            d.editCell(D::IDC_EMPLOYEES, staff->rowCount() - 1, 4, QStringLiteral("Li"));
            d.click(D::IDC_OK);
            stayedOpen = dialog->isVisible();
            // The new row still has no ID, although the failure came while the staff was being
            // written.
            QCOMPARE(d.cellText(D::IDC_EMPLOYEES, 3, 0), QString());
            d.click(D::IDC_CANCEL);
        });
        QVERIFY(stayedOpen);
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.texts().at(0).startsWith(QLatin1String("The scheduler setup could not be saved: the database "
                                                                 "answered \"disk full\"")),
                 qPrintable(messages.texts().at(0)));
        QCOMPARE(messages.lastText(), zui::dropChangesQuestion());
        QCOMPARE(sql(AllTables), before);
    }

    // Another workstation holds the database past the wait while the setup
    // opens: OK (once the other workstation let go) says so and writes
    // nothing; the dialog stays open for Cancel.
    void lockedReadIsNeverSavedOver()
    {
        const QString before = sql(AllTables);
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        // Held from another process before the dialog opens, so that its first read already fails.
        // The dump above is taken while the database is still free.
        QVERIFY(other.holdDatabase(db()));
        ztest::ScriptedMessages messages;
        bool stayedOpen = false;
        // Starts at -1, so that the 0 expected below can only come from the callback.
        int shownRows = -1;
        const int result = runSetup([&](ztest::DialogDriver &d, D *dialog) {
            // One message, whichever parts could not be read.
            QCOMPARE(messages.count(), 1);
            QVERIFY2(messages.texts().first().startsWith(QLatin1String("The scheduler setup could not be read: another "
                                                                       "program or workstation is using "
                                                                       "\"ORVO_DataBase.mdb\"")),
                     qPrintable(messages.texts().first()));
            // Three employees and two rooms are stored, so the sum would be 5 had they been read;
            // 0 means both grids are empty.
            shownRows = d.as<zui::DataTable>(D::IDC_EMPLOYEES)->rowCount()
                        + d.as<zui::DataTable>(D::IDC_ROOMS)->rowCount();
            // Let go before OK is clicked: the database could be written again by now, so the
            // refusal must come from the failed read and not from the lock.
            other.release();
            // Drops the message from the opening, so the count after the dialog has closed is OK's
            // message alone. Cancel adds none, as nothing was changed.
            messages.clear();
            d.click(D::IDC_OK);
            stayedOpen = dialog->isVisible();
            d.click(D::IDC_CANCEL);
        });
        QCOMPARE(result, int(IDCANCEL));
        QCOMPARE(shownRows, 0);
        QVERIFY(stayedOpen);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(QLatin1String("The scheduler setup could not be read")),
                 qPrintable(messages.lastText()));
        QCOMPARE(sql(AllTables), before);
    }

    // A table that could not be read is not rewritten from its empty grid.
    void failedLoadNotRewritten()
    {
        // Makes the dialog's read of Referrals fail while the rows themselves stay in the file
        // under another name.
        sql(QStringLiteral("ALTER TABLE Referrals RENAME TO ReferralsKept"));
        ztest::ScriptedMessages messages;
        const int result = runSetup([&](ztest::DialogDriver &d, D *) { d.click(D::IDC_OK); });
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.texts().first()).line,
                 QStringLiteral("Error in Getting procedure Info. ***Charges*** routine"));
        QVERIFY2(ztest::splitFailure(messages.texts().first())
                     .cause.startsWith(QLatin1String("The scheduler setup could not be read: the database answered")),
                 qPrintable(messages.texts().first()));
        // Unlike with the locked database, OK goes through: one list that could not be read does
        // not hold up the rest.
        QCOMPARE(result, int(IDOK));
        // The empty source is still there between the other two; a rewrite leaves it out, as
        // listsRewritten shows.
        QCOMPARE(sql(QStringLiteral("SELECT Source FROM ReferralsKept")), QStringLiteral("Web\n\nFriend"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// here, after the class.
ZENTA_TEST_CLASS(tst_SchedulerSetup)
#include "tst_schedulersetup.moc"
