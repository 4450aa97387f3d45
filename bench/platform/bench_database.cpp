// The data layer on an office of 50,000 patients (ZENTA_BENCH_PATIENTS to
// change it): the patient table read whole through openTable against the
// sqlite3 tool reading the same rows in the same run, with the memory the
// recordset holds against the size of the table's text; and one patient
// looked up by identifier 1,000 times against the bare SQLite library and
// the sqlite3 tool doing the same. Each figure and its baselines are
// measured interleaved, round by round (bench/support/BenchTiming.h):
// medians of ZENTA_BENCH_ROUNDS rounds (7 unless set) with the lowest and
// highest round, each ratio the median of the rounds' own ratios, beside
// the load average.
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchTiming.h"
#include "bench/support/BenchData.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

using zbench::Interleaved;
using zbench::Sample;

namespace {

constexpr int LookUps = 1000;
const QString PatientTable = QStringLiteral("PatientInformation");

// Bytes the heap hands out now.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Gives freed memory back to the system and starts the peak (VmHWM) afresh
// at the current size, so that the next figures are the next work's alone.
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QByteArray runSqlite(const QString &file, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), QStringList{QStringLiteral("-batch"), file} + arguments);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    QByteArray out;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    p.waitForFinished();
    return out;
}

} // namespace

class bench_Database : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    int m_patients = 50000;
    QStringList m_report;

    void report(const QString &line)
    {
        m_report << line;
        std::printf("%s\n", qPrintable(line));
    }

private slots:
    void initTestCase()
    {
        const int patients = qEnvironmentVariableIntValue("ZENTA_BENCH_PATIENTS");
        if (patients > 0)
            m_patients = patients;
        zbench::BenchDataOptions options;
        options.patients = m_patients;
        QElapsedTimer timer;
        timer.start();
        zbench::makeBenchData(m_dir.path(), options);
        m_file = m_dir.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        report(QStringLiteral("office of %1 patients made in %2 s").arg(m_patients).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    }

    void readPatientTable()
    {
        // The text of the table: every value's bytes, as the tool prints them.
        QStringList lengths;
        {
            zdb::Database db = zdb::Database::open(m_file);
            for (const zdb::ColumnInfo &c : db.columns(PatientTable))
                lengths << QStringLiteral("COALESCE(LENGTH(CAST(%1 AS BLOB)), 0)").arg(zdb::Database::quote(c.name));
        }
        const qint64 textBytes =
            runSqlite(m_file, {QStringLiteral("SELECT SUM(%1) FROM %2").arg(lengths.join(QLatin1Char('+')), PatientTable)})
                .trimmed()
                .toLongLong();

        qint64 toolBytes = 0;
        int rows = 0;
        const Interleaved r = zbench::interleave(zbench::rounds(7), {
            [&] {
                return zbench::timeMs([&] {
                    toolBytes = runSqlite(m_file, {QStringLiteral("SELECT * FROM PatientInformation")}).size();
                });
            },
            [&] {
                return zbench::timeMs([&] {
                    zdb::Database db = zdb::Database::open(m_file);
                    zdb::Recordset rs = db.openTable(PatientTable);
                    rows = rs.count();
                });
            },
            // The same, with every value taken as text, as the tool prints it.
            [&] {
                return zbench::timeMs([&] {
                    zdb::Database db = zdb::Database::open(m_file);
                    zdb::Recordset rs = db.openTable(PatientTable);
                    qsizetype chars = 0;
                    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
                        for (int c = 0; c < rs.columnCount(); ++c)
                            chars += rs.text(c).size();
                    if (chars == 0)
                        qFatal("no text read");
                });
            },
        });
        QCOMPARE(rows, m_patients);

        // Memory: what the recordset holds, and the peak while it is read.
        zdb::Database db = zdb::Database::open(m_file);
        db.openTable(QStringLiteral("Configuration")); // the connection and its caches in place first
        resetPeak();
        const qint64 before = zbench::statusKiB("VmRSS") * 1024;
        const qint64 heapBefore = heapInUse();
        zdb::Recordset held = db.openTable(PatientTable);
        const qint64 peak = zbench::statusKiB("VmHWM") * 1024 - before;
        const qint64 kept = heapInUse() - heapBefore;
        QCOMPARE(held.count(), m_patients);

        report(QStringLiteral("read %1 patients (%2 columns): sqlite3 tool %3 (%4 MB printed), openTable %5 "
                              "(ratio %6), openTable and every value as text %7 (ratio %8); %9")
                   .arg(rows)
                   .arg(held.columnCount())
                   .arg(r[0].text())
                   .arg(toolBytes / 1e6, 0, 'f', 1)
                   .arg(r[1].text(), r.ratio(1, 0).text(QString(), 2), r[2].text(), r.ratio(2, 0).text(QString(), 2),
                        zbench::loadText(r.load)));
        report(QStringLiteral("memory: text of the table %1 MB; the recordset holds %2 MB (%3 x the text); the "
                              "process's peak grew %4 MB while reading (%5 x the text)")
                   .arg(textBytes / 1e6, 0, 'f', 1)
                   .arg(kept / 1e6, 0, 'f', 1)
                   .arg(double(kept) / double(textBytes), 0, 'f', 2)
                   .arg(peak / 1e6, 0, 'f', 1)
                   .arg(double(peak) / double(textBytes), 0, 'f', 2));
    }

    void lookUpByIdentifier()
    {
        QRandomGenerator random(7);
        QStringList ids;
        for (int i = 0; i < LookUps; ++i)
            ids << zbench::benchPatientId(int(random.bounded(quint32(m_patients))));

        // Through the layer, as the forms look a patient up (letter case
        // ignored, every column read).
        zdb::Database db = zdb::Database::open(m_file);
        db.findRows(PatientTable, QStringLiteral("ID"), ids.first()); // statements prepared once
        // The bare library: one prepared statement, the same index, every
        // column stepped over.
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const auto bare = [&](const char *sql, int count) {
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
            QElapsedTimer timer;
            timer.start();
            qsizetype bytes = 0;
            for (int i = 0; i < count; ++i) {
                const QByteArray id = ids.at(i).toUtf8();
                sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                        bytes += sqlite3_column_bytes(stmt, c);
                sqlite3_reset(stmt);
            }
            sqlite3_finalize(stmt);
            return bytes > 0 ? timer.nsecsElapsed() / 1e3 / count : -1.0;
        };
        // The sqlite3 tool given the 1,000 look-ups at once.
        QByteArray script;
        for (const QString &id : ids)
            script += "SELECT * FROM PatientInformation WHERE ID = '" + id.toUtf8() + "' COLLATE NOCASE;\n";
        // Microseconds a look-up.
        const Interleaved r = zbench::interleave(zbench::rounds(7), {
            [&] {
                QElapsedTimer t;
                t.start();
                for (const QString &id : ids) {
                    zdb::Recordset rs = db.findRows(PatientTable, QStringLiteral("ID"), id);
                    if (rs.count() != 1)
                        qFatal("%s not found", qPrintable(id));
                }
                return t.nsecsElapsed() / 1e3 / LookUps;
            },
            [&] { return bare("SELECT * FROM PatientInformation WHERE ID = ? COLLATE NOCASE", LookUps); },
            [&] {
                QElapsedTimer t;
                t.start();
                const QByteArray out = runSqlite(m_file, {}, script);
                if (out.count('\n') != LookUps)
                    qFatal("the tool found another number of rows");
                return t.nsecsElapsed() / 1e3 / LookUps;
            },
        });
        const double noIndex = bare("SELECT * FROM PatientInformation NOT INDEXED WHERE ID = ? COLLATE NOCASE", 20);
        sqlite3_close(raw);

        report(QStringLiteral("look-up by ID, %1 times: findRows %2 each; bare SQLite library %3 (ratio %4); "
                              "sqlite3 tool %5 (ratio %6); without the index %7 us; %8")
                   .arg(LookUps)
                   .arg(r[0].text(QStringLiteral("us"), 1), r[1].text(QStringLiteral("us"), 1),
                        r.ratio(0, 1).text(QString(), 2), r[2].text(QStringLiteral("us"), 1),
                        r.ratio(0, 2).text(QString(), 2))
                   .arg(noIndex, 0, 'f', 0)
                   .arg(zbench::loadText(r.load)));
    }

    void cleanupTestCase()
    {
        std::printf("\n--- summary ---\n%s\n", qPrintable(m_report.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(bench_Database)
#include "bench_database.moc"
