// The cash invoice screen as an office uses it, hosted by a fixture of the
// main view: typing an invoice into the charges grid, the totals, the gray
// cells, the numbering from the invoice counter, paging with the running
// balance, the delete behind the record-erase password, the PDF and the
// credit-card program. What was stored is read back with sqlite3, the PDF
// with pdftotext.

#include "main/billing/CFormCharges.h"

#include "setup/DataFolderSetup.h"

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/HorizontalUpDown.h"
#include "shared/dialogs/CDlgPassword.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/main/billing/BillingFormOffice.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QMap>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

using Form = CFormCharges;
using ztest::TestLogins;

namespace {

// These three texts are compared whole with what the message boxes said, so the wording and the
// blank before the question marks must match the form to the letter.
const QString GrayRefused = QStringLiteral("No editing is allowed in gray cells");
const QString SaveQuestion = QStringLiteral("Save changes to charges ?");
const QString PageQuestion = QStringLiteral("Would like to save the current invoice ?");

// Zero-based rows of the charges grid. The numbers must follow the form's layout, because typing,
// reading and the gray-cell checks all address cells by them. Six fee rows run without a gap from
// Surgeon (6) to Others (11), which lets tests loop over them; the rows between that have no name
// here are reached by counting. The enum is unscoped so it passes as an int, but QCOMPARE wants
// equal types on both sides, hence the int() casts further down.
enum Row {
    Procedure1 = 0,
    Surgeon = 6,
    OR = 7,
    Anesthesia = 8,
    Others = 11,
    SubTotal = 13,
    Payment = 14,
    PastDue = 15,
    AmountDue = 16
};
// Columns from left to right, which is also the order Tab and Enter follow. The same four serve
// every row, so Date on the AmountDue row is the due date and Amount on a fee row is the fee.
enum Col { Date = 0, Procedure = 1, Provider = 2, Amount = 3 };

// An amount as the data layer stores it.
QVariant amount(double dollars)
{
    // The result of fromDouble is dereferenced without a check, so pass only amounts that Currency
    // can hold.
    return zdb::Currency::fromDouble(dollars)->toVariant();
}

// One office per test: the constructor fills the database, a test adds or changes rows and
// settings, and start() then opens the form on them. What the form should find on opening has to
// be written before start(); statements run after it play the part of somebody else changing the
// data while the form is open.
struct Office : billingtest::BillingFormOffice<Form>
{
    // SM000012 is the patient the form opens on; a test moves to another one with host->choose().
    Office()
        : BillingFormOffice(QStringLiteral("SM000012"))
    {
        // Every part of the name and address is filled, so the bill-to text can be checked whole:
        // last name, first name, initial with a dot, then street, then city, state and zip code.
        exec(
            QStringLiteral("INSERT INTO PatientInformation (ID, LastName, MI, FirstName, HomeAddress, HomeAddressCity, "
                           "HomeAddressState, HomeAddressZipCode) VALUES ('SM000012', 'Smith', 'A', 'Anna', "
                           "'12 Elm St', 'Springfield', 'IL', '62704')"));
        // Doe has no address and no invoices. The bill-to text for him shows what is left of the
        // address lines when their parts are missing, and choosing him opens a new invoice.
        exec(QStringLiteral(
            "INSERT INTO PatientInformation (ID, LastName, FirstName) VALUES ('DJ000013', 'Doe', 'John')"));
        // Two of the three belong in the doctor list. DOCTOR in capitals must be accepted like
        // Surgeon, while the Consultant must be left out. Quinn's empty initial checks that no
        // stray blank or dot follows her first name.
        exec(QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", MI, \"First Name\") VALUES "
                            "('1', 'Surgeon', 'House', 'M', 'Greg'), ('2', 'DOCTOR', 'Quinn', '', 'Michaela'), "
                            "('3', 'Consultant', 'Adler', 'I', 'Irene')"));
        // One procedure with a code, one with a description only, and one with neither. The list
        // is expected to show the first two and to drop the empty one.
        exec(QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('30400', 'Rhinoplasty'), "
                            "('', 'Consultation'), ('', '')"));
        // An update, since the Configuration row already exists. 347 is the number the next saved
        // invoice gets; the expected INV347 and, after one save, 348 both rest on it.
        exec(QStringLiteral("UPDATE Configuration SET OfficeName = 'Lakeside Surgery', OfficeAddress = '1 Lake Rd', "
                            "\"nNumber of Invoices\" = 347"));
    }

    // Reads the database and not the form, so it tells whether a number was really used up: 347
    // means no new invoice was stored, 348 means one was.
    QString counter() const { return sql(QStringLiteral("SELECT \"nNumber of Invoices\" FROM Configuration")); }

    // A stored invoice: its sub total, payment and due (the due as stored).
    void storeInvoice(const QString &id, const QString &number, const QString &date, double subTotal, double payment,
                      double due, const QString &pastDueDate = QString()) const
    {
        // The values are bound by position and the date comes before the number, the reverse of
        // the parameter order. The sub total is bound twice, as the surgeon fee and as SubTotal,
        // so that the fees add up to it. The past due amount is fixed at 0 and the due is whatever
        // the caller gives, which lets a test tell a balance worked out by the form from a stored
        // one. Without a past due date the column is NULL.
        exec(QStringLiteral(
                 "INSERT INTO ChargesHistory (ID, \"Invoice Date\", \"Invoice Number\", \"Service1 Date\", "
                 "\"Service1 Procedure\", \"Service1 Doctor\", \"Surgeon Fee\", SubTotal, \"Payment Amount\", "
                 "\"Past Due Date\", \"Past Due Amount\", \"Due Date\", \"Due Amount\", Notes, BillTo, "
                 "NotesInvoice) VALUES (?, ?, ?, '2024-05-01', '30400 --  Rhinoplasty', 'House, Greg M', ?, ?, "
                 "?, ?, 0, '2024-06-01', ?, 'internal', NULL, 'Thank you')"),
             {id, date, number, amount(subTotal), amount(subTotal), amount(payment),
              pastDueDate.isEmpty() ? QVariant() : QVariant(pastDueDate), amount(due)});
    }

    // Looked up by control id on each call, so no pointer is kept here that could outlive the
    // form.
    zui::DataTable *grid() const { return driver().as<zui::DataTable>(Form::IDC_GRID); }
    QString cell(int row, int column) const { return grid()->text(row, column); }
    // Goes through the grid's own editing, so the entry is checked, formatted and added to the
    // totals just as a user's is. The current cell moves on afterwards, so a test that presses
    // keys next must first set the cell it means.
    void type(int row, int column, const QString &text) const { driver().editCell(Form::IDC_GRID, row, column, text); }
    // The first procedure line, as an office fills it.
    void fillFirstLine() const
    {
        // These are the three cells the save checks ask for; the due date is filled in by the form
        // itself. The procedure is typed in small letters on purpose, and the form turns it into
        // the spelling of its list. No fee is entered, as an invoice can be saved without one.
        type(Procedure1, Date, QStringLiteral("05/01/2024"));
        type(Procedure1, Procedure, QStringLiteral("30400 --  rhinoplasty"));
        type(Procedure1, Provider, QStringLiteral("House, Greg M"));
    }
};

using billingtest::answerPassword;
using billingtest::MainDatabase;

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot named before that ending. Each test builds its own Office, so nothing carries over and the
// order doesn't matter. A test that expects or rules out message boxes creates a ScriptedMessages,
// which answers and records them; an answer has to be given before the action that opens the box.
class tst_FormCharges : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so that a value set in the shell that starts them can't
    // influence any of them.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Staff titled otherwise ("Dr.") are no providers: while the doctor
    // list is empty the doctor cells of the charge lines say which titles
    // it takes; with a provider on the staff they say nothing.
    void emptyDoctorListNamesItsTitles_data()
    {
        // Both rows run the same checks, so the hint is tested for being absent as well as for
        // being present.
        QTest::addColumn<bool>("retitled");
        QTest::newRow("staff titled Dr.") << true;
        QTest::newRow("staff as stored") << false;
    }
    void emptyDoctorListNamesItsTitles()
    {
        QFETCH(bool, retitled);
        Office office;
        // Without a WHERE clause this retitles all three employees, which leaves nobody for the
        // doctor list.
        if (retitled)
            office.exec(QStringLiteral("UPDATE Employees SET Title = 'Dr.'"));
        office.start();
        for (int row = Procedure1; row < Procedure1 + 5; ++row) {
            QCOMPARE(office.grid()->cellPlaceholder(row, Provider),
                     retitled ? QStringLiteral("(no staff titled Doctor, Surgeon or Anesthesiologist)") : QString());
            // Comparing the result with the flag checks both directions: the tool tip must start
            // with the hint when the list is empty and must not when it has doctors.
            QCOMPARE(office.grid()->cellToolTip(row, Provider).startsWith(QLatin1String(
                         "The doctor list shows the staff whose title is Doctor, Surgeon or Anesthesiologist")),
                     retitled);
        }
        // Only makes a picture, with a doctor cell chosen; nothing is checked here.
        if (retitled) {
            office.driver().clickCell(Form::IDC_GRID, Procedure1, Provider);
            ztest::saveScreenshot(office.host->window(), QStringLiteral("charges_no_doctors"));
        }
    }

    void firstInvoiceOfAPatient()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // A patient without invoices opens on a new one with the counter's number.
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000012-INV347"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral(" New Invoice"));
        QCOMPARE(office.grid()->columnGroupHeading(0), QStringLiteral(" New Invoice"));
        QCOMPARE(office.driver().text(Form::IDC_BILLTO),
                 QStringLiteral("Smith, Anna A.\n12 Elm St\nSpringfield, IL, 62704"));
        // A new invoice is due today unless the user changes it. This is why the save test has to
        // clear the cell before it can see the message about a missing due date.
        QCOMPARE(office.cell(AmountDue, Date), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        QVERIFY(form->IsNewInvoice());
        // The lists: doctors, surgeons and anesthesiologists; procedures in code order.
        QCOMPARE(office.grid()->cellList(0, Provider), QStringLiteral("House, Greg M\tQuinn, Michaela\t"));
        // Every entry ends with a tab, the last one too. Consultation has no code, so it stands
        // without the dashes and comes first, as an empty code sorts before 30400.
        QCOMPARE(office.grid()->cellList(4, Procedure), QStringLiteral("Consultation\t30400 --  Rhinoplasty\t"));

        office.fillFirstLine();
        // Typed in other letters, the procedure is taken as the list has it.
        QCOMPARE(office.cell(Procedure1, Procedure), QStringLiteral("30400 --  Rhinoplasty"));
        office.type(Surgeon, Amount, QStringLiteral("1000"));
        office.type(Payment, Amount, QStringLiteral("200"));
        office.driver().type(Form::IDC_NOTES, QStringLiteral("Paid by check 1042"));
        office.driver().type(Form::IDC_NOTES_INVOICE, QStringLiteral("Thank you"));
        // No earlier invoice exists, so nothing is past due: 1000 in fees less the payment of 200
        // leaves 800.
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$800.00"));
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(form->IsModified());

        // Everything below depends on this one save: the counter, the stored row, the record label
        // and the state of the form.
        office.driver().click(Form::IDC_SAVE);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        // The number shown before was provisional. Only the save uses it up and moves the counter
        // from 347 to 348.
        QCOMPARE(office.counter(), QStringLiteral("348"));
        // $1,000.00 is stored as 1000 * 10000 = 10000000. The last column is 1 because the amount
        // of a procedure line, a gray cell, is stored as NULL and not as zero.
        QCOMPARE(
            office.sql(QStringLiteral("SELECT ID, \"Invoice Number\", \"Service1 Procedure\", \"Service1 Doctor\", "
                                      "\"Surgeon Fee\", SubTotal, \"Payment Amount\", \"Due Amount\", Notes, "
                                      "NotesInvoice, \"Service1 Amount\" IS NULL FROM ChargesHistory")),
            // Amounts are stored in ten-thousandths of a dollar.
            QStringLiteral("SM000012|SM000012-INV347|30400 --  Rhinoplasty|House, Greg M|10000000|10000000|"
                           "2000000|8000000|Paid by check 1042|Thank you|1"));
        // The screen holds plain line feeds, but the stored text has a carriage return before each
        // of them.
        QCOMPARE(office.sql(QStringLiteral("SELECT BillTo FROM ChargesHistory")),
                 QStringLiteral("Smith, Anna A.\r\n12 Elm St\r\nSpringfield, IL, 62704"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 1  of 1 "));
        QVERIFY(office.grid()->columnGroupHeading(0).endsWith(QStringLiteral("Invoice Number: SM000012-INV347")));
        QVERIFY(!form->IsNewInvoice());
        QVERIFY(!form->IsModified());
        // The host counts the changes it is told of: one for a save that worked. The tests of
        // failed saves expect 0.
        QCOMPARE(office.host->flagsRaised, 1);

        // A change to the stored invoice rewrites its row; the counter stays.
        office.type(OR, Amount, QStringLiteral("250"));
        office.driver().click(Form::IDC_SAVE);
        // The count of 1 proves that the row was updated and not added a second time. The sub
        // total is 1000 + 250 = 1250 dollars, stored as 12500000.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*), \"OR Fee\", SubTotal FROM ChargesHistory")),
                 QStringLiteral("1|2500000|12500000"));
        QCOMPARE(office.counter(), QStringLiteral("348"));
    }

    void totals()
    {
        // Past due 100 from the last invoice; fees 1000, 250 and 50; payment 300.
        Office office;
        // A sub total of 100 with no payment leaves a balance of 100, which the new invoice has to
        // carry over.
        office.storeInvoice(QStringLiteral("SM000012"), QStringLiteral("SM000012-INV300"), QStringLiteral("04/01/2024"),
                            100, 0, 100);
        ztest::ScriptedMessages messages;
        office.start();
        // With a stored invoice the form opens on that one, so New is needed to get an empty
        // invoice to type into.
        office.driver().click(Form::IDC_NEW);
        QCOMPARE(office.cell(PastDue, Amount), QStringLiteral("$100.00"));
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$100.00"));
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$0.00"));
        office.type(Surgeon, Amount, QStringLiteral("1000"));
        office.type(OR, Amount, QStringLiteral("250"));
        office.type(Others, Amount, QStringLiteral("50"));
        office.type(Payment, Amount, QStringLiteral("300"));
        // 1000 + 250 + 50 = 1300. The 100 past due stays out of the sub total and is added only in
        // the amount due.
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$1,300.00"));
        // Sub total plus past due less payment: 1300 + 100 - 300 = 1100.
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$1,100.00"));
        // A payment larger than the total leaves a credit; a cleared fee counts 0.
        office.type(Payment, Amount, QStringLiteral("1500"));
        // 1300 + 100 - 1500 = -100. A negative amount is shown with the minus before the dollar
        // sign.
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("-$100.00"));
        // The Delete key works on the current cell, so the cell is set first. Emptying the 50
        // under Others takes the sub total from 1300 down to 1250.
        office.grid()->setCurrentCell(Others, Amount);
        office.driver().keyToFocus(Qt::Key_Delete);
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$1,250.00"));
        // Amounts that are none are refused: the fee keeps what it held.
        const QString held = office.cell(Anesthesia, Amount);
        office.type(Anesthesia, Amount, QStringLiteral("abc"));
        QCOMPARE(messages.lastText(), QStringLiteral(" Invalid amount entered. Please reenter a proper amount "));
        QCOMPARE(office.cell(Anesthesia, Amount), held);
        // The refused text must leave the sum alone as well as the cell.
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$1,250.00"));
        ztest::saveScreenshot(office.form(), QStringLiteral("formcharges_new"));
    }

    // The rows come from the billingtest helpers, which know nothing of this form's grid; the two
    // functions handed over in the test tell them how to type a procedure and how to read it back.
    void typedProcedures_data() { billingtest::typedProcedureRows(); }
    void typedProcedures()
    {
        Office office;
        office.start();
        office.driver().click(Form::IDC_NEW);
        billingtest::typeTheProcedure([&](const QString &text) { office.type(Procedure1, Procedure, text); },
                                      [&] { return office.cell(Procedure1, Procedure); });
    }

    void typedAmounts_data() { billingtest::typedAmountRows(); }
    void typedAmounts()
    {
        Office office;
        office.start();
        office.driver().click(Form::IDC_NEW);
        billingtest::typeTheRowsAmounts(
            [&](int line, const QString &text) { office.type(Surgeon + line, Amount, text); },
            [&](int line) { return office.cell(Surgeon + line, Amount); },
            [&] { return office.cell(SubTotal, Amount); });
        // A failed check inside the helper returns only from the helper. Without this test the
        // function would go on to save and report a second failure that merely follows from the
        // first.
        if (QTest::currentTestFailed())
            return;
        // What is stored is what the lines show.
        QFETCH(QString, total);
        // Fees alone can't be saved: the checks want a date, a procedure and a provider on the
        // first line.
        office.fillFirstLine();
        office.driver().click(Form::IDC_SAVE);
        // The stored integer is turned back into dollars, and the expected text loses its dollar
        // sign and commas, so $1,300.00 is compared as 1300.00. remove() changes the string it is
        // called on, hence the copy of total.
        QCOMPARE(office.sql(QStringLiteral("SELECT printf('%.2f', SubTotal / 10000.0) FROM ChargesHistory")),
                 QString(total).remove(u'$').remove(u','));
    }

    void amountsNoOfficeCanMeanAreRefusedWhereTyped()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        office.driver().click(Form::IDC_NEW);
        const QString invalid = QStringLiteral(" Invalid amount entered. Please reenter a proper amount ");
        // Six fees of 900 trillion, one after the other: each refused, the
        // fee keeping what it showed.
        QMap<int, QString> held;
        // Read before anything is typed, so the comparison holds whatever an untouched amount cell
        // shows, be it empty or a zero.
        for (int row : {int(Surgeon), int(Others), int(Payment)})
            held[row] = office.cell(row, Amount);
        for (int row = Surgeon; row <= Others; ++row)
            office.type(row, Amount, QStringLiteral("900000000000000"));
        // One cent above the largest accepted amount, and typed with commas, so the limit itself
        // is tested and not just a figure far beyond it.
        office.type(Payment, Amount, QStringLiteral("1,000,000,000"));
        // Six fees and one payment give seven boxes with the same text: each entry is refused when
        // it is typed, not later when the totals are worked out.
        QCOMPARE(messages.texts(), QStringList(7, invalid));
        for (int row : {int(Surgeon), int(Others), int(Payment)})
            QCOMPARE(office.cell(row, Amount), held.value(row));
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$0.00"));
        // The largest amount is taken, six times, and sums whole.
        messages.clear();
        for (int row = Surgeon; row <= Others; ++row)
            office.type(row, Amount, QStringLiteral("999,999,999.99"));
        // A negative payment is accepted down to the same limit, and it raises the amount due
        // instead of lowering it.
        office.type(Payment, Amount, QStringLiteral("-999999999.99"));
        QCOMPARE(messages.texts(), QStringList());
        // 6 * 999,999,999.99 = 5,999,999,999.94. The limit applies to a single entry, not to the
        // sum, and no cent may be lost to rounding.
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$5,999,999,999.94"));
        // Taking away the negative payment adds it: 5,999,999,999.94 + 999,999,999.99 =
        // 6,999,999,999.93.
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$6,999,999,999.93"));
    }

    // The rows cover the different kinds of gray cell: the amount of a procedure line, the date of
    // a fee, the three computed amounts, and a column that the payment row doesn't use.
    void grayCellsRefuseEditing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("procedure amount") << 2 << int(Amount);
        QTest::newRow("fee date") << int(Surgeon) << int(Date);
        QTest::newRow("sub total") << int(SubTotal) << int(Amount);
        QTest::newRow("past due") << int(PastDue) << int(Amount);
        QTest::newRow("amount due") << int(AmountDue) << int(Amount);
        QTest::newRow("payment provider") << int(Payment) << int(Provider);
    }
    void grayCellsRefuseEditing()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // The form's own answer is checked next to the grid's behavior, so the two can't drift
        // apart unnoticed.
        QVERIFY(form->IsGrayCell(row, column));
        const QString before = office.cell(row, column);
        office.type(row, column, QStringLiteral("9"));
        QCOMPARE(messages.texts(), QStringList{GrayRefused});
        QCOMPARE(office.cell(row, column), before);
        // The refusal must not leave an open editor behind that could still take keys.
        QVERIFY(!office.grid()->isEditing());
        // A cell that can be edited must not be reported as gray; otherwise a form calling every
        // cell gray would pass.
        QVERIFY(!form->IsGrayCell(Payment, Amount));
    }

    void officeTypeCaptions_data()
    {
        QTest::addColumn<int>("officeType");
        QTest::addColumn<QStringList>("captions");
        // The last two captions are the same for both office types; only the first four fee rows
        // change with the setting.
        const QStringList tail{QStringLiteral("Laboratory"), QStringLiteral("Others")};
        QTest::newRow("general office") << 2
                                        << (QStringList{QStringLiteral("Fee# 1"), QStringLiteral("Fee# 2"),
                                                        QStringLiteral("Fee# 3"), QStringLiteral("Fee# 4")}
                                            + tail);
        QTest::newRow("surgical office") << 1
                                         << (QStringList{QStringLiteral("Surgeon fee"), QStringLiteral("OR fee"),
                                                         QStringLiteral("Anesthesia fee"), QStringLiteral("Implants")}
                                             + tail);
    }
    void officeTypeCaptions()
    {
        QFETCH(int, officeType);
        QFETCH(QStringList, captions);
        Office office;
        // Written to the settings of this test's own data folder, and before start(), so the form
        // finds the office type when it opens.
        zset::InstallSettings(office.folder.path())
            .setValue(QLatin1String(zset::InstallSettings::KeyOfficeType), officeType);
        office.start();
        QStringList shown;
        for (int r = Surgeon; r <= Others; ++r)
            shown << office.grid()->rowHeading(r);
        QCOMPARE(shown, captions);
    }

    void saveChecks_data()
    {
        // The column of the first procedure line to clear, or -1 for the due date, which sits on
        // another row.
        QTest::addColumn<int>("leaveEmpty");
        QTest::addColumn<QString>("message");
        QTest::newRow("due date") << -1 << QStringLiteral("Please enter an Amount Due Date");
        QTest::newRow("date") << int(Date) << QStringLiteral("Please enter a Date for -Procedure1- entry");
        QTest::newRow("procedure") << int(Procedure)
                                   << QStringLiteral("Please enter a Procedure for -Procedure1- entry");
        QTest::newRow("provider") << int(Provider) << QStringLiteral("Please enter a Provider for -Procedure1- entry");
    }
    void saveChecks()
    {
        QFETCH(int, leaveEmpty);
        QFETCH(QString, message);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillFirstLine();
        office.type(Surgeon, Amount, QStringLiteral("10"));
        // With -1 this selects the date on the AmountDue row, otherwise the given column of the
        // first line. All was filled in before, so the cleared cell is the only reason for the
        // save to fail.
        office.grid()->setCurrentCell(leaveEmpty < 0 ? AmountDue : Procedure1, leaveEmpty < 0 ? Date : leaveEmpty);
        office.driver().keyToFocus(Qt::Key_Delete);
        office.driver().click(Form::IDC_SAVE);
        // Exactly one box: the save names the missing entry and stops there.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(form->IsModified());
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM ChargesHistory")), QStringLiteral("0"));
        // A save that is refused by a check must not use up an invoice number.
        QCOMPARE(office.counter(), QStringLiteral("347"));
    }

    void runningBalanceAndPaging()
    {
        // A (SubTotal 500, payment 100, due 400) and B (SubTotal 200, payment
        // 0): B shows Past Due $400.00 and Amount Due $600.00, whatever it
        // stored. INV99 comes before INV100.
        Office office;
        // Stored first although it is the later invoice, and with a due of 7 that fits no sum.
        // Neither the order of storing nor a plain text comparison, which puts INV100 before
        // INV99, gives the expected order.
        office.storeInvoice(QStringLiteral("SM000012"), QStringLiteral("SM000012-INV100"), QStringLiteral("05/02/2024"),
                            200, 0, 7, QStringLiteral("2024-05-15"));
        office.storeInvoice(QStringLiteral("SM000012"), QStringLiteral("SM000012-INV99"), QStringLiteral("05/01/2024"),
                            500, 100, 400);
        // Belongs to another patient, so it must count neither in the record label nor in the
        // balance.
        office.storeInvoice(QStringLiteral("DJ000013"), QStringLiteral("DJ000013-INV101"), QStringLiteral("05/03/2024"),
                            1, 0, 1);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000012-INV100"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 2  of 2 "));
        // A leaves 500 - 100 = 400, which is what B shows as past due.
        QCOMPARE(office.cell(PastDue, Amount), QStringLiteral("$400.00"));
        // 400 + 200 - 0 = 600; the 7 stored with B is not used.
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$600.00"));
        QCOMPARE(office.grid()->columnGroupHeading(0),
                 QStringLiteral("Invoice date:  05/02/2024               Invoice Number: SM000012-INV100"));
        QCOMPARE(office.driver().text(Form::IDC_NOTES), QStringLiteral("internal"));
        ztest::saveScreenshot(form, QStringLiteral("formcharges_stored"));

        // Forward from the last stays; back shows A; back again stays.
        office.spin(true);
        // Records count from 1, so 2 is the last of the two and the arrow had nowhere to go.
        QCOMPARE(form->recordNumber(), 2);
        office.spin(false);
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000012-INV99"));
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$400.00"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 1  of 2 "));
        office.spin(false);
        QCOMPARE(form->recordNumber(), 1);

        // A new invoice carries B's balance; its past-due date stays B's.
        office.spin(true);
        // Back on B first, because the arrows later continue from the record that was on show when
        // New was pressed.
        office.driver().click(Form::IDC_NEW);
        QCOMPARE(office.cell(PastDue, Amount), QStringLiteral("$600.00"));
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$600.00"));
        QCOMPARE(office.cell(PastDue, Date), QStringLiteral("05/15/2024"));
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000012-INV347"));

        // Paging away from an edited invoice asks first; a refused save stays.
        office.type(Surgeon, Amount, QStringLiteral("75"));
        // Only the question needs an answer. The save that follows the Yes is refused for lack of
        // a date, and that message comes second.
        messages.answer(zui::IdYes);
        office.spin(false);
        QCOMPARE(messages.texts(),
                 QStringList({PageQuestion, QStringLiteral("Please enter a Date for -Procedure1- entry")}));
        // The refused save also cancels the paging, so the new invoice and the fee just typed are
        // still there.
        QVERIFY(form->IsNewInvoice());
        QCOMPARE(office.cell(Surgeon, Amount), QStringLiteral("$75.00"));
        messages.clear();
        // No drops the typed invoice without trying to save it, and the paging goes ahead.
        messages.answer(zui::IdNo);
        office.spin(false);
        QCOMPARE(messages.texts(), QStringList{PageQuestion});
        // The arrows count from the invoice shown before New.
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000012-INV99"));
        QVERIFY(!form->IsModified());
    }

    void samePatientKeepsTheInvoiceOnShow()
    {
        Office office;
        office.storeInvoice(QStringLiteral("SM000012"), QStringLiteral("SM000012-INV1"), QStringLiteral("05/01/2024"),
                            10, 0, 10);
        office.storeInvoice(QStringLiteral("SM000012"), QStringLiteral("SM000012-INV2"), QStringLiteral("05/02/2024"),
                            10, 0, 10);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // Moves from the last invoice to the first. If choosing the same patient again reloaded
        // the form, it would jump back to INV2.
        office.spin(false);
        office.host->choose(QStringLiteral("SM000012"));
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000012-INV1"));
        // Another patient starts on that patient's last invoice.
        office.host->choose(QStringLiteral("DJ000013"));
        // The patient's ID comes first, then the number from the counter, which is shared by all
        // patients: Doe's new invoice also gets 347, since none has been saved yet.
        QCOMPARE(form->invoiceNumber(), QStringLiteral("DJ000013-INV347"));
        // The missing address leaves an empty street line and the bare commas of the city line.
        QCOMPARE(office.driver().text(Form::IDC_BILLTO), QStringLiteral("Doe, John\n\n, , "));
    }

    void leavingAsksToSave()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillFirstLine();
        // A changed date alone is an edit too.
        office.driver().type(Form::IDC_DATE, QStringLiteral("04/30/2024"));
        // The answer must be waiting before choose(), as the question comes up during that call.
        messages.answer(zui::IdYes);
        office.host->choose(QStringLiteral("DJ000013"));
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        // The invoice date is stored as the text typed, month first. The row belongs to the
        // patient being left, not to the one just chosen.
        QCOMPARE(office.sql(QStringLiteral("SELECT ID, \"Invoice Date\", \"Invoice Number\" FROM ChargesHistory")),
                 QStringLiteral("SM000012|04/30/2024|SM000012-INV347"));
        // Once the save has worked, the change to the other patient is carried out.
        QCOMPARE(form->patientId(), QStringLiteral("DJ000013"));
    }

    void failedSaveAfterYesKeepsTheInvoice_data()
    {
        // Two ways of leaving and two ways of failing are paired, so both the patient change and
        // the close are seen to be called off.
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("writeRefused");
        QTest::newRow("patient change, a check refuses") << false << false;
        QTest::newRow("close, the database refuses") << true << true;
    }
    void failedSaveAfterYesKeepsTheInvoice()
    {
        // Yes to the question, and the save fails: the typed invoice, its
        // changes and the screen stay; asked again, No lets it go.
        QFETCH(bool, close);
        QFETCH(bool, writeRefused);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.type(Procedure1, Date, QStringLiteral("05/01/2024"));
        office.type(Procedure1, Procedure, QStringLiteral("30400 --  rhinoplasty"));
        // Without a provider a check refuses the save. To get as far as the database the line has
        // to be complete, and the table is then renamed so that the write itself fails. This
        // happens after start(), since opening the form reads that table.
        if (writeRefused) {
            office.type(Procedure1, Provider, QStringLiteral("House, Greg M"));
            office.exec(QStringLiteral("ALTER TABLE ChargesHistory RENAME TO Gone"));
        }
        office.type(Surgeon, Amount, QStringLiteral("75"));
        messages.answer(zui::IdYes);
        if (close)
            office.driver().click(Form::IDC_CLOSE);
        else
            QVERIFY(!office.host->choose(QStringLiteral("DJ000013")));
        QCOMPARE(messages.texts().first(), SaveQuestion);
        if (writeRefused) {
            // One box, in plain words, after the question.
            QCOMPARE(messages.count(), 2);
            // The failure text has two parts: a fixed line naming the routine, and the cause in
            // plain words. The database's own answer varies, so only the beginning and the end of
            // the rest are compared.
            QCOMPARE(ztest::splitFailure(messages.lastText()).line,
                     QStringLiteral("Error in saving invoice ***Charges*** routine"));
            QVERIFY2(ztest::splitFailure(messages.lastText())
                         .cause.startsWith(QStringLiteral("The invoice could not be saved: the database answered ")),
                     qPrintable(messages.lastText()));
            QVERIFY2(messages.lastText().endsWith(QStringLiteral("Nothing was stored. What you typed is still here: "
                                                                 "press Save again to store it.")),
                     qPrintable(messages.lastText()));
        } else {
            QCOMPARE(messages.lastText(), QStringLiteral("Please enter a Provider for -Procedure1- entry"));
        }
        // From here on the checks are the same for both failures: the form, the host and the
        // counter must stand as if the user had never tried to leave.
        QVERIFY(form->IsModified());
        QVERIFY(form->isVisible());
        QCOMPARE(form->patientId(), QStringLiteral("SM000012"));
        // The host must also stay with the old patient, or it and the form would show different
        // ones.
        QCOMPARE(office.host->currentPatientId, QStringLiteral("SM000012"));
        QCOMPARE(office.cell(Procedure1, Procedure), QStringLiteral("30400 --  Rhinoplasty"));
        QCOMPARE(office.cell(Surgeon, Amount), QStringLiteral("$75.00"));
        QCOMPARE(office.counter(), QStringLiteral("347"));
        QCOMPARE(office.host->flagsRaised, 0);

        messages.clear();
        messages.answer(zui::IdNo);
        // The same way of leaving is tried again, now with No. The question must come once more,
        // since the failed save left the invoice marked as changed.
        if (close) {
            office.driver().click(Form::IDC_CLOSE);
            QVERIFY(!form->isVisible());
        } else {
            QVERIFY(office.host->choose(QStringLiteral("DJ000013")));
            QCOMPARE(form->patientId(), QStringLiteral("DJ000013"));
        }
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QVERIFY(!form->IsModified());
    }

    void counterThatCannotBeRead()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // Done after start(), which needs the counter for the number it shows. The save then has
        // to read a counter that is gone.
        office.exec(QStringLiteral("DELETE FROM Configuration"));
        office.fillFirstLine();
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.lastText().contains(QStringLiteral("The invoice was not saved.")));
        // No row is written when no number can be had; the typed invoice stays and remains marked
        // as changed.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM ChargesHistory")), QStringLiteral("0"));
        QVERIFY(form->IsModified());
        QCOMPARE(office.host->flagsRaised, 0);
    }

    void savingAnInvoiceDeletedElsewhere_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        // Saved anew, the invoice gets the counter's number 347 and not its old 5. The fee of 123
        // is stored as 1230000.
        QTest::newRow("saved anew") << int(zui::IdYes) << QStringLiteral("SM000012-INV347|1230000");
        // After No nothing is written, and a query that finds no row reads back as an empty text.
        QTest::newRow("kept on show") << int(zui::IdNo) << QString();
    }
    void savingAnInvoiceDeletedElsewhere()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        Office office;
        office.storeInvoice(QStringLiteral("SM000012"), QStringLiteral("SM000012-INV5"), QStringLiteral("05/01/2024"),
                            10, 0, 10);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // Deletes the row straight in the database while the form still shows it; the form finds
        // out only when its save has no row to update.
        office.exec(QStringLiteral("DELETE FROM ChargesHistory"));
        office.type(Surgeon, Amount, QStringLiteral("123"));
        messages.answer(answer);
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("This invoice is no longer in the database")));
        QCOMPARE(office.sql(QStringLiteral("SELECT \"Invoice Number\", \"Surgeon Fee\" FROM ChargesHistory")), stored);
        // Saving anew clears the mark of change, while No keeps it, so the user is still asked
        // before the typed fee is lost.
        QCOMPARE(form->IsModified(), answer == zui::IdNo);
    }

    void deleteBehindTheErasePassword()
    {
        Office office;
        office.storeInvoice(QStringLiteral("SM000012"), QStringLiteral("SM000012-INV1"), QStringLiteral("05/01/2024"),
                            10, 0, 10);
        office.storeInvoice(QStringLiteral("SM000012"), QStringLiteral("SM000012-INV2"), QStringLiteral("05/02/2024"),
                            20, 0, 20);
        ztest::ScriptedMessages messages;
        Form *form = office.start();

        // The password in other letters is refused; nothing is deleted.
        answerPassword(TestLogins::ErasePassword.toUpper());
        // The password has to be arranged before the click, because the dialog opens and closes
        // within it.
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Need a proper password to proceed.")});
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM ChargesHistory")), QStringLiteral("2"));

        messages.clear();
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        // The invoice on show, INV2 as the last one, is the one deleted; the form then moves to
        // the one that remains.
        QCOMPARE(office.sql(QStringLiteral("SELECT \"Invoice Number\" FROM ChargesHistory")),
                 QStringLiteral("SM000012-INV1"));
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000012-INV1"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 1  of 1 "));

        // Deleted elsewhere meanwhile: said so, not "Record deleted.".
        office.exec(QStringLiteral("DELETE FROM ChargesHistory"));
        messages.clear();
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.lastText().endsWith(QStringLiteral("Nothing was deleted.")));
        // With no invoice left the form starts a new one. Its number is still 347: deleting
        // doesn't touch the counter.
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral(" New Invoice"));
        QCOMPARE(form->invoiceNumber(), QStringLiteral("SM000012-INV347"));

        // A new invoice is no record to delete.
        messages.clear();
        // No password is arranged for this click, as the form must answer before it asks for one.
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("No record to delete.")});
    }

    // The first day: the office's name and address as the set-up stored
    // them head the first invoice under "Bill from:".
    void firstInvoiceCarriesTheOfficeOfTheSetUp()
    {
        Office office;
        // Clears the name and address put in by the constructor, so what the PDF shows can only
        // come from the set-up below.
        office.exec(QStringLiteral("UPDATE Configuration SET OfficeName = NULL, OfficeAddress = NULL"));
        zsetup::DataFolderSetup(office.folder.path())
            .storeOffice({QStringLiteral("Harbor Eye Clinic"),
                          {QStringLiteral("7 Pier St"), QStringLiteral("Bayview, CA 94000")}});
        ztest::ScriptedMessages messages;
        office.start();
        office.fillFirstLine();
        // Takes the place of the program that opens documents, so printing starts no real viewer.
        // It must exist before the click.
        ztest::StandInOpener viewer;
        office.driver().click(Form::IDC_PRINT);
        QCOMPARE(messages.texts(), QStringList());
        const QString path = office.folder.filePath(QStringLiteral("PDFReport/SM000012_cashInvoice.pdf"));
        const QString text = ztest::pdfText(path);
        // The lines are looked for one by one, as the text taken from a PDF need not keep them
        // together.
        for (const char *line : {"Bill from:", "Harbor Eye Clinic", "7 Pier St", "Bayview, CA 94000"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
        ztest::pdfPagePng(path, 1, QStringLiteral("cash_invoice_bill_from"), 60);
    }

    void invoicePdf()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillFirstLine();
        office.type(Surgeon, Amount, QStringLiteral("1000"));
        // The office's own notes must not reach the patient's copy. The word Secret stands nowhere
        // else, so its absence from the PDF proves it.
        office.driver().type(Form::IDC_NOTES, QStringLiteral("Secret internal remark"));
        office.driver().type(Form::IDC_NOTES_INVOICE, QStringLiteral("Payable within 30 days"));
        ztest::StandInOpener viewer;
        office.driver().click(Form::IDC_PRINT);
        QVERIFY(messages.texts().isEmpty());
        const QString path = office.folder.filePath(QStringLiteral("PDFReport/SM000012_cashInvoice.pdf"));
        // The written file, and nothing else, was handed over to be opened.
        QCOMPARE(viewer.documents({path}), QStringList{path});
        ZTEST_VERIFY_PDF(path, 1);
        const QString text = ztest::pdfText(path);
        // The unsaved invoice prints with its provisional number.
        QVERIFY2(text.contains(QStringLiteral("SM000012-INV347")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Payable within 30 days")));
        QVERIFY(text.contains(QStringLiteral("Lakeside Surgery")));
        QVERIFY(text.contains(QStringLiteral("Springfield, IL, 62704")));
        QVERIFY(text.contains(QStringLiteral("$1,000.00")));
        QVERIFY(!text.contains(QStringLiteral("Secret")));
        // Printing doesn't save: the invoice still counts as changed afterwards.
        QVERIFY(form->IsModified());

        // No program for PDF files: the office is told; the file was written.
        ztest::StandInOpener noViewer(3);
        office.driver().click(Form::IDC_PRINT);
        // The check is repeated for a while, since the opener runs as a program of its own and may
        // fail only after the click has returned.
        ZENTA_TRY_COMPARE(messages.texts(),
                          QStringList{QStringLiteral("PDF Reader was not found to open the report.")});
    }

    void creditCardProgram()
    {
        Office office;
        ztest::ScriptedMessages messages;
        QTemporaryDir programs;
        const QString marker = programs.filePath(QStringLiteral("charged"));
        // The script writes the number of its arguments to the marker file. The tests look only at
        // whether that file exists, which shows if the program was run.
        const QString program = ztest::writeScript(programs.filePath(QStringLiteral("xcharge")),
                                                   QStringLiteral("echo \"$#\" > '%1'").arg(marker));
        ztest::AdminSettingsFile admin;
        const QString key = QLatin1String(zset::InstallSettings::KeyCreditCardProgram);
        // Named in the data folder's Zenta.ini, which every office account
        // may write: not run, and the user is told where the administrator
        // names it.
        zset::InstallSettings(office.folder.path()).setValue(key, program);
        office.start();
        office.driver().click(Form::IDC_CREDITCARD);
        QCOMPARE(messages.texts(), QStringList{admin.notRunMessage(program, key)});
        // The marker can be looked for at once, because the message already says that the program
        // was not run.
        QVERIFY(!QFile::exists(marker));

        // Named by the administrator: it runs.
        messages.clear();
        // The form is open all the while, so the setting has to be read at each click and not once
        // at the start.
        admin.setValue(key, program);
        office.driver().click(Form::IDC_CREDITCARD);
        // The program runs beside the form, so its marker may appear a little after the click.
        ZENTA_TRY_VERIFY(QFile::exists(marker));
        QVERIFY(messages.texts().isEmpty());

        // Missing: the office is told.
        admin.setValue(key, QStringLiteral("/nonexistent/XCharge.exe"));
        office.driver().click(Form::IDC_CREDITCARD);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("XCharge Credit Card module was not found.")));
    }

    // Tab and Shift+Tab go from cell to cell of the invoice, passing over
    // the grey ones (a procedure row's amount); what is typed after them
    // lands in the cell reached.
    void tabMovesAlong()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        const ztest::DialogDriver d = office.driver();
        d.clickCell(Form::IDC_GRID, Procedure1, Date);
        d.keyToFocus(Qt::Key_Tab);
        d.keyToFocus(Qt::Key_Tab);
        // Two steps from Date: Procedure, then Provider.
        QCOMPARE(office.grid()->currentColumn(), int(Provider));
        d.keysToFocus(QStringLiteral("House, Greg M"));
        // Tab first takes over the name just typed, then passes the gray amount and reaches the
        // date of the next line.
        d.keyToFocus(Qt::Key_Tab);
        QCOMPARE(office.grid()->currentColumn(), int(Date));
        QCOMPARE(office.grid()->currentRow(), int(Procedure1) + 1);
        for (int i = 0; i < 3; ++i)
            d.keyToFocus(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(office.grid()->currentColumn(), int(Date));
        QCOMPARE(office.grid()->currentRow(), int(Procedure1));
        d.keysToFocus(QStringLiteral("05/01/2024"));
        // Ends the edit, so that the typed date can be read from the cell.
        d.keyToFocus(Qt::Key_Return);
        QCOMPARE(office.cell(Procedure1, Date), QStringLiteral("05/01/2024"));
        // The procedure cell was crossed twice without typing, and that must not put anything into
        // it.
        QCOMPARE(office.cell(Procedure1, Procedure), QString());
        QCOMPARE(office.cell(Procedure1, Provider), QStringLiteral("House, Greg M"));
        QCOMPARE(messages.texts(), QStringList());
    }

    void enterMovesAlong()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        office.type(Procedure1, Date, QStringLiteral("05/01/2024"));
        QCOMPARE(office.grid()->currentColumn(), int(Procedure));
        // Amount is the last column, so Enter goes on to the next row. It lands on the first
        // column there, whereas Tab would look for the next cell that isn't gray.
        office.type(Surgeon, Amount, QStringLiteral("5"));
        QCOMPARE(office.grid()->currentRow(), int(OR));
        QCOMPARE(office.grid()->currentColumn(), int(Date));
    }
};

// Supplies the main function that runs the class. The .moc include after it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
ZENTA_OFFICE_DISPLAY_MAIN(tst_FormCharges)
#include "tst_formcharges.moc"
