// The real photo program as an office uses it: started from the console's
// button, a patient added there, which the main program (also started from
// the console) takes in at its next poll; the console's Close ends both.

#include "shared/suite/NetworkMonitorRecord.h"
#include "platform/os/StationIdentity.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using ztest::TestLogins;

namespace {

QString activeTitle(ztest::ProgramDriver &driver, qint64 pid)
{
    return driver.command(pid, QStringLiteral("window")).section(QLatin1Char('\t'), 0, 0);
}

bool waitForTitle(ztest::ProgramDriver &driver, qint64 pid, const QString &start, int timeoutMs = 30000)
{
    return QTest::qWaitFor([&] { return activeTitle(driver, pid).startsWith(start); }, timeoutMs);
}

// This workstation's flag of a column in the flag file.
QString flag(const ztest::TestDataFolder &data, int column)
{
    QFile file(data.filePath(QStringLiteral("NetworkMonitor.net")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const zshared::NetworkMonitorRecord record = zshared::NetworkMonitorRecord::fromBytes(file.readAll());
    const int slot = record.slotOf(zos::stationIdentity());
    return slot < 0 ? QString() : record.flag(column, slot);
}

void command(ztest::ProgramDriver &driver, qint64 pid, const QString &line)
{
    QCOMPARE(driver.command(pid, line), QStringLiteral("ok"));
}

} // namespace

class tst_PhotoProgram : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void patientAddedInThePhotoProgramReachesTheMainProgram()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *console = driver.start(QStringLiteral("Zenta_Console"), data.path());
        const qint64 consolePid = driver.waitForProgram(QStringLiteral("Zenta_Console"));
        QVERIFY(consolePid);
        QVERIFY(waitForTitle(driver, consolePid, QStringLiteral("ZentaConsole")));

        command(driver, consolePid, QStringLiteral("click 1002"));
        const qint64 photo = driver.waitForProgram(QStringLiteral("ZentaPhoto"), 30000);
        QVERIFY(photo);
        QVERIFY(waitForTitle(driver, photo, QStringLiteral("ZentaPhoto")));
        // A second start hands over to the first and ends without a log-in.
        QProcess *second = driver.start(QStringLiteral("ZentaPhoto"), data.path());
        QVERIFY(second->waitForFinished(15000));
        QVERIFY(ztest::runningProcesses(QStringLiteral("ZentaPhoto")).contains(photo));

        command(driver, consolePid, QStringLiteral("click 1005"));
        const qint64 main = driver.waitForProgram(QStringLiteral("Zenta"), 30000);
        QVERIFY(main);
        QVERIFY(waitForTitle(driver, main, QStringLiteral("Zenta (")));
        QCOMPARE(flag(data, 0), QStringLiteral("0"));

        // New... in the photo program: names and a doctor, then Save.
        command(driver, photo, QStringLiteral("menu 32771"));
        QVERIFY(waitForTitle(driver, photo, QStringLiteral("Add New Information and Photos")));
        command(driver, photo, QStringLiteral("click 1002"));
        command(driver, photo, QStringLiteral("type Ann"));
        command(driver, photo, QStringLiteral("click 1003"));
        command(driver, photo, QStringLiteral("type Smith"));
        command(driver, photo, QStringLiteral("click 1034"));
        command(driver, photo, QStringLiteral("key Down"));
        command(driver, photo, QStringLiteral("key Return"));
        command(driver, photo, QStringLiteral("click 1041"));
        QTRY_COMPARE_WITH_TIMEOUT(ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                                QStringLiteral("SELECT ID, LastName, FirstName, Doctor FROM PatientInformation")),
                                  QStringLiteral("SA000001|Smith|Ann|Miller, Ann"), 15000);
        QVERIFY(waitForTitle(driver, photo, QStringLiteral("ZentaPhoto")));

        // The photo program raised the other programs' flags of this
        // workstation together; the main program reloads at its next poll
        // and clears its own, the scheduler's stays raised.
        QTRY_COMPARE_WITH_TIMEOUT(flag(data, 2), QStringLiteral("1"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(flag(data, 0), QStringLiteral("0"), 12000);
        QCOMPARE(flag(data, 1), QStringLiteral("0"));
        QCOMPARE(driver.messages(), QStringList());

        // The console's Close: the photo program ends at its next tick.
        command(driver, consolePid, QStringLiteral("click 1"));
        QVERIFY(console->waitForFinished(15000));
        QVERIFY(QTest::qWaitFor([&] { return !ztest::runningProcesses(QStringLiteral("ZentaPhoto")).contains(photo); },
                                5000 + 5000));
        QVERIFY(QTest::qWaitFor([&] { return !ztest::runningProcesses(QStringLiteral("Zenta")).contains(main); },
                                10000));
    }
};

QTEST_MAIN(tst_PhotoProgram)
#include "tst_photoprogram.moc"
