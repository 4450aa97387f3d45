// The remote patient dialog as the user meets it before a profile's patient
// is added: which rows it shows, what comes back on "Add to database", and
// the two name checks.

#include "main/shell/CDlgRemotePatient.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "tests/main/shell/ProfileSamples.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/GridWalk.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using zshared::ProfileFile;

namespace {

// Kept as QByteArray because the type column is declared so: Qt Test stops on a cell of another
// type than its column, and a bare literal in a row goes in as a QString.
const QByteArray Full = "Zenta Profile   ";
// The name runs straight on into "-webform", and with it the dialog is expected to show 27 rows in
// place of 85.
const QByteArray WebForm = "Zenta Profile-webform";

// The dialog on a record, shown and active as DoModal would show it.
std::unique_ptr<CDlgRemotePatient> open(const ProfileFile &record)
{
    // Shown without DoModal, which would block until the dialog closes. This way the test goes on,
    // drives the dialog step by step and still reads its members after OK has hidden it, as the
    // caller owns the object.
    auto dialog = std::make_unique<CDlgRemotePatient>();
    // m_record is both input and output: it is filled before the dialog is shown, and after OK the
    // tests read the answer from the same member.
    dialog->m_record = record;
    dialog->show();
    dialog->activateWindow();
    // Keys sent to the focus need an active window. A miss is only logged, since QVERIFY returns
    // without a value and so cannot stand in a function that returns the dialog.
    if (!ztest::waitForActive(dialog.get()))
        qWarning("the dialog did not become active");
    return dialog;
}

// The sample's values as their fields hold them: its phones in the mask's
// form. Slots past the rows shown stay as they are.
ProfileFile inTheFieldsForm(ProfileFile record, int rows = CDlgRemotePatient::FullRows)
{
    // The keys are slots, the values the phones of sampleProfile as the mask writes them, without
    // the blank behind the area code. A phone changed in the sample must be changed here too, or
    // it is no longer recognised below.
    const QMap<int, QString> phones = {{10, QStringLiteral("(217)555-0134")},
                                       {21, QStringLiteral("(217)555-0199")},
                                       {26, QStringLiteral("(217)555-0100")},
                                       {27, QStringLiteral("(217)555-0177")}};
    for (auto it = phones.cbegin(); it != phones.cend(); ++it) {
        // Rebuilds the sample's spelling from the mask's: position 5 is just behind the closing
        // bracket, so "(217)555-0134" becomes "(217) 555-0134".
        QString spaced = it.value();
        spaced.insert(5, QLatin1Char(' '));
        // Only a phone that still has the sample's spelling is turned. One that a test has
        // replaced, such as "CALL ME" in slot 27, stays as given, and that test states the outcome
        // itself.
        if (it.key() <= rows && record.slot(it.key()) == spaced)
            record.setSlot(it.key(), it.value());
    }
    return record;
}

// The note has a text box of its own outside the grid, so it is read through its control id and is
// no row; its text comes back in m_strNote.
QString note(const CDlgRemotePatient &dialog)
{
    return zui::control<QPlainTextEdit>(&dialog, CDlgRemotePatient::IDC_NOTE)->toPlainText();
}

} // namespace

// Qt Test runs the private slots, and a slot with a _data partner once for each row of that table.
// Grid rows count from 0 and leave out slot 0 of the record, so row r shows slot r + 1: the last
// name is row 0 and slot 1, the cell phone row 26 and slot 27. The tests pass between the two
// numbers with this one step.
class tst_DlgRemotePatient : public QObject
{
    Q_OBJECT

private slots:
    // The 85 rows are the 27 of the patient and two insurance blocks of 29 columns: 27 + 2 * 29 =
    // 85. The shorter form stops before the first insurance row.
    void rowsByKindOfProfile_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("rows");
        QTest::newRow("full profile") << Full << 85;
        QTest::newRow("web form") << WebForm << 27;
        // The profile's name need not stand at the start of the type text: with another word
        // before it the record still counts as a full one.
        QTest::newRow("other words before the name") << QByteArray("Office Zenta Profile") << 85;
        // A text or e-mail profile carries the patient alone: it is shown
        // and checked as a web form's is.
        QTest::newRow("text profile") << QByteArray() << 27;
    }
    // Reads headings and cells near the start and at the end of the patient part and, with 85
    // rows, of the insurance part, so that a row lost or shifted in between shows up at the later
    // ones.
    void rowsByKindOfProfile()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, rows);
        ProfileFile record = ztest::sampleProfile(type);
        // Slot 29 is PrimaryBase + 2, so this text replaces "primary 2". A web form's note and a
        // full profile's primary company name share the slot; the test sees the same text turn up
        // in one place or the other.
        record.setSlot(29, QStringLiteral("Came in through the web site"));
        auto dialog = open(record);
        zui::DataTable *grid = dialog->grid();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Remote Patient Record"));
        QCOMPARE(grid->rowCount(), rows);
        // Filling the grid already rewrites the phones in the mask's form. That must not count as
        // a change by the user.
        QVERIFY(!dialog->GridChanged());
        QCOMPARE(grid->rowHeading(0), QStringLiteral("LastName"));
        QCOMPARE(grid->text(0, 0), QStringLiteral("Smith"));
        QCOMPARE(grid->rowHeading(11), QStringLiteral("Social Security"));
        QCOMPARE(grid->text(11, 0), QStringLiteral("123-45-6789"));
        QCOMPARE(grid->rowHeading(26), QStringLiteral("CellPhone"));
        QCOMPARE(grid->text(26, 0), QStringLiteral("(217)555-0177"));
        QCOMPARE(grid->cellMask(CDlgRemotePatient::DateOfBirthRow, 0), QStringLiteral("MM/DD/YYYY"));
        // The cell holds a real date and not just its text, and it is read month first: 07/04/1965
        // is the fourth of July.
        QCOMPARE(grid->value(CDlgRemotePatient::DateOfBirthRow, 0), QVariant(QDate(1965, 7, 4)));
        // Row 27 and those after it do not exist in the short grid, so the test has to end inside
        // this branch.
        if (rows == 27) {
            // The web form's note stands in slot 29; a text profile has none.
            QCOMPARE(note(*dialog), type == WebForm ? QStringLiteral("Came in through the web site") : QString());
            return;
        }
        QCOMPARE(note(*dialog), QString());
        QCOMPARE(grid->rowHeading(28), QStringLiteral("Company Name"));
        QCOMPARE(grid->text(28, 0), QStringLiteral("Came in through the web site"));
        QCOMPARE(grid->rowHeading(84), QStringLiteral("Insured Employer Phone"));
        QCOMPARE(grid->text(84, 0), QStringLiteral("secondary 29"));
    }

    // Slots 28 and 57 hold the insurance types and are shown in rows 27 and 56. With both emptied,
    // the names in the grid can come only from the place of the row, not from the record.
    void insuranceRowsAreNamedByTheirPlace()
    {
        ProfileFile record = ztest::sampleProfile();
        record.setSlot(ProfileFile::PrimaryBase + 1, QString());
        record.setSlot(ProfileFile::SecondaryBase + 1, QString());
        auto dialog = open(record);
        QCOMPARE(dialog->grid()->rowHeading(27), QStringLiteral("Insurance Type"));
        QCOMPARE(dialog->grid()->text(27, 0), QStringLiteral("Primary Insurance"));
        QCOMPARE(dialog->grid()->text(56, 0), QStringLiteral("Secondary Insurance"));
    }

    // A record the user did not touch goes back as it came, each value in
    // the form its field holds it: the phones with the mask's brackets and
    // dash, the date of birth with its leading zeros.
    void untouchedRecordGoesBackInItsFieldsForms_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("rows");
        QTest::newRow("full profile") << Full << 85;
        QTest::newRow("web form") << WebForm << 27;
        QTest::newRow("text profile") << QByteArray() << 27;
    }
    // Untouched refers to the grid: the typed note does not count as a change of the record. Every
    // slot is compared, those past the 27 rows of the short grid included, so nothing that was not
    // shown may get lost.
    void untouchedRecordGoesBackInItsFieldsForms()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, rows);
        ProfileFile record = ztest::sampleProfile(type);
        // A date of birth without leading zeros, and no Type slots the grid
        // would show otherwise.
        record.setSlot(ProfileFile::DateOfBirthSlot, QStringLiteral("7/4/1965"));
        // A full profile's grid shows "Primary Insurance" for this empty slot, yet the slot is
        // expected back empty: as long as no cell was changed, a name that is only displayed is
        // not written into the record.
        record.setSlot(ProfileFile::PrimaryBase + 1, QString());
        auto dialog = open(record);
        ztest::DialogDriver driver(dialog.get());
        driver.type(CDlgRemotePatient::IDC_NOTE, QStringLiteral("Checked by Mia"));
        driver.click(zui::IdOk);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Made from the record as it was given, so the emptied type slot stays empty and the
        // insurance slots of a web form stay filled. Only the phones and the date of birth differ
        // from the input.
        ProfileFile expected = inTheFieldsForm(record, rows);
        expected.setSlot(ProfileFile::DateOfBirthSlot, QStringLiteral("07/04/1965"));
        // Going slot by slot first makes a failure print the two values; the comparison of the
        // whole record below would say only that they differ.
        for (int s = 0; s < ProfileFile::SlotCount; ++s)
            QCOMPARE(dialog->m_record.slot(s), expected.slot(s));
        QVERIFY(dialog->m_record == expected);
        QCOMPARE(dialog->m_strNote, QStringLiteral("Checked by Mia"));
    }

    void changedCellRebuildsEverySlot_data()
    {
        QTest::addColumn<QString>("dateOfBirth");
        QTest::addColumn<QString>("storedDateOfBirth");
        QTest::newRow("a date stays") << QStringLiteral("07/04/1965") << QStringLiteral("07/04/1965");
        QTest::newRow("a date without leading zeros") << QStringLiteral("7/4/1965") << QStringLiteral("07/04/1965");
        // The year is missing, so there is no date to store and the slot comes back empty instead
        // of with the fragment "07/04/".
        QTest::newRow("no date is dropped") << QStringLiteral("07/04/    ") << QString();
    }
    // One edited cell is enough for the dialog to write all its rows back as they are shown. This
    // differs from the untouched record above: here the emptied primary type slot returns with the
    // name the grid gave it.
    void changedCellRebuildsEverySlot()
    {
        QFETCH(QString, dateOfBirth);
        QFETCH(QString, storedDateOfBirth);
        ProfileFile record = ztest::sampleProfile();
        record.setSlot(ProfileFile::DateOfBirthSlot, dateOfBirth);
        record.setSlot(ProfileFile::PrimaryBase + 1, QString());
        // The last row of the full grid is slot 85. Slot 90 has no row, so the rebuild has to
        // carry it over from the record it was given.
        record.setSlot(90, QStringLiteral("beyond the rows"));
        auto dialog = open(record);
        ztest::DialogDriver driver(dialog.get());
        // The secondary company's name, far down the list.
        driver.editCell(CDlgRemotePatient::IDC_GRID, 57, 0, QStringLiteral("Aetna"));
        QVERIFY(dialog->GridChanged());
        driver.click(zui::IdOk);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));

        const ProfileFile &back = dialog->m_record;
        // Row 57 is slot 58, which is SecondaryBase + 2: the same column as the primary company
        // name in slot 29.
        QCOMPARE(back.slot(58), QStringLiteral("Aetna"));
        QCOMPARE(back.slot(ProfileFile::DateOfBirthSlot), storedDateOfBirth);
        // The rows as shown, the Type rows with their names.
        QCOMPARE(back.slot(28), QStringLiteral("Primary Insurance"));
        QCOMPARE(back.slot(57), QStringLiteral("Secondary Insurance"));
        // Taken from the edges of the three parts: 1 to 3 and 27 for the patient, 29 and 56 for
        // the primary insurance, 85 for the end of the secondary one. Slot 27 is a phone and so
        // returns without its blank.
        for (int s : {1, 2, 3, 12, 27, 29, 56, 85})
            QCOMPARE(back.slot(s), inTheFieldsForm(record).slot(s));
        QCOMPARE(back.typeText(), record.typeText());
        QCOMPARE(back.slot(90), QStringLiteral("beyond the rows"));
    }

    // Every value of a profile is checked as if it had been typed: a date
    // of birth that is no day of the calendar is shown empty and marked,
    // and never goes back into the record, touched or not.
    void impossibleDatesOfBirthAreNeverTaken_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("touched");  // a cell changed before Add
        QTest::addColumn<QString>("shown"); // the row's text
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("kept");
        QTest::newRow("February 30") << Full << "02/30/2026" << false << "" << true << "";
        QTest::newRow("thirteenth month") << Full << "13/01/2026" << false << "" << true << "";
        QTest::newRow("thirteenth month, touched") << Full << "13/01/2026" << true << "" << true << "";
        QTest::newRow("cut short") << Full << "07/04/    " << false << "" << true << "";
        QTest::newRow("web form, February 30") << WebForm << "02/30/2026" << false << "" << true << "";
        QTest::newRow("text profile, February 30") << QByteArray() << "02/30/2026" << false << "" << true << "";
        QTest::newRow("text profile, thirteenth month, touched")
            << QByteArray() << "13/01/2026" << true << "" << true << "";
        // A mask with no digit in it is an empty field and not a wrong date, so it gets no mark.
        // "07/04/    " has digits and is marked, although both are shown and stored empty.
        QTest::newRow("blank") << Full << "  /  /    " << false << "" << false << "";
        QTest::newRow("a date") << Full << "07/04/1965" << false << "07/04/1965" << false << "07/04/1965";
        QTest::newRow("a date without zeros") << Full << "7/4/1965" << false << "07/04/1965" << false << "07/04/1965";
        QTest::newRow("text profile, a date")
            << QByteArray() << "07/04/1965" << false << "07/04/1965" << false << "07/04/1965";
        QTest::newRow("a date, touched") << Full << "7/4/1965" << true << "07/04/1965" << false << "07/04/1965";
    }
    // Follows one date through the three places where it could slip by: the text shown, the mark
    // with its tooltip, and the slot stored after OK. The touched rows repeat this for a record
    // that is rebuilt from the grid.
    void impossibleDatesOfBirthAreNeverTaken()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, given);
        QFETCH(bool, touched);
        QFETCH(QString, shown);
        QFETCH(bool, marked);
        QFETCH(QString, kept);
        ProfileFile record = ztest::sampleProfile(type);
        record.setSlot(ProfileFile::DateOfBirthSlot, given);
        auto dialog = open(record);
        ztest::DialogDriver driver(dialog.get());
        zui::DataTable *grid = dialog->grid();
        const int row = CDlgRemotePatient::DateOfBirthRow;
        QCOMPARE(driver.cellText(CDlgRemotePatient::IDC_GRID, row, 0), shown);
        // The mark is a background colour: a cell without one gives an invalid QColor.
        QCOMPARE(grid->cellBackColor(row, 0).isValid(), marked);
        // Trimming the blank date still leaves "/  /" to search for. A table row whose date is an
        // empty string would fail here, because Qt finds an empty string in every text, also in
        // that of an unmarked cell.
        QCOMPARE(grid->cellToolTip(row, 0).contains(given.trimmed()), marked);
        if (marked && type == Full && !touched)
            ztest::saveScreenshot(dialog.get(), QStringLiteral("remote_patient_record_no_date"));
        // Changes the last name and leaves the date alone, so that the record is rebuilt while the
        // refused date is still only marked. It must not come back from the original record.
        if (touched)
            driver.editCell(CDlgRemotePatient::IDC_GRID, 0, 0, QStringLiteral("Baker"));
        driver.click(zui::IdOk);
        // A refused value that came with the profile does not hold the dialog open: the mark is
        // the only notice. One typed by the user does, as valuesTypedHereMeetTheFieldsRules
        // expects.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->m_record.slot(ProfileFile::DateOfBirthSlot), kept);
    }

    // Every other value too is held to what its field in the patient's or
    // the insurance form takes when typed, whichever format the profile
    // came in: one it would not take is shown empty and marked, and never
    // stored, touched or not; one it takes is shown and stored as the field
    // holds it (a phone in the mask's form, a state in capitals, a list's
    // entry as the list spells it).
    void valuesAreStoredAsTheirFieldsHoldThem_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("stored"); // shown and stored when taken
        QTest::addColumn<bool>("touched");
        const int primary = ProfileFile::PrimaryBase;
        const int secondary = ProfileFile::SecondaryBase;
        const QByteArray Text; // a text or e-mail profile: no type text
        QTest::newRow("phone with letters") << Full << 10 << "(217) CALL-NOW" << false << "" << false;
        QTest::newRow("phone, a digit too many") << Full << 10 << "(217) 555-01345" << false << "" << false;
        QTest::newRow("phone, a digit too many, touched") << Full << 10 << "(217) 555-01345" << false << "" << true;
        QTest::newRow("phone, digits alone") << Full << 10 << "2175550134" << true << "(217)555-0134" << false;
        QTest::newRow("phone, digits alone, touched") << Full << 10 << "2175550134" << true << "(217)555-0134" << true;
        // Too few digits are taken and fill the mask as far as they go: "555" gives "(555", still
        // without the closing bracket. Only a surplus digit or a foreign character has the phone
        // refused.
        QTest::newRow("phone, three digits") << Full << 26 << "555" << true << "(555" << false;
        QTest::newRow("phone with blanks") << Full << 21 << "(217) 555-0199" << true << "(217)555-0199" << false;
        QTest::newRow("phone in the mask's form") << Full << 27 << "(217)555-0177" << true << "(217)555-0177" << false;
        QTest::newRow("pager, markup") << Full << 26 << "<b>555</b>" << false << "" << false;
        QTest::newRow("cell phone of a web form, words") << WebForm << 27 << "555-0177 ext 12" << false << "" << false;
        QTest::newRow("cell phone of a web form, digits")
            << WebForm << 27 << "2175550177" << true << "(217)555-0177" << false;
        // The literal is split behind \x01 because a hexadecimal escape takes in every hex digit
        // that follows; in one piece, the digits 5550199 would become part of the escape.
        QTest::newRow("work phone, a control character") << Full << 21
                                                         << QStringLiteral("217\x01"
                                                                           "5550199")
                                                         << false << "" << false;
        QTest::newRow("social security, a letter") << Full << 12 << "123-45-678X" << false << "" << false;
        QTest::newRow("social security, too long") << Full << 12 << "123-45-67890" << false << "" << false;
        QTest::newRow("social security, digits alone") << Full << 12 << "123456789" << true << "123-45-6789" << false;
        // Only the mask's own blanks and dashes, no digit: this counts as an empty value that is
        // taken, so the cell is empty but not marked.
        QTest::newRow("social security, blank") << Full << 12 << "   -  -    " << true << "" << false;
        QTest::newRow("age, an exponent") << Full << 17 << "1e3" << false << "" << false;
        QTest::newRow("age, four digits") << Full << 17 << "1000" << false << "" << false;
        QTest::newRow("state spelled out") << Full << 6 << "Illinois" << false << "" << false;
        QTest::newRow("state in small letters") << Full << 6 << "il" << true << "IL" << false;
        QTest::newRow("zip code of nine digits") << Full << 7 << "627041234" << false << "" << false;
        QTest::newRow("zip extension of five") << Full << 8 << "12345" << false << "" << false;
        QTest::newRow("driver license of ten") << Full << 13 << "S123456789" << false << "" << false;
        QTest::newRow("work extension of six") << Full << 22 << "123456" << false << "" << false;
        // Built by count from a single letter, so that nothing but the length can have it refused.
        QTest::newRow("emergency contact of 50") << Full << 23 << QString(50, QLatin1Char('a')) << false << "" << false;
        QTest::newRow("home address of 251") << Full << 4 << QString(251, QLatin1Char('a')) << false << "" << false;
        QTest::newRow("sex that is no entry") << Full << 15 << "Robot" << false << "" << false;
        QTest::newRow("sex that is no entry, web form") << WebForm << 15 << "F" << false << "" << false;
        QTest::newRow("sex in small letters") << Full << 15 << "female" << true << "Female" << false;
        QTest::newRow("marital status that is no entry") << Full << 16 << "It's complicated" << false << "" << false;
        // PrimaryBase is 27, so this is slot 27 + 19 = 46, shown in row 45. The sample fills the
        // list columns with real entries, so that only the one replaced here can be refused.
        QTest::newRow("insured's sex that is no entry")
            << Full << primary + ztest::InsuredSexColumn << "X" << false << "" << false;
        QTest::newRow("relationship that is no entry, touched")
            << Full << secondary + ztest::RelationshipColumn << "Boss" << false << "" << true;
        QTest::newRow("another plan that is no entry")
            << Full << primary + ztest::AnotherPlanColumn << "Maybe" << false << "" << false;
        QTest::newRow("another plan in small letters")
            << Full << secondary + ztest::AnotherPlanColumn << "yes" << true << "Yes" << false;
        // Stays as ten bare digits, while the same digits in slot 10 become "(217)555-0134": the
        // insured's phone is not put into the mask's form.
        QTest::newRow("insured's phone, digits alone")
            << Full << primary + 15 << "2175550111" << true << "2175550111" << false;
        // Kept character by character, markup included. The pager above refuses "<b>555</b>"
        // because it does not fit a phone, not because it is markup.
        QTest::newRow("a free column takes anything")
            << Full << 18 << "<script>x</script>" << true << "<script>x</script>" << false;
        // A text or e-mail profile (no type text) is held to the same rules.
        QTest::newRow("text profile, sex Banana") << Text << 15 << "Banana" << false << "" << false;
        QTest::newRow("text profile, sex Banana, touched") << Text << 15 << "Banana" << false << "" << true;
        QTest::newRow("text profile, phone digits alone")
            << Text << 10 << "2175550134" << true << "(217)555-0134" << false;
        QTest::newRow("text profile, cell phone with letters") << Text << 27 << "CALL ME" << false << "" << false;
        QTest::newRow("text profile, state spelled out") << Text << 6 << "Oregon" << false << "" << false;
        QTest::newRow("text profile, state in small letters") << Text << 6 << "or" << true << "OR" << false;
        QTest::newRow("text profile, zip code of six") << Text << 7 << "973011" << false << "" << false;
        QTest::newRow("text profile, age of four") << Text << 17 << "2000" << false << "" << false;
        QTest::newRow("text profile, sex in capitals") << Text << 15 << "MALE" << true << "Male" << false;
    }
    // The stored column serves twice, as the text the cell shows and as the slot after OK, since
    // both must agree. For a refused value it is empty in both places.
    void valuesAreStoredAsTheirFieldsHoldThem()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, slot);
        QFETCH(QString, given);
        QFETCH(bool, taken);
        QFETCH(QString, stored);
        QFETCH(bool, touched);
        ProfileFile record = ztest::sampleProfile(type);
        record.setSlot(slot, given);
        auto dialog = open(record);
        ztest::DialogDriver driver(dialog.get());
        zui::DataTable *grid = dialog->grid();
        const int row = slot - 1;
        QCOMPARE(driver.cellText(CDlgRemotePatient::IDC_GRID, row, 0), stored);
        QCOMPARE(grid->cellBackColor(row, 0).isValid(), !taken);
        // The tooltip gives the refused value in quotation marks. Searching with them keeps a
        // short value such as "X" from being found inside some other word of the text.
        QCOMPARE(grid->cellToolTip(row, 0).contains(QStringLiteral("\"%1\"").arg(given.trimmed())), !taken);
        if (!taken && QTest::currentDataTag() == QLatin1String("phone with letters"))
            ztest::saveScreenshot(dialog.get(), QStringLiteral("remote_patient_record_not_taken"));
        if (!taken && QTest::currentDataTag() == QLatin1String("text profile, sex Banana"))
            ztest::saveScreenshot(dialog.get(), QStringLiteral("remote_patient_record_text_profile"));
        if (touched)
            driver.editCell(CDlgRemotePatient::IDC_GRID, 0, 0, QStringLiteral("Baker"));
        driver.click(zui::IdOk);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->m_record.slot(slot), stored);
        // Nothing else of the record is lost on the way.
        const int rows = type == Full ? CDlgRemotePatient::FullRows : CDlgRemotePatient::PatientRows;
        // With the short grid the comparison ends at slot 27: a web form that was touched returns
        // the slots it does not show empty, as typedDateOfBirthIsStoredAsADate expects.
        const ProfileFile expected = inTheFieldsForm(record, rows);
        // Starts behind the names, because a touched record has "Baker" in slot 1. The slot under
        // test has been compared above, and the date of birth has a test of its own.
        for (int s = 4; s <= rows; ++s) {
            if (s != slot && s != ProfileFile::DateOfBirthSlot)
                QCOMPARE(dialog->m_record.slot(s), expected.slot(s));
        }
    }

    // A value typed into the dialog meets what typing into the form meets:
    // the phone and social security rows take their masks' digits alone; a
    // value its field would not take is told on "Add to database", its row
    // marked, and the dialog stays until it is put right: nothing typed is
    // dropped unseen.
    void valuesTypedHereMeetTheFieldsRules_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: taken at once
        QTest::addColumn<QString>("right");   // typed after the message
        QTest::addColumn<QString>("stored");
        // The mask drops the four letters as they are typed and keeps the ten digits, so nothing
        // is left to complain about and the first OK is accepted.
        QTest::newRow("phone, letters among the digits") << Full << 9 << "call2175550134"
                                                         << ""
                                                         << ""
                                                         << "(217)555-0134";
        QTest::newRow("social security of a text profile") << QByteArray() << 11 << "123x45y6789z"
                                                           << ""
                                                           << ""
                                                           << "123-45-6789";
        QTest::newRow("state spelled out") << Full << 5 << "Illinois"
                                           << "The HomeAddressState field does not take \"Illinois\"."
                                           << "il"
                                           << "IL";
        QTest::newRow("sex of a text profile") << QByteArray() << 14 << "Banana"
                                               << "The Sex field does not take \"Banana\"."
                                               << "female"
                                               << "Female";
        QTest::newRow("zip code of nine digits") << WebForm << 6 << "627041234"
                                                 << "The HomeAddressZipCode field does not take \"627041234\"."
                                                 << "62704"
                                                 << "62704";
        // The insurance column counts from 1 and the grid row from 0, hence the - 1: 27 + 19 - 1
        // is row 45, and slot 46 is read at the end.
        QTest::newRow("insured's sex") << Full << ProfileFile::PrimaryBase + ztest::InsuredSexColumn - 1 << "X"
                                       << "The Insured Sex field does not take \"X\"."
                                       << "Female"
                                       << "Female";
    }
    // Types a value and presses OK. If a message is expected, the dialog must still be open with
    // that row marked and current; the right value is then typed and OK pressed again. With an
    // empty message the first OK has to do.
    void valuesTypedHereMeetTheFieldsRules()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, right);
        QFETCH(QString, stored);
        // Declared before the dialog, so that it is destroyed after it and is in place for any
        // message box during the dialog's life.
        ztest::ScriptedMessages messages;
        auto dialog = open(ztest::sampleProfile(type));
        ztest::DialogDriver driver(dialog.get());
        driver.editCell(CDlgRemotePatient::IDC_GRID, row, 0, typed);
        driver.click(zui::IdOk);
        if (!message.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{message});
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->grid()->cellBackColor(row, 0).isValid());
            QCOMPARE(dialog->grid()->currentRow(), row);
            if (QTest::currentDataTag() == QLatin1String("state spelled out"))
                ztest::saveScreenshot(dialog.get(), QStringLiteral("remote_patient_record_typed_not_taken"));
            driver.editCell(CDlgRemotePatient::IDC_GRID, row, 0, right);
            driver.click(zui::IdOk);
        }
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Counted at the very end, so that a second message after the corrected value would fail
        // the test as well.
        QCOMPARE(messages.count(), message.isEmpty() ? 0 : 1);
        QCOMPARE(dialog->m_record.slot(row + 1), stored);
    }

    void typedDateOfBirthIsStoredAsADate()
    {
        ProfileFile record = ztest::sampleProfile(WebForm);
        // The given date is refused when the dialog opens, so the new one is typed into a cell
        // that is empty and marked; the mark must not stand in the way of a good date.
        record.setSlot(ProfileFile::DateOfBirthSlot, QStringLiteral("07/04/    "));
        // An insurance slot past the 27 rows. The typed date makes the dialog rebuild the record,
        // and in a web form this slot is not carried over, unlike slot 90 of a full profile.
        record.setSlot(40, QStringLiteral("ignored for a web form"));
        auto dialog = open(record);
        // Typed as digits alone; the mask supplies the slashes, and 12251980 becomes 12/25/1980.
        ztest::DialogDriver(dialog.get())
            .editCell(CDlgRemotePatient::IDC_GRID, CDlgRemotePatient::DateOfBirthRow, 0, QStringLiteral("12251980"));
        ztest::DialogDriver(dialog.get()).click(zui::IdOk);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->m_record.slot(ProfileFile::DateOfBirthSlot), QStringLiteral("12/25/1980"));
        // The rows a web form does not show come back empty.
        QCOMPARE(dialog->m_record.slot(40), QString());
    }

    void namesAreRequired_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        // Rows 0 and 2 are slots 1 and 3. Both are filled in the sample, so the one emptied by the
        // test is the only cause for a message, and exactly one is expected.
        QTest::newRow("last name") << 0 << QStringLiteral("Please enter a proper last name");
        QTest::newRow("first name") << 2 << QStringLiteral("Please enter a proper first name");
    }
    void namesAreRequired()
    {
        QFETCH(int, row);
        QFETCH(QString, message);
        ztest::ScriptedMessages messages;
        auto dialog = open(ztest::sampleProfile());
        ztest::DialogDriver driver(dialog.get());
        // Delete goes to whatever has the focus, so the cell has to be clicked first or the key
        // would miss it.
        driver.clickCell(CDlgRemotePatient::IDC_GRID, row, 0);
        driver.keyToFocus(Qt::Key_Delete);
        driver.click(zui::IdOk);
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(dialog->isVisible());

        // Put right, the record goes.
        driver.editCell(CDlgRemotePatient::IDC_GRID, row, 0, QStringLiteral("Baker"));
        driver.click(zui::IdOk);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->m_record.slot(row + 1), QStringLiteral("Baker"));
    }

    // The record's grid walked with Tab only (tests/support/GridWalk.h);
    // Escape after an edit asks first and No keeps the edit, with nothing
    // changed it closes at once.
    void gridByTabAndEscapeAfterAnEdit()
    {
        // One script serves all the dialogs of this test, so the count of 0 after the second one
        // also proves that the Tab walk raised no message.
        ztest::ScriptedMessages messages;
        {
            // The first two dialogs live in blocks of their own and are gone before the next one
            // opens, so that Escape, sent to the focus, cannot reach an earlier one.
            auto dialog = open(ztest::sampleProfile());
            // The walk returns its findings as texts, an empty list meaning none; joined by line
            // breaks they become the failure message.
            const QStringList faults = ztest::walkGridsByTab(dialog.get());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        {
            auto dialog = open(ztest::sampleProfile());
            ztest::DialogDriver d(dialog.get());
            d.keyToFocus(Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
            QCOMPARE(messages.count(), 0);
        }
        auto dialog = open(ztest::sampleProfile());
        ztest::DialogDriver d(dialog.get());
        d.editCell(CDlgRemotePatient::IDC_GRID, 0, 0, QStringLiteral("Jones"));
        // The answer has to be waiting before the key is sent, because the question is asked while
        // Escape is being handled.
        messages.answer(zui::IdNo);
        d.keyToFocus(Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QVERIFY(dialog->isVisible());
        QCOMPARE(d.cellText(CDlgRemotePatient::IDC_GRID, 0, 0), QStringLiteral("Jones"));
    }

    // Cancel asks as Escape does; Yes keeps the record as it came.
    void cancelKeepsTheRecord()
    {
        // A separate copy, so that the dialog's own m_record can be held against it after the
        // edit.
        const ProfileFile record = ztest::sampleProfile();
        int result = 0;
        CDlgRemotePatient dialog;
        dialog.m_record = record;
        ztest::ScriptedMessages messages;
        messages.answer(zui::IdYes);
        // Must be set up before DoModal, which does not return until the dialog is closed: the
        // edit and the Cancel run from inside it. The function captures nothing and works on the
        // window it is handed.
        ztest::whenModal([](QWidget *modal) {
            ztest::DialogDriver driver(modal);
            driver.editCell(CDlgRemotePatient::IDC_GRID, 0, 0, QStringLiteral("Jones"));
            driver.click(zui::IdCancel);
        });
        result = dialog.DoModal();
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        // DoModal itself is tested here, so the result is the id of the button; the tests that
        // only show the dialog read QDialog's result.
        QCOMPARE(result, int(zui::IdCancel));
        QVERIFY(dialog.m_record == record);
    }

    // Compares nothing itself: it saves the dialog twice, with the current cell at the start of
    // the patient's rows and then in the insurance rows.
    void screenshot()
    {
        ProfileFile record = ztest::sampleProfile();
        auto dialog = open(record);
        ztest::DialogDriver(dialog.get()).type(CDlgRemotePatient::IDC_NOTE, QStringLiteral("Sent by Dr. Wu's office"));
        dialog->grid()->setCurrentCell(0, 0);
        ztest::saveScreenshot(dialog.get(), QStringLiteral("remote_patient_record"));
        // Row 56 is slot 57, the first row of the secondary insurance.
        dialog->grid()->setCurrentCell(56, 0);
        ztest::saveScreenshot(dialog.get(), QStringLiteral("remote_patient_record_insurance"));
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file:
// its generated code needs the full class and has to be compiled behind it in the same unit.
ZENTA_TEST_CLASS(tst_DlgRemotePatient)
#include "tst_dlgremotepatient.moc"
