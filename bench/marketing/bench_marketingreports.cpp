// Each report of the marketing program built over an office of 20,000
// patients with 100,000 cash invoices, 100,000 insurance invoices, 100,000
// visit records, 100,000 progress-note visits and 100,000 operating-room
// bookings (the shared generator of bench/support), over every row and over
// one month. The baseline is the
// sqlite3 tool running a plain SQL aggregate of the same rows (count and
// sums, grouped as the report groups them), started as a process in the
// same run. Prints the build time, the baseline and their ratio (median of
// three runs each). ZENTA_BENCH_FOLDER names a folder that keeps the
// generated office for the next run.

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
        c.clock = [] { return QDateTime(QDate(2024, 6, 15), QTime(9, 0)); };
        return c;
    }

    double sqliteMs(const QString &database, const QString &sql)
    {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QDir(m_folder).filePath(database), sql});
        p.waitForFinished(-1);
        const double ms = t.nsecsElapsed() / 1e6;
        if (p.exitCode() != 0)
            qWarning() << p.readAllStandardError();
        return ms;
    }

    void compare(const char *name, const std::function<void()> &build, const QString &database, const QString &sql)
    {
        QList<double> builds, baselines;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            build();
            builds << t.nsecsElapsed() / 1e6;
            baselines << sqliteMs(database, sql);
        }
        const double b = median(builds), s = median(baselines);
        qInfo("%-17s %-10s rows %7d  build %8.1f ms  sqlite3 %7.1f ms  ratio %5.2f", name, QTest::currentDataTag(),
              m_report.rowCount(), b, s, b / s);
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

    // The baseline's text with the range put in: %S and %E the dates,
    // %L the EntryDate pattern.
    static QString withRange(QString sql)
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, entryLike);
        return sql.replace(QLatin1String("%S"), start.toString(Qt::ISODate))
            .replace(QLatin1String("%E"), end.toString(Qt::ISODate))
            .replace(QLatin1String("%L"), entryLike);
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
                           "AND coalesce(\"Service1 Doctor\", '') <> ''"));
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
                           "WHERE due > 10 AND substr(\"Service1 Date\", 1, 10) BETWEEN '%S' AND '%E' GROUP BY b"));
    }

    void insurance_data() { ranges(); }
    void insurance()
    {
        compare("insurance", [this] {
            ReportContext c = rangeContext();
            InsuranceTrackingReport::BuildInsuranceTrackingReport(c);
        }, Main, withRange("SELECT count(*), sum(\"Bill Submitted Amount\"), sum(\"Payment Recieved Amount\"), "
                           "sum(\"Applied Discount Amount\" + \"Patient Payment Amount\") FROM PatientFinancial "
                           "WHERE substr(\"Service# 1 Date\", 1, 10) BETWEEN '%S' AND '%E'"));
    }

    void scheduled_data() { ranges(); }
    void scheduled()
    {
        compare("scheduled", [this] {
            ReportContext c = rangeContext({"All"});
            ScheduledReport::BuildScheduledReport(c);
        }, QStringLiteral("Scheduler_DataBase.mdb"),
                withRange("SELECT \"Personal Name\", count(*) FROM OperatingRooms "
                          "WHERE substr(\"Date\", 1, 10) BETWEEN '%S' AND '%E' GROUP BY 1"));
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
                           "WHERE p.EntryDate LIKE '%L'"));
    }
};

QTEST_MAIN(bench_MarketingReports)
#include "bench_marketingreports.moc"
