// The billing records on an office of 50,000 patients (ZENTA_BENCH_PATIENTS
// to change it; 25,000 cash invoices, 15,000 insurance invoices, 10,000
// quotes): one patient's invoice history read as the screens read it at
// every showing and patient change, against the bare SQLite library reading
// the same rows; and a new invoice stored with its number (counter and row
// in one transaction), against the bare library doing the same statements.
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
#include <QTest>

#include <sqlite3.h>

#include <algorithm>

using zbench::median;

namespace {

constexpr int Runs = 7;
constexpr int Reads = 500;
constexpr int Saves = 200;

// Every row of the query for each identifier, read column by column, with
// the bare library: what any reader must do at the least.
double bareReads(const QString &file, const char *sql, const QStringList &ids)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    QElapsedTimer clock;
    clock.start();
    qint64 cells = 0;
    for (const QString &id : ids) {
        const QByteArray key = id.toUtf8();
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                cells += sqlite3_column_bytes(stmt, c);
        sqlite3_reset(stmt);
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (cells == 0)
        qWarning("the bare reader found no rows");
    return ms;
}

} // namespace

class bench_Billing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    QStringList m_ids;

private slots:
    void initTestCase()
    {
        zbench::BenchDataOptions options;
        if (const int patients = qEnvironmentVariableIntValue("ZENTA_BENCH_PATIENTS"))
            options.patients = patients;
        else
            options.patients = 50000;
        const zbench::BenchDataCounts counts = zbench::makeBenchData(m_dir.path(), options);
        m_file = QDir(m_dir.path()).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        for (int i = 0; i < Reads; ++i)
            m_ids << zbench::benchPatientId((i * 7919) % options.patients);
        qInfo("%d patients, %d cash invoices, %d insurance invoices, %d quotes", options.patients,
              counts.value(QStringLiteral("ChargesHistory")), counts.value(QStringLiteral("PatientFinancial")),
              counts.value(QStringLiteral("PriceQuotes")));
    }

    void historyReads()
    {
        const zbilling::FeeDocumentStore cash(zbilling::FeeDocumentStore::CashInvoices);
        QList<double> ours, ourInsurance, bare, bareInsurance;
        for (int run = 0; run < Runs; ++run) {
            zdb::Database db = zdb::Database::open(m_file);
            QElapsedTimer clock;
            clock.start();
            int rows = 0;
            for (const QString &id : std::as_const(m_ids))
                rows += int(cash.readHistory(db, id).size());
            ours << clock.nsecsElapsed() / 1e6;
            clock.restart();
            for (const QString &id : std::as_const(m_ids))
                rows += int(zbilling::InsuranceInvoiceStore::readHistory(db, id).size());
            ourInsurance << clock.nsecsElapsed() / 1e6;
            QVERIFY(rows > 0);
            bare << bareReads(m_file, "SELECT * FROM ChargesHistory WHERE ID = ?1 COLLATE NOCASE", m_ids);
            bareInsurance << bareReads(m_file, "SELECT * FROM PatientFinancial WHERE \"Patient ID\" = ?1", m_ids);
        }
        qInfo("cash invoice history, %d patients:      %8.2f ms (%.3f ms each); bare SQLite %8.2f ms; ratio %.2f",
              Reads, median(ours), median(ours) / Reads, median(bare), median(ours) / median(bare));
        qInfo("insurance invoice history, %d patients: %8.2f ms (%.3f ms each); bare SQLite %8.2f ms; ratio %.2f",
              Reads, median(ourInsurance), median(ourInsurance) / Reads, median(bareInsurance),
              median(ourInsurance) / median(bareInsurance));
    }

    void newInvoices()
    {
        const zbilling::FeeDocumentStore cash(zbilling::FeeDocumentStore::CashInvoices);
        QList<double> ours, bare;
        for (int run = 0; run < 3; ++run) {
            zdb::Database db = zdb::Database::open(m_file);
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < Saves; ++i) {
                QVariantList record(zbilling::ChargesColumnCount);
                record[zbilling::FeeId] = m_ids.at(i);
                record[zbilling::FeeInvoiceDate] = QStringLiteral("05/01/2024");
                record[zbilling::FeeSurgeon] = zdb::Currency::fromUnits(1000).toVariant();
                record[zbilling::FeeSubTotal] = zdb::Currency::fromUnits(1000).toVariant();
                cash.addNew(db, record);
            }
            ours << clock.nsecsElapsed() / 1e6;
            db.close();

            sqlite3 *raw = nullptr;
            sqlite3_open(m_file.toUtf8().constData(), &raw);
            sqlite3_stmt *raise = nullptr, *insert = nullptr;
            sqlite3_prepare_v2(raw,
                               "UPDATE Configuration SET \"nNumber of Invoices\" = \"nNumber of Invoices\" + 1 "
                               "RETURNING \"nNumber of Invoices\"",
                               -1, &raise, nullptr);
            sqlite3_prepare_v2(raw,
                               "INSERT INTO ChargesHistory (ID, \"Invoice Date\", \"Invoice Number\", \"Surgeon Fee\", "
                               "SubTotal) VALUES (?1, '05/01/2024', ?2, 10000000, 10000000)",
                               -1, &insert, nullptr);
            clock.restart();
            for (int i = 0; i < Saves; ++i) {
                sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                sqlite3_step(raise);
                const QByteArray number = (m_ids.at(i) + QStringLiteral("-INV")
                                           + QString::number(sqlite3_column_int64(raise, 0) - 1))
                                              .toUtf8();
                sqlite3_reset(raise);
                const QByteArray id = m_ids.at(i).toUtf8();
                sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, number.constData(), int(number.size()), SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
                sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
            }
            bare << clock.nsecsElapsed() / 1e6;
            sqlite3_finalize(raise);
            sqlite3_finalize(insert);
            sqlite3_close(raw);
        }
        qInfo("new cash invoices (counter and row), %d: %8.2f ms (%.3f ms each); bare SQLite %8.2f ms; ratio %.2f",
              Saves, median(ours), median(ours) / Saves, median(bare), median(ours) / median(bare));
    }
};

QTEST_GUILESS_MAIN(bench_Billing)
#include "bench_billing.moc"
