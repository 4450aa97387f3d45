// How long the appointment view takes to show its schedule from the
// tables: a busy office's week of 5,000 appointments of 20 staff members,
// in a Personal table that also holds the appointments of an office of
// 5,000, 50,000 or 200,000 patients over the years (1.5 a patient,
// ZENTA_BENCH_PATIENTS picks the sizes). The business-centre schedule shows
// all 5,000; a staff member's schedule his 250. Each is measured through
// the appointment view's loader (opening the database, reading the week's
// rows, clearing and refilling the owner columns and items of the shown
// schedule control, storing the choice) and its first paint (which lays
// the items out, and takes longer than the load): what the user waits for.
// Its baseline is the least work for the same rows in the same process:
// the SQLite C library reading the week's rows of both tables into Qt
// strings. The load and the paint are also given apart, and the sqlite3
// tool reading the rows (a process of its own, its start included) for
// reference. Ours and the baseline run interleaved, round by round
// (bench/support/BenchTiming.h); each figure is the median of
// ZENTA_BENCH_ROUNDS rounds (5 unless set) with the lowest and highest
// round, the ratio the median of the rounds' own ratios, beside the load
// average. The data folders are made once into ZENTA_BENCH_DATA (default
// $TMPDIR/zenta-bench-data/schedule-N) and kept.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_scheduleload
#include "bench/support/BenchData.h"
#include "bench/support/BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentDoc.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "setup/DataFolderSetup.h"
#include "shared/SuiteProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

using zbench::Interleaved;
using zbench::Sample;

namespace {

constexpr int PerWeek = 5000;
constexpr int Staff = 20;
const QDate ShownSunday(2008, 2, 17);

QString staffName(int i)
{
    return QStringLiteral("Doctor%1, Staff").arg(i + 1, 2, 10, QLatin1Char('0'));
}

AppointmentRecord appointment(QRandomGenerator &random, const QDate &day, int i)
{
    AppointmentRecord r;
    r.date = day;
    r.startTime = QTime(6 + random.bounded(11), 15 * random.bounded(4));
    r.duration = 15 * (1 + random.bounded(4));
    r.name = QStringLiteral("PT%1").arg(i, 6, 10, QLatin1Char('0'));
    r.appointmentName = QStringLiteral("Patient%1, Name Q").arg(i);
    r.appointmentType = QStringLiteral("Follow-up");
    r.appointmentReason = QStringLiteral("Reason for the visit %1").arg(i);
    r.appointmentPhone = QStringLiteral("(555) 555-%1").arg(1000 + random.bounded(9000));
    r.age = QString::number(20 + random.bounded(60));
    r.sex = random.bounded(2) ? QStringLiteral("F") : QStringLiteral("M");
    r.comments = QStringLiteral("Comment %1").arg(i);
    r.backColor = random.bounded(0x1000000);
    r.checkedIn = random.bounded(4) == 0;
    return r;
}

// The data folder of an office of n patients: the set-up's, 20 staff
// members, 1.5 appointments a patient from 2018 to 2025 and the busy week.
QString office(int patients)
{
    const QString folder = QDir(zbench::benchDataRoot()).filePath(QStringLiteral("schedule-%1").arg(patients));
    const QString done = QDir(folder).filePath(QStringLiteral(".bench-complete"));
    if (QFile::exists(done))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    zsetup::DataFolderSetup setup(folder);
    setup.run(zsetup::Logins{QStringLiteral("a"), QStringLiteral("a-pass"), QStringLiteral("u"),
                             QStringLiteral("u-pass"), QStringLiteral("e-pass")});
    {
        zdb::Database db = zdb::Database::open(folder, AppointmentTables::FileName);
        zdb::Transaction transaction(db);
        QRandomGenerator random(5000);
        const QStringList &columns = AppointmentTables::personalWriteColumns();
        const QDate first(2018, 1, 1);
        const int days = int(first.daysTo(QDate(2025, 12, 31)));
        const int background = patients * 3 / 2;
        for (int i = 0; i < background; ++i)
            db.addRow(AppointmentTables::Personal, columns,
                      AppointmentTables::personalValues(appointment(random, first.addDays(random.bounded(days)), i),
                                                        staffName(i % Staff)));
        for (int i = 0; i < PerWeek; ++i)
            db.addRow(AppointmentTables::Personal, columns,
                      AppointmentTables::personalValues(appointment(random, ShownSunday.addDays(random.bounded(7)), i),
                                                        staffName(i % Staff)));
        transaction.commit();
    }
    zdb::Database main = zdb::Database::open(folder, QStringLiteral("ORVO_DataBase.mdb"));
    for (int i = 0; i < Staff; ++i)
        main.addRow(QStringLiteral("Employees"),
                    {QStringLiteral("ID"), QStringLiteral("Last Name"), QStringLiteral("First Name")},
                    {QStringLiteral("S%1").arg(i), staffName(i).section(QLatin1Char(','), 0, 0), QStringLiteral("Staff")});
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(done));
    return folder;
}

struct Figure
{
    QString what;
    int patients;
    int rows;
    Sample shown, load, paint, library, tool, ratio, loadAverage;
};

} // namespace

class bench_ScheduleLoad : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    COrvoAppointmentApp m_app;
    COrvoAppointmentDoc m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    QString m_folder;
    QList<Figure> m_figures;

    static QString weekRange(const QString &where)
    {
        return QStringLiteral("WHERE Date >= '%1' AND Date < '%2'%3")
            .arg(ShownSunday.toString(Qt::ISODate), ShownSunday.addDays(7).toString(Qt::ISODate), where);
    }

    // The SQLite C library reading the week's rows of both tables (those of
    // the loader's reads) into Qt strings, in this process; the rows read.
    int libraryRead(const QString &where)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(QDir(m_folder).filePath(AppointmentTables::FileName)).constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK)
            qFatal("cannot open the scheduler's database");
        int rows = 0;
        QList<QStringList> kept;
        for (const QString &table : {QStringLiteral("Personal"), QStringLiteral("OperatingRooms")}) {
            const QByteArray sql = QStringLiteral("SELECT * FROM %1 %2").arg(table, weekRange(where)).toUtf8();
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
                qFatal("%s", sqlite3_errmsg(db));
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                             sqlite3_column_bytes(st, c));
                kept << row;
                ++rows;
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return rows;
    }

    // The sqlite3 tool reading the same rows; the number of lines it printed.
    int toolRead(const QString &where)
    {
        const QString range = weekRange(where);
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {QDir(m_folder).filePath(AppointmentTables::FileName),
                 QStringLiteral("SELECT * FROM Personal %1; SELECT * FROM OperatingRooms %1").arg(range)});
        p.waitForFinished(-1);
        return p.readAllStandardOutput().count('\n');
    }

    // The view of a scheduler on the office of n patients, showing the busy
    // week.
    void openOffice(int patients)
    {
        m_frame.reset();
        m_folder = office(patients);
        m_app.SetDataFolder(m_folder);
        m_frame = std::make_unique<CMainFrame>(&m_doc);
        m_frame->resize(1280, 860);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        QVERIFY(m_frame->InitialUpdateFrame());
        COrvoAppointmentView &view = *m_frame->GetActiveView();
        view.Schedule()->SetViewMode(2);
        view.ShowSevenDayWeek(ShownSunday, false);
    }

    void compare(const QString &what, int patients, const std::function<void(COrvoAppointmentView &)> &load,
                 const QString &where, int rows)
    {
        COrvoAppointmentView &view = *m_frame->GetActiveView();
        zui::ScheduleControl &control = *view.Schedule();
        load(view);
        control.repaint();
        QCOMPARE(control.Items().Count(), rows);
        QCOMPARE(toolRead(where), rows);
        QCOMPARE(libraryRead(where), rows);
        Sample loadTimes, paintTimes;
        const Interleaved r = zbench::interleave(zbench::rounds(), {
            [&] {
                QElapsedTimer clock;
                clock.start();
                load(view);
                const double loaded = double(clock.nsecsElapsed()) / 1e6;
                // The first paint of what was loaded, which lays it out.
                control.repaint();
                const double shown = double(clock.nsecsElapsed()) / 1e6;
                loadTimes.add(loaded);
                paintTimes.add(shown - loaded);
                return shown;
            },
            [&] { return zbench::timeMs([&] { libraryRead(where); }); },
            [&] { return zbench::timeMs([&] { toolRead(where); }); },
        });
        const Figure f{what, patients, rows, r[0], loadTimes, paintTimes, r[1], r[2], r.ratio(0, 1), r.load};
        m_figures << f;
        qInfo("%s, %d patients: %d rows: load + first paint %s (load %s, paint %s), C library %s, ratio %s "
              "(sqlite3 tool %s), %s",
              qPrintable(what), patients, rows, qPrintable(f.shown.text()), qPrintable(f.load.text()),
              qPrintable(f.paint.text()), qPrintable(f.library.text()), qPrintable(f.ratio.text(QString(), 2)),
              qPrintable(f.tool.text()), qPrintable(zbench::loadText(f.loadAverage)));
    }

    static void sizes()
    {
        QTest::addColumn<int>("patients");
        for (int n : zbench::benchSizes())
            QTest::addRow("%d patients", n) << n;
    }

private slots:
    void initTestCase()
    {
        for (int n : zbench::benchSizes())
            office(n);
        // The view's settings apart from the user's.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        zshared::setSuiteProgram(zshared::SuiteProgram::Scheduler);
    }

    void cleanupTestCase()
    {
        m_frame.reset();
        std::printf("\nmedians of the rounds (lowest-highest); ratio: the median of the rounds' own ratios (load and "
                    "first paint against the C library)\n| what | patients | rows | load + first paint | load | first "
                    "paint | C library reading the rows | ratio | sqlite3 tool | load average |\n"
                    "|---|---|---|---|---|---|---|---|---|---|\n");
        for (const Figure &f : std::as_const(m_figures))
            std::printf("| %s | %d | %d | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(f.what), f.patients, f.rows,
                        qPrintable(f.shown.text()), qPrintable(f.load.text()), qPrintable(f.paint.text()),
                        qPrintable(f.library.text()), qPrintable(f.ratio.text(QString(), 2)), qPrintable(f.tool.text()),
                        qPrintable(f.loadAverage.text(QString())));
        std::fflush(stdout);
    }

    void businessCenterWeek_data() { sizes(); }
    void businessCenterWeek()
    {
        QFETCH(int, patients);
        openOffice(patients);
        compare(QStringLiteral("business centre, a week of every appointment"), patients,
                [](COrvoAppointmentView &view) {
                    view.m_nBusinessCenterChecked = 1;
                    view.m_nStaffChecked = view.m_nRoomsChecked = 0;
                    view.LoadBusinessCenterSchedule();
                },
                QString(), PerWeek);
    }

    void staffWeek_data() { sizes(); }
    void staffWeek()
    {
        QFETCH(int, patients);
        openOffice(patients);
        compare(QStringLiteral("one staff member's week"), patients,
                [](COrvoAppointmentView &view) {
                    view.m_nStaffChecked = 1;
                    view.m_nBusinessCenterChecked = view.m_nRoomsChecked = 0;
                    view.StaffSelector()->setCurrentIndex(7);
                    view.LoadStaffSchedule();
                },
                QStringLiteral(" AND \"Personal Name\" = '%1'").arg(staffName(7)), PerWeek / Staff);
    }
};

QTEST_MAIN(bench_ScheduleLoad)
#include "bench_scheduleload.moc"
