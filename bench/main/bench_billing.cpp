// The billing records on offices of 5,000, 50,000 and 200,000 patients
// (ZENTA_BENCH_PATIENTS; 0.5 cash invoices, 0.3 insurance invoices and 0.2
// quotes a patient, the offices of bench/support shared with
// bench_mainprogram): the invoice history of 500 patients read as the
// screens read it at every showing and patient change, against the bare
// SQLite library reading the same rows with a statement prepared once; and
// a new invoice stored with its number (counter and row in one transaction),
// against the bare library doing the same statements. Each figure and its
// baseline are measured interleaved, round by round
// (bench/support/BenchTiming.h): medians of ZENTA_BENCH_ROUNDS rounds (7
// unless set) with the lowest and highest round, each ratio the median of
// the rounds' own ratios, beside the load average.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_billing
#include "bench/support/BenchTiming.h"
#include "bench/support/BenchData.h"

#include "main/billing/BillingTables.h"
#include "main/billing/FeeDocumentStore.h"
#include "main/billing/InsuranceInvoiceStore.h"

#include "platform/db/Currency.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

using zbench::Interleaved;
using zbench::Sample;

namespace {

// How many patients patientsToRead() returns, so the history figures are milliseconds for a whole
// pass over this many histories, not for one.
constexpr int Reads = 500;
// Must not exceed Reads: newInvoices() takes the patient of save i from the list of Reads
// identifiers with ids.at(i).
constexpr int Saves = 200;

// Every row of the query for each identifier, read column by column, with
// the bare library and a statement prepared once on a connection kept open
// (as the screens keep theirs): what any reader must do at the least.
class BareReader
{
public:
    // The statement must take the identifier as ?1, the one parameter read() binds. Opening and
    // preparing happen here, before any clock runs, so they are no part of the figures.
    BareReader(const QString &file, const char *sql)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr);
    }
    ~BareReader()
    {
        // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while a prepared
        // statement is left, and the connection would stay open.
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    // A copy would hold the same two handles and finalize and close them a second time.
    BareReader(const BareReader &) = delete;
    BareReader &operator=(const BareReader &) = delete;

    // Returns the milliseconds for all the identifiers together. The loop adds up the byte lengths
    // of the values, which makes SQLite fetch every column of every row; a number is turned into
    // text to be measured and a NULL counts 0.
    double read(const QStringList &ids)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 cells = 0;
        for (const QString &id : ids) {
            const QByteArray key = id.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy: key dies at the end of each turn,
            // while the binding lasts until the next one replaces it.
            sqlite3_bind_text(m_stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(m_stmt) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(m_stmt); ++c)
                    cells += sqlite3_column_bytes(m_stmt, c);
            // Needed before the next turn, since SQLite refuses to bind to a statement that has
            // been stepped and not reset.
            sqlite3_reset(m_stmt);
        }
        // The clock is read before the check, so a warning costs the figure nothing.
        const double ms = clock.nsecsElapsed() / 1e6;
        if (cells == 0)
            qWarning("the bare reader found no rows");
        return ms;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// One line of the closing table. The ratio is a sample of its own, taken round by round, and so
// need not equal ours divided by bare.
struct Figure
{
    QString what;
    int patients;
    Sample ours, bare, ratio, load;
};

} // namespace

class bench_Billing : public QObject
{
    Q_OBJECT

    QList<Figure> m_figures;

    // The numbers ours and bare are positions in the list of functions given to interleave();
    // reordering that list means changing the calls of add() too.
    void add(const QString &what, int patients, const Interleaved &r, int ours, int bare)
    {
        const Figure f{what, patients, r[ours], r[bare], r.ratio(ours, bare), r.load};
        m_figures << f;
        qInfo("%s, %d patients: %s; bare SQLite %s; ratio %s; %s", qPrintable(what), patients,
              qPrintable(f.ours.text()), qPrintable(f.bare.text()), qPrintable(f.ratio.text(QString(), 2)),
              qPrintable(zbench::loadText(f.load)));
    }

    // Steps through the office by 7919 and wraps round: with 5,000 patients the numbers run 0,
    // 2919, 838 and so on. 7919 is prime, so no patient comes twice as long as the office has at
    // least Reads patients and its size is no multiple of 7919. The list is the same at every run.
    static QStringList patientsToRead(int patients)
    {
        QStringList ids;
        for (int i = 0; i < Reads; ++i)
            ids << zbench::benchPatientId(int((qint64(i) * 7919) % patients));
        return ids;
    }

    // Shared by both _data slots: Qt Test runs the test function once for each row added here, and
    // QFETCH picks up the column by its name, patients.
    static void sizes()
    {
        QTest::addColumn<int>("patients");
        for (int n : zbench::benchSizes())
            QTest::addRow("%d patients", n) << n;
    }

private slots:
    // Qt Test calls this once before the first test function, so each office has been asked for
    // before any figure is taken.
    void initTestCase()
    {
        for (int n : zbench::benchSizes())
            zbench::benchOffice(n);
    }

    void historyReads_data() { sizes(); }
    void historyReads()
    {
        QFETCH(int, patients);
        const QString file = QDir(zbench::benchOffice(patients)).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QStringList ids = patientsToRead(patients);
        const zbilling::FeeDocumentStore cash(zbilling::FeeDocumentStore::CashInvoices);
        // One connection serves both stores through all the rounds, as the bare readers keep
        // theirs; opening it is not timed.
        zdb::Database db = zdb::Database::open(file);
        BareReader bareCash(file, "SELECT * FROM ChargesHistory WHERE ID = ?1 COLLATE NOCASE");
        BareReader bareInsurance(file, "SELECT * FROM PatientFinancial WHERE \"Patient ID\" = ?1 COLLATE NOCASE");
        int rows = 0;
        // Positions in this list: 0 cash and 1 insurance through the stores, 2 and 3 the bare
        // readers of the same two tables. The add() calls below pair 0 with 2 and 1 with 3.
        const Interleaved r = zbench::interleave(zbench::rounds(7), {
            [&] {
                return zbench::timeMs([&] {
                    for (const QString &id : ids)
                        rows += int(cash.readHistory(db, id).size());
                });
            },
            [&] {
                return zbench::timeMs([&] {
                    for (const QString &id : ids)
                        rows += int(zbilling::InsuranceInvoiceStore::readHistory(db, id).size());
                });
            },
            [&] { return bareCash.read(ids); },
            [&] { return bareInsurance.read(ids); },
        });
        // Guards against timing empty results: rows gathers what both stores returned over all the
        // rounds.
        QVERIFY(rows > 0);
        add(QStringLiteral("cash invoice history of %1 patients").arg(Reads), patients, r, 0, 2);
        add(QStringLiteral("insurance invoice history of %1 patients").arg(Reads), patients, r, 1, 3);
    }

    void newInvoices_data() { sizes(); }
    void newInvoices()
    {
        QFETCH(int, patients);
        // The office's main database copied: the figure adds invoices.
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        QVERIFY(QFile::copy(QDir(zbench::benchOffice(patients)).filePath(QStringLiteral("ORVO_DataBase.mdb")), file));
        const QStringList ids = patientsToRead(patients);
        const zbilling::FeeDocumentStore cash(zbilling::FeeDocumentStore::CashInvoices);
        const Interleaved r = zbench::interleave(zbench::rounds(3), {
            [&] {
                // Opened anew in each round, outside the timed part, and gone at the end of the
                // turn, before the bare library writes to the same file.
                zdb::Database db = zdb::Database::open(file);
                return zbench::timeMs([&] {
                    for (int i = 0; i < Saves; ++i) {
                        // Starts with every column an invalid QVariant; only the four set below
                        // carry a value, the same four the bare INSERT fills beside the invoice
                        // number.
                        QVariantList record(zbilling::ChargesColumnCount);
                        record[zbilling::FeeId] = ids.at(i);
                        record[zbilling::FeeInvoiceDate] = QStringLiteral("05/01/2024");
                        record[zbilling::FeeSurgeon] = zdb::Currency::fromUnits(1000).toVariant();
                        record[zbilling::FeeSubTotal] = zdb::Currency::fromUnits(1000).toVariant();
                        cash.addNew(db, record);
                    }
                });
            },
            [&] {
                sqlite3 *raw = nullptr;
                sqlite3_open(file.toUtf8().constData(), &raw);
                sqlite3_stmt *raise = nullptr, *insert = nullptr;
                // RETURNING hands back the counter after the increase, so one statement both
                // raises and reads it. SQLite makes the whole change in the first step, before it
                // returns a row.
                sqlite3_prepare_v2(raw,
                                   "UPDATE Configuration SET \"nNumber of Invoices\" = \"nNumber of Invoices\" + 1 "
                                   "RETURNING \"nNumber of Invoices\"",
                                   -1, &raise, nullptr);
                sqlite3_prepare_v2(raw,
                                   "INSERT INTO ChargesHistory (ID, \"Invoice Date\", \"Invoice Number\", \"Surgeon Fee\", "
                                   "SubTotal) VALUES (?1, '05/01/2024', ?2, 10000000, 10000000)",
                                   -1, &insert, nullptr);
                const double ms = zbench::timeMs([&] {
                    for (int i = 0; i < Saves; ++i) {
                        // IMMEDIATE takes the write lock at once instead of at the first change.
                        // Counter and row are then committed together, one transaction for each
                        // invoice.
                        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                        sqlite3_step(raise);
                        // The number is the counter before the increase: if it stood at 41, the
                        // UPDATE returns 42 and the text ends in -INV41. The column must be read
                        // before the reset below, which ends the row.
                        const QByteArray number = (ids.at(i) + QStringLiteral("-INV")
                                                   + QString::number(sqlite3_column_int64(raise, 0) - 1))
                                                      .toUtf8();
                        // The UPDATE has returned a row and is still running; without this reset
                        // the COMMIT would be refused because a writing statement is in progress.
                        sqlite3_reset(raise);
                        const QByteArray id = ids.at(i).toUtf8();
                        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
                        sqlite3_bind_text(insert, 2, number.constData(), int(number.size()), SQLITE_TRANSIENT);
                        sqlite3_step(insert);
                        sqlite3_reset(insert);
                        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
                    }
                });
                // Preparing, finalizing and closing stay outside ms, which covers the transactions
                // alone.
                sqlite3_finalize(raise);
                sqlite3_finalize(insert);
                sqlite3_close(raw);
                return ms;
            },
        });
        add(QStringLiteral("%1 new cash invoices (counter and row)").arg(Saves), patients, r, 0, 1);
    }

    void cleanupTestCase()
    {
        // Printed as a Markdown table after all the tests, from the figures add() kept in
        // m_figures; the qInfo lines have already shown each one as it was measured.
        std::printf("\nmedians of the rounds (lowest-highest); ratio: the median of the rounds' own ratios\n"
                    "| what | patients | ours | bare SQLite | ratio | load |\n|---|---|---|---|---|---|\n");
        for (const Figure &f : std::as_const(m_figures))
            std::printf("| %s | %d | %s | %s | %s | %s |\n", qPrintable(f.what), f.patients, qPrintable(f.ours.text()),
                        qPrintable(f.bare.text()), qPrintable(f.ratio.text(QString(), 2)),
                        qPrintable(f.load.text(QString())));
        std::fflush(stdout);
    }
};

QTEST_MAIN(bench_Billing)
#include "bench_billing.moc"
