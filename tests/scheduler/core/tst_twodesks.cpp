// Two front desks, each its own workstation's real scheduler on one data
// folder, book the same operating room or the same doctor at the same time.

#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "platform/ui/DialogClosing.h"
#include "shared/SuiteInfo.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QTest>

using namespace ztest::SchedulerOffice;
using zshared::NetworkMonitorFile;

namespace {

const QString Scheduler = QStringLiteral("ZentaAppointment");
const QString ConflictQuestion = QStringLiteral(
    "There is conflict in the selected time slot.\nDo you wish to continue ?");
// As the message log has it (line breaks as "\n").
const QString LoggedQuestion = QStringLiteral(
    "There is conflict in the selected time slot.\\nDo you wish to continue ?");

bool waitForMainWindow(ztest::ProgramDriver &driver, qint64 pid)
{
    return driver.waitFor(
        pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(Scheduler + QLatin1Char('\t')); });
}

// One workstation: its own console (the shared block) and identity, the
// scheduler started in the data folder; its process id once its main
// window stands (0 when it did not come).
qint64 startWorkstation(ztest::ProgramDriver &driver, ztest::HolderProcess &console, const QString &folder,
                        const QString &station, qint64 other)
{
    if (!console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size))
        return 0;
    return driver.startWorkstation(Scheduler, folder, station, other,
                                   [&](qint64 pid) { return waitForMainWindow(driver, pid); });
}

} // namespace

class tst_TwoDesks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }
    void cleanup()
    {
        qunsetenv("ZENTA_LOGIN");
        qunsetenv("ZENTA_MESSAGE_ANSWERS");
    }

    // Both desks open a new booking of the same slot of today and save it,
    // as close together as two commands can be sent: one row is stored. The
    // other desk is asked the conflict question; its No stores nothing and
    // its dialog stays open as it was. Cancelled there, that desk shows the
    // first desk's booking at once.
    void sameSlotSavedAtOnce_data()
    {
        QTest::addColumn<bool>("rooms");
        QTest::addColumn<int>("daysAhead");
        QTest::newRow("room") << true << 0;
        QTest::newRow("doctor") << false << 0;
        // A day the schedules do not show: only the tables know of it.
        QTest::newRow("room after the shown days") << true << 40;
    }
    void sameSlotSavedAtOnce()
    {
        QFETCH(bool, rooms);
        QFETCH(int, daysAhead);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        // Today's day in the day view, OR 1 or the first staff member.
        setSetting(QStringLiteral("Selector"), rooms ? 0 : 1);
        setSetting(QStringLiteral("OR"), 1);
        setSetting(QStringLiteral("Personal"), 0);
        setSetting(QStringLiteral("Day Style"), 1);
        setSetting(QStringLiteral("View Mode"), 2);
        const QString a = QStringLiteral("02:00:00:00:00:1A");
        const QString b = QStringLiteral("02:00:00:00:00:1B");
        NetworkMonitorFile::resetAndRegister(folder, zshared::consoleVersionText(), a);
        NetworkMonitorFile::resetAndRegister(folder, zshared::consoleVersionText(), b);
        qputenv("ZENTA_LOGIN", (ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword).toUtf8());
        // Whoever is asked answers No; Cancel on the booking shown again
        // with what was typed asks before it goes: Yes.
        qputenv("ZENTA_MESSAGE_ANSWERS", "No,Yes");

        ztest::ProgramDriver driver;
        ztest::IsolatedRuntime runtimeA;
        ztest::HolderProcess consoleA;
        const qint64 pidA = startWorkstation(driver, consoleA, folder, a, 0);
        QVERIFY(pidA);
        ztest::IsolatedRuntime runtimeB;
        ztest::HolderProcess consoleB;
        const qint64 pidB = startWorkstation(driver, consoleB, folder, b, pidA);
        QVERIFY(pidB);

        const QDate day = QDate::currentDate().addDays(daysAhead);
        for (const qint64 pid : {pidA, pidB}) {
            // The slot the schedule marks; Return books it.
            QCOMPARE(driver.command(pid, QStringLiteral("click 1002")), QStringLiteral("ok"));
            QCOMPARE(driver.command(pid, QStringLiteral("key Return")), QStringLiteral("ok"));
            if (rooms) {
                QVERIFY(
                    driver.waitFor(pid, [&] {
                        return driver.command(
                                   pid, QStringLiteral("set %1 currentIndex 0").arg(CDlgRoomAppointment::IDC_DOCTOR))
                               == QLatin1String("ok");
                    }));
                if (daysAhead)
                    QCOMPARE(driver.command(pid, QStringLiteral("set %1 value %2")
                                                     .arg(CDlgRoomAppointment::IDC_DATE)
                                                     .arg(day.toString(Qt::ISODate))),
                             QStringLiteral("ok"));
            } else {
                QVERIFY(
                    driver.waitFor(pid, [&] {
                        return driver.command(
                                   pid, QStringLiteral("set %1 currentIndex 1").arg(CDlgStaffAppointment::IDC_PATIENT))
                               == QLatin1String("ok");
                    }));
                QCOMPARE(
                    driver.command(pid, QStringLiteral("set %1 currentIndex 0").arg(CDlgStaffAppointment::IDC_TYPE)),
                    QStringLiteral("ok"));
            }
        }
        const QString save = QStringLiteral("click %1")
                                 .arg(rooms ? int(CDlgRoomAppointment::IDC_SAVE) : int(CDlgStaffAppointment::IDC_SAVE));
        QCOMPARE(driver.command(pidA, save), QStringLiteral("ok"));
        QCOMPARE(driver.command(pidB, save), QStringLiteral("ok"));

        QVERIFY(driver.waitForMessage(ConflictQuestion));
        const QString db = QDir(folder).filePath(AppointmentTables::FileName);
        const QString table = rooms ? AppointmentTables::OperatingRooms : AppointmentTables::Personal;
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT count(*), Date FROM %1").arg(table)),
                 QStringLiteral("1|") + day.toString(Qt::ISODate));
        QCOMPARE(driver.messages().filter(LoggedQuestion).size(), 1);

        // The desk that was asked shows its dialog again; the other its schedule.
        const int dialogControl = rooms ? int(CDlgRoomAppointment::IDC_DOCTOR) : int(CDlgStaffAppointment::IDC_TYPE);
        const auto dialogShown = [&](qint64 pid) {
            return driver.command(pid, QStringLiteral("property %1 visible").arg(dialogControl))
                   == QLatin1String("true");
        };
        QVERIFY(QTest::qWaitFor([&] { return dialogShown(pidA) != dialogShown(pidB); }, ztest::Patience));
        const qint64 asked = dialogShown(pidA) ? pidA : pidB;
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringLiteral("1"));

        // Cancelled: its schedule shows what is stored, without waiting for
        // the refresh (a period of 5 s).
        QCOMPARE(driver.command(asked, QStringLiteral("click 2")), QStringLiteral("ok"));
        QVERIFY(QTest::qWaitFor([&] { return !dialogShown(asked); }, ztest::Patience));
        if (!daysAhead)
            QCOMPARE(driver.command(asked, QStringLiteral("property 1002 itemCount")), QStringLiteral("1"));
        QCOMPARE(driver.messages().size(), 2);
        QVERIFY(driver.messages().last().endsWith(
            QString(zui::dropChangesQuestion()).replace(QLatin1Char('\n'), QLatin1String("\\n"))));
    }
};

QTEST_MAIN(tst_TwoDesks)
#include "tst_twodesks.moc"
