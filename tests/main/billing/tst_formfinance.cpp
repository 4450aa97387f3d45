// The insurance and finance screen as a user meets it, hosted by a fixture
// of the main view: the companies grid, the company-name rule, the Enter
// rule of the address rows, the save of every named company and the save
// question. What was stored is read back with the sqlite3 tool.

#include "main/billing/CFormFinance.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using Form = CFormFinance;

namespace {

// The same file is opened through zdb::Database and read by the sqlite3 tool, so despite its
// ending the statements below are SQLite's: rowid, group_concat and hex all come from there.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
// Compared as a whole text, line break included; a reworded message in the form has to be changed
// here too.
const QString NameTooLong = QStringLiteral(
    "The company name cannot exceed 25 characters.\nCorrect the name and resave.");
const QString NameMissing = QStringLiteral("Please specify a company name before saving");
const QString SaveQuestion = QStringLiteral("Save changes to Finance information?");
// Only the start of the failure's cause. The reason that follows the colon depends on what went
// wrong, so the tests check it with startsWith.
const QString NotSaved = QStringLiteral("The patient's insurance and finance companies could not be saved: ");
// The heading line of a failed save's box, which splitFailure separates from the cause below it.
const QString SaveLine = QStringLiteral("Error in saving company data ***Finance*** routine");
// The end of the same box, checked with endsWith. With NotSaved it brackets the reason, which the
// tests leave open.
const QString TypedStays = QStringLiteral(
    "Nothing was stored. What you typed is still here: press Save again to store it.");

// One office with its own data folder and host, built anew in each test, so no test sees the rows
// of another. The folder is declared before the host: members are destroyed in reverse order, so
// the screen goes while its database folder still exists.
struct Office
{
    ztest::TestDataFolder folder;
    std::unique_ptr<ztest::FormHostFixture> host;

    // Fills the tables before any form exists. The host stays null until start(), so form(),
    // driver() and grid() may be used only after it.
    Office()
    {
        zdb::Database db = zdb::Database::open(folder.path(), MainDatabase);
        // Columns and values are paired by position, here as in the longer row below with its
        // thirteen of each; a column added to one list needs its value at the same place in the
        // other.
        db.addRow(QStringLiteral("PatientInformation"),
                  {QStringLiteral("ID"), QStringLiteral("LastName"), QStringLiteral("FirstName")},
                  {QStringLiteral("DJ000012"), QStringLiteral("Doe"), QStringLiteral("Jane")});
        // Jane's primary insurance, as an earlier save left it.
        db.addRow(QStringLiteral("FinancialCompanies"),
                  {QStringLiteral("Patient ID"), QStringLiteral("Type"), QStringLiteral("Company Name"),
                   QStringLiteral("Company Address"), QStringLiteral("Company Phone"), QStringLiteral("Insured Name"),
                   QStringLiteral("Insured Sex"), QStringLiteral("Relationship to Patient"),
                   QStringLiteral("Insured Policy#"), QStringLiteral("Insured Group#"),
                   QStringLiteral("Individual Deductible"), QStringLiteral("Individual Deductible met"),
                   QStringLiteral("Provider paid")},
                  {QStringLiteral("DJ000012"), QStringLiteral("Primary Insurance"), QStringLiteral("Blue Shield"),
                   QStringLiteral("PO Box 272540\r\nChico, CA 95927"), QStringLiteral("(800) 393-6130"),
                   QStringLiteral("Jane Doe"), QStringLiteral("Female"), QStringLiteral("Self"),
                   QStringLiteral("XEH449912"), QStringLiteral("W0051642"), QStringLiteral("$500"),
                   QStringLiteral("Yes"), QStringLiteral("80")});
    }

    // Shows the screen for a patient and hands back the form. A second call would replace the
    // host, and with it the pointers taken from the first one.
    Form *start(const QString &patientId = QStringLiteral("DJ000012"))
    {
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        // Set before show(), so the form finds its patient when it first fills the grid; the tests
        // read the cells straight after start().
        host->currentPatientId = patientId;
        return host->show(new Form, QRect(5, 0, 640, 450));
    }
    // The cast is unchecked. It holds because start() is the one place that gives the host a form,
    // and that form is a CFormFinance.
    Form *form() const { return static_cast<Form *>(host->form()); }
    ztest::DialogDriver driver() const { return ztest::DialogDriver(form()); }
    zui::DataTable *grid() const { return driver().as<zui::DataTable>(Form::IDC_GRID); }
    // Reads the file past the form and its data layer, so a check can't be misled by what the
    // screen still holds in memory. Columns come back joined by "|" and rows by a line break.
    QString sql(const QString &statement) const { return ztest::sqlite(folder.filePath(MainDatabase), statement); }
};

} // namespace

// Each test creates an Office, puts ScriptedMessages in place of the message boxes, and then types
// and clicks through the DialogDriver. Slots ending in _data supply the rows for the slot of the
// same name. Messages add up over a test until clear(), so expected counts include the earlier
// ones.
class tst_FormFinance : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so a login set in the shell that starts them has no influence on
    // the screens.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Follows one patient through load, edit, save and reload. The layout checks come first
    // because the later steps address cells by bare row and column numbers.
    void showsThePatientsCompanies()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        zui::DataTable *grid = office.grid();
        // A row is a field and a column is a kind of company: 0 and 1 primary and secondary
        // insurance, 2 and 3 primary and secondary financial, 4 and 5 primary and secondary credit
        // card.
        QCOMPARE(grid->rowCount(), 41);
        QCOMPARE(grid->columnCount(), 6);
        QCOMPARE(grid->columnHeading(5), QStringLiteral("Secondary Credit Card"));
        QCOMPARE(grid->rowHeading(26), QStringLiteral("Insured Employer\nAddress"));
        QCOMPARE(grid->rowHeading(38), QStringLiteral("Covered Benefit Payable@"));
        // The choices of a cell's list come as one text separated by tabs.
        QCOMPARE(grid->cellList(17, 3), QStringLiteral("Male\tFemale\tUnknown"));
        // Three shades of yellow tell parts of the grid apart. Rows 7 and 8 are neighbours with
        // different shades, so this pair also fixes where one part ends.
        QCOMPARE(grid->cellBackColor(7, 0), QColor(255, 255, 0));
        QCOMPARE(grid->cellBackColor(8, 0), QColor(255, 255, 125));
        QCOMPARE(grid->cellBackColor(36, 5), QColor(255, 255, 200));
        QCOMPARE(grid->text(0, 0), QStringLiteral("Blue Shield"));
        QCOMPARE(grid->text(19, 0), QStringLiteral("XEH449912"));
        // Jane has no secondary insurance row in the table, so its column stays blank.
        QCOMPARE(grid->text(0, 1), QString());
        // Filling the grid from the tables must not count as a change, or leaving an untouched
        // screen would bring up the save question.
        QVERIFY(!form->IsModified());
        // The grid spans the form.
        QCOMPARE(grid->width(), form->width());

        // A secondary insurance and the insured's employer, as an office types them.
        ztest::DialogDriver d = office.driver();
        // Row comes before column. Column 1 makes a new company of name, phone and insured, while
        // the employer further down goes into column 0 and so has to update the company already
        // stored.
        d.editCell(Form::IDC_GRID, 0, 1, QStringLiteral("Aetna"));
        d.editCell(Form::IDC_GRID, 2, 1, QStringLiteral("(800) 872-3862"));
        d.editCell(Form::IDC_GRID, 8, 1, QStringLiteral("John Doe"));
        d.editCell(Form::IDC_GRID, 25, 0, QStringLiteral("Acme Tools"));
        QVERIFY(messages.texts().isEmpty());

        d.click(Form::IDC_SAVE);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!form->IsModified());
        // The host is told once of a stored save. The tests of refused and failed saves expect 0
        // here.
        QCOMPARE(office.host->flagsRaised, 1);
        // Jane's old values, such as the 80, must survive beside the added employer. The second
        // row ends in "||" because its employer and provider paid were left empty: six columns
        // give five separators.
        QCOMPARE(office.sql(
                     QStringLiteral("SELECT Type, \"Company Name\", \"Company Phone\", \"Insured Name\", "
                                    "\"Insured Employer\", \"Provider paid\" FROM FinancialCompanies ORDER BY rowid")),
                 QStringLiteral("Primary Insurance|Blue Shield|(800) 393-6130|Jane Doe|Acme Tools|80\n"
                                "Secondary Insurance|Aetna|(800) 872-3862|John Doe||"));
        // Shown again, the screen reads what was stored.
        office.host->showScreen();
        QCOMPARE(grid->text(0, 1), QStringLiteral("Aetna"));
        QCOMPARE(grid->text(1, 0), QStringLiteral("PO Box 272540\r\nChico, CA 95927"));
        grid->setCurrentCell(0, 1);
        ztest::saveScreenshot(form, QStringLiteral("formfinance"));
    }

    // A name longer than the tables take is told where it is typed and
    // refused by Save, never cut: it stays whole in its cell, current, for
    // the user to correct, and nothing of the screen is stored.
    void companyNameRule_data()
    {
        // The limit is tested from both sides: 25 characters pass, 26 are refused. "Golden State
        // Health Trust" is 6 + 5 + 6 + 5 letters and 3 spaces, so 25; the added "1" makes 26 and "
        // of the Bay" makes 36.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("26 characters") << QStringLiteral("Golden State Health Trust1") << true;
        QTest::newRow("36 characters") << QStringLiteral("Golden State Health Trust of the Bay") << true;
        QTest::newRow("25 characters") << QStringLiteral("Golden State Health Trust") << false;
    }
    // The accepted row ends early after its save; the refused rows go on to the correction and a
    // second save.
    void companyNameRule()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        const QString everything = QStringLiteral("SELECT * FROM FinancialCompanies ORDER BY rowid");
        // The whole table as text, taken before any typing, so one comparison later shows that no
        // column of any row was touched.
        const QString before = office.sql(everything);
        office.driver().editCell(Form::IDC_GRID, 0, 3, QStringLiteral("(555) 010-2000"));
        office.driver().editCell(Form::IDC_GRID, 0, 2, typed);
        // The rule speaks as the cell is left, before Save is pressed, and the typed text stays in
        // the cell either way.
        QCOMPARE(messages.texts(), refused ? QStringList{NameTooLong} : QStringList{});
        QCOMPARE(office.grid()->text(0, 2), typed);
        // This replaces the text just put in the same cell and moves the current cell away from
        // the long name, so the later check of row 0, column 2 shows that Save itself went back
        // there.
        office.driver().editCell(Form::IDC_GRID, 0, 3, QStringLiteral("Chase"));
        office.driver().click(Form::IDC_SAVE);
        if (!refused) {
            QCOMPARE(messages.count(), 0);
            QVERIFY(!form->IsModified());
            QCOMPARE(office.sql(QStringLiteral("SELECT \"Company Name\" FROM FinancialCompanies WHERE Type = "
                                               "'Primary Financial'")),
                     typed);
            return;
        }
        // One message from leaving the cell and one from Save; the list was not cleared between
        // them.
        QCOMPARE(messages.texts(), (QStringList{NameTooLong, NameTooLong}));
        QVERIFY(form->IsModified());
        QCOMPARE(office.grid()->text(0, 2), typed);
        QCOMPARE(office.grid()->currentRow(), 0);
        QCOMPARE(office.grid()->currentColumn(), 2);
        // One picture is enough, so only the longest name takes it. The tag must match the row
        // name given in the data function.
        if (QTest::currentDataTag() == QLatin1String("36 characters"))
            ztest::saveScreenshot(form, QStringLiteral("formfinance_name_too_long"));
        // Chase has a valid name and still is not stored: one name that is too long holds back the
        // whole save.
        QCOMPARE(office.sql(everything), before);
        QCOMPARE(office.host->flagsRaised, 0);

        // Corrected, it is stored with the rest.
        messages.clear();
        office.driver().editCell(Form::IDC_GRID, 0, 2, QStringLiteral("Golden State Health"));
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 0);
        QVERIFY(!form->IsModified());
        // Joins both names into one text. The financial companies are columns 2 and 3, so the
        // corrected name comes first and Chase second.
        QCOMPARE(office.sql(QStringLiteral("SELECT group_concat(\"Company Name\", ',') FROM FinancialCompanies "
                                           "WHERE Type IN ('Primary Financial', 'Secondary Financial')")),
                 QStringLiteral("Golden State Health,Chase"));
    }

    // The name still in its editor as the screen is left (another patient
    // chosen, Cancel, the program's end), Yes to the save question: the
    // save is refused, the screen keeps its patient and the name whole.
    void nameTooLongKeepsTheScreenOverAWayOut_data()
    {
        // Kept as an int in the table and cast back to WayOut in the switch.
        QTest::addColumn<int>("way");
        QTest::newRow("another patient") << int(CHostedForm::WayOut::OtherPatient);
        QTest::newRow("Cancel") << int(CHostedForm::WayOut::OwnCommand);
        QTest::newRow("program end") << int(CHostedForm::WayOut::ProgramEnd);
    }
    void nameTooLongKeepsTheScreenOverAWayOut()
    {
        QFETCH(int, way);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        const QString everything = QStringLiteral("SELECT * FROM FinancialCompanies ORDER BY rowid");
        const QString before = office.sql(everything);
        const QString typed = QStringLiteral("Golden State Health Trust of the Bay");
        ztest::DialogDriver d = office.driver();
        // Clicks the cell and types without Enter, so the text is still in the open editor and not
        // yet in the grid. The isEditing check makes sure of that, since otherwise the test would
        // repeat the companyNameRule case.
        d.clickCell(Form::IDC_GRID, Form::RowCompanyName, 1);
        d.keysToFocus(typed);
        QVERIFY(office.grid()->isEditing());
        // The answer has to be lined up first: the question appears, and is answered, inside the
        // call that tries to leave.
        messages.answer(zui::IdYes);
        // Starts as true, the outcome the test rejects, so a way that forgot to set it would fail.
        bool left = true;
        switch (CHostedForm::WayOut(way)) {
        case CHostedForm::WayOut::OtherPatient:
            left = office.host->choose(QStringLiteral("SA000042"));
            break;
        // A click gives no result, so whether Cancel left is read from the form's visibility.
        case CHostedForm::WayOut::OwnCommand:
            d.click(Form::IDC_CANCEL);
            left = !form->isVisible();
            break;
        // The program's end has no button on this screen, so the form is asked directly.
        default:
            left = form->PromptToLeave(CHostedForm::WayOut(way));
            break;
        }
        QVERIFY(!left);
        // Only the presence of the question and the last message are fixed, not the number of
        // messages, as the name rule may also speak when the editor closes.
        QVERIFY(messages.texts().contains(SaveQuestion));
        QCOMPARE(messages.lastText(), NameTooLong);
        QVERIFY(form->isVisible());
        QVERIFY(form->IsModified());
        // The text has moved from the editor into the cell in full, although the save was refused.
        QCOMPARE(office.grid()->text(Form::RowCompanyName, 1), typed);
        QCOMPARE(office.host->currentPatientId, QStringLiteral("DJ000012"));
        QCOMPARE(office.sql(everything), before);
        QCOMPARE(office.host->flagsRaised, 0);
    }

    // A company typed without its name is not stored, and Save says which
    // column and why; the screen keeps it as a change, so leaving asks,
    // and Yes tells again and stays. With its name it is stored.
    void unnamedCompaniesAreTold_data()
    {
        // The columns that get a phone but no name, with the full message expected for them. One
        // column takes the singular wording; two are joined by "and" in grid order.
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QString>("told");
        QTest::newRow("one") << QList<int>{4}
                             << QStringLiteral("The Primary Credit Card column was not saved: it has no Company Name.\n"
                                               "Type the company's name in the first row and press Save again.");
        QTest::newRow("two") << QList<int>{1, 3}
                             << QStringLiteral("The Secondary Insurance and Secondary Financial columns were not "
                                               "saved: they have no Company Name.\nType the company's name in the "
                                               "first row and press Save again.");
    }
    void unnamedCompaniesAreTold()
    {
        QFETCH(QList<int>, columns);
        QFETCH(QString, told);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        ztest::DialogDriver d = office.driver();
        // Leaving each unnamed cell gives its own NameMissing, so columns 1 and 3 give two
        // messages. Save then gathers them into a single one.
        for (int c : columns)
            d.editCell(Form::IDC_GRID, 2, c, QStringLiteral("(555) 010-2000"));
        QCOMPARE(messages.texts(), QStringList(columns.size(), NameMissing));
        messages.clear();
        d.click(Form::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList{told});
        QVERIFY(form->IsModified());
        // The one row is Jane's primary insurance from the constructor.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM FinancialCompanies")), QStringLiteral("1"));

        messages.clear();
        messages.answer(zui::IdYes);
        QVERIFY(!office.host->choose(QStringLiteral("SA000042")));
        // The exact order matters: first the question, then the same explanation Save gave, with
        // no other box between.
        QCOMPARE(messages.texts(), (QStringList{SaveQuestion, told}));
        QCOMPARE(office.grid()->text(2, columns.first()), QStringLiteral("(555) 010-2000"));

        messages.clear();
        // Names the same columns, for example "Company 1" and "Company 3", which is all that was
        // lacking; the phones typed earlier are still in place.
        for (int c : columns)
            d.editCell(Form::IDC_GRID, 0, c, QStringLiteral("Company %1").arg(c));
        d.click(Form::IDC_SAVE);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!form->IsModified());
        // Counting by this phone leaves out Jane's own company, whose number is another one.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM FinancialCompanies WHERE \"Company Phone\" = "
                                           "'(555) 010-2000'")),
                 QString::number(columns.size()));
    }

    void enterInAnAddress()
    {
        // The first three Enter presses break the address's lines, the
        // fourth moves to the company's phone; elsewhere Enter moves down.
        Office office;
        // A patient without companies, so the address cell starts empty and its text is wholly
        // what the test types.
        ztest::sqlite(office.folder.filePath(MainDatabase),
                      QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('XX000001', "
                                     "'Xu', 'Xia')"));
        ztest::ScriptedMessages messages;
        office.start(QStringLiteral("XX000001"));
        ztest::DialogDriver d = office.driver();
        zui::DataTable *grid = office.grid();
        d.editCell(Form::IDC_GRID, 0, 0, QStringLiteral("Cigna"), Qt::Key_Return);
        QCOMPARE(grid->currentRow(), 1);
        d.clickCell(Form::IDC_GRID, 1, 0);
        d.keysToFocus(QStringLiteral("PO Box 188061"));
        d.keyToFocus(Qt::Key_Return);
        d.keysToFocus(QStringLiteral("Chattanooga"));
        d.keyToFocus(Qt::Key_Return);
        d.keysToFocus(QStringLiteral("TN 37422"));
        // The third Enter still adds a line break, so the editor stays open on row 1 and the text
        // now ends in a break.
        d.keyToFocus(Qt::Key_Return);
        QVERIFY(grid->isEditing());
        QCOMPARE(grid->currentRow(), 1);
        d.keyToFocus(Qt::Key_Return);
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->currentRow(), 2);
        // The pattern takes either kind of line break, as only the stored text is bound to one.
        // The break at the end yields the empty fourth part.
        QCOMPARE(grid->text(1, 0).split(QRegularExpression(QStringLiteral("\r?\n"))),
                 QStringList({QStringLiteral("PO Box 188061"), QStringLiteral("Chattanooga"),
                              QStringLiteral("TN 37422"), QString()}));
        // Stored with the tables' line breaks.
        office.driver().click(Form::IDC_SAVE);
        // Hex makes the carriage returns visible. SQLite writes it in capitals while toHex writes
        // small letters, hence toUpper.
        QCOMPARE(office.sql(QStringLiteral(
                     "SELECT hex(\"Company Address\") FROM FinancialCompanies WHERE \"Patient ID\" = 'XX000001'")),
                 QString::fromLatin1(QByteArray("PO Box 188061\r\nChattanooga\r\nTN 37422\r\n").toHex().toUpper()));
    }

    void cancelAsksToSave_data()
    {
        // The expected count is a text because sql() returns one: "2" is Jane's row plus the new
        // Visa row, "1" is Jane's row alone.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("yes") << int(zui::IdYes) << QStringLiteral("2");
        QTest::newRow("no") << int(zui::IdNo) << QStringLiteral("1");
    }
    void cancelAsksToSave()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.driver().editCell(Form::IDC_GRID, 0, 4, QStringLiteral("Visa"));
        messages.answer(answer);
        office.driver().click(Form::IDC_CANCEL);
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        // Yes and No both end with the screen hidden and nothing pending; they differ only in what
        // the table holds.
        QVERIFY(!form->isVisible());
        QVERIFY(!form->IsModified());
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM FinancialCompanies")), stored);
        // Nothing more is asked when the patient changes.
        office.host->choose(QStringLiteral("DJ000012"));
        // Still the one question from Cancel, since the change was settled there.
        QCOMPARE(messages.count(), 1);
    }

    // Another workstation holds the database past the wait when the next
    // patient is chosen: the grid shows no company of the patient before,
    // and Save (once the other workstation let go) writes nothing.
    void aFailedReadIsNeverSavedOver()
    {
        Office office;
        // sql() writes as well as reads: both statements go to the tool in one call, before the
        // form opens the database.
        office.sql(
            QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('SA000013', "
                           "'Smith', 'Anne');"
                           "INSERT INTO FinancialCompanies (\"Patient ID\", Type, \"Company Name\", "
                           "\"Insured Name\") VALUES ('SA000013', 'Primary Insurance', 'Aetna', 'Anne Smith');"));
        const QString everything = QStringLiteral("SELECT * FROM FinancialCompanies ORDER BY rowid");
        const QString before = office.sql(everything);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // Shows that Jane's company really was in the grid, so the blank cells checked later mean
        // it was cleared.
        QCOMPARE(office.grid()->text(Form::RowCompanyName, 0), QStringLiteral("Blue Shield"));

        ztest::ShortDatabaseWait wait;
        ztest::HolderProcess other;
        // The lock has to be in place before the patient changes, or the read would succeed and
        // the rest would prove nothing.
        QVERIFY(other.holdDatabase(office.folder.filePath(MainDatabase)));
        // A failed read does not keep the user on the old patient: the change goes through and the
        // screen comes up unloaded.
        QVERIFY(office.host->choose(QStringLiteral("SA000013")));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line,
                 QStringLiteral("Error in SetupID company data ***Finance*** routine"));
        QVERIFY2(ztest::splitFailure(messages.texts().at(0))
                     .cause.startsWith(QLatin1String("The patient's insurance and finance companies could "
                                                     "not be read: another program or workstation is "
                                                     "using \"ORVO_DataBase.mdb\"")),
                 qPrintable(messages.texts().at(0)));
        QVERIFY(!form->isLoaded());
        // Column 0 is enough, because both patients have a primary insurance and no other company.
        for (int r = 0; r < office.grid()->rowCount(); ++r)
            QCOMPARE(office.grid()->text(r, 0), QString());
        // From here a write could succeed, so what stops Save below is the form's unloaded state
        // and not the lock.
        other.release();

        office.driver().editCell(Form::IDC_GRID, Form::RowCompanyName, 0, QStringLiteral("Cigna"));
        QVERIFY(form->IsModified());
        office.driver().click(Form::IDC_SAVE);
        // The read failure from before plus the refusal, which gives the failed read as its
        // reason.
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.lastText().startsWith(QLatin1String("The patient's insurance and finance companies could "
                                                              "not be read")),
                 qPrintable(messages.lastText()));
        QCOMPARE(office.host->flagsRaised, 0);
        QCOMPARE(office.sql(everything), before);
    }

    void failedSaveAfterYesKeepsTheScreen_data()
    {
        // The two ways out that lead to the save question: choosing another patient, or the Cancel
        // button.
        QTest::addColumn<bool>("cancel");
        QTest::newRow("patient change") << false;
        QTest::newRow("cancel") << true;
    }
    void failedSaveAfterYesKeepsTheScreen()
    {
        QFETCH(bool, cancel);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.driver().editCell(Form::IDC_GRID, 0, 1, QStringLiteral("Aetna"));
        // Takes the table away after the form has loaded and the edit is made, so reading worked
        // and the save alone fails.
        zdb::Database::open(office.folder.path(), MainDatabase)
            .exec(QStringLiteral("ALTER TABLE FinancialCompanies RENAME TO Gone"));
        messages.answer(zui::IdYes);
        if (cancel)
            office.driver().click(Form::IDC_CANCEL);
        else
            QVERIFY(!office.host->choose(QStringLiteral("SA000042")));
        // The question and one failure message; the data layer must not add a box of its own.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.texts().first(), SaveQuestion);
        QCOMPARE(ztest::splitFailure(messages.lastText()).line, SaveLine);
        QVERIFY2(ztest::splitFailure(messages.lastText()).cause.startsWith(NotSaved), qPrintable(messages.lastText()));
        QVERIFY2(messages.lastText().endsWith(TypedStays), qPrintable(messages.lastText()));
        // The edit is still pending, so the user can save again once the cause is gone.
        QVERIFY(form->IsModified());
        QVERIFY(form->isVisible());
        QCOMPARE(office.grid()->text(0, 1), QStringLiteral("Aetna"));
        QCOMPARE(office.host->currentPatientId, QStringLiteral("DJ000012"));
        QCOMPARE(office.host->flagsRaised, 0);
    }

    // The same failure reached by the Save button, where no question comes before it.
    void failedSaveKeepsTheEdits()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.driver().editCell(Form::IDC_GRID, 0, 1, QStringLiteral("Aetna"));
        zdb::Database::open(office.folder.path(), MainDatabase)
            .exec(QStringLiteral("ALTER TABLE FinancialCompanies RENAME TO Gone"));
        office.driver().click(Form::IDC_SAVE);
        // One box, in plain words: not the data layer's error text.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(ztest::splitFailure(messages.lastText()).line, SaveLine);
        QVERIFY2(ztest::splitFailure(messages.lastText()).cause.startsWith(NotSaved), qPrintable(messages.lastText()));
        QVERIFY2(messages.lastText().endsWith(TypedStays), qPrintable(messages.lastText()));
        // A save that failed must leave the change flag set, or leaving the screen would drop the
        // edits without asking.
        QVERIFY(form->IsModified());
        QCOMPARE(office.host->flagsRaised, 0);
        QCOMPARE(office.grid()->text(0, 1), QStringLiteral("Aetna"));
    }
};

// The Q_OBJECT class stands in this source file and not in a header, so its moc file has to be
// included after it.
ZENTA_OFFICE_DISPLAY_MAIN(tst_FormFinance)
#include "tst_formfinance.moc"
