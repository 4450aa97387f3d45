// The office's administration screens as an office uses them: the general
// setup's lists and office data, the staff and the contacts grids with
// their saves (identifiers, removals behind the erase password, rows added
// at another workstation meanwhile), checked in the tables with sqlite3.

#include "main/office/CFormGeneral.h"
#include "main/office/CFormPersonal.h"
#include "main/office/CFromContact.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "shared/dialogs/CDlgPassword.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The one database file the tests look into; both the forms' own library and the sqlite3 check
// reach it under this name inside the test's folder.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
// Compared whole with what the forms show, so the space at each end is part of the expected text.
const QString Restart = QStringLiteral(
    " Changes will not take effect until the program is closed and restarted again ");

// What one test works on: a data folder of its own and the window that shows the form. The folder
// is declared first, so it is destroyed last, after the host that was opened on its path.
struct Office
{
    ztest::TestDataFolder folder;
    std::unique_ptr<ztest::FormHostFixture> host;

    // Opens the database anew for each call, so a statement run through it also stands in for
    // another workstation writing beside the form.
    zdb::Database db() const { return zdb::Database::open(folder.path(), MainDatabase); }
    // Reads the file by a route apart from the form under test, so a check sees what was really
    // stored and not what the form still holds in memory.
    QString sql(const QString &statement) const { return ztest::sqlite(folder.filePath(MainDatabase), statement); }

    // The caller creates the form, so its constructor has already run when the host is made here.
    // A second call would replace the host, and with it the window of the earlier form. The
    // pointer handed back is what host->show returns, typed as the form's own class.
    template<class Form>
    Form *start(Form *form)
    {
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        return host->show(form, QRect(5, 0, 650, 475));
    }
};

// Must be called before the click that opens the password dialog: that click does not return until
// the dialog is closed, so the answer has to be waiting by then. The lambda runs after this
// function has returned, which is why it captures the password by value.
void answerPassword(const QString &password)
{
    ztest::whenModal([password](QWidget *dialog) {
        ztest::DialogDriver d(dialog);
        d.type(CDlgPassword::PasswordId, password);
        d.click(1);
    });
}

// The driver here is a temporary used for the lookup alone; the grid returned belongs to the form,
// and a test can keep it across loads and saves.
zui::DataTable *gridOf(QWidget *form, int id)
{
    return ztest::DialogDriver(form).as<zui::DataTable>(id);
}

// Finds a row by exact, case-sensitive text and gives the first match from the top, or -1 when no
// row has it. Tests look rows up by identifier this way rather than rely on the order in which the
// grid lists them.
int rowOf(zui::DataTable *grid, int column, const QString &text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->text(r, column) == text)
            return r;
    return -1;
}

// Writes straight to the table, past the form and its checks. Title is set because the staff
// screen refuses a row without one; columns not named here keep the table's defaults. Called
// before the form starts it prepares data, and called afterwards it plays the other workstation.
void addEmployee(const Office &office, const QString &id, const QString &last, const QString &first, int color)
{
    office.db().exec(QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\", Color) "
                                    "VALUES (?, 'Doctor', ?, ?, ?)"),
                     {id, last, first, color});
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own Office, so none depends on what another stored
// or on the order they run in.
class tst_OfficeSetup : public QObject
{
    Q_OBJECT

private slots:
    // ---- general setup

    void generalSetupSavesTheGrids()
    {
        Office office;
        // The list is emptied first so that the row count and the first row checked below come
        // from these two rows alone.
        office.db().exec(QStringLiteral("DELETE FROM VisitType"));
        // Laser gets no colour on purpose: it is the row that shows what Save makes of an empty
        // one.
        office.db().exec(
            QStringLiteral("INSERT INTO VisitType (Type, Color) VALUES ('Consult', 65280), ('Laser', NULL)"));
        office.db().exec(QStringLiteral("UPDATE Configuration SET OfficeName = 'Lakeside Surgery'"));
        // Set up before the form starts, so that boxes raised while it loads are recorded as well.
        // The texts are kept in the order shown, and comparing the whole list also proves that no
        // further box appeared.
        ztest::ScriptedMessages messages;
        CFormGeneral *form = office.start(new CFormGeneral);
        // Showing the form is not relied on to fill it: the general setup is read by this explicit
        // call, while the staff and contact tests go straight from start to their grids.
        form->LoadSettings();
        ztest::DialogDriver d(form);
        ztest::saveScreenshot(office.host->window(), QStringLiteral("generalsetup"));
        QCOMPARE(d.text(CFormGeneral::IDC_OFFICE_NAME), QStringLiteral("Lakeside Surgery"));
        zui::DataTable *types = gridOf(form, CFormGeneral::IDC_VISITTYPES);
        QCOMPARE(types->rowCount(), 2);
        QCOMPARE(types->text(0, 0), QStringLiteral("Consult"));

        zui::DataTable *reasons = gridOf(form, CFormGeneral::IDC_REASONS);
        // Added against the alphabet, so that the two orders can be told apart: Save has to store
        // Zoster before Acne as the grid shows them, and the next load has to turn them round.
        reasons->addRow({QStringLiteral("Zoster")});
        reasons->addRow({QStringLiteral("Acne")});
        d.type(CFormGeneral::IDC_OFFICE_PHONE, QStringLiteral("(617)555-0100"));
        d.as<QPlainTextEdit>(CFormGeneral::IDC_OFFICE_ADDRESS)->setPlainText(QStringLiteral("1 Main St\nBoston"));
        d.click(CFormGeneral::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Restart});

        // Every list equals its grid; the colours kept, an empty one 0.
        for (int id : {int(CFormGeneral::IDC_REASONS), int(CFormGeneral::IDC_OFFICES), int(CFormGeneral::IDC_STATUS)}) {
            // Pairs each grid with its table. Office is the odd one, since its text is in the
            // column Types where the other two use Description.
            const char *table = id == CFormGeneral::IDC_REASONS   ? "ConsultationReason"
                                : id == CFormGeneral::IDC_OFFICES ? "Office"
                                                                  : "Status";
            const char *column = id == CFormGeneral::IDC_OFFICES ? "Types" : "Description";
            // Taken from the grid after Save, so the table is compared with what the user now
            // sees, rows that were there before included.
            QStringList shown;
            for (int r = 0; r < gridOf(form, id)->rowCount(); ++r)
                shown << gridOf(form, id)->text(r, 0);
            // Rowid order is the order of insertion here, so this checks the sequence as well as
            // the contents. An empty table prints nothing, and skipping empty parts turns that
            // into an empty list that matches a grid without rows.
            QCOMPARE(office
                         .sql(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                  .arg(QLatin1String(column), QLatin1String(table)))
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                     shown);
        }
        // In SQLite, joining text with NULL gives NULL, so a colour left NULL would print an empty
        // line. Reading Laser=0 therefore proves that a real 0 was stored.
        QCOMPARE(office.sql(QStringLiteral("SELECT Type || '=' || Color FROM VisitType ORDER BY rowid")),
                 QStringLiteral("Consult=65280\nLaser=0"));
        // The comparison is not true for NULL either, so a reason may be stored with an empty code
        // or with none; only a code with text in it would be counted.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM ConsultationReason WHERE Code <> ''")),
                 QStringLiteral("0"));
        // The line break typed into the address has to come back as it was. The text expected is
        // that of a single row, so Save must not leave a second Configuration row behind.
        QCOMPARE(office.sql(QStringLiteral("SELECT OfficePhone || '|' || OfficeAddress FROM Configuration")),
                 QStringLiteral("(617)555-0100|1 Main St\nBoston"));
        // The next showing: consultation reasons in alphabetical order.
        form->LoadSettings();
        // Without sorting, Zoster would still be in row 0 and the comparison would fail. Equal
        // texts pass, as they are in order too.
        QCOMPARE(reasons->text(0, 0) <= reasons->text(1, 0), true);
    }

    // Another workstation holds the database past the wait when the screen
    // is shown again: no grid keeps the rows of the earlier showing, and
    // Save (once the other workstation let go) writes nothing.
    void generalSetupNeverSavesOverAFailedRead()
    {
        Office office;
        // Every one of the six lists gets at least one row, so a grid found empty later on can
        // only have been emptied by the failed read.
        office.sql(QStringLiteral("INSERT INTO ConsultationReason (Description) VALUES ('Acne'), ('Mole');"
                                  "INSERT INTO Office (Types) VALUES ('Main');"
                                  "INSERT INTO Referrals (Source) VALUES ('Web');"
                                  "INSERT INTO Status (Description) VALUES ('Done');"
                                  "INSERT INTO VisitType (Type, Color) VALUES ('Laser', 255);"
                                  "INSERT INTO PaymentType (Description) VALUES ('Cash');"
                                  "UPDATE Configuration SET OfficeName = 'Lakeside Surgery'"));
        // One text covering all that Save could overwrite: the six lists and the office's own
        // data. Comparing it before and after shows a lost row, a changed value or an emptied
        // field alike.
        const QString everything = QStringLiteral(
            "SELECT * FROM ConsultationReason; SELECT * FROM Office; SELECT * FROM Referrals; SELECT * FROM Status;"
            "SELECT * FROM VisitType; SELECT * FROM PaymentType;"
            "SELECT OfficeName, OfficeAddress, OfficePhone, OfficeFAX, OfficeEmail FROM Configuration;");
        const QString before = office.sql(everything);
        ztest::ScriptedMessages messages;
        CFormGeneral *form = office.start(new CFormGeneral);
        form->LoadSettings();
        QVERIFY(form->isLoaded());
        const int lists[] = {CFormGeneral::IDC_REASONS, CFormGeneral::IDC_OFFICES,    CFormGeneral::IDC_REFERRALS,
                             CFormGeneral::IDC_STATUS,  CFormGeneral::IDC_VISITTYPES, CFormGeneral::IDC_PAYMENTS};
        // Checked before the database is held; otherwise a grid that had never been filled would
        // pass the check for zero rows further down.
        for (int id : lists)
            QVERIFY(gridOf(form, id)->rowCount() > 0);

        // The hold begins only after a good first showing, because the case tested is that of old
        // rows still in the grids when a later read fails.
        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        // If the hold failed, the next load would simply succeed, so the test stops here instead
        // of going on with a wrong premise.
        QVERIFY(other.holdDatabase(office.folder.filePath(MainDatabase)));
        form->LoadSettings();
        // One box for the whole screen, although six lists and the office data could not be read.
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(QLatin1String("The general setup could not be read: another program or "
                                                              "workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(messages.lastText()));
        // The form has to remember that its read failed. The empty grids alone would look like
        // lists that the user had cleared, and saving them would wipe the tables.
        QVERIFY(!form->isLoaded());
        for (int id : lists)
            QCOMPARE(gridOf(form, id)->rowCount(), 0);
        // Let go before Save is pressed, so that the database is free to be written. What keeps
        // the tables unchanged below is then the form's own refusal and not the other program's
        // lock.
        other.release();

        ztest::DialogDriver(form).click(CFormGeneral::IDC_SAVE);
        // Save answers with the read error again and not with the restart message, so the user is
        // not told that something was stored.
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.lastText().startsWith(QLatin1String("The general setup could not be read")),
                 qPrintable(messages.lastText()));
        QCOMPARE(office.sql(everything), before);
        // The next showing reads the lists again and saves them.
        form->LoadSettings();
        // A good load lifts the refusal: the two reasons are back, and the Save after it stores
        // the same two in the same order.
        QCOMPARE(gridOf(form, CFormGeneral::IDC_REASONS)->rowCount(), 2);
        ztest::DialogDriver(form).click(CFormGeneral::IDC_SAVE);
        QCOMPARE(messages.lastText(), Restart);
        QCOMPARE(office.sql(QStringLiteral("SELECT Description FROM ConsultationReason ORDER BY rowid")),
                 QStringLiteral("Acne\nMole"));
    }

    // The office address holds 500 characters: a longer paste is cut with
    // the message, and Save stores what the box kept.
    void officeAddressTellsItsLimit()
    {
        Office office;
        ztest::ScriptedMessages messages;
        CFormGeneral *form = office.start(new CFormGeneral);
        form->LoadSettings();
        ztest::DialogDriver d(form);
        auto *address = d.as<QPlainTextEdit>(CFormGeneral::IDC_OFFICE_ADDRESS);
        address->setFocus();
        // The paste is 507 characters long: 490 letters, 1 line break and the 16 of the suite
        // line. The limit leaves room for 10 after the letters, which are the line break and
        // "Suite 123", so the last 7 digits are cut.
        QGuiApplication::clipboard()->setText(QString(490, QLatin1Char('a')) + QStringLiteral("\nSuite 1234567890"));
        QTest::keyClick(address, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(address->toPlainText(), QString(490, QLatin1Char('a')) + QStringLiteral("\nSuite 123"));
        // Waited for rather than compared at once, so the message may come after the key press has
        // already been handled.
        ZENTA_TRY_COMPARE(messages.texts(), QStringList{QStringLiteral("Enter no more than 500 characters.")});
        d.click(CFormGeneral::IDC_SAVE);
        QCOMPARE(messages.lastText(), Restart);
        // SQLite's length counts characters for text, with the line break as one, so the figure is
        // the same as the box's own limit.
        QCOMPARE(office.sql(QStringLiteral("SELECT length(OfficeAddress) FROM Configuration")), QStringLiteral("500"));
    }

    // ---- staff

    void newStaffGetUnusedIdentifiersAndKeepColours()
    {
        Office office;
        // With the table emptied, the three rows added below are the whole staff and the new rows
        // begin at index 3.
        office.db().exec(QStringLiteral("DELETE FROM Employees"));
        addEmployee(office, QStringLiteral("AA000000"), QStringLiteral("Adams"), QStringLiteral("Al"), 255);
        addEmployee(office, QStringLiteral("BB000001"), QStringLiteral("Brown"), QStringLiteral("Bea"), 65280);
        // The identifier the count would give the first new row is taken.
        addEmployee(office, QStringLiteral("SJ000003"), QStringLiteral("Stone"), QStringLiteral("Jo"), 16711680);
        ztest::ScriptedMessages messages;
        CFormPersonal *form = office.start(new CFormPersonal);
        ztest::DialogDriver d(form);
        zui::DataTable *grid = gridOf(form, CFormPersonal::IDC_GRID);
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(form->recordCount(), 3);

        d.click(CRecordGridForm::IDC_NEWROW);
        d.click(CRecordGridForm::IDC_NEWROW);
        // Three presses give rows 3, 4 and 5. Only 3 and 4 are filled in below; row 5 stays blank
        // to show that it neither blocks Save nor reaches the table.
        d.click(CRecordGridForm::IDC_NEWROW); // left blank: dropped by Save
        QCOMPARE(grid->rowCount(), 6);
        // A new row starts with today's date in column 12. It is never edited here, and the last
        // check of the test finds it stored as the date of birth.
        QCOMPARE(grid->value(3, 12).toDate(), QDate::currentDate());
        // Last name goes into column 2 and first name into column 4, with the middle initial
        // between them. The small j in "jane" is deliberate: the identifier made from it has to
        // begin with capital letters.
        for (const auto &[row, last, first] : {std::tuple{3, "Smith", "jane"}, std::tuple{4, "Kent", "Tom"}}) {
            d.editCell(CFormPersonal::IDC_GRID, row, 1, QStringLiteral("Doctor"));
            d.editCell(CFormPersonal::IDC_GRID, row, 2, QLatin1String(last));
            d.editCell(CFormPersonal::IDC_GRID, row, 4, QLatin1String(first));
        }
        QVERIFY(form->isChanged());
        ztest::saveScreenshot(office.host->window(), QStringLiteral("employees"));
        // Meanwhile another workstation adds an employee.
        addEmployee(office, QStringLiteral("ZZ000009"), QStringLiteral("Zane"), QStringLiteral("Zoe"), 42);
        d.click(CRecordGridForm::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Restart});
        // The three rows read at the start plus Smith and Kent. The blank row has gone, and Zane
        // is in the table but not in this grid.
        QCOMPARE(grid->rowCount(), 5);

        // Identifiers are the initials of last and first name followed by six digits: Smith, jane
        // becomes SJ000004, as Stone already has SJ000003, and Kent, Tom becomes KT000005. New
        // staff have no colour, and ifnull prints a dash for them because the joined line would
        // otherwise be NULL.
        QCOMPARE(office.sql(QStringLiteral(
                     "SELECT ID || ':' || \"Last Name\" || ':' || ifnull(Color, '-') FROM Employees ORDER BY ID")),
                 QStringLiteral("AA000000:Adams:255\nBB000001:Brown:65280\nKT000005:Kent:-\nSJ000003:Stone:16711680\n"
                                "SJ000004:Smith:-\nZZ000009:Zane:42"));
        QCOMPARE(office.sql(QStringLiteral("SELECT count(DISTINCT ID) FROM Employees")), QStringLiteral("6"));
        // The identifier given by Save is also written back into the grid, so the form can tell
        // this row from a new one without being read again.
        QVERIFY(rowOf(grid, 0, QStringLiteral("SJ000004")) >= 0);
        QCOMPARE(office.sql(QStringLiteral("SELECT date(\"Date of Birth\") FROM Employees WHERE ID = 'KT000005'")),
                 QDate::currentDate().toString(Qt::ISODate));
    }

    // Another workstation holds the database while the staff or contact
    // list is saved: one box says that nothing was stored and why, the grid
    // keeps the new row still to be saved, and Save stores it once the
    // database is free.
    void aSaveWhileTheDatabaseIsHeldKeepsTheGrid_data()
    {
        QTest::addColumn<bool>("contacts");
        QTest::newRow("employees") << false;
        QTest::newRow("contacts") << true;
    }
    void aSaveWhileTheDatabaseIsHeldKeepsTheGrid()
    {
        QFETCH(bool, contacts);
        Office office;
        ztest::ScriptedMessages messages;
        ztest::ShortDatabaseWait wait;
        // Both forms are driven through their common base class. The two branches of the
        // conditional have unrelated pointer types, so one is cast to the base and the other then
        // converts to it.
        CRecordGridForm *form = contacts ? static_cast<CRecordGridForm *>(office.start(new CFromContact))
                                         : office.start(new CFormPersonal);
        const int gridId = contacts ? int(CFromContact::IDC_GRID) : int(CFormPersonal::IDC_GRID);
        // The staff grid has the Title in column 1, which moves its names one column to the right
        // of those in the contact grid.
        const int last = contacts ? 1 : 2;
        const int first = contacts ? 3 : 4;
        ztest::DialogDriver d(form);
        zui::DataTable *grid = gridOf(form, gridId);
        d.click(CRecordGridForm::IDC_NEWROW);
        // New appends at the end, and the tables were not emptied here, so the row is found from
        // the count and not by a fixed index.
        const int row = grid->rowCount() - 1;
        // Only the staff list insists on a title. Without it Save would stop at that check and
        // never get as far as the held database.
        if (!contacts)
            d.editCell(gridId, row, 1, QStringLiteral("Nurse"));
        d.editCell(gridId, row, last, QStringLiteral("Held"));
        d.editCell(gridId, row, first, QStringLiteral("Hanna"));
        const QString table = contacts ? QStringLiteral("Contacts") : QStringLiteral("Employees");
        const QString lastColumn = QStringLiteral("\"Last Name\"");
        const QString before = office.sql(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        ztest::HolderProcess other;
        // Save is pressed while the other process holds the file, and then once more after it lets
        // go; there is no later click in this test. The second lambda is the condition for the
        // screen to count as kept: the typed name is still in its cell and the form still reports
        // unsaved changes.
        const ztest::HeldSave held = ztest::pressWhileHeld(
            other, office.folder.filePath(MainDatabase), form, messages, [&] { d.click(CRecordGridForm::IDC_SAVE); },
            [&] { return grid->text(row, last) == QLatin1String("Held") && form->isChanged(); });
        QCOMPARE(held.told.size(), 1);
        const QString what = contacts ? QStringLiteral("The contact list") : QStringLiteral("The employee list");
        // Only the beginning and the end of the message are fixed, so the wording between them may
        // vary.
        QVERIFY2(held.told.first().startsWith(what
                                              + QStringLiteral(" could not be saved: another program or "
                                                               "workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(held.told.first()));
        QVERIFY2(held.told.first().endsWith(QStringLiteral("Nothing was stored. What you typed is still here: press "
                                                           "Save again to store it.")),
                 qPrintable(held.told.first()));
        QVERIFY(held.stayedOpen);
        // Pressed again once free: stored.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QString::number(before.toInt() + 1));
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'Held'").arg(table, lastColumn)),
                 QStringLiteral("1"));
    }

    // The Title cell offers the titles the programs' staff lists look for
    // (the doctor lists take Doctor, some also Surgeon); a typed start
    // completes to one of them.
    void titleCellOffersTheTitlesLookedFor()
    {
        Office office;
        ztest::ScriptedMessages messages;
        CFormPersonal *form = office.start(new CFormPersonal);
        ztest::DialogDriver d(form);
        zui::DataTable *grid = gridOf(form, CFormPersonal::IDC_GRID);
        d.click(CRecordGridForm::IDC_NEWROW);
        const int row = grid->rowCount() - 1;
        // Typed in small letters and cut short, so the cell has to complete it to Surgeon
        // regardless of case.
        d.editCell(CFormPersonal::IDC_GRID, row, CFormPersonal::TitleColumn, QStringLiteral("sur"));
        d.editCell(CFormPersonal::IDC_GRID, row, 2, QStringLiteral("Cutter"));
        d.editCell(CFormPersonal::IDC_GRID, row, 4, QStringLiteral("Cal"));
        QCOMPARE(grid->text(row, CFormPersonal::TitleColumn), QStringLiteral("Surgeon"));

        QStringList offered;
        d.clickCell(CFormPersonal::IDC_GRID, 0, CFormPersonal::TitleColumn);
        // F4 opens the list of the editor that the click has put into the cell. The popup may take
        // a moment to appear, hence the wait on the next line.
        d.keyToFocus(Qt::Key_F4);
        ZENTA_TRY_VERIFY(QApplication::activePopupWidget());
        auto *popup = QApplication::activePopupWidget()->findChild<QAbstractItemView *>();
        QVERIFY(popup);
        for (int i = 0; i < popup->model()->rowCount(); ++i)
            offered << popup->model()->index(i, 0).data().toString();
        // The first Escape closes the list and the second leaves the cell's editor. Both come
        // before the comparison, because a failing QCOMPARE returns at once and would leave the
        // popup open for the tests that follow.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        d.keyToFocus(Qt::Key_Escape);
        // The order counts as well as the contents, since the lists are compared item by item.
        QCOMPARE(offered, (QStringList{QStringLiteral("Doctor"), QStringLiteral("Surgeon"),
                                       QStringLiteral("Anesthesiologist"), QStringLiteral("Consultant"),
                                       QStringLiteral("Other")}));
        d.click(CRecordGridForm::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Restart});
        QCOMPARE(office.sql(QStringLiteral("SELECT Title FROM Employees WHERE \"Last Name\" = 'Cutter'")),
                 QStringLiteral("Surgeon"));
    }

    void removalNeedsTheErasePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("left");
        // Save is pressed after the refusal too, yet no restart message is expected: nothing was
        // removed, so there was nothing to store, and both employees stay.
        QTest::newRow("wrong") << QStringLiteral("guess")
                               << QStringList{QStringLiteral("Need a proper password to proceed.")} << 2;
        QTest::newRow("right")
            << ztest::TestLogins::ErasePassword
            << QStringList{QStringLiteral("Record deleted.\nYou MUST save this page for the deletion to take effect."),
                           Restart}
            << 1;
    }
    void removalNeedsTheErasePassword()
    {
        QFETCH(QString, password);
        QFETCH(QStringList, told);
        QFETCH(int, left);
        Office office;
        office.db().exec(QStringLiteral("DELETE FROM Employees"));
        addEmployee(office, QStringLiteral("AA000000"), QStringLiteral("Adams"), QStringLiteral("Al"), 1);
        addEmployee(office, QStringLiteral("BB000001"), QStringLiteral("Brown"), QStringLiteral("Bea"), 2);
        ztest::ScriptedMessages messages;
        CFormPersonal *form = office.start(new CFormPersonal);
        ztest::DialogDriver d(form);
        // Nothing is selected yet, and no answer to a password dialog has been prepared. The form
        // has to notice the missing row before it asks for the password.
        d.click(CRecordGridForm::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please select a row of record to delete")});
        messages.clear();
        zui::DataTable *grid = gridOf(form, CFormPersonal::IDC_GRID);
        grid->selectRow(rowOf(grid, 0, QStringLiteral("AA000000")));
        // Prepared before the click on Remove, which only returns when the password dialog has
        // been answered.
        answerPassword(password);
        d.click(CRecordGridForm::IDC_DELETE);
        // Removal takes the row out of the grid only, and the table follows at Save. Pressing it
        // in both cases shows that a wrong password leaves nothing pending either.
        d.click(CRecordGridForm::IDC_SAVE);
        QCOMPARE(messages.texts(), told);
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM Employees")), QString::number(left));
    }

    // Removal takes the row of the cell the user clicked, as it takes a row
    // selected by its heading.
    void removalTakesTheRowOfTheClickedCell()
    {
        Office office;
        office.db().exec(QStringLiteral("DELETE FROM Employees"));
        addEmployee(office, QStringLiteral("AA000000"), QStringLiteral("Adams"), QStringLiteral("Al"), 1);
        addEmployee(office, QStringLiteral("BB000001"), QStringLiteral("Brown"), QStringLiteral("Bea"), 2);
        ztest::ScriptedMessages messages;
        CFormPersonal *form = office.start(new CFormPersonal);
        ztest::DialogDriver d(form);
        zui::DataTable *grid = gridOf(form, CFormPersonal::IDC_GRID);
        // A click in a cell makes it current without selecting the row by its heading. The second
        // row is used, so that a removal that simply took the first row would be noticed.
        d.clickCell(CFormPersonal::IDC_GRID, rowOf(grid, 0, QStringLiteral("BB000001")), 6);
        answerPassword(ztest::TestLogins::ErasePassword);
        d.click(CRecordGridForm::IDC_DELETE);
        // The row leaves the grid before Save is pressed; the table is checked only afterwards.
        QCOMPARE(grid->rowCount(), 1);
        d.click(CRecordGridForm::IDC_SAVE);
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("Record deleted.\nYou MUST save this page for the deletion to take effect."),
                              Restart}));
        QCOMPARE(office.sql(QStringLiteral("SELECT ID FROM Employees")), QStringLiteral("AA000000"));
    }

    // Tab and Shift+Tab go from cell to cell of a new row in both office
    // grids: what is typed after them lands in the cell reached.
    void tabMovesAlongANewRow_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("stored"); // Last Name, MI, First Name
        // The same text is expected from both grids, since the three name columns follow one
        // another in the same order in each.
        QTest::newRow("staff") << true << QStringLiteral("Smith|K|Anna");
        QTest::newRow("contacts") << false << QStringLiteral("Smith|K|Anna");
    }
    void tabMovesAlongANewRow()
    {
        QFETCH(bool, staff);
        QFETCH(QString, stored);
        Office office;
        // Both tables are emptied so that the new row is row 0 in either grid.
        office.db().exec(QStringLiteral("DELETE FROM Employees"));
        office.db().exec(QStringLiteral("DELETE FROM Contacts"));
        ztest::ScriptedMessages messages;
        CRecordGridForm *form = staff ? static_cast<CRecordGridForm *>(office.start(new CFormPersonal))
                                      : office.start(new CFromContact);
        const int id = staff ? int(CFormPersonal::IDC_GRID) : int(CFromContact::IDC_GRID);
        ztest::DialogDriver d(form);
        zui::DataTable *grid = gridOf(form, id);
        d.click(CRecordGridForm::IDC_NEWROW);
        const int last = staff ? 2 : 1;
        // The staff row needs its title first, and the Tab after it is already part of the test:
        // it has to lead from column 1 to the last name in column 2. Contacts have the last name
        // in column 1, so there the click goes straight to it.
        if (staff) {
            d.clickCell(id, 0, 1);
            d.keysToFocus(QStringLiteral("Doctor"));
            d.keyToFocus(Qt::Key_Tab);
        } else {
            d.clickCell(id, 0, last);
        }
        // From here on the keys go to whatever has the focus and no cell is named. A Tab that went
        // astray would put a name into the wrong column, which the stored row would show.
        d.keysToFocus(QStringLiteral("Smith"));
        d.keyToFocus(Qt::Key_Tab);
        d.keyToFocus(Qt::Key_Tab); // past the middle initial
        d.keysToFocus(QStringLiteral("Anna"));
        d.keyToFocus(Qt::Key_Tab);
        // Three Tabs from the last name. For staff that is column 2 + 3 = 5, for contacts 1 + 3 =
        // 4, one past the first name in both.
        QCOMPARE(grid->currentColumn(), last + 3);
        d.keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
        d.keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
        // Two steps back from last + 3 lead over the first name to last + 1, the middle initial
        // that was passed before. Anna must survive being passed again.
        QCOMPARE(grid->currentColumn(), last + 1);
        d.keysToFocus(QStringLiteral("K"));
        // Return ends the edit, so K is in the cell before Save, and the current row must still be
        // the new one.
        d.keyToFocus(Qt::Key_Return);
        QCOMPARE(grid->currentRow(), 0);
        d.click(CRecordGridForm::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Restart});
        // sqlite3 puts a bar between columns, which gives the form Smith|K|Anna.
        QCOMPARE(office.sql(QStringLiteral("SELECT \"Last Name\", MI, \"First Name\" FROM %1")
                                .arg(staff ? QStringLiteral("Employees") : QStringLiteral("Contacts"))),
                 stored);
    }

    void refusedRowWritesNothingAndCloseAsksBeforeDroppingEdits()
    {
        Office office;
        office.db().exec(QStringLiteral("DELETE FROM Employees"));
        addEmployee(office, QStringLiteral("AA000000"), QStringLiteral("Adams"), QStringLiteral("Al"), 1);
        ztest::ScriptedMessages messages;
        CFormPersonal *form = office.start(new CFormPersonal);
        ztest::DialogDriver d(form);
        // A valid change in an existing row, made beside a new row without a title. It must not be
        // stored on its own when the other row is refused.
        d.editCell(CFormPersonal::IDC_GRID, 0, 6, QStringLiteral("Salem"));
        d.click(CRecordGridForm::IDC_NEWROW);
        d.editCell(CFormPersonal::IDC_GRID, 1, 2, QStringLiteral("Young"));
        d.editCell(CFormPersonal::IDC_GRID, 1, 4, QStringLiteral("Yan"));
        d.click(CRecordGridForm::IDC_SAVE);
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("Please enter a Title"), QStringLiteral("Unhandle exceptions")}));
        // Row count and city joined into one text: "1" means one employee and no city. Had the
        // valid edit been written it would read "1Salem", and with the new row stored it would
        // begin with 2.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) || ifnull(max(City), '') FROM Employees")),
                 QStringLiteral("1"));
        // Close asks about the edits first; No lets it read the table again.
        messages.clear();
        // The answer is set before Close is clicked, because the question is asked and answered
        // within that click.
        messages.answer(zui::IdNo);
        d.click(CRecordGridForm::IDC_CLOSE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Save changes to employee information ?")});
        QVERIFY(!form->isVisible());
        // After No the hidden form holds the table's contents again: the new row is gone and the
        // city is empty, so the dropped edits cannot turn up at the next showing.
        QCOMPARE(gridOf(form, CFormPersonal::IDC_GRID)->rowCount(), 1);
        QCOMPARE(gridOf(form, CFormPersonal::IDC_GRID)->text(0, 6), QString());
    }

    // A new contact typed by keys alone (New gives the grid the keys, Tab
    // goes on to the next cell): the screen's Close asks before the table is
    // read again, No keeps the screen with the row, Yes stores it. An
    // address still in its editor (Return only adds a line there) counts.
    void closeAsksAboutANewContactTypedByKeys()
    {
        Office office;
        office.db().exec(QStringLiteral("DELETE FROM Contacts"));
        ztest::ScriptedMessages messages;
        CFromContact *form = office.start(new CFromContact);
        ztest::DialogDriver d(form);
        // New, then a contact typed by keys alone.
        const auto typeNewContact = [&] {
            d.click(CRecordGridForm::IDC_NEWROW);
            d.keysToFocus(QStringLiteral("Reed"));
            d.keyToFocus(Qt::Key_Tab);
            d.keysToFocus(QStringLiteral("J"));
            d.keyToFocus(Qt::Key_Tab);
            d.keysToFocus(QStringLiteral("Mary"));
            d.keyToFocus(Qt::Key_Tab);
            d.keysToFocus(QStringLiteral("12 Elm"));
        };
        typeNewContact();
        // Return adds a line to the address and does not close the editor, so the question at
        // Close has to be asked while a cell is still being edited.
        d.keyToFocus(Qt::Key_Return);
        QVERIFY(gridOf(form, CFromContact::IDC_GRID)->isEditing());
        const QString question = QStringLiteral("Save changes to contact information ?");
        messages.answer(zui::IdNo);
        // No: the edits go, and Close reads the table again.
        d.click(CRecordGridForm::IDC_CLOSE);
        QCOMPARE(messages.texts(), QStringList{question});
        QVERIFY(!form->isVisible());
        QCOMPARE(gridOf(form, CFromContact::IDC_GRID)->rowCount(), 0);

        // Close has hidden the form, so the screen is shown again and its window made active;
        // typed keys go to the focus widget and need an active window to reach the grid.
        office.host->showScreen();
        QApplication::setActiveWindow(office.host->window());
        typeNewContact();
        messages.clear();
        // Two answers, used in turn: Yes to the question about the changes, then OK to the message
        // that follows the save.
        messages.answer({zui::IdYes, zui::IdOk});
        d.click(CRecordGridForm::IDC_CLOSE);
        // value(0) gives an empty text when no box appeared, so the check fails with a readable
        // message instead of reading past the end of the list.
        QVERIFY2(messages.texts().value(0) == question, qPrintable(messages.texts().join(QLatin1Char('|'))));
        QVERIFY2(!form->isVisible(), qPrintable(messages.texts().join(QLatin1Char(0x7c))));
        // This time no Return was pressed, so the address is the plain text. It was still in its
        // editor when Close was clicked, so finding it here proves that the open edit was taken
        // over first.
        QCOMPARE(office.sql(QStringLiteral("SELECT \"Last Name\", \"First Name\", Address FROM Contacts")),
                 QStringLiteral("Reed|Mary|12 Elm"));
        QCOMPARE(office.sql(QStringLiteral("SELECT MI FROM Contacts")), QStringLiteral("J"));
    }

    void printsTheGrid()
    {
        Office office;
        addEmployee(office, QStringLiteral("AA000000"), QStringLiteral("Adams"), QStringLiteral("Al"), 1);
        CFormPersonal *form = office.start(new CFormPersonal);
        QTemporaryDir dir;
        QPrinter printer;
        // Output goes to a PDF file, so the test needs no real printer, and the temporary folder
        // takes the file with it when the test ends.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("staff.pdf")));
        QVERIFY(form->PrintGrid(&printer));
        QProcess text;
        // The dash makes pdftotext write to standard output. The tool has to be installed: if it
        // cannot be started, waitForFinished returns false and the test fails there.
        text.start(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("staff.pdf")), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(ztest::Patience));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        // The heading and a name from the table are both looked for, so a page with a title but no
        // rows fails. The text that was found is printed on failure.
        QVERIFY2(out.contains(QStringLiteral("Personal Records")) && out.contains(QStringLiteral("Adams")),
                 qPrintable(out));
    }

    // ---- contacts

    // The staff and contact lists show New, Remove, Save and Close; their
    // print button is there for the program's Print command only.
    void theListsShowOnlyTheirCommands_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("employee information") << "employees";
        QTest::newRow("contact information") << "contacts";
    }
    void theListsShowOnlyTheirCommands()
    {
        QFETCH(QString, form);
        Office office;
        ztest::ScriptedMessages messages;
        QWidget *shown = form == QLatin1String("employees") ? static_cast<QWidget *>(office.start(new CFormPersonal))
                                                            : office.start(new CFromContact);
        ztest::DialogDriver d(shown);
        // isVisibleTo asks whether the button would show together with its form, so the result
        // does not depend on whether the window itself is on the screen.
        for (const int id : {int(CRecordGridForm::IDC_NEWROW), int(CRecordGridForm::IDC_DELETE),
                             int(CRecordGridForm::IDC_SAVE), int(CRecordGridForm::IDC_CLOSE)})
            QVERIFY2(d.widget(id)->isVisibleTo(shown), qPrintable(QString::number(id)));
        // The button must exist although it is hidden. This is checked first because the next line
        // uses the pointer.
        QVERIFY(d.widget(CRecordGridForm::IDC_PRINT));
        QVERIFY(!d.widget(CRecordGridForm::IDC_PRINT)->isVisibleTo(shown));
        ztest::saveScreenshot(office.host->window(), QStringLiteral("%1_commands").arg(form));
    }

    void contactsRoundTripAllColumns()
    {
        Office office;
        office.db().exec(QStringLiteral("DELETE FROM Contacts"));
        ztest::ScriptedMessages messages;
        CFromContact *form = office.start(new CFromContact);
        ztest::DialogDriver d(form);
        zui::DataTable *grid = gridOf(form, CFromContact::IDC_GRID);
        // Fourteen columns, as many as the typed values below. The two headings pin down positions
        // in the middle and at the end, so a shifted column is noticed before anything is typed.
        QCOMPARE(grid->columnCount(), 14);
        QCOMPARE(grid->columnHeading(8), QStringLiteral("Phone"));
        QCOMPARE(grid->columnHeading(13), QStringLiteral("Note"));
        d.click(CRecordGridForm::IDC_NEWROW);
        // The place in this list is the column number. The first entry stays empty because the
        // identifier in column 0 is given by Save. The zip code begins with a 0, which would be
        // lost if it were handled as a number.
        const QStringList typed{QString(),
                                QStringLiteral("Lane"),
                                QStringLiteral("Q"),
                                QStringLiteral("Lois"),
                                QStringLiteral("5 Bay Rd"),
                                QStringLiteral("Salem"),
                                QStringLiteral("MA"),
                                QStringLiteral("01970"),
                                QStringLiteral("978-555-0101"),
                                QStringLiteral("lois@lab.example"),
                                QStringLiteral("Lane Labs"),
                                QStringLiteral("Dr."),
                                QStringLiteral("Director"),
                                QStringLiteral("Calls back on Fridays")};
        // Starts at 1 to leave the identifier alone, and ends each edit with Tab.
        for (int c = 1; c < typed.size(); ++c)
            d.editCell(CFromContact::IDC_GRID, 0, c, typed.at(c), Qt::Key_Tab);
        ztest::saveScreenshot(office.host->window(), QStringLiteral("contacts"));
        d.click(CRecordGridForm::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{Restart});
        QStringList expected = typed;
        // The initials of Lane, Lois and the number 0, as the table was empty.
        expected[0] = QStringLiteral("LL000000");
        // The columns are named in the order of the grid, so one joined line compares all
        // fourteen; two values stored in each other's column would show.
        QCOMPARE(office.sql(
                     QStringLiteral("SELECT ID, \"Last Name\", MI, \"First Name\", Address, City, State, \"Zip Code\", "
                                    "\"Phone Number\", Email, Company, Title, Position, Note FROM Contacts")),
                 expected.join(QLatin1Char('|')));
        // Read again: every column where it was.
        d.click(CRecordGridForm::IDC_CLOSE);
        for (int c = 0; c < expected.size(); ++c)
            QCOMPARE(grid->text(0, c), expected.at(c));
    }
};

// Supplies the program's main function for this test class. The class is declared in a source file
// and not in a header, so its moc output has to be included after it.
ZENTA_OFFICE_DISPLAY_MAIN(tst_OfficeSetup)
#include "tst_officesetup.moc"
