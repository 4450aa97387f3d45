// The insurance invoice screen as an office uses it, hosted by a fixture of
// the main view: an invoice to one of the patient's companies with its
// verification, codes, services and the tracking of the bill, the balance,
// the number from the invoice counter, the PastDue row, paging, the delete
// behind the erase password and the insurance bill PDF.

#include "main/billing/CFormChargesCompany.h"

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/HorizontalUpDown.h"
#include "platform/ui/PvComboBox.h"
#include "shared/dialogs/CDlgPassword.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/main/billing/BillingFormOffice.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToldFailure.h"

#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include <memory>

using Form = CFormChargesCompany;
using ztest::TestLogins;

namespace {

// Tests compare message boxes with these strings by exact equality, so a change of wording on the
// screen must be repeated here.
const QString GrayRefused = QStringLiteral("No editing is allowed in gray cells");
// The blanks at both ends belong to the text. It is a warning and not a refusal: editingRules
// shows the typed amount being kept after it, and on a gray cell it comes ahead of GrayRefused.
const QString SelectCompanyFirst = QStringLiteral(
    " Please select a company from the COMPANY SELECTOR prior to editing ");
const QString OldInvoice = QStringLiteral("No editing is allowed in old invoices. Make a new one and try again");

// An amount as the data layer stores it.
QVariant amount(double dollars)
{
    // The table holds amounts as scaled integers: a saved $175.00 reads back as 1750000, ten
    // thousand units to the dollar. Amounts bound into SQL therefore go through Currency and are
    // not passed as plain doubles. The conversion result is dereferenced unchecked, so pass only
    // amounts it can hold.
    return zdb::Currency::fromDouble(dollars)->toVariant();
}

// Rows are seeded by the constructor, and a test adds its own with storeInvoice or exec before it
// calls start(), which opens the screen on them. After that the helpers work the screen through
// driver(), while counter() and sql() read the database directly, so a test can tell what is shown
// from what was saved.
struct Office : billingtest::BillingFormOffice<Form>
{
    // SM000042 is the patient the screen opens on unless start() is given another ID.
    Office()
        : BillingFormOffice(QStringLiteral("SM000042"))
    {
        // John Doe gets neither companies nor invoices. That makes DJ000013 the patient for the
        // empty company selector and the target of the refused patient change.
        exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, MI, FirstName) VALUES "
                            "('SM000042', 'Smith', 'J', 'Ann'), ('DJ000013', 'Doe', '', 'John')"));
        // Of the three titles only 'Doctor' qualifies for the provider list; 'Dr.' and 'surgeon'
        // are there to be left out.
        exec(QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", MI, \"First Name\") VALUES "
                            "('1', 'Doctor', 'Quinn', '', 'Michaela'), ('2', 'Dr.', 'Short', '', 'Title'), "
                            "('3', 'surgeon', 'House', 'M', 'Greg')"));
        // 470 goes in last but is expected at index 1, so the selector does not follow insertion
        // order. The row with an empty code still counts as an entry, which makes three.
        exec(QStringLiteral("INSERT INTO Diagnosis (Code, Description) VALUES ('786.2', 'Cough'), "
                            "('', 'Unlisted'), ('470', 'Deviated septum')"));
        // Septoplasty is inserted first but fillInvoice picks it at row 1, after Rhinoplasty. A
        // further procedure here could shift that row and change the code saved.
        exec(QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('30520', 'Septoplasty'), "
                            "('30400', 'Rhinoplasty')"));
        // Two of these four rows reach the selector of SM000042: Blue Shield and Visa. The lower
        // case ID belongs to another patient because IDs are compared exactly, and the row with a
        // NULL name is passed over.
        exec(QStringLiteral("INSERT INTO FinancialCompanies (\"Patient ID\", Type, \"Company Name\") VALUES "
                            "('SM000042', 'Primary Insurance', 'Blue Shield'), "
                            "('SM000042', 'Primary Credit Card', 'Visa'), "
                            "('sm000042', 'Secondary Insurance', 'Other patient'), "
                            "('SM000042', 'Secondary Insurance', NULL)"));
        // The counter holds the last number given out, so the next saved invoice becomes
        // INV000042.
        exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Invoices\" = 41"));
    }
    QString counter() const { return sql(QStringLiteral("SELECT \"nNumber of Invoices\" FROM Configuration")); }
    // A stored invoice: billed, paid and its balance.
    void storeInvoice(const QString &number, const QString &company, double billed, double paid, double balance) const
    {
        // The billed amount is bound twice, as the amount of service 1 and as the bill submitted.
        // The balance is stored as given, not worked out from the other two, so the caller must
        // keep the three consistent, as in 500, 300 and 200. Type is fixed, which is why a stored
        // Visa invoice is labelled Primary Insurance.
        exec(QStringLiteral("INSERT INTO PatientFinancial (\"Patient ID\", \"Invoice date\", \"Invoice Number\", "
                            "\"Company Name\", Type, \"Diagnosis Code 1\", \"Diagnosis Type 1\", \"Service# 1 Date\", "
                            "\"Service# 1 Procedure\", \"Service# 1 Amount\", \"Bill Submitted Date\", "
                            "\"Bill Submitted Amount\", \"Payment Recieved Amount\", \"Balance Due Amount\", Notes) "
                            "VALUES ('SM000042', '05/01/2024', ?, ?, 'Primary Insurance', '470', 'Deviated septum', "
                            "'2024-04-20', 'Septoplasty', ?, '2024-05-01', ?, ?, ?, 'Claim sent')"),
             {number, company, amount(billed), amount(billed), amount(paid), amount(balance)});
    }

    zui::DataTable *tracking() const { return driver().as<zui::DataTable>(Form::IDC_TRACKING); }
    QString cell(int row, int column) const { return tracking()->text(row, column); }
    // Types into a tracking cell and leaves it with Tab. The 0 replaces the closing Enter of a
    // plain editCell call, which would move the current cell along as editingRules shows. The Tab
    // goes to whatever has the focus, so nothing may take the focus between the two calls.
    void type(int row, int column, const QString &text) const
    {
        driver().editCell(Form::IDC_TRACKING, row, column, text, 0);
        driver().keyToFocus(Qt::Key_Tab);
    }
    zui::PvComboBox *selector(int id) const { return driver().as<zui::PvComboBox>(id); }
    // Chooses a row of a selector as a user does, with the keyboard.
    void choose(int id, int row) const
    {
        // Real key presses are used so that the screen reacts as it does to a user. The walk goes
        // downwards only: asked for a row above the current one, it presses nothing and the check
        // at the end still passes.
        QComboBox *combo = selector(id)->comboBox();
        combo->setFocus();
        // With nothing selected the index is -1 and the first Down reaches row 0. For row 1 the
        // loop then adds one more press.
        if (combo->currentIndex() < 0)
            QTest::keyClick(combo, Qt::Key_Down);
        // The limit of 20 presses ends the loop when the screen refuses the selection and the
        // index never moves.
        for (int step = 0; step < 20 && combo->currentIndex() < row; ++step)
            QTest::keyClick(combo, Qt::Key_Down);
        // A failure here is recorded and returns from this helper only; the calling test runs on
        // to its next statement.
        QCOMPARE_GE(combo->currentIndex(), row);
    }
    // Fills an invoice that can be saved without any message: services of 100, 50 and 25, so a
    // bill of 175. Several tests rely on these amounts and rows, so a change here alters their
    // expected totals.
    void fillInvoice() const
    {
        // The company comes first because editing the tracking table without one raises the
        // SelectCompanyFirst warning, and callers expect no messages.
        choose(Form::IDC_COMPANY, 0);
        choose(Form::IDC_DIAGNOSIS1, 1);
        choose(Form::IDC_PROCEDURE1, 1);
        driver().editCell(Form::IDC_VERIFICATION, 0, 0, QStringLiteral("04/15/2024"));
        // Row 6 of the verification table is the one saved as "Verified By".
        driver().editCell(Form::IDC_VERIFICATION, 6, 0, QStringLiteral("Kim at Blue Shield"));
        type(0, 0, QStringLiteral("04/20/2024"));
        type(0, 1, QStringLiteral("Septoplasty"));
        type(0, 2, QStringLiteral("Quinn, Michaela"));
        type(0, 3, QStringLiteral("100"));
        type(1, 3, QStringLiteral("50"));
        type(2, 3, QStringLiteral("25"));
        // Only the date of this row is typed. Its amount cell is gray and is filled by the screen
        // from the service amounts.
        type(Form::RowBillSubmitted, 0, QStringLiteral("05/01/2024"));
    }
};

using billingtest::answerPassword;
using billingtest::MainDatabase;

} // namespace

// Each test builds its own Office and counts on the seeded state, such as a counter of 41, so no
// test may depend on rows left by another.
class tst_FormChargesCompany : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so that a login set in the environment of whoever runs them has
    // no influence.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Staff titled otherwise ("Dr.") are no doctors: while the doctor list
    // is empty the provider cells of the service lines say which title it
    // takes; with a doctor on the staff they say nothing.
    void emptyDoctorListNamesItsTitle_data()
    {
        QTest::addColumn<bool>("retitled");
        QTest::newRow("staff titled Dr.") << true;
        QTest::newRow("staff as stored") << false;
    }
    void emptyDoctorListNamesItsTitle()
    {
        QFETCH(bool, retitled);
        Office office;
        // The title is changed before start(), so the screen opens with no doctor to list.
        if (retitled)
            office.exec(QStringLiteral("UPDATE Employees SET Title = 'Dr.'"));
        office.start();
        for (int row = Form::RowService1; row < Form::RowService1 + 5; ++row) {
            QCOMPARE(office.tracking()->cellPlaceholder(row, Form::ColProvider),
                     retitled ? QStringLiteral("(no staff titled Doctor)") : QString());
            // One comparison covers both data rows: the tooltip must begin with this sentence when
            // the staff is retitled and must not when Quinn is a doctor. The rest of the tooltip
            // is left unchecked.
            QCOMPARE(office.tracking()->cellToolTip(row, Form::ColProvider)
                         .startsWith(QLatin1String("The doctor list shows the staff whose title is Doctor,")),
                     retitled);
        }
    }

    void firstInvoiceNumberedFromTheCounter()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // The patient's named companies, compared exactly, in table order.
        zui::PvComboBox *company = office.selector(Form::IDC_COMPANY);
        QCOMPARE(company->count(), 2);
        QCOMPARE(company->itemText(1, 0), QStringLiteral("Visa"));
        QCOMPARE(company->itemText(1, 1), QStringLiteral("Primary Credit Card"));
        // The selector IDs run on from IDC_DIAGNOSIS1, so adding 4 reaches the fifth one, which
        // must be filled like the first.
        QCOMPARE(office.selector(Form::IDC_DIAGNOSIS1 + 4)->count(), 3);
        QCOMPARE(office.selector(Form::IDC_DIAGNOSIS1)->itemText(1, 0), QStringLiteral("470"));
        // Doctors only, by their title in any letter case.
        QCOMPARE(office.tracking()->cellList(0, 2), QStringLiteral("Quinn, Michaela\t"));
        // A patient without stored invoices opens straight on a new one, so no click on New is
        // needed here. The label then counts 0 of 0, whereas New pressed beside stored invoices
        // shows " New Invoice".
        QVERIFY(form->IsNewInvoice());
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 0  of 0 "));

        office.fillInvoice();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(office.driver().text(Form::IDC_COMPANY_LABEL), QStringLiteral("  Blue Shield  (Primary Insurance)"));
        // 100 + 50 + 25 = 175. With no previous balance and nothing paid, the balance due is the
        // same amount.
        QCOMPARE(office.cell(Form::RowBillSubmitted, 3), QStringLiteral("$175.00"));
        QCOMPARE(office.cell(Form::RowBalanceDue, 3), QStringLiteral("$175.00"));
        office.driver().type(Form::IDC_NOTES, QStringLiteral("Claim sent by mail"));
        ztest::saveScreenshot(form, QStringLiteral("formchargescompany"));

        office.driver().click(Form::IDC_SAVE);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        // The number is the patient ID, "-INV" and the counter plus one, padded to six digits: 41
        // gives 000042. The new count is written back by the same save.
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000042-INV000042"));
        QCOMPARE(office.counter(), QStringLiteral("42"));
        // Columns come back joined by bars. The codes chosen in the selectors are saved along with
        // their descriptions, and the two amounts appear in stored units, 1750000 for $175.00.
        QCOMPARE(office.sql(
                     QStringLiteral("SELECT \"Invoice Number\", \"Company Name\", Type, \"Diagnosis Code 1\", "
                                    "\"Diagnosis Type 1\", \"Procedure Code 1\", \"Procedure Type 1\", "
                                    "\"Verified By\", \"Service# 1 Procedure\", \"Service# 1 Provider\", "
                                    "\"Bill Submitted Amount\", \"Balance Due Amount\", Notes FROM PatientFinancial")),
                 QStringLiteral(
                     "SM000042-INV000042|Blue Shield|Primary Insurance|470|Deviated septum|30520|"
                     "Septoplasty|Kim at Blue Shield|Septoplasty|Quinn, Michaela|1750000|1750000|Claim sent by mail"));
        // Unlike the invoice, PastDue holds the balance as formatted text.
        QCOMPARE(office.sql(QStringLiteral("SELECT * FROM PastDue")), QStringLiteral("SM000042|0||$175.00|"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 1  of 1 "));
        QVERIFY(!form->IsNewInvoice());
        QCOMPARE(office.host->flagsRaised, 1);

        // Saved again, the row is updated, not added.
        office.type(Form::RowPaymentReceived, 3, QStringLiteral("175"));
        // A date typed in the balance row leaves the PastDue row unchanged in all but its amount.
        office.type(Form::RowBalanceDue, 0, QStringLiteral("06/30/2024"));
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*), \"Payment Recieved Amount\" FROM PatientFinancial")),
                 QStringLiteral("1|1750000"));
        // Paid in full, 175 - 175 = 0, the patient's PastDue row stays with $0.00 and is neither
        // removed nor doubled.
        QCOMPARE(office.sql(QStringLiteral("SELECT * FROM PastDue")), QStringLiteral("SM000042|0||$0.00|"));
        // An update keeps its invoice number, so the counter must not move.
        QCOMPARE(office.counter(), QStringLiteral("42"));
    }

    void balance()
    {
        // Previous balance 40 from the last invoice; services 100, 50, 25;
        // paid 60; discount 10; patient payment 5; responsibility 30.
        Office office;
        office.storeInvoice(QStringLiteral("SM000042-INV000007"), QStringLiteral("Blue Shield"), 40, 0, 40);
        ztest::ScriptedMessages messages;
        office.start();
        // With an invoice stored the screen opens on that one, so New has to be pressed before
        // filling.
        office.driver().click(Form::IDC_NEW);
        QCOMPARE(office.cell(Form::RowPreviousBalance, 3), QStringLiteral("$40.00"));
        office.fillInvoice();
        office.type(Form::RowPaymentReceived, 3, QStringLiteral("60"));
        office.type(Form::RowAppliedDiscount, 3, QStringLiteral("10"));
        office.type(Form::RowPatientResponsibility, 3, QStringLiteral("30"));
        office.type(Form::RowPatientPayment, 3, QStringLiteral("5"));
        QCOMPARE(office.cell(Form::RowBillSubmitted, 3), QStringLiteral("$175.00"));
        // 40 + 175 - 60 - 10 - 5 = 140. The patient responsibility of 30 is not taken off; if it
        // were, this would read $110.00.
        QCOMPARE(office.cell(Form::RowBalanceDue, 3), QStringLiteral("$140.00"));
        QVERIFY(messages.texts().isEmpty());
    }

    void typedAmounts_data() { billingtest::typedAmountRows(); }
    void typedAmounts()
    {
        Office office;
        office.start();
        office.driver().click(Form::IDC_NEW);
        office.choose(Form::IDC_COMPANY, 0);
        // The shared rows know nothing of this table, so they are given three callbacks: type an
        // amount into a line, read that line back, and read the bill total. Lines are counted from
        // 0, hence the offset from RowService1.
        billingtest::typeTheRowsAmounts(
            [&](int line, const QString &text) { office.type(Form::RowService1 + line, 3, text); },
            [&](int line) { return office.cell(Form::RowService1 + line, 3); },
            [&] { return office.cell(Form::RowBillSubmitted, 3); });
    }

    void amountsNoOfficeCanMeanAreRefusedWhereTyped()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        office.driver().click(Form::IDC_NEW);
        office.fillInvoice();
        QCOMPARE(office.cell(Form::RowBillSubmitted, 3), QStringLiteral("$175.00"));
        // The texts are read before the bad input instead of being written out, so the test holds
        // whatever an untouched payment cell shows.
        const QString serviceHeld = office.cell(1, 3);
        const QString paymentHeld = office.cell(Form::RowPaymentReceived, 3);
        // Both amounts consist of digits only, so it is their size that is refused. The message
        // comes once for each cell, at the moment of typing and not at save.
        office.type(1, 3, QStringLiteral("900000000000000"));
        office.type(Form::RowPaymentReceived, 3, QStringLiteral("1000000000"));
        QCOMPARE(messages.texts(),
                 QStringList(2, QStringLiteral(" Invalid amount entered. Please reenter a proper amount ")));
        // Refused, each cell keeps what it showed, and the service still
        // counts its amount.
        QCOMPARE(office.cell(1, 3), serviceHeld);
        QCOMPARE(office.cell(Form::RowPaymentReceived, 3), paymentHeld);
        // The bill still includes the 50 of the refused cell; had that been dropped, it would read
        // $125.00.
        QCOMPARE(office.cell(Form::RowBillSubmitted, 3), QStringLiteral("$175.00"));
    }

    void runningBalance()
    {
        // The first billed 500, paid 300, owes 200; the second billed 100:
        // it carries 200 and owes 300; a new invoice starts from 300.
        Office office;
        // The later number is inserted first and both invoices carry the same date, so opening on
        // INV000100 shows that neither insertion order nor date decides which is the latest.
        office.storeInvoice(QStringLiteral("SM000042-INV000100"), QStringLiteral("Visa"), 100, 0, 100);
        office.storeInvoice(QStringLiteral("SM000042-INV000099"), QStringLiteral("Blue Shield"), 500, 300, 200);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000042-INV000100"));
        // The stored balance of INV000100 is its own 100. The screen adds what earlier invoices
        // left open, 500 - 300 = 200, and shows 300 as due.
        QCOMPARE(office.cell(Form::RowPreviousBalance, 3), QStringLiteral("$200.00"));
        QCOMPARE(office.cell(Form::RowBalanceDue, 3), QStringLiteral("$300.00"));
        QCOMPARE(office.driver().text(Form::IDC_COMPANY_LABEL), QStringLiteral("  Visa  (Primary Insurance)"));
        office.spin(false);
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000042-INV000099"));
        QCOMPARE(office.selector(Form::IDC_DIAGNOSIS1)->text(), QStringLiteral("470"));
        QCOMPARE(office.cell(0, 1), QStringLiteral("Septoplasty"));
        // There is no older invoice to go to, so this step must end on record 1.
        office.spin(false);
        QCOMPARE(form->currentRecord(), 1);
        office.driver().click(Form::IDC_NEW);
        QCOMPARE(office.cell(Form::RowPreviousBalance, 3), QStringLiteral("$300.00"));
        // A new invoice has no services yet, so what it owes is the balance carried over.
        QCOMPARE(office.cell(Form::RowBalanceDue, 3), QStringLiteral("$300.00"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral(" New Invoice"));
        QVERIFY(messages.texts().isEmpty());
    }

    void serviceAmountRequired()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillInvoice();
        // Only the first service is set to 0. The other two still add up to 75, yet the save is
        // refused, so a positive total is not enough.
        office.type(0, 3, QStringLiteral("0"));
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral(" Please enter a Service Amount --Service#1 Row-- prior to saving ")});
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientFinancial")), QStringLiteral("0"));
        // A refused save must not use up a number, or the invoice numbers would show gaps.
        QCOMPARE(office.counter(), QStringLiteral("41"));
        QVERIFY(form->IsModified());
    }

    void failedSaveAfterYesKeepsTheInvoice_data()
    {
        // Leaving the screen has two ways, and both must respect a save that fails after the user
        // agreed to it.
        QTest::addColumn<bool>("close");
        QTest::newRow("patient change") << false;
        QTest::newRow("close") << true;
    }
    void failedSaveAfterYesKeepsTheInvoice()
    {
        // Yes to the question, and the save refused (no service amount): the
        // typed invoice, its changes and the screen stay.
        QFETCH(bool, close);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillInvoice();
        office.type(0, 3, QStringLiteral("0"));
        // The answer is queued before the action, because the question comes up while the click or
        // the patient change is still running.
        messages.answer(zui::IdYes);
        if (close)
            office.driver().click(Form::IDC_CLOSE);
        else
            QVERIFY(!office.host->choose(QStringLiteral("DJ000013")));
        // The order matters: the question first, then the reason why the save was refused.
        QCOMPARE(messages.texts(),
                 QStringList({QStringLiteral("Save changes to Comapny Charges ?"),
                              QStringLiteral(" Please enter a Service Amount --Service#1 Row-- prior to saving ")}));
        QVERIFY(form->IsModified());
        QVERIFY(form->isVisible());
        QCOMPARE(form->patientId(), QStringLiteral("SM000042"));
        QCOMPARE(form->companyName(), QStringLiteral("Blue Shield"));
        QCOMPARE(office.cell(1, 3), QStringLiteral("$50.00"));
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientFinancial")), QStringLiteral("0"));
    }

    void companyOfAStoredInvoiceStays()
    {
        Office office;
        office.storeInvoice(QStringLiteral("SM000042-INV000007"), QStringLiteral("Blue Shield"), 40, 0, 40);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        QComboBox *company = office.selector(Form::IDC_COMPANY)->comboBox();
        company->setFocus();
        // A single key press is sent instead of calling choose(), whose final check needs the row
        // to move, while here the company must stay.
        QTest::keyClick(company, Qt::Key_Down);
        QCOMPARE(messages.texts(), QStringList{OldInvoice});
        QCOMPARE(form->companyName(), QStringLiteral("Blue Shield"));
        QCOMPARE(office.driver().text(Form::IDC_COMPANY_LABEL), QStringLiteral("  Blue Shield  (Primary Insurance)"));
    }

    void editingRules()
    {
        Office office;
        ztest::ScriptedMessages messages;
        // This patient has no companies, so the warning cannot be avoided by choosing one and
        // comes up at the edits below.
        office.start(QStringLiteral("DJ000013"));
        // No company yet: a warning, and the edit goes on.
        QCOMPARE(office.selector(Form::IDC_COMPANY)->count(), 0);
        office.driver().editCell(Form::IDC_TRACKING, 0, 3, QStringLiteral("5"));
        QCOMPARE(messages.texts(), QStringList{SelectCompanyFirst});
        QCOMPARE(office.cell(0, 3), QStringLiteral("$5.00"));
        // Gray cells refuse.
        for (const QPoint &rc : {QPoint(Form::RowBillSubmitted, 3), QPoint(Form::RowPreviousBalance, 0),
                                 QPoint(Form::RowBalanceDue, 3), QPoint(Form::RowPatientPayment, 1)}) {
            // QPoint serves as a pair here, x for the row and y for the column. The messages are
            // cleared for each cell so that the pair below belongs to that cell alone.
            messages.clear();
            office.driver().editCell(Form::IDC_TRACKING, rc.x(), rc.y(), QStringLiteral("5"), 0);
            // The missing company does not stop the edit, so the check for gray cells still runs
            // and adds its refusal second.
            QCOMPARE(messages.texts(), QStringList({SelectCompanyFirst, GrayRefused}));
        }
        // Enter moves along: Date to Service, Amount to the next row's Date.
        messages.clear();
        // These edits end with Enter, the default of editCell, because the move after Enter is
        // what is tested.
        office.driver().editCell(Form::IDC_TRACKING, 1, 0, QStringLiteral("05/02/2024"));
        QCOMPARE(office.tracking()->currentColumn(), 1);
        office.driver().editCell(Form::IDC_TRACKING, 1, 3, QStringLiteral("7"));
        QCOMPARE(office.tracking()->currentRow(), 2);
        QCOMPARE(office.tracking()->currentColumn(), 0);
        // Enter on a cell not being edited passes over it, opening nothing.
        office.tracking()->setCurrentCell(2, 2);
        // The key goes to the table itself with no editor open. From the provider cell it leads to
        // the amount, and the next one leads to the first cell of row 3.
        office.driver().key(Form::IDC_TRACKING, Qt::Key_Return);
        QVERIFY(!office.tracking()->isEditing());
        QCOMPARE(office.tracking()->currentRow(), 2);
        QCOMPARE(office.tracking()->currentColumn(), 3);
        office.driver().key(Form::IDC_TRACKING, Qt::Key_Return);
        QCOMPARE(office.tracking()->currentRow(), 3);
        QCOMPARE(office.tracking()->currentColumn(), 0);
        // The provider cell that was passed over is still empty, so Enter picked nothing from its
        // list.
        QCOMPARE(office.cell(2, 2), QString());
    }

    void deleteBehindTheErasePassword()
    {
        Office office;
        office.storeInvoice(QStringLiteral("SM000042-INV000007"), QStringLiteral("Blue Shield"), 40, 0, 40);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // The reply is arranged before the click, which asks for the password before it returns.
        // The upper case form must fail, which shows that letter case counts.
        answerPassword(TestLogins::ErasePassword.toUpper());
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Need a proper password to proceed.")});
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientFinancial")), QStringLiteral("1"));
        messages.clear();
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PatientFinancial")), QStringLiteral("0"));
        // With its last invoice gone the screen turns to a new one, where there is nothing stored
        // to delete and the button is hidden.
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral(" New Invoice"));
        QVERIFY(!office.driver().widget(Form::IDC_DELETE)->isVisible());
        QVERIFY(form->IsNewInvoice());
    }

    // A delete the database refuses is told in one box, the screen's line
    // first and the database's text after it.
    void failedDeleteIsToldOnce()
    {
        Office office;
        office.storeInvoice(QStringLiteral("SM000042-INV000007"), QStringLiteral("Blue Shield"), 40, 0, 40);
        ztest::ScriptedMessages messages;
        office.start();
        // Renaming the table after start() lets the screen load its invoice normally and makes
        // only the later delete fail, with a genuine database error. The row stays countable under
        // the new name.
        office.sql(QStringLiteral("ALTER TABLE PatientFinancial RENAME TO Elsewhere"));
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.count(), 1);
        // Splits the one box into the screen's own line and the database's text, so that each is
        // checked separately.
        const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
        QCOMPARE(said.line, QStringLiteral("Error in Delete record data ***Company Charge*** routine"));
        QVERIFY2(said.cause.contains(QLatin1String("no such table: PatientFinancial")), qPrintable(said.cause));
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM Elsewhere")), QStringLiteral("1"));
    }

    void insuranceBillPdf()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        office.fillInvoice();
        office.driver().type(Form::IDC_NOTES, QStringLiteral("Claim sent by mail"));
        ztest::StandInOpener viewer;
        office.driver().click(Form::IDC_PRINT);
        QVERIFY(messages.texts().isEmpty());
        // The file is named after the patient, not the invoice number.
        const QString path = office.folder.filePath(QStringLiteral("PDFReport/SM000042_InsuranceInvoice.pdf"));
        QCOMPARE(viewer.documents({path}), QStringList{path});
        ZTEST_VERIFY_PDF(path, 1);
        const QString text = ztest::pdfText(path);
        // The words cover the typed cells, the notes and the codes with their descriptions. The
        // name is printed without the middle initial J. A missing word is named in the failure
        // message.
        for (const char *expected :
             {"Insurance Billing Statement", "Smith,Ann", "ID: SM000042", "Blue Shield", "Deviated septum", "470",
              "Septoplasty", "30520", "Quinn, Michaela", "$175.00", "Kim at Blue Shield", "Claim sent by mail"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included
// after it; without that include the program would not link.
ZENTA_OFFICE_DISPLAY_MAIN(tst_FormChargesCompany)
#include "tst_formchargescompany.moc"
