// The visit history screen as a user meets it, hosted by a fixture of the
// main view: stepping
// through a patient's visits, adding, saving and deleting them, the lists of
// its cells and the lookup values it adds, offscreen on a test data folder.

#include "main/patients/CFormVisitInfo.h"
#include "platform/ui/HorizontalUpDown.h"
#include "main/patients/LookupList.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/StationIdentity.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableDelegate.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/WindowOwner.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/NetworkFlags.h"
#include "platform/ui/DialogClosing.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QComboBox>
#include <QAbstractItemView>
#include <QTest>
#include <QToolButton>

#include <memory>

using ztest::TestLogins;
using V = CFormVisitInfo;

namespace {

// Name of the database file that openDb opens in a fixture's folder. The tests that reach the file
// through ztest::sqlite or a holder process spell the same name out, and so does one expected
// message, so a new name has to be changed there as well.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
// The patient the fixture inserts and opens the screen on. The numbers in ThreeVisits and the
// expected "SM000012-000042" begin with this ID, so it can't be changed alone.
const QString Patient = QStringLiteral("SM000012");
// Compared as the whole text of a message, so the blank before the question mark counts.
const QString SaveQuestion = QStringLiteral("Save changes to Visit information ?");
// Serves as the complete message where the doctor list has entries, and as the opening of a longer
// one where the list is empty (emptyStaffListsNameTheirTitles).
const QString DoctorMessage = QStringLiteral(
    "Doctors names cannot be modified here.\nPlease go to the Administration leaf and use the\n Employees selection "
    "to add or modify this information.");

// Each call opens a database object of its own, apart from the form under test. What the helpers
// below read is therefore what the database holds, not what the form has in its fields.
zdb::Database openDb(const QString &folder)
{
    return zdb::Database::open(folder, MainDatabase);
}

// A stored visit: number, office, doctor, initial consultation date (as stored), status, notes.
struct Visit
{
    // Plain pointers that own nothing: the text must outlive the call of addVisits. String
    // literals do; a text built at run time has to be kept in a variable, as
    // aLongerStoredNoteIsRefusedNotCut does.
    const char *number, *office, *doctor, *date, *status, *notes;
};

// Writes the rows directly, without the form's save: the caller gives the visit numbers and the
// invoice counter stays as it was. Names and values are paired by position. Each visit gets the
// same first diagnosis and procedure, written as the code lists show them. Called before show(),
// so that the form finds the rows when it opens.
void addVisits(const QString &folder, const QString &patientId, std::initializer_list<Visit> visits)
{
    zdb::Database db = openDb(folder);
    for (const Visit &v : visits)
        db.addRow(QStringLiteral("VisitInformation"),
                  {QStringLiteral("ID"), QStringLiteral("Number"), QStringLiteral("Office"), QStringLiteral("Doctor"),
                   QStringLiteral("Date of Initial Consultation"), QStringLiteral("Diagnosis# 1"),
                   QStringLiteral("Procedure# 1"), QStringLiteral("Status"), QStringLiteral("Notes")},
                  {patientId, QLatin1String(v.number), QLatin1String(v.office), QLatin1String(v.doctor),
                   QLatin1String(v.date), QStringLiteral("812.0 --  Fracture of humerus"),
                   QStringLiteral("23600 --  Closed treatment"), QLatin1String(v.status), QLatin1String(v.notes)});
}

// Kept in this order because the tests count on it: the third visit is the one shown first, and
// storedVisits()[1] is the second. The highest number, 41, equals the counter the fixture sets, so
// the next new visit is 42. Neighbouring visits differ in office, doctor and status, so a step
// from one to the next shows in the cells.
const std::initializer_list<Visit> ThreeVisits = {
    {"SM000012-000003", "Main Office", "Miller, Ann", "01 15 2005", "Open", "First consultation, referred by Dr. Hale."},
    {"SM000012-000017", "Annex North", "Jones, Bob K", "06 02 2005", "Booked", "Surgery planned for July."},
    {"SM000012-000041", "Main Office", "Miller, Ann", "03 07 2006", "Closed", "Follow-up after the procedure.\nHealed well."},
};

// A table's column, every row in table order.
QStringList column(const QString &folder, const QString &table, const QString &name)
{
    // The database is declared before its recordset, here and in the helpers below, so the
    // recordset is destroyed first.
    zdb::Database db = openDb(folder);
    zdb::Recordset rows = db.openTable(table);
    QStringList values;
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
        values << rows.text(name);
    return values;
}

// The stored visits of a patient: column -> value of each row.
QList<QHash<QString, QString>> storedVisits(const QString &folder, const QString &patientId)
{
    // The result is in the order findRows gives the rows, and tests index it by position. Only the
    // names in V::columnNames() become keys. QHash::value gives an empty string for any other key,
    // so a misspelled column name would let a check for an empty value pass unnoticed.
    zdb::Database db = openDb(folder);
    zdb::Recordset rows = db.findRows(QStringLiteral("VisitInformation"), QStringLiteral("ID"), patientId);
    QList<QHash<QString, QString>> visits;
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        QHash<QString, QString> visit;
        for (const QString &name : V::columnNames())
            visit.insert(name, rows.text(name));
        visits << visit;
    }
    return visits;
}

// The counter holds the last number taken: the fixture sets 41, and the first new visit saved
// raises it to 42 and gets that number.
qint64 invoiceCounter(const QString &folder)
{
    zdb::Database db = openDb(folder);
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    // Read without a move first, so it is the row the recordset stands on once opened.
    return config.value(QStringLiteral("nNumber of Invoices")).toLongLong();
}

// A test data folder with an office's staff and lookup tables, the patient
// SM000012 current; show() opens the visit history, hosted by the fixture
// of the main view.
struct Fixture
{
    // Declared before host, so that it is destroyed after it: the window and its form are gone
    // before the folder they work on.
    ztest::TestDataFolder folder;
    std::unique_ptr<ztest::FormHostFixture> host;
    // Null until show() has run. The helpers below that go through driver() need it, so a test
    // calls show() before any of them. The fixture itself never deletes it.
    V *form = nullptr;

    // Fills the database before a form exists. A test that needs other rows adds them between
    // building the fixture and calling show(), because the lists and visits are expected to be
    // there once the form is open.
    Fixture()
    {
        // Registers this station in the monitor file under the same identity that
        // newVisitTakesTheRaisedCounter later uses to read its flag.
        zshared::NetworkMonitorFile::resetAndRegister(folder.path(), QStringLiteral("2007.1"),
                                                      zos::stationIdentity());

        zdb::Database db = openDb(folder.path());
        // The value from which the expected numbers follow: a save that takes a number gives 42,
        // and a test that must take none checks that 41 is still there.
        db.exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Invoices\" = 41"));
        db.addRow(QStringLiteral("PatientInformation"),
                  {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName")},
                  {Patient, QStringLiteral("Smith"), QStringLiteral("Mary")});
        const QStringList staff = {QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                                   QStringLiteral("MI")};
        // A null middle initial: the list entry must come out as "Miller, Ann", with no blank at
        // its end.
        db.addRow(QStringLiteral("Employees"), staff,
                  {QStringLiteral("Doctor"), QStringLiteral("Miller"), QStringLiteral("Ann"), QVariant()});
        // The title is in capitals on purpose: it must still count as a doctor's. With the initial
        // the entry reads "Jones, Bob K".
        db.addRow(QStringLiteral("Employees"), staff,
                  {QStringLiteral("DOCTOR"), QStringLiteral("Jones"), QStringLiteral("Bob"), QStringLiteral("K")});
        db.addRow(QStringLiteral("Employees"), staff,
                  {QStringLiteral("Consultant"), QStringLiteral("Lee"), QStringLiteral("Kim"), QString()});
        // A title that belongs to neither staff list; listsOfTheCells compares both lists in full,
        // so Gray turning up in one of them would fail there.
        db.addRow(QStringLiteral("Employees"), staff,
                  {QStringLiteral("Anesthesiologist"), QStringLiteral("Gray"), QStringLiteral("Tom"), QString()});
        for (const char *office : {"Main Office", "Annex North"})
            db.addRow(QStringLiteral("Office"), {QStringLiteral("Types")}, {QLatin1String(office)});
        for (const char *status : {"Open", "Booked", "Closed"})
            db.addRow(QStringLiteral("Status"), {QStringLiteral("Description")}, {QLatin1String(status)});
        for (const char *type : {"Cash", "Insurance"})
            db.addRow(QStringLiteral("PaymentType"), {QStringLiteral("Description")}, {QLatin1String(type)});
        for (const char *reason : {"Cosmetic", "Reconstructive"})
            db.addRow(QStringLiteral("ConsultationReason"), {QStringLiteral("Description")}, {QLatin1String(reason)});
        const QStringList code = {QStringLiteral("Code"), QStringLiteral("Description")};
        // 812.0 goes in ahead of 724.2, so a diagnosis list left in table order would differ from
        // the code order that listsOfTheCells expects.
        db.addRow(QStringLiteral("Diagnosis"), code, {QStringLiteral("812.0"), QStringLiteral("Fracture of humerus")});
        db.addRow(QStringLiteral("Diagnosis"), code, {QStringLiteral("724.2"), QStringLiteral("Lumbago")});
        db.addRow(QStringLiteral("Procedures"), code, {QStringLiteral("23600"), QStringLiteral("Closed treatment")});
    }
    // Builds the main view's host, sets the patient and only then shows the form, so that the form
    // opens on that patient's visits. The returned pointer is also kept in form for the helpers.
    V *show(const QString &patientId = Patient)
    {
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        host->window()->resize(1000, 740);
        host->currentPatientId = patientId;
        form = host->show(new V, QRect(5, 0, 650, 475));
        return form;
    }
    // Needed by the tests that send keys to whichever widget has the focus, since a widget only
    // gets the keyboard focus in an active window. A failing QVERIFY marks the test as failed but
    // returns from this helper only, not from the test that called it.
    void activate() const
    {
        host->window()->activateWindow();
        QVERIFY(ztest::waitForActive(host->window()));
    }
    // Made anew for each use around the current form, so it must not be asked for before show().
    ztest::DialogDriver driver() const { return ztest::DialogDriver(form); }
    QString label() const { return driver().text(V::IDC_RECORD_LABEL); }
    // Both grids carry their values in column 0, one row for each field of the visit; the
    // V::Row... constants choose the row.
    QString cell(int row) const { return driver().cellText(V::IDC_RECORD_GRID, row, 0); }
    QString status() const { return driver().cellText(V::IDC_STATUS_GRID, V::RowStatus, 0); }
    QString notes() const { return driver().text(V::IDC_NOTES); }
    // Covers the record grid only. A cell of the status grid is edited through driver().editCell,
    // as newLookupValuesAtSave does.
    void edit(int row, const QString &text) const { driver().editCell(V::IDC_RECORD_GRID, row, 0, text); }
    void click(int id) const { driver().click(id); }
    // Clicks the arrow itself, so the stepper's own handling runs. A step from a changed record
    // brings up the save question, so the answer must be set before this is called.
    void stepLeft() const { QTest::mouseClick(stepper()->leftArrow(), Qt::LeftButton); }
    void stepRight() const { QTest::mouseClick(stepper()->rightArrow(), Qt::LeftButton); }
    zui::HorizontalUpDown *stepper() const { return driver().as<zui::HorizontalUpDown>(V::IDC_RECORD_STEP); }
    // Delete with the password typed into the password dialog.
    void deleteWith(const QString &password) const
    {
        // The callback has to be in place before the click below, because the dialog is answered
        // while that click is still being handled. The password is captured by value, so the
        // callback doesn't depend on the caller's string.
        ztest::whenModal([password](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.type(1079, password);
            d.click(1);
        });
        click(V::IDC_DELETE);
    }
};

} // namespace

// Tests of the screen each build a Fixture of their own, with its own data folder, so no test
// depends on what another stored. ScriptedMessages is created before show(), which lets a test see
// a message raised while the form opens, and after the fixture, so it is destroyed first. Qt Test
// pairs a slot with the one of the same name ending in _data and runs it once for each row.
class tst_FormVisitInfo : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots, so a value set in the shell that starts the tests can't
    // change their outcome.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void visitNumber_data()
    {
        // The counter column is a qint64, and Qt Test needs each value streamed into a row to have
        // exactly the column's type; hence the casts below.
        QTest::addColumn<QString>("patientId");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QString>("number");
        QTest::newRow("six places") << "SM000012" << qint64(42) << "SM000012-000042";
        QTest::newRow("first") << "AB000001" << qint64(1) << "AB000001-000001";
        QTest::newRow("all six used") << "AB000001" << qint64(999999) << "AB000001-999999";
        // Six places are the least width, not a limit: 42 is padded to 000042, while 1000000 keeps
        // its seven digits. Cut to six it would come out as 000000 and numbers would begin to
        // repeat.
        QTest::newRow("nothing cut") << "AB000001" << qint64(1000000) << "AB000001-1000000";
    }
    void visitNumber()
    {
        QFETCH(QString, patientId);
        QFETCH(qint64, counter);
        QFETCH(QString, number);
        QCOMPARE(V::MakeVisitNumber(patientId, counter), number);
    }

    void storedDate_data()
    {
        // A QVariant column, because the function takes a real date as well as a text, and also a
        // variant that holds nothing.
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("stored");
        QTest::newRow("date") << QVariant(QDate(2006, 3, 7)) << "03 07 2006";
        QTest::newRow("typed text") << QVariant(QStringLiteral("12/31/1999")) << "12 31 1999";
        // A text already in the stored form passes through unchanged, so converting a value twice
        // does no harm.
        QTest::newRow("as stored") << QVariant(QStringLiteral("03 07 2006")) << "03 07 2006";
        QTest::newRow("1900") << QVariant(QDate(1900, 1, 1)) << "01 01 1900";
        // The first day of 1900 is the earliest date stored, and the day before it gives an empty
        // text. dateStoredAndReadBack meets the same bound through the screen.
        QTest::newRow("before 1900") << QVariant(QDate(1899, 12, 31)) << "";
        QTest::newRow("empty") << QVariant(QString()) << "";
        QTest::newRow("no value") << QVariant() << "";
        // What a date mask looks like with only the month filled in: it counts as no date and is
        // not stored in part.
        QTest::newRow("half typed") << QVariant(QStringLiteral("03/  /    ")) << "";
    }
    void storedDate()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, stored);
        QCOMPARE(V::DateToStored(cell), stored);
    }

    void codeEntry_data()
    {
        // An entry joins code and description with one blank, two dashes and two blanks. addVisits
        // writes its diagnosis and procedure in this same form, so a stored text equals the entry
        // in the cell's list.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("entry");
        QTest::newRow("both") << "812.0" << "Fracture" << "812.0 --  Fracture";
        // Blanks at the end of either part are dropped before the two are joined; otherwise the
        // same code would give two different entries.
        QTest::newRow("trailing blanks") << "812.0  " << "Fracture  " << "812.0 --  Fracture";
        QTest::newRow("description only") << "" << "Fracture" << "Fracture";
        QTest::newRow("code only") << "812.0" << "" << "812.0";
        // A code made of blanks counts as none, so the separator goes too and the description
        // stands alone.
        QTest::newRow("blank code") << "   " << "Fracture" << "Fracture";
        QTest::newRow("neither") << "" << "" << "";
    }
    void codeEntry()
    {
        QFETCH(QString, code);
        QFETCH(QString, description);
        QFETCH(QString, entry);
        QCOMPARE(LookupList::codeEntry(code, description), entry);
    }

    void listsOfTheCells()
    {
        Fixture f;
        {
            zdb::Database db = openDb(f.folder.path());
            // An office of blanks is an empty entry; an empty one none.
            db.addRow(QStringLiteral("Office"), {QStringLiteral("Types")}, {QStringLiteral("   ")});
            // Together with the row of blanks above this shows where the line is drawn: the blank
            // office becomes an empty entry, this one is left out.
            db.addRow(QStringLiteral("Office"), {QStringLiteral("Types")}, {QString()});
            // A diagnosis without a code: its entry is the bare description, and in code order it
            // comes before the coded ones.
            db.addRow(QStringLiteral("Diagnosis"), {QStringLiteral("Code"), QStringLiteral("Description")},
                      {QString(), QStringLiteral("Headache")});
        }
        ztest::ScriptedMessages messages;
        V *form = f.show();
        QCOMPARE(messages.count(), 0);
        // Only staff whose title is the doctor's, in either case, in table order. The consultant
        // has a list of his own, checked next.
        QCOMPARE(form->doctors().items(), (QStringList{QStringLiteral("Miller, Ann"), QStringLiteral("Jones, Bob K")}));
        QCOMPARE(form->consultants().items(), QStringList{QStringLiteral("Lee, Kim")});
        // Every entry is followed by a tab, so the second tab at the end stands for the empty
        // entry that the office of blanks made. If the empty office had been taken as well, there
        // would be three.
        QCOMPARE(form->offices().listText(), QStringLiteral("Main Office\tAnnex North\t\t"));
        // Diagnoses in code order.
        QCOMPARE(form->diagnoses().items(),
                 (QStringList{QStringLiteral("Headache"), QStringLiteral("724.2 --  Lumbago"),
                              QStringLiteral("812.0 --  Fracture of humerus")}));
        auto *grid = f.driver().as<zui::DataTable>(V::IDC_RECORD_GRID);
        auto *status = f.driver().as<zui::DataTable>(V::IDC_STATUS_GRID);
        QCOMPARE(grid->rowHeading(V::RowReason), QStringLiteral("Reason For Consultation\n(Patient Type)"));
        QCOMPARE(grid->cellList(V::RowDoctor, 0), QStringLiteral("Miller, Ann\tJones, Bob K\t"));
        QCOMPARE(grid->cellList(V::RowConsultant, 0), QStringLiteral("Lee, Kim\t"));
        QCOMPARE(grid->cellList(V::RowPaymentType, 0), QStringLiteral("Cash\tInsurance\t"));
        QCOMPARE(grid->cellList(V::RowReason, 0), QStringLiteral("Cosmetic\tReconstructive\t"));
        // The last of the diagnosis rows is checked against the form's own list, which shows that
        // the rows share one list and that filling doesn't stop at the first.
        QCOMPARE(grid->cellList(V::RowDiagnosis5, 0), form->diagnoses().listText());
        QCOMPARE(grid->cellList(V::RowProcedure1, 0), QStringLiteral("23600 --  Closed treatment\t"));
        // A date cell has no list to choose from; a date row such as the one checked next has a
        // mask instead.
        QCOMPARE(grid->cellList(V::RowInitialConsultation, 0), QString());
        QCOMPARE(grid->cellMask(V::RowProcedureDate, 0), QStringLiteral("MM/DD/YYYY"));
        QCOMPARE(status->cellList(V::RowStatus, 0), QStringLiteral("Open\tBooked\tClosed\t"));
        // This list isn't read from a table. It ends in an entry of one blank and not in a tab,
        // which gives the user a way to choose nothing.
        QCOMPARE(status->cellList(V::RowCancelation, 0), QStringLiteral("yes\tno\t "));
        QCOMPARE(status->rowHeading(V::RowFirstNote), QStringLiteral("First  Follow up Note"));
    }

    // Staff titled otherwise ("Dr.") are in neither staff list: the empty
    // list's cell says which title it takes, and so does the message when a
    // name is typed into it.
    void emptyStaffListsNameTheirTitles()
    {
        Fixture f;
        // The temporary database object is gone at the end of this statement, so the titles are
        // changed before the form reads the staff.
        openDb(f.folder.path()).exec(QStringLiteral("UPDATE Employees SET Title = 'Dr.'"));
        ztest::ScriptedMessages messages;
        f.show();
        auto *grid = f.driver().as<zui::DataTable>(V::IDC_RECORD_GRID);
        QCOMPARE(grid->cellPlaceholder(V::RowDoctor, 0), QStringLiteral("(no staff titled Doctor)"));
        QCOMPARE(grid->cellPlaceholder(V::RowConsultant, 0), QStringLiteral("(no staff titled Consultant)"));
        QVERIFY2(grid->cellToolTip(V::RowConsultant, 0)
                     .startsWith(QLatin1String("The consultant list shows the staff whose title is Consultant")),
                 qPrintable(grid->cellToolTip(V::RowConsultant, 0)));
        // The office list has entries, so its empty cell carries no hint; the hint belongs to the
        // staff lists with nobody in them.
        QCOMPARE(grid->cellPlaceholder(V::RowOffice, 0), QString());
        f.driver().clickCell(V::IDC_RECORD_GRID, V::RowDoctor, 0);
        ztest::saveScreenshot(f.host->window(), QStringLiteral("visitinfo_no_doctors"));

        f.edit(V::RowDoctor, QStringLiteral("Who, Wendy"));
        QCOMPARE(f.cell(V::RowDoctor), QString());
        QCOMPARE(messages.count(), 1);
        // With an empty list the usual refusal comes first and the explanation of the title
        // follows after a blank line, so only the start of the text is compared.
        QVERIFY2(messages.lastText().startsWith(DoctorMessage + QStringLiteral("\n\nThe doctor list shows the staff "
                                                                               "whose title is Doctor")),
                 qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().contains(QLatin1String("Employee Information")));
    }

    // Follows one visit from the empty record to its second save. The number is taken from the
    // counter at the first save and not when the screen opens, and it then stays with the visit.
    void newVisitTakesTheRaisedCounter()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        V *form = f.show();
        // No visits yet: an empty record waits to be filled.
        QCOMPARE(f.label(), QStringLiteral("  Record # 0  of 0 "));
        // A patient without visits is on a new record from the start, with no press of Add New.
        // Its label still counts "0  of 0"; the text " New Record " appears after Add New.
        QVERIFY(form->isNewRecord());
        QVERIFY(!form->isModified());

        f.edit(V::RowOffice, QStringLiteral("Main Office"));
        f.edit(V::RowDoctor, QStringLiteral("miller, ann"));
        // Matching against the list ignores case and the cell takes the list's spelling, so the
        // stored name equals the one in the staff table.
        QCOMPARE(f.cell(V::RowDoctor), QStringLiteral("Miller, Ann"));
        f.driver().type(V::IDC_NOTES, QStringLiteral("Consultation about the left knee."));
        f.click(V::IDC_SAVE);
        // Comparing the texts with an empty list, rather than the count with 0, makes a failure
        // print the message that came up.
        QCOMPARE(messages.texts(), QStringList());

        const auto visits = storedVisits(f.folder.path(), Patient);
        QCOMPARE(visits.size(), 1);
        QCOMPARE(visits[0].value(QStringLiteral("Number")), QStringLiteral("SM000012-000042"));
        QCOMPARE(visits[0].value(QStringLiteral("Office")), QStringLiteral("Main Office"));
        QCOMPARE(visits[0].value(QStringLiteral("Doctor")), QStringLiteral("Miller, Ann"));
        QCOMPARE(visits[0].value(QStringLiteral("Notes")), QStringLiteral("Consultation about the left knee."));
        // The counter in the database and the number in the visit must agree. If the raised
        // counter weren't written back, the next visit would get the same number again.
        QCOMPARE(invoiceCounter(f.folder.path()), qint64(42));
        QCOMPARE(f.label(), QStringLiteral("  Record # 1  of 1 "));
        QCOMPARE(form->visitNumber(), QStringLiteral("SM000012-000042"));
        QVERIFY(!form->isNewRecord());
        QVERIFY(!form->isModified());
        // The other workstations are told.
        QString flag;
        zshared::NetworkMonitorFile::readFlag(f.folder.path(), zos::stationIdentity(), zshared::PatientChangeScheduler, &flag);
        QCOMPARE(flag, QStringLiteral("1"));

        // Saving it again keeps its number and takes no new one.
        f.edit(V::RowPaymentType, QStringLiteral("Cash"));
        f.click(V::IDC_SAVE);
        QCOMPARE(storedVisits(f.folder.path(), Patient).size(), 1);
        QCOMPARE(storedVisits(f.folder.path(), Patient)[0].value(QStringLiteral("Payment Type")), QStringLiteral("Cash"));
        QCOMPARE(invoiceCounter(f.folder.path()), qint64(42));
        QCOMPARE(f.label(), QStringLiteral("  Record # 1  of 1 "));
    }

    // Save on a new record in which nothing was typed does nothing at all: no row, no message, and
    // no number used up, so the counter stays at 41.
    void addNewWithoutChangesWritesNothing()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        f.show();
        f.click(V::IDC_ADD_NEW);
        f.click(V::IDC_SAVE);
        QCOMPARE(storedVisits(f.folder.path(), Patient).size(), 3);
        QCOMPARE(invoiceCounter(f.folder.path()), qint64(41));
        QCOMPARE(messages.count(), 0);
    }

    void dateStoredAndReadBack()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        V *form = f.show();
        // Digits fill the places of the date mask.
        f.edit(V::RowInitialConsultation, QStringLiteral("03072006"));
        // 12/31/1899 is a real date, so the cell takes it without a message, but it lies before
        // 1900 and is stored as an empty text. That column is checked below, next to one that was
        // never touched.
        f.edit(V::RowProcedureDate, QStringLiteral("12311899"));
        f.click(V::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        const auto stored = storedVisits(f.folder.path(), Patient);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].value(QStringLiteral("Date of Initial Consultation")), QStringLiteral("03 07 2006"));
        QCOMPARE(stored[0].value(QStringLiteral("Date of Procedure Booked")), QString());
        QCOMPARE(stored[0].value(QStringLiteral("Date of Procedure Services Performed")), QString());

        // Read back when the screen is shown again.
        f.host->showScreen();
        QCOMPARE(f.cell(V::RowInitialConsultation), QStringLiteral("03/07/2006"));
        // The same visit is on view after the reload, now as record 1, and its date has gone from
        // the stored "03 07 2006" back to the screen's form with slashes.
        QCOMPARE(form->currentRecord(), 1);
        QCOMPARE(f.cell(V::RowProcedureBooked), QString());
    }

    void aDateCellRefusesATextThatIsNoDate()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        f.show();
        // Gives the cell a good date first, so that the refusal after it has something to put
        // back.
        f.edit(V::RowInitialConsultation, QStringLiteral("03072006"));
        // Typed over a date and into an empty cell: refused, with a message,
        // the cells keep what they held.
        f.edit(V::RowInitialConsultation, QStringLiteral("13451990"));
        ZENTA_TRY_COMPARE(messages.texts(),
                          QStringList{QStringLiteral(" Invalid date entered. Please reenter a proper date ")});
        // Month 13 and day 45 again, this time into an empty cell: it must end up empty and bring
        // a message of its own, hence the count of 2.
        f.edit(V::RowProcedureDate, QStringLiteral("13452026"));
        ZENTA_TRY_COMPARE(messages.count(), 2);
        QCOMPARE(f.cell(V::RowInitialConsultation), QStringLiteral("03/07/2006"));
        QCOMPARE(f.cell(V::RowProcedureDate), QString());
        // The cell that refused a text still takes a proper date afterwards. The count stays at 2
        // through the save, so the earlier refusals aren't told a second time.
        f.edit(V::RowProcedureDate, QStringLiteral("02282026"));
        f.click(V::IDC_SAVE);
        QCOMPARE(messages.count(), 2);
        const auto stored = storedVisits(f.folder.path(), Patient);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].value(QStringLiteral("Date of Initial Consultation")), QStringLiteral("03 07 2006"));
        QCOMPARE(stored[0].value(QStringLiteral("Date of Procedure Services Performed")), QStringLiteral("02 28 2026"));
    }

    void newOfficeAddedOnce()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        V *form = f.show();
        // "North" is part of "Annex North" and still a new office of its own.
        f.edit(V::RowOffice, QStringLiteral("North"));
        f.click(V::IDC_SAVE);
        const QString folder = f.folder.path();
        const QStringList offices = {QStringLiteral("Main Office"), QStringLiteral("Annex North"), QStringLiteral("North")};
        QCOMPARE(column(folder, QStringLiteral("Office"), QStringLiteral("Types")), offices);
        QVERIFY(form->offices().contains(QStringLiteral("North")));
        // A new office has to reach three places in the same save: the table, the form's list and
        // the list the cell offers. With the cell's list left as it was, the user couldn't choose
        // the office for the next visit.
        QCOMPARE(f.driver().as<zui::DataTable>(V::IDC_RECORD_GRID)->cellList(V::RowOffice, 0),
                 QStringLiteral("Main Office\tAnnex North\tNorth\t"));

        // Saving the record again, and a second visit at the same office, add nothing.
        f.edit(V::RowPaymentType, QStringLiteral("Insurance"));
        f.click(V::IDC_SAVE);
        f.click(V::IDC_ADD_NEW);
        f.edit(V::RowOffice, QStringLiteral("North"));
        f.click(V::IDC_SAVE);
        QCOMPARE(storedVisits(folder, Patient).size(), 2);
        QCOMPARE(column(folder, QStringLiteral("Office"), QStringLiteral("Types")), offices);
        // Insurance was in the table already, so using it must not add a second row.
        QCOMPARE(column(folder, QStringLiteral("PaymentType"), QStringLiteral("Description")),
                 (QStringList{QStringLiteral("Cash"), QStringLiteral("Insurance")}));
        QCOMPARE(messages.count(), 0);
    }

    // Payment type, consultation reason and status take values that aren't in their lists, and the
    // save adds each to its own table. Doctors, consultants and codes behave differently:
    // cellNotInItsList shows them refused as soon as they are typed.
    void newLookupValuesAtSave()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        f.show();
        f.edit(V::RowPaymentType, QStringLiteral("Check"));
        f.edit(V::RowReason, QStringLiteral("Trauma"));
        f.driver().editCell(V::IDC_STATUS_GRID, V::RowStatus, 0, QStringLiteral("Waiting"));
        f.click(V::IDC_SAVE);
        const QString folder = f.folder.path();
        // last() relies on the new row coming at the end of the table, and on the fixture having
        // put rows there, since last() must not be called on an empty list.
        QCOMPARE(column(folder, QStringLiteral("PaymentType"), QStringLiteral("Description")).last(), QStringLiteral("Check"));
        QCOMPARE(column(folder, QStringLiteral("Status"), QStringLiteral("Description")).last(), QStringLiteral("Waiting"));
        QCOMPARE(column(folder, QStringLiteral("ConsultationReason"), QStringLiteral("Description")),
                 (QStringList{QStringLiteral("Cosmetic"), QStringLiteral("Reconstructive"), QStringLiteral("Trauma")}));
        // The status table has a code column as well; a value typed on this screen fills in the
        // description only.
        QCOMPARE(column(folder, QStringLiteral("Status"), QStringLiteral("Code")).last(), QString());
        QCOMPARE(storedVisits(folder, Patient)[0].value(QStringLiteral("Status")), QStringLiteral("Waiting"));
        QCOMPARE(messages.count(), 0);
    }

    // A text typed into a cell that takes only its list's entries is told,
    // and the cell gets back what it held (never emptied of a doctor or a
    // code it had), the cursor back on it.
    void cellNotInItsList_data()
    {
        // An empty "before" means that the cell starts empty, an empty "message" that the text is
        // taken without one. The rows are cast to int because the column's type must match
        // exactly.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        const QString consultants =
            QStringLiteral("Consultants names cannot be modified here.\nPlease go to the Administration leaf and use "
                           "the\n Employees selection to add or modify this information.");
        const QString diagnoses = QStringLiteral("Diagnosis  cannot be modified here.\nPlease use the Add/Modify Code "
                                                 "button.\n");
        const QString procedures = QStringLiteral("Procedures  cannot be modified here.\nPlease use the Add/Modify "
                                                  "Code button.\n");
        QTest::newRow("unknown doctor") << int(V::RowDoctor) << "" << "Nobody, Noel" << "" << DoctorMessage;
        QTest::newRow("unknown consultant") << int(V::RowConsultant) << "" << "Nobody, Noel" << "" << consultants;
        // The diagnosis rows follow one another, so adding 2 gives the third; a row between the
        // first and the last is tried this way too.
        QTest::newRow("unknown diagnosis") << int(V::RowDiagnosis1 + 2) << "" << "999.9" << "" << diagnoses;
        QTest::newRow("unknown procedure") << int(V::RowProcedure5) << "" << "99999" << "" << procedures;
        QTest::newRow("unknown doctor over a doctor")
            << int(V::RowDoctor) << "Miller, Ann" << "Nobody, Noel" << "Miller, Ann" << DoctorMessage;
        QTest::newRow("unknown consultant over a consultant")
            << int(V::RowConsultant) << "Lee, Kim" << "Nobody, Noel" << "Lee, Kim" << consultants;
        QTest::newRow("unknown diagnosis over a diagnosis")
            << int(V::RowDiagnosis1) << "812.0 --  Fracture of humerus" << "999.9" << "812.0 --  Fracture of humerus"
            << diagnoses;
        QTest::newRow("unknown procedure over a procedure")
            << int(V::RowProcedure1) << "23600 --  Closed treatment" << "99999" << "23600 --  Closed treatment"
            << procedures;
        // From here on the typed text is accepted: a name or value known in other letters takes
        // the list's spelling, and an unknown office is kept as typed.
        QTest::newRow("doctor in other letters") << int(V::RowDoctor) << "" << "JONES, BOB K" << "Jones, Bob K" << "";
        QTest::newRow("new office kept") << int(V::RowOffice) << "" << "Westside" << "Westside" << "";
        QTest::newRow("payment in other letters") << int(V::RowPaymentType) << "" << "cash" << "Cash" << "";
    }
    void cellNotInItsList()
    {
        QFETCH(int, row);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        Fixture f;
        ztest::ScriptedMessages messages;
        f.show();
        // The earlier value is entered through the same cell and checked at once. If it were
        // refused itself, the test would otherwise blame the second text.
        if (!before.isEmpty()) {
            f.edit(row, before);
            QCOMPARE(f.cell(row), before);
        }
        QCOMPARE(messages.texts(), QStringList());
        f.edit(row, typed);
        QCOMPARE(f.cell(row), kept);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // After a refusal the cursor has to be on the refused cell, so that the user can go on
        // there.
        if (!message.isEmpty())
            QCOMPARE(f.driver().as<zui::DataTable>(V::IDC_RECORD_GRID)->currentRow(), row);
    }

    void steppingThroughThreeVisits()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        V *form = f.show();
        // The last record first.
        QCOMPARE(f.label(), QStringLiteral("  Record # 3  of 3 "));
        QCOMPARE(form->visitNumber(), QStringLiteral("SM000012-000041"));
        QCOMPARE(f.cell(V::RowInitialConsultation), QStringLiteral("03/07/2006"));
        QCOMPARE(f.status(), QStringLiteral("Closed"));
        QCOMPARE(f.notes(), QStringLiteral("Follow-up after the procedure.\nHealed well."));
        QVERIFY(!form->isModified());

        // The screen as it stands in the main view, on the view's background.
        ztest::saveScreenshot(f.host->window(), QStringLiteral("visitinfo_three_visits"));

        f.stepLeft();
        QCOMPARE(f.label(), QStringLiteral("  Record # 2  of 3 "));
        QCOMPARE(f.cell(V::RowOffice), QStringLiteral("Annex North"));
        QCOMPARE(f.cell(V::RowDoctor), QStringLiteral("Jones, Bob K"));
        QCOMPARE(f.notes(), QStringLiteral("Surgery planned for July."));
        f.stepLeft();
        // One step more than there are records on this side: from record 2 the first step reaches
        // record 1 and the second changes nothing. The three steps to the right below do the same
        // at the other end.
        f.stepLeft();
        QCOMPARE(f.label(), QStringLiteral("  Record # 1  of 3 "));
        QCOMPARE(form->visitNumber(), QStringLiteral("SM000012-000003"));
        f.stepRight();
        f.stepRight();
        f.stepRight();
        QCOMPARE(f.label(), QStringLiteral("  Record # 3  of 3 "));
        // The arrow keys step too.
        f.driver().key(V::IDC_RECORD_STEP, Qt::Key_Left);
        QCOMPARE(f.label(), QStringLiteral("  Record # 2  of 3 "));
        QCOMPARE(messages.count(), 0);

        // Another patient starts with its last record; one without visits is empty.
        f.host->choose(QStringLiteral("BC000007"));
        QCOMPARE(f.label(), QStringLiteral("  Record # 0  of 0 "));
        QCOMPARE(f.cell(V::RowOffice), QString());
        QCOMPARE(f.notes(), QString());
    }

    // Tab and Shift+Tab step through the visit's cells; what is typed after
    // Tab lands in the cell reached and is stored.
    void tabStepsThroughTheCells()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        f.show();
        f.activate();
        auto *grid = f.driver().as<zui::DataTable>(V::IDC_RECORD_GRID);
        // Starts one row above the date cell, so that Tab has to enter it; a click on the date
        // cell itself would prove nothing about Tab.
        f.driver().clickCell(V::IDC_RECORD_GRID, V::RowProcedureBooked - 1, 0);
        f.driver().keyToFocus(Qt::Key_Tab);
        QCOMPARE(grid->currentRow(), int(V::RowProcedureBooked));
        // Goes to the widget with the focus and not to a chosen cell, so it fails if Tab only
        // moved the marker. The eight digits fill the mask as 02/03/2007.
        f.driver().keysToFocus(QStringLiteral("02032007"));
        f.driver().keyToFocus(Qt::Key_Tab);
        QCOMPARE(grid->currentRow(), int(V::RowProcedureDate));
        // Two steps back from the procedure date: the first reaches the booked date, the second
        // the row where the test began.
        f.driver().keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
        f.driver().keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(grid->currentRow(), int(V::RowProcedureBooked) - 1);
        // The focus is on the grid's view and not on a cell editor, so stepping over the cells has
        // left no editor open.
        QCOMPARE(QApplication::focusWidget(), grid->view());
        f.click(V::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        const auto stored = storedVisits(f.folder.path(), Patient);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].value(QStringLiteral("Date of Procedure Booked")), QStringLiteral("02 03 2007"));
    }

    // The status grid's rows the layout makes a pixel high (carried with the
    // record unchanged) are never reached by Tab or Shift+Tab: from the one
    // row shown, both leave the grid, and what is typed next lands in none
    // of the unseen rows.
    void tabNeverEntersTheUnseenStatusRows()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        f.show();
        f.activate();
        auto *status = f.driver().as<zui::DataTable>(V::IDC_STATUS_GRID);
        // One pass leaves the grid with Tab, the other with Shift+Tab. The record is new, so the
        // unseen rows start out empty and any text found in them at the end must have been typed
        // there.
        for (const bool back : {false, true}) {
            f.driver().clickCell(V::IDC_STATUS_GRID, V::RowStatus, 0);
            f.driver().keysToFocus(QStringLiteral("Ok"));
            QVERIFY(status->isEditing());
            f.driver().keyToFocus(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY(!status->isEditing());
            QVERIFY(!status->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(status->currentRow(), int(V::RowStatus));
            // Typed after the focus has left the grid. If the grid still took keys, this text
            // would turn up in one of the rows checked below.
            f.driver().keysToFocus(QStringLiteral("Off3"));
        }
        // The status row is left out because "Ok" was typed into it; every other row must still be
        // empty.
        for (int r = 0; r < V::StatusRowCount; ++r)
            if (r != V::RowStatus)
                QCOMPARE(status->text(r, 0), QString());
    }

    // Changes the middle record of three, so that a save which jumped to the last record, or moved
    // the changed row to the end of the table, would show.
    void savingAChangedVisitKeepsItsPlace()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        V *form = f.show();
        f.stepLeft();
        f.edit(V::RowOffice, QStringLiteral("Main Office"));
        f.driver().type(V::IDC_NOTES, QStringLiteral("Surgery moved to August."));
        f.click(V::IDC_SAVE);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(f.label(), QStringLiteral("  Record # 2  of 3 "));
        QCOMPARE(form->visitNumber(), QStringLiteral("SM000012-000017"));
        const auto stored = storedVisits(f.folder.path(), Patient);
        QCOMPARE(stored[1].value(QStringLiteral("Number")), QStringLiteral("SM000012-000017"));
        QCOMPARE(stored[1].value(QStringLiteral("Office")), QStringLiteral("Main Office"));
        QCOMPARE(stored[1].value(QStringLiteral("Notes")), QStringLiteral("Surgery moved to August."));
        // Untouched cells keep what they held, the date in its stored form.
        QCOMPARE(stored[1].value(QStringLiteral("Date of Initial Consultation")), QStringLiteral("06 02 2005"));
        QCOMPARE(stored[1].value(QStringLiteral("Diagnosis# 1")), QStringLiteral("812.0 --  Fracture of humerus"));
        QCOMPARE(stored[2].value(QStringLiteral("Office")), QStringLiteral("Main Office"));
        // A visit that already has a number takes no new one, so the counter is still at 41.
        QCOMPARE(invoiceCounter(f.folder.path()), qint64(41));
    }

    void saveQuestionWhenStepping_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedOffice");
        QTest::newRow("Yes saves") << int(zui::IdYes) << "Westside";
        QTest::newRow("No drops") << int(zui::IdNo) << "Main Office";
    }
    void saveQuestionWhenStepping()
    {
        QFETCH(int, answer);
        QFETCH(QString, storedOffice);
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        V *form = f.show();
        f.edit(V::RowOffice, QStringLiteral("Westside"));
        QVERIFY(form->isModified());
        // The answer is set before the step because the question comes up, and needs it, while the
        // click on the arrow is being handled.
        messages.answer(answer);
        f.stepLeft();
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QCOMPARE(messages.records().first().type, unsigned(zui::MbYesNo | zui::MbIconQuestion));
        // Either way the step is made and the shown record is unchanged.
        QCOMPARE(f.label(), QStringLiteral("  Record # 2  of 3 "));
        QCOMPARE(f.cell(V::RowOffice), QStringLiteral("Annex North"));
        QVERIFY(!form->isModified());
        // Index 2 is the visit that was on view when the office was changed, not the one stepped
        // to. With Yes it holds "Westside", with No still "Main Office".
        QCOMPARE(storedVisits(f.folder.path(), Patient)[2].value(QStringLiteral("Office")), storedOffice);
        // Going back shows what was stored. With No the typed office must be gone from the screen
        // too, and neither way may the question come a second time.
        f.stepRight();
        QCOMPARE(f.cell(V::RowOffice), storedOffice);
        QCOMPARE(messages.count(), 1);
    }

    // The answer Yes first stores the new visit, which makes it record 4 of 4, and the step is
    // then counted from there: label 3 of 4. Its number is 42, one above the counter's 41.
    void unsavedNewVisitWhenStepping()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        V *form = f.show();
        f.click(V::IDC_ADD_NEW);
        QCOMPARE(f.label(), QStringLiteral(" New Record "));
        f.edit(V::RowOffice, QStringLiteral("Annex North"));
        messages.answer(zui::IdYes);
        f.stepLeft();
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        // Saved as the fourth visit, then one step back from it.
        const auto stored = storedVisits(f.folder.path(), Patient);
        QCOMPARE(stored.size(), 4);
        QCOMPARE(stored[3].value(QStringLiteral("Number")), QStringLiteral("SM000012-000042"));
        QCOMPARE(f.label(), QStringLiteral("  Record # 3  of 4 "));
        QVERIFY(!form->isNewRecord());
    }

    void leavingTheScreenAsksToSave()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        f.show();
        // A key that changes nothing is no change; a cell still in its
        // editor, typed by keys alone, is.
        f.driver().clickCell(V::IDC_RECORD_GRID, V::RowOffice, 0);
        f.driver().keyToFocus(Qt::Key_Down);
        // hideScreen says whether the screen could be left. With no change there is no question
        // and nothing holds the user back.
        QVERIFY(f.host->hideScreen());
        QCOMPARE(messages.texts(), QStringList());
        f.host->showScreen();
        f.driver().clickCell(V::IDC_RECORD_GRID, V::RowOffice, 0);
        f.driver().keyToFocus(Qt::Key_F2);
        // The text is still in the open editor when the screen is left, so the form has to take
        // account of it before it decides whether anything was changed. Otherwise it would be lost
        // without a question.
        f.driver().keysToFocus(QStringLiteral("Annex"));
        messages.answer(zui::IdNo);
        f.host->hideScreen();
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        // The answer No drops the change for good: shown and left again, the screen has nothing to
        // ask, and the count stays at 1.
        f.host->showScreen();
        f.host->hideScreen();
        QCOMPARE(messages.count(), 1);
    }

    // Cancel goes through the same question as leaving the screen. With Yes the visit is stored
    // before the form hides, so one row is found afterwards.
    void cancelAsksAndHides()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        V *form = f.show();
        f.edit(V::RowOffice, QStringLiteral("Westside"));
        messages.answer(zui::IdYes);
        f.click(V::IDC_CANCEL);
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QVERIFY(!form->isVisible());
        QCOMPARE(storedVisits(f.folder.path(), Patient).size(), 1);
    }

    // One screen taken through all its deletes, from an empty new record down to no visits at all.
    // The messages are cleared between the early steps, so that each comparison sees only those of
    // its own step.
    void recordLabelAfterAddingAndDeleting()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        V *form = f.show();
        const QString folder = f.folder.path();

        f.click(V::IDC_ADD_NEW);
        QCOMPARE(f.label(), QStringLiteral(" New Record "));
        QCOMPARE(f.cell(V::RowOffice), QString());
        QCOMPARE(f.status(), QString());
        QCOMPARE(f.notes(), QString());

        // An empty new record has nothing to delete: the stored ones stay.
        f.deleteWith(TestLogins::ErasePassword);
        QCOMPARE(storedVisits(folder, Patient).size(), 3);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        QCOMPARE(f.label(), QStringLiteral("  Record # 3  of 3 "));
        messages.clear();

        // A wrong or differently cased password deletes nothing.
        f.stepLeft();
        // Tests the case of the letters, so the password in TestLogins must contain at least one
        // lower-case letter. Without one this call would be a proper delete.
        f.deleteWith(TestLogins::ErasePassword.toUpper());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Need a proper password to proceed.")});
        QCOMPARE(storedVisits(folder, Patient).size(), 3);
        QCOMPARE(f.label(), QStringLiteral("  Record # 2  of 3 "));
        messages.clear();

        // The step to the left above made record 2 of 3 the current one, so visit 17 goes while 3
        // and 41 stay.
        f.deleteWith(TestLogins::ErasePassword);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        auto stored = storedVisits(folder, Patient);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].value(QStringLiteral("Number")), QStringLiteral("SM000012-000003"));
        QCOMPARE(stored[1].value(QStringLiteral("Number")), QStringLiteral("SM000012-000041"));
        // The last record left is shown.
        QCOMPARE(f.label(), QStringLiteral("  Record # 2  of 2 "));
        QCOMPARE(form->visitNumber(), QStringLiteral("SM000012-000041"));

        // Removes the two visits left, the second with no others behind it. The screen then stands
        // on a new record, and its label has no blank at the end, unlike the one after Add New.
        f.deleteWith(TestLogins::ErasePassword);
        f.deleteWith(TestLogins::ErasePassword);
        QCOMPARE(storedVisits(folder, Patient).size(), 0);
        QCOMPARE(f.label(), QStringLiteral(" New Record"));
        QCOMPARE(f.cell(V::RowOffice), QString());
        QVERIFY(form->isNewRecord());
        QCOMPARE(form->recordCount(), 0);
    }

    // A delete the database refuses is told in one box: the delete's line
    // first and the database's text after it, no second box of the screen.
    void failedDeleteIsToldOnce()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        f.show();
        // Done from outside once the form has loaded its visits: opening the screen works and only
        // the delete finds its table missing.
        ztest::sqlite(f.folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("ALTER TABLE VisitInformation RENAME TO Elsewhere"));
        f.deleteWith(TestLogins::ErasePassword);
        QCOMPARE(messages.count(), 1);
        // Separates the screen's own line from the database's text, so the first can be compared
        // exactly and the second only for the part that matters.
        const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
        QCOMPARE(said.line, QStringLiteral("Error in Deleting Patient data ***VisitInfor*** routine"));
        QVERIFY2(said.cause.contains(QLatin1String("no such table: VisitInformation")), qPrintable(said.cause));
    }

    void cancelledPasswordDeletesNothing()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        f.show();
        // Checks the warning shown in the password dialog, then leaves it through button 2 instead
        // of the 1 that deleteWith presses. No message follows, not even the one about a wrong
        // password.
        ztest::whenModal([](QWidget *dialog) {
            QCOMPARE(ztest::DialogDriver(dialog).text(1281),
                     QStringLiteral("This command will permanently remove this record from the database.\n\n Need to "
                                    "have Administrative access level to proceed."));
            ztest::DialogDriver(dialog).click(2);
        });
        f.click(V::IDC_DELETE);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(storedVisits(f.folder.path(), Patient).size(), 3);
    }

    void savingAVisitDeletedElsewhere()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        V *form = f.show();
        // Another workstation deletes the shown visit.
        openDb(f.folder.path()).deleteRows(QStringLiteral("VisitInformation"), QStringLiteral("Number"),
                                           QStringLiteral("SM000012-000041"));
        f.edit(V::RowOffice, QStringLiteral("Annex North"));
        f.click(V::IDC_SAVE);
        // Told once, as what it is.
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("This visit record was deleted on another workstation.\nThe changes were "
                                             "not saved.")}));
        // Two visits are left, so the save didn't bring the deleted one back as a new row.
        QCOMPARE(storedVisits(f.folder.path(), Patient).size(), 2);
        // The changes stay on view, still to be saved.
        QVERIFY(form->isModified());
        QCOMPARE(f.cell(V::RowOffice), QStringLiteral("Annex North"));
    }

    // Another workstation holds the database while the visit is saved: one
    // box says that nothing was stored and why; the record stays on view,
    // still to be saved, and Save stores it once the database is free.
    void aSaveWhileTheDatabaseIsHeldKeepsTheRecord()
    {
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        ztest::ShortDatabaseWait wait;
        V *form = f.show();
        f.edit(V::RowOffice, QStringLiteral("Annex North"));
        ztest::HolderProcess other;
        // The first callback presses Save. The second says what must be true of the screen
        // afterwards: the typed office still in its cell and the record still marked as changed.
        const ztest::HeldSave held = ztest::pressWhileHeld(
            other, QDir(f.folder.path()).filePath(QStringLiteral("ORVO_DataBase.mdb")), form, messages,
            [&] { f.click(V::IDC_SAVE); },
            [&] { return f.cell(V::RowOffice) == QLatin1String("Annex North") && form->isModified(); });
        // Exactly one message for the failed save, made up of a line, a cause and, at its end,
        // what the user can do next. The three are checked in turn.
        QCOMPARE(held.told.size(), 1);
        QCOMPARE(ztest::splitFailure(held.told.first()).line,
                 QStringLiteral("Error in saving new visit record ***Visit Info*** routine"));
        QVERIFY2(ztest::splitFailure(held.told.first())
                     .cause.startsWith(QStringLiteral("The visit information could not be saved: another "
                                                      "program or workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(held.told.first()));
        QVERIFY2(held.told.first().endsWith(QStringLiteral("Nothing was stored. What you typed is still here: press "
                                                           "Save again to store it.")),
                 qPrintable(held.told.first()));
        QVERIFY(held.stayedOpen);
        QCOMPARE(messages.texts(), QStringList());
        // By now the database was free again and the visit has been stored: no further message
        // came, and the record no longer counts as changed.
        QVERIFY(!form->isModified());
        // "Annex North" is one of the fixture's offices. Neither the failed save nor the one after
        // it may add it again, so one row is counted.
        QCOMPARE(ztest::sqlite(QDir(f.folder.path()).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT count(*) FROM Office WHERE Types = 'Annex North'")),
                 QStringLiteral("1"));
    }

    void addCodes_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("diagnoses");
        // The code is added as the last row of the dialog's table but comes first in the expected
        // list, because the diagnoses are in code order. With Cancel the list is as before.
        QTest::newRow("OK") << int(zui::IdOk) << "300.0 --  Anxiety\t724.2 --  Lumbago\t812.0 --  Fracture of humerus\t";
        QTest::newRow("Cancel") << int(zui::IdCancel) << "724.2 --  Lumbago\t812.0 --  Fracture of humerus\t";
    }
    void addCodes()
    {
        QFETCH(int, button);
        QFETCH(QString, diagnoses);
        Fixture f;
        ztest::ScriptedMessages messages;
        V *form = f.show();
        // An unsaved change made beforehand, to show that refreshing the code lists doesn't reload
        // the record and lose it.
        f.edit(V::RowOffice, QStringLiteral("Westside"));
        // Cancel asks before the added code goes, as Escape does.
        if (button == zui::IdCancel)
            messages.answer(zui::IdYes);
        QWidget *owner = nullptr;
        // Captures owner by reference, which is sound because the dialog is opened and closed
        // within the click below, while owner is still in scope.
        ztest::whenModal([button, &owner](QWidget *dialog) {
            owner = zui::transientOwner(dialog);
            ztest::DialogDriver d(dialog);
            auto *grid = d.as<zui::DataTable>(1006);
            grid->addRow({QStringLiteral("300.0"), QStringLiteral("Anxiety")});
            d.click(button);
        });
        f.click(V::IDC_ADD_CODES);
        // The code lists stay above the program's window.
        QCOMPARE(owner, form->window());
        auto *grid = f.driver().as<zui::DataTable>(V::IDC_RECORD_GRID);
        // The first and the last diagnosis row are both checked: a new code has to reach the lists
        // of all the rows, not just one.
        QCOMPARE(grid->cellList(V::RowDiagnosis1, 0), diagnoses);
        QCOMPARE(grid->cellList(V::RowDiagnosis5, 0), diagnoses);
        QCOMPARE(form->diagnoses().listText(), diagnoses);
        // The record on view is untouched, its change still to be saved.
        QCOMPARE(f.cell(V::RowOffice), QStringLiteral("Westside"));
        QVERIFY(form->isModified());
        QCOMPARE(messages.texts(),
                 button == zui::IdCancel ? QStringList{zui::dropChangesQuestion()} : QStringList());
    }

    void notesAreLimited()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        f.show();
        auto *notes = f.driver().as<QPlainTextEdit>(V::IDC_NOTES);
        // Fills the box exactly to the limit, so that any further character is one too many. The
        // save below then shows that a note of just that length is accepted.
        notes->setPlainText(QString(V::NotesLimit, QLatin1Char('x')));
        f.driver().type(V::IDC_NOTES, QStringLiteral("yz"), false);
        QCOMPARE(notes->toPlainText().size(), V::NotesLimit);
        f.click(V::IDC_SAVE);
        QCOMPARE(storedVisits(f.folder.path(), Patient)[0].value(QStringLiteral("Notes")).size(), V::NotesLimit);
    }

    // A stored note longer than the box takes (written elsewhere) is shown
    // whole; a save of the visit refuses it rather than store it cut, the
    // screen keeping the note and its patient over a way out; shortened, it
    // is stored.
    void aLongerStoredNoteIsRefusedNotCut()
    {
        Fixture f;
        const QString longNote = QString(V::NotesLimit + 50, QLatin1Char('n'));
        // Holds the characters that the visit's pointer refers to, so it has to stay in scope
        // until addVisits has returned.
        const std::string note = longNote.toStdString();
        addVisits(f.folder.path(), Patient,
                  {{"SM000012-000003", "Main Office", "Miller, Ann", "01 15 2005", "Open", note.c_str()}});
        ztest::ScriptedMessages messages;
        V *form = f.show();
        QCOMPARE(f.notes(), longNote);
        f.edit(V::RowOffice, QStringLiteral("Annex North"));
        // The text names the limit in figures, while the tests otherwise use V::NotesLimit; the
        // two have to be changed together.
        const QString refusal = QStringLiteral("Please enter no more than 2000 characters.");
        f.click(V::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{refusal});
        QVERIFY(form->isModified());
        QCOMPARE(f.notes(), longNote);
        QCOMPARE(storedVisits(f.folder.path(), Patient)[0].value(QStringLiteral("Notes")), longNote);
        // The office was changed in the same record and isn't stored either: the refusal covers
        // the whole visit, not the note alone.
        QCOMPARE(storedVisits(f.folder.path(), Patient)[0].value(QStringLiteral("Office")),
                 QStringLiteral("Main Office"));

        // Yes to the question on the way to another patient: refused, kept.
        messages.clear();
        messages.answer(zui::IdYes);
        // Yes asks for a save, the save is refused, and so the change of patient is refused too.
        // If it went ahead, the typed office would be lost although the user chose to save.
        QVERIFY(!f.host->choose(QStringLiteral("XX000001")));
        QCOMPARE(messages.texts(), (QStringList{SaveQuestion, refusal}));
        QCOMPARE(f.host->currentPatientId, Patient);
        QCOMPARE(f.notes(), longNote);

        // Shortened, the note and the office are stored.
        messages.clear();
        auto *notes = f.driver().as<QPlainTextEdit>(V::IDC_NOTES);
        QTextCursor end = notes->textCursor();
        end.movePosition(QTextCursor::End);
        // Selects the last 50 characters, the exact surplus, so that what remains equals
        // longNote.left(V::NotesLimit) and just fits.
        end.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 50);
        end.removeSelectedText();
        f.click(V::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(storedVisits(f.folder.path(), Patient)[0].value(QStringLiteral("Notes")),
                 longNote.left(V::NotesLimit));
        QCOMPARE(storedVisits(f.folder.path(), Patient)[0].value(QStringLiteral("Office")),
                 QStringLiteral("Annex North"));
    }

    void pastedNotesNeverPassTheLimit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // Leaves room for 10 characters. Of a pasted text only the first 10 are kept, wherever the
        // caret is, and the note already there loses nothing at its end: "Pasted at the start."
        // becomes "Pasted at ".
        const QString full = QString(V::NotesLimit - 10, QLatin1Char('x'));
        QTest::newRow("at the start") << full << 0 << QStringLiteral("Pasted at the start.")
                                      << QStringLiteral("Pasted at ") + full;
        QTest::newRow("in the middle") << full << 5 << QStringLiteral("0123456789ABCDEF")
                                       << QStringLiteral("xxxxx0123456789") + full.mid(5);
        // Room for 4 characters: "ab", the line break and "c". A line break counts as one
        // character and the paste may stop in the middle of a line.
        QTest::newRow("several lines at the start")
            << QString(V::NotesLimit - 4, QLatin1Char('y')) << 0 << QStringLiteral("ab\ncd\nef")
            << QStringLiteral("ab\nc") + QString(V::NotesLimit - 4, QLatin1Char('y'));
    }
    void pastedNotesNeverPassTheLimit()
    {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        Fixture f;
        ztest::ScriptedMessages messages;
        f.show();
        auto *notes = f.driver().as<QPlainTextEdit>(V::IDC_NOTES);
        f.driver().click(V::IDC_NOTES);
        // Replaces the content by inserting over a selection, which is an edit like a user's. The
        // caret is then put where the paste is to go.
        notes->selectAll();
        notes->insertPlainText(before);
        QTextCursor at = notes->textCursor();
        at.setPosition(caret);
        notes->setTextCursor(at);
        QApplication::clipboard()->setText(pasted);
        // Pastes with the keys from the clipboard, so the box's own way of taking pasted text is
        // tested and not a direct change of its content.
        QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(notes->toPlainText().size(), V::NotesLimit);
        QCOMPARE(notes->toPlainText(), kept);
        f.click(V::IDC_SAVE);
        QCOMPARE(storedVisits(f.folder.path(), Patient)[0].value(QStringLiteral("Notes")), kept);
    }
    // One click on a list cell's arrow, or Alt+Down on it, opens its list at
    // once; typing then chooses an entry.
    void listOpensAtOnce_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("editing");
        QTest::newRow("click on the arrow") << false << false;
        QTest::newRow("click on the arrow while another cell is edited") << false << true;
        QTest::newRow("Alt+Down") << true << false;
    }
    void listOpensAtOnce()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, editing);
        Fixture f;
        addVisits(f.folder.path(), Patient, ThreeVisits);
        ztest::ScriptedMessages messages;
        f.show();
        f.activate();
        auto *grid = f.driver().as<zui::DataTable>(V::IDC_RECORD_GRID);
        zui::DataTableView *view = grid->view();
        const QModelIndex doctor = view->model()->index(V::RowDoctor, 0);
        // The clicks below use the cell's rectangle within the viewport, so the cell has to be
        // scrolled into view before its place is asked for.
        view->scrollTo(doctor);
        if (editing) {
            // Typing into the consultant's cell opens its editor.
            const QModelIndex consultant = view->model()->index(V::RowConsultant, 0);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(consultant).center());
            // One letter is enough: when the click on the other cell ends this edit, the
            // consultant's cell must hold "Lee, Kim", which is checked at the end.
            QTest::keyClicks(view, QStringLiteral("L"));
            QVERIFY(grid->findChild<QComboBox *>());
        }
        if (byKey) {
            // The middle of the cell, away from the arrow: this click only makes the cell current,
            // so that Alt+Down is what opens the list.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(doctor).center());
            QCOMPARE(grid->currentRow(), int(V::RowDoctor));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        } else {
            // The arrow's place comes from the delegate, so the test needs no figures of its own
            // for where the arrow sits in the cell.
            const QRect arrow = zui::DataTableDelegate::dropMarkRect(view->visualRect(doctor));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, arrow.center());
        }
        // Looks for a list that is really dropped down. A combo box alone proves nothing, since a
        // cell being edited has one with its list closed.
        const auto openList = [grid]() -> QComboBox * {
            for (QComboBox *list : grid->findChildren<QComboBox *>())
                if (list->view()->isVisible())
                    return list;
            return nullptr;
        };
        ZENTA_TRY_VERIFY(openList());
        QCOMPARE(grid->currentRow(), int(V::RowDoctor));
        ztest::saveScreenshot(f.host->window(), QStringLiteral("visitinfo_list_open"));
        // The visit on view has "Miller, Ann", so ending with "Jones, Bob K" proves that the typed
        // letters chose the entry and Return took it over.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Jo"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ZENTA_TRY_VERIFY(!openList());
        QCOMPARE(f.cell(V::RowDoctor), QStringLiteral("Jones, Bob K"));
        if (editing)
            QCOMPARE(f.cell(V::RowConsultant), QStringLiteral("Lee, Kim"));
        QCOMPARE(messages.count(), 0);
    }
};

// The .moc file included after this line is needed because the Q_OBJECT class is declared in a
// .cpp file: it holds the meta-object code through which Qt Test finds the private slots.
ZENTA_TEST_MAIN(tst_FormVisitInfo)
#include "tst_formvisitinfo.moc"
