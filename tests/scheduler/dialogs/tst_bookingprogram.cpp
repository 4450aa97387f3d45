// The real scheduler, started by the real console, with a staff or an
// operating-room booking open: the booking hears the office while it is
// open, as the other programs' dialogs do. A patient deleted at another
// workstation (a process of its own) is told once and taken out of the
// booking; the console's "Close all Modules", the main window's close box,
// a log-out (SIGTERM) and a closed terminal (SIGHUP) ask the booking's question:
// Yes stores the booking and the program ends, No lets it go and the
// program ends, Cancel keeps the program open with the booking, and the
// same request is not asked about again.

#include "platform/os/StationIdentity.h"
#include "platform/ui/DialogClosing.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/scheduler/core/SchedulerOffice.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/PatientRemover.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>

using namespace ztest::SchedulerOffice;
using zshared::NetworkMonitorFile;
using S = CDlgStaffAppointment;
using R = CDlgRoomAppointment;

namespace {

const QString Scheduler = QStringLiteral("ZentaAppointment");
const QString Typed = QStringLiteral(", bring films");
// The reason or procedure of the stored booking.
const QString StoredReason = QStringLiteral("Knee");

bool gone(qint64 pid)
{
    return ztest::processGone(pid);
}

// The scheduler as its console started it, with today's booking of Doe
// with the first staff member or in OR 1 open, more typed into its reason
// or procedure.
class OpenBooking
{
public:
    // The data folder outlives the driver, which ends the programs.
    OpenBooking(ztest::ProgramDriver &driver, const ztest::TestDataFolder &data, bool rooms)
        : m_driver(driver)
        , m_rooms(rooms)
        , m_folder(QDir(data.path()).canonicalPath())
    {
        seed(m_folder);
        // Doe's booking of today, the whole day long: the middle of the
        // schedule is on it.
        AppointmentRecord booking = appointment(QDate::currentDate(), QTime(6, 0), 12 * 60);
        if (rooms) {
            booking.room = Room1;
            storeRoom(m_folder, booking);
        } else {
            storeStaff(m_folder, booking);
        }
        setSetting(QStringLiteral("Selector"), rooms ? 0 : 1);
        setSetting(QStringLiteral("OR"), 1);
        setSetting(QStringLiteral("Personal"), 0);
        setSetting(QStringLiteral("Day Style"), 1);
        setSetting(QStringLiteral("View Mode"), 2);
        qputenv("ZENTA_LOGIN", (ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword).toUtf8());
    }

    // False with a warning when a step did not come.
    bool open()
    {
        m_console = m_driver.startConsole(m_folder);
        if (!m_console || m_driver.command(m_console, QStringLiteral("click 1001")) != QLatin1String("ok"))
            return warn("the console");
        m_pid = m_driver.waitForProgram(Scheduler);
        if (!m_pid || !m_driver.waitForTitle(m_pid, Scheduler))
            return warn("the scheduler's window");
        // The booking in the middle of the schedule; Return opens it.
        if (!m_driver.waitFor(m_pid,
                              [&] { return command(QStringLiteral("property 1002 itemCount")) == QLatin1String("1"); })
            || command(QStringLiteral("click 1002")) != QLatin1String("ok")
            || command(QStringLiteral("key Return")) != QLatin1String("ok"))
            return warn("the schedule");
        const int box = m_rooms ? int(R::IDC_PROCEDURE) : int(S::IDC_REASON);
        if (!m_driver.waitFor(
                m_pid,
                [&] { return command(QStringLiteral("click %1").arg(box)) == QLatin1String("ok") && hasFocus(box); })
            || command(QStringLiteral("key End")) != QLatin1String("ok")
            || command(QStringLiteral("type ") + Typed) != QLatin1String("ok")
            || !m_driver.waitFor(m_pid, [&] { return typed() == StoredReason + Typed; }))
            return warn("the typing");
        return true;
    }

    QString command(const QString &line) { return m_driver.command(m_pid, line); }
    // What the booking's procedure or reason box shows.
    QString typed()
    {
        return command(
            QStringLiteral("property %1 plainText").arg(m_rooms ? int(R::IDC_PROCEDURE) : int(S::IDC_REASON)));
    }
    // The phone the booking shows of its patient.
    QString phoneShown()
    {
        return command(QStringLiteral("property %1 text").arg(m_rooms ? int(R::IDC_PHONE) : int(S::IDC_PHONE)));
    }
    // The stored booking's reason or procedure.
    QString stored() const
    {
        return ztest::sqlite(QDir(m_folder).filePath(AppointmentTables::FileName),
                             QStringLiteral("SELECT ifnull(group_concat(\"Appointment Reason\"), '') FROM %1")
                                 .arg(m_rooms ? QStringLiteral("OperatingRooms") : QStringLiteral("Personal")));
    }
    // One poll of the scheduler has run since: the patient flag raised for
    // its workstation is cleared (the polls do so also while a booking is
    // open).
    bool polled()
    {
        const QString station = zos::stationIdentity();
        // The program's own poll may hold the file at that moment.
        if (!QTest::qWaitFor(
                [&] {
                    return NetworkMonitorFile::raise(m_folder, station, {zshared::PatientChangeScheduler}, {})
                           == NetworkMonitorFile::Access::Done;
                },
                ztest::Patience))
            return false;
        return QTest::qWaitFor(
            [&] { return flag(m_folder, zshared::PatientChangeScheduler, station) == QLatin1String("0"); },
            ztest::Patience);
    }

    QString folder() const { return m_folder; }
    qint64 pid() const { return m_pid; }
    qint64 console() const { return m_console; }

private:
    // The booking has the keyboard, in that control.
    bool hasFocus(int id)
    {
        const QString focus = command(QStringLiteral("focus"));
        const QString title = focus.section(QLatin1Char('\t'), 0, 0);
        return focus.section(QLatin1Char('\t'), 1) == QString::number(id)
               && (title.startsWith(QLatin1String("Appointment for"))
                   || title == QLatin1String("Operating Room Appointment"));
    }

    bool warn(const char *what)
    {
        qWarning("not up: %s\n%s", what, qPrintable(m_driver.messages().join(QLatin1Char('\n'))));
        return false;
    }

    ztest::ProgramDriver &m_driver;
    bool m_rooms;
    QString m_folder;
    qint64 m_console = 0;
    qint64 m_pid = 0;
};

// A message as the message log has it.
QString logged(const QString &text)
{
    return Scheduler + QLatin1Char('\t') + QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

} // namespace

class tst_BookingProgram : public QObject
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

    // Also the main window's close box, which the booking leaves open to
    // the user (it shuts the rest of the window).
    void closeRequestAsksTheOpenBooking_data()
    {
        QTest::addColumn<bool>("rooms");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer");
        for (const bool rooms : {false, true}) {
            const char *booking = rooms ? "operating-room booking" : "staff booking";
            for (const char *answer : {"Yes", "No", "Cancel"})
                QTest::addRow("%s, %s", booking, answer)
                    << rooms << QStringLiteral("close request") << QString::fromLatin1(answer);
            QTest::addRow("%s, close box, No", booking) << rooms << QStringLiteral("close box") << QStringLiteral("No");
        }
        // From outside: a log-out or a shutdown, a closed terminal.
        for (const char *answer : {"Yes", "No", "Cancel"})
            QTest::addRow("staff booking, SIGTERM, %s", answer)
                << false << QStringLiteral("SIGTERM") << QString::fromLatin1(answer);
        QTest::addRow("operating-room booking, SIGHUP, Yes")
            << true << QStringLiteral("SIGHUP") << QStringLiteral("Yes");
        QTest::addRow("operating-room booking, SIGTERM, Cancel")
            << true << QStringLiteral("SIGTERM") << QStringLiteral("Cancel");
    }
    void closeRequestAsksTheOpenBooking()
    {
        QFETCH(bool, rooms);
        QFETCH(QString, way);
        QFETCH(QString, answer);
        ztest::IsolatedRuntime runtime;
        qputenv("ZENTA_MESSAGE_ANSWERS", answer.toUtf8());
        ztest::TestDataFolder data;
        ztest::ProgramDriver driver;
        OpenBooking booking(driver, data, rooms);
        QVERIFY(booking.open());

        // The console's Close all Modules, or the main window's close box,
        // while the booking is open.
        if (way == QLatin1String("close box"))
            QCOMPARE(booking.command(QStringLiteral("close ") + Scheduler), QStringLiteral("ok"));
        else if (way == QLatin1String("SIGTERM"))
            QCOMPARE(::kill(pid_t(booking.pid()), SIGTERM), 0);
        else if (way == QLatin1String("SIGHUP"))
            QCOMPARE(::kill(pid_t(booking.pid()), SIGHUP), 0);
        else
            QCOMPARE(driver.command(booking.console(), QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY2(driver.waitForMessage(zui::saveChangesQuestion()),
                 qPrintable(driver.messages().join(QLatin1Char('\n'))));
        if (answer == QLatin1String("Cancel")) {
            // Kept: the booking with what was typed, and the polls go on
            // without asking again.
            QVERIFY(booking.polled());
            QVERIFY(booking.polled());
            QVERIFY(!gone(booking.pid()));
            QCOMPARE(booking.typed(), StoredReason + Typed);
            QCOMPARE(booking.stored(), StoredReason);
        } else {
            QVERIFY2(QTest::qWaitFor([&] { return gone(booking.pid()); }, ztest::Patience),
                     qPrintable(driver.messages().join(QLatin1Char('\n')) + QLatin1Char('\n')
                                + driver.activeTitle(booking.pid())));
            QCOMPARE(booking.stored(), answer == QLatin1String("Yes") ? StoredReason + Typed : StoredReason);
        }
        QCOMPARE(driver.messages().join(QLatin1Char('\n')), logged(zui::saveChangesQuestion()));
    }

    // The booking's patient deleted at another workstation while it is
    // open: told once and taken out; what else was typed stays, and the
    // program goes on.
    void removedPatientIsToldToTheOpenBooking_data()
    {
        QTest::addColumn<bool>("rooms");
        QTest::newRow("staff booking") << false;
        QTest::newRow("operating-room booking") << true;
    }
    void removedPatientIsToldToTheOpenBooking()
    {
        QFETCH(bool, rooms);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        ztest::ProgramDriver driver;
        OpenBooking booking(driver, data, rooms);
        QVERIFY(booking.open());
        QCOMPARE(booking.phoneShown(), QStringLiteral("(555) 555-0101"));

        const QString patient = QStringLiteral("DJ000001");
        QVERIFY(ztest::removePatientElsewhere(booking.folder(), ztest::otherStation(), patient));
        QVERIFY2(driver.waitForMessage(zshared::PatientRemovedText(patient)),
                 qPrintable(driver.messages().join(QLatin1Char('\n'))));
        QCOMPARE(booking.phoneShown(), QString());
        QCOMPARE(booking.typed(), StoredReason + Typed);
        // Told once.
        QVERIFY(booking.polled());
        QCOMPARE(driver.messages(), QStringList{logged(zshared::PatientRemovedText(patient))});
        QVERIFY(!gone(booking.pid()));
    }
};

ZENTA_TEST_MAIN(tst_BookingProgram)
#include "tst_bookingprogram.moc"
