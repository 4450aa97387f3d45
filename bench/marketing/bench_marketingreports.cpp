// Each report of the marketing program built over an office of 20,000
// patients with 100,000 cash invoices, 100,000 insurance invoices, 100,000
// visit records, 100,000 progress-note visits and 100,000 operating-room
// bookings (the shared generator of bench/support), over every row and over
// one month. Two baselines, each the sqlite3 tool started as a process in
// the same run, its output going to /dev/null:
// - "aggregate": a plain SQL aggregate of the same rows (count and sums,
//   grouped as the report groups them), one row or a few;
// - "rows" (the reports that list a row per invoice, booking or visit): the
//   SQL that gives the rows the report lists, in its order, with the
//   patient names and amounts as shown, and its total row.
// Prints the build time, each baseline and the ratios (medians of
// ZENTA_BENCH_ROUNDS rounds, 5 unless set). ZENTA_BENCH_FOLDER names a
// folder that keeps the generated office for the next run;
// ZENTA_BENCH_SHOW_SQL set prints each baseline's SQL.

#include "bench/support/BenchTiming.h"
#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/FinancialReport.h"
#include "marketing/reports/InsuranceTrackingReport.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ProcedureReport.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ScheduledReport.h"
#include "marketing/reports/VisitHistoryReport.h"

#include "bench/support/BenchData.h"
#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using zbench::median;

namespace {

// 20,000 patients with five of each kind of row: 100,000 invoices, visits,
// progress notes and bookings.
constexpr int Patients = 20000;
constexpr double PerPatient = 5;

const QString Main = QStringLiteral("ORVO_DataBase.mdb");
// The day the reports count ages from.
const QDate Today(2024, 6, 15);

} // namespace

class bench_MarketingReports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temporary;
    QString m_folder;
    zui::DataTable m_report;
    zui::DataTable m_procedures;
    SilentProgress m_progress;

    ReportContext context(const QStringList &options = {})
    {
        ReportContext c;
        c.dataFolder = m_folder;
        c.report = &m_report;
        c.procedureList = &m_procedures;
        c.startDate = QDate(2019, 1, 1);
        c.endDate = QDate(2025, 12, 31);
        c.options = options;
        c.patientCount = Patients;
        c.progress = &m_progress;
        c.clock = [] { return QDateTime(Today, QTime(9, 0)); };
        return c;
    }

    double sqliteMs(const QString &database, const QString &sql)
    {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sqlite3"), {QDir(m_folder).filePath(database), sql});
        p.waitForFinished(-1);
        const double ms = t.nsecsElapsed() / 1e6;
        if (p.exitCode() != 0)
            qWarning() << p.readAllStandardError();
        return ms;
    }

    static int rounds()
    {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("ZENTA_BENCH_ROUNDS", &ok);
        return ok && n > 0 ? n : 5;
    }

    // rowsSql: the rows baseline, for a report that lists rows.
    void compare(const char *name, const std::function<void()> &build, const QString &database, const QString &sql,
                 const QString &rowsSql = QString())
    {
        if (qEnvironmentVariableIsSet("ZENTA_BENCH_SHOW_SQL"))
            qInfo("%s %s\naggregate: %s\nrows: %s", name, QTest::currentDataTag(), qPrintable(sql), qPrintable(rowsSql));
        QList<double> builds, baselines, rowBaselines;
        for (int i = 0; i < rounds(); ++i) {
            QElapsedTimer t;
            t.start();
            build();
            builds << t.nsecsElapsed() / 1e6;
            baselines << sqliteMs(database, sql);
            if (!rowsSql.isEmpty())
                rowBaselines << sqliteMs(database, rowsSql);
        }
        const double b = median(builds), s = median(baselines);
        if (rowsSql.isEmpty()) {
            qInfo("%-17s %-10s rows %7d  build %8.1f ms  aggregate %7.1f ms ratio %5.2f", name,
                  QTest::currentDataTag(), m_report.rowCount(), b, s, b / s);
        } else {
            const double r = median(rowBaselines);
            qInfo("%-17s %-10s rows %7d  build %8.1f ms  aggregate %7.1f ms ratio %5.2f  rows %7.1f ms ratio %5.2f",
                  name, QTest::currentDataTag(), m_report.rowCount(), b, s, b / s, r, b / r);
        }
    }

    // Each report over every row, and over the month an office looks at
    // most (the range the main dialog opens with).
    static void ranges()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("entryLike");   // the same month as EntryDate texts show it
        QTest::newRow("every row") << QDate(2000, 1, 1) << QDate(2025, 12, 31) << QStringLiteral("%");
        QTest::newRow("one month") << QDate(2023, 6, 1) << QDate(2023, 6, 30) << QStringLiteral("6/%/2023");
    }

    // The baseline's text with the range put in: %S and %E the dates, %N
    // the day after the end, %L the EntryDate pattern; %T the report's
    // today (year, month, day) as %TY, %TM, %TD.
    static QString withRange(QString sql)
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, entryLike);
        return sql.replace(QLatin1String("%S"), start.toString(Qt::ISODate))
            .replace(QLatin1String("%E"), end.toString(Qt::ISODate))
            .replace(QLatin1String("%N"), end.addDays(1).toString(Qt::ISODate))
            .replace(QLatin1String("%L"), entryLike)
            .replace(QLatin1String("%TY"), QString::number(Today.year()))
            .replace(QLatin1String("%TM"), QString::number(Today.month()))
            .replace(QLatin1String("%TD"), QString::number(Today.day()));
    }

    // The name the report tables show for the patient of an identifier.
    static QString nameOf(const QString &idColumn)
    {
        return QStringLiteral("(SELECT rtrim(coalesce(LastName, '') || ', ' || coalesce(FirstName, '') || ' ' || "
                              "coalesce(MI, '')) FROM PatientInformation p WHERE p.ID = %1 COLLATE NOCASE "
                              "LIMIT 1)").arg(idColumn);
    }
    // An amount in ten-thousandths as the tables show it.
    static QString money(const QString &expression)
    {
        return QStringLiteral("printf('%.2f', (%1) / 10000.0)").arg(expression);
    }
    // The reports' age in days of a stored date: 365 x years + 30 x
    // months + days of the difference to today.
    static QString ageOf(const QString &column)
    {
        return QStringLiteral("(365 * (%TY - CAST(substr(%1, 1, 4) AS INTEGER)) + 30 * (%TM - CAST(substr(%1, 6, 2) AS "
                              "INTEGER)) + (%TD - CAST(substr(%1, 9, 2) AS INTEGER)))").arg(column);
    }
    static QString bucketOf(const QString &age, int first)
    {
        return QStringLiteral("CASE WHEN %1 IS NULL THEN %6 WHEN %1 <= 30 THEN %2 WHEN %1 <= 60 THEN %3 "
                              "WHEN %1 <= 90 THEN %4 WHEN %1 <= 120 THEN %5 ELSE %6 END")
            .arg(age).arg(first).arg(first + 1).arg(first + 2).arg(first + 3).arg(first + 4);
    }
    // One column per age bucket: the amount in its bucket's column only.
    static QString bucketColumns(const QString &bucket, const QString &amount, int first)
    {
        QStringList c;
        for (int b = first; b < first + 5; ++b)
            c << QStringLiteral("CASE WHEN %1 = %2 THEN %3 END").arg(bucket).arg(b).arg(money(amount));
        return c.join(QStringLiteral(", "));
    }
    static QString bucketSums(const QString &bucket, const QString &amount, int first)
    {
        QStringList c;
        for (int b = first; b < first + 5; ++b)
            c << money(QStringLiteral("total(CASE WHEN %1 = %2 THEN %3 END)").arg(bucket).arg(b).arg(amount));
        return c.join(QStringLiteral(", "));
    }

    ReportContext rangeContext(const QStringList &options = {})
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        ReportContext c = context(options);
        c.startDate = start;
        c.endDate = end;
        return c;
    }

private slots:
    void initTestCase()
    {
        // ZENTA_BENCH_FOLDER keeps the generated office between runs.
        m_folder = qEnvironmentVariable("ZENTA_BENCH_FOLDER", m_temporary.path());
        if (QFile::exists(QDir(m_folder).filePath(QStringLiteral("ORVO_DataBase.mdb"))))
            return;
        QDir().mkpath(m_folder);
        zbench::BenchDataOptions options;
        options.patients = Patients;
        options.visitsPerPatient = PerPatient;
        options.progressNotesPerPatient = PerPatient;
        options.cashInvoicesPerPatient = PerPatient;
        options.insuranceInvoicesPerPatient = PerPatient;
        options.roomBookingsPerPatient = PerPatient;
        options.appointmentsPerPatient = 0.1;
        options.quotesPerPatient = 0.1;
        zbench::makeBenchData(m_folder, options);
    }

    void byCity_data() { ranges(); }
    void byCity()
    {
        compare("by city", [this] {
            ReportContext c = rangeContext();
            CategoryReport::GetDataBaseInfo(c, ReportCity);
        }, Main, QStringLiteral("SELECT lower(trim(HomeAddressCity)) k, count(*), count(*) * 100 / %1, "
                                "group_concat(LastName, char(9)) FROM PatientInformation "
                                "WHERE trim(coalesce(HomeAddressCity, '')) <> '' GROUP BY k ORDER BY k").arg(Patients));
    }

    void financial_data() { ranges(); }
    void financial()
    {
        compare("financial", [this] {
            ReportContext c = rangeContext({"All"});
            FinancialReport::BuildFinancialReport(c);
        }, Main, withRange("SELECT count(*), sum(SubTotal), sum(coalesce(\"Payment Amount\", 0)), "
                           "sum(SubTotal - coalesce(\"Payment Amount\", 0)) FROM ChargesHistory "
                           "WHERE substr(\"Service1 Date\", 1, 10) BETWEEN '%S' AND '%E' "
                           "AND coalesce(\"Service1 Doctor\", '') <> ''"),
                withRange(financialRows()));
    }
    static QString financialRows()
    {
        const QString rows = QStringLiteral(
            "SELECT rowid i, \"Invoice Number\" k, ID pid, \"Service1 Doctor\" d, coalesce(SubTotal, 0) b, "
            "coalesce(\"Payment Amount\", 0) p FROM ChargesHistory WHERE \"Service1 Date\" >= '%S' "
            "AND \"Service1 Date\" < '%N' AND coalesce(\"Service1 Doctor\", '') <> ''");
        return QStringLiteral("SELECT d, %1, %2, %3, %4 FROM (%5) ORDER BY +k COLLATE NOCASE, i; "
                              "SELECT 'Total', %6, %7, %8 FROM (%5);")
            .arg(nameOf(QStringLiteral("pid")), money(QStringLiteral("b")), money(QStringLiteral("p")),
                 money(QStringLiteral("b - p")), rows, money(QStringLiteral("sum(b)")), money(QStringLiteral("sum(p)")),
                 money(QStringLiteral("sum(b - p)")));
    }

    void procedures_data() { ranges(); }
    void procedures()
    {
        compare("procedures", [this] {
            ReportContext c = rangeContext();
            ProcedureReport::BuildProcedureReport(c);
        }, Main, withRange("SELECT lower(\"Service1 Procedure\") k, count(*), sum(SubTotal) FROM ChargesHistory "
                           "WHERE substr(\"Service1 Date\", 1, 10) BETWEEN '%S' AND '%E' GROUP BY k ORDER BY k"));
    }

    void cashAging_data() { ranges(); }
    void cashAging()
    {
        compare("cash aging", [this] {
            ReportContext c = rangeContext({"All"});
            CashAgingReport::BuildCashAgingReport(c);
        }, Main, withRange("SELECT CASE WHEN age <= 30 THEN 2 WHEN age <= 60 THEN 3 WHEN age <= 90 THEN 4 "
                           "WHEN age <= 120 THEN 5 ELSE 6 END b, count(*), sum(due) FROM (SELECT julianday('2024-06-15') "
                           "- julianday(\"Due Date\") age, sum(SubTotal - coalesce(\"Payment Amount\", 0)) OVER "
                           "(PARTITION BY ID ORDER BY \"Invoice Number\") due, \"Service1 Date\" FROM ChargesHistory) "
                           "WHERE due > 10 AND substr(\"Service1 Date\", 1, 10) BETWEEN '%S' AND '%E' GROUP BY b"),
                withRange(cashAgingRows()));
    }
    static QString cashAgingRows()
    {
        // Each invoice's balance carried through the patient's invoices by
        // invoice number; listed when over $10, with its whole record. The
        // rows are worked out once (a temporary table) for the list and
        // the totals.
        const QString rows = QStringLiteral(
            "CREATE TEMP TABLE r AS WITH a AS (SELECT c.*, c.rowid i, sum(coalesce(SubTotal, 0) - coalesce(\"Payment Amount\", 0)) OVER "
            "(PARTITION BY lower(ID) ORDER BY \"Invoice Number\" COLLATE NOCASE, c.rowid) due FROM ChargesHistory c), "
            "g AS (SELECT a.*, %2 age FROM a WHERE due > 100000 AND \"Service1 Date\" >= '%S' "
            "AND \"Service1 Date\" < '%N' AND coalesce(\"Service1 Doctor\", '') <> ''), "
            "b AS (SELECT g.*, %1 bucket FROM g) SELECT * FROM b; ")
                                 .arg(bucketOf(QStringLiteral("age"), 2), ageOf(QStringLiteral("\"Due Date\"")));
        return rows
               + QStringLiteral("SELECT \"Service1 Doctor\", %1, %2, r.* FROM r ORDER BY \"Invoice Number\" COLLATE NOCASE, i; ")
                     .arg(nameOf(QStringLiteral("r.ID")), bucketColumns(QStringLiteral("bucket"), QStringLiteral("due"), 2))
               + QStringLiteral("SELECT 'Total', %1 FROM r;").arg(bucketSums(QStringLiteral("bucket"), QStringLiteral("due"), 2));
    }

    void insurance_data() { ranges(); }
    void insurance()
    {
        compare("insurance", [this] {
            ReportContext c = rangeContext();
            InsuranceTrackingReport::BuildInsuranceTrackingReport(c);
        }, Main, withRange("SELECT count(*), sum(\"Bill Submitted Amount\"), sum(\"Payment Recieved Amount\"), "
                           "sum(\"Applied Discount Amount\" + \"Patient Payment Amount\") FROM PatientFinancial "
                           "WHERE substr(\"Service# 1 Date\", 1, 10) BETWEEN '%S' AND '%E'"),
                withRange(insuranceRows()));
    }
    static QString insuranceRows()
    {
        // The rows are worked out once (a temporary table) for the list and
        // the totals.
        const QString rows = QStringLiteral(
            "CREATE TEMP TABLE r AS SELECT *, %1 bucket FROM (SELECT rowid i, \"Invoice Number\" k, \"Patient ID\" pid, "
            "\"Company Name\" company, \"Service# 1 Date\" service, coalesce(\"Bill Submitted Amount\", 0) billed, "
            "coalesce(\"Payment Recieved Amount\", 0) received, coalesce(\"Applied Discount Amount\", 0) + "
            "coalesce(\"Patient Payment Amount\", 0) others, %2 age FROM PatientFinancial "
            "WHERE \"Service# 1 Date\" >= '%S' AND \"Service# 1 Date\" < '%N'); ")
                                 .arg(bucketOf(QStringLiteral("age"), 5), ageOf(QStringLiteral("\"Bill Submitted Date\"")));
        const QString balance = QStringLiteral("billed - received - others");
        return QStringLiteral("%6SELECT %1, company, service, %2, %3, %4, %5 FROM r ORDER BY k COLLATE NOCASE, i; "
                              "SELECT 'Total', %7, %8, %9, %10 FROM r;")
            .arg(nameOf(QStringLiteral("pid")), money(QStringLiteral("billed")), money(QStringLiteral("received")),
                 money(QStringLiteral("others")), bucketColumns(QStringLiteral("bucket"), balance, 5), rows,
                 money(QStringLiteral("sum(billed)")), money(QStringLiteral("sum(received)")),
                 money(QStringLiteral("sum(others)")))
            .arg(bucketSums(QStringLiteral("bucket"), balance, 5));
    }

    void scheduled_data() { ranges(); }
    void scheduled()
    {
        compare("scheduled", [this] {
            ReportContext c = rangeContext({"All"});
            ScheduledReport::BuildScheduledReport(c);
        }, QStringLiteral("Scheduler_DataBase.mdb"),
                withRange("SELECT \"Personal Name\", count(*) FROM OperatingRooms "
                          "WHERE substr(\"Date\", 1, 10) BETWEEN '%S' AND '%E' GROUP BY 1"),
                withRange("SELECT \"Personal Name\", \"Appointment Name\", \"Appointment Reason\", \"Date\" "
                          "FROM OperatingRooms WHERE \"Date\" >= '%S' AND \"Date\" < '%N' "
                          "AND coalesce(\"Personal Name\", '') <> '' AND coalesce(\"Appointment Name\", '') <> '' "
                          "AND coalesce(\"Appointment Reason\", '') <> '' ORDER BY rowid"));
    }

    void patientTracking_data() { ranges(); }
    void patientTracking()
    {
        compare("patient tracking", [this] {
            ReportContext c = rangeContext(QStringList(6, QStringLiteral("All")));
            PatientTrackingReport::BuildPatientTrackingReport(c);
        }, Main, withRange("SELECT count(*), sum(coalesce(v.\"Date of Procedure Booked\", '') <> '') FROM "
                           "PatientInformation p LEFT JOIN VisitInformation v ON v.ID = p.ID COLLATE NOCASE "
                           "WHERE p.EntryDate LIKE '%L'"));
    }

    void visitHistory_data() { ranges(); }
    void visitHistory()
    {
        compare("visit history", [this] {
            ReportContext c = rangeContext(QStringList(5, QStringLiteral("All")));
            VisitHistoryReport::BuildVisitReport(c);
        }, Main, withRange("SELECT count(*) FROM PatientInformation p JOIN VisitHistory v ON v.ID = p.ID COLLATE NOCASE "
                           "WHERE p.EntryDate LIKE '%L'"),
                withRange("SELECT v.Office, v.\"Doctor Name\", v.\"Visit Date\", p.ReferralSource, v.\"Visit Type\", "
                          "v.\"Visit Reason\", CASE WHEN coalesce(p.HomeAddressZipCode, '') <> '' THEN "
                          "coalesce(nullif(p.HomeAddress, '') || char(10), '') || coalesce(nullif(p.HomeAddressCity, '') "
                          "|| ', ', '') || coalesce(nullif(p.HomeAddressState, '') || ', ', '') || p.HomeAddressZipCode "
                          "|| '  ' END, p.Email, p.ID FROM PatientInformation p JOIN VisitHistory v ON v.ID = p.ID "
                          "COLLATE NOCASE WHERE p.EntryDate LIKE '%L' ORDER BY p.ID COLLATE NOCASE, p.rowid, v.rowid"));
    }
};

QTEST_MAIN(bench_MarketingReports)
#include "bench_marketingreports.moc"
