// Each report of the marketing program built over offices of 5,000, 50,000
// and 200,000 patients (ZENTA_BENCH_PATIENTS) that hold the same 100,000
// cash invoices, 100,000 insurance invoices and 100,000 operating-room
// bookings, all of the first 5,000 patients (the shared generator of
// bench/support): a report that lists those rows takes as long whatever the
// number of other patients. Visit records and progress notes are as in
// every generated office: 1.2 per patient, of every patient, so the patient
// tracking and visit history reports over every patient grow with the
// office.
// Each over every row and over one month. Two baselines, each the sqlite3
// tool started as a process, its output going to /dev/null:
// - "aggregate": a plain SQL aggregate of the same rows (count and sums,
//   grouped as the report groups them), one row or a few;
// - "rows" (the reports that list a row per invoice, booking or visit): the
//   SQL that gives the rows the report lists, in its order, with the
//   patient names and amounts as shown, and its total row.
// Each report is built twice: as the benchmark builds it (no popup, never
// cancelled) and as the program builds it (its progress popup shown and
// painted, and the look for a cancelling click the program makes), so the
// program's own cost of showing and stopping a report is a figure too:
// its build against the benchmark's (goal ≤ 1.2) and against the sqlite3
// tool (goal ≤ 1.5, rows where the report lists rows, else aggregate).
// The builds and the baselines are measured interleaved, round by round
// (bench/support/BenchTiming.h); each figure is the median of
// ZENTA_BENCH_ROUNDS rounds (5 unless set) with the lowest and highest
// round, each ratio the median of the rounds' own ratios, beside the load
// average. The offices are made once into ZENTA_BENCH_DATA (default
// $TMPDIR/zenta-bench-data/marketing-visits-N) and kept; ZENTA_BENCH_SHOW_SQL set
// prints each baseline's SQL.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_marketingreports
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_marketingreports financial cashAging insurance
#include "bench/support/BenchTiming.h"
#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/FinancialReport.h"
#include "marketing/reports/InsuranceTrackingReport.h"
#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ProcedureReport.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportProgress.h"
#include "marketing/reports/ScheduledReport.h"
#include "marketing/reports/VisitHistoryReport.h"

#include "bench/support/BenchData.h"
#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>

#include <algorithm>
#include <functional>

using zbench::Interleaved;
using zbench::Sample;

namespace {

// 100,000 invoices, visits, progress notes and bookings, of the first 5,000
// patients.
constexpr int Rows = 100000;
constexpr int RowPatients = 5000;

const QString Main = QStringLiteral("ORVO_DataBase.mdb");
// The day the reports count ages from.
const QDate Today(2024, 6, 15);

} // namespace

class bench_MarketingReports : public QObject
{
    Q_OBJECT

    QString m_folder;   // the office of the data row's size
    int m_patients = 0;
    zui::DataTable m_report;
    zui::DataTable m_procedures;
    SilentProgress m_progress;
    // The program's own popup and click look, for the build "as in the
    // program"; m_shown is what a build's context uses.
    PopupProgress m_popup;
    ReportProgress *m_shown = &m_progress;

    struct Figure
    {
        QString report;
        QString range;
        int patients;
        int rows;
        Sample build, aggregate, rowsBaseline, load;
        Sample ratioAggregate, ratioRows;
        Sample program, ratioProgramBuild, ratioProgramTool;
    };
    QList<Figure> m_figures;

    ReportContext context(const QStringList &options = {})
    {
        ReportContext c;
        c.dataFolder = m_folder;
        c.report = &m_report;
        c.procedureList = &m_procedures;
        c.startDate = QDate(2019, 1, 1);
        c.endDate = QDate(2025, 12, 31);
        c.options = options;
        c.patientCount = m_patients;
        c.progress = m_shown;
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

    // The office of n patients with the rows above.
    static QString office(int n)
    {
        zbench::BenchDataOptions options;
        options.patients = n;
        options.rowPatients = RowPatients;
        const double perPatient = double(Rows) / n;
        // Visits and progress notes as in every office (1.2 per patient,
        // of every patient): the tracking and visit reports list them.
        options.cashInvoicesPerPatient = perPatient;
        options.insuranceInvoicesPerPatient = perPatient;
        options.roomBookingsPerPatient = perPatient;
        options.appointmentsPerPatient = 2000.0 / n;
        options.quotesPerPatient = 2000.0 / n;
        options.companiesPerPatient = 2000.0 / n;
        options.pastDuePerPatient = 2000.0 / n;
        options.photosPerPatient = 0;
        return zbench::benchOffice(QStringLiteral("marketing-visits-%1").arg(n), options);
    }

    // rowsSql: the rows baseline, for a report that lists rows.
    void compare(const char *name, const std::function<void()> &build, const QString &database, const QString &sql,
                 const QString &rowsSql = QString())
    {
        if (qEnvironmentVariableIsSet("ZENTA_BENCH_SHOW_SQL"))
            qInfo("%s %s\naggregate: %s\nrows: %s", name, QTest::currentDataTag(), qPrintable(sql), qPrintable(rowsSql));
        QList<std::function<double()>> works{
            [&] { return zbench::timeMs(build); },
            [&] { return sqliteMs(database, sql); },
            [&] {
                m_shown = &m_popup;
                const double ms = zbench::timeMs(build);
                m_shown = &m_progress;
                return ms;
            },
        };
        if (!rowsSql.isEmpty())
            works << [&] { return sqliteMs(database, rowsSql); };
        const Interleaved r = zbench::interleave(zbench::rounds(), works);
        QFETCH(QString, range);
        Figure f{QString::fromLatin1(name), range, m_patients, m_report.rowCount(), r[0], r[1], {}, r.load,
                 r.ratio(0, 1), {}, r[2], r.ratio(2, 0), r.ratio(2, 1)};
        if (!rowsSql.isEmpty()) {
            f.rowsBaseline = r[3];
            f.ratioRows = r.ratio(0, 3);
            f.ratioProgramTool = r.ratio(2, 3);
        }
        m_figures << f;
        qInfo("%-17s %-22s rows %7d  build %s  as in the program %s (x%s of the build, x%s of the tool)  aggregate %s "
              "ratio %s%s  %s",
              name, QTest::currentDataTag(), f.rows, qPrintable(f.build.text()), qPrintable(f.program.text()),
              qPrintable(f.ratioProgramBuild.text(QString(), 2)), qPrintable(f.ratioProgramTool.text(QString(), 2)),
              qPrintable(f.aggregate.text()), qPrintable(f.ratioAggregate.text(QString(), 2)),
              rowsSql.isEmpty() ? ""
                                : qPrintable(QStringLiteral("  rows %1 ratio %2")
                                                 .arg(f.rowsBaseline.text(), f.ratioRows.text(QString(), 2))),
              qPrintable(zbench::loadText(f.load)));
    }

    // Each report over every row, and over the month an office looks at
    // most (the range the main dialog opens with), on each office.
    void ranges()
    {
        QTest::addColumn<int>("patients");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("entryLike");   // the same month as EntryDate texts show it
        for (int n : zbench::benchSizes()) {
            QTest::addRow("every row, %d", n) << n << QStringLiteral("every row") << QDate(2000, 1, 1)
                                              << QDate(2025, 12, 31) << QStringLiteral("%");
            QTest::addRow("one month, %d", n) << n << QStringLiteral("one month") << QDate(2023, 6, 1)
                                              << QDate(2023, 6, 30) << QStringLiteral("6/%/2023");
        }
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

    // The office of the data row's size, for the report and its baselines.
    void useOffice()
    {
        QFETCH(int, patients);
        m_patients = patients;
        m_folder = office(patients);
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
        for (int n : zbench::benchSizes())
            office(n);
    }

    void cleanupTestCase()
    {
        std::printf("\nmedians of the rounds (lowest-highest); ratio: the median of the rounds' own ratios\n"
                    "| report | range | patients | rows listed | build | rows baseline | ratio | aggregate "
                    "baseline | ratio | as in the program | ratio to the build | ratio to the tool | load |\n"
                    "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
        for (const Figure &f : std::as_const(m_figures))
            std::printf("| %s | %s | %d | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(f.report),
                        qPrintable(f.range), f.patients, f.rows, qPrintable(f.build.text()),
                        f.rowsBaseline.isEmpty() ? "—" : qPrintable(f.rowsBaseline.text()),
                        f.ratioRows.isEmpty() ? "—" : qPrintable(f.ratioRows.text(QString(), 2)),
                        qPrintable(f.aggregate.text()), qPrintable(f.ratioAggregate.text(QString(), 2)),
                        qPrintable(f.program.text()), qPrintable(f.ratioProgramBuild.text(QString(), 2)),
                        qPrintable(f.ratioProgramTool.text(QString(), 2)), qPrintable(f.load.text(QString())));
        std::printf("\ngrowth of the build time with the office (same rows listed unless the report lists "
                    "patients):\n");
        for (const Figure &big : std::as_const(m_figures)) {
            const Figure *before = nullptr;
            for (const Figure &f : std::as_const(m_figures))
                if (f.report == big.report && f.range == big.range && f.patients < big.patients
                    && (!before || f.patients > before->patients))
                    before = &f;
            if (before && before->build.median() > 0)
                std::printf("  %-17s %-10s %6d -> %6d patients: rows listed %d -> %d, build time x%.2f\n",
                            qPrintable(big.report), qPrintable(big.range), before->patients, big.patients,
                            before->rows, big.rows, big.build.median() / before->build.median());
        }
        std::fflush(stdout);
    }

    void byCity_data() { ranges(); }
    void byCity()
    {
        useOffice();
        compare("by city", [this] {
            ReportContext c = rangeContext();
            CategoryReport::GetDataBaseInfo(c, ReportCity);
        }, Main, QStringLiteral("SELECT lower(trim(HomeAddressCity)) k, count(*), count(*) * 100 / %1, "
                                "group_concat(LastName, char(9)) FROM PatientInformation "
                                "WHERE trim(coalesce(HomeAddressCity, '')) <> '' GROUP BY k ORDER BY k").arg(m_patients));
    }

    void financial_data() { ranges(); }
    void financial()
    {
        useOffice();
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
        useOffice();
        compare("procedures", [this] {
            ReportContext c = rangeContext();
            ProcedureReport::BuildProcedureReport(c);
        }, Main, withRange("SELECT lower(\"Service1 Procedure\") k, count(*), sum(SubTotal) FROM ChargesHistory "
                           "WHERE substr(\"Service1 Date\", 1, 10) BETWEEN '%S' AND '%E' GROUP BY k ORDER BY k"),
                withRange(procedureRows()));
    }
    // The report lists the groups and keeps every invoice counted for the
    // mail merge by procedure: both, and the total.
    static QString procedureRows()
    {
        const QString rows = QStringLiteral(
            "SELECT rowid i, ID pid, \"Invoice Number\" n, \"Service1 Date\" s, \"Service1 Procedure\" pr, "
            "lower(\"Service1 Procedure\") k, coalesce(SubTotal, 0) b FROM ChargesHistory "
            "WHERE \"Service1 Date\" >= '%S' AND \"Service1 Date\" < '%N'");
        return QStringLiteral("SELECT pid, n, s, pr FROM (%1) ORDER BY k, i; "
                              "SELECT min(pr), count(*), %2 FROM (%1) GROUP BY k ORDER BY k; "
                              "SELECT 'Total', %3 FROM (%1);")
            .arg(rows, money(QStringLiteral("sum(b)")), money(QStringLiteral("sum(b)")));
    }

    void cashAging_data() { ranges(); }
    void cashAging()
    {
        useOffice();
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
        useOffice();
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
        useOffice();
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
        useOffice();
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
        useOffice();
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
