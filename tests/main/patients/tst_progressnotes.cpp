// The progress notes screen as a user meets it, hosted by a fixture of the
// main view: writing, reading, changing, deleting and printing a patient's
// progress notes, with what lands in VisitHistory checked through the
// sqlite3 tool.

#include "main/patients/CFormVisitInfoModule.h"

#include "platform/db/Database.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PvComboBox.h"
#include "platform/os/StationIdentity.h"
#include "shared/dialogs/CDlgNote.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/NetworkFlags.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using Form = CFormVisitInfoModule;
using ztest::TestLogins;

namespace {

// The file name inside each test's own folder. Both the data layer and the sqlite3 tool are
// pointed at it, so a check from outside reads the very file the screen wrote.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
// Compared with the message box character by character, so the line breaks belong to the
// expectation.
const QString NoNewInformation = QStringLiteral(
    "No new information to save.\nTo add more records, make changes to the\ncurrent visit section, then try again.");
const QString SaveQuestion = QStringLiteral("Save changes to progress notes ?");

// Gives the whole text of the failure box for a reason that is known in full. A reason with a
// varying part, such as the length of a wait, cannot go through here and is compared by its start
// and end instead.
QString notSaved(const QString &reason)
{
    return QStringLiteral("The progress notes could not be saved: %1.\n\nNothing was stored. What you typed is still "
                          "here: press Save again to store it.")
        .arg(reason);
}

// The office: two patients, two doctors and a nurse, and the lookup lists.
void fillOffice(const QString &folder)
{
    zdb::Database db = zdb::Database::open(folder, MainDatabase);
    // The values of the rows below are matched to these names by position, and the middle initial
    // stands before the first name: "Doe", "Q", "Jane".
    const QStringList patient{QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("MI"),
                              QStringLiteral("FirstName")};
    db.addRow(QStringLiteral("PatientInformation"), patient,
              {QStringLiteral("JD000012"), QStringLiteral("Doe"), QStringLiteral("Q"), QStringLiteral("Jane")});
    db.addRow(QStringLiteral("PatientInformation"), patient,
              {QStringLiteral("RM000013"), QStringLiteral("Roe"), QString(), QStringLiteral("Mark")});
    // The order differs from the patients' list above: title, last name, first name, then the
    // initial.
    const QStringList employee{QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                               QStringLiteral("MI")};
    // With an initial the doctor list is expected to show "House, Greg M"; the row for Quinn below
    // has none and must come out as "Quinn, Michaela", with nothing trailing.
    db.addRow(QStringLiteral("Employees"), employee,
              {QStringLiteral("Doctor"), QStringLiteral("House"), QStringLiteral("Greg"), QStringLiteral("M")});
    // Must stay out of the doctor list, which shows that the list filters by title.
    db.addRow(QStringLiteral("Employees"), employee,
              {QStringLiteral("Nurse"), QStringLiteral("Ratched"), QStringLiteral("Mildred"), QString()});
    // The title is in lower case on purpose: Quinn is expected in the doctor list all the same, so
    // matching the title may not depend on letter case. Most tests type this doctor's name.
    db.addRow(QStringLiteral("Employees"), employee,
              {QStringLiteral("doctor"), QStringLiteral("Quinn"), QStringLiteral("Michaela"), QString()});
    // The empty office is there to be left out: the screen is expected to offer two offices, not
    // three.
    for (const char *office : {"Main office", "", "North clinic"})
        db.addRow(QStringLiteral("Office"), {QStringLiteral("Types")}, {QLatin1String(office)});
    // Added out of alphabetical order, so that the expected list (Consultation, Follow-up, Post-op
    // check) proves the sorting and not just the order of the rows.
    for (const char *reason : {"Follow-up", "Consultation", "Post-op check"})
        db.addRow(QStringLiteral("ConsultationReason"), {QStringLiteral("Description")}, {QLatin1String(reason)});
    for (const char *type : {"Office visit", "Phone call"})
        db.addRow(QStringLiteral("VisitType"), {QStringLiteral("Type")}, {QLatin1String(type)});
}

// Sets the counter from which visits take their numbers. The next visit gets the value plus one:
// 41 here makes the first saved visit of JD000012 "JD000012-VIS42". Call it before the save whose
// number is checked.
void setInvoiceCounter(const QString &folder, int value)
{
    zdb::Database db = zdb::Database::open(folder, MainDatabase);
    db.exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Invoices\" = ?"), {value});
}

// Runs a statement through the outside tool and gives back what it prints as plain text: columns
// parted by "|", rows by a line break, and NULL printed as nothing, just like an empty text. Tests
// also use it to change data behind the screen's back, as another workstation would.
QString sqlite(const QString &folder, const QString &sql)
{
    // The namespace is needed: an unqualified call with two strings would find this very function
    // and recurse.
    return ztest::sqlite(QDir(folder).filePath(MainDatabase), sql);
}

// Counts the visits of all patients together, as text, so an empty table compares equal to "0".
QString visitCount(const QString &folder)
{
    return sqlite(folder, QStringLiteral("SELECT count(*) FROM VisitHistory"));
}

// The patient's rows as the outside reader lists them.
QString visitNumbers(const QString &folder, const QString &patientId)
{
    // The identifier goes into the statement unescaped, so it must not hold an apostrophe.
    // Ordering by rowid lists the visits as they were added, one number on a line, which is the
    // form the expected strings take.
    return sqlite(folder, QStringLiteral("SELECT \"Visit Number\" FROM VisitHistory WHERE ID = '%1' ORDER BY rowid")
                              .arg(patientId));
}

// A test data folder with an office's lists, and the progress notes screen
// hosted by the fixture of the main view, the administrator logged in.
struct Fixture
{
    // Declared before the host so that it is destroyed after it: members go in reverse order, and
    // the screen is gone before its data folder is.
    ztest::TestDataFolder folder;
    // Null until start() has run. The methods below that reach the form, its grid or the patient
    // selectors go through it, so they may be called only after start().
    std::unique_ptr<ztest::FormHostFixture> host;

    // Prepares the data but opens no screen. Tests use the gap between this and start() to add
    // visits or set the counter, so that the form finds them when it opens.
    Fixture()
    {
        // The console registered this workstation in the flag file.
        zshared::NetworkMonitorFile::resetAndRegister(folder.path(), QStringLiteral("2007.1"),
                                                      zos::stationIdentity());
        fillOffice(folder.path());
    }

    // The progress notes of a patient on screen.
    Form *start(const QString &patientId)
    {
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        // Set before the form is shown, so that it opens on this patient rather than having to
        // switch to one.
        host->currentPatientId = patientId;
        return host->show(new Form, QRect(5, 0, 650, 475));
    }
    // The cast is unchecked. It holds because start() is the one place that puts a screen into the
    // host, and it puts a Form there.
    Form *form() const { return static_cast<Form *>(host->form()); }
    // Built anew for each call from the form now in the host, so nothing is kept that could point
    // to an earlier one.
    ztest::DialogDriver driver() const { return ztest::DialogDriver(form()); }
    zui::DataTable *grid() const { return zui::control<zui::DataTable>(form(), Form::IDC_VISITGRID); }

    // Chooses a patient in the selectors.
    void choosePatient(const QString &patientId) const { host->choose(patientId); }
    // Writes a visit in the current visit section: date, a doctor typed and
    // taken with Return, the first office and visit type, a reason, the note.
    void writeVisit(const QString &date, const QString &note) const
    {
        ztest::DialogDriver d = driver();
        d.type(Form::IDC_VISITDATE, date);
        // Typed exactly as the list spells the entry, so that Return can take it.
        d.type(Form::IDC_DOCTOR, QStringLiteral("Quinn, Michaela"));
        d.key(Form::IDC_DOCTOR, Qt::Key_Return);
        // One press of Down on a list without a choice takes its first entry. With the data of
        // fillOffice that is "Main office", and "Office visit" for the type, the values the stored
        // rows are compared with.
        d.key(Form::IDC_OFFICE, Qt::Key_Down);
        d.key(Form::IDC_VISITTYPE, Qt::Key_Down);
        d.type(Form::IDC_REASON, QStringLiteral("Post-op check"));
        d.key(Form::IDC_REASON, Qt::Key_Return);
        // Goes last: moving to the note also takes the focus off the reason.
        typeNote(note);
    }
    // Replaces the note through key events rather than by setting the text, so the form sees the
    // change as it would from a user. An empty argument sends no key at all and therefore leaves
    // the old text standing.
    void typeNote(const QString &note) const
    {
        auto *notes = zui::control<QPlainTextEdit>(form(), Form::IDC_NOTES);
        notes->setFocus(Qt::OtherFocusReason);
        // The first key typed overwrites the selection. Without this a second note would be added
        // to what is already there.
        notes->selectAll();
        // Line breaks as the Return key.
        const QStringList lines = note.split(QLatin1Char('\n'));
        // Return is pressed between lines, not after the last: "a\nb" gives a, Return, b. An empty
        // line in the middle contributes no characters, so it comes out as two Returns in a row.
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(notes, Qt::Key_Return);
            for (const QChar c : lines.at(i)) {
                // Characters beyond Latin-1 as a keyboard layout gives them: text without a key.
                if (c.unicode() < 0x80)
                    QTest::keyClick(notes, c.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, notes, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    void click(int id) const { driver().click(id); }
    // Chooses a grid row for Delete by its number at the left.
    void selectRow(int row) const
    {
        // Rows are chosen in the header with the row numbers, not in the cells; a click in a note
        // cell opens the note dialog instead.
        QHeaderView *numbers = grid()->view()->verticalHeader();
        // The middle of the row's number in viewport coordinates, which take scrolling into
        // account. If rows were 20 pixels high, row 1 would start at 20 and be hit at 20 + 10 =
        // 30. The row has to be in view for the click to land on it.
        const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(row) + numbers->sectionSize(row) / 2);
        // Sent to the viewport because that is the widget of a scrolling view that receives mouse
        // events.
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

// Opens the next note dialog, hands its text to seen, types replacement
// (when not null) and presses Save, else Cancel.
void answerNoteDialog(QString *seen, const QString &replacement = QString())
{
    // Has to be set up before the click that opens the dialog, since that click does not return
    // until the dialog is closed. The capture copies the pointer, not the string, so the caller's
    // string must still exist when the dialog appears.
    ztest::whenModal([=](QWidget *dialog) {
        auto *edit = zui::control<QPlainTextEdit>(dialog, CDlgNote::NoteId);
        *seen = edit->toPlainText();
        // Tests for null, not for empty: an empty but non-null replacement would clear the note
        // and press Save.
        if (replacement.isNull()) {
            // Button 2 is Cancel and button 1 is Save, in this dialog and likewise for refusing
            // and confirming in the password dialog.
            zui::control<QPushButton>(dialog, 2)->click();
            return;
        }
        edit->setPlainText(replacement);
        zui::control<QPushButton>(dialog, 1)->click();
    });
}

} // namespace

// Each test builds its own Fixture and with it a fresh data folder, so tests can run alone or in a
// different order. Slots ending in _data supply the rows for the test of the same name, which runs
// once for each row.
class tst_ProgressNotes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. A login left in the environment of whoever
    // starts the tests is removed from this process, so it cannot influence the screens.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void opensWithTheListsAndThePatientsVisits()
    {
        Fixture f;
        {
            // The inner block closes this connection before the form opens. The rows have to be
            // there by then, because the grid is expected to be filled without further action.
            zdb::Database db = zdb::Database::open(f.folder.path(), MainDatabase);
            const QStringList columns{QStringLiteral("ID"), QStringLiteral("Visit Number"),
                                      QStringLiteral("Visit Date"), QStringLiteral("Office"),
                                      QStringLiteral("Doctor Note")};
            db.addRow(QStringLiteral("VisitHistory"), columns,
                      {QStringLiteral("JD000012"), QStringLiteral("JD000012-VIS3"), QStringLiteral("01/02/2025"),
                       QStringLiteral("Main office"), QStringLiteral("first")});
            // Identifiers differ in letter case: another patient.
            db.addRow(QStringLiteral("VisitHistory"), columns,
                      {QStringLiteral("jd000012"), QStringLiteral("jd000012-VIS4"), QStringLiteral("01/03/2025"),
                       QString(), QStringLiteral("not hers")});
            // Office and note are NULL here, as opposed to empty. The grid must show such a note
            // as empty text, and a click on it must open no dialog.
            db.addRow(QStringLiteral("VisitHistory"), columns,
                      {QStringLiteral("JD000012"), QStringLiteral("JD000012-VIS9"), QStringLiteral("02/02/2025"),
                       QVariant(), QVariant()});
        }
        // Created before the form so that a box raised while it opens is counted too. It collects
        // the texts of message boxes and supplies the answers to questions.
        ztest::ScriptedMessages messages;
        Form *form = f.start(QStringLiteral("JD000012"));
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(messages.count(), 0);

        // Collects what a list offers, in the order shown, so that contents and sorting are
        // checked in one comparison.
        auto items = [form](int id) {
            QStringList texts;
            auto *list = zui::control<zui::PvComboBox>(form, id);
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            return texts;
        };
        QCOMPARE(items(Form::IDC_DOCTOR), (QStringList{QStringLiteral("House, Greg M"), QStringLiteral("Quinn, Michaela")}));
        QCOMPARE(items(Form::IDC_OFFICE), (QStringList{QStringLiteral("Main office"), QStringLiteral("North clinic")}));
        QCOMPARE(items(Form::IDC_REASON), (QStringList{QStringLiteral("Consultation"), QStringLiteral("Follow-up"),
                                                       QStringLiteral("Post-op check")}));
        QCOMPARE(items(Form::IDC_VISITTYPE), (QStringList{QStringLiteral("Office visit"), QStringLiteral("Phone call")}));

        zui::DataTable *grid = f.grid();
        // The table holds three rows; the one whose identifier is in lower case belongs to someone
        // else and must not appear.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->text(0, Form::ColNumber), QStringLiteral("JD000012-VIS3"));
        QCOMPARE(grid->text(0, Form::ColOffice), QStringLiteral("Main office"));
        QCOMPARE(grid->text(0, Form::ColNote), QStringLiteral("first"));
        QCOMPARE(grid->text(1, Form::ColNumber), QStringLiteral("JD000012-VIS9"));
        QCOMPARE(grid->text(1, Form::ColNote), QString());
        QCOMPARE(grid->columnHeading(Form::ColNote), QStringLiteral("Click to read/modify"));
        QCOMPARE(grid->columnWidth(Form::ColDoctor), 120);
        QCOMPARE(grid->columnWidth(Form::ColType), 100);
        // Fitted to the screen: 15 pixels short of the form's width.
        QCOMPARE(grid->width(), form->width() - 15);
        // A click on an empty note opens nothing.
        f.driver().clickCell(Form::IDC_VISITGRID, 1, Form::ColNote);
        // Checked straight after the click: an open dialog would be the active modal widget here.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Staff titled otherwise ("Dr.") are in no doctor list: the empty list
    // says which title it takes.
    void emptyDoctorListNamesItsTitle()
    {
        Fixture f;
        // Renames the title of all three employees, so not one matches "Doctor" any more. The
        // temporary connection is gone at the end of the statement, before the form reads the
        // lists.
        zdb::Database::open(f.folder.path(), MainDatabase).exec(QStringLiteral("UPDATE Employees SET Title = 'Dr.'"));
        Form *form = f.start(QStringLiteral("JD000012"));
        auto *doctors = zui::control<zui::PvComboBox>(form, Form::IDC_DOCTOR);
        QCOMPARE(doctors->count(), 0);
        QCOMPARE(doctors->comboBox()->lineEdit()->placeholderText(), QStringLiteral("(no staff titled Doctor)"));
        QVERIFY2(doctors->toolTip().contains(QLatin1String("whose title is Doctor")), qPrintable(doctors->toolTip()));
    }

    // A doctor and a reason typed and left with Tab (a click elsewhere) are
    // taken as Enter takes them, and stored with the visit.
    void doctorAndReasonLeftWithTabAreKept()
    {
        Fixture f;
        setInvoiceCounter(f.folder.path(), 41);
        ztest::ScriptedMessages messages;
        f.start(QStringLiteral("JD000012"));
        ztest::DialogDriver d = f.driver();
        d.type(Form::IDC_VISITDATE, QStringLiteral("03142025"));
        // No Return follows, unlike in writeVisit(). The next key goes to the office list, so the
        // doctor field loses the focus with only typed text in it, and leaving it has to be enough
        // to take the entry.
        d.type(Form::IDC_DOCTOR, QStringLiteral("Quinn, Michaela"));
        d.key(Form::IDC_OFFICE, Qt::Key_Down);
        d.key(Form::IDC_VISITTYPE, Qt::Key_Down);
        // Here it is typeNote() that takes the focus away, by setting it on the note.
        d.type(Form::IDC_REASON, QStringLiteral("Post-op check"));
        f.typeNote(QStringLiteral("Seen."));
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(sqlite(f.folder.path(), QStringLiteral("SELECT \"Doctor Name\" || '|' || \"Visit Reason\" FROM "
                                                        "VisitHistory WHERE ID = 'JD000012'")),
                 QStringLiteral("Quinn, Michaela|Post-op check"));
    }

    void savesNumberVisitsFromTheInvoiceCounter_data()
    {
        QTest::addColumn<bool>("invoiceBetween");
        QTest::addColumn<QString>("numbers");
        // The counter starts at 41, so two saves in a row take 42 and 43.
        QTest::newRow("two saves") << false << QStringLiteral("JD000012-VIS42\nJD000012-VIS43");
        // The first save takes 42, an invoice takes 43 in between, and the second visit must move
        // on to 44. A form that remembered its last number would store 43 again.
        QTest::newRow("an invoice between") << true << QStringLiteral("JD000012-VIS42\nJD000012-VIS44");
    }
    void savesNumberVisitsFromTheInvoiceCounter()
    {
        QFETCH(bool, invoiceBetween);
        QFETCH(QString, numbers);
        Fixture f;
        setInvoiceCounter(f.folder.path(), 41);
        ztest::ScriptedMessages messages;
        Form *form = f.start(QStringLiteral("JD000012"));

        f.writeVisit(QStringLiteral("03142025"), QStringLiteral("Healing well."));
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 0);
        // The section is ready for the next visit; the lists keep their choice.
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QString());
        // The form no longer counts the section as changed, so neither a further Save nor leaving
        // would find something to store.
        QCOMPARE(form->VisitChanged(), false);
        QCOMPARE(f.driver().text(Form::IDC_DOCTOR), QStringLiteral("Quinn, Michaela"));
        if (invoiceBetween) {
            zdb::Database db = zdb::Database::open(f.folder.path(), MainDatabase);
            // Raised and committed over a separate connection, as an invoice made elsewhere would
            // be. The returned 43 also confirms that the first save left the counter at 42.
            zdb::Transaction t(db);
            QCOMPARE(zshared::RaiseInvoiceCount(db), std::optional<qint64>(43));
            t.commit();
        }
        // Only the note is written again. The date, doctor, office, type and reason of the second
        // stored row come from what the section kept after the first save.
        f.typeNote(QStringLiteral("Stitches out."));
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 0);

        QCOMPARE(visitNumbers(f.folder.path(), QStringLiteral("JD000012")), numbers);
        // The counter must equal the last number given out. The last two characters of the
        // expected list are that number, for example "43" from "JD000012-VIS43"; this works as
        // long as the numbers have two digits.
        QCOMPARE(sqlite(f.folder.path(), QStringLiteral("SELECT \"nNumber of Invoices\" FROM Configuration")),
                 numbers.right(2));
        QCOMPARE(sqlite(f.folder.path(),
                        QStringLiteral("SELECT \"Visit Date\", \"Doctor Name\", \"Visit Type\", \"Visit Reason\", "
                                       "\"Doctor Note\", Office FROM VisitHistory ORDER BY rowid")),
                 QStringLiteral("03/14/2025|Quinn, Michaela|Office visit|Post-op check|Healing well.|Main office\n"
                                "03/14/2025|Quinn, Michaela|Office visit|Post-op check|Stitches out.|Main office"));
        // Both visits in the grid; the other stations are told.
        QCOMPARE(f.grid()->rowCount(), 2);
        QCOMPARE(f.grid()->text(1, Form::ColNote), QStringLiteral("Stitches out."));
        QString flag;
        // Read under the station identity that the Fixture's constructor registered; the flag must
        // have been set by the saves.
        zshared::NetworkMonitorFile::readFlag(f.folder.path(), zos::stationIdentity(), zshared::PatientChangePhoto, &flag);
        QCOMPARE(flag, QStringLiteral("1"));
    }

    // A visit needs no doctor, office, type or reason to be stored. With the counter at 7 it
    // becomes visit 8.
    void onlyANoteStoresAVisitWithEmptyTexts()
    {
        Fixture f;
        setInvoiceCounter(f.folder.path(), 7);
        ztest::ScriptedMessages messages;
        f.start(QStringLiteral("RM000013"));
        f.driver().type(Form::IDC_VISITDATE, QStringLiteral("05012025"));
        f.typeNote(QStringLiteral("Called about the results."));
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 0);
        // The tool prints NULL and an empty text alike, so IS NOT NULL is asked separately: the 1
        // in the result shows that the doctor was stored as an empty text. The four bars after it
        // enclose four empty columns.
        QCOMPARE(sqlite(f.folder.path(), QStringLiteral("SELECT ID, \"Visit Number\", \"Doctor Name\" IS NOT NULL, "
                                                        "\"Doctor Name\", Office, \"Visit Type\", \"Visit Reason\" "
                                                        "FROM VisitHistory")),
                 QStringLiteral("RM000013|RM000013-VIS8|1||||"));
    }

    void notesAreStoredAndReadBackAsTyped()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        f.start(QStringLiteral("JD000012"));
        // Gathers what could be damaged on the way: both kinds of quotes, text that looks like
        // SQL, comment marks, a percent sign, backslashes, an empty line and characters outside
        // ASCII.
        const QString note = QStringLiteral("Patient's words: \"it doesn't hurt\" -- 100% better; O'Brien's\n"
                                            "second line; DROP TABLE VisitHistory; -- \\ back\\slash\n"
                                            "\n"
                                            "after an empty line: caf\u00e9 \u2013 \u00bd \u00e6\u00f8 end");
        f.writeVisit(QStringLiteral("03142025"), note);
        // Checked before saving, so that a fault in typing is not mistaken for one in storing.
        QCOMPARE(f.driver().text(Form::IDC_NOTES), note);
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 0);

        // Stored with its lines separated by CR LF, every other character as typed.
        QString stored = note;
        stored.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        // The comparison is made inside the database, with the expected text passed as the hex
        // digits of its UTF-8 bytes. Neither quoting on the way in nor the tool's printing on the
        // way out can then hide a difference; "1" means equal.
        QCOMPARE(sqlite(f.folder.path(),
                        QStringLiteral("SELECT \"Doctor Note\" = CAST(X'%1' AS TEXT) FROM VisitHistory")
                            .arg(QString::fromLatin1(stored.toUtf8().toHex()))),
                 QStringLiteral("1"));

        // Read back: the note dialog shows exactly what was typed.
        QString seen;
        // No replacement is given, so the dialog is closed with Cancel and the note is only read.
        answerNoteDialog(&seen);
        f.driver().clickCell(Form::IDC_VISITGRID, 0, Form::ColNote);
        // The typed text has plain line feeds while the stored one has CR LF, so equality here
        // also shows that the pairs are turned back on reading.
        QCOMPARE(seen, note);
        QCOMPARE(messages.count(), 0);
    }

    void aChangedNoteRewritesOnlyItsRow()
    {
        Fixture f;
        // Starting from 100, the two visits become JD000012-VIS101 and JD000012-VIS102, by which
        // the rows are told apart below.
        setInvoiceCounter(f.folder.path(), 100);
        ztest::ScriptedMessages messages;
        Form *form = f.start(QStringLiteral("JD000012"));
        f.writeVisit(QStringLiteral("03142025"), QStringLiteral("one"));
        f.click(Form::IDC_SAVE);
        f.typeNote(QStringLiteral("two"));
        f.click(Form::IDC_SAVE);
        // Another workstation changes the first visit's office meanwhile.
        sqlite(f.folder.path(),
               QStringLiteral("UPDATE VisitHistory SET Office = 'Changed elsewhere' WHERE \"Visit Number\" = 'JD000012-VIS101'"));

        // A new visit is being written while a note of the grid is changed.
        f.typeNote(QStringLiteral("the visit being written"));
        QString seen;
        // The new text has an apostrophe, double quotes and a second line, so quoting and line
        // ends are tested on rewriting as well as on adding.
        answerNoteDialog(&seen, QStringLiteral("two, with Dr. O'Neil's \"remarks\"\nand a second line"));
        f.driver().clickCell(Form::IDC_VISITGRID, 1, Form::ColNote);
        QCOMPARE(seen, QStringLiteral("two"));
        QCOMPARE(messages.count(), 0);

        // The office set from outside must survive. Had the form written back all the rows it was
        // showing, the first row would have its old office again. Carriage returns are made
        // visible as <CR>, so that one missing or doubled before the line feed shows up.
        QCOMPARE(sqlite(f.folder.path(),
                        QStringLiteral("SELECT \"Visit Number\", Office, replace(\"Doctor Note\", char(13), '<CR>') "
                                       "FROM VisitHistory ORDER BY rowid")),
                 QStringLiteral("JD000012-VIS101|Changed elsewhere|one\n"
                                "JD000012-VIS102|Main office|two, with Dr. O'Neil's \"remarks\"<CR>\nand a second line"));
        QCOMPARE(f.grid()->rowCount(), 2);
        // The visit being written is still there, still waiting for its Save.
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QStringLiteral("the visit being written"));
        // Rewriting a stored note must not clear the mark that the section above the grid has
        // unsaved text.
        QCOMPARE(form->VisitChanged(), true);

        // Read once more and saved unchanged: nothing is written or asked.
        answerNoteDialog(&seen, QStringLiteral("one"));
        f.driver().clickCell(Form::IDC_VISITGRID, 0, Form::ColNote);
        QCOMPARE(seen, QStringLiteral("one"));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(visitCount(f.folder.path()), QStringLiteral("2"));
    }

    // Reading, rewriting and deleting a patient's notes ask the table for
    // that patient's rows, never for every row.
    void onePatientsNotesAreReadByTheIdentifier()
    {
        Fixture f;
        setInvoiceCounter(f.folder.path(), 41);
        ztest::ScriptedMessages boxes;
        f.start(QStringLiteral("JD000012"));
        f.typeNote(QStringLiteral("one"));
        f.click(Form::IDC_SAVE);
        QStringList statements;
        // The observer is set on the class, not on one connection, so it sees the form's own
        // statements. It holds a reference to the local list and must be taken off before that
        // list goes. No check stands between setting and clearing it: a failing one would leave
        // the test at once, with the observer still in place.
        zdb::Database::setStatementObserver([&statements](const QString &, const QString &sql) {
            // Matches the table name in double quotes, which leaves out statements on other
            // tables. The queries made with the sqlite3 tool run outside the data layer and are
            // not seen.
            if (sql.contains(QLatin1String("\"VisitHistory\"")))
                statements << sql;
        });
        f.typeNote(QStringLiteral("two"));
        f.click(Form::IDC_SAVE);
        QString seen;
        answerNoteDialog(&seen, QStringLiteral("one, changed"));
        f.driver().clickCell(Form::IDC_VISITGRID, 0, Form::ColNote);
        // Row 1 is the note "two". After its removal only the changed first note may be left,
        // which the query below confirms.
        f.selectRow(1);
        // Set up before Delete is clicked, because the password dialog holds up that click until
        // it is answered.
        ztest::whenModal([](QWidget *dialog) {
            zui::control<QLineEdit>(dialog, CDlgPassword::PasswordId)->setText(TestLogins::ErasePassword);
            zui::control<QPushButton>(dialog, 1)->click();
        });
        f.click(Form::IDC_DELETE);
        zdb::Database::setStatementObserver({});
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(sqlite(f.folder.path(), QStringLiteral("SELECT \"Doctor Note\" FROM VisitHistory")),
                 QStringLiteral("one, changed"));
        // Without this the loop below would pass with nothing to look at, for instance if the
        // observer had seen no statement at all.
        QVERIFY(!statements.isEmpty());
        for (const QString &sql : std::as_const(statements)) {
            // Only reading statements are checked for a condition; the others may stand in the
            // list without one being demanded here.
            if (sql.startsWith(QLatin1String("SELECT")))
                QVERIFY2(sql.contains(QLatin1String("WHERE")), qPrintable(sql));
        }
    }

    void saveWithNothingNewSaysSo()
    {
        Fixture f;
        setInvoiceCounter(f.folder.path(), 41);
        ztest::ScriptedMessages messages;
        f.start(QStringLiteral("JD000012"));
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{NoNewInformation});

        // The same after a successful save.
        f.typeNote(QStringLiteral("A note."));
        f.click(Form::IDC_SAVE);
        // The second click finds the section already stored, so it must give the message again and
        // add no second row.
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.texts(), (QStringList{NoNewInformation, NoNewInformation}));
        QCOMPARE(visitNumbers(f.folder.path(), QStringLiteral("JD000012")), QStringLiteral("JD000012-VIS42"));
    }

    // Taking the number and writing the row must succeed or fail together. Otherwise a refused row
    // would leave a gap in the numbers.
    void aFailedSaveTakesNoNumber()
    {
        Fixture f;
        setInvoiceCounter(f.folder.path(), 41);
        ztest::ScriptedMessages messages;
        Form *form = f.start(QStringLiteral("JD000012"));
        f.typeNote(QStringLiteral("Written while the table is away."));
        // The row cannot be written after the number was taken.
        sqlite(f.folder.path(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VisitHistory "
                                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        f.click(Form::IDC_SAVE);
        // One box that says so, not the data layer's error text nor a
        // claim that there was nothing to save.
        QCOMPARE(messages.count(), 1);
        // The reason carries the words raised by the trigger, wrapped in the form's own sentence.
        QCOMPARE(messages.texts().at(0), notSaved(QStringLiteral("the database answered \"disk full\"")));
        // Still 41: the number taken for the failed row was given back.
        QCOMPARE(sqlite(f.folder.path(), QStringLiteral("SELECT \"nNumber of Invoices\" FROM Configuration")),
                 QStringLiteral("41"));
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QStringLiteral("Written while the table is away."));
        QCOMPARE(form->VisitChanged(), true);

        // Once the table takes rows again the same visit gets the next number.
        sqlite(f.folder.path(), QStringLiteral("DROP TRIGGER refuse"));
        messages.clear();
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 0);
        // The retry gets 42, the number the failed attempt had tried to use, and the visit is
        // there once.
        QCOMPARE(visitNumbers(f.folder.path(), QStringLiteral("JD000012")), QStringLiteral("JD000012-VIS42"));
    }

    // Another workstation holds the database while the visit is saved, by
    // Save or by Yes to the question on leaving: one box tells it, the visit
    // and its note stay on the screen, and Save stores them once it is free.
    void aSaveWhileTheDatabaseIsHeldKeepsTheVisit_data()
    {
        QTest::addColumn<bool>("byQuestion");
        QTest::newRow("Save") << false;
        QTest::newRow("Yes to the question on leaving") << true;
    }
    void aSaveWhileTheDatabaseIsHeldKeepsTheVisit()
    {
        QFETCH(bool, byQuestion);
        Fixture f;
        setInvoiceCounter(f.folder.path(), 41);
        ztest::ScriptedMessages messages;
        ztest::ShortDatabaseWait wait;
        Form *form = f.start(QStringLiteral("JD000012"));
        f.writeVisit(QStringLiteral("03/04/2008"), QStringLiteral("Typed while another desk saves."));
        ztest::HolderProcess other;
        // Counts the presses in the question case only. The first finds 0, asks by switching
        // patients and leaves 1; the second finds 1 and goes to Save. In the plain case the left
        // side of the condition is already true, so the counter is not touched.
        int presses = 0;
        // Takes two functions: one that presses, and one that tells whether the visit is still on
        // the screen. The boxes raised while the database was held come back in the result, which
        // is why messages is expected to be empty afterwards.
        const ztest::HeldSave held = ztest::pressWhileHeld(
            other, QDir(f.folder.path()).filePath(MainDatabase), form, messages,
            [&] {
                // Once free, the clerk presses Save.
                if (!byQuestion || presses++ > 0) {
                    f.click(Form::IDC_SAVE);
                    return;
                }
                messages.answer(zui::IdYes);
                // Choosing must report failure and the host must stay on its patient, since the
                // Yes could not be carried out. A failing check here leaves only this lambda, not
                // the test, though it still marks the test as failed.
                QVERIFY(!f.host->choose(QStringLiteral("RM000013")));
                QCOMPARE(f.host->currentPatientId, QStringLiteral("JD000012"));
            },
            [&] {
                return f.driver().text(Form::IDC_NOTES) == QStringLiteral("Typed while another desk saves.")
                       && form->VisitChanged();
            });
        // Ends just before the length of the wait, which is not fixed. The box is therefore
        // compared by its beginning here and by its ending further down.
        const QString reason = QStringLiteral("another program or workstation is using \"ORVO_DataBase.mdb\" and "
                                              "kept it locked for longer than ");
        // A copy, because the result is const and the question has to be taken off the front.
        QStringList told = held.told;
        // When leaving was the trigger, the question comes first; after it is removed both cases
        // must have exactly one box left.
        if (byQuestion)
            QCOMPARE(told.takeFirst(), SaveQuestion);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("The progress notes could not be saved: ") + reason),
                 qPrintable(told.first()));
        QVERIFY2(told.first().endsWith(QStringLiteral("Nothing was stored. What you typed is still here: press Save "
                                                      "again to store it.")),
                 qPrintable(told.first()));
        QVERIFY(held.stayedOpen);
        QCOMPARE(messages.count(), 0);
        // The attempt that met the lock used up no number: from 41 the stored visit is 42, and
        // there is just one.
        QCOMPARE(visitNumbers(f.folder.path(), QStringLiteral("JD000012")), QStringLiteral("JD000012-VIS42"));
        QCOMPARE(sqlite(f.folder.path(), QStringLiteral("SELECT \"Doctor Note\" FROM VisitHistory")),
                 QStringLiteral("Typed while another desk saves."));
    }

    void saveWithoutADateAsksForOne()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        Form *form = f.start(QStringLiteral("JD000012"));
        f.typeNote(QStringLiteral("Kept for correction."));
        f.driver().type(Form::IDC_VISITDATE, QString());
        // The key goes to the focus proxy, the inner widget that takes the typing on behalf of the
        // date control.
        QTest::keyClick(zui::control<QWidget>(form, Form::IDC_VISITDATE)->focusProxy(), Qt::Key_Delete);
        // Makes sure the date is really empty, since the rest of the test would mean nothing with
        // a date still there.
        QCOMPARE(f.driver().text(Form::IDC_VISITDATE), QString());
        f.click(Form::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please a date")});
        QCOMPARE(visitCount(f.folder.path()), QStringLiteral("0"));
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QStringLiteral("Kept for correction."));
        QCOMPARE(form->VisitChanged(), true);
    }

    // Each row gives whether a grid row is chosen, what is entered, which boxes must appear and
    // which visits must be left.
    void deleteNeedsARowAndTheErasePassword_data()
    {
        QTest::addColumn<bool>("selectRow");
        QTest::addColumn<QString>("password"); // null: Cancel
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("left");
        // The two visits saved from counter 41; in all cases but the last they must both survive.
        const QString both = QStringLiteral("JD000012-VIS42\nJD000012-VIS43");
        // Without a chosen row the password is not asked for, so the password column has no effect
        // here.
        QTest::newRow("no row") << false << QString()
                                << QStringList{QStringLiteral("Please select a row in the history table, by clicking "
                                                              "in the number column,\nthen proceed.")}
                                << both;
        // The right password in lower case, which shows that letter case counts.
        QTest::newRow("wrong password") << true << TestLogins::ErasePassword.toLower()
                                        << QStringList{QStringLiteral("Need a proper password to proceed.")} << both;
        // An empty text that is not null: the dialog is confirmed with nothing in it, unlike the
        // next row, where null stands for Cancel.
        QTest::newRow("empty password") << true << QStringLiteral("")
                                        << QStringList{QStringLiteral("Need a proper password to proceed.")} << both;
        QTest::newRow("cancel") << true << QString() << QStringList() << both;
        QTest::newRow("right password") << true << TestLogins::ErasePassword << QStringList()
                                        << QStringLiteral("JD000012-VIS42");
    }
    void deleteNeedsARowAndTheErasePassword()
    {
        QFETCH(bool, selectRow);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        QFETCH(QString, left);
        Fixture f;
        setInvoiceCounter(f.folder.path(), 41);
        // Named differently from the other tests because QFETCH has already declared messages, the
        // list of expected texts; its variables must bear the names of the columns.
        ztest::ScriptedMessages boxes;
        Form *form = f.start(QStringLiteral("JD000012"));
        f.typeNote(QStringLiteral("one"));
        f.click(Form::IDC_SAVE);
        f.typeNote(QStringLiteral("two"));
        f.click(Form::IDC_SAVE);
        QCOMPARE(f.grid()->rowCount(), 2);

        if (selectRow) {
            // Row 1 is the second visit, so a successful Delete removes JD000012-VIS43 and leaves
            // 42.
            f.selectRow(1);
            QCOMPARE(form->m_nSelectedRow, 1);
        }
        // Stays as it is if the password dialog does not appear, and the comparison below then
        // shows that in its output.
        QString warning = QStringLiteral("(no dialog)");
        if (selectRow) {
            // The warning is captured by reference, which is sound because the dialog runs inside
            // the click on Delete further down, while the variable still exists. It is set up only
            // with a chosen row, so that it cannot wait for a dialog that will not come.
            ztest::whenModal([&warning, password](QWidget *dialog) {
                warning = zui::control<QLabel>(dialog, CDlgPassword::MessageId)->text();
                if (password.isNull()) {
                    zui::control<QPushButton>(dialog, 2)->click();
                    return;
                }
                zui::control<QLineEdit>(dialog, CDlgPassword::PasswordId)->setText(password);
                zui::control<QPushButton>(dialog, 1)->click();
            });
        }
        f.click(Form::IDC_DELETE);
        if (selectRow)
            QCOMPARE(warning, QStringLiteral("You about to permanently remove a patient record from the database.\n\n "
                                             "Need to have Administrative access level to proceed."));
        QCOMPARE(boxes.texts(), messages);
        QCOMPARE(visitNumbers(f.folder.path(), QStringLiteral("JD000012")), left);
        // The expected number of rows is the number of line breaks plus one: 1 + 1 = 2 when both
        // are left, 0 + 1 = 1 after a deletion. It relies on the list not being empty.
        QCOMPARE(f.grid()->rowCount(), int(left.count(QLatin1Char('\n')) + 1));
        // The choice of a row is used up either way.
        QCOMPARE(form->m_nSelectedRow, -1);
    }

    void printWritesTheCurrentVisitAndOpensIt()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        // Takes the place of the program that would open the PDF and records the documents handed
        // to it, so no viewer starts during the test.
        ztest::StandInOpener viewer;
        f.start(QStringLiteral("JD000012"));
        f.writeVisit(QStringLiteral("03142025"),
                     QStringLiteral("First line of the note.\nSecond line, O'Brien's \"quote\".\nThird line."));
        f.click(Form::IDC_PRINT);
        QCOMPARE(messages.count(), 0);

        const QString path = f.folder.filePath(QStringLiteral("PDFReport/JD000012_Visit.pdf"));
        QCOMPARE(viewer.documents({path}), QStringList{path});
        ZTEST_VERIFY_PDF(path, 1);
        const QString text = ztest::pdfText(path);
        // The expected parts in reading order. "Doe , Jane" with the space before the comma is how
        // the report is expected to print a name.
        const QStringList inOrder{QStringLiteral("Progress Notes"), QStringLiteral("Doe , Jane"),
                                  QStringLiteral("03/14/2025"),     QStringLiteral("Quinn, Michaela"),
                                  QStringLiteral("Office visit"),   QStringLiteral("Post-op check"),
                                  QStringLiteral("Notes:"),         QStringLiteral("First line of the note."),
                                  QStringLiteral("Second line, O'Brien's \"quote\"."),
                                  QStringLiteral("Third line."),    QStringLiteral("Signature:")};
        // Each search starts where the last hit ended, so a part that is present but stands too
        // early counts as missing. This checks the order as well as the presence.
        qsizetype at = 0;
        for (const QString &part : inOrder) {
            const qsizetype found = text.indexOf(part, at);
            QVERIFY2(found >= 0, qPrintable(part + QStringLiteral(" missing or out of order in:\n") + text));
            at = found + part.size();
        }
        // The office is not printed; nothing was stored.
        QVERIFY(!text.contains(QStringLiteral("Main office")));
        // Printing takes the visit from the screen and must not save it along the way.
        QCOMPARE(visitCount(f.folder.path()), QStringLiteral("0"));
    }

    void printWithoutViewerIsTold()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        ztest::StandInOpener noViewer(3);
        f.start(QStringLiteral("JD000012"));
        f.writeVisit(QStringLiteral("03142025"), QStringLiteral("A note."));
        f.click(Form::IDC_PRINT);
        const QString path = f.folder.filePath(QStringLiteral("PDFReport/JD000012_Visit.pdf"));
        // The report was still handed over to be opened; the box comes from that failing, not from
        // the report being skipped.
        QCOMPARE(noViewer.documents({path}), QStringList{path});
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("PDF Reader was not found to open the report.")});
    }

    void switchingPatientsAsksToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        // The note must be filed under the patient who is being left, not the one just chosen.
        QTest::newRow("yes") << int(zui::IdYes) << QStringLiteral("JD000012|Unsaved thoughts.");
        // Nothing may be stored, so the query over the table prints nothing.
        QTest::newRow("no") << int(zui::IdNo) << QString();
    }
    void switchingPatientsAsksToSave()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        Fixture f;
        ztest::ScriptedMessages messages;
        // Given in advance, because the question comes up and is answered within the call that
        // switches patients.
        messages.answer(answer);
        Form *form = f.start(QStringLiteral("JD000012"));
        f.typeNote(QStringLiteral("Unsaved thoughts."));

        f.choosePatient(QStringLiteral("RM000013"));
        QCOMPARE(f.host->currentPatientId, QStringLiteral("RM000013"));
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        // Asks for the rows of all patients, so a note filed under the wrong one would show.
        QCOMPARE(sqlite(f.folder.path(), QStringLiteral("SELECT ID, \"Doctor Note\" FROM VisitHistory")), stored);
        // The screen shows the new patient, with an empty section.
        QCOMPARE(form->m_strPatientId, QStringLiteral("RM000013"));
        QCOMPARE(f.grid()->rowCount(), 0);
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QString());

        // Nothing is left to ask about when the screen changes.
        f.host->hideScreen();
        // The list of boxes was not cleared, so 1 is the question from the switch and hiding the
        // screen has added none.
        QCOMPARE(messages.count(), 1);
    }

    void aFailedSaveAfterYesKeepsThePatientAndTheNote()
    {
        // Yes to the question, but the visit has no date: the note is not
        // lost, the screen stays on its patient.
        Fixture f;
        ztest::ScriptedMessages messages;
        Form *form = f.start(QStringLiteral("JD000012"));
        f.typeNote(QStringLiteral("Kept through the switch."));
        f.driver().type(Form::IDC_VISITDATE, QString());
        f.driver().key(Form::IDC_VISITDATE, Qt::Key_Delete);
        messages.answer(zui::IdYes);
        // The form can refuse to be left: choose() returns false, and both the host and the form
        // stay with the first patient.
        QVERIFY(!f.host->choose(QStringLiteral("RM000013")));
        QCOMPARE(messages.texts(), (QStringList{SaveQuestion, QStringLiteral("Please a date")}));
        QCOMPARE(f.host->currentPatientId, QStringLiteral("JD000012"));
        QCOMPARE(form->m_strPatientId, QStringLiteral("JD000012"));
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QStringLiteral("Kept through the switch."));
        QCOMPARE(visitCount(f.folder.path()), QStringLiteral("0"));
        // Nor does another screen take its place.
        messages.answer(zui::IdYes);
        // The second way of leaving has to be refused on the same ground. It asks again, which is
        // why another Yes was supplied.
        QVERIFY(!f.host->hideScreen());
        QVERIFY(form->isVisible());
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QStringLiteral("Kept through the switch."));
    }

    void anInvalidDateIsRefusedWhereItIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        // 2001 was not a leap year, so February 29 does not exist in it.
        QTest::newRow("no such day") << QStringLiteral("02292001");
        // Month 13 and day 45, while the number of digits is right.
        QTest::newRow("no such month") << QStringLiteral("13452026");
        // Six digits where a full date has eight, two each for month and day and four for the
        // year.
        QTest::newRow("not whole") << QStringLiteral("120520");
    }
    void anInvalidDateIsRefusedWhereItIsTyped()
    {
        QFETCH(QString, typed);
        Fixture f;
        ztest::ScriptedMessages messages;
        Form *form = f.start(QStringLiteral("JD000012"));
        // Gives the field a valid date first, so that there is one to fall back to when the next
        // entry is refused.
        f.writeVisit(QStringLiteral("03142025"), QStringLiteral("Dated visit."));
        // Typed over the date, then Save without leaving the field.
        f.driver().type(Form::IDC_VISITDATE, typed);
        f.click(Form::IDC_SAVE);
        // A single box: the refused date must also stop the save that was clicked, and not merely
        // be followed by it.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral(" Invalid date entered. Please reenter a proper date ")});
        QCOMPARE(visitCount(f.folder.path()), QStringLiteral("0"));
        // The field shows the date it keeps, never the refused text nor no
        // date, and takes the cursor back for the correction; the note stays.
        QCOMPARE(zui::control<zui::DateEdit>(form, Form::IDC_VISITDATE)->lineEdit()->displayText(),
                 QStringLiteral("03/14/2025"));
        QCOMPARE(f.driver().text(Form::IDC_VISITDATE), QStringLiteral("03/14/2025"));
        // Waits for the focus instead of asking once, as it need not be back by the time the click
        // returns.
        ZENTA_TRY_VERIFY(zui::control<zui::DateEdit>(form, Form::IDC_VISITDATE)->lineEdit()->hasFocus());
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QStringLiteral("Dated visit."));
    }

    void changingScreenAsksToSave()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        // Supplied before the screen is left, since hiding it raises the question and acts on the
        // answer straight away.
        messages.answer(zui::IdYes);
        f.start(QStringLiteral("JD000012"));
        f.typeNote(QStringLiteral("Written before leaving."));
        f.host->hideScreen();
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QCOMPARE(sqlite(f.folder.path(), QStringLiteral("SELECT \"Doctor Note\" FROM VisitHistory")),
                 QStringLiteral("Written before leaving."));
    }

    // Cancel asks before the visit being written goes: No drops it and
    // hides the screen.
    void cancelAsksThenDropsTheVisitAndHidesTheScreen()
    {
        Fixture f;
        ztest::ScriptedMessages messages;
        Form *form = f.start(QStringLiteral("JD000012"));
        f.writeVisit(QStringLiteral("03142025"), QStringLiteral("Not wanted."));
        messages.answer(zui::IdNo);
        f.click(Form::IDC_CANCEL);
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        // Forgets the question already checked, so that the count further down covers only what
        // comes after.
        messages.clear();
        QVERIFY(!form->isVisible());
        QCOMPARE(f.driver().text(Form::IDC_NOTES), QString());
        // The doctor is cleared along with the note, whereas the office keeps its choice, as the
        // next check shows.
        QCOMPARE(f.driver().text(Form::IDC_DOCTOR), QString());
        QCOMPARE(f.driver().text(Form::IDC_OFFICE), QStringLiteral("Main office"));
        // The visit was dropped, so leaving for good must not ask a second time.
        f.host->hideScreen();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(visitCount(f.folder.path()), QStringLiteral("0"));
    }

    // Makes a picture for people to look at. It compares no pixels; its one check is that no
    // message box came up while the visits were entered.
    void screenshot()
    {
        Fixture f;
        setInvoiceCounter(f.folder.path(), 316);
        ztest::ScriptedMessages messages;
        f.start(QStringLiteral("JD000012"));
        f.writeVisit(QStringLiteral("01082025"), QStringLiteral("Initial consultation for knee pain.\nX-ray ordered."));
        f.click(Form::IDC_SAVE);
        f.writeVisit(QStringLiteral("01222025"), QStringLiteral("X-ray reviewed: mild arthritis. Physical therapy."));
        f.click(Form::IDC_SAVE);
        f.writeVisit(QStringLiteral("02192025"), QStringLiteral("Doing better after therapy."));
        f.click(Form::IDC_SAVE);
        // Not saved on purpose: the picture shows three visits in the grid and a fourth being
        // written above it.
        f.writeVisit(QStringLiteral("03142025"), QStringLiteral("Follow-up in six weeks; patient's questions "
                                                                "answered.\nContinue exercises at home."));
        QCOMPARE(messages.count(), 0);
        // Puts the mark of a chosen row into the picture.
        f.selectRow(1);
        ztest::saveScreenshot(f.host->window(), QStringLiteral("progress_notes"));
    }
};

// Supplies the program's main function for the class above. The moc file is included after it
// because a class with Q_OBJECT that is defined in a source file needs its generated code compiled
// in that same file.
ZENTA_TEST_MAIN(tst_ProgressNotes)
#include "tst_progressnotes.moc"
