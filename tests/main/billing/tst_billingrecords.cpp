// The billing records without their screens: document numbers from the
// invoice counter, cash invoices, quotes, insurance invoices with their
// PastDue row, the financial companies, the running balances and the value
// lists of the billing PDFs. What is stored is read back with sqlite3.

#include "main/billing/BillingLookups.h"
#include "main/billing/BillingPdfValues.h"
#include "main/billing/BillingTables.h"
#include "main/billing/DocumentNumber.h"
#include "main/billing/FeeDocumentStore.h"
#include "main/billing/FinancialCompaniesStore.h"
#include "main/billing/InsuranceInvoiceStore.h"

#include "platform/db/Database.h"
#include "shared/pdf/CPdfReport.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTest>

using namespace zbilling;
using zdb::Currency;

namespace {

// The store under test opens this file through zdb, and sqlite() below reads the same file, so one
// constant keeps both on one database.
const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

// Turns a dollar text into the value a money column takes; "1300" ends up in the table as 13000000
// ten-thousandths. The parse result is dereferenced without a check, so pass text that
// Currency::fromText can read.
QVariant money(const char *text)
{
    return zdb::Currency::fromText(QLatin1String(text))->toVariant();
}

// The database side of a test: its folder, an open connection, two patients and direct access to
// the invoice counter. Tests write through db or a store and check through sqlite(), so a store is
// not asked to confirm its own work.
class Office
{
public:
    Office()
    {
        // The connection is opened in the body because it needs the folder's path, and the folder
        // member is fully built by then.
        db = zdb::Database::open(folder.path(), MainDatabase);
        // The patients whose documents the tests store: a document is only
        // ever stored for a patient of the office.
        for (const char *id : {"SM000012", "SM000042"})
            addPatient(QLatin1String(id));
    }
    // Fills just the ID and the last name; a test that needs an address or a first name adds its
    // own row, as lookups() does.
    void addPatient(const QString &id)
    {
        db.addRow(QStringLiteral("PatientInformation"), {QStringLiteral("ID"), QStringLiteral("LastName")},
                  {id, QStringLiteral("Smith")});
    }
    // The update has no WHERE clause, so it sets the counter in whatever Configuration row there
    // is and does nothing when the table is empty. It therefore cannot bring the counter back once
    // a test has deleted that row.
    void setCounter(qint64 value)
    {
        db.exec(QStringLiteral("UPDATE Configuration SET \"nNumber of Invoices\" = ?"), {value});
    }
    // Returns the query's result as text: columns joined by '|', rows by a line break, NULL and
    // empty text both as nothing. The expected strings in the tests depend on this form, for
    // example "SM000042|0||$0.00|", where the last field is empty.
    QString sqlite(const QString &sql) const { return ztest::sqlite(QDir(folder.path()).filePath(MainDatabase), sql); }
    QString counter() const { return sqlite(QStringLiteral("SELECT \"nNumber of Invoices\" FROM Configuration")); }

    // Declared before db on purpose: members are destroyed in reverse order, so the connection
    // goes away before the folder that holds its file.
    ztest::TestDataFolder folder;
    zdb::Database db;
};

// A cash invoice of the patient with the given fees, payment and due.
QVariantList cashInvoice(const QString &patientId, const QString &date, const char *subTotal, const char *payment,
                         const char *due)
{
    // Columns not set below stay null, among them the invoice number: addNew supplies it, and a
    // test that writes the row directly with addRow must set it first.
    QVariantList r(ChargesColumnCount);
    r[FeeId] = patientId;
    r[FeeInvoiceDate] = date;
    // Just the first service line is filled, and without its amount, which lets
    // cashInvoiceFirstSave check that an unset amount is stored as NULL and not as zero.
    r[feeServiceColumn(0, FeeLineDate)] = QDate(2024, 5, 1);
    r[feeServiceColumn(0, FeeLineProcedure)] = QStringLiteral("Rhinoplasty");
    r[feeServiceColumn(0, FeeLineDoctor)] = QStringLiteral("House, Greg M");
    r[FeeSurgeon] = money(subTotal);
    r[FeeSubTotal] = money(subTotal);
    r[FeePaymentAmount] = money(payment);
    // Stored as zero whatever the patient owes from before; the running balance is worked out when
    // the history is read, which cashHistoryRunningBalance relies on.
    r[FeePastDueAmount] = money("0");
    r[FeeDueDate] = QDate(2024, 6, 1);
    // Taken as given and not derived from the fees and the payment, so a test can store a due
    // amount that does not add up and see whether reading corrects it.
    r[FeeDueAmount] = money(due);
    r[FeeNotes] = QStringLiteral("internal");
    r[FeeBillTo] = QStringLiteral("Doe, Jane");
    r[FeeNotesInvoice] = QStringLiteral("printed");
    return r;
}

// An insurance invoice with one billed service line, without number and previous balance. The
// balance is the caller's figure: nothing here checks that it equals billed minus paid. The
// company matters beyond display, since update and remove use it as part of the key.
QVariantList insuranceInvoice(const QString &patientId, const QString &company, const char *billed, const char *paid,
                              const char *balance)
{
    QVariantList r(InsuranceColumnCount);
    r[InsPatientId] = patientId;
    r[InsInvoiceDate] = QStringLiteral("5/1/2024");
    r[InsCompanyName] = company;
    r[InsType] = QStringLiteral("Primary Insurance");
    // Within a service line, position 0 is the date and position 3 the billed amount; the
    // positions between them stay null.
    r[insServiceColumn(0, 0)] = QDate(2024, 5, 1);
    r[insServiceColumn(0, 3)] = money(billed);
    r[InsBillSubmittedDate] = QDate(2024, 5, 2);
    r[InsBillSubmittedAmount] = money(billed);
    r[InsPaymentReceivedAmount] = money(paid);
    r[InsBalanceDueDate] = QDate(2024, 6, 30);
    r[InsBalanceDueAmount] = money(balance);
    return r;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Tests that need the database build an Office as a local, so no
// counter value or row is handed from one test to the next and their order does not matter.
class tst_BillingRecords : public QObject
{
    Q_OBJECT

private slots:
    // Pins the three number formats. Cash appends the bare counter after "-INV", quotes put
    // another dash after "QOT", and insurance pads to six digits, so 133 becomes INV000133.
    void documentNumbers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QString>("number");
        QTest::newRow("cash") << "cash" << qint64(347) << "SM000012-INV347";
        // A counter of -1 stands for one that could not be read. The number must then be empty,
        // because appending the value would give "SM000012-INV-1", which looks like a real number.
        QTest::newRow("cash unread") << "cash" << qint64(-1) << "";
        QTest::newRow("quote") << "quote" << qint64(57) << "SM000012-QOT-57";
        QTest::newRow("quote unread") << "quote" << qint64(-1) << "";
        QTest::newRow("insurance") << "insurance" << qint64(133) << "SM000012-INV000133";
        // Six digits is the least width and not a limit: 1000000 keeps its seven digits instead of
        // being cut.
        QTest::newRow("insurance seventh digit") << "insurance" << qint64(1000000) << "SM000012-INV1000000";
    }
    void documentNumbers()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, counter);
        QFETCH(QString, number);
        const QString id = QStringLiteral("SM000012");
        // Any kind other than "cash" and "quote" goes to the insurance format, so a misspelt kind
        // in the rows above would be tested as insurance.
        const QString made = kind == QLatin1String("cash")    ? cashInvoiceNumber(id, counter)
                             : kind == QLatin1String("quote") ? quoteNumber(id, counter)
                                                              : insuranceInvoiceNumber(id, counter);
        QCOMPARE(made, number);
    }

    void numberOrder_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("later");
        // A plain text comparison would put INV100 before INV99, because '1' sorts before '9'; the
        // digits have to be compared by value.
        QTest::newRow("more digits") << "SM000012-INV99"
                                     << "SM000012-INV100";
        QTest::newRow("padded") << "SM000012-INV000042"
                                << "SM000012-INV000133";
        // Padding helps text order just up to six digits. At the seventh, "1000000" would sort
        // before "999999" as text, so padded numbers need the comparison by value too.
        QTest::newRow("seventh digit") << "SM000012-INV999999"
                                       << "SM000012-INV1000000";
        QTest::newRow("quotes") << "SM000012-QOT-9"
                                << "SM000012-QOT-10";
        // Both end in the value 42. The tie is broken by the text, where '0' comes before '4', so
        // two different numbers still have a fixed order.
        QTest::newRow("same value, then as text") << "SM000012-INV042"
                                                  << "SM000012-INV42";
    }
    void numberOrder()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        // Both directions and the equal case are checked because a sort needs a consistent
        // comparison: swapping the arguments must swap the sign, and a number must equal itself.
        QVERIFY(compareDocumentNumbers(earlier, later) < 0);
        QVERIFY(compareDocumentNumbers(later, earlier) > 0);
        QCOMPARE(compareDocumentNumbers(later, later), 0);
    }

    // Two answers are checked for each value: whether it is accepted as an amount, and what the
    // returned amount looks like. They are independent: unreadable input gives zero and false,
    // while a readable but too large amount gives its full value and false.
    void amounts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown");
        // Null and empty text count as a valid zero, so an amount nobody filled in is not reported
        // as an error.
        QTest::newRow("null") << QVariant() << true << "$0.00";
        QTest::newRow("empty text") << QVariant(QString()) << true << "$0.00";
        QTest::newRow("typed") << QVariant(QStringLiteral("1300")) << true << "$1,300.00";
        QTest::newRow("as shown") << QVariant(QStringLiteral("$1,234,567.89")) << true << "$1,234,567.89";
        QTest::newRow("negative") << QVariant(QStringLiteral("-200")) << true << "-$200.00";
        // 0.005 is 50 ten-thousandths, exactly half a cent, and is shown rounded up to a whole
        // one.
        QTest::newRow("half a cent") << QVariant(QStringLiteral("0.005")) << true << "$0.01";
        // 49 ten-thousandths is below half a cent and rounds to zero, and the minus sign must go
        // with it: "-$0.00" would be wrong.
        QTest::newRow("less than half a cent") << QVariant(QStringLiteral("-0.0049")) << true << "$0.00";
        // 1000.1 has no exact binary form, so a value arriving as a double must be rounded to the
        // cent rather than cut off.
        QTest::newRow("number typed into a cell") << QVariant(1000.1) << true << "$1,000.10";
        // The raw unit is a ten-thousandth of a dollar: 125000 / 10000 = 12.50.
        QTest::newRow("currency") << Currency::fromRaw(125000).toVariant() << true << "$12.50";
        QTest::newRow("no amount") << QVariant(QStringLiteral("abc")) << false << "$0.00";
        QTest::newRow("a date") << QVariant(QDate(2024, 5, 1)) << false << "$0.00";
        // Larger than an office can mean: read whole, refused where typed.
        QTest::newRow("largest typed") << QVariant(QStringLiteral("999,999,999.99")) << true << "$999,999,999.99";
        QTest::newRow("largest typed, negative") << QVariant(-999999999.99) << true << "-$999,999,999.99";
        // One cent above the largest accepted amount. The value is still returned whole, so an
        // amount already stored can be shown even though typing it is refused.
        QTest::newRow("a billion") << QVariant(QStringLiteral("1000000000")) << false << "$1,000,000,000.00";
        QTest::newRow("900 trillion typed into a cell") << QVariant(900000000000000.0) << false
                                                        << "$900,000,000,000,000.00";
    }
    void amounts()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        // Starts as the opposite of the expected answer, so the test fails if amountOf leaves the
        // flag untouched.
        bool read = !ok;
        QCOMPARE(moneyText(amountOf(value, &read)), shown);
        QCOMPARE(read, ok);
    }

    // Checks the arithmetic on its own, without a database: sums, the cash amount due and the
    // insurance balance due.
    void totals()
    {
        // Ten dimes make a dollar.
        Currency dimes;
        // Ten additions of 0.1 in binary floating point miss 1 by a tiny error. Currency counts
        // whole ten-thousandths, so ten times 1000 is exactly 10000, one dollar.
        for (int i = 0; i < 10; ++i)
            dimes += *Currency::fromText(QStringLiteral("0.10"));
        QCOMPARE(dimes, Currency::fromUnits(1));
        // Fees 1000, 250 and 50, payment 300, past due 100.
        Currency subTotal;
        for (const char *fee : {"1000", "250", "50"})
            subTotal += *zdb::Currency::fromText(QLatin1String(fee));
        QCOMPARE(moneyText(subTotal), QStringLiteral("$1,300.00"));
        // The arguments are subtotal, past due, payment: 1300 + 100 - 300 = 1100. All three have
        // the same type, so the compiler does not notice past due and payment being swapped; this
        // figure does, as the swap would give 1500.
        QCOMPARE(moneyText(amountDue(subTotal, Currency::fromUnits(100), Currency::fromUnits(300))),
                 QStringLiteral("$1,100.00"));
        // A payment larger than the total leaves a credit.
        QCOMPARE(moneyText(amountDue(subTotal, Currency(), Currency::fromUnits(1500))), QStringLiteral("-$200.00"));
        // Services 100, 50, 25; paid 60; discount 10; previous 40; patient 5.
        const Currency billed = Currency::fromUnits(100) + Currency::fromUnits(50) + Currency::fromUnits(25);
        QCOMPARE(moneyText(billed), QStringLiteral("$175.00"));
        // 175 billed - 60 paid - 10 discount + 40 previous balance - 5 from the patient = 140. The
        // previous balance is the one argument after the first that is added, which makes the
        // order of the five arguments matter.
        QCOMPARE(moneyText(balanceDue(billed, Currency::fromUnits(60), Currency::fromUnits(10), Currency::fromUnits(40),
                                      Currency::fromUnits(5))),
                 QStringLiteral("$140.00"));
    }

    void cashInvoiceFirstSave()
    {
        Office office;
        office.setCounter(347);
        const FeeDocumentStore store(FeeDocumentStore::CashInvoices);
        // numberFor works from the counter value it is given and takes nothing from the database,
        // so a number can be shown before saving; the save below still gets 347.
        QCOMPARE(store.numberFor(QStringLiteral("SM000012"), 347), QStringLiteral("SM000012-INV347"));
        // addNew picks the number itself and returns the row as stored, which is how the caller
        // learns the final number.
        const QVariantList stored = store.addNew(
            office.db, cashInvoice(QStringLiteral("SM000012"), QStringLiteral("5/1/2024"), "1300", "300", "1000"));
        QCOMPARE(stored.at(FeeInvoiceNumber).toString(), QStringLiteral("SM000012-INV347"));
        // For cash invoices and quotes the counter holds the next free number: the invoice took
        // 347 and the counter moved on to 348.
        QCOMPARE(office.counter(), QStringLiteral("348"));
        // Reads one column of each sort. $1,300 appears as 13000000 and $1,000 as 10000000, and
        // the 1 before "printed" is the true result of IS NULL for the service amount that was
        // left unset.
        QCOMPARE(office.sqlite(QStringLiteral("SELECT ID, \"Invoice Number\", \"Service1 Procedure\", \"Surgeon Fee\", "
                                              "\"Due Amount\", \"Service1 Amount\" IS NULL, NotesInvoice "
                                              "FROM ChargesHistory")),
                 // Amounts are stored in ten-thousandths of a dollar.
                 QStringLiteral("SM000012|SM000012-INV347|Rhinoplasty|13000000|10000000|1|printed"));

        // Another workstation took 348 meanwhile: the next invoice does not
        // repeat it, whatever number it showed.
        office.setCounter(349);
        // The counter is read from the database at the moment of saving, not remembered from the
        // first save, so this invoice takes 349 and leaves 350 behind.
        const QVariantList next = store.addNew(
            office.db, cashInvoice(QStringLiteral("SM000012"), QStringLiteral("5/2/2024"), "10", "0", "10"));
        QCOMPARE(next.at(FeeInvoiceNumber).toString(), QStringLiteral("SM000012-INV349"));
        QCOMPARE(office.counter(), QStringLiteral("350"));
    }

    void counterThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("cash") << "cash";
        QTest::newRow("quote") << "quote";
        QTest::newRow("insurance") << "insurance";
    }
    // Runs for all three kinds of document, since each must refuse to save without a counter and
    // not fall back on a default number.
    void counterThatCannotBeRead()
    {
        // No Configuration row: nothing is numbered "-INV-1" or 0; nothing is stored.
        QFETCH(QString, kind);
        Office office;
        // Deleting the row, rather than setting an odd value, leaves addNew with nothing to read
        // at all.
        office.db.exec(QStringLiteral("DELETE FROM Configuration"));
        const QString id = QStringLiteral("SM000012");
        if (kind == QLatin1String("insurance")) {
            QVERIFY_THROWS_EXCEPTION(
                CounterUnavailable,
                InsuranceInvoiceStore::addNew(office.db, insuranceInvoice(id, "Aetna", "100", "0", "100")));
            // An insurance save writes to two tables, so both have to be empty after the
            // exception.
            QCOMPARE(office.sqlite(QStringLiteral("SELECT count(*) FROM PatientFinancial")), QStringLiteral("0"));
            QCOMPARE(office.sqlite(QStringLiteral("SELECT count(*) FROM PastDue")), QStringLiteral("0"));
        } else {
            // Cash invoices and quotes share one store class; the constructor argument selects the
            // table and the number format, and store.table() below names the table to count.
            const FeeDocumentStore store(kind == QLatin1String("cash") ? FeeDocumentStore::CashInvoices
                                                                       : FeeDocumentStore::PriceQuotes);
            QVERIFY_THROWS_EXCEPTION(
                CounterUnavailable,
                store.addNew(office.db, cashInvoice(id, QStringLiteral("5/1/2024"), "1", "0", "1")));
            QCOMPARE(office.sqlite(QStringLiteral("SELECT count(*) FROM ") + store.table()), QStringLiteral("0"));
        }
    }

    void failedAddKeepsTheCounter()
    {
        // The row cannot be written: the counter stays where it was.
        Office office;
        office.setCounter(41);
        // With PastDue gone one of the writes that addNew makes must fail, while the invoice table
        // and the counter can still be written. That makes it visible whether the others are
        // undone.
        office.db.exec(QStringLiteral("DROP TABLE PastDue"));
        QVERIFY_THROWS_EXCEPTION(
            zdb::DbError, InsuranceInvoiceStore::addNew(
                              office.db, insuranceInvoice(QStringLiteral("SM000042"), "Aetna", "100", "0", "100")));
        // Invoice row, PastDue row and counter change together or not at all. A counter that had
        // moved would leave a gap in the numbers, and a leftover invoice row would have no
        // matching PastDue row.
        QCOMPARE(office.counter(), QStringLiteral("41"));
        QCOMPARE(office.sqlite(QStringLiteral("SELECT count(*) FROM PatientFinancial")), QStringLiteral("0"));
    }

    void cashHistoryRunningBalance()
    {
        // A (SubTotal 500, payment 100, due 400) and B (SubTotal 200, payment
        // 0): B shows Past Due $400.00 and Amount Due $600.00 whatever it
        // stored. Numbers are ordered as numbers: INV99 before INV100.
        Office office;
        // The rows are written with addRow instead of addNew, so the test can choose numbers and
        // amounts that the store would not produce by itself.
        const FeeDocumentStore store(FeeDocumentStore::CashInvoices);
        QVariantList a = cashInvoice(QStringLiteral("JD000012"), QStringLiteral("5/1/2024"), "500", "100", "400");
        a[FeeInvoiceNumber] = QStringLiteral("JD000012-INV99");
        // The stored due amount of 7 is wrong on purpose: if reading passed it through, the check
        // for $600.00 would fail. The date is a month before A's, so ordering by date would also
        // put B first and show up.
        QVariantList b = cashInvoice(QStringLiteral("JD000012"), QStringLiteral("4/1/2024"), "200", "0", "7");
        b[FeeInvoiceNumber] = QStringLiteral("JD000012-INV100");
        // Another patient's invoice with a lower number; if it were included, the history would
        // have three rows and the balance would start from it.
        QVariantList other = cashInvoice(QStringLiteral("RM000013"), QStringLiteral("5/1/2024"), "1", "0", "1");
        other[FeeInvoiceNumber] = QStringLiteral("RM000013-INV98");
        // Written with B first, so the expected order cannot come from the order of insertion.
        for (const QVariantList &r : {b, other, a})
            office.db.addRow(ChargesHistoryTable, chargesHistoryColumns(), r);

        // The id is given in small letters and still finds the rows: the cash history ignores
        // letter case, unlike update, remove and the insurance history, which compare ids exactly.
        const QList<QVariantList> history = store.readHistory(office.db, QStringLiteral("jd000012"));
        QCOMPARE(history.size(), 2);
        QCOMPARE(history.at(0).at(FeeInvoiceNumber).toString(), QStringLiteral("JD000012-INV99"));
        QCOMPARE(moneyText(zbilling::amountOf(history.at(0).at(FeeDueAmount))), QStringLiteral("$400.00"));
        QCOMPARE(history.at(1).at(FeeInvoiceNumber).toString(), QStringLiteral("JD000012-INV100"));
        // B's past due is A's computed due, 500 - 100 = 400, and B's own due is 200 + 400 - 0 =
        // 600. Each row depends on the one before it, so a wrong order gives wrong amounts and not
        // just a wrong list.
        QCOMPARE(moneyText(zbilling::amountOf(history.at(1).at(FeePastDueAmount))), QStringLiteral("$400.00"));
        QCOMPARE(moneyText(zbilling::amountOf(history.at(1).at(FeeDueAmount))), QStringLiteral("$600.00"));
        // The stored rows are not rewritten.
        QCOMPARE(office.sqlite(QStringLiteral("SELECT \"Due Amount\" FROM ChargesHistory WHERE \"Invoice Number\" = "
                                              "'JD000012-INV100'")),
                 QStringLiteral("70000"));
    }

    void updateAndRemoveByIdAndNumber()
    {
        Office office;
        office.addPatient(QStringLiteral("JD000012"));
        const FeeDocumentStore store(FeeDocumentStore::CashInvoices);
        QVariantList a = cashInvoice(QStringLiteral("JD000012"), QStringLiteral("5/1/2024"), "500", "100", "400");
        a[FeeInvoiceNumber] = QStringLiteral("JD000012-INV5");
        // Same number, date and content as the real row, differing just in the letter case of the
        // id, so nothing but the id can tell the two apart.
        QVariantList twin = a;
        twin[FeeId] = QStringLiteral("jd000012"); // not the same patient to an exact comparison
        // The twin goes in first: a match that ignored letter case and took the first hit would
        // change this row instead of the intended one.
        office.db.addRow(ChargesHistoryTable, chargesHistoryColumns(), twin);
        office.db.addRow(ChargesHistoryTable, chargesHistoryColumns(), a);

        a[FeeNotes] = QStringLiteral("called the patient");
        // The result says whether a row was found. A caller must look at it, since a missing row
        // gives false and no exception.
        QVERIFY(store.update(office.db, a));
        QCOMPARE(office.sqlite(QStringLiteral("SELECT ID, Notes FROM ChargesHistory ORDER BY rowid")),
                 QStringLiteral("jd000012|internal\nJD000012|called the patient"));

        // A date that differs deletes nothing; the right one deletes the row.
        QCOMPARE(store.remove(office.db, QStringLiteral("JD000012"), QStringLiteral("JD000012-INV5"),
                              QStringLiteral("5/2/2024")),
                 0);
        // remove needs id, number and date to match and returns how many rows went, so 0 means
        // that nothing matched.
        QCOMPARE(store.remove(office.db, QStringLiteral("JD000012"), QStringLiteral("JD000012-INV5"),
                              QStringLiteral("5/1/2024")),
                 1);
        // Deleted on another workstation: the update finds nothing and writes nothing.
        QVERIFY(!store.update(office.db, a));
        // The twin has outlived both the update and the delete of its neighbour.
        QCOMPARE(office.sqlite(QStringLiteral("SELECT ID FROM ChargesHistory")), QStringLiteral("jd000012"));
    }

    void quoteNumberAndOrder()
    {
        Office office;
        office.setCounter(57);
        const FeeDocumentStore store(FeeDocumentStore::PriceQuotes);
        QCOMPARE(store.columnCount(), 37);
        QVariantList q = cashInvoice(QStringLiteral("SM000012"), QStringLiteral("12/01/2024"), "900", "0", "900");
        // A quote shares the column indexes of a cash invoice for id, number, date and amounts but
        // has its own row width, so the borrowed row is brought to that width before it is stored.
        q.resize(QuoteColumnCount);
        // The number is read from the returned row. The same q is stored twice more with other
        // dates, and each save takes a new number: 57, 58, then 59.
        const QVariantList stored = store.addNew(office.db, q);
        QCOMPARE(stored.at(FeeInvoiceNumber).toString(), QStringLiteral("SM000012-QOT-57"));
        QCOMPARE(office.counter(), QStringLiteral("58"));
        // An earlier quote of the next year is listed after it: dates are
        // ordered as dates, not as texts.
        q[FeeInvoiceDate] = QStringLiteral("01/05/2025");
        store.addNew(office.db, q);
        q[FeeInvoiceDate] = QStringLiteral("09/30/2024");
        store.addNew(office.db, q);
        QStringList numbers;
        for (const QVariantList &r : store.readHistory(office.db, QStringLiteral("SM000012")))
            numbers << r.at(FeeInvoiceNumber).toString();
        // By date: September 2024 (59), December 2024 (57), January 2025 (58). As text
        // "01/05/2025" would come first. Quotes are listed by date, where cash invoices go by
        // number, so here the highest number leads.
        QCOMPARE(numbers, QStringList({QStringLiteral("SM000012-QOT-59"), QStringLiteral("SM000012-QOT-57"),
                                       QStringLiteral("SM000012-QOT-58")}));
        // Two quotes with one number and date: Delete removes the first only.
        QCOMPARE(store.remove(office.db, QStringLiteral("SM000012"), QStringLiteral("SM000012-QOT-57"),
                              QStringLiteral("12/01/2024")),
                 1);
        QCOMPARE(office.sqlite(QStringLiteral("SELECT count(*) FROM PriceQuotes")), QStringLiteral("2"));
    }

    void insuranceInvoiceAndPastDue()
    {
        Office office;
        office.setCounter(41);
        const QString id = QStringLiteral("SM000042");
        QVariantList first = InsuranceInvoiceStore::addNew(office.db,
                                                           insuranceInvoice(id, "Aetna", "500", "300", "200"));
        // Insurance counts differently from cash: the counter is raised first and the raised value
        // is used. 41 gives INV000042 and leaves 42, so here the counter holds the last number
        // used, whereas a cash save from 41 would take 41.
        QCOMPARE(first.at(InsInvoiceNumber).toString(), QStringLiteral("SM000042-INV000042"));
        QCOMPARE(office.counter(), QStringLiteral("42"));
        // PastDue keeps the balance and its date as display text, "$200.00" and "06/30/2024",
        // while the invoice table keeps amounts as ten-thousandths.
        QCOMPARE(office.sqlite(QStringLiteral("SELECT * FROM PastDue")),
                 QStringLiteral("SM000042|0||$200.00|06/30/2024"));

        // A balance of $0.00 leaves the company base date empty, in the same row.
        first[InsPaymentReceivedAmount] = money("500");
        first[InsBalanceDueAmount] = money("0");
        // The row returned by addNew carries the number, which update needs to find the invoice
        // again. A single line in the next check shows that the PastDue row was changed in place
        // and not added a second time.
        QVERIFY(InsuranceInvoiceStore::update(office.db, first));
        QCOMPARE(office.sqlite(QStringLiteral("SELECT * FROM PastDue")), QStringLiteral("SM000042|0||$0.00|"));
        // $500 paid is 5000000 ten-thousandths. The column name is spelled as the table has it and
        // must stay that way in the query.
        QCOMPARE(office.sqlite(QStringLiteral("SELECT \"Payment Recieved Amount\" FROM PatientFinancial")),
                 QStringLiteral("5000000"));

        // The key takes the company: another company's invoice of that number is another row.
        QVariantList elsewhere = first;
        elsewhere[InsCompanyName] = QStringLiteral("Cigna");
        // Patient and number match here and the company alone differs, so the false result shows
        // that it belongs to the key. update does not insert what it fails to find, as the count
        // below confirms.
        QVERIFY(!InsuranceInvoiceStore::update(office.db, elsewhere));
        QCOMPARE(office.sqlite(QStringLiteral("SELECT count(*) FROM PatientFinancial")), QStringLiteral("1"));
        QCOMPARE(InsuranceInvoiceStore::remove(office.db, id, first.at(InsInvoiceNumber).toString(),
                                               QStringLiteral("Cigna")),
                 0);
        QCOMPARE(InsuranceInvoiceStore::remove(office.db, id, first.at(InsInvoiceNumber).toString(),
                                               QStringLiteral("Aetna")),
                 1);
        // PastDue stays.
        QCOMPARE(office.sqlite(QStringLiteral("SELECT count(*) FROM PastDue")), QStringLiteral("1"));
    }

    void insuranceRunningBalance()
    {
        // First: billed 500, paid 300, balance 200; second: billed 100,
        // nothing paid. The second carries 200 and owes 300.
        Office office;
        const QString id = QStringLiteral("SM000042");
        QVariantList a = insuranceInvoice(id, "Aetna", "500", "300", "200");
        // The numbers straddle the step from six to seven digits: as text INV1000000 would come
        // first and the balance would be carried the wrong way.
        a[InsInvoiceNumber] = QStringLiteral("SM000042-INV999999");
        QVariantList b = insuranceInvoice(id, "Cigna", "100", "0", "100");
        b[InsInvoiceNumber] = QStringLiteral("SM000042-INV1000000");
        // An id in other letter case counts as another patient here; if this row were let in, the
        // history would have three rows and a higher balance.
        QVariantList otherCase = b;
        otherCase[InsPatientId] = QStringLiteral("sm000042");
        for (const QVariantList &r : {b, a, otherCase})
            office.db.addRow(PatientFinancialTable, patientFinancialColumns(), r);
        const QList<QVariantList> history = InsuranceInvoiceStore::readHistory(office.db, id);
        QCOMPARE(history.size(), 2);
        QCOMPARE(history.at(0).at(InsCompanyName).toString(), QStringLiteral("Aetna"));
        // The second invoice was stored with a balance of 100 and no previous balance. Reading
        // carries over the 200 left by the first and gives 100 + 200 = 300.
        QCOMPARE(moneyText(zbilling::amountOf(history.at(1).at(InsPreviousBalanceAmount))), QStringLiteral("$200.00"));
        QCOMPARE(moneyText(zbilling::amountOf(history.at(1).at(InsBalanceDueAmount))), QStringLiteral("$300.00"));
    }

    void financialCompanies()
    {
        Office office;
        office.addPatient(QStringLiteral("JD000012"));
        const QString id = QStringLiteral("JD000012");
        // A company has 41 attributes, and the table has two columns more: a row also carries the
        // patient id and the type. Attributes are reached by bare index below, so a change in
        // their order breaks the tests and the stored meaning alike.
        QCOMPARE(FinancialCompaniesStore::attributeCaptions().size(), 41);
        QCOMPARE(financialCompaniesColumns().size(), 43);

        QList<QVariantList> companies = FinancialCompaniesStore::load(office.db, id);
        // load returns one entry per company type, six in all, even when nothing is stored. Each
        // is a full list of empty strings, so callers can index any attribute without checking the
        // size.
        QCOMPARE(companies.size(), 6);
        QCOMPARE(companies.at(0), QVariantList(41, QString()));
        companies[0][0] = QStringLiteral("Aetna");
        // The address holds a line break, which must come back unchanged after the save and load
        // further down.
        companies[0][1] = QStringLiteral("PO Box 14079\r\nLexington, KY 40512");
        companies[0][17] = QStringLiteral("Female");
        companies[0][40] = QStringLiteral("80");
        companies[4][0] = QStringLiteral("Visa");
        companies[2][5] = QStringLiteral("no name: not stored");
        // A single blank must not count as content: this entry is neither stored nor reported as
        // lacking a name.
        companies[3][17] = QStringLiteral(" ");
        QStringList unnamed;
        // Returns the number of rows written: two entries have a company name. Entries with
        // content but no name are skipped, and their types are put into the optional list, so a
        // caller can tell the user what was not kept.
        QCOMPARE(FinancialCompaniesStore::save(office.db, id, companies, &unnamed), 2);
        QCOMPARE(unnamed, QStringList{QStringLiteral("Primary Financial")});
        QCOMPARE(office.sqlite(QStringLiteral("SELECT \"Patient ID\", Type, \"Company Name\", \"Insured Sex\", "
                                              "\"Facility Paid\" FROM FinancialCompanies ORDER BY rowid")),
                 QStringLiteral("JD000012|Primary Insurance|Aetna|Female|80\n"
                                "JD000012|Primary Credit Card|Visa||"));

        // Saving again rewrites the rows of the types; a second patient's
        // row and a row of a type in other letter case are left alone.
        office.db.addRow(FinancialCompaniesTable,
                         {QStringLiteral("Patient ID"), QStringLiteral("Type"), QStringLiteral("Company Name")},
                         {id, QStringLiteral("primary insurance"), QStringLiteral("Old")});
        companies[0][0] = QStringLiteral("Aetna Health");
        QCOMPARE(FinancialCompaniesStore::save(office.db, id, companies), 2);
        // The two saved rows plus the one in small letters. Four or more would mean that the
        // second save added rows without replacing the first ones.
        QCOMPARE(office.sqlite(QStringLiteral("SELECT count(*) FROM FinancialCompanies")), QStringLiteral("3"));

        const QList<QVariantList> loaded = FinancialCompaniesStore::load(office.db, id);
        // The first entry is the new name and not "Old": load matches types exactly, so the row
        // typed in small letters does not land in the primary insurance entry.
        QCOMPARE(loaded.at(0).at(0).toString(), QStringLiteral("Aetna Health"));
        QCOMPARE(loaded.at(0).at(1).toString(), QStringLiteral("PO Box 14079\r\nLexington, KY 40512"));
        // The text typed without a company name was never stored, so it is gone after loading.
        QCOMPARE(loaded.at(2).at(5).toString(), QString());
        QCOMPARE(loaded.at(4).at(0).toString(), QStringLiteral("Visa"));

        QStringList choices;
        // companiesOf works from the patient's rows and not from the six fixed types, so it also
        // offers the row in small letters that load leaves out. The type is part of each choice
        // because one company may appear under several.
        for (const FinancialCompaniesStore::Company &c : FinancialCompaniesStore::companiesOf(office.db, id))
            choices << c.name + QLatin1Char('/') + c.type;
        QCOMPARE(choices,
                 QStringList({QStringLiteral("Aetna Health/Primary Insurance"),
                              QStringLiteral("Visa/Primary Credit Card"), QStringLiteral("Old/primary insurance")}));
    }

    void lookups()
    {
        Office office;
        const QStringList patient{QStringLiteral("ID"),
                                  QStringLiteral("LastName"),
                                  QStringLiteral("MI"),
                                  QStringLiteral("FirstName"),
                                  QStringLiteral("HomeAddress"),
                                  QStringLiteral("HomeAddressCity"),
                                  QStringLiteral("HomeAddressState"),
                                  QStringLiteral("HomeAddressZipCode")};
        office.db.addRow(QStringLiteral("PatientInformation"), patient,
                         {QStringLiteral("JD000012"), QStringLiteral("Doe"), QStringLiteral("A"),
                          QStringLiteral("Jane"), QStringLiteral("12 Elm St"), QStringLiteral("Springfield"),
                          QStringLiteral("IL"), QStringLiteral("62704")});
        office.db.addRow(QStringLiteral("PatientInformation"), patient,
                         {QStringLiteral("RM000013"), QStringLiteral("Roe"), QString(), QStringLiteral("Mark"),
                          QString(), QString(), QString(), QString()});
        // The middle initial gets its period here, and name, street and city line are joined by CR
        // LF, ready for a multi-line text field.
        QCOMPARE(defaultBillTo(office.db, QStringLiteral("JD000012")),
                 QStringLiteral("Doe, Jane A.\r\n12 Elm St\r\nSpringfield, IL, 62704"));
        // Without a middle name there is no stray period, but an empty address keeps its
        // separators: the text still has three lines, the last being ", , ".
        QCOMPARE(defaultBillTo(office.db, QStringLiteral("RM000013")), QStringLiteral("Roe, Mark\r\n\r\n, , "));
        // An unknown patient gives an empty text, not the bare separators of a patient without an
        // address.
        QCOMPARE(defaultBillTo(office.db, QStringLiteral("XX000099")), QString());
        // The name parts come back as stored; the period belongs to the bill-to text alone.
        QCOMPARE(patientName(office.db, QStringLiteral("JD000012")).middle, QStringLiteral("A"));

        office.db.exec(QStringLiteral("UPDATE Configuration SET OfficeName = 'Lakeside Surgery', "
                                      "OfficeAddress = '1 Lake Rd'"));
        QCOMPARE(officeHeader(office.db), QStringLiteral("Lakeside Surgery\r\n1 Lake Rd"));

        const QStringList code{QStringLiteral("Code"), QStringLiteral("Description")};
        // Three cases go in: a code with trailing blanks, a description without a code, and a row
        // with neither.
        office.db.addRow(QStringLiteral("Diagnosis"), code, {QStringLiteral("786.2  "), QStringLiteral("Cough")});
        office.db.addRow(QStringLiteral("Diagnosis"), code, {QString(), QStringLiteral("Unlisted")});
        office.db.addRow(QStringLiteral("Diagnosis"), code, {QString(), QString()});
        QStringList entries;
        for (const CodeEntry &e : readCodeEntries(office.db, QStringLiteral("Diagnosis")))
            entries << e.code + QLatin1Char('|') + e.description;
        // The trailing blanks are cut, the entry without a code is kept for its description, and
        // the wholly empty row is dropped. The entries are sorted by code, so the empty code comes
        // before 786.2 although it was added later.
        QCOMPARE(entries, QStringList({QStringLiteral("|Unlisted"), QStringLiteral("786.2|Cough")}));
    }

    // The PDF writer takes a flat list in which position alone gives a value its meaning. The test
    // fills single cells and checks where they land, because a shift by one would print amounts in
    // the wrong boxes without any error.
    void pdfValueLists()
    {
        FeeDocumentTexts invoice;
        invoice.patientId = QStringLiteral("SM000012");
        invoice.date = QStringLiteral("05/01/2024");
        invoice.number = QStringLiteral("SM000012-INV347");
        invoice.cells[0] = {QStringLiteral("05/01/2024"), QStringLiteral("Rhinoplasty"),
                            QStringLiteral("House, Greg M"), QString()};
        // From this row on a row gives its amount alone, one value each: row 6 lands at 23 and row
        // 11, five rows later, at 28. The service rows above give all of their cells, with the
        // procedure of row 0 at 4.
        invoice.cells[6][3] = QStringLiteral("$1,000.00");
        invoice.cells[11][3] = QStringLiteral("$50.00");
        invoice.cells[13][3] = QStringLiteral("$1,300.00");
        // Payment and due rows contribute a date and an amount, and their two middle cells are
        // left out: the date of row 14 is at 30 and the amount of row 16 at 35.
        invoice.cells[14] = {QStringLiteral("05/02/2024"), {}, {}, QStringLiteral("$300.00")};
        invoice.cells[16] = {QStringLiteral("06/01/2024"), {}, {}, QStringLiteral("$1,100.00")};
        invoice.notes = QStringLiteral("Thank you");
        invoice.billTo = QStringLiteral("Doe, Jane A.\r\n12 Elm St");
        invoice.billFrom = QStringLiteral("Lakeside Surgery");
        invoice.patientName = QStringLiteral("not on the invoice");
        const QStringList v = cashInvoiceValues(invoice);
        // The list has a fixed length of 200 however little is filled in; the unused places are
        // empty strings.
        QCOMPARE(v.size(), 200);
        QCOMPARE(v.at(2), invoice.number);
        QCOMPARE(v.at(4), QStringLiteral("Rhinoplasty"));
        QCOMPARE(v.at(23), QStringLiteral("$1,000.00"));
        QCOMPARE(v.at(28), QStringLiteral("$50.00"));
        QCOMPARE(v.at(29), QStringLiteral("$1,300.00"));
        QCOMPARE(v.at(30), QStringLiteral("05/02/2024"));
        QCOMPARE(v.at(35), QStringLiteral("$1,100.00"));
        // Notes, bill-to and bill-from follow the amounts directly, at 36, 37 and 38.
        QCOMPARE(v.mid(36, 3), QStringList({invoice.notes, invoice.billTo, invoice.billFrom}));
        const QStringList p = feeProposalValues(invoice);
        // The two lists part here: position 37 holds the patient's name in a proposal and the
        // bill-to text in an invoice, so the list built for one form must not be given to the
        // other.
        QCOMPARE(p.at(37), invoice.patientName);
        QCOMPARE(p.at(38), QString());

        InsuranceBillTexts bill;
        bill.number = QStringLiteral("SM000042-INV000042");
        // Code and description of one diagnosis are set in separate arrays under the same index;
        // in the list the description comes first, at 20, and its code follows at 21.
        bill.diagnosisCodes[4] = QStringLiteral("786.2");
        bill.diagnosisDescriptions[4] = QStringLiteral("Cough");
        bill.procedureCodes[0] = QStringLiteral("30400");
        bill.tracking[4][3] = QStringLiteral("$25.00");
        bill.tracking[9] = {QString(), {}, {}, QStringLiteral("$40.00")};
        bill.tracking[11] = {QStringLiteral("06/30/2024"), {}, {}, QStringLiteral("$140.00")};
        bill.lastName = QStringLiteral("Smith");
        bill.firstName = QStringLiteral("Ann");
        const QStringList b = insuranceBillValues(bill);
        QCOMPARE(b.size(), 200);
        QCOMPARE(b.at(20), QStringLiteral("Cough"));
        QCOMPARE(b.at(21), QStringLiteral("786.2"));
        QCOMPARE(b.at(23), QStringLiteral("30400"));
        // Tracking rows add two values each, so amounts lie two places apart per row: row 4 at 51,
        // row 9 at 61, row 11 at 65, with the date of row 11 just before it at 64.
        QCOMPARE(b.at(51), QStringLiteral("$25.00"));
        QCOMPARE(b.at(61), QStringLiteral("$40.00"));
        QCOMPARE(b.at(64), QStringLiteral("06/30/2024"));
        QCOMPARE(b.at(65), QStringLiteral("$140.00"));
        // Joining the two checks both places at once: last name at 67, first name at 69, with one
        // place between them that is not checked here.
        QCOMPARE(b.at(67) + b.at(69), QStringLiteral("SmithAnn"));

        // Through the real writer: the number is printed, the patient id is not.
        ztest::TestDataFolder folder;
        const QString path = folder.filePath(QStringLiteral("invoice.pdf"));
        // The positions checked above are worth something only if the writer reads the same ones,
        // so the invoice list goes through it and the text of the finished file is searched.
        CPdfReport(folder.path()).WriteInvoice(path, v);
        const QString text = ztest::pdfText(path);
        // The extracted text is passed as the failure message, so a failing run shows what the PDF
        // really contained.
        QVERIFY2(text.contains(QStringLiteral("SM000012-INV347")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("$1,100.00")));
        QVERIFY(!text.contains(QStringLiteral("internal")));
    }
};

// Supplies main() and runs the slots of the class. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file, and without it the program would not link.
QTEST_MAIN(tst_BillingRecords)
#include "tst_billingrecords.moc"
