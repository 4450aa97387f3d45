// The tests' driver of the real programs (tests/support/ProgramDriver.h)
// ends every program it started, and every program those started, whatever
// each is doing when the test ends: one held in the open of a FIFO before it
// could say hello once outlived its test, holding CTest's output pipe, and
// CTest waited for it. Such a program is told at once, not after the driver's
// two-minute wait. A command's answer is its own, however late another
// command's came. Every wait of the driver for a program ends at once when
// the program has ended: a console that refused its folder once held a test
// for the whole two minutes.
#include "tests/support/FileWatch.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

    // A program that ends at its start (the console in a folder that is no
    // data folder ends with status 1, its box answered by the log; the main
    // program refuses a station that is none) is not waited for: neither
    // its hello nor its window, started as this account or as another, and
    // once nothing of the driver runs any more, no program can come and no
    // box be shown either. Each wait gave up on what had ended, not on its
    // patience running out.
    void aWaitEndsWhenTheProgramHasEnded_data()
    {
        QTest::addColumn<QString>("wait");
        for (const char *wait : {"the console", "the console of another account", "a workstation",
                                 "a program nobody is left to start", "a box nobody is left to show"})
            QTest::newRow(wait) << QString::fromLatin1(wait);
    }
    void aWaitEndsWhenTheProgramHasEnded()
    {
        QFETCH(QString, wait);
        QTemporaryDir homes;
        ztest::OtherAccount nobody;
        if (wait == QLatin1String("the console of another account")) {
            const struct passwd *account = ::getpwnam("nobody");
            if (::geteuid() != 0 || !account || ztest::OtherAccount::runner().isEmpty())
                QSKIP("other accounts (nobody, through setpriv) are the superuser's");
            nobody = ztest::OtherAccount{account->pw_uid, account->pw_gid, {}, {}, true, {}};
            QCOMPARE(::chmod(QFile::encodeName(homes.path()).constData(), 0755), 0);
            QVERIFY(nobody.prepare(homes.path()));
            QProcess runs;
            runs.start(ztest::OtherAccount::runner(),
                       nobody.runnerArguments()
                           << QStringLiteral("test") << QStringLiteral("-x")
                           << QFileInfo(ztest::programPath(QStringLiteral("Zenta_Console"))).absoluteFilePath());
            if (!runs.waitForFinished(ztest::Patience) || runs.exitCode() != 0)
                QSKIP("the account nobody cannot run the programs where they were built");
        }
        // No data folder (it holds a note), open to every account.
        QTemporaryDir folder;
        QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        QFile note(folder.filePath(QStringLiteral("note.txt")));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();

        ztest::ProgramDriver driver;
        QProcess *process = nullptr;
        QElapsedTimer clock;
        clock.start();
        if (wait == QLatin1String("the console of another account")) {
            // The driver not opened to the account: the console's hello
            // never reaches it, as one that came with the console's end
            // (it ended before the driver read it) never counted.
            QCOMPARE(driver.startConsoleAs(nobody, folder.path(), &process), qint64(0));
        } else if (wait == QLatin1String("a workstation")) {
            const auto up = [&driver](qint64 pid) {
                return driver.activeTitle(pid).startsWith(QLatin1String("Zenta ("));
            };
            QCOMPARE(driver.startWorkstation(QStringLiteral("Zenta"), folder.path(), QStringLiteral("10.0.0.1"), 0, up),
                     qint64(0));
        } else {
            QCOMPARE(driver.startConsole(folder.path(), &process), qint64(0));
            if (wait == QLatin1String("a program nobody is left to start")) {
                clock.restart();
                QCOMPARE(driver.waitForProgram(QStringLiteral("Zenta")), qint64(0));
            } else if (wait == QLatin1String("a box nobody is left to show")) {
                clock.restart();
                QVERIFY(!driver.waitForMessage(QStringLiteral("Never shown.")));
            }
        }
        // Every one of these waits ends after its patience when it waits in
        // vain: ended before, it gave up because the program had ended.
        QVERIFY2(clock.elapsed() < ztest::Patience, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        ZENTA_TRY_VERIFY(driver.allEnded());
        if (process) {
            QCOMPARE(process->state(), QProcess::NotRunning);
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 1);
            // It said why, as the console does (to the driver's log, which
            // only this account may write).
            if (wait != QLatin1String("the console of another account"))
                QVERIFY2(!driver.messages().isEmpty(), "the console ended without a word");
        }
    }
};

ZENTA_TEST_MAIN(tst_ProgramDriver)
#include "tst_programdriver.moc"
