// The price quote screen as an office uses it, hosted by a fixture of the
// main view: a quote typed into its grid with the totals filled by the
// screen, the quote number from the invoice counter, paging, the delete
// behind the erase password, the fee proposal PDF, and the screen's own
// question before unsaved changes are replaced.

#include "main/billing/CFormQuotes.h"

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/HorizontalUpDown.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/pdf/CPdfReport.h"
#include "tests/support/ToldFailure.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FormHostFixture.h"
#include "tests/main/billing/BillingFormOffice.h"
#include "tests/support/OfficeDisplay.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using Form = CFormQuotes;
using ztest::TestLogins;

namespace {

// Both questions guard typed changes, but at different moments: this one comes when the patient
// changes or the screen closes or hides, the next one when paging. The tests compare the wording
// letter for letter.
const QString SaveQuestion = QStringLiteral("Save changes to charges ?");
const QString PageQuestion = QStringLiteral("Would like to save the current invoice ?");

// Row numbers of the grid, with gaps for the lines no test names. The fee lines start at Surgeon
// and must stay above SubTotal, because typedAmounts reaches them as Surgeon plus an offset.
enum Row { Procedure1 = 0, Surgeon = 6, OR = 7, Laboratory = 10, SubTotal = 13, Payment = 14, AmountDue = 16 };
enum Col { Date = 0, Procedure = 1, Provider = 2, Amount = 3 };

// An amount as the data layer stores it.
QVariant amount(double dollars)
{
    // Amounts are held in ten-thousandths of a dollar, so 300 becomes 3000000. The result is
    // dereferenced without a check, so pass only amounts that Currency can hold.
    return zdb::Currency::fromDouble(dollars)->toVariant();
}

// An office whose current patient is SM000012. A test first stores the rows it needs, then calls
// start() to get the form, and from there works through the driver as a user would, reading
// results back with sql().
struct Office : billingtest::BillingFormOffice<Form>
{
    Office()
        : BillingFormOffice(QStringLiteral("SM000012"))
    {
        // The second patient has no quotes and is there for the tests that switch patients while a
        // quote is unsaved.
        exec(QStringLiteral("INSERT INTO PatientInformation (ID, LastName, MI, FirstName) VALUES "
                            "('SM000012', 'Smith', 'A', 'Anna'), ('DJ000013', 'Doe', '', 'John')"));
        // The screen's spelling of a provider is last name, first name, middle initial, so this
        // surgeon is typed in the tests as "House, Greg M".
        exec(QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", MI, \"First Name\") VALUES "
                            "('1', 'surgeon', 'House', 'M', 'Greg'), ('2', 'Anesthesiologist', 'Ross', '', 'Doug')"));
        // In the grid a procedure is written as code, two dashes, two spaces and description:
        // "30400 --  Rhinoplasty".
        exec(QStringLiteral("INSERT INTO Procedures (Code, Description) VALUES ('15823', 'Blepharoplasty'), "
                            "('30400', 'Rhinoplasty')"));
        // The counter supplies the last part of a new quote's number. With 57 here the first new
        // quote is SM000012-QOT-57, and the expected numbers in the tests rest on this value.
        exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Invoices\" = 57"));
    }
    QString counter() const { return sql(QStringLiteral("SELECT \"nNumber of Invoices\" FROM Configuration")); }
    // Writes a quote straight into the table, past the screen, so the invoice counter stays at 57.
    // "OR Fee" is left NULL on purpose: pagingAndDelete uses that to tell whether a discarded edit
    // was written.
    void storeQuote(const QString &number, const QString &date, double fee) const
    {
        // The one fee fills Surgeon Fee, SubTotal and Due Amount alike, so the stored totals agree
        // with the single line they add up.
        exec(QStringLiteral("INSERT INTO PriceQuotes (ID, \"Invoice Date\", \"Invoice Number\", \"Service1 Date\", "
                            "\"Service1 Procedure\", \"Service1 Doctor\", \"Surgeon Fee\", SubTotal, \"Due Amount\", "
                            "Notes) VALUES ('SM000012', ?, ?, '2024-05-01', '30400 --  Rhinoplasty', 'House, Greg M', "
                            "?, ?, ?, 'Valid for 90 days')"),
             {date, number, amount(fee), amount(fee), amount(fee)});
    }

    zui::DataTable *grid() const { return driver().as<zui::DataTable>(Form::IDC_GRID); }
    QString cell(int row, int column) const { return grid()->text(row, column); }
    // Edits go through the grid's own cell editing, so the screen's checks and its totals run just
    // as they do for a user.
    void type(int row, int column, const QString &text) const { driver().editCell(Form::IDC_GRID, row, column, text); }
    // Fills a quote that passes the save checks and leaves it unsaved. The fees add up to 4500 +
    // 1200.50 + 99.50 = 5800.00, the total expected wherever this is used. The form must have been
    // started.
    void fillQuote() const
    {
        type(Procedure1, Date, QStringLiteral("06/15/2024"));
        type(Procedure1, Procedure, QStringLiteral("30400 --  Rhinoplasty"));
        type(Procedure1, Provider, QStringLiteral("House, Greg M"));
        type(Surgeon, Amount, QStringLiteral("4500"));
        type(OR, Amount, QStringLiteral("1200.50"));
        type(Laboratory, Amount, QStringLiteral("99.50"));
    }
};

using billingtest::answerPassword;
using billingtest::MainDatabase;

} // namespace

// Each test builds its own Office, so rows, counter and renamed tables from one test do not reach
// the next. ScriptedMessages is created before the step that may raise a box, and an answer is set
// before the click that asks for it.
class tst_FormQuotes : public QObject
{
    Q_OBJECT

private slots:
    void typedProcedures_data() { billingtest::typedProcedureRows(); }
    // Runs once for each row of the shared billing table of typed procedures, on the first
    // procedure line of a new quote.
    void typedProcedures()
    {
        Office office;
        office.start();
        office.driver().click(Form::IDC_NEW);
        // The shared check knows no grid: it gets one function that types into the cell and one
        // that reads back what the cell then shows.
        billingtest::typeTheProcedure([&](const QString &text) { office.type(Procedure1, Procedure, text); },
                                      [&] { return office.cell(Procedure1, Procedure); });
    }

    void typedAmounts_data() { billingtest::typedAmountRows(); }
    // The shared amount rows count fee lines from zero, and the screen's Sub Total is read after
    // the typing.
    void typedAmounts()
    {
        Office office;
        office.start();
        office.driver().click(Form::IDC_NEW);
        billingtest::typeTheRowsAmounts(
            [&](int line, const QString &text) { office.type(Surgeon + line, Amount, text); },
            [&](int line) { return office.cell(Surgeon + line, Amount); },
            [&] { return office.cell(SubTotal, Amount); });
    }

    // A refused amount must leave both its own cell and the Sub Total as they were, and the limit
    // holds for a single amount, not for the sum.
    void amountsNoOfficeCanMeanAreRefusedWhereTyped()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        office.driver().click(Form::IDC_NEW);
        // One good fee first, so that the Sub Total has a known value that a wrongly accepted
        // amount would change.
        office.type(Surgeon, Amount, QStringLiteral("4500"));
        // Refused amounts leave what the fees showed.
        const QString orHeld = office.cell(OR, Amount);
        // What the cells show is read before the refusals instead of being written into the test,
        // so the check holds however an untouched fee is displayed.
        const QString labHeld = office.cell(Laboratory, Amount);
        // In ten-thousandths this is 9,000,000,000,000,000,000, which still fits a signed 64-bit
        // number. The refusal therefore has to come from a limit on the amount, not from an
        // overflow.
        office.type(OR, Amount, QStringLiteral("900000000000000"));
        // One billion exactly is already too much; the cent below it is accepted further down.
        office.type(Laboratory, Amount, QStringLiteral("$1,000,000,000.00"));
        // One message for each refused cell, two in all, with the blanks around the text being
        // part of it.
        QCOMPARE(messages.texts(),
                 QStringList(2, QStringLiteral(" Invalid amount entered. Please reenter a proper amount ")));
        QCOMPARE(office.cell(OR, Amount), orHeld);
        QCOMPARE(office.cell(Laboratory, Amount), labHeld);
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$4,500.00"));
        // Cleared so that the next check sees only what the accepted amount causes.
        messages.clear();
        // The largest amount below one billion is taken. 999,999,999.99 + 4,500.00 =
        // 1,000,004,499.99, so the Sub Total itself may pass the limit for one fee.
        office.type(OR, Amount, QStringLiteral("999999999.99"));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$1,000,004,499.99"));
    }

    // Qt Test runs this once before the first test, wherever it stands in the class. Removing the
    // variable keeps a login set in the caller's environment out of the tests.
    void initTestCase() { qunsetenv("ZENTA_LOGIN"); }

    // Follows one quote from new to stored to edited. The counter is read when the quote begins
    // and moves only when a new row is stored, so the edit at the end must leave it at 58.
    void quoteNumberAndCounter()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // A patient without quotes: a new one at once, the counter only read.
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-57"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 0  of 0 "));
        QCOMPARE(office.grid()->columnGroupHeading(0), QStringLiteral(" New Quote"));
        // With no stored quote on show there is nothing to delete, so the button is hidden.
        QVERIFY(!office.driver().widget(Form::IDC_DELETE)->isVisible());
        QCOMPARE(office.counter(), QStringLiteral("57"));

        office.fillQuote();
        // The whole totals block is the screen's: Amount Due is the Sub Total.
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$5,800.00"));
        // No payment is entered, so the amount due equals the Sub Total and the payment line reads
        // zero.
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$5,800.00"));
        QCOMPARE(office.cell(Payment, Amount), QStringLiteral("$0.00"));
        office.driver().type(Form::IDC_NOTES, QStringLiteral("Valid for 90 days"));
        QVERIFY(messages.texts().isEmpty());
        // Taken while the quote is filled and not yet saved, so the picture shows the typed lines
        // and the totals.
        ztest::saveScreenshot(form, QStringLiteral("formquotes"));

        office.driver().click(Form::IDC_SAVE);
        // A box here would mean that the save was refused; the joined texts then tell which check
        // did it.
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        // Storing the new quote used up number 57, so the counter now holds the next one.
        QCOMPARE(office.counter(), QStringLiteral("58"));
        // There is no WHERE, so a second row written by mistake would show up in the result as
        // well.
        QCOMPARE(office.sql(QStringLiteral("SELECT ID, \"Invoice Number\", \"Service1 Procedure\", \"Surgeon Fee\", "
                                           "\"OR Fee\", SubTotal, \"Due Amount\", Notes FROM PriceQuotes")),
                 // Amounts are stored in ten-thousandths of a dollar.
                 QStringLiteral("SM000012|SM000012-QOT-57|30400 --  Rhinoplasty|45000000|12005000|58000000|58000000|"
                                "Valid for 90 days"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 1  of 1 "));
        // Only the end is compared because other text stands before the number in the heading.
        QVERIFY(office.grid()->columnGroupHeading(0).endsWith(QStringLiteral("Quote Number: SM000012-QOT-57")));
        QVERIFY(!form->IsNewQuote());
        QVERIFY(!form->IsModified());
        // The host was told once, by the save that went through. refusedWriteKeepsTheQuote expects
        // none.
        QCOMPARE(office.host->flagsRaised, 1);

        // An edit of the stored quote rewrites its row.
        office.type(OR, Amount, QStringLiteral("1000"));
        // With the OR fee down from 1200.50 to 1000 the Sub Total is 4500 + 1000 + 99.50 =
        // 5599.50, stored as 55995000. The count of 1 proves that the row was updated and not
        // added again.
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*), \"OR Fee\", SubTotal FROM PriceQuotes")),
                 QStringLiteral("1|10000000|55995000"));
        // The quote keeps its number when it is saved again, so no new one is drawn.
        QCOMPARE(office.counter(), QStringLiteral("58"));
    }

    // Cells the user may not fill: the amount on a procedure line, parts of the payment and due
    // lines, and the Sub Total, which the screen works out.
    void grayCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // The enum values are cast to int because Qt Test checks the type of each value against
        // its column.
        QTest::newRow("procedure amount") << 1 << int(Amount);
        QTest::newRow("payment amount") << int(Payment) << int(Amount);
        QTest::newRow("payment date") << int(Payment) << int(Date);
        QTest::newRow("amount due date") << int(AmountDue) << int(Date);
        QTest::newRow("sub total") << int(SubTotal) << int(Amount);
    }
    void grayCells()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        office.driver().editCell(Form::IDC_GRID, row, column, QStringLiteral("5"), 0);
        // One try gives one message, so the refusal is not repeated while the editor closes.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("No editing is allowed in gray cells")});
    }

    // A procedure without a provider stops the save before anything is written, and the quote
    // stays marked as changed so that the user can complete it.
    void saveChecks()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.type(Procedure1, Date, QStringLiteral("06/15/2024"));
        office.type(Procedure1, Procedure, QStringLiteral("30400 --  Rhinoplasty"));
        office.driver().click(Form::IDC_SAVE);
        // The message names the line at fault, and only the first missing thing is told.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please enter a Provider for -Procedure1- entry")});
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PriceQuotes")), QStringLiteral("0"));
        QVERIFY(form->IsModified());
    }

    // After a failed write the quote must still be new and changed. Were either mark dropped,
    // pressing Save again would not store it as the message promises.
    void refusedWriteKeepsTheQuote()
    {
        // The database refuses the row: the quote stays on show, unsaved.
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillQuote();
        // Renamed only after the screen has started and the quote is typed, so that reading works
        // and just the write fails.
        office.exec(QStringLiteral("ALTER TABLE PriceQuotes RENAME TO Gone"));
        office.driver().click(Form::IDC_SAVE);
        // One box: the save's line, then in plain words what was not saved,
        // why, what to do.
        QCOMPARE(messages.count(), 1);
        // splitFailure parts the save's own line from the cause below it. The cause is compared by
        // its beginning only, since the database's own words follow.
        QCOMPARE(ztest::splitFailure(messages.lastText()).line,
                 QStringLiteral("Error in saving invoice ***Quotes*** routine"));
        QVERIFY2(ztest::splitFailure(messages.lastText())
                     .cause.startsWith(QStringLiteral("The quote could not be saved: the database answered ")),
                 qPrintable(messages.lastText()));
        QVERIFY2(messages.lastText().endsWith(QStringLiteral("Nothing was stored. What you typed is still here: press "
                                                             "Save again to store it.")),
                 qPrintable(messages.lastText()));
        QVERIFY(form->IsModified());
        QVERIFY(form->IsNewQuote());
        QCOMPARE(office.cell(Procedure1, Procedure), QStringLiteral("30400 --  Rhinoplasty"));
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$5,800.00"));
        // A failed save uses up no number, so the next try stores the quote as 57 without a gap,
        // and the host is told of no change.
        QCOMPARE(office.counter(), QStringLiteral("57"));
        QCOMPARE(office.host->flagsRaised, 0);
    }

    // Yes must store the old patient's quote before the new patient is loaded; otherwise the typed
    // quote would be lost or end up under the wrong ID.
    void changesAreNotLostOnAPatientChange()
    {
        // The view asks no question for quotes: the screen asks before the
        // next patient replaces the quote.
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillQuote();
        // The answer is set beforehand because the question comes up inside SetupID.
        messages.answer(zui::IdYes);
        // The host already names the new patient when the screen is told, so the save has to go by
        // the patient the screen still holds.
        office.host->currentPatientId = QStringLiteral("DJ000013");
        form->SetupID(QStringLiteral("DJ000013"));
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        // The row carries SM000012 although the host has moved on to DJ000013.
        QCOMPARE(office.sql(QStringLiteral("SELECT ID, \"Invoice Number\", SubTotal FROM PriceQuotes")),
                 QStringLiteral("SM000012|SM000012-QOT-57|58000000"));
        QCOMPARE(form->patientId(), QStringLiteral("DJ000013"));
        // The save took 57 and raised the counter, so the next patient's new quote starts with 58.
        // Reading the counter before the save would give 57 twice.
        QCOMPARE(form->quoteNumber(), QStringLiteral("DJ000013-QOT-58"));
    }

    // Hiding the screen asks the same question as a patient change, and Yes stores the quote.
    void changesAreNotLostWhenTheScreenHides()
    {
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillQuote();
        messages.answer(zui::IdYes);
        // True means that the screen let itself be hidden. failedSaveAfterYesKeepsTheQuote expects
        // false when the save is refused.
        QVERIFY(office.host->hideScreen()); // the view shows another screen
        QCOMPARE(messages.texts(), QStringList{SaveQuestion});
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PriceQuotes")), QStringLiteral("1"));
        // Shown again, nothing is asked.
        office.host->showScreen();
        // The count is still the one question from hiding, so showing the screen again asked
        // nothing.
        QCOMPARE(messages.count(), 1);
        // The stored quote comes back. A fresh one would carry number 58.
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-57"));
    }

    // The three ways to leave share one outcome, so they run through the same test and differ in a
    // single step.
    void failedSaveAfterYesKeepsTheQuote_data()
    {
        QTest::addColumn<QString>("leaving");
        QTest::newRow("patient change") << QStringLiteral("patient");
        QTest::newRow("close") << QStringLiteral("close");
        QTest::newRow("another screen") << QStringLiteral("hide");
    }
    void failedSaveAfterYesKeepsTheQuote()
    {
        // The screen's own question answered Yes, and the save refused (no
        // provider on the first line): the quote keeps its changes and stays
        // on show.
        QFETCH(QString, leaving);
        Office office;
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        office.fillQuote();
        // The Delete key goes to whatever has the focus, so the provider cell is made current
        // first. Emptying it afterwards gives a quote that is complete but for its provider.
        office.grid()->setCurrentCell(Procedure1, Provider);
        office.driver().keyToFocus(Qt::Key_Delete);
        // The order matters: first the question, then the reason why the save it led to was
        // refused.
        const QStringList refused{SaveQuestion, QStringLiteral("Please enter a Provider for -Procedure1- entry")};
        messages.answer(zui::IdYes);
        if (leaving == QLatin1String("patient")) {
            office.host->currentPatientId = QStringLiteral("DJ000013");
            form->SetupID(QStringLiteral("DJ000013"));
        } else if (leaving == QLatin1String("close")) {
            office.driver().click(Form::IDC_CLOSE);
        } else {
            // The screen refuses to hide; letting it go would drop the changes the user wanted to
            // keep.
            QVERIFY(!office.host->hideScreen());
        }
        QCOMPARE(messages.texts(), refused);
        QVERIFY(form->IsModified());
        QVERIFY(form->isVisible());
        // Also true for the patient change, where the host already names DJ000013: the screen
        // stays with the old patient until the quote is saved or given up.
        QCOMPARE(form->patientId(), QStringLiteral("SM000012"));
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-57"));
        QCOMPARE(office.cell(Procedure1, Procedure), QStringLiteral("30400 --  Rhinoplasty"));
        QCOMPARE(office.cell(SubTotal, Amount), QStringLiteral("$5,800.00"));
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PriceQuotes")), QStringLiteral("0"));

        // The provider typed, the quote is saved.
        messages.clear();
        // Filling the one gap is enough: the quote is stored under the same number 57, since the
        // refused save used none up.
        office.type(Procedure1, Provider, QStringLiteral("House, Greg M"));
        office.driver().click(Form::IDC_SAVE);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(office.sql(QStringLiteral("SELECT \"Invoice Number\", SubTotal FROM PriceQuotes")),
                 QStringLiteral("SM000012-QOT-57|58000000"));
    }

    // An update of a row that is gone would store nothing, so the screen asks, and Yes turns the
    // edit into a new quote.
    void savingAQuoteDeletedElsewhere()
    {
        // Said so, and stored anew when the user wants it.
        Office office;
        // Stored before start(), so that the screen opens on this quote and not on a new one.
        office.storeQuote(QStringLiteral("SM000012-QOT-9"), QStringLiteral("01/05/2025"), 300);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // Deleted behind the screen's back, as another workstation could do it.
        office.exec(QStringLiteral("DELETE FROM PriceQuotes"));
        office.type(OR, Amount, QStringLiteral("50"));
        messages.answer(zui::IdYes);
        office.driver().click(Form::IDC_SAVE);
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("This quote is no longer in the database")));
        // The quote does not get its old number 9 back; it takes 57 from the counter like any new
        // quote.
        QCOMPARE(office.sql(QStringLiteral("SELECT \"Invoice Number\" FROM PriceQuotes")),
                 QStringLiteral("SM000012-QOT-57"));
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-57"));
        QVERIFY(!form->IsModified());
    }

    // Walks through two stored quotes, discards an edit by paging, then deletes until none is
    // left. The steps build on each other, so their order cannot be changed.
    void pagingAndDelete()
    {
        Office office;
        // As plain text "01/05/2025" sorts before "12/01/2024", and this row also goes in first.
        // Only sorting by real dates makes it the later quote, record 2 of 2, on which the screen
        // opens.
        office.storeQuote(QStringLiteral("SM000012-QOT-9"), QStringLiteral("01/05/2025"), 300);
        office.storeQuote(QStringLiteral("SM000012-QOT-10"), QStringLiteral("12/01/2024"), 200);
        ztest::ScriptedMessages messages;
        Form *form = office.start();
        // Quotes stand in the order of their dates, the year included.
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-9"));
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral("  Record # 2  of 2 "));
        QCOMPARE(office.cell(AmountDue, Amount), QStringLiteral("$300.00"));
        // False pages back and true pages forward.
        office.spin(false);
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-10"));
        // Already on the first quote, so paging back once more stays at record 1.
        office.spin(false);
        QCOMPARE(form->currentRecord(), 1);

        // Edited, then paged: the question first.
        office.type(OR, Amount, QStringLiteral("50"));
        // No throws the edit away and still pages on.
        messages.answer(zui::IdNo);
        office.spin(true);
        QCOMPARE(messages.texts(), QStringList{PageQuestion});
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-9"));
        // storeQuote left this fee NULL, so a 1 here shows that the discarded 50 was not written.
        QCOMPARE(office.sql(QStringLiteral("SELECT \"OR Fee\" IS NULL FROM PriceQuotes WHERE \"Invoice Number\" = "
                                           "'SM000012-QOT-10'")),
                 QStringLiteral("1"));

        // Delete: a wrong-case password deletes nothing; the right one deletes.
        messages.clear();
        // Set before the click because the password is asked for while the click is still being
        // handled.
        answerPassword(TestLogins::ErasePassword.toLower());
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Need a proper password to proceed.")});
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM PriceQuotes")), QStringLiteral("2"));
        messages.clear();
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        QCOMPARE(office.sql(QStringLiteral("SELECT \"Invoice Number\" FROM PriceQuotes")),
                 QStringLiteral("SM000012-QOT-10"));
        // With its neighbour gone the screen moves to the quote that is left.
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-10"));
        messages.clear();
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Record deleted.")});
        // After the last delete the screen begins a new quote. Its number is 57 because neither
        // the stored quotes nor the deletes touched the counter.
        QCOMPARE(office.driver().text(Form::IDC_RECORD_LABEL), QStringLiteral(" New Quote"));
        QVERIFY(!office.driver().widget(Form::IDC_DELETE)->isVisible());
        QCOMPARE(form->quoteNumber(), QStringLiteral("SM000012-QOT-57"));
    }

    // A delete the database refuses is told in one box: the delete's line
    // first and the database's text after it, no second box of the screen.
    void failedDeleteIsToldOnce()
    {
        Office office;
        office.storeQuote(QStringLiteral("SM000012-QOT-9"), QStringLiteral("01/05/2025"), 300);
        ztest::ScriptedMessages messages;
        office.start();
        // The table goes away after the quote is on show, so the screen has a record to delete and
        // the delete itself fails.
        office.sql(QStringLiteral("ALTER TABLE PriceQuotes RENAME TO Elsewhere"));
        answerPassword(TestLogins::ErasePassword);
        office.driver().click(Form::IDC_DELETE);
        QCOMPARE(messages.count(), 1);
        const ztest::ToldFailure said = ztest::splitFailure(messages.lastText());
        QCOMPARE(said.line, QStringLiteral("Error in Deleting Patient data ***Charge*** routine"));
        // SQLite's own wording must reach the user as the cause.
        QVERIFY2(said.cause.contains(QLatin1String("no such table: PriceQuotes")), qPrintable(said.cause));
        // The row survives under the table's new name.
        QCOMPARE(office.sql(QStringLiteral("SELECT count(*) FROM Elsewhere")), QStringLiteral("1"));
    }

    // The proposal is printed from what is on the screen: the quote has not been saved when Print
    // is clicked.
    void feeProposalPdf()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        office.fillQuote();
        office.driver().type(Form::IDC_NOTES, QStringLiteral("Valid for 90 days"));
        // Has to exist before the click, so that the document the screen opens is caught here and
        // can be compared.
        ztest::StandInOpener viewer;
        office.driver().click(Form::IDC_PRINT);
        QVERIFY(messages.texts().isEmpty());
        // The file is named after the patient ID, and "PriceGuote" is the spelling the screen uses
        // on disk.
        const QString path = office.folder.filePath(QStringLiteral("PDFReport/SM000012_PriceGuote.pdf"));
        QCOMPARE(viewer.documents({path}), QStringList{path});
        ZTEST_VERIFY_PDF(path, 1);
        const QString text = ztest::pdfText(path);
        // The patient's name is put together from the stored columns as "Smith, Anna A". The
        // second argument of the check names the text that is not found.
        for (const char *expected :
             {"Professional Fee Proposal", "SM000012-QOT-57", "Smith, Anna A", "Rhinoplasty", "House, Greg M",
              "Surgeon Fee", "$4,500.00", "Total Amount", "$5,800.00", "Valid for 90 days"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }

    // The proposal's writer tells nothing itself: the print's one box has
    // its line first and the writer's words of the cause after it.
    void failedProposalIsToldOnce()
    {
        Office office;
        ztest::ScriptedMessages messages;
        office.start();
        office.fillQuote();
        // Something that is no file stands where the proposal goes.
        QVERIFY(QDir().mkpath(office.folder.filePath(QStringLiteral("PDFReport/SM000012_PriceGuote.pdf/held"))));
        ztest::StandInOpener viewer;
        office.driver().click(Form::IDC_PRINT);
        // The folder has a folder of its own inside, so the path cannot be written as a file. The
        // whole box is compared: the print's line, an empty line, then the cause with the path.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Error in printing the report\n\n\"%1\" is a folder, not a file.")
                                 .arg(office.folder.filePath(QStringLiteral("PDFReport/SM000012_PriceGuote.pdf")))});
        // Without a written file nothing may be opened.
        QVERIFY(viewer.urls().isEmpty());
    }
};

// The class sits in this .cpp and has Q_OBJECT, so the moc output is included below it, where the
// class is already known.
ZENTA_OFFICE_DISPLAY_MAIN(tst_FormQuotes)
#include "tst_formquotes.moc"
