// A clerk's random keys in every grid and box of the office screens and the
// code lists (tests/support/GridWalk.h): every word typed stands where it
// was typed or is answered with a word, and what Save stores is what the
// screen showed.

#include "main/office/CDlgCodes.h"
#include "main/office/CFormGeneral.h"
#include "main/office/CFormPersonal.h"
#include "main/office/CFromContact.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/GridWalk.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/WindowWaits.h"
#include "tests/main/shell/MainWindowUnderKeys.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

// Goes through the test tables as an int and is cast back in each test; the number also ends up in
// the screenshot's name.
enum class Screen { General, Personal, Contacts };

void fillOffice(const ztest::TestDataFolder &folder)
{
    // The expected texts further down build on these rows: two payment types with Kk last, and two
    // employees whose IDs put Brown before Cole. Procedures and ECodes stay empty, so their grids
    // also get walked without any row.
    ztest::sqlite(folder.filePath(MainDatabase),
                  QStringLiteral("INSERT INTO PaymentType (Description) VALUES ('Check'), ('Kk');"
                                 "INSERT INTO Status (Description) VALUES ('Active');"
                                 "INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") VALUES "
                                 "('BA000001', 'Doctor', 'Brown', 'Ann'), ('CB000002', 'Nurse', 'Cole', 'Bea');"
                                 "INSERT INTO Contacts (ID, \"Last Name\", \"First Name\") VALUES "
                                 "('DC000001', 'Dunn', 'Carl');"
                                 "INSERT INTO Diagnosis (Code, Description) VALUES ('D0', 'Cough');"));
}

} // namespace

// Two kinds of test share this class. The random walks type into a screen, save, open it again and
// collect every fault they find; the replays type a fixed key script and then ask the database
// file directly. Both go through real key events, so focus, editors and refusals behave as they do
// for a clerk.
class tst_OfficeKeys : public QObject
{
    Q_OBJECT

private slots:
    void randomKeysInEveryGrid_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("general setup") << int(Screen::General);
        QTest::newRow("employees") << int(Screen::Personal);
        QTest::newRow("contacts") << int(Screen::Contacts);
    }
    void randomKeysInEveryGrid()
    {
        QFETCH(int, screen);
        halvexview::Fixture f;
        // The window the walk runs in also has ways out to other screens, so the folder gets
        // patients besides the office's own rows.
        halvexview::addPatients(f.folder.path(), halvexview::Office);
        fillOffice(f.folder);
        ztest::ScriptedMessages messages;
        ztest::StandInOpener opener(0);
        const CHalvexView::Screen shown = Screen(screen) == Screen::General    ? CHalvexView::General
                                          : Screen(screen) == Screen::Personal ? CHalvexView::Personal
                                                                               : CHalvexView::Contacts;
        // The program's own window: its screens, and the ways out of them.
        halvexview::MainWindowUnderKeys program(f, shown);
        CHostedForm *form = program.start();
        QVERIFY(form);
        // Handed to the walk, which has to know whether the typed words were stored or are still
        // waiting on the screen.
        std::function<bool()> save; // false: refused with a word
        if (Screen(screen) == Screen::General) {
            // The screen is asked for at each call and not kept, as a way out taken during the
            // walk may have put another form in its place. LoadSettings reads the stored values
            // back, so the walk compares with the database and not with what the grid still held.
            save = [&program] {
                auto *general = static_cast<CFormGeneral *>(program.screen());
                general->OnClickSave();
                general->LoadSettings();
                return true;
            };
        } else {
            // A refused save is recognised by the edits that remain. After a stored one, Cancel
            // reads the records again but hides the screen, so it has to be shown once more before
            // the walk can type on.
            save = [&program, shown] {
                auto *records = static_cast<CRecordGridForm *>(program.screen());
                records->OnClickSave();
                // A save refused with a word (a new row without a name)
                // keeps what was typed on the screen.
                if (records->hasUnsavedEdits())
                    return false;
                records->OnClickCancel(); // read again, hidden
                program.show(shown);
                return true;
            };
        }
        ztest::KeyWalk walk;
        // Each walk in this file passes its own number, so that they do not all type the same
        // keys.
        walk.seed = ztest::keyWalkSeed(60);
        // Each sequence ends with a save and a reading or a way out of the
        // screen: the six lists of the general set-up take fewer each (360
        // in all).
        walk.sequences = ztest::keyWalkSequences(Screen(screen) == Screen::General ? 60 : 120);
        // The walk goes on in the window returned here, which need not be the one it had before
        // the save.
        walk.saveAndReload = [&](QWidget *, bool &refused) -> QWidget * {
            refused = !save();
            return program.screen();
        };
        walk.waysOut = program.waysOut();
        QStringList grids;
        // Faults are collected and not checked one by one, so a single run reports all of them,
        // one to a line.
        const QStringList faults = ztest::walkGridsByKeys(form, walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        if (f.frame)
            ztest::saveScreenshot(f.frame.get(), QStringLiteral("officekeys_%1").arg(screen));
    }

    // The keys clerks reported, each a row: what the save stored after them.
    void reportedKeys_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("told"); // a note says why a key was refused
        QTest::addColumn<bool>("leaves"); // the last key takes the focus out of the grid
        // The script reads click:control:row:column, then keys and words in turn. Row 1 is Kk, the
        // last type; Down makes row 2 for Cash, and Down again makes row 3 for Amex.
        QTest::newRow("Down, a word, Down on the last payment type adds a row each time")
            << int(Screen::General) << "click:1130:1:0 Down Cash Down Amex"
            << "SELECT group_concat(Description, ',') FROM PaymentType"
            << "Check,Kk,Cash,Amex" << false << false;
        QTest::newRow("a word typed into an empty list starts its first row")
            << int(Screen::General) << "click:1127 Check"
            << "SELECT group_concat(Types, ',') FROM Office"
            << "Check" << false << false;
        // Done twice, so that a blank row left by the first Escape would show. The query gives the
        // number of rows and the number of blank ones: still 2, and 0.
        QTest::newRow("Down then Escape leaves no blank row")
            << int(Screen::General) << "click:1130:1:0 Down Escape Down Escape"
            << "SELECT count(*) || ',' || sum(Description = '') FROM PaymentType"
            << "2,0" << false << false;
        QTest::newRow("Shift+Tab from Title closes its editor and leaves the grid")
            << int(Screen::Personal) << "click:1064:0:1 Nurse Shift+Tab"
            << "SELECT Title FROM Employees WHERE ID = 'BA000001'"
            << "Nurse" << false << true;
        // Q goes into the middle initial of row 1, Up moves to row 0, and Z lands there. Sorted by
        // ID, row 0 comes first, hence Z and then Q.
        QTest::newRow("Up with the editor open keeps the word and moves up")
            << int(Screen::Personal) << "click:1064:1:3 Q Up Z"
            << "SELECT MI FROM Employees ORDER BY ID"
            << "Z\nQ" << false << false;
        // Two Tabs follow Doe because the middle initial lies between last and first name and is
        // passed over empty.
        QTest::newRow("New, then the words go into the new row's cells")
            << int(Screen::Personal) << "click:1026 Nurse Tab Doe Tab Tab Jo"
            << "SELECT Title || ',' || \"Last Name\" || ',' || \"First Name\" FROM Employees WHERE \"Last Name\" = "
               "'Doe'"
            << "Nurse,Doe,Jo" << false << false;
        // The refused X must leave no trace in the table, and the clerk must be told; this is the
        // one row that expects a note.
        QTest::newRow("a key typed on the ID says why it is refused")
            << int(Screen::Personal) << "click:1064:0:0 X"
            << "SELECT count(*) FROM Employees WHERE ID LIKE 'X%'"
            << "0" << true << false;
    }
    void reportedKeys()
    {
        QFETCH(int, screen);
        QFETCH(QString, keys);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        QFETCH(bool, told);
        QFETCH(bool, leaves);
        ztest::TestDataFolder folder;
        fillOffice(folder);
        ztest::FormHostFixture host(folder.path());
        ztest::ScriptedMessages messages;
        QWidget *form = nullptr;
        std::function<void()> save;
        if (Screen(screen) == Screen::General) {
            auto *general = host.show(new CFormGeneral, QRect(5, 0, 650, 475));
            general->LoadSettings();
            form = general;
            save = [general] { general->OnClickSave(); };
        } else {
            auto *staff = host.show(new CFormPersonal, QRect(5, 0, 650, 475));
            form = staff;
            save = [staff] { staff->OnClickSave(); };
        }
        // The count runs on through the whole program, so it is noted before the typing and only
        // the difference tells about this script.
        const int notes = zui::refusedKeyCount();
        ztest::typeAsReported(form, keys);
        // Holds for every script: a grid may have an open editor only while the focus is in that
        // grid. An editor left open elsewhere would hold a word that is not yet in its cell.
        for (zui::DataTable *t : form->findChildren<zui::DataTable *>())
            QVERIFY2(!t->isEditing() || t->hasFocus() || t->isAncestorOf(QApplication::focusWidget()),
                     "an editor stayed open after the focus left its grid");
        if (leaves) {
            QWidget *focus = QApplication::focusWidget();
            for (zui::DataTable *t : form->findChildren<zui::DataTable *>()) {
                QVERIFY2(!t->isEditing(), "the last key left an editor open");
                QVERIFY2(focus != t && !t->isAncestorOf(focus), "the last key left the focus in the grid");
            }
        }
        save();
        // Read from the database file and not from the form, so a word that is merely shown but
        // was not stored fails here.
        QCOMPARE(ztest::sqlite(folder.filePath(MainDatabase), query), stored);
        QCOMPARE(zui::refusedKeyCount() > notes, told);
    }

    // A new row without names: left as New made it, Save drops it; holding
    // anything typed, it is a person whose names are asked for, and nothing
    // is stored until they are given.
    void newRowWithoutNames_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("rowsShown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("missing"); // the column typed into next
        // The Q goes into an existing employee's row, so Save has something to store besides the
        // untouched new row. That row is dropped, leaving two. The -1 means that no name is asked
        // for.
        QTest::newRow("left as New made it")
            << "click:1026 click:1064:0:3 Q"
            << " Changes will not take effect until the program is closed and restarted again " << 2
            << "BA000001,CB000002" << -1;
        QTest::newRow("a title alone") << "click:1026 Nurse"
                                       << "Please enter a Last name" << 3 << "BA000001,CB000002" << 2;
        // Two Tabs lead from Title past the last name to the middle initial. Title and names are
        // all missing then, and the title, the leftmost, is asked for first.
        QTest::newRow("a middle initial alone") << "click:1026 Tab Tab Q"
                                                << "Please enter a Title" << 3 << "BA000001,CB000002" << 1;
    }
    void newRowWithoutNames()
    {
        QFETCH(QString, keys);
        QFETCH(QString, told);
        QFETCH(int, rowsShown);
        QFETCH(QString, stored);
        QFETCH(int, missing);
        ztest::TestDataFolder folder;
        fillOffice(folder);
        ztest::FormHostFixture host(folder.path());
        ztest::ScriptedMessages messages;
        auto *staff = host.show(new CFormPersonal, QRect(5, 0, 650, 475));
        // Save clicked as the clerk does.
        ztest::typeAsReported(staff, keys + QStringLiteral(" click:1052"));
        // Checks that there is a message before reading the first one. The text must match
        // exactly, blanks at both ends included.
        QVERIFY2(messages.count() > 0 && messages.records().first().text == told,
                 qPrintable(messages.texts().join('|')));
        auto *grid = staff->findChild<zui::DataTable *>(QStringLiteral("1064"));
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), rowsShown);
        QCOMPARE(
            ztest::sqlite(folder.filePath(MainDatabase),
                          QStringLiteral("SELECT group_concat(ID, ',') FROM (SELECT ID FROM Employees ORDER BY ID)")),
            stored);
        if (missing < 0)
            return;
        // What is missing is typed next, where the screen shows it is wanted.
        ztest::typeAsReported(staff, QStringLiteral("Doe Tab"));
        // Row 2 is the new row, below the two employees the folder was filled with.
        QCOMPARE(grid->text(2, missing), QStringLiteral("Doe"));
    }

    // Code lists: Down and a word in each grid, Tab between them: every
    // word stands where it was typed (the empty grids start a row), none
    // reaches the boxes below, and a row left blank is not stored.
    void reportedKeysInTheCodeLists()
    {
        ztest::TestDataFolder folder;
        ztest::ScriptedMessages messages;
        // The folder is not filled with codes here, so all three grids start out empty and have to
        // make their own first row.
        CDlgCodes codes(folder.path());
        codes.show();
        QVERIFY(ztest::waitForActive(&codes));
        // Down starts a row in the diagnosis grid for D1 and Flu. The Tab after each description
        // leaves that grid for the next one, where the following word starts the first row: D2 and
        // Cold, then F9 and Sun.
        ztest::typeAsReported(&codes, QStringLiteral("click:1006 Down D1 Tab Flu Tab D2 Tab Cold Tab F9 Tab Sun"));
        codes.accept();
        const QString db = folder.filePath(MainDatabase);
        // The whole list is compared, so a blank row stored beside the real one would show up as
        // an extra lone equals sign.
        QCOMPARE(
            ztest::sqlite(db, QStringLiteral("SELECT group_concat(Code || '=' || Description, ',') FROM Diagnosis")),
            QStringLiteral("D1=Flu"));
        QCOMPARE(
            ztest::sqlite(db, QStringLiteral("SELECT group_concat(Code || '=' || Description, ',') FROM Procedures")),
            QStringLiteral("D2=Cold"));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT group_concat(Code || '=' || Description, ',') FROM ECodes")),
                 QStringLiteral("F9=Sun"));
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT FacilityID FROM MIRCal")), QString());
    }

    void blankRowsAreNotStoredInTheCodeLists()
    {
        ztest::TestDataFolder folder;
        ztest::ScriptedMessages messages;
        CDlgCodes codes(folder.path());
        codes.show();
        QVERIFY(ztest::waitForActive(&codes));
        // Down starts a row and Escape gives it up; accepting the dialog afterwards must leave the
        // table as empty as it was.
        ztest::typeAsReported(&codes, QStringLiteral("click:1006 Down Escape"));
        codes.accept();
        QCOMPARE(ztest::sqlite(folder.filePath(MainDatabase), QStringLiteral("SELECT count(*) FROM Diagnosis")),
                 QStringLiteral("0"));
    }

    void randomKeysInTheCodeLists()
    {
        ztest::TestDataFolder folder;
        fillOffice(folder);
        ztest::ScriptedMessages messages;
        auto codes = std::make_unique<CDlgCodes>(folder.path());
        codes->show();
        QVERIFY(ztest::waitForActive(codes.get()));
        // Keeps the dialog closed last alive until the next one is opened, so a pointer the walk
        // still has to it stays valid while it changes over to the new one.
        std::unique_ptr<CDlgCodes> previous;
        // The dialog opened again, as a clerk does after it closed.
        const auto reopen = [&]() -> QWidget * {
            previous = std::move(codes);
            codes = std::make_unique<CDlgCodes>(folder.path());
            codes->show();
            // A null window tells the walk that it cannot go on, here because the new dialog did
            // not become active.
            if (!ztest::waitForActive(codes.get()))
                return nullptr;
            return codes.get();
        };
        ztest::KeyWalk walk;
        walk.seed = ztest::keyWalkSeed(61);
        walk.sequences = ztest::keyWalkSequences(120);
        // Accepting stores the lists and closes the dialog. If it is still visible it did not
        // accept, and the walk gets no window to go on with; the refused flag is left alone.
        walk.saveAndReload = [&](QWidget *, bool &) -> QWidget * {
            codes->accept();
            if (codes->isVisible())
                return nullptr;
            return reopen();
        };
        // Leaving by Cancel needs the same reopening as a save, so both use the one function and
        // the walk meets a freshly read dialog either way.
        walk.waysOut = ztest::waysOutOfDialog(reopen, zui::IdCancel);
        QStringList grids;
        const QStringList faults = ztest::walkGridsByKeys(codes.get(), walk, &grids);
        qInfo() << "grids walked:" << grids;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // An empty list of faults would also come from a walk that found no grid, so the number of
        // grids walked is checked as well.
        QCOMPARE(grids.size(), 3);
    }

    void randomKeysInTheCodeListsBoxes()
    {
        ztest::TestDataFolder folder;
        ztest::ScriptedMessages messages;
        CDlgCodes codes(folder.path());
        codes.show();
        QVERIFY(ztest::waitForActive(&codes));
        QStringList boxes;
        const QStringList faults = ztest::walkBoxesByKeys(&codes, ztest::keyWalkSeed(62), &boxes);
        // Checked before the faults, for the same reason: the result counts only if all three
        // boxes were really typed into.
        QCOMPARE(boxes.size(), 3);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

ZENTA_OFFICE_DISPLAY_MAIN(tst_OfficeKeys)

#include "tst_officekeys.moc"
