// The HCFA 1500 claim screen as an office uses it, hosted by a fixture of the
// main view: a patient's claim filled from the tables, the check groups, a
// company's boxes, the totals, the set-up button and the three kinds of
// print, read back with pdftotext and compared with the golden image.

#include "main/billing/CFormHCFA.h"

#include "main/billing/CDlgHCFASetup.h"
#include "main/billing/CDlgPrintType.h"
#include "main/billing/ElectronicHcfaImage.h"
#include "platform/db/Database.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageBox.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/pdf/CPdfReport.h"
#include "tests/main/billing/BillingFormOffice.h"
#include "platform/ui/DialogClosing.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/WindowWaits.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>

using Form = CFormHCFA;
using C = HcfaClaim;

namespace {

// Opened through zdb::Database and, for checks, by the sqlite3 tool, which reads the file without
// the form's help.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
// The id is also the start of the printed files' names, so changing it changes the paths the tests
// look for.
const QString Patient = QStringLiteral("DJ000042");
// Fixes today's date for the signature boxes, 01/15/07, and the stamp in the electronic image's
// name, 01-15-07-1430.
const QDateTime Written(QDate(2007, 1, 15), QTime(14, 30));
// The first line of a failed print's message; the cause follows after an empty line.
const QString PrintFailed = QStringLiteral("Error in printing the report");
const QString ImagePlaced = QStringLiteral("The report is placed in the 'ElectronicForms' folder.");

// The claim screen on a fixed clock.
class DatedClaim : public CFormHCFA
{
protected:
    // The form asks this method for the time. Without the override the signature dates and the
    // image's file name would change with each run, and the golden file could not be compared.
    QDateTime Now() const override { return Written; }
};

using Row = QMap<QString, QString>;

// John Q Doe, a Medicare patient.
const Row JohnDoe = {
    {"ID", Patient},
    {"LastName", "Doe"},
    {"MI", "Q"},
    {"FirstName", "John"},
    {"HomeAddress", "12 Elm Street"},
    {"HomeAddressCity", "Springfield"},
    {"HomeAddressState", "IL"},
    {"HomeAddressZipCode", "62701"},
    {"HomeAddressZipCodeExtension", "1234"},
    {"HomePhoneNumber", "(217) 555-0101"},
    {"DateofBirth", "7/4/1941"},
    {"Sex", "Male"},
    {"MaritalStatus", "Married"},
};

// Holds no patient id, since addCompany adds it; the same row can so be given to any patient.
const Row Medicare = {
    {"Type", "Primary Insurance"},
    {"Company Name", "MEDICARE PART B"},
    {"Company Address", "PO BOX 3000\r\nSPRINGFIELD IL 62708"},
    {"Insured ID#", "123456789A"},
    {"Insured Name", "Doe, John Q"},
    {"Insured Address", "12 Elm Street"},
    {"Insured City", "Springfield"},
    {"Insured State", "IL"},
    {"Insured ZipCode", "62701"},
    {"Insured Phone", "(217) 555-0101"},
    {"Insured DOB", "07/04/1941"},
    {"Insured Sex", "Male"},
    {"Relationship to Patient", "Self"},
    {"Insured Group#", "NONE"},
    {"Insured Employer", "RETIRED"},
    {"Insurance Plan Name", "MEDICARE PART B"},
    {"Another Health Plan", "No"},
};

// The keys are column names of the HCFA table. The two tax id flags are set apart, EIN on and SSN
// off, and a test that wants both on changes a copy.
const Row OfficeSetup = {
    {"m_str12PatientSignature", "SIGNATURE ON FILE"},
    {"m_str13InsuredSignature", "SIGNATURE ON FILE"},
    {"m_str25FederalTaxID", "36-1234567"},
    {"m_str31Signature", "ANN ADAMS MD"},
    {"m_str32FacultyNameAddress", "LAKESIDE SURGICAL CENTER\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611"},
    {"m_str33PhysicianNameAddress", "LAKESIDE CLINIC\r\n400 LAKE SHORE DRIVE\r\nCHICAGO IL 60611\r\n(312) 555-0100"},
    {"m_str33PIN", "P-778"},
    {"m_str33GBP", "G-44"},
    {"m_n25FedTaxID_SSN", "0"},
    {"m_n25FedTaxID_EIN", "1"},
};

// One office per test, with its own data folder. The host is declared after the folder and so
// destroyed before it, while the files the form uses still exist. Rows are added first, then
// start() shows the claim; the helpers that act on the form need start() to have run.
struct Office
{
    ztest::TestDataFolder folder;
    std::unique_ptr<ztest::FormHostFixture> host;

    // Opens the database anew at each call, so no connection is kept as a member between the steps
    // of a test.
    zdb::Database db() const { return zdb::Database::open(folder.path(), MainDatabase); }
    QString sql(const QString &statement) const { return ztest::sqlite(folder.filePath(MainDatabase), statement); }

    // A QMap walks its values in the order of its keys, the same order keys() returns, so each
    // value meets its own column.
    void addRow(const QString &table, const Row &row) const
    {
        QVariantList values;
        for (const QString &v : row)
            values << v;
        db().addRow(table, row.keys(), values);
    }
    void addPatient(const Row &row) const { addRow(QStringLiteral("PatientInformation"), row); }
    // The row is taken by value: adding the patient id must not change the shared constants such
    // as Medicare.
    void addCompany(const QString &patientId, Row row) const
    {
        row.insert(QStringLiteral("Patient ID"), patientId);
        addRow(QStringLiteral("FinancialCompanies"), row);
    }
    // Writes one column at a time. A column name can't be bound as a parameter, so it is quoted
    // into the statement while the value is bound. There is no WHERE: the update relies on the
    // table already having its row, as on an empty table it would change nothing.
    void setUpOffice(const Row &values = OfficeSetup) const
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            db().exec(QStringLiteral("UPDATE HCFA SET %1 = ?").arg(zdb::Database::quote(it.key())), {it.value()});
    }
    void addDiagnosis(const QString &code, const QString &description) const
    {
        db().exec(QStringLiteral("INSERT INTO Diagnosis (Code, Description) VALUES (?, ?)"), {code, description});
    }

    // The claim as the main view places it on a display 768 pixels high
    // under a header of 100: 770 wide, down to 90 pixels above the bottom.
    Form *start(const QString &patientId = Patient, int height = 768 - 100 - 90)
    {
        // By default the height is 768 - 100 - 90 = 578 pixels, too little for the whole claim, so
        // the form needs its vertical scroll bar and the helpers have to scroll to a control
        // before they use it.
        host = std::make_unique<ztest::FormHostFixture>(folder.path());
        host->currentPatientId = patientId;
        // The form begins 20 pixels left of the window and is 770 wide, so it ends at 750 inside
        // these 760.
        host->window()->resize(760, height);
        return host->show(new DatedClaim, QRect(-20, 0, 770, height));
    }
    // Unchecked cast; it holds because start() gives the host a DatedClaim, which is a CFormHCFA.
    Form *form() const { return static_cast<Form *>(host->form()); }
    ztest::DialogDriver driver() const { return ztest::DialogDriver(form()); }
    QString text(int id) const { return driver().text(id); }
    bool ticked(int id) const { return form()->checkBox(id)->isChecked(); }
    // Goes through the range of check box ids and returns the ticked ones of one group in rising
    // order; an empty list means the group has no tick. A box with an id outside 1152 to 1219
    // would go unseen.
    QList<int> tickedOf(C::Group group) const
    {
        QList<int> ids;
        // The group is tested first, because the range also holds ids of text boxes, such as 1164,
        // and those must not be asked for a tick.
        for (int id = 1152; id <= 1219; ++id)
            if (Form::groupOf(id) == group && ticked(id))
                ids << id;
        return ids;
    }
    // A click as a person makes it: the control is scrolled into view first.
    void click(int id) const
    {
        form()->scrollArea()->ensureWidgetVisible(driver().widget(id));
        driver().click(id);
    }
    // Clicks before typing, so the box has the focus. The focus is left there: a test of what
    // happens on leaving a box sends Return itself.
    void type(int id, const QString &text) const
    {
        form()->scrollArea()->ensureWidgetVisible(driver().widget(id));
        driver().click(id);
        driver().type(id, text);
    }
    // The row comes before the column, as in the driver's own editCell.
    void cell(int table, int row, int column, const QString &text) const
    {
        form()->scrollArea()->ensureWidgetVisible(driver().widget(table));
        driver().editCell(table, row, column, text);
    }
    // Drops a list and picks its row with the mouse.
    void choose(int listId, int row) const
    {
        auto *list = driver().as<CMultiColumnCombo>(listId);
        form()->scrollArea()->ensureWidgetVisible(list);
        const QRect face = list->rect();
        // Five pixels in from the right edge is where the list's drop button lies; a click further
        // left could land in the text part.
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(face.right() - 5, face.center().y()));
        QVERIFY(list->GetDroppedState());
        QAbstractItemView *view = list->listView();
        // visualRect gives a place within the viewport, so the mouse events go to the viewport and
        // not to the view around it.
        const QRect item = view->visualRect(view->model()->index(row, 0));
        QTest::mouseMove(view->viewport(), item.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        // A list still open would mean that the click did not pick a row.
        QVERIFY(!list->GetDroppedState());
    }
    // Print, choosing the print type's button (or Cancel).
    void print(int typeButton) const
    {
        // The handler is set up before the click on Print: the dialog is modal, and only something
        // already waiting can operate it.
        ztest::whenModal([typeButton](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            // The full form is preselected each time, also after another type was printed just
            // before.
            QVERIFY(d.as<QRadioButton>(CDlgPrintType::IDC_FULL_FORM)->isChecked());
            ztest::saveScreenshot(dialog, QStringLiteral("hcfa_print_type"));
            // Cancel closes the dialog without touching the types, so the preselected one must not
            // be printed.
            if (typeButton == zui::IdCancel) {
                d.click(zui::IdCancel);
                return;
            }
            d.click(typeButton);
            d.click(zui::IdOk);
        });
        click(Form::IDC_PRINT);
    }
    // Full form and text-only print share this name, so a second print replaces the first. A test
    // that compares the two has to read the first file before it prints again.
    QString pdfPath() const { return folder.filePath(QStringLiteral("PDFReport/") + Patient + "_HCFA1500.pdf"); }
};

} // namespace

// Each test fills an Office, starts the claim and checks it in up to three places: the boxes on
// the form, the HcfaClaim that TakeClaim() returns, and the files a print leaves. Messages collect
// in ScriptedMessages and documents to be opened in StandInOpener, so no real box or reader gets
// in the way.
class tst_FormHCFA : public QObject
{
    Q_OBJECT

private slots:
    // The ticks are given as control ids: 1159 male and 1160 female, then 1188 single, 1189
    // married and 1190 other. An empty list expects no tick in the group.
    void patientBoxes_data()
    {
        QTest::addColumn<QString>("mi");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("marital");
        QTest::addColumn<QString>("box2");
        QTest::addColumn<QList<int>>("sexTicks");
        QTest::addColumn<QList<int>>("maritalTicks");
        QTest::newRow("John Q Doe") << "Q"
                                    << "Male"
                                    << "Married"
                                    << "Doe , John , Q" << QList<int>{1159} << QList<int>{1189};
        // Without a middle initial its separator goes too: the name ends "Doe , John", with no
        // trailing comma.
        QTest::newRow("no middle initial") << ""
                                           << "Female"
                                           << "Single"
                                           << "Doe , John" << QList<int>{1160} << QList<int>{1188};
        // The sex is matched whatever its case, so MALE ticks the same box as Male.
        QTest::newRow("sex in capitals") << "Q"
                                         << "MALE"
                                         << "Other"
                                         << "Doe , John , Q" << QList<int>{1159} << QList<int>{1190};
        // A claim states no sex the record does not know.
        QTest::newRow("unknown sex, divorced") << "Q"
                                               << "Unknown"
                                               << "Divorced"
                                               << "Doe , John , Q" << QList<int>{} << QList<int>{};
        // The marital status, unlike the sex, has to be written exactly: MARRIED ticks nothing
        // where Married ticks 1189.
        QTest::newRow("no sex, status in capitals") << "Q"
                                                    << ""
                                                    << "MARRIED"
                                                    << "Doe , John , Q" << QList<int>{} << QList<int>{};
    }
    void patientBoxes()
    {
        QFETCH(QString, mi);
        QFETCH(QString, sex);
        QFETCH(QString, marital);
        QFETCH(QString, box2);
        QFETCH(QList<int>, sexTicks);
        QFETCH(QList<int>, maritalTicks);
        Office office;
        // A copy, so the changes of one row do not reach the next.
        Row patient = JohnDoe;
        patient["MI"] = mi;
        patient["Sex"] = sex;
        patient["MaritalStatus"] = marital;
        office.addPatient(patient);
        office.setUpOffice();
        ztest::ScriptedMessages messages;
        office.start();
        // Filling the claim brings up no message, not even for a sex or status it can't tick.
        QCOMPARE(messages.texts(), QStringList());

        QCOMPARE(office.text(Form::IDC_PATIENT_NAME), box2);
        QCOMPARE(office.tickedOf(C::PatientSex), sexTicks);
        QCOMPARE(office.tickedOf(C::MaritalStatus), maritalTicks);
        QCOMPARE(office.text(Form::IDC_PATIENT_STREET), QStringLiteral("12 Elm Street"));
        // City, state, ZIP code and phone, addressed by bare id.
        QCOMPARE(office.text(1164), QStringLiteral("Springfield"));
        QCOMPARE(office.text(1225), QStringLiteral("IL"));
        QCOMPARE(office.text(1226), QStringLiteral("62701"));
        QCOMPARE(office.text(1176), QStringLiteral("(217) 555-0101"));
        // The stored date in the date field's form.
        QCOMPARE(office.text(Form::IDC_PATIENT_BIRTH_DATE), QStringLiteral("07/04/1941"));
        // Today in boxes 12 and 31; the office's entries from the HCFA row.
        QCOMPARE(office.text(Form::IDC_PATIENT_SIGNATURE_DATE), QStringLiteral("01/15/07"));
        QCOMPARE(office.text(Form::IDC_PHYSICIAN_SIGNATURE_DATE), QStringLiteral("01/15/07"));
        QCOMPARE(office.text(Form::IDC_PATIENT_SIGNATURE), QStringLiteral("SIGNATURE ON FILE"));
        QCOMPARE(office.text(Form::IDC_TAX_ID), QStringLiteral("36-1234567"));
        // The office row has 1 in the EIN column and 0 in the SSN column.
        QCOMPARE(office.tickedOf(C::TaxIdKind), QList<int>{Form::IDC_EIN});
        // Read from the claim and not from the box: the claim keeps the stored CR LF breaks, while
        // a text box gives back plain line feeds.
        QCOMPARE(office.form()->TakeClaim().text(C::Facility), OfficeSetup["m_str32FacultyNameAddress"]);
        QCOMPARE(office.form()->TakeClaim().text(C::PatientZipExtension), QStringLiteral("1234"));
        // Nothing else is ticked; the amounts are nothing.
        for (int g = 0; g < C::GroupCount; ++g)
            if (g != C::PatientSex && g != C::MaritalStatus && g != C::TaxIdKind)
                QVERIFY(office.tickedOf(C::Group(g)).isEmpty());
        // An untouched amount shows $0.00 and is not blank.
        for (int id : {1220, 1221, 1222, 1206})
            QCOMPARE(office.text(id), QStringLiteral("$0.00"));
    }

    // The id has no row in PatientInformation. The claim opens all the same and keeps the id, and
    // the name is just the separator between two empty parts. With no patient chosen at all, the
    // name box is empty instead.
    void patientNotFoundGivesAnEmptyName()
    {
        Office office;
        office.start(QStringLiteral("ZZ000001"));
        QCOMPARE(office.text(Form::IDC_PATIENT_NAME), QStringLiteral(" , "));
        QVERIFY(office.tickedOf(C::PatientSex).isEmpty());
        QCOMPARE(office.form()->patientId(), QStringLiteral("ZZ000001"));
        QCOMPARE(office.form()->TakeClaim().text(C::CompanyName), QString());
    }

    // The check boxes of a group behave like radio buttons, and this tests the whole id range
    // instead of a few samples.
    void oneTickPerCheckGroup()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        // Every box of every group, clicked in turn, and each one twice.
        for (int id = 1152; id <= 1219; ++id) {
            // groupOf returns the group and writes the box's place within it here; the claim
            // stores that place, not the control id.
            int place = C::NoMark;
            const C::Group group = Form::groupOf(id, &place);
            // GroupCount stands for "in no group", which is the answer for the ids in the range
            // that are not check boxes.
            if (group == C::GroupCount)
                continue;
            // The second click hits a box already ticked. A plain check box would lose its tick;
            // here it has to stay.
            for (int twice = 0; twice < 2; ++twice) {
                office.click(id);
                QCOMPARE(office.tickedOf(group), QList<int>{id});
                QCOMPARE(office.form()->TakeClaim().marks[group], place);
            }
        }
        // Every group was clicked above, so each should still have its one tick. A sum equal to
        // the number of groups shows that clicks in one group left the ticks of the others alone.
        int groups = 0;
        for (int g = 0; g < C::GroupCount; ++g)
            groups += office.tickedOf(C::Group(g)).size();
        QCOMPARE(groups, int(C::GroupCount));
    }

    // Company name alone does not identify a row: two rows here share it, and the type decides
    // which one fills the boxes.
    void companyBoxesFromTheRowOfItsType()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.addCompany(Patient, Medicare);
        // The same company as the secondary insurance, for the wife's plan.
        office.addCompany(Patient, {{"Type", "Secondary Insurance"},
                                    {"Company Name", "MEDICARE PART B"},
                                    {"Company Address", "PO BOX 4000"},
                                    {"Insured ID#", "987654321B"},
                                    {"Insured Name", "Doe, Jane"},
                                    {"Insured DOB", "3/9/1945"},
                                    {"Insured Sex", "Unknown"},
                                    {"Relationship to Patient", "spouse"},
                                    {"Another Health Plan", "Yes"}});
        // Not listed: no type, no name, another patient's id in other letters.
        office.addCompany(Patient, {{"Company Name", "Aetna"}});
        office.addCompany(Patient, {{"Type", "Primary Financial"}});
        office.addCompany(QStringLiteral("dj000042"), {{"Type", "Primary Insurance"}, {"Company Name", "Other"}});
        Form *form = office.start();
        auto *list = office.driver().as<CMultiColumnCombo>(Form::IDC_COMPANY_LIST);
        // Five rows were added to the table and three of them must drop out. The last of the three
        // also shows that the patient id is compared with regard to case.
        QCOMPARE(list->GetRowCount(), 2);
        // Column 1 of the list carries the type, the only thing that tells its two rows apart for
        // the user.
        QCOMPARE(list->GetCellText(1, 1), QStringLiteral("Secondary Insurance"));
        // Nothing chosen yet: the insured's boxes are empty.
        QCOMPARE(office.text(Form::IDC_INSURED_ID), QString());

        ztest::ScriptedMessages messages;
        office.choose(Form::IDC_COMPANY_LIST, 0);
        QCOMPARE(form->companyName(), QStringLiteral("MEDICARE PART B"));
        QCOMPARE(form->companyType(), QStringLiteral("Primary Insurance"));
        QCOMPARE(office.text(Form::IDC_CARRIER_ADDRESS), QStringLiteral("PO BOX 3000\nSPRINGFIELD IL 62708"));
        // The same address in two forms: the box reports a line feed, the claim has the CR LF the
        // table stores.
        QCOMPARE(form->TakeClaim().text(C::CarrierAddress), QStringLiteral("PO BOX 3000\r\nSPRINGFIELD IL 62708"));
        QCOMPARE(office.text(Form::IDC_INSURED_ID), QStringLiteral("123456789A"));
        QCOMPARE(office.text(Form::IDC_INSURED_NAME), QStringLiteral("Doe, John Q"));
        QCOMPARE(office.text(Form::IDC_INSURED_STREET), QStringLiteral("12 Elm Street"));
        QCOMPARE(office.text(1173), QStringLiteral("Springfield"));
        QCOMPARE(office.text(1048), QStringLiteral("IL"));
        QCOMPARE(office.text(1175), QStringLiteral("62701"));
        QCOMPARE(office.text(1036), QStringLiteral("(217) 555-0101"));
        QCOMPARE(office.text(1177), QStringLiteral("NONE"));
        QCOMPARE(office.text(Form::IDC_INSURED_BIRTH_DATE), QStringLiteral("07/04/1941"));
        QCOMPARE(office.text(1180), QStringLiteral("RETIRED"));
        QCOMPARE(office.text(1181), QStringLiteral("MEDICARE PART B"));
        QCOMPARE(office.tickedOf(C::InsuredSex), QList<int>{Form::IDC_INSURED_MALE});
        // The stored "No" ticks a box of its own; it is not the same as having no answer, which
        // would leave the group empty.
        QCOMPARE(office.tickedOf(C::AnotherPlan), QList<int>{Form::IDC_ANOTHER_PLAN_NO});
        QCOMPARE(office.tickedOf(C::Relationship), QList<int>{Form::IDC_SELF});

        // The other type: only its row counts; what it lacks stays empty,
        // and texts it does not know tick nothing.
        office.choose(Form::IDC_COMPANY_LIST, 1);
        // The second choice comes after a full first one, so the empty street and group number
        // below show that the old company's values were cleared.
        QCOMPARE(form->companyType(), QStringLiteral("Secondary Insurance"));
        QCOMPARE(office.text(Form::IDC_CARRIER_ADDRESS), QStringLiteral("PO BOX 4000"));
        QCOMPARE(office.text(Form::IDC_INSURED_ID), QStringLiteral("987654321B"));
        QCOMPARE(office.text(Form::IDC_INSURED_NAME), QStringLiteral("Doe, Jane"));
        // Stored as 3/9/1945 and shown with two digits each for month and day.
        QCOMPARE(office.text(Form::IDC_INSURED_BIRTH_DATE), QStringLiteral("03/09/1945"));
        QCOMPARE(office.text(Form::IDC_INSURED_STREET), QString());
        QCOMPARE(office.text(1177), QString());
        QVERIFY(office.tickedOf(C::InsuredSex).isEmpty());
        // The row says "spouse" in small letters, which is not a text that ticks a relationship.
        QVERIFY(office.tickedOf(C::Relationship).isEmpty());
        QCOMPARE(office.tickedOf(C::AnotherPlan), QList<int>{1182});
        QCOMPARE(messages.count(), 0);
    }

    // The balance is the total less the amount paid, and both follow each entry. The steps build
    // on each other: changing one amount changes the sums expected further down.
    void totalsForSixCharges()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        for (int r = 0; r < 6; ++r)
            office.cell(Form::IDC_SERVICE_CHARGES, r, 0, QStringLiteral("10"));
        QCOMPARE(office.driver().cellText(Form::IDC_SERVICE_CHARGES, 5, 0), QStringLiteral("$10.00"));
        QCOMPARE(office.text(Form::IDC_TOTAL_CHARGE), QStringLiteral("$60.00"));
        QCOMPARE(office.text(Form::IDC_BALANCE_DUE), QStringLiteral("$60.00"));
        // No Return is sent, so the balance follows the typing itself: 60.00 - 15.50 = 44.50.
        office.type(Form::IDC_AMOUNT_PAID, QStringLiteral("15.50"));
        QCOMPARE(office.text(Form::IDC_BALANCE_DUE), QStringLiteral("$44.50"));
        office.type(Form::IDC_AMOUNT_PAID, QStringLiteral("70"));
        // Paying more than the total gives a negative balance, 60 - 70, with the minus before the
        // dollar sign.
        QCOMPARE(office.text(Form::IDC_BALANCE_DUE), QStringLiteral("-$10.00"));
        // Amounts that do not add up in binary fractions still add to the cent.
        office.cell(Form::IDC_SERVICE_CHARGES, 0, 0, QStringLiteral("0.10"));
        office.cell(Form::IDC_SERVICE_CHARGES, 1, 0, QStringLiteral("0.20"));
        // The six lines are now 0.10, 0.20 and four times 10.00, so 40.30.
        QCOMPARE(office.text(Form::IDC_TOTAL_CHARGE), QStringLiteral("$40.30"));
        // A charge that is no amount is refused where it is typed: the
        // line keeps the charge it showed, and so does the total.
        ztest::ScriptedMessages messages;
        office.cell(Form::IDC_SERVICE_CHARGES, 2, 0, QStringLiteral("ten"));
        QCOMPARE(messages.texts(), QStringList{billingtest::InvalidAmount});
        QCOMPARE(office.driver().cellText(Form::IDC_SERVICE_CHARGES, 2, 0), QStringLiteral("$10.00"));
        QCOMPARE(office.text(Form::IDC_TOTAL_CHARGE), QStringLiteral("$40.30"));
        // The paid 70 still stands from above: 40.30 - 70.00 = -29.70.
        QCOMPARE(office.text(Form::IDC_BALANCE_DUE), QStringLiteral("-$29.70"));
    }

    // The rows come from the shared billing test code, which also defines the columns fetched
    // below.
    void typedAmounts_data() { billingtest::typedAmountRows(); }
    void typedAmounts()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        // The shared routine does the typing and checking through three functions, one to fill a
        // line, one to read it back and one for the total, and so needs no control ids of this
        // form.
        billingtest::typeTheRowsAmounts(
            [&](int line, const QString &text) { office.cell(Form::IDC_SERVICE_CHARGES, line, 0, text); },
            [&](int line) { return office.driver().cellText(Form::IDC_SERVICE_CHARGES, line, 0); },
            [&] { return office.text(Form::IDC_TOTAL_CHARGE); });
        // A failed check inside a called function leaves only that function, so the test has to
        // look here and stop by itself.
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, shown);
        QFETCH(QString, total);
        // The electronic claim writes what the lines show, and nothing of a
        // refused one.
        const QString imagePath = office.form()->WriteElectronicImage();
        // An empty path means the image was not written.
        QVERIFY(!imagePath.isEmpty());
        QFile image(imagePath);
        QVERIFY(image.open(QIODevice::ReadOnly));
        const QByteArray bytes = image.readAll();
        // The image has amounts without dollar sign and thousands comma, so $1,234.50 on the form
        // is looked for as 1234.50.
        const auto written = [](const QString &money) { return QString(money).remove(u'$').remove(u',').toLatin1(); };
        // A row whose typed text is refused shows nothing, and then there is no amount to look
        // for.
        if (!shown.isEmpty())
            QVERIFY2(bytes.contains(written(shown)) && bytes.contains(written(total)), bytes.constData());
        // Fragments of the refused texts. They must not occur in the rest of the claim either, so
        // the patient's data has to stay free of them.
        for (const char *piece : {"e3", "2,3", "2abc", "abc"})
            QVERIFY2(!bytes.contains(piece), piece);
    }

    // The dates of service (24 A, from and to) take dates only: a text that
    // is none is refused where it is typed, with the date boxes' message,
    // and the cell gets back what it held; a date and an emptied cell stay.
    void serviceDatesAreDatesOnly_data()
    {
        // Column 0 is the from date and column 1 the to date, so both get a refused entry. The
        // expected text is either the date entered first or the newly typed one.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("told");
        // The form of the date is right, only the day does not exist in February, so a check of
        // digits and slashes alone would let it pass.
        QTest::newRow("from, a day no month has") << 0 << "02/30/2024" << "01/15/2024" << true;
        QTest::newRow("to, two dates run together") << 1 << "01/16/202401/17/2024" << "01/15/2024" << true;
        QTest::newRow("from, letters") << 0 << "soon" << "01/15/2024" << true;
        QTest::newRow("to, a date") << 1 << "01/16/2024" << "01/16/2024" << false;
    }
    void serviceDatesAreDatesOnly()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, told);
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        ztest::ScriptedMessages messages;
        // Puts a good date in first. Without it, a refusal could not be told from a cell that had
        // simply been empty.
        office.cell(Form::IDC_SERVICE_LINES, 2, column, QStringLiteral("01/15/2024"));
        QCOMPARE(messages.texts(), QStringList());
        office.cell(Form::IDC_SERVICE_LINES, 2, column, typed);
        // The message begins and ends with a space, and the comparison counts both.
        QCOMPARE(messages.texts(),
                 told ? QStringList{QStringLiteral(" Invalid date entered. Please reenter a proper date ")}
                      : QStringList());
        QCOMPARE(office.driver().cellText(Form::IDC_SERVICE_LINES, 2, column), shown);
    }

    // Fixes the limit for one amount: 999999999.99 is taken, 1000000000 is not. Both the charge
    // lines and the single amount boxes are tried.
    void amountsNoOfficeCanMeanAreRefusedWhereTyped()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        ztest::ScriptedMessages messages;
        const QString invalid = QStringLiteral(" Invalid amount entered. Please reenter a proper amount ");
        for (int r = 0; r < 6; ++r)
            office.cell(Form::IDC_SERVICE_CHARGES, r, 0, QStringLiteral("900000000000000"));
        // Each of the six lines gives its own message; the cells held nothing before and hold
        // nothing after.
        QCOMPARE(messages.texts(), QStringList(6, invalid));
        QCOMPARE(office.driver().cellText(Form::IDC_SERVICE_CHARGES, 0, 0), QString());
        QCOMPARE(office.text(Form::IDC_TOTAL_CHARGE), QStringLiteral("$0.00"));
        messages.clear();
        for (int r = 0; r < 6; ++r)
            office.cell(Form::IDC_SERVICE_CHARGES, r, 0, QStringLiteral("999999999.99"));
        QCOMPARE(messages.texts(), QStringList());
        // Six times 999,999,999.99, exact to the cent.
        QCOMPARE(office.text(Form::IDC_TOTAL_CHARGE), QStringLiteral("$5,999,999,999.94"));

        // The boxes: told when the box is left, which keeps its amount and the focus.
        office.type(Form::IDC_AMOUNT_PAID, QStringLiteral("100"));
        // Return leaves the box, and that is when the amount is checked and put into the money
        // format.
        office.driver().key(Form::IDC_AMOUNT_PAID, Qt::Key_Return);
        QCOMPARE(office.text(Form::IDC_AMOUNT_PAID), QStringLiteral("$100.00"));
        office.type(Form::IDC_AMOUNT_PAID, QStringLiteral("1000000000"));
        office.driver().key(Form::IDC_AMOUNT_PAID, Qt::Key_Return);
        QCOMPARE(messages.texts(), QStringList{invalid});
        QCOMPARE(office.text(Form::IDC_AMOUNT_PAID), QStringLiteral("$100.00"));
        // The refused billion must not count: 5,999,999,999.94 less the 100.00 kept from before.
        QCOMPARE(office.text(Form::IDC_BALANCE_DUE), QStringLiteral("$5,999,999,899.94"));
        QVERIFY(office.driver().as<zui::CurrencyEdit>(Form::IDC_AMOUNT_PAID)->lineEdit()->hasFocus());
        office.type(Form::IDC_LAB_CHARGES, QStringLiteral("99999999999"));
        office.driver().key(Form::IDC_LAB_CHARGES, Qt::Key_Return);
        // The message list was not cleared, so it holds one entry for the amount paid and one for
        // the lab charges.
        QCOMPARE(messages.texts(), QStringList(2, invalid));
        // This box had no earlier amount, so it goes back to $0.00.
        QCOMPARE(office.text(Form::IDC_LAB_CHARGES), QStringLiteral("$0.00"));
}

    // Tab and Shift+Tab go from cell to cell of the claim's tables, on to
    // the next line after the last column; what is typed after them lands
    // in the cell reached.
    void tabMovesThroughTheClaimTables()
    {
        // The keys go to whatever has the focus and not to a named control, so a Tab that left the
        // table would send the typed text astray and fail the checks.
        Office office;
        office.addPatient(JohnDoe);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        const ztest::DialogDriver d = office.driver();
        auto *lines = d.as<zui::DataTable>(Form::IDC_SERVICE_LINES);
        form->scrollArea()->ensureWidgetVisible(lines);
        d.clickCell(Form::IDC_SERVICE_LINES, 0, 3);
        d.keyToFocus(Qt::Key_Tab);
        QCOMPARE(lines->currentColumn(), 4);
        // Typed right after the Tab, without a click, so the reached cell must open its editor
        // from the keys alone.
        d.keysToFocus(QStringLiteral("99213"));
        d.keyToFocus(Qt::Key_Tab);
        d.keyToFocus(Qt::Key_Tab);
        d.keyToFocus(Qt::Key_Tab);
        // From column 4 three Tabs lead to 5, to 6 and past the last column to the next line. The
        // QPoint holds the column as x and the row as y.
        QCOMPARE(QPoint(lines->currentColumn(), lines->currentRow()), QPoint(0, 1));
        d.keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QPoint(lines->currentColumn(), lines->currentRow()), QPoint(6, 0));
        d.keysToFocus(QStringLiteral("1"));
        d.keyToFocus(Qt::Key_Return);
        // The cell that was clicked at the start stays empty: the typing went to the cell after
        // it.
        QCOMPARE(d.cellText(Form::IDC_SERVICE_LINES, 0, 3), QString());
        QCOMPARE(d.cellText(Form::IDC_SERVICE_LINES, 0, 4), QStringLiteral("99213"));
        QCOMPARE(d.cellText(Form::IDC_SERVICE_LINES, 0, 6), QStringLiteral("1"));

        auto *charges = d.as<zui::DataTable>(Form::IDC_SERVICE_CHARGES);
        form->scrollArea()->ensureWidgetVisible(charges);
        d.clickCell(Form::IDC_SERVICE_CHARGES, 0, 0);
        d.keysToFocus(QStringLiteral("10"));
        d.keyToFocus(Qt::Key_Tab);
        // One Tab has already left column 0. This sends one for each further column, which ends on
        // column 0 of the next line however many columns the table has.
        for (int column = 1; column < charges->columnCount(); ++column)
            d.keyToFocus(Qt::Key_Tab);
        QCOMPARE(QPoint(charges->currentColumn(), charges->currentRow()), QPoint(0, 1));
        d.keysToFocus(QStringLiteral("5"));
        d.keyToFocus(Qt::Key_Return);
        // Both charges count, 10 and 5, although the first was finished by Tab and the second by
        // Return.
        QCOMPARE(office.text(Form::IDC_TOTAL_CHARGE), QStringLiteral("$15.00"));
        QCOMPARE(messages.texts(), QStringList());
    }

    // Hidden for another screen and shown again for its patient (the
    // same button again), the claim keeps what was typed; another patient
    // asks first, and No starts that patient's claim.
    void showingTheClaimAgainKeepsWhatWasTyped()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.setUpOffice();
        office.start();
        // One entry of each kind: a tick, a text box, a table cell and a box the office setup had
        // filled.
        office.click(1153);
        office.type(1203, QStringLiteral("typed"));
        office.cell(Form::IDC_SERVICE_LINES, 0, 4, QStringLiteral("99213"));
        office.type(Form::IDC_PATIENT_SIGNATURE, QStringLiteral("typed signature"));
        ztest::ScriptedMessages messages;
        // Hiding succeeds without a question, as the check for no messages below confirms; the
        // changed claim is not lost by it.
        QVERIFY(office.host->hideScreen());
        office.host->showScreen();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.text(1203), QStringLiteral("typed"));
        QVERIFY(office.ticked(1153));
        QCOMPARE(office.driver().cellText(Form::IDC_SERVICE_LINES, 0, 4), QStringLiteral("99213"));
        QCOMPARE(office.text(Form::IDC_PATIENT_NAME), QStringLiteral("Doe , John , Q"));
        // No patient: the question, then an empty claim, nothing of the last one.
        messages.answer(zui::IdNo);
        QVERIFY(office.host->choose(QString()));
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("The claim was changed since it was last printed.\nPrint the claim "
                                            "before another patient's claim takes its place ?")});
        QCOMPARE(office.text(1203), QString());
        // Truly empty, not the bare separator that an unknown patient id gives.
        QCOMPARE(office.text(Form::IDC_PATIENT_NAME), QString());
        QCOMPARE(office.text(Form::IDC_PATIENT_STREET), QString());
        QVERIFY(office.tickedOf(C::PatientSex).isEmpty());
    }

    // Ticks set from the office row do not pass through the one-tick rule that clicks follow, so
    // both boxes can be on. The claim has a single mark for the group and takes the first place,
    // 0, which is the SSN.
    void bothTaxIdKindsInTheRowMarkTheFirst()
    {
        Office office;
        office.addPatient(JohnDoe);
        Row both = OfficeSetup;
        both["m_n25FedTaxID_SSN"] = "1";
        // The margins are written as texts and must come back as numbers, sign and fraction
        // included.
        both["m_dXMargin"] = "-3.5";
        both["m_dYMargin"] = "12";
        office.setUpOffice(both);
        Form *form = office.start();
        QVERIFY(office.ticked(Form::IDC_SSN));
        QVERIFY(office.ticked(Form::IDC_EIN));
        QCOMPARE(form->TakeClaim().marks[C::TaxIdKind], 0);
        QCOMPARE(form->xOffset(), -3.5);
        QCOMPARE(form->yOffset(), 12.0);
    }

    // Saving the setup has to reach both the table and the claim already on the screen, whose
    // boxes were filled before the dialog opened.
    void setupButtonFillsTheClaim()
    {
        Office office;
        office.addPatient(JohnDoe);
        Form *form = office.start();
        ztest::ScriptedMessages messages;
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.type(CDlgHCFASetup::IDC_FEDERAL_TAX_ID, QStringLiteral("123-45-6789"));
            d.click(CDlgHCFASetup::IDC_SSN);
            d.type(CDlgHCFASetup::IDC_PHYSICIAN_SIGNATURE, QStringLiteral("ANN ADAMS MD"));
            d.type(CDlgHCFASetup::IDC_BILLING_PHYSICIAN, QStringLiteral("LAKESIDE CLINIC"));
            // Return inside this box starts a new line; it must not press the dialog's default
            // button. The two lines are stored with CR LF between them.
            QTest::keyClick(d.widget(CDlgHCFASetup::IDC_BILLING_PHYSICIAN), Qt::Key_Return);
            QTest::keyClicks(d.widget(CDlgHCFASetup::IDC_BILLING_PHYSICIAN), QStringLiteral("CHICAGO IL"));
            d.type(CDlgHCFASetup::IDC_PIN, QStringLiteral("P-1"));
            d.type(CDlgHCFASetup::IDC_X_MARGIN, QStringLiteral("-2.5"));
            d.type(CDlgHCFASetup::IDC_Y_MARGIN, QStringLiteral("4"));
            ztest::saveScreenshot(dialog, QStringLiteral("hcfa_setup_dialog"));
            d.click(CDlgHCFASetup::IDC_SAVE);
        });
        office.click(Form::IDC_SETUP);
        // Waits for the new value, so the checks after it see the claim once it is filled again.
        ZENTA_TRY_COMPARE(office.text(Form::IDC_TAX_ID), QStringLiteral("123-45-6789"));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.tickedOf(C::TaxIdKind), QList<int>{Form::IDC_SSN});
        QCOMPARE(office.text(Form::IDC_PHYSICIAN_SIGNATURE), QStringLiteral("ANN ADAMS MD"));
        QCOMPARE(form->TakeClaim().text(C::BillingPhysician), QStringLiteral("LAKESIDE CLINIC\r\nCHICAGO IL"));
        QCOMPARE(office.text(Form::IDC_PIN), QStringLiteral("P-1"));
        QCOMPARE(form->xOffset(), -2.5);
        QCOMPARE(form->yOffset(), 4.0);
        // The SSN click also set the EIN flag to 0 in the row. The margin typed as 4 is read back
        // as 4.0, a real number, and hex shows the line break in the address.
        QCOMPARE(office.sql(QStringLiteral("SELECT m_str25FederalTaxID, m_n25FedTaxID_SSN, m_n25FedTaxID_EIN, "
                                           "m_dXMargin, m_dYMargin, hex(m_str33PhysicianNameAddress) FROM HCFA")),
                 QStringLiteral("123-45-6789|1|0|-2.5|4.0|")
                     + QString::fromLatin1(QByteArray("LAKESIDE CLINIC\r\nCHICAGO IL").toHex().toUpper()));

        // Cancel after typing asks as Escape does; Yes leaves the claim and
        // the row as they were.
        ztest::whenModal([](QWidget *dialog) {
            ztest::DialogDriver d(dialog);
            d.type(CDlgHCFASetup::IDC_FEDERAL_TAX_ID, QStringLiteral("99-9999999"));
            // The typed tax id makes this a change, so Cancel brings up a question before the
            // dialog closes.
            d.click(CDlgHCFASetup::IDC_CANCEL);
        });
        messages.answer(zui::IdYes);
        office.click(Form::IDC_SETUP);
        // Yes here means dropping what was typed, so the number from the first save is expected on
        // the form and in the table.
        QCOMPARE(messages.texts(), QStringList{zui::dropChangesQuestion()});
        QCOMPARE(office.text(Form::IDC_TAX_ID), QStringLiteral("123-45-6789"));
        QCOMPARE(office.sql(QStringLiteral("SELECT m_str25FederalTaxID FROM HCFA")), QStringLiteral("123-45-6789"));
    }

    // Rows are added out of order and with gaps to show what the lists make of them.
    void diagnosisListsByCode()
    {
        Office office;
        office.addPatient(JohnDoe);
        // The spaces at the end are cut from the code in the list and so in the claim.
        office.addDiagnosis(QStringLiteral("719.46  "), QStringLiteral("Pain in joint, lower leg"));
        office.addDiagnosis(QStringLiteral("715.16"), QString());
        office.addDiagnosis(QString(), QString());
        office.start();
        auto *first = office.driver().as<CMultiColumnCombo>(Form::IDC_DIAGNOSIS1);
        // Of the three rows the one without a code is left out; a missing description is no reason
        // to drop a row.
        QCOMPARE(first->GetRowCount(), 2);
        // 715.16 was added second and comes first, as the lists are sorted by code.
        QCOMPARE(first->GetCellText(0, 0), QStringLiteral("715.16"));
        QCOMPARE(first->GetCellText(0, 1), QString());
        QCOMPARE(first->GetCellText(1, 0), QStringLiteral("719.46"));
        // The ids of the diagnosis lists follow one another, so adding 3 reaches the fourth list,
        // which is diagnoses[3] in the claim.
        office.choose(Form::IDC_DIAGNOSIS1 + 3, 1);
        QCOMPARE(office.form()->TakeClaim().diagnoses[3], QStringLiteral("719.46"));

        // The codes edited and saved: the lists are read again, choices gone.
        office.db().exec(QStringLiteral("INSERT INTO Diagnosis (Code, Description) VALUES ('250.00', 'Diabetes')"));
        // The new code was put in the table directly. Pressing OK in the codes dialog is enough to
        // have the lists read it.
        ztest::whenModal([](QWidget *dialog) { ztest::DialogDriver(dialog).click(zui::IdOk); });
        office.click(Form::IDC_CODES);
        ZENTA_TRY_COMPARE(first->GetRowCount(), 3);
        QCOMPARE(first->GetCellText(0, 0), QStringLiteral("250.00"));
        // After the new code, row 1 would be another diagnosis; a choice kept by its row number
        // would silently change.
        QCOMPARE(office.form()->TakeClaim().diagnoses[3], QString());
    }

    // The whole claim typed as the office does, then printed as the
    // electronic image: the golden file, byte for byte.
    void typedClaimGivesTheGoldenImage()
    {
        // The golden file holds the result of exactly these entries, the patient rows and the
        // fixed clock. A change to any of them needs a new golden file.
        Office office;
        office.addPatient(JohnDoe);
        office.addCompany(Patient, Medicare);
        office.setUpOffice();
        office.addDiagnosis(QStringLiteral("715.16"), QStringLiteral("Osteoarthrosis, localized, primary, lower leg"));
        office.addDiagnosis(QStringLiteral("719.46"), QStringLiteral("Pain in joint, lower leg"));
        Form *form = office.start();
        office.choose(Form::IDC_COMPANY_LIST, 0);
        office.click(Form::IDC_MEDICARE);
        for (int id : {1195, 1197, 1199, 1205, 1218})
            office.click(id);
        office.type(1042, QStringLiteral("01022007"));
        office.type(1200, QStringLiteral("ANN ADAMS MD"));
        office.type(1201, QStringLiteral("A12345"));
        office.type(1209, QStringLiteral("PA-778"));
        office.type(1217, QStringLiteral("DJ000042"));
        office.choose(Form::IDC_DIAGNOSIS1, 0);
        office.choose(Form::IDC_DIAGNOSIS1 + 1, 1);
        // An empty text marks a cell that is skipped and not typed into.
        const QStringList lines[] = {{"01/15/2007", "01/15/2007", "11", "", "99213", "25", "1"},
                                     {"01/15/2007", "01/15/2007", "11", "", "20610", "", "1"}};
        const QStringList charges[] = {{"1234.50", "1"}, {"95", "1"}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 7; ++c)
                if (!lines[r][c].isEmpty())
                    office.cell(Form::IDC_SERVICE_LINES, r, c, lines[r][c]);
            for (int c = 0; c < 2; ++c)
                office.cell(Form::IDC_SERVICE_CHARGES, r, c, charges[r][c]);
        }
        QCOMPARE(office.driver().cellText(Form::IDC_SERVICE_LINES, 0, 0), QStringLiteral("01/15/2007"));
        // 1234.50 + 95.00; the thousands comma appears on the form only and is not typed.
        QCOMPARE(office.text(Form::IDC_TOTAL_CHARGE), QStringLiteral("$1,329.50"));
        QCOMPARE(office.text(Form::IDC_BALANCE_DUE), QStringLiteral("$1,329.50"));
        // The entries scrolled the form down; the picture is wanted from the top.
        form->scrollArea()->ensureVisible(0, 0);
        ztest::saveScreenshot(form, QStringLiteral("hcfa_claim_form"));
        // Made tall enough for the second picture to show more of the claim than the usual height
        // allows.
        office.host->window()->resize(760, 1000);
        form->setGeometry(-20, 0, 770, 1000);
        ztest::saveScreenshot(office.host->window(), QStringLiteral("hcfa_claim_form_whole"));

        ztest::ScriptedMessages messages;
        office.print(CDlgPrintType::IDC_ELECTRONIC);
        QCOMPARE(messages.texts(), QStringList{ImagePlaced});
        // Patient id, then the fixed date and time as 01-15-07-1430.
        const QString path = office.folder.filePath(
            QStringLiteral("ElectronicForms/DJ000042_01-15-07-1430_HCFAImage.txt"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The source folder comes from the environment, so the test needs ZENTA_SOURCE_DIR set
        // when it runs.
        QFile golden(QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR"))
                         .filePath(QStringLiteral("tests/main/billing/golden/medicare_claim.txt")));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        // Both files are opened without the Text flag, so line ends are compared as they stand on
        // the disk.
        QCOMPARE(written.readAll(), golden.readAll());

        // The full form as a PDF, opened for the user.
        ztest::StandInOpener viewer;
        office.print(CDlgPrintType::IDC_FULL_FORM);
        // Still only the message of the electronic print: a PDF announces itself by being opened.
        QCOMPARE(messages.texts(), QStringList{ImagePlaced});
        QCOMPARE(viewer.urls().size(), 1);
        QCOMPARE(viewer.documents({office.pdfPath()}), QStringList{office.pdfPath()});
        // One page of 612 x 792 points, which is US letter, 8.5 x 11 inches at 72 points to the
        // inch.
        ZTEST_VERIFY_PDF(office.pdfPath(), 1, QSizeF(612, 792));
        const QString text = ztest::pdfText(office.pdfPath());
        // The printed patient name reads back with other spacing than the box on the form, where
        // it is "Doe , John , Q".
        for (const char *value : {"MEDICARE PART B", "123456789A", "Doe,John, Q", "99213", "$1,234.50", "$1,329.50",
                                  "36-1234567", "715.16", "LAKESIDE CLINIC"})
            QVERIFY2(text.contains(QLatin1String(value)), value);
        ztest::pdfPagePng(office.pdfPath(), 1, QStringLiteral("hcfa_claim_pdf"), 100);
    }

    void textOnlyPdfMovedByTheMargins()
    {
        // Prints the same claim twice, first over the form's picture and then as text alone, and
        // measures how far the words moved between the two.
        Office office;
        office.addPatient(JohnDoe);
        Row setup = OfficeSetup;
        // A positive x margin moves to the right; a negative y margin moves down the page.
        setup["m_dXMargin"] = "20";
        setup["m_dYMargin"] = "-30";
        office.setUpOffice(setup);
        office.start();
        office.type(1217, QStringLiteral("ACCT-77"));
        ztest::StandInOpener viewer;
        ztest::ScriptedMessages messages;
        office.print(CDlgPrintType::IDC_FULL_FORM);
        // The words and the size are taken now, because the next print writes to the same path.
        const QList<ztest::PdfWord> full = ztest::pdfWords(office.pdfPath());
        const qint64 fullSize = QFileInfo(office.pdfPath()).size();
        // The tool prints two heading lines and then one line for each picture, so 3 line breaks
        // mean one picture and 2 mean none.
        QCOMPARE(ztest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), office.pdfPath()}).count('\n'),
                 3);
        office.print(CDlgPrintType::IDC_TEXT_ONLY);
        QCOMPARE(messages.count(), 0);
        // Both prints were opened, one document each.
        QCOMPARE(viewer.urls().size(), 2);
        // The same file name, without the picture.
        QCOMPARE(viewer.documents({office.pdfPath()}).last(), office.pdfPath());
        QCOMPARE(ztest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), office.pdfPath()}).count('\n'),
                 2);
        // Nor does it carry the picture unseen.
        QVERIFY(QFileInfo(office.pdfPath()).size() * 10 < fullSize);
        const QList<ztest::PdfWord> textOnly = ztest::pdfWords(office.pdfPath());
        ztest::pdfPagePng(office.pdfPath(), 1, QStringLiteral("hcfa_claim_text_only_pdf"), 60);
        for (const QString &word : {QStringLiteral("ACCT-77"), QStringLiteral("36-1234567"), QStringLiteral("P-778"),
                                    QStringLiteral("Doe,John,")}) {
            const QList<ztest::PdfWord> a = ztest::pdfFind(full, word);
            const QList<ztest::PdfWord> b = ztest::pdfFind(textOnly, word);
            // The word must occur once in each file, or the positions of two different words might
            // be compared.
            QVERIFY2(a.size() == 1 && b.size() == 1, qPrintable(word));
            // 20 pixels of the form picture right and 30 down (pdftotext
            // counts y from the top): on the letter page made from the
            // 2550 x 3300 picture, 20 x 612 / 2550 and 30 x 792 / 3300 points.
            QVERIFY2(qAbs(b[0].xMin - a[0].xMin - 20 * 612.0 / 2550) < 0.01, qPrintable(word));
            // The expected shifts are 4.8 points to the right and 7.2 points down, with a
            // hundredth of a point left for rounding.
            QVERIFY2(qAbs(b[0].yMin - a[0].yMin - 30 * 792.0 / 3300) < 0.01, qPrintable(word));
        }
    }

    // Covers every trace a print could leave: an opened document, a message, the PDF and the
    // electronic image.
    void cancelledPrintWritesNothing()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        ztest::StandInOpener viewer;
        ztest::ScriptedMessages messages;
        office.print(zui::IdCancel);
        QVERIFY(viewer.urls().isEmpty());
        QCOMPARE(messages.count(), 0);
        QVERIFY(!QFile::exists(office.pdfPath()));
        // Hidden files are listed as well, so a partly written file under a dotted name would also
        // be found.
        QVERIFY(QDir(office.folder.filePath(QStringLiteral("ElectronicForms")))
                    .entryList(QDir::Files | QDir::Hidden)
                    .isEmpty());
    }

    // Opening the document fails, but the PDF has been written by then and must be whole, so the
    // user can still open it another way.
    void noPdfReaderIsTold()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        ztest::StandInOpener viewer(3);
        ztest::ScriptedMessages messages;
        office.print(CDlgPrintType::IDC_FULL_FORM);
        QCOMPARE(viewer.urls().size(), 1);
        // The message stands alone and the print's failure line is absent, as the print itself
        // succeeded.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("PDF reader was not found. Please make sure it has beed installed.")});
        ZTEST_VERIFY_PDF(office.pdfPath(), 1, QSizeF(612, 792));
    }

    // A claim whose file cannot be written is told in one box: the print's
    // line, then the writer's words (a full disk as such, and that room is
    // wanted); nothing opens.
    void unwritableClaimIsToldOnce_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("cause");
        // The %1 is replaced by the PDF's path when the test compares the message.
        QTest::newRow("file's place taken") << false << QStringLiteral("\"%1\" is a folder, not a file.");
        QTest::newRow("disk full") << true
                                   << QStringLiteral("The disk that holds \"%1\" is full.\n")
                                          + CPdfReport::MakeRoomMessage;
    }
    void unwritableClaimIsToldOnce()
    {
        QFETCH(bool, diskFull);
        QFETCH(QString, cause);
        if (diskFull)
            ZTEST_WHERE_DISKS_MOUNT();
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        // Declared after the office and so destroyed before it: the full disk lies inside the
        // office's folder and has to go first.
        std::unique_ptr<ztest::FullDisk> full;
        if (diskFull) {
            // Only the report folder lies on the small disk; the database beside it can still be
            // used.
            full = std::make_unique<ztest::FullDisk>(office.folder.filePath(QStringLiteral("PDFReport")));
            // Where such a disk can't be set up the row is skipped, with the reason, and does not
            // count as failed.
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
            QVERIFY(full->fill());
        } else {
            // A folder in the claim's place cannot be replaced by a file.
            QVERIFY(QDir().mkpath(office.pdfPath() + QStringLiteral("/held")));
        }
        ztest::StandInOpener viewer;
        ztest::ScriptedMessages messages;
        office.print(CDlgPrintType::IDC_FULL_FORM);
        // The print's line, an empty line, then the cause with the path in it, all in a single
        // box.
        QCOMPARE(messages.texts(), QStringList{PrintFailed + QStringLiteral("\n\n") + cause.arg(office.pdfPath())});
        QVERIFY(viewer.urls().isEmpty());
    }

    // Two prints that can't succeed, each checked for what it tells and for what it must not claim
    // or destroy.
    void failedOutputsNeverReportSuccess()
    {
        Office office;
        office.addPatient(JohnDoe);
        office.start();
        // An earlier claim, and no form picture to draw the new one over.
        QVERIFY(QDir().mkpath(office.folder.filePath(QStringLiteral("PDFReport"))));
        // Stands in the exact place the new PDF would take, so an early overwrite would show.
        QFile old(office.pdfPath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier claim");
        old.close();
        QVERIFY(QFile::remove(office.folder.filePath(QStringLiteral("HCFA1500.jpg"))));
        ztest::StandInOpener viewer;
        ztest::ScriptedMessages messages;
        // A text-only print draws no picture, yet it too fails without the file.
        office.print(CDlgPrintType::IDC_TEXT_ONLY);
        // One box: the print's line, then the writer's words of what it
        // could not read.
        QCOMPARE(messages.count(), 1);
        const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
        QCOMPARE(said.line, PrintFailed);
        QVERIFY2(said.cause.startsWith(QStringLiteral("This file could not be made: there is no file "))
                     && said.cause.contains(QLatin1String("HCFA1500.jpg")),
                 qPrintable(said.cause));
        QVERIFY(viewer.urls().isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The failed print must leave the older file as it was, neither emptied nor removed.
        QCOMPARE(old.readAll(), QByteArray("earlier claim"));

        // A file where the image folder should be.
        messages.clear();
        const QString folder = office.folder.filePath(QStringLiteral("ElectronicForms"));
        // The folder has to go before a file can take its name.
        QVERIFY(QDir(folder).removeRecursively());
        ztest::writeFile(folder);
        office.print(CDlgPrintType::IDC_ELECTRONIC);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("The electronic claim image could not be written in "
                                                              "the 'ElectronicForms' folder.\n\n\"%1\" is a file, not "
                                                              "a folder.")
                                                   .arg(folder)});
        // A failed image must not be followed by the message that it was placed.
        QVERIFY(!messages.contains(ImagePlaced));
    }

    void scrollsWithItsBarsOnly()
    {
        Office office;
        office.addPatient(JohnDoe);
        Form *form = office.start();
        QScrollBar *bar = form->scrollArea()->verticalScrollBar();
        // At the office's usual height the claim is taller than the form, so the vertical bar
        // shows, while the width fits and needs no bar.
        QVERIFY(bar->isVisible());
        QVERIFY(!form->scrollArea()->horizontalScrollBar()->isVisible());
        // The position is taken relative to the form and not to the scrolled area, so it changes
        // when the area scrolls.
        const QPoint before = office.driver().widget(Form::IDC_TAX_ID)->mapTo(form, QPoint());
        // The wheel does nothing.
        QWheelEvent wheel(QPointF(300, 300), form->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the viewport, one notch downward, which an ordinary scroll area would
        // answer by scrolling.
        QApplication::sendEvent(form->scrollArea()->viewport(), &wheel);
        QCOMPARE(form->scrollPosition(), QPoint(0, 0));
        // The bar moves the fields (and the picture under them) together.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(form->scrollPosition().y() > 0);
        const QPoint after = office.driver().widget(Form::IDC_TAX_ID)->mapTo(form, QPoint());
        // The field went up by exactly the distance scrolled, with no shift sideways.
        QCOMPARE(after, before - QPoint(0, form->scrollPosition().y()));
    }

    // Without the form's picture the claim still works, its fields in their
    // frames on white, and nothing is said; a picture refused for the size
    // it would decode into (every office account may replace the file) is
    // told, naming the file and why, and never decoded.
    void withoutItsPicture_data()
    {
        QTest::addColumn<QString>("seed"); // a file of fuzz/corpus/bitmap, or none
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("told");
        // A missing file and one that is not a picture are both passed over in silence; only the
        // two with impossible sizes bring up a message.
        QTest::newRow("missing") << QString() << false << QString();
        QTest::newRow("not a picture") << QString() << true << QString();
        // 6000 x 5000 is 30 million pixels. Each side is allowed, so it is the file's 130 bytes
        // that give it away.
        QTest::newRow("6000 x 5000 in 130 bytes")
            << "bmp-top-down-6000x5000.bmp" << true
            << "The picture %1 is too large for its file: 6000 x 5000 pixels cannot come from 130 bytes, so it is "
               "not a picture that can be used.";
        // Here one side alone breaks the limit: 16777214 is far above 65535, whatever the file's
        // length.
        QTest::newRow("2 x 16777214 in 70 bytes")
            << "bmp-top-down-2x16777214.bmp" << true
            << "The picture %1 is too large: 2 x 16777214 pixels. Pictures with sides of up to 65535 pixels can be "
               "used.";
    }
    void withoutItsPicture()
    {
        QFETCH(QString, seed);
        QFETCH(bool, present);
        QFETCH(QString, told);
        Office office;
        office.addPatient(JohnDoe);
        const QString picture = office.folder.filePath(QStringLiteral("hcfa.bmp"));
        // The picture supplied with the folder has to go first, as QFile::copy does not overwrite
        // an existing file.
        QVERIFY(QFile::remove(picture));
        if (!seed.isEmpty())
            QVERIFY(QFile::copy(
                qEnvironmentVariable("ZENTA_SOURCE_DIR") + QStringLiteral("/fuzz/corpus/bitmap/") + seed, picture));
        else if (present)
            ztest::writeFile(picture);
        // Set up before the form, because the message comes while the form is being shown.
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        if (told.isEmpty()) {
            QCOMPARE(messages.count(), 0);
        } else {
            // The path appears in the platform's own notation, so the separators are converted
            // before the comparison.
            QCOMPARE(messages.texts(), QStringList{told.arg(QDir::toNativeSeparators(picture))});
        }
        QVERIFY(!form->hasPicture());
        // With no picture to draw the lines of the form, the boxes need frames of their own to be
        // seen.
        QVERIFY(office.driver().as<zui::MaskEdit>(Form::IDC_PATIENT_NAME)->lineEdit()->hasFrame());
        QCOMPARE(office.text(Form::IDC_PATIENT_NAME), QStringLiteral("Doe , John , Q"));
        // A click and its tick show that the controls do not depend on the picture.
        office.click(Form::IDC_MEDICARE);
        QCOMPARE(office.tickedOf(C::Coverage), QList<int>{Form::IDC_MEDICARE});
        if (!present)
            ztest::saveScreenshot(form, QStringLiteral("hcfa_claim_without_picture"));
    }
};

// The test class is declared in this source file, so its moc file is included below and not built
// from a header.
ZENTA_TEST_CLASS(tst_FormHCFA)
#include "tst_formhcfa.moc"
