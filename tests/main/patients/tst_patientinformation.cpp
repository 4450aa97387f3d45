// The patient information screen as a user meets it, hosted by a fixture
// of the main view: typing a patient, saving, the duplicate checks, the
// lists, the age, the delete behind the record-erase password. What was
// stored is read back with the sqlite3 tool.

#include "main/patients/CFormPatienInformation.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/os/StationIdentity.h"
#include "platform/ui/PvComboBox.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/patients/RemovedPatients.h"
#include "platform/ui/KeyRefusal.h"
#include "shared/patients/PatientRecords.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <stdexcept>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using Form = CFormPatienInformation;
using ztest::TestLogins;

namespace {

// Name of the main database inside the data folder. Both sql() and exec() reach the same file
// through it, and the test with a held database compares its data row with this constant to choose
// which outcome to check, so the two spellings must stay equal.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
// These texts are compared whole, with their line breaks and the spaces at their ends, against
// what the screen's boxes say. A change of wording in the screen therefore needs the same change
// here.
const QString FillOut = QStringLiteral("Please fill out all the highlighted fields.");
const QString SameAll = QStringLiteral("A record with the same Last, first, MI and DOB already exists");
const QString SameSsn = QStringLiteral("A record with the same social security number already exists");
// Unlike the two refusals above, this one is a question: the tests answer it with IdYes, which
// makes a second patient, or IdNo, which writes nothing.
const QString OnlyMi = QStringLiteral("A record with the same Last, first,and DOB already exists.\nThe new record is "
                                      "only different in MI.\nDo you wish to Add in as a new patient ?");
const QString SaveQuestion = QStringLiteral("Save changes to patient information ?");
const QString ProperRecord = QStringLiteral("Must have a proper record with first and last name to delete");
const QString InvalidDate = QStringLiteral(" Invalid date entered. Please reenter a proper date ");

// The screen on a fixed day, so that ages and entry dates can be told.
class DatedForm : public CFormPatienInformation
{
public:
    // One static day for all forms of this type, so a test can move it while a screen is already
    // up and the next age is worked out with the new day. It outlives a test, which is why
    // Office::start() sets it back to March 15, 2007.
    static inline QDate today{2007, 3, 15};

protected:
    QDate Today() const override { return today; }
};

// An office's data folder with the patient information screen shown by the
// fixture of its host.
struct Office
{
    // Declared before the host on purpose: members are destroyed in reverse order, so the host
    // goes first and the data folder under it last.
    ztest::TestDataFolder folder;
    std::unique_ptr<ztest::FormHostFixture> host;

    // Puts the day back, builds a fresh host on the data folder and shows a new DatedForm in it.
    // Until this has run the host pointer is null, so form(), driver(), choose(), fill() and
    // save() may only be used afterwards. The database helpers sql(), exec(), setCounter() and
    // counter() need no host, which lets a test store its rows before the screen comes up.
    Form *start()
    {
        DatedForm::today = QDate(2007, 3, 15);
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        return host->show(new DatedForm);
    }
    // The cast is unchecked: it holds because start() is the one place here that puts a form into
    // the host, and that form is a DatedForm.
    Form *form() const { return static_cast<Form *>(host->form()); }
    QString stationId() const { return zos::stationIdentity(); }
    ztest::DialogDriver driver() const { return ztest::DialogDriver(form()); }
    // Reads outside the program's own database layer, so a test sees what really reached the file.
    // The answer is one text with columns parted by a bar and rows by a line break, for example
    // "SA000042|J\nSA000061|Q"; a value holding a bar could not be told from two columns.
    QString sql(const QString &statement) const { return ztest::sqlite(folder.filePath(MainDatabase), statement); }
    // Writes through the program's own database layer, past the screen and its checks. Each
    // question mark in the statement takes the next entry of the values, so names with quotes need
    // no escaping here.
    void exec(const QString &statement, const QVariantList &values = {}) const
    {
        zdb::Database::open(folder.path(), MainDatabase).exec(statement, values);
    }
    // Sets the number last handed out, not the next one: after setCounter(41) the next new patient
    // gets 000042. It is an UPDATE, so it needs the Configuration row to exist and changes nothing
    // once that row is deleted.
    void setCounter(int value) const
    {
        exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Patients\" = ?"), {value});
    }
    QString counter() const { return sql(QStringLiteral("SELECT \"nNumber of Patients\" FROM Configuration")); }

    // Picks a patient in the selectors: the screen asks to save its
    // changes, then loads the patient.
    void choose(const QString &patientId) const { host->choose(patientId); }
    // Types into a field after clicking it, as a person does.
    void fill(int id, const QString &text) const
    {
        // The click moves the focus, so the field that had it is left and its own leaving checks
        // run before the new text arrives. Tests that must show typing without a click call
        // driver().type() directly instead.
        driver().click(id);
        driver().type(id, text);
    }
    // Presses the real button, so the checks, questions and error boxes of a save all take part. A
    // test that expects a question must have queued its answer before this call, because the box
    // opens while the click is still being handled.
    void save() const { driver().click(Form::IDC_SAVE); }
};

// Stores a patient row; the named columns get their values, the others empty text.
void storePatient(const Office &office, const QMap<QString, QString> &values)
{
    // The values are gathered in the order of columnNames(), the same list that names the columns
    // below, so value and column cannot drift apart.
    QVariantList row;
    // Walks the screen's columns, not the map's keys. A key that is misspelt in a test's map is
    // thus never looked up: the row gets empty text for the real column and no error tells of it.
    for (const QString &column : Form::columnNames())
        row << values.value(column, QString());
    // The row goes straight into the table with the identifier given in the map. No duplicate
    // check is made and no number is drawn, so tests that depend on the next identifier set the
    // counter themselves.
    zdb::Database::open(office.folder.path(), MainDatabase)
        .addRow(QStringLiteral("PatientInformation"), Form::columnNames(), row);
}

// Her age fits the fixed day: born March 15, 1980, she turns 27 on March 15, 2007. She has no
// social security number, so a new patient typed with her names is compared by name and date of
// birth. Her identifier is built as the screen builds one: S and A from the names, then six
// digits.
const QMap<QString, QString> AnnaSmith = {
    {"ID", "SA000042"}, {"LastName", "Smith"}, {"MI", "J"}, {"FirstName", "Anna"}, {"DateofBirth", "03/15/1980"},
    {"HomeAddressCity", "Springfield"}, {"Sex", "Female"}, {"Age", "27"},
};
// The counterpart to Anna: he has a social security number, for the check on numbers, and no city,
// so his stored city starts as empty text.
const QMap<QString, QString> CarlBaker = {
    {"ID", "BC000007"}, {"LastName", "Baker"}, {"FirstName", "Carl"}, {"SocialSecurityNumber", "222-33-4444"},
    {"DateofBirth", "07/04/1960"},
};

// A new patient, Carl Baker, typed in, or Anna Smith chosen; then the city
// Salem typed for either.
void typeSalemFor(const Office &office, bool newPatient)
{
    // Last and first name are enough for a new patient to be saved. For a stored one the choice
    // has to come before the city is typed, since choosing with unsaved typing would bring up the
    // save question.
    if (newPatient) {
        office.fill(Form::IDC_LASTNAME, QStringLiteral("Baker"));
        office.fill(Form::IDC_FIRSTNAME, QStringLiteral("Carl"));
    } else {
        office.choose(QStringLiteral("SA000042"));
    }
    // Neither test patient lives in Salem, so counting the rows with this city tells whether the
    // save under test reached the table, and how often.
    office.fill(Form::IDC_CITY, QStringLiteral("Salem"));
}

// Adds a staff member. The default title is the one the doctor list takes; another title gives a
// person who must stay out of the list. The row must be stored before start() for the screen to
// list it.
void addDoctor(const Office &office, const QString &last, const QString &first, const QString &mi,
               const QString &title = QStringLiteral("Doctor"))
{
    // The identifier is made from the first two letters of the last name, "Jo" for Jones and "Pa"
    // for Park, so doctors in one test should differ in these letters.
    office.exec(QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", MI, \"First Name\") VALUES "
                               "(?, ?, ?, ?, ?)"),
                {last.left(2), title, last, mi, first});
}

// Answers the password dialog of the next Delete.
void answerPassword(const QString &password, int button = 1)
{
    // Must be called before the click on Delete: that click opens the dialog and does not come
    // back until it is closed, so the answer has to be waiting. Password and button are captured
    // by value because this function has returned long before the dialog appears. Button 1 accepts
    // the typed password, button 2 cancels.
    ztest::whenModal([password, button](QWidget *dialog) {
        ztest::DialogDriver d(dialog);
        d.type(CDlgPassword::PasswordId, password);
        d.click(button);
    });
}

} // namespace

// Each test makes its own Office, so rows, counter, files and host never carry over to the next.
// The usual course is to store rows, call start(), choose a patient, put ScriptedMessages in
// place, type, press a button, then compare the boxes shown with the rows read back. A slot whose
// name ends in _data supplies the table that the slot of the same name reads with QFETCH, once for
// each row.
class tst_PatientInformation : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and takes the variable out of this process and of any child
    // process it starts later, so a value set in the shell that runs the tests has no say in them.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    void firstNameWithoutLastNameSavesNothing()
    {
        Office office;
        Form *form = office.start();
        ztest::ScriptedMessages messages;
        office.fill(Form::IDC_FIRSTNAME, QStringLiteral("Anna"));
        office.save();
        QCOMPARE(messages.texts(), QStringList{FillOut});
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation")), QStringLiteral("0"));
        // A new data folder starts with the counter at 0. Finding 0 again shows that the refused
        // save drew no number, which would leave a gap in the identifiers.
        QCOMPARE(office.counter(), QStringLiteral("0"));
        QVERIFY(form->IsNewPatient());
    }

    // The patient is stored; the selectors' list read afterwards fails and
    // tells that itself: the save is no failed save (no "Error in Save
    // routine" beside it, no question about changes already stored).
    void aPatientListThatCannotBeReadAfterTheSaveLeavesTheSaveDone()
    {
        Office office;
        storePatient(office, AnnaSmith);
        office.start();
        office.choose(QStringLiteral("SA000042"));
        const QString told = QStringLiteral("The patient list could not be read.");
        // Stands in for the host's filling of the selectors. It does what a failing read does
        // there: it tells the user itself and then throws, so the save meets an exception after
        // its row has been written.
        office.host->onFillPatientList = [told](const QString &) {
            zui::messageBox(told);
            throw std::runtime_error("the list is held");
        };
        ztest::ScriptedMessages messages;
        office.fill(Form::IDC_CITY, QStringLiteral("Salem"));
        office.save();
        // One box in all: the save has caught the exception without adding a line of its own.
        QCOMPARE(messages.texts(), QStringList{told});
        QCOMPARE(office.sql(QStringLiteral("SELECT HomeAddressCity FROM PatientInformation")), QStringLiteral("Salem"));
        // The failing fill is taken away so that hiding the screen can only be held up by unsaved
        // changes. That it hides at once, with no further box, shows that the save had marked the
        // typed city as stored.
        office.host->onFillPatientList = nullptr;
        QVERIFY(office.host->hideScreen());
        QCOMPARE(messages.texts(), QStringList{told});
    }

    void newPatientTakesTheNextIdentifierAndASecondSaveUpdatesIt()
    {
        // Follows one patient from an empty screen to a stored row and then through a second save.
        // The staff, the sources, the counter and the station's entry are prepared first; the
        // typing in between uses lower case, bare digits and keys so that the stored row shows
        // what each field makes of them.
        Office office;
        addDoctor(office, QStringLiteral("Jones"), QStringLiteral("Mary"), QStringLiteral("A"));
        addDoctor(office, QStringLiteral("Park"), QStringLiteral("Lee"), QString());
        // The third staff member has another title and the second referral source below is empty.
        // Both lists must therefore show two entries out of three stored.
        addDoctor(office, QStringLiteral("Gray"), QStringLiteral("Al"), QString(), QStringLiteral("Anesthesiologist"));
        office.exec(QStringLiteral("INSERT INTO Referrals (Source) VALUES ('Newspaper'), (''), ('Friend')"));
        // The next number is 42, so the new patient must become SA000042.
        office.setCounter(41);
        // Enters this workstation in the network file before the screen starts. The flag read
        // after the save is looked up under the same station identity.
        zshared::NetworkMonitorFile::resetAndRegister(office.folder.path(), QStringLiteral("2007.1"),
                                                      office.stationId());
        Form *form = office.start();
        const ztest::DialogDriver d = office.driver();
        ztest::ScriptedMessages messages;

        // The doctors of the staff and the non-empty referral sources.
        auto *doctors = d.as<zui::PvComboBox>(Form::IDC_DOCTOR);
        // The items also pin how a name is put together: "Jones, Mary A" with a middle initial,
        // "Park, Lee" with no blank left behind when there is none.
        QCOMPARE(doctors->count(), 2);
        QCOMPARE(doctors->itemText(0), QStringLiteral("Jones, Mary A"));
        QCOMPARE(doctors->itemText(1), QStringLiteral("Park, Lee"));
        auto *referrals = d.as<zui::PvComboBox>(Form::IDC_REFERRAL);
        QCOMPARE(referrals->count(), 2);

        // Typed in small letters on purpose: the names are stored as typed, while the letters
        // taken into the identifier are made capitals.
        office.fill(Form::IDC_LASTNAME, QStringLiteral("smith"));
        office.fill(Form::IDC_MI, QStringLiteral("J"));
        office.fill(Form::IDC_FIRSTNAME, QStringLiteral("anna"));
        office.fill(Form::IDC_HOMEADDRESS, QStringLiteral("12 O'Neil Street"));
        // In this field Enter starts a new line and does not leave it. The next keys are sent
        // without a click, so the cursor stays where Enter put it and the stored address reads "12
        // O'Neil Street", a line break, "Apt 3".
        QTest::keyClick(d.widget(Form::IDC_HOMEADDRESS), Qt::Key_Return);
        QTest::keyClicks(d.widget(Form::IDC_HOMEADDRESS), QStringLiteral("Apt 3"));
        office.fill(Form::IDC_CITY, QStringLiteral("Springfield"));
        office.fill(Form::IDC_STATE, QStringLiteral("il"));
        office.fill(Form::IDC_ZIPCODE, QStringLiteral("62701"));
        // Only digits are typed here and in the next two fields; the masks add the rest.
        // 2175551234 is stored as (217)555-1234, 03151980 as 03/15/1980 and 123456789 as
        // 123-45-6789.
        office.fill(Form::IDC_PHONE, QStringLiteral("2175551234"));
        office.fill(Form::IDC_DOB, QStringLiteral("03151980"));
        office.fill(Form::IDC_SSN, QStringLiteral("123456789"));
        // Two presses of Down from the empty box reach Female, and the two after them reach
        // Married in the next box, as the stored row shows. A changed order of either list would
        // change the row.
        d.key(Form::IDC_SEX, Qt::Key_Down);
        d.key(Form::IDC_SEX, Qt::Key_Down);
        d.key(Form::IDC_MARITAL, Qt::Key_Down);
        d.key(Form::IDC_MARITAL, Qt::Key_Down);
        d.type(Form::IDC_DOCTOR, QStringLiteral("Jones, Mary A"));
        // Enter is what turns the typed text into a choice from the list; the referral source
        // below is taken in the same way.
        d.key(Form::IDC_DOCTOR, Qt::Key_Return);
        d.type(Form::IDC_REFERRAL, QStringLiteral("Friend"));
        d.key(Form::IDC_REFERRAL, Qt::Key_Return);
        office.fill(Form::IDC_EMERGENCY, QStringLiteral("Tom Smith"));
        // The age is filled in as soon as the date of birth is complete, before any save: 2007
        // less 1980 is 27, and the birthday falls on the fixed day itself.
        QCOMPARE(d.text(Form::IDC_AGE), QStringLiteral("27"));
        QVERIFY(form->IsModified());

        office.save();
        QCOMPARE(messages.texts(), QStringList());
        // The first letters of "smith" and "anna" as capitals, then the counter raised from 41 to
        // 42 and filled up to six digits.
        QCOMPARE(form->patientId(), QStringLiteral("SA000042"));
        QCOMPARE(office.counter(), QStringLiteral("42"));
        QVERIFY(!form->IsNewPatient());
        QVERIFY(!form->IsModified());
        // Every column, in table order, as the outside reader sees it.
        const QString stored = office.sql(QStringLiteral("SELECT * FROM PatientInformation"));
        const QStringList columns = stored.split(QLatin1Char('|'));
        // Splitting at the bar alone is right here, since the line break inside the address
        // belongs to one value. A column added to the table changes this count and the long text
        // below.
        QCOMPARE(columns.size(), 30);
        // The entry date comes from the screen's Today(), at midnight, and not from the clock of
        // the machine, so the expected text is built from the same fixed day.
        const QString entered = zdb::dateToText(QDateTime(QDate(2007, 3, 15), QTime(0, 0)));
        // The entry date is the last column but one; the bar after it ends in an empty last
        // column. The sqlite3 tool prints a NULL and an empty text alike, so this comparison
        // cannot tell them apart, and the NULLs are counted on their own afterwards.
        QCOMPARE(stored, QStringLiteral("SA000042|smith|J|anna|12 O'Neil Street\nApt 3|Springfield|IL|62701||"
                                        "|(217)555-1234|03/15/1980|123-45-6789|||Female|Married|27||||||"
                                        "Tom Smith|Friend|Jones, Mary A|||")
                             + entered + QStringLiteral("|"));
        // No NULL among them: empty fields are empty text.
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation WHERE HomeAddressCountry IS NULL "
                                           "OR Note IS NULL OR Pager IS NULL")),
                 QStringLiteral("0"));

        // The selectors were rebuilt with the new patient chosen.
        QCOMPARE(office.host->filledWith, QStringList{QStringLiteral("SA000042")});
        // The host is left on the patient just made, so the other screens would go on with
        // SA000042 and not with an empty choice.
        QCOMPARE(office.host->currentPatientId, QStringLiteral("SA000042"));
        QCOMPARE(office.host->PatientName(QStringLiteral("SA000042")), QStringLiteral("smith, anna J"));
        // The other programs are told.
        QString flag;
        zshared::NetworkMonitorFile::readFlag(office.folder.path(), office.stationId(),
                                              zshared::PatientChangeScheduler, &flag);
        QCOMPARE(flag, QStringLiteral("1"));

        // A second save updates the same row: no new identifier.
        office.fill(Form::IDC_CITY, QStringLiteral("Chicago"));
        // The screen now stands for a stored patient, so this save has to find its row by the
        // identifier it was given. The single row and the counter still at 42 show that it did,
        // and the entry date stays that of the first save.
        office.save();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.sql(QStringLiteral("SELECT ID, HomeAddressCity, EntryDate FROM PatientInformation")),
                 QStringLiteral("SA000042|Chicago|") + entered);
        QCOMPARE(office.counter(), QStringLiteral("42"));
    }

    void withoutTheCounterRowNoPatientIsMade()
    {
        Office office;
        Form *form = office.start();
        // Removed only once the screen is up, so the save is the step that meets the missing row.
        // With no counter to raise there is no number to hand out.
        office.exec(QStringLiteral("DELETE FROM Configuration"));
        ztest::ScriptedMessages messages;
        office.fill(Form::IDC_LASTNAME, QStringLiteral("Smith"));
        office.fill(Form::IDC_FIRSTNAME, QStringLiteral("Anna"));
        office.save();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro in creating new ID")});
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation")), QStringLiteral("0"));
        // The screen still counts as a new patient, so a later save would try for an identifier
        // again and not update a row that was never written.
        QVERIFY(form->IsNewPatient());
    }

    void duplicateChecksOfANewPatient_data()
    {
        // In this table an answer of 0 means that no question is expected and none is answered.
        // The last column is the number of rows afterwards: 2 when the save was refused or
        // answered No, 3 when the new patient was written.
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("mi");
        QTest::addColumn<QString>("ssn");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("patients");
        // Stored: Smith, Anna J, born 03/15/1980, no number; Baker, Carl with 222-33-4444.
        QTest::newRow("same in every way") << "Smith" << "Anna" << "J" << "" << 0 << QStringList{SameAll} << 2;
        // Last names are compared without regard to letter case, first names with it: SMITH is the
        // stored Smith, while "anna" further down is not the stored Anna and is saved as another
        // patient.
        QTest::newRow("last name in other letters") << "SMITH" << "Anna" << "J" << "" << 0 << QStringList{SameAll}
                                                    << 2;
        QTest::newRow("other middle initial, No") << "Smith" << "Anna" << "K" << "" << int(zui::IdNo)
                                                  << QStringList{OnlyMi} << 2;
        QTest::newRow("other middle initial, Yes") << "Smith" << "Anna" << "K" << "" << int(zui::IdYes)
                                                   << QStringList{OnlyMi} << 3;
        QTest::newRow("first name in other letters") << "Smith" << "anna" << "J" << "" << 0 << QStringList() << 3;
        // A number typed in takes the place of the comparison by name. 999-88-7777 is stored for
        // nobody, so even a patient equal to Anna in names and date of birth is written.
        QTest::newRow("a new number skips the names") << "Smith" << "Anna" << "J" << "999887777" << 0
                                                      << QStringList() << 3;
        // The digits become 222-33-4444 in the field, which is Baker's number. The names differ
        // from his and so does the date of birth, so the number alone causes the refusal.
        QTest::newRow("a number already stored") << "Miller" << "Dora" << "" << "222334444" << 0
                                                 << QStringList{SameSsn} << 2;
        QTest::newRow("a quote in the name is a name") << "O'Brien" << "Anna" << "J" << "" << 0 << QStringList()
                                                       << 3;
        // Used as a pattern, the percent sign would match Smith and bring up the refusal. The
        // patient is written, so it was compared as a plain character; the identifier then becomes
        // %A000051.
        QTest::newRow("a wildcard matches nobody") << "%" << "Anna" << "J" << "" << 0 << QStringList() << 3;
    }
    void duplicateChecksOfANewPatient()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, mi);
        QFETCH(QString, ssn);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        QFETCH(int, patients);
        Office office;
        storePatient(office, AnnaSmith);
        storePatient(office, CarlBaker);
        office.setCounter(50);
        office.start();
        ztest::ScriptedMessages messages;
        // An answer is queued just for the rows that expect the question. The refusals leave
        // nothing to choose.
        if (answer)
            messages.answer(answer);
        office.fill(Form::IDC_LASTNAME, last);
        office.fill(Form::IDC_MI, mi);
        office.fill(Form::IDC_FIRSTNAME, first);
        // Anna's own date of birth for all rows, so that names, middle initial and number are what
        // decides.
        office.fill(Form::IDC_DOB, QStringLiteral("03151980"));
        // For the rows without a number the field is not touched at all, so it stays as empty as a
        // new screen leaves it.
        if (!ssn.isEmpty())
            office.fill(Form::IDC_SSN, ssn);
        office.save();
        QCOMPARE(messages.texts(), texts);
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation")), QString::number(patients));
        // The counter moves only with a row written.
        QCOMPARE(office.counter(), patients == 3 ? QStringLiteral("51") : QStringLiteral("50"));
        // The highest rowid belongs to the row added last. Its identifier is worked out from the
        // test's own input: O'Brien and Anna give OA000051, with 51 following the counter's 50.
        if (patients == 3)
            QCOMPARE(office.sql(QStringLiteral("SELECT ID, LastName FROM PatientInformation ORDER BY rowid DESC "
                                               "LIMIT 1")),
                     (last.left(1) + first.left(1)).toUpper() + QStringLiteral("000051|") + last);
    }

    void namesOfAStoredPatientAreFoundWithBoundValues()
    {
        Office office;
        storePatient(office, {{"ID", "OP000001"}, {"LastName", "O'Brien"}, {"FirstName", "Pat"},
                              {"DateofBirth", "01/02/1970"}});
        office.start();
        ztest::ScriptedMessages messages;
        // Differs from the stored O'Brien in its first letter and carries a quote. Finding the
        // record needs both a comparison that ignores letter case and a value that is not pasted
        // into the statement.
        office.fill(Form::IDC_LASTNAME, QStringLiteral("o'brien"));
        office.fill(Form::IDC_FIRSTNAME, QStringLiteral("Pat"));
        office.fill(Form::IDC_DOB, QStringLiteral("01021970"));
        office.save();
        QCOMPARE(messages.texts(), QStringList{SameAll});
        // And the stored one loads by its identifier (the typed duplicate
        // is not to be saved).
        messages.answer(zui::IdNo);
        // The typed names are still unsaved, so this choice asks first; the No queued above lets
        // them go, and then the stored patient loads.
        office.choose(QStringLiteral("OP000001"));
        QCOMPARE(office.host->currentPatientId, QStringLiteral("OP000001"));
        QCOMPARE(office.driver().text(Form::IDC_LASTNAME), QStringLiteral("O'Brien"));
    }

    void changingTheMiddleInitialOfALoadedPatientAsks()
    {
        Office office;
        storePatient(office, AnnaSmith);
        // The next number is 61, which sets the patient made further down clearly apart from the
        // loaded SA000042.
        office.setCounter(60);
        Form *form = office.start();
        office.choose(QStringLiteral("SA000042"));
        QCOMPARE(form->patientId(), QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;

        // Nothing that identifies her changed: saved in place, no question.
        office.fill(Form::IDC_CITY, QStringLiteral("Peoria"));
        office.save();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.sql(QStringLiteral("SELECT HomeAddressCity FROM PatientInformation")),
                 QStringLiteral("Peoria"));

        office.fill(Form::IDC_MI, QStringLiteral("Q"));
        // Queued before the click, because the question opens within it. With No the typed Q stays
        // on the screen although the row keeps its J, which is why the second Save can ask the
        // same question again without anything being retyped.
        messages.answer(zui::IdNo);
        office.save();
        QCOMPARE(messages.texts(), QStringList{OnlyMi});
        QCOMPARE(office.sql(QStringLiteral("SELECT ID, MI FROM PatientInformation")), QStringLiteral("SA000042|J"));

        // Yes: a new patient with a new identifier; the loaded row stays.
        messages.clear();
        messages.answer(zui::IdYes);
        office.save();
        QCOMPARE(messages.texts(), QStringList{OnlyMi});
        // The new row takes the whole screen with it, Peoria included, while the loaded row keeps
        // the J and the city of the first save. Two rows, so Yes added one and did not move the
        // old one.
        QCOMPARE(office.sql(QStringLiteral("SELECT ID, MI, HomeAddressCity FROM PatientInformation ORDER BY ID")),
                 QStringLiteral("SA000042|J|Peoria\nSA000061|Q|Peoria"));
        // Screen and host both go on with the new patient, so a further save would update
        // SA000061.
        QCOMPARE(form->patientId(), QStringLiteral("SA000061"));
        QCOMPARE(office.host->currentPatientId, QStringLiteral("SA000061"));
    }

    void anUpdateOfADeletedRowSaysSo()
    {
        Office office;
        storePatient(office, AnnaSmith);
        office.start();
        office.choose(QStringLiteral("SA000042"));
        // Another workstation deletes her meanwhile.
        office.exec(QStringLiteral("DELETE FROM PatientInformation"));
        ztest::ScriptedMessages messages;
        office.fill(Form::IDC_CITY, QStringLiteral("Peoria"));
        office.save();
        // Told in the suite's one message about a patient removed elsewhere;
        // nothing is written (the main window then empties the screens).
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRemovedText(QStringLiteral("SA000042"))});
        // The save must not bring her back: it updates the row it loaded and does not add one when
        // that row is gone.
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation")), QStringLiteral("0"));
    }

    void ageFromTheDateOfBirth_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("shown");
        // Together with the next row this pins the day of the change: on March 14, 2007 the 27th
        // birthday has not come and the age is 26, on March 15 it is 27.
        QTest::newRow("the day before the birthday") << QDate(2007, 3, 14) << "03151980" << "26" << "03/15/1980";
        QTest::newRow("on the birthday") << QDate(2007, 3, 15) << "03151980" << "27" << "03/15/1980";
        QTest::newRow("an earlier month") << QDate(2007, 2, 28) << "03151980" << "26" << "03/15/1980";
        // Born on January 1, 2007 and seen on March 15, 2007 the patient is 0 years old. The
        // screen treats this like a birth in the future: the date is emptied, no age is shown and
        // the message appears.
        QTest::newRow("born this year") << QDate(2007, 3, 15) << "01012007" << "" << "";
        QTest::newRow("born next year") << QDate(2007, 3, 15) << "06012008" << "" << "";
    }
    void ageFromTheDateOfBirth()
    {
        QFETCH(QDate, today);
        QFETCH(QString, typed);
        QFETCH(QString, age);
        QFETCH(QString, shown);
        Office office;
        office.start();
        // Set after start(), which puts the day back to March 15, 2007. The form asks for the day
        // when a date is typed, so the change still takes effect.
        DatedForm::today = today;
        ztest::ScriptedMessages messages;
        office.fill(Form::IDC_DOB, typed);
        QCOMPARE(office.driver().text(Form::IDC_AGE), age);
        QCOMPARE(office.driver().as<zui::DateEdit>(Form::IDC_DOB)->text(), shown);
        // An empty age in the table stands for a refused date, so the same column decides whether
        // the message is expected.
        QCOMPARE(messages.texts(), age.isEmpty() ? QStringList{InvalidDate} : QStringList());
    }

    void loadingARecordShowsItsStoredValues()
    {
        Office office;
        QMap<QString, QString> anna = AnnaSmith;
        // This is what an unfilled number looks like when the mask's dashes are stored with it. It
        // has to load as empty and must not be taken for a number typed in part, which a save
        // refuses.
        anna["SocialSecurityNumber"] = "   -  -    ";
        anna["HomeAddressState"] = "il";
        anna["MaritalStatus"] = "legally seperated";
        // The blanks at the end must not keep the doctor from being found in the list; the save
        // further down writes the name without them.
        anna["Doctor"] = "Jones, Mary A   ";
        // Written without leading zeros, unlike the dates the screen makes. The last comparison
        // shows that the save gives the text back untouched and does not bring it into its own
        // form.
        anna["EntryDate"] = "1/2/2003";
        storePatient(office, anna);
        addDoctor(office, QStringLiteral("Jones"), QStringLiteral("Mary"), QStringLiteral("A"));
        // In place before the screen starts, so a box opened while starting or loading would be
        // caught as well.
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.choose(QStringLiteral("SA000042"));
        const ztest::DialogDriver d = office.driver();
        QCOMPARE(d.text(Form::IDC_SSN), QString());
        QCOMPARE(d.text(Form::IDC_STATE), QStringLiteral("IL"));
        QCOMPARE(d.text(Form::IDC_MARITAL), QStringLiteral("Legally Seperated"));
        QCOMPARE(d.as<zui::PvComboBox>(Form::IDC_DOCTOR)->currentIndex(), 0);
        QCOMPARE(d.as<zui::DateEdit>(Form::IDC_DOB)->text(), QStringLiteral("03/15/1980"));
        // Loading is no change of the user's, and shows no message.
        QVERIFY(!form->IsModified());
        QCOMPARE(messages.texts(), QStringList());
        // The entry date goes back as it was loaded.
        office.fill(Form::IDC_CITY, QStringLiteral("Peoria"));
        // Columns nobody touched are written too: the blank number goes back as empty text and the
        // doctor without trailing blanks, while the entry date stays letter for letter.
        office.save();
        QCOMPARE(office.sql(QStringLiteral("SELECT EntryDate, SocialSecurityNumber, Doctor FROM PatientInformation")),
                 QStringLiteral("1/2/2003||Jones, Mary A"));
    }

    void storedSexInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower") << "female" << "Female";
        QTest::newRow("upper") << "FEMALE" << "Female";
        QTest::newRow("mixed") << "fEmAlE" << "Female";
        QTest::newRow("male") << "male" << "Male";
        // The whole word has to match, whatever its letter case; a first letter or a word that
        // merely begins alike is shown as empty.
        QTest::newRow("a letter only") << "F" << "";
        QTest::newRow("another text") << "Femme" << "";
    }
    void storedSexInAnyLetterCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Office office;
        QMap<QString, QString> anna = AnnaSmith;
        anna["Sex"] = stored;
        storePatient(office, anna);
        office.start();
        office.choose(QStringLiteral("SA000042"));
        QCOMPARE(office.driver().text(Form::IDC_SEX), shown);
        // The next save writes what the field shows.
        office.fill(Form::IDC_CITY, QStringLiteral("Peoria"));
        office.save();
        // The save writes the field and not the text that was loaded. "fEmAlE" becomes Female in
        // the table, and for "F" and "Femme" the stored text is replaced by an empty one.
        QCOMPARE(office.sql(QStringLiteral("SELECT Sex FROM PatientInformation")), shown);
    }

    // Typed by keys alone (no click in the field), the change is seen: the
    // question comes, No drops it, and Yes saves before the chosen patient
    // loads; a text typed back to what was loaded is no change.
    void typingInMaskedFieldsIsAskedAbout()
    {
        Office office;
        storePatient(office, AnnaSmith);
        storePatient(office, CarlBaker);
        Form *form = office.start();
        office.choose(QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;
        const QString city = office.driver().text(Form::IDC_CITY);
        // Sent straight to the field, without the click that fill() makes, so noticing the change
        // cannot depend on the mouse.
        office.driver().type(Form::IDC_CITY, QStringLiteral("Peoria"));
        // Back to the text that was loaded. The choice of the next patient then asks nothing, so
        // changes are judged by comparing with what was loaded and not by whether a key was
        // pressed.
        office.driver().type(Form::IDC_CITY, city);
        office.choose(QStringLiteral("BC000007"));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(form->patientId(), QStringLiteral("BC000007"));

        const QString bakersCity = QStringLiteral(
            "SELECT HomeAddressCity FROM PatientInformation WHERE ID = 'BC000007'");
        const QString stored = office.sql(bakersCity);
        office.driver().type(Form::IDC_CITY, QStringLiteral("Peoria"));
        messages.answer(zui::IdNo);
        office.choose(QStringLiteral("SA000042"));
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        // Baker was stored without a city, and after No he still has none.
        QCOMPARE(office.sql(bakersCity), stored);
        office.choose(QStringLiteral("BC000007"));

        messages.clear();
        office.driver().type(Form::IDC_CITY, QStringLiteral("Joliet"));
        messages.answer(zui::IdYes);
        // The order matters here: the typed city has to be stored under Baker before Anna's record
        // replaces the fields. If it were the other way round, Joliet would end up with Anna or be
        // lost.
        office.choose(QStringLiteral("SA000042"));
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QCOMPARE(office.sql(bakersCity), QStringLiteral("Joliet"));
        QCOMPARE(office.host->currentPatientId, QStringLiteral("SA000042"));
        QCOMPARE(form->patientId(), QStringLiteral("SA000042"));
        QCOMPARE(office.driver().text(Form::IDC_FIRSTNAME), QStringLiteral("Anna"));
    }

    void closeAsksAndHidesTheScreen()
    {
        Office office;
        storePatient(office, AnnaSmith);
        Form *form = office.start();
        office.choose(QStringLiteral("SA000042"));
        office.fill(Form::IDC_CITY, QStringLiteral("Peoria"));
        ztest::ScriptedMessages messages;
        messages.answer(zui::IdNo);
        office.driver().click(Form::IDC_CLOSE);
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QVERIFY(!form->isVisible());
        // No drops the typing along with the question, so the hidden screen holds nothing that a
        // later choice or closing could ask about.
        QVERIFY(!form->IsModified());
        QCOMPARE(office.sql(QStringLiteral("SELECT HomeAddressCity FROM PatientInformation")),
                 QStringLiteral("Springfield"));
        // The view brings it back with the patient as stored.
        form->SetupID(office.host->currentPatientId);
        form->show();
        QVERIFY(form->isVisible());
        // The city comes from the table again, not from the text that was left in the field when
        // the screen was hidden.
        QCOMPARE(office.driver().text(Form::IDC_CITY), QStringLiteral("Springfield"));
        // Still the one question from Close: bringing the screen back loads the patient without
        // asking again.
        QCOMPARE(messages.count(), 1);
    }

    // New with typed changes asks as Close does; Yes stores them, No lets
    // them go. Either way the new patient's name is typed next, in Last Name.
    void newAsksFirstAndTakesTheNextName_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("city");
        // The city expected in the table follows from the answer: Yes stores the typed Peoria, No
        // leaves Springfield. The field itself is empty afterwards in both cases.
        QTest::newRow("yes") << int(zui::IdYes) << "Peoria";
        QTest::newRow("no") << int(zui::IdNo) << "Springfield";
    }
    void newAsksFirstAndTakesTheNextName()
    {
        QFETCH(int, answer);
        QFETCH(QString, city);
        Office office;
        storePatient(office, AnnaSmith);
        office.start();
        office.choose(QStringLiteral("SA000042"));
        office.fill(Form::IDC_CITY, QStringLiteral("Peoria"));
        ztest::ScriptedMessages messages;
        messages.answer(answer);
        office.driver().click(Form::IDC_NEW);
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QCOMPARE(office.sql(QStringLiteral("SELECT HomeAddressCity FROM PatientInformation")), city);
        QCOMPARE(office.driver().text(Form::IDC_CITY), QString());
        // These keys go to whichever field has the focus and not to a named one. They arrive in
        // Last Name only if New has put the cursor there.
        office.driver().keysToFocus(QStringLiteral("Brown"));
        QCOMPARE(office.driver().text(Form::IDC_LASTNAME), QStringLiteral("Brown"));
    }

    void referralSourcesAreAddedWithEnter()
    {
        Office office;
        office.exec(QStringLiteral("INSERT INTO Referrals (Source) VALUES ('Newspaper')"));
        Form *form = office.start();
        const ztest::DialogDriver d = office.driver();
        auto *referrals = d.as<zui::PvComboBox>(Form::IDC_REFERRAL);
        ztest::ScriptedMessages messages;

        // Enter on a source already listed chooses it and adds nothing.
        d.type(Form::IDC_REFERRAL, QStringLiteral("Newspaper"));
        // Enter has two meanings here: it chooses a source that is already listed and adds one
        // that is not. The row count of 1 afterwards shows that the listed one was not added a
        // second time.
        d.key(Form::IDC_REFERRAL, Qt::Key_Return);
        QCOMPARE(referrals->currentIndex(), 0);
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM Referrals")), QStringLiteral("1"));

        // A new one is added to the table and chosen.
        d.type(Form::IDC_REFERRAL, QStringLiteral("Radio 'KXL'"));
        // The quotes in the name check that the new source reaches the table as a value and not as
        // part of the statement.
        d.key(Form::IDC_REFERRAL, Qt::Key_Return);
        QCOMPARE(office.sql(QStringLiteral("SELECT Source FROM Referrals")), QStringLiteral("Newspaper\nRadio 'KXL'"));
        QCOMPARE(referrals->count(), 2);
        QCOMPARE(referrals->currentIndex(), 1);
        QVERIFY(form->IsModified());

        // Leaving the field with a text that is no source: told, and the
        // chosen source comes back.
        d.type(Form::IDC_REFERRAL, QStringLiteral("Web"));
        // Leaving the box by a click is not the same as Enter: an unknown text is not added, so a
        // slip of the keys does not become a referral source.
        d.click(Form::IDC_CITY);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("This is a new referral source entry.  \nPlease "
                                                              "retype the information and press ENTER to add it "
                                                              "to the list.")});
        QCOMPARE(referrals->text(), QStringLiteral("Radio 'KXL'"));
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM Referrals")), QStringLiteral("2"));

        // The doctor list takes only its own entries.
        d.type(Form::IDC_DOCTOR, QStringLiteral("Nobody"));
        d.key(Form::IDC_DOCTOR, Qt::Key_Return);
        d.click(Form::IDC_CITY);
        // No doctor was chosen before, so the box falls back to empty. Unlike the referral list,
        // Enter adds nothing here.
        QCOMPARE(d.as<zui::PvComboBox>(Form::IDC_DOCTOR)->text(), QString());
    }

    // A doctor typed in full and left with Tab is chosen, as by Enter, and
    // stored; a name that is no doctor of the list is told, and the doctor
    // chosen before stays.
    void aDoctorTypedAndLeftWithTabIsChosen()
    {
        Office office;
        addDoctor(office, QStringLiteral("Jones"), QStringLiteral("Mary"), QStringLiteral("A"));
        addDoctor(office, QStringLiteral("Park"), QStringLiteral("Lee"), QString());
        storePatient(office, AnnaSmith);
        office.start();
        ztest::ScriptedMessages messages;
        office.choose(QStringLiteral("SA000042"));
        const ztest::DialogDriver d = office.driver();
        d.type(Form::IDC_DOCTOR, QStringLiteral("Park, Lee"));
        // The click on another field stands for leaving the box in any way. No Enter was sent, so
        // it is the leaving that turns the typed name into the choice.
        d.click(Form::IDC_CITY);
        QCOMPARE(d.as<zui::PvComboBox>(Form::IDC_DOCTOR)->text(), QStringLiteral("Park, Lee"));
        QCOMPARE(messages.texts(), QStringList());
        d.type(Form::IDC_DOCTOR, QStringLiteral("Nobody"));
        d.click(Form::IDC_CITY);
        // Told in a message the clerk answers, the doctor chosen before
        // shown again with the cursor back in the box.
        QCOMPARE(messages.texts(), QStringList{zshared::PatientRecords::NoSuchDoctorText(QStringLiteral("Nobody"))});
        QCOMPARE(d.as<zui::PvComboBox>(Form::IDC_DOCTOR)->text(), QStringLiteral("Park, Lee"));
        // The focus is asked of the combo box inside the control, which is the part that takes the
        // keys. The clerk can type the right name at once although the click had gone to the city.
        QVERIFY(d.as<zui::PvComboBox>(Form::IDC_DOCTOR)->comboBox()->hasFocus());
        // The texts add up over a test, so they are emptied here for the save to be judged by its
        // own boxes.
        messages.clear();
        office.save();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.sql(QStringLiteral("SELECT Doctor FROM PatientInformation")), QStringLiteral("Park, Lee"));
    }

    void deleteIsRefusedWithoutAStoredPatient()
    {
        Office office;
        storePatient(office, AnnaSmith);
        office.start();
        office.choose(QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;
        office.driver().click(Form::IDC_NEW);
        QCOMPARE(office.host->currentPatientId, QString());
        // The host is told once that no patient is selected, and its current patient is emptied,
        // so the other screens do not stay on Anna.
        QCOMPARE(office.host->noPatientCalls, 1);
        // Names typed, yet nothing stored is shown.
        office.fill(Form::IDC_LASTNAME, QStringLiteral("Smith"));
        office.fill(Form::IDC_FIRSTNAME, QStringLiteral("Anna"));
        // No password answer is waiting here, because the refusal has to come before the password
        // is asked for. The names on the screen do not count: what is missing is a stored record
        // behind them, and Anna's row stays although the names are hers.
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{ProperRecord});
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation")), QStringLiteral("1"));
    }

    void deleteWithAWrongPasswordOrCancelRemovesNothing_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("wrong") << "erase-pass1" << 1 << QStringList{QStringLiteral("Need a proper password to proceed.")};
        QTest::newRow("empty") << "" << 1 << QStringList{QStringLiteral("Need a proper password to proceed.")};
        // The right password with the Cancel button: the button decides, not the text in the
        // field. Cancelling is silent, while a wrong or empty password is told.
        QTest::newRow("cancel") << TestLogins::ErasePassword << 2 << QStringList();
    }
    void deleteWithAWrongPasswordOrCancelRemovesNothing()
    {
        QFETCH(QString, password);
        QFETCH(int, button);
        QFETCH(QStringList, texts);
        Office office;
        storePatient(office, AnnaSmith);
        office.start();
        office.choose(QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;
        answerPassword(password, button);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), texts);
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation")), QStringLiteral("1"));
        // Whatever the reason for stopping, the patient stays selected, so Delete can be tried
        // again at once.
        QCOMPARE(office.host->currentPatientId, QStringLiteral("SA000042"));
    }

    void deleteRemovesThePatientFromEveryTable()
    {
        Office office;
        storePatient(office, AnnaSmith);
        storePatient(office, CarlBaker);
        // Both patients get the same rows in each table. If a delete reached further than its own
        // patient, Baker's counts below would show it.
        for (const QString &id : {QStringLiteral("SA000042"), QStringLiteral("BC000007")}) {
            // Several rows for each patient, in differing numbers: 2 charges, 2 companies and 3
            // visits. A delete that took just the first match would leave some of Anna's behind.
            for (int i = 0; i < 2; ++i) {
                office.exec(QStringLiteral("INSERT INTO ChargesHistory (ID) VALUES (?)"), {id});
                office.exec(QStringLiteral("INSERT INTO FinancialCompanies (\"Patient ID\") VALUES (?)"), {id});
            }
            for (int i = 0; i < 3; ++i)
                office.exec(QStringLiteral("INSERT INTO VisitHistory (ID) VALUES (?)"), {id});
            office.exec(QStringLiteral("INSERT INTO PatientFinancial (\"Patient ID\") VALUES (?)"), {id});
            office.exec(QStringLiteral("INSERT INTO VisitInformation (ID) VALUES (?)"), {id});
            office.exec(QStringLiteral("INSERT INTO PriceQuotes (ID) VALUES (?)"), {id});
            office.exec(QStringLiteral("INSERT INTO PastDue (ID) VALUES (?)"), {id});
        }
        // An identifier in other letters is another key.
        office.exec(QStringLiteral("INSERT INTO ChargesHistory (ID) VALUES ('sa000042')"));
        const QString photos = office.folder.filePath(QStringLiteral("Images/SA000042"));
        // One photo has lost its write permission and the next has its ending in capitals; neither
        // may keep the folder from being removed.
        ztest::writeFile(photos + QStringLiteral("/front.jpg"), QFile::ReadOwner);
        ztest::writeFile(photos + QStringLiteral("/side.JPG"));
        ztest::writeFile(office.folder.filePath(QStringLiteral("Images/BC000007/front.jpg")));
        zshared::NetworkMonitorFile::resetAndRegister(office.folder.path(), QStringLiteral("2007.1"),
                                                      office.stationId());
        Form *form = office.start();
        office.choose(QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});

        // Counts a table's rows by patient, so one comparison shows both that Anna's are gone and
        // that Baker's are all there. The key column is passed in because some tables call it ID
        // and others "Patient ID". Two charges of Baker and the one under small letters read
        // "BC000007|2\nsa000042|1", with capitals sorted first.
        const auto rowsOf = [&office](const QString &table, const QString &key) {
            return office.sql(QStringLiteral("SELECT \"%2\", COUNT(*) FROM %1 GROUP BY \"%2\" ORDER BY \"%2\"")
                                  .arg(table, key));
        };
        QCOMPARE(rowsOf(QStringLiteral("PatientInformation"), QStringLiteral("ID")), QStringLiteral("BC000007|1"));
        QCOMPARE(rowsOf(QStringLiteral("ChargesHistory"), QStringLiteral("ID")),
                 QStringLiteral("BC000007|2\nsa000042|1"));
        QCOMPARE(rowsOf(QStringLiteral("PatientFinancial"), QStringLiteral("Patient ID")), QStringLiteral("BC000007|1"));
        QCOMPARE(rowsOf(QStringLiteral("FinancialCompanies"), QStringLiteral("Patient ID")),
                 QStringLiteral("BC000007|2"));
        QCOMPARE(rowsOf(QStringLiteral("VisitHistory"), QStringLiteral("ID")), QStringLiteral("BC000007|3"));
        QCOMPARE(rowsOf(QStringLiteral("VisitInformation"), QStringLiteral("ID")), QStringLiteral("BC000007|1"));
        // Quotes and past-due rows stay.
        QCOMPARE(rowsOf(QStringLiteral("PriceQuotes"), QStringLiteral("ID")),
                 QStringLiteral("BC000007|1\nSA000042|1"));
        QCOMPARE(rowsOf(QStringLiteral("PastDue"), QStringLiteral("ID")), QStringLiteral("BC000007|1\nSA000042|1"));
        QVERIFY(!QFileInfo::exists(photos));
        QVERIFY(QFileInfo::exists(office.folder.filePath(QStringLiteral("Images/BC000007/front.jpg"))));

        // An empty screen for a new patient; nobody selected.
        QVERIFY(form->IsNewPatient());
        QCOMPARE(office.driver().text(Form::IDC_LASTNAME), QString());
        QCOMPARE(office.host->currentPatientId, QString());
        // The host hears of the deletion once and by identifier, taken before the screen was
        // emptied, and raises its flag once.
        QCOMPARE(office.host->deletedPatients, QStringList{QStringLiteral("SA000042")});
        QCOMPARE(office.host->flagsRaised, 1);
        QString flag;
        zshared::NetworkMonitorFile::readFlag(office.folder.path(), office.stationId(),
                                              zshared::PatientChangeScheduler, &flag);
        QCOMPARE(flag, QStringLiteral("1"));
    }

    void photoFolderGoesWithEverythingInIt()
    {
        Office office;
        storePatient(office, AnnaSmith);
        const QString photos = office.folder.filePath(QStringLiteral("Images/SA000042"));
        // Photos of every kind the photo program stores, and whatever else
        // lies in the patient's folder.
        for (const char *name : {"/front.jpg", "/side.png", "/top.jpeg", "/scan.gif", "/notes.txt"})
            ztest::writeFile(photos + QLatin1String(name));
        office.start();
        office.choose(QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        // The folder itself has to go, which it can only do when nothing is left in it, the notes
        // file included.
        QVERIFY(!QFileInfo::exists(photos));
    }

    // Delete with unsaved changes: the patient goes with what was typed for
    // it, without the save question (whose Yes could only be refused for a
    // patient removed here); the screen is empty and nothing is left to ask
    // about at the next choice of a patient. A cancelled delete keeps the
    // typing.
    void deleteWithUnsavedChangesAsksNothingMore()
    {
        Office office;
        storePatient(office, AnnaSmith);
        storePatient(office, CarlBaker);
        Form *form = office.start();
        office.choose(QStringLiteral("SA000042"));
        office.driver().type(Form::IDC_CITY, QStringLiteral("Dublin"));
        ztest::ScriptedMessages messages;
        // Button 2 cancels. The right password is typed even so, which shows again that the button
        // decides; the typed city and the modified state must come through unchanged.
        answerPassword(TestLogins::ErasePassword, 2);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.driver().text(Form::IDC_CITY), QStringLiteral("Dublin"));
        QVERIFY(form->IsModified());

        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation WHERE ID = 'SA000042'")),
                 QStringLiteral("0"));
        QCOMPARE(office.driver().text(Form::IDC_LASTNAME), QString());
        QCOMPARE(office.driver().text(Form::IDC_CITY), QString());
        // Being unmodified matters as much as being empty: otherwise the choice of Baker below
        // would bring up the save question for a patient who no longer exists.
        QVERIFY(!form->IsModified());
        QVERIFY(form->IsNewPatient());

        messages.clear();
        office.choose(QStringLiteral("BC000007"));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.driver().text(Form::IDC_LASTNAME), QStringLiteral("Baker"));
    }

    void aDeleteThatFailsPartWayRemovesNothing()
    {
        Office office;
        storePatient(office, AnnaSmith);
        // Rows in two other tables, so that the delete has something to lose before it comes to
        // the patient's own row, which a trigger refuses to give up.
        office.exec(QStringLiteral("INSERT INTO ChargesHistory (ID) VALUES ('SA000042')"));
        office.exec(QStringLiteral("INSERT INTO VisitHistory (ID) VALUES ('SA000042')"));
        const QString photo = office.folder.filePath(QStringLiteral("Images/SA000042/front.jpg"));
        ztest::writeFile(photo);
        // The last table refuses (a lock held elsewhere, a damaged file...).
        office.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON PatientInformation "
                                   "BEGIN SELECT RAISE(ABORT, 'the table is locked'); END"));
        office.start();
        office.choose(QStringLiteral("SA000042"));
        ztest::ScriptedMessages messages;
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        // One box: the delete's line, then the database's text.
        QCOMPARE(messages.count(), 1);
        // A failure box holds a line that names the routine and then the cause. splitFailure takes
        // the two apart, so the fixed line can be compared whole and the cause searched for the
        // trigger's text.
        QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line,
                 QStringLiteral("Error in Delete --Form Patient Info-- routine"));
        QVERIFY(ztest::splitFailure(messages.texts().at(0)).cause.contains(QStringLiteral("the table is locked")));
        // One row in each table means that the deletes already made were undone together with the
        // one that was refused. The photo must still lie in its folder too, since files cannot be
        // brought back by the database.
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM ChargesHistory")), QStringLiteral("1"));
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM VisitHistory")), QStringLiteral("1"));
        QCOMPARE(office.sql(QStringLiteral("SELECT COUNT(*) FROM PatientInformation")), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(photo));
        QCOMPARE(office.host->currentPatientId, QStringLiteral("SA000042"));
    }

    // A deletion while another workstation holds a database (a long write
    // there). The photo database held: the patient is deleted all the same
    // and told so, with the photo records left for the next start, which
    // removes them once the database is free; the screen moves on as after
    // any deletion. The main database held: refused before anything went,
    // "Nothing was changed", and nothing was: rows, files, no note left,
    // the screen still on the patient.
    void deleteWhileAnotherWorkstationHoldsADatabase_data()
    {
        // The value is a file name in the data folder. It is used both to place the lock and to
        // choose the branch of checks below.
        QTest::addColumn<QString>("held");
        QTest::newRow("the photo database") << "ORVO_Photo_DataBase.mdb";
        QTest::newRow("the main database") << "ORVO_DataBase.mdb";
    }
    void deleteWhileAnotherWorkstationHoldsADatabase()
    {
        QFETCH(QString, held);
        Office office;
        storePatient(office, AnnaSmith);
        storePatient(office, CarlBaker);
        office.exec(QStringLiteral("INSERT INTO ChargesHistory (ID) VALUES ('SA000042'), ('BC000007')"));
        const QString photoDb = office.folder.filePath(QStringLiteral("ORVO_Photo_DataBase.mdb"));
        // Each patient gets a photo, a thumbnail and a row naming both, so files and rows can be
        // followed separately for the one deleted and the one who stays.
        for (const QString &id : {QStringLiteral("SA000042"), QStringLiteral("BC000007")}) {
            const QString photo = QStringLiteral("Images/%1/%1-1.jpg").arg(id);
            const QString thumbnail = QStringLiteral("Images/thumbnails/%1-1.bmp").arg(id);
            ztest::writeFile(office.folder.filePath(photo));
            ztest::writeFile(office.folder.filePath(thumbnail));
            ztest::sqlite(photoDb, QStringLiteral("INSERT INTO Photos (ID, Photo, ThumbNail) VALUES ('%1', '%2', '%3')")
                                       .arg(id, photo, thumbnail));
        }
        // Shortens the wait for a locked database as long as it lives, so the test does not sit
        // through the full one. The message expected below names the same span: "longer than 1
        // second".
        const ztest::ShortDatabaseWait wait;
        Form *form = office.start();
        office.choose(QStringLiteral("SA000042"));
        // Taken after the patient is chosen and before the lock, as the picture that a refused
        // delete has to leave unchanged.
        const QString before = ztest::officeState(office.folder.path());
        ztest::ScriptedMessages messages;
        // The lock is held by another process, as on another workstation, and is taken only now
        // because starting the screen and choosing the patient have to read the database.
        ztest::HolderProcess other;
        QVERIFY(other.holdDatabase(office.folder.filePath(held)));
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.count(), 1);

        if (held == MainDatabase) {
            const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
            QCOMPARE(said.line, QStringLiteral("Error in Delete --Form Patient Info-- routine"));
            QVERIFY2(said.cause.contains(QStringLiteral("Nothing was changed")), qPrintable(said.cause));
            // The lock must go before the state is read again, since that reading needs the same
            // database.
            other.release();
            QCOMPARE(ztest::officeState(office.folder.path()), before);
            QCOMPARE(ztest::notesAside(office.folder.path()), QStringList());
            QCOMPARE(office.host->currentPatientId, QStringLiteral("SA000042"));
            QCOMPARE(office.driver().text(Form::IDC_LASTNAME), QStringLiteral("Smith"));
            QVERIFY(!form->IsNewPatient());
            QCOMPARE(office.host->deletedPatients, QStringList());
            // The refused delete ends here; what follows is for the photo database held, where the
            // patient does get deleted.
            return;
        }
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Record deleted.\n\nThe patient's photo records could not be removed yet: another "
                                "program or workstation is using \"ORVO_Photo_DataBase.mdb\" and kept it locked for "
                                "longer than 1 second. The next start of Zenta or ZentaPhoto, at any workstation, "
                                "removes them; nothing else needs to be done."));
        // Deleted: the rows and files of the patient, nothing of another.
        QCOMPARE(office.sql(QStringLiteral("SELECT group_concat(ID) FROM PatientInformation")),
                 QStringLiteral("BC000007"));
        QCOMPARE(office.sql(QStringLiteral("SELECT group_concat(ID) FROM ChargesHistory")), QStringLiteral("BC000007"));
        QCOMPARE(ztest::filesNaming(office.folder.path(), QStringLiteral("SA000042")), QStringList());
        // Baker's own files are counted with the same search. That it finds some shows that the
        // empty answer for Anna is not just a search that finds nothing.
        QCOMPARE(ztest::filesNaming(office.folder.path(), QStringLiteral("BC000007")).size(), 3);
        // The screen moved on: empty for a new patient, nobody selected,
        // the other workstations told.
        QVERIFY(form->IsNewPatient());
        QCOMPARE(office.driver().text(Form::IDC_LASTNAME), QString());
        QCOMPARE(office.host->currentPatientId, QString());
        QCOMPARE(office.host->deletedPatients, QStringList{QStringLiteral("SA000042")});
        QCOMPARE(office.host->flagsRaised, 1);
        // The photo rows wait for the next start, which finds them free.
        other.release();
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM Photos ORDER "
                                                       "BY ID)")),
                 QStringLiteral("BC000007,SA000042"));
        // One note was left in the data folder. It is what the next start goes by to finish the
        // photo rows, and it has to disappear once they are gone.
        QCOMPARE(ztest::notesAside(office.folder.path()).size(), 1);
        // Called directly in place of a new start of the program. The lock has been released by
        // now, so the rows can go and the note with them; Baker's row shows that only the noted
        // patient is touched.
        zshared::PatientRecords::FinishInterruptedDeletes(office.folder.path());
        QCOMPARE(ztest::sqlite(photoDb, QStringLiteral("SELECT group_concat(ID) FROM Photos")),
                 QStringLiteral("BC000007"));
        QCOMPARE(ztest::notesAside(office.folder.path()), QStringList());
    }

    void longValuesShowTheirStart()
    {
        Office office;
        QMap<QString, QString> anna = AnnaSmith;
        // Longer than the field can show. A line edit follows its cursor, so with the cursor left
        // at the end the field would show the tail of the name.
        const QString last = QStringLiteral("Wolfeschlegelsteinhausenbergerdorff-Smith");
        anna.insert(QStringLiteral("LastName"), last);
        anna.insert(QStringLiteral("ReferralSource"), QStringLiteral("A referral source of a very long name indeed"));
        storePatient(office, anna);
        office.start();
        ztest::ScriptedMessages messages;
        office.choose(QStringLiteral("SA000042"));
        for (int id : {int(Form::IDC_LASTNAME), int(Form::IDC_REFERRAL)}) {
            // The control on the screen is a frame around the real line edit, so the inner one is
            // looked up. The check after it stops the test if there is none, before the pointer is
            // used.
            auto *line = office.driver().widget(id)->findChild<QLineEdit *>();
            QVERIFY(line);
            QCOMPARE(line->cursorPosition(), 0);
        }
        // Only the view starts at the front: the whole name is still in the field and would be
        // saved in full.
        QCOMPARE(office.driver().text(Form::IDC_LASTNAME), last);
    }

    void storedDoctorAndReferralOutsideTheListsSurviveAnotherChange_data()
    {
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("referral");
        // No staff and no referral sources are stored in this test, so none of these names can be
        // found in a list. They have to be kept as plain text all the same.
        QTest::newRow("a doctor who left") << "Wu, Ann" << "Newspaper";
        QTest::newRow("a surgeon, a referral of another office") << "Surgeon, Sam" << "Radio 5";
    }
    void storedDoctorAndReferralOutsideTheListsSurviveAnotherChange()
    {
        QFETCH(QString, doctor);
        QFETCH(QString, referral);
        Office office;
        QMap<QString, QString> anna = AnnaSmith;
        anna.insert(QStringLiteral("Doctor"), doctor);
        anna.insert(QStringLiteral("ReferralSource"), referral);
        storePatient(office, anna);
        office.start();
        ztest::ScriptedMessages messages;
        office.choose(QStringLiteral("SA000042"));
        QCOMPARE(office.driver().text(Form::IDC_DOCTOR), doctor);
        office.fill(Form::IDC_CITY, QStringLiteral("Shelbyville"));
        office.save();
        QCOMPARE(messages.texts(), QStringList());
        // Both texts come back letter for letter after a save that changed just the city. This
        // differs from the field for the sex, where a text that fits no entry is lost with the
        // next save.
        QCOMPARE(office.sql(QStringLiteral("SELECT HomeAddressCity, Doctor, ReferralSource FROM PatientInformation")),
                 QStringLiteral("Shelbyville|%1|%2").arg(doctor, referral));
    }

    void invalidBirthDateOrIncompleteNumberIsRefused_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString invalidDate = QStringLiteral(" Invalid date entered. Please reenter a proper date ");
        // 2001 is no leap year, so the date is complete but does not exist. The next row types
        // month 13 and day 45 over a stored date, and the last one types five of the nine digits
        // of a number.
        QTest::newRow("no 29th of February in 2001") << int(Form::IDC_DOB) << "02292001" << invalidDate;
        QTest::newRow("no month 13 over a stored date") << int(Form::IDC_DOB) << "13451990" << invalidDate;
        QTest::newRow("part of a number") << int(Form::IDC_SSN) << "12345" << Form::IncompleteSsnMessage();
    }
    void invalidBirthDateOrIncompleteNumberIsRefused()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Office office;
        storePatient(office, AnnaSmith);
        office.start();
        ztest::ScriptedMessages messages;
        office.choose(QStringLiteral("SA000042"));
        // A valid change made first, so the test can show that the refusal holds for the whole
        // record and not just for the field at fault.
        office.fill(Form::IDC_CITY, QStringLiteral("Shelbyville"));
        // Typed last and not left by a click, so it is Save that has to find the fault. One
        // message in all shows that the check is not told twice, once for the field and once for
        // the save.
        office.fill(field, typed);
        office.save();
        QCOMPARE(messages.texts(), QStringList{message});
        // Nothing stored: the date of birth is never emptied.
        QCOMPARE(office.sql(QStringLiteral("SELECT HomeAddressCity, DateofBirth, SocialSecurityNumber FROM "
                                           "PatientInformation")),
                 QStringLiteral("Springfield|03/15/1980|"));
        // The typing is still pending, so the clerk can put the one field right and save again.
        QVERIFY(office.form()->IsModified());
    }

    // Another workstation holds the database while a patient is saved (a
    // new one, or a change of one chosen): one box says that nothing was
    // stored and why, in plain words; what was typed stays, and Save stores
    // it once the database is free.
    void aSaveWhileTheDatabaseIsHeldKeepsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("newPatient");
        // A new patient is first compared with those stored, so the lock already stops that
        // reading and the line is "Error in Add " with its blank at the end. For Anna just the
        // city changed, nothing that identifies her, so the first step to meet the lock is the
        // write.
        QTest::addColumn<QString>("line"); // the step that failed: the duplicate check, or the write
        QTest::newRow("new patient") << true << QStringLiteral("Error in Add ");
        QTest::newRow("patient chosen") << false << QStringLiteral("Error in Save routine");
    }
    void aSaveWhileTheDatabaseIsHeldKeepsWhatWasTyped()
    {
        QFETCH(bool, newPatient);
        QFETCH(QString, line);
        Office office;
        storePatient(office, AnnaSmith);
        ztest::ScriptedMessages messages;
        ztest::ShortDatabaseWait wait;
        Form *form = office.start();
        // Done before the lock is taken, because choosing Anna has to read the database.
        typeSalemFor(office, newPatient);
        ztest::HolderProcess other;
        // Presses Save with the database held by the other process and again once it is free. The
        // first function is the press; the second is asked whether the typing survived, meaning
        // that the city still reads Salem and the form still counts as changed. The boxes of the
        // held press are handed back in told, so messages is left for those of the second.
        const ztest::HeldSave held = ztest::pressWhileHeld(
            other, office.folder.filePath(MainDatabase), form, messages, [&] { office.save(); },
            [&] { return office.driver().text(Form::IDC_CITY) == QLatin1String("Salem") && form->IsModified(); });
        QCOMPARE(held.told.size(), 1);
        QCOMPARE(ztest::splitFailure(held.told.first()).line, line);
        QVERIFY2(ztest::splitFailure(held.told.first())
                     .cause.startsWith(QStringLiteral("The patient's information could not be saved: another "
                                                      "program or workstation is using \"ORVO_DataBase.mdb\"")),
                 qPrintable(held.told.first()));
        QVERIFY2(held.told.first().endsWith(QStringLiteral("Nothing was stored. What you typed is still here: press "
                                                           "Save again to store it.")),
                 qPrintable(held.told.first()));
        QVERIFY(held.stayedOpen);
        // Pressed again once free: stored, nothing told.
        QCOMPARE(messages.texts(), QStringList());
        // Exactly one row with Salem: the second press stored what the first could not, and the
        // failed one left no row of its own behind.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientInformation WHERE HomeAddressCity = 'Salem'")),
                 QStringLiteral("1"));
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientInformation")),
                 newPatient ? QStringLiteral("2") : QStringLiteral("1"));
    }

    // The main database's file had lost its write permission when the
    // screen first reached it (a colleague's chmod): the save says in plain
    // words that this account may not write it and what the administrator
    // does; what was typed stays. Once the permission is back, the same
    // Save stores it, without the program being started again.
    void aSaveWhileTheFileIsNotWritableIsStoredOnceItIs_data()
    {
        QTest::addColumn<bool>("newPatient");
        QTest::newRow("new patient") << true;
        QTest::newRow("patient chosen") << false;
    }
    void aSaveWhileTheFileIsNotWritableIsStoredOnceItIs()
    {
        // Root may write a file whatever its permission bits say, so the refusal under test can be
        // seen only from an ordinary account.
        ZTEST_AS_ORDINARY_USER();
        QFETCH(bool, newPatient);
        Office office;
        storePatient(office, AnnaSmith);
        const QString file = office.folder.filePath(MainDatabase);
        // Kept so that the same permissions can be given back later, before the second save.
        const QFile::Permissions writable = QFile::permissions(file);
        // Taken away after Anna's row is stored and before the screen starts, so the first time
        // the screen opens the file it can read it but not write it.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        typeSalemFor(office, newPatient);
        office.save();

        const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
        // The message names the group that owns the data folder, so the expected name is read from
        // the folder and not fixed in the test.
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // All four values are put in with one call of arg(), so a percent sign inside a path is
        // not taken for another place to fill. The folder appears twice, in the sentence and in
        // the command for the administrator.
        QCOMPARE(
            messages.texts(),
            QStringList{
                QStringLiteral(
                    "Error in Save routine\n\nThe patient's information could not be saved: \"ORVO_DataBase.mdb\" in "
                    "the data folder \"%1\" cannot be written by this account (%2): ask the "
                    "administrator to give the office's group write permission back\n"
                    "(%4 %1 --group %3).\n\nNothing was stored. What you "
                    "typed is still here: press Save again to store it.")
                    .arg(folder, ztest::accountName(), ztest::groupName(st.st_gid),
                         QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-setup")))});
        QCOMPARE(office.driver().text(Form::IDC_CITY), QStringLiteral("Salem"));
        QVERIFY(form->IsModified());
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientInformation WHERE HomeAddressCity = 'Salem'")),
                 QStringLiteral("0"));

        // The permission given back: Save stores it, nothing told.
        QVERIFY(QFile::setPermissions(file, writable));
        messages.clear();
        // The same form saves again. A connection that stayed read-only from the first opening
        // would fail here, so this passes only if the file is opened anew or its state is looked
        // at again.
        office.save();
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!form->IsModified());
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientInformation WHERE HomeAddressCity = 'Salem'")),
                 QStringLiteral("1"));
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientInformation")),
                 newPatient ? QStringLiteral("2") : QStringLiteral("1"));
    }

    // A patient whose record could not be read (the database held by
    // another workstation past the wait) is never shown with the fields of
    // the patient before, and a save of what was not read is refused; the
    // next read shows and saves the patient again.
    void aFailedReadIsNeverSavedOver()
    {
        Office office;
        storePatient(office, AnnaSmith);
        storePatient(office, CarlBaker);
        const QString everything = QStringLiteral("SELECT * FROM PatientInformation ORDER BY ID");
        // The whole table as text, so that any write to either patient after the failed read would
        // show, not just one to the fields typed here.
        const QString before = office.sql(everything);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.choose(QStringLiteral("SA000042"));
        const ztest::DialogDriver d = office.driver();
        QCOMPARE(d.text(Form::IDC_LASTNAME), QStringLiteral("Smith"));

        {
            // Lives inside the block, like the lock below it, so the later choice of the patient
            // waits as usual and finds the database free.
            ztest::ShortDatabaseWait wait;
            ztest::HolderProcess other;
            QVERIFY(other.holdDatabase(office.folder.filePath(MainDatabase)));
            // What the screen shows behind the failure's messages.
            QStringList behind;
            zui::MessageResponder scripted;
            // Setting a responder hands back the one before it, the script's. The new one notes
            // the last name shown on the screen at the moment the box is open, then passes the box
            // on. It refers to scripted by reference, which is filled by this very assignment,
            // before any box can appear.
            scripted = zui::setMessageResponder([&](const zui::MessageRecord &record) {
                behind << d.text(Form::IDC_LASTNAME);
                return scripted(record);
            });
            office.choose(QStringLiteral("BC000007"));
            // Put back before the block ends: the responder refers to variables of this block and
            // must not be called once they are gone.
            zui::setMessageResponder(std::move(scripted));
            QCOMPARE(messages.count(), 1);
            QCOMPARE(ztest::splitFailure(messages.texts().at(0)).line, QStringLiteral("exceptions - SetupID -"));
            QVERIFY2(ztest::splitFailure(messages.texts().at(0))
                         .cause.startsWith(QLatin1String("The patient's record could not be read: another "
                                                         "program or workstation is using "
                                                         "\"ORVO_DataBase.mdb\"")),
                     qPrintable(messages.texts().at(0)));
            // One box, and behind it the name was already empty. The fields are thus cleared
            // before the failure is told, and Anna's data never stands under the choice of Baker
            // while the box waits.
            QCOMPARE(behind, QStringList{QString()});
            other.release();
        }
        QVERIFY(form->IsNotRead());
        for (int id : {Form::IDC_LASTNAME, Form::IDC_FIRSTNAME, Form::IDC_MI, Form::IDC_CITY, Form::IDC_AGE,
                       Form::IDC_SEX})
            QVERIFY2(d.text(id).isEmpty(), qPrintable(QString::number(id) + QLatin1Char(' ') + d.text(id)));
        // An empty date field still shows the slashes and blanks of its mask, so these are removed
        // before comparing with an empty text.
        QCOMPARE(d.text(Form::IDC_DOBTEXT).remove(QRegularExpression(QStringLiteral("[ /]"))), QString());

        office.fill(Form::IDC_LASTNAME, QStringLiteral("Baker"));
        office.fill(Form::IDC_FIRSTNAME, QStringLiteral("Carl"));
        office.fill(Form::IDC_CITY, QStringLiteral("Salem"));
        // The names typed are enough for a new patient, yet the screen stands for a chosen one
        // whose record it never saw. Saving would replace the stored fields with empty ones or
        // make Baker a second time, so it is refused.
        office.save();
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.lastText().startsWith(QLatin1String("The patient's record could not be read when the "
                                                              "patient was chosen, so nothing was saved")),
                 qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().endsWith(QLatin1String("Please choose the patient again.")));
        QCOMPARE(office.sql(everything), before);
        // Nobody is told of a change and the selectors are not filled again, as both belong to a
        // save that took place.
        QCOMPARE(office.host->flagsRaised, 0);
        QVERIFY(office.host->filledWith.isEmpty());

        // Chosen again, the record is read and saved as it should be.
        messages.answer(zui::IdNo);
        // The typing from the refused save is still there, so the choice asks first and the queued
        // No drops it. The record is then read in full, which lifts the refusal.
        office.choose(QStringLiteral("BC000007"));
        QVERIFY(!form->IsNotRead());
        QCOMPARE(d.text(Form::IDC_LASTNAME), QStringLiteral("Baker"));
        office.fill(Form::IDC_CITY, QStringLiteral("Salem"));
        office.save();
        // The count shows that Baker was updated and not added a second time; max() merely fetches
        // the city in the same line, since there is one row.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*), max(HomeAddressCity) FROM PatientInformation WHERE "
                                           "LastName = 'Baker'")),
                 QStringLiteral("1|Salem"));
    }

    // A staff member titled otherwise ("Dr.") is in no doctor list: the
    // empty list says which title it takes; a doctor in any letter case
    // fills it and it says nothing.
    void emptyDoctorListNamesItsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("empty");
        // The title has to be the word Doctor. Letter case is ignored, so "doctor" fits, but the
        // short form "Dr." does not.
        QTest::newRow("Dr.") << QStringLiteral("Dr.") << true;
        QTest::newRow("doctor") << QStringLiteral("doctor") << false;
    }
    void emptyDoctorListNamesItsTitle()
    {
        QFETCH(QString, title);
        QFETCH(bool, empty);
        Office office;
        addDoctor(office, QStringLiteral("Who"), QStringLiteral("Wendy"), QString(), title);
        office.start();
        auto *doctors = office.driver().as<zui::PvComboBox>(Form::IDC_DOCTOR);
        QCOMPARE(doctors->count(), empty ? 0 : 1);
        // The hint stands in the box as placeholder text, so it is not a value that could be
        // chosen or saved, and it is absent as soon as the list has an entry.
        QCOMPARE(doctors->comboBox()->lineEdit()->placeholderText(),
                 empty ? QStringLiteral("(no staff titled Doctor)") : QString());
        if (empty) {
            QVERIFY2(doctors->toolTip().startsWith(QLatin1String("The doctor list shows the staff whose title is "
                                                                 "Doctor, and no staff member has this title.")),
                     qPrintable(doctors->toolTip()));
            // The tooltip also has to name the screen where a title is changed, so the reader
            // knows where to go.
            QVERIFY(doctors->toolTip().contains(QLatin1String("Employee Information")));
            ztest::saveScreenshot(office.host->window(), QStringLiteral("patient_information_no_doctors"));
        } else {
            QCOMPARE(doctors->toolTip(), QString());
        }
    }

    void formWithAPatientLoaded()
    {
        Office office;
        addDoctor(office, QStringLiteral("Jones"), QStringLiteral("Mary"), QStringLiteral("A"));
        office.exec(QStringLiteral("INSERT INTO Referrals (Source) VALUES ('Newspaper'), ('Friend')"));
        // Fills nearly all fields, with two lines in the addresses and the emergency contact, so
        // that the picture saved at the end shows the screen under a full load.
        storePatient(office, {{"ID", "SA000042"},
                              {"LastName", "Smith"},
                              {"MI", "J"},
                              {"FirstName", "Anna"},
                              {"HomeAddress", "1200 West Washington Boulevard\nApartment 12B"},
                              {"HomeAddressCity", "Springfield"},
                              {"HomeAddressState", "IL"},
                              {"HomeAddressZipCode", "62701"},
                              {"HomeAddressZipCodeExtension", "1234"},
                              {"HomePhoneNumber", "(217)555-1234"},
                              {"Pager", "(217)555-9876"},
                              {"CellPhone", "(217)555-4321"},
                              {"DateofBirth", "03/15/1980"},
                              {"SocialSecurityNumber", "123-45-6789"},
                              {"DriverLicense", "S53012345"},
                              {"Email", "anna.smith@example.org"},
                              {"Sex", "Female"},
                              {"MaritalStatus", "Married"},
                              {"Age", "27"},
                              {"Occupation", "Teacher"},
                              {"Employer", "Springfield Schools"},
                              {"EmployerAddress", "300 South Second Street\nSpringfield, IL 62701"},
                              {"WorkPhoneNumber", "(217)555-2000"},
                              {"WorkPhoneExtNumber", "214"},
                              {"EmergencyContact", "Tom Smith (husband)\n(217)555-1235"},
                              {"ReferralSource", "Friend"},
                              {"Doctor", "Jones, Mary A"}});
        office.start();
        office.choose(QStringLiteral("SA000042"));
        const ztest::DialogDriver d = office.driver();
        QCOMPARE(d.text(Form::IDC_SEX), QStringLiteral("Female"));
        QCOMPARE(d.as<zui::PvComboBox>(Form::IDC_REFERRAL)->text(), QStringLiteral("Friend"));
        QCOMPARE(d.as<zui::PvComboBox>(Form::IDC_DOCTOR)->text(), QStringLiteral("Jones, Mary A"));
        QCOMPARE(d.text(Form::IDC_PHONE), QStringLiteral("(217)555-1234"));
        QCOMPARE(d.text(Form::IDC_SSN), QStringLiteral("123-45-6789"));
        // Every field lies inside the screen, none over another.
        const QRect screen = office.form()->rect();
        // Checked for four controls, with the pair for sex and marital status tested for overlap
        // below. A control that is moved or made wider has to stay within the form's own
        // rectangle.
        for (int id : {Form::IDC_EMERGENCY, Form::IDC_SAVE, Form::IDC_MARITAL, Form::IDC_REFERRAL})
            QVERIFY2(screen.contains(d.rect(id)), qPrintable(QString::number(id)));
        QVERIFY(!d.rect(Form::IDC_SEX).intersects(d.rect(Form::IDC_MARITAL)));
        QVERIFY(!d.widget(Form::IDC_TITLE)->isVisible());
        ztest::saveScreenshot(office.host->window(), QStringLiteral("patient_information"));
    }
};

// The screen is built from widgets, which need an application object with a display, so a main
// without a GUI would not do here.
ZENTA_OFFICE_DISPLAY_MAIN(tst_PatientInformation)
#include "tst_patientinformation.moc"
