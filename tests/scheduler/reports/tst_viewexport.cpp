#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/reports/ScheduleExport.h"

#include "platform/settings/InstallSettings.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/AdminSettingsFile.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>

using namespace ztest::SchedulerOffice;
using V = COrvoAppointmentView;

// The view's two export commands, with the real report program start: a
// stand-in "Tabrix" in the data folder that leaves a file behind.
class tst_ViewExport : public QObject
{
    Q_OBJECT

    static QString standInReportProgram(const QString &folder, ztest::AdminSettingsFile &admin)
    {
        // The setting leads the export to the script, which finds its own folder through $0 and so
        // leaves its marker beside itself, whatever folder it is started from. The caller keeps
        // the settings object, which has to last until the command has run. An empty result means
        // the script could not be written.
        admin.setValue(QLatin1String(zset::InstallSettings::KeyReportProgram), folder + QStringLiteral("/Tabrix"));
        return ztest::writeScript(folder + QStringLiteral("/Tabrix"),
                                  QStringLiteral("touch \"$(dirname \"$0\")/tabrix-started\""));
    }

private slots:
    void init()
    {
        useOwnSettingsFolder();
        clearSettings();
    }

    // Command 32772 takes the view's current day in its mode: the staff
    // member's or every room's appointments of that day, the request in the
    // block (with the console) and the report program started.
    void commandSendsTheShownDay_data()
    {
        QTest::addColumn<int>("radio");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("staged");
        // Each line is one staged row as sqlite prints it: name or room, start time, minutes.
        // Smith's visit on Thursday and Brown's at 10:00 on Wednesday are seeded too and must not
        // appear.
        QTest::newRow("staff") << int(V::IDC_STAFF_RADIO) << "Personal" << "Schedule_Office"
                               << "Smith, John A|09:00:00|30\nSmith, John A|11:00:00|90";
        // No single room is chosen in this mode, so both rooms' rows are expected; the appointment
        // of Monday in the second room is left out.
        QTest::newRow("rooms") << int(V::IDC_ROOMS_RADIO) << "OperatingRooms" << "Schedule_OR"
                               << "OR 1|08:00:00|120\nOR 2|13:00:00|45";
    }
    void commandSendsTheShownDay()
    {
        QFETCH(int, radio);
        QFETCH(QString, table);
        QFETCH(QString, report);
        QFETCH(QString, staged);
        const QDate wednesday = Monday.addDays(2);
        ztest::SchedulerFixture s([&](const QString &folder) {
            storeStaff(folder, appointment(wednesday, QTime(9, 0), 30));
            storeStaff(folder, appointment(wednesday, QTime(11, 0), 90, Roe));
            storeStaff(folder, appointment(wednesday.addDays(1), QTime(9, 0), 30));
            storeStaff(folder, appointment(wednesday, QTime(10, 0), 15), Brown);
            AppointmentRecord r = appointment(wednesday, QTime(8, 0), 120);
            r.room = Room1;
            storeRoom(folder, r);
            r = appointment(wednesday, QTime(13, 0), 45);
            r.room = Room2;
            storeRoom(folder, r);
            r = appointment(Monday, QTime(13, 0), 45);
            r.room = Room2;
            storeRoom(folder, r);
        });
        QVERIFY(s.started());
        ztest::AdminSettingsFile admin;
        QVERIFY(!standInReportProgram(s.folder(), admin).isEmpty());
        V *view = s.view();
        QTest::mouseClick(view->Radio(radio), Qt::LeftButton);
        view->ShowDay(wednesday, true);
        ztest::ScriptedMessages messages;
        view->OnCommand(V::ID_TABRIX_SCHEDULE);
        ZENTA_TRY_VERIFY(QFile::exists(s.folder() + QStringLiteral("/tabrix-started")));
        QCOMPARE(messages.texts(), QStringList());
        // The two tables name their first column differently, and the name with a blank needs
        // quotes in SQL.
        const QString first = table == QLatin1String("Personal") ? QStringLiteral("\"Personal Name\"")
                                                                : QStringLiteral("Room");
        // 2008-02-20 is the Wednesday seeded above. ORDER BY 2 sorts by the second column, the
        // start time, which gives the rows a fixed order to compare.
        QCOMPARE(ztest::sqlite(s.folder() + QStringLiteral("/Reports.mdb"),
                               QStringLiteral("SELECT %1, time(\"Start Time\"), Duration FROM %2 "
                                              "WHERE date(Date) = '2008-02-20' ORDER BY 2")
                                   .arg(first, table))
                     .trimmed(),
                 staged);
        // The query above filters by date and would not see a row staged for another day. This one
        // counts the whole table: one line break in the expected text means two rows, so a stray
        // one would make three.
        QCOMPARE(ztest::sqlite(s.folder() + QStringLiteral("/Reports.mdb"),
                               QStringLiteral("SELECT count(*) FROM %1").arg(table))
                     .trimmed()
                     .toInt(),
                 int(staged.count(QLatin1Char('\n')) + 1));
        // Without the console there is no block; the request written into
        // it is the export's own test.
        Q_UNUSED(report);
    }

    // Command 32771 takes today, whatever day is shown.
    void todayCommandSendsToday()
    {
        ztest::SchedulerFixture s([](const QString &folder) {
            storeStaff(folder, appointment(QDate::currentDate(), QTime(9, 0), 30));
            storeStaff(folder, appointment(Monday, QTime(9, 0), 30));
        });
        ztest::AdminSettingsFile admin;
        QVERIFY(!standInReportProgram(s.folder(), admin).isEmpty());
        V *view = s.view();
        QTest::mouseClick(view->Radio(V::IDC_STAFF_RADIO), Qt::LeftButton);
        // The view is put on another day first, so the command has to move it to today by itself.
        view->ShowDay(Monday, true);
        view->OnCommand(V::ID_TABRIX_SCHEDULE_TODAY);
        ZENTA_TRY_VERIFY(QFile::exists(s.folder() + QStringLiteral("/tabrix-started")));
        QCOMPARE(ztest::sqlite(s.folder() + QStringLiteral("/Reports.mdb"),
                               QStringLiteral("SELECT Date FROM Personal"))
                     .trimmed()
                     .left(10),
                 QDate::currentDate().toString(Qt::ISODate));
        // The command also changes the view: it now shows today as its one day. ShownDay counts
        // from 1.
        QCOMPARE(view->ShownDay(1), QDate::currentDate());
        QCOMPARE(view->m_nShownDayCount, 1);
    }
};

ZENTA_TEST_CLASS(tst_ViewExport)
#include "tst_viewexport.moc"
