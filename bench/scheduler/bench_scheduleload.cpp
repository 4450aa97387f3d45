// How long the appointment view takes to fill its schedule from the
// tables: a busy office's week of 5,000 appointments of 20 staff members,
// in a Personal table that holds thirteen such weeks (65,000 rows). The
// business-centre schedule shows all 5,000; a staff member's schedule his
// 250. Each is measured through the appointment view's loader (opening the
// database, reading the week's rows, clearing and refilling the owner
// columns and items of the shown schedule control, storing the choice,
// painting once), against the sqlite3 tool reading the same rows from the
// same file in the same run.
#include "bench/support/BenchTiming.h"
#include "platform/db/Database.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentDoc.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "shared/SuiteProgram.h"
#include "setup/DataFolderSetup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using zbench::bestOf;

namespace {

constexpr int PerWeek = 5000;
constexpr int Staff = 20;
constexpr int Weeks = 13;
const QDate FirstSunday(2008, 1, 6);
const QDate ShownSunday = FirstSunday.addDays(7 * 6);

QString staffName(int i)
{
    return QStringLiteral("Doctor%1, Staff").arg(i + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

class bench_ScheduleLoad : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    // The sqlite3 tool reading the rows; the number of lines it printed.
    int toolRead(const QString &where)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {m_file, QStringLiteral("SELECT * FROM Personal WHERE Date >= '%1' AND Date < '%2'%3")
                             .arg(ShownSunday.toString(Qt::ISODate), ShownSunday.addDays(7).toString(Qt::ISODate), where)});
        p.waitForFinished(-1);
        return p.readAllStandardOutput().count('\n');
    }

    QTemporaryDir m_config;
    COrvoAppointmentApp m_app;
    COrvoAppointmentDoc m_doc;
    std::unique_ptr<CMainFrame> m_frame;

    void compare(const char *what, const std::function<void(COrvoAppointmentView &)> &load, const QString &where,
                 int rows)
    {
        COrvoAppointmentView &view = *m_frame->GetActiveView();
        zui::ScheduleControl &control = *view.Schedule();
        auto fill = [&] {
            load(view);
            control.repaint();
        };
        fill();
        QCOMPARE(control.Items().Count(), rows);
        QCOMPARE(toolRead(where), rows);
        const double ours = bestOf(5, fill);
        const double tool = bestOf(5, [&] { toolRead(where); });
        qInfo("%s: %d rows: loader %.1f ms, sqlite3 tool %.1f ms, ratio %.2f", what, rows, ours, tool, ours / tool);
    }

private slots:
    void initTestCase()
    {
        zsetup::DataFolderSetup setup(m_dir.path());
        setup.run(zsetup::Logins{QStringLiteral("a"), QStringLiteral("a-pass"), QStringLiteral("u"),
                                 QStringLiteral("u-pass"), QStringLiteral("e-pass")});
        m_file = QDir(m_dir.path()).filePath(AppointmentTables::FileName);
        zdb::Database db = zdb::Database::open(m_file);
        zdb::Transaction transaction(db);
        QRandomGenerator random(5000);
        const QStringList &columns = AppointmentTables::personalWriteColumns();
        for (int w = 0; w < Weeks; ++w)
            for (int i = 0; i < PerWeek; ++i) {
                AppointmentRecord r;
                r.date = FirstSunday.addDays(7 * w + random.bounded(7));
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
                db.addRow(AppointmentTables::Personal, columns,
                          AppointmentTables::personalValues(r, staffName(i % Staff)));
            }
        transaction.commit();
        zdb::Database main = zdb::Database::open(m_dir.path(), QStringLiteral("ORVO_DataBase.mdb"));
        for (int i = 0; i < Staff; ++i)
            main.addRow(QStringLiteral("Employees"),
                        {QStringLiteral("ID"), QStringLiteral("Last Name"), QStringLiteral("First Name")},
                        {QStringLiteral("S%1").arg(i), staffName(i).section(QLatin1Char(','), 0, 0),
                         QStringLiteral("Staff")});

        // The view of a scheduler on this data folder, its settings apart.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        zshared::setSuiteProgram(zshared::SuiteProgram::Scheduler);
        m_app.SetDataFolder(m_dir.path());
        m_frame = std::make_unique<CMainFrame>(&m_doc);
        m_frame->resize(1280, 860);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        QVERIFY(m_frame->InitialUpdateFrame());
        COrvoAppointmentView &view = *m_frame->GetActiveView();
        view.Schedule()->SetViewMode(2);
        view.ShowSevenDayWeek(ShownSunday, false);
    }

    void cleanupTestCase() { m_frame.reset(); }

    void businessCenterWeek()
    {
        compare("business centre, a week of every appointment",
                [](COrvoAppointmentView &view) {
                    view.m_nBusinessCenterChecked = 1;
                    view.m_nStaffChecked = view.m_nRoomsChecked = 0;
                    view.LoadBusinessCenterSchedule();
                },
                QString(), PerWeek);
    }

    void staffWeek()
    {
        compare("one staff member's week",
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
