// The real scheduler program: started by the real console, logged in,
// following the change flags another process raises and the console's
// close request; and two workstations' schedulers on one data folder, where
// one's save shows on the other's schedule at its next poll.

#include "platform/os/StationIdentity.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/ReportRequestBlock.h"
#include "shared/suite/SuiteSettings.h"
#include "shared/SuiteInfo.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ztest::SchedulerOffice;
using zshared::NetworkMonitorFile;

namespace {

const QString Scheduler = QStringLiteral("ZentaAppointment");

QString login()
{
    return ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword;
}

// The first line of the active window's answer, once it is the scheduler's.
bool waitForMainWindow(ztest::ProgramDriver &driver, qint64 pid)
{
    return driver.waitFor(
        pid, [&] { return driver.command(pid, QStringLiteral("window")).startsWith(Scheduler + QLatin1Char('\t')); });
}

QString scheduleProperty(ztest::ProgramDriver &driver, qint64 pid, const QString &name)
{
    return driver.command(pid, QStringLiteral("property 1002 ") + name);
}

bool gone(qint64 pid)
{
    return ztest::processGone(pid);
}

// Staff mode, the day of today, as the last run left it.
void showStaffToday()
{
    setSetting(QStringLiteral("Selector"), 1);
    setSetting(QStringLiteral("Personal"), 0);
    setSetting(QStringLiteral("Day Style"), 1);
    setSetting(QStringLiteral("View Mode"), 2);
}

} // namespace

class tst_SchedulerProgram : public QObject
{
    Q_OBJECT

private slots:
    // The programs' settings, the test's own.
    void initTestCase() { useOwnSettingsFolder(); }
    void init() { clearSettings(); }
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void startedByTheConsoleFollowsFlagsAndCloses()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        showStaffToday();
        // A wrong password first: asked again.
        qputenv("ZENTA_LOGIN", (ztest::TestLogins::User + QStringLiteral(":wrong\n") + login()).toUtf8());
        ztest::writeFile(QDir(folder).filePath(QStringLiteral("PDFReport/old.pdf")));
        QVERIFY(ztest::makeOld(QDir(folder).filePath(QStringLiteral("PDFReport/old.pdf"))));

        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY(consolePid);
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1001")), QStringLiteral("ok"));
        const qint64 pid = driver.waitForProgram(Scheduler);
        QVERIFY(pid);
        QVERIFY(waitForMainWindow(driver, pid));
        QCOMPARE(ztest::processFolder(pid), folder);
        QCOMPARE(scheduleProperty(driver, pid, QStringLiteral("itemCount")), QStringLiteral("0"));
        // The start has emptied the report folder.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::NoSort).size(), 0);
        QVERIFY(QDir(QDir(folder).filePath(QStringLiteral("PDFReport"))).isEmpty());
        QCOMPARE(driver.messages(),
                 QStringList{QStringLiteral("ZentaAppointment\tNeed a proper user name and password to login.")});

        // A second start hands over to the running one and ends at once.
        QProcess *second = driver.start(Scheduler, folder);
        QVERIFY(second->waitForFinished(ztest::Patience));
        QVERIFY(!gone(pid));
        QCOMPARE(driver.messages().size(), 1);

        // Another workstation's appointment, and its flag for this workstation.
        storeStaff(folder, appointment(QDate::currentDate(), QTime(10, 30), 45));
        const QString station = zos::stationIdentity();
        QCOMPARE(NetworkMonitorFile::raise(folder, station, {zshared::StaffAppointmentsChange}, {}),
                 NetworkMonitorFile::Access::Done);
        QVERIFY(driver.waitFor(
            pid, [&] { return scheduleProperty(driver, pid, QStringLiteral("itemCount")) == QLatin1String("1"); }));
        QCOMPARE(scheduleProperty(driver, pid, QStringLiteral("itemSummaries")),
                 QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 10:30  AM Smith, John A 45 Doe, Jane M"));
        ZENTA_TRY_COMPARE(flag(folder, zshared::StaffAppointmentsChange, station), QStringLiteral("0"));

        // The console's Close: the scheduler hears it at its timer and ends,
        // also with its free-slot search window open.
        QCOMPARE(driver.command(pid, QStringLiteral("menu 32775")), QStringLiteral("ok"));
        QVERIFY(
            driver.waitFor(pid, [&] {
                return driver.command(pid, QStringLiteral("window"))
                    .startsWith(QStringLiteral("Available Appointments for:"));
            }));
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(QTest::qWaitFor([&] { return gone(pid); }, ztest::Patience));
        QCOMPARE(driver.messages().size(), 1);
    }

    // A day style chosen through the test driver is a user's choice: the
    // view shows the days of the style chosen, as when a person picks it
    // from the list, whether the entry is named by its place or its text.
    void aDayStyleChosenThroughTheDriverIsShown()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        showStaffToday();
        qputenv("ZENTA_LOGIN", login().toUtf8());
        ztest::ProgramDriver driver;
        const qint64 consolePid = driver.startConsole(folder);
        QVERIFY(consolePid);
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1001")), QStringLiteral("ok"));
        const qint64 pid = driver.waitForProgram(Scheduler);
        QVERIFY(pid);
        QVERIFY(waitForMainWindow(driver, pid));
        // The days shown, counted from the schedule's first and last date.
        const auto shownDays = [&] {
            const QDate first = QDate::fromString(scheduleProperty(driver, pid, QStringLiteral("firstDate")),
                                                  Qt::ISODate);
            const QDate last = QDate::fromString(scheduleProperty(driver, pid, QStringLiteral("lastDate")),
                                                 Qt::ISODate);
            return first.isValid() && last.isValid() ? int(first.daysTo(last)) + 1 : 0;
        };
        QCOMPARE(shownDays(), 1);
        // No such entry: told, and nothing changes.
        QVERIFY(
            driver.command(pid, QStringLiteral("set 1007 currentText Fortnight")).startsWith(QStringLiteral("error")));
        QCOMPARE(shownDays(), 1);
        const struct
        {
            const char *choice;
            const char *shown;
            int days;
        } choices[] = {
            {"currentIndex 3", "Seven Day", 7},
            {"currentText Five Day", "Five Day", 5},
            {"currentIndex 1", "One Day", 1},
        };
        for (const auto &c : choices) {
            QCOMPARE(driver.command(pid, QStringLiteral("set 1007 %1").arg(QLatin1String(c.choice))),
                     QStringLiteral("ok"));
            QVERIFY2(driver.waitFor(pid, [&] { return shownDays() == c.days; }),
                     qPrintable(QStringLiteral("%1: %2 days shown").arg(QLatin1String(c.choice)).arg(shownDays())));
            QCOMPARE(driver.command(pid, QStringLiteral("property 1007 currentText")), QLatin1String(c.shown));
        }
        QCOMPARE(driver.messages(), QStringList());
    }

    void saveOfOneWorkstationShowsOnTheOther()
    {
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        seed(folder);
        showStaffToday();
        const QString a = QStringLiteral("02:00:00:00:00:0A");
        const QString b = QStringLiteral("02:00:00:00:00:0B");
        NetworkMonitorFile::resetAndRegister(folder, zshared::consoleVersionText(), a);
        NetworkMonitorFile::resetAndRegister(folder, zshared::consoleVersionText(), b);
        qputenv("ZENTA_LOGIN", login().toUtf8());

        // Each workstation: its own console (the block), its own identity.
        ztest::ProgramDriver driver;
        const auto workstation = [&](ztest::HolderProcess &console, const QString &station, qint64 other) -> qint64 {
            if (!console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name), zshared::ReportRequestBlock::Size))
                return 0;
            return driver.startWorkstation(Scheduler, folder, station, other,
                                           [&](qint64 pid) { return waitForMainWindow(driver, pid); });
        };
        ztest::IsolatedRuntime runtimeA;
        ztest::HolderProcess consoleA;
        const qint64 pidA = workstation(consoleA, a, 0);
        QVERIFY(pidA);
        ztest::IsolatedRuntime runtimeB;
        ztest::HolderProcess consoleB;
        const qint64 pidB = workstation(consoleB, b, pidA);
        QVERIFY(pidB);
        QVERIFY(pidA != pidB);
        QCOMPARE(scheduleProperty(driver, pidB, QStringLiteral("itemCount")), QStringLiteral("0"));

        // On A: a slot of the schedule, Return adds there; the patient and
        // the type are chosen and the appointment saved.
        QCOMPARE(driver.command(pidA, QStringLiteral("click 1002")), QStringLiteral("ok"));
        QCOMPARE(driver.command(pidA, QStringLiteral("key Return")), QStringLiteral("ok"));
        QVERIFY(driver.waitFor(pidA, [&] {
            return driver.command(pidA, QStringLiteral("set %1 currentIndex 1").arg(CDlgStaffAppointment::IDC_PATIENT))
                   == QLatin1String("ok");
        }));
        QCOMPARE(driver.command(pidA, QStringLiteral("set %1 currentIndex 0").arg(CDlgStaffAppointment::IDC_TYPE)),
                 QStringLiteral("ok"));
        QCOMPARE(driver.command(pidA, QStringLiteral("click %1").arg(CDlgStaffAppointment::IDC_SAVE)), QStringLiteral("ok"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return ztest::sqlite(QDir(folder).filePath(AppointmentTables::FileName),
                                     QStringLiteral("SELECT count(*) FROM Personal"))
                       == QLatin1String("1");
            },
            ztest::Patience));
        QCOMPARE(ztest::sqlite(QDir(folder).filePath(AppointmentTables::FileName),
                               QStringLiteral("SELECT \"Personal Name\", \"Appointment Name\", Date FROM Personal")),
                 QStringLiteral("Smith, John A|Doe, Jane M|") + QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(scheduleProperty(driver, pidA, QStringLiteral("itemCount")), QStringLiteral("1"));
        // A raised B's flag; B shows the appointment at its next poll.
        QVERIFY(driver.waitFor(
            pidB, [&] { return scheduleProperty(driver, pidB, QStringLiteral("itemCount")) == QLatin1String("1"); }));
        QCOMPARE(scheduleProperty(driver, pidB, QStringLiteral("itemSummaries")),
                 scheduleProperty(driver, pidA, QStringLiteral("itemSummaries")));
        ZENTA_TRY_COMPARE(flag(folder, zshared::StaffAppointmentsChange, b), QStringLiteral("0"));
        // A does not tell itself.
        QCOMPARE(flag(folder, zshared::StaffAppointmentsChange, a), QStringLiteral("0"));
        QCOMPARE(driver.messages(), QStringList());
    }
};

QTEST_MAIN(tst_SchedulerProgram)
#include "tst_schedulerprogram.moc"
