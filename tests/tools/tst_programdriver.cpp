// The tests' driver of the real programs (tests/support/ProgramDriver.h)
// ends every program it started, and every program those started, whatever
// each is doing when the test ends: one held in the open of a FIFO before it
// could say hello once outlived its test, holding CTest's output pipe, and
// CTest waited for it. Such a program is told at once, not after the driver's
// two-minute wait. A command's answer is its own, however late another
// command's came.
#include "tests/support/FileWatch.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

class tst_ProgramDriver : public QObject
{
    Q_OBJECT

private slots:
    void everyProgramEndsWithTheDriver_data()
    {
        QTest::addColumn<bool>("detached");
        QTest::newRow("its own child") << false;
        // As the console starts a module: no child of the test.
        QTest::newRow("started by another, on its own") << true;
    }
    void everyProgramEndsWithTheDriver()
    {
        QFETCH(bool, detached);
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
        QVERIFY(!shell.isEmpty());
        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("NetworkMonitor.net"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString pidFile = folder.filePath(QStringLiteral("pid"));
        // A program that waits in the open of a FIFO (a writer that never
        // comes), started by the driver or by a program the driver started.
        const QString waiting = QStringLiteral("echo $$ > pid; exec 3< NetworkMonitor.net");
        // Detached: the subshell that starts it ends at once, so that it
        // runs on as no child of the test's; the driver's own program waits
        // until it is ended.
        const QString command = detached ? QStringLiteral("( sh -c '%1' & ) ; exec sleep 100000").arg(waiting)
                                         : waiting;
        qint64 pid = 0;
        {
            ztest::ProgramDriver driver;
            driver.start(shell, folder.path(), {QStringLiteral("-c"), command});
            QVERIFY(QTest::qWaitFor([&] { return !driver.waitingOnFifo().isEmpty(); }, ztest::Patience));
            QFile written(pidFile);
            QVERIFY(written.open(QIODevice::ReadOnly));
            pid = written.readAll().trimmed().toLongLong();
            QVERIFY(pid > 0);
            QVERIFY(!ztest::threadsWaitingOnFifo(pid).isEmpty());
            // The driver gives up on a program that cannot come.
            QCOMPARE(driver.waitForProgram(QStringLiteral("Zenta")), qint64(0));
        }
        // Gone once the driver is: nothing of the test runs on.
        QVERIFY(ztest::processGone(pid));
    }

    // A command that gave up (a poll with a short wait, on a busy machine)
    // is answered all the same, later: that answer is never taken for the
    // next command's, which gets its own.
    void aLateAnswerIsNotTakenForTheNext()
    {
        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        ztest::ProgramDriver driver;
        const qint64 pid = driver.startConsole(data.path());
        QVERIFY(pid);
        QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
        QCOMPARE(driver.command(pid, QStringLiteral("window"), 200), QString());
        QCOMPARE(driver.command(pid, QStringLiteral("window"), 200), QString());
        QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
        QCOMPARE(driver.command(pid, QStringLiteral("property 99999 nothing")),
                 QStringLiteral("error no property nothing of 99999"));
        QVERIFY(driver.command(pid, QStringLiteral("window")).startsWith(QLatin1String("ZentaConsole\t")));
    }
};

ZENTA_TEST_MAIN(tst_ProgramDriver)
#include "tst_programdriver.moc"
