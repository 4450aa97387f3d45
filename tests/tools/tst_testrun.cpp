// What every test program's start sets up (tests/support/TestRun.cpp) and
// the wait for a program's work (tests/support/ProcessActivity.h): nothing a
// test puts in its temporary folder outlives it, however it ends; a test
// that is stuck is ended with its report, and one that works slowly is not;
// a wait for a program's work lasts while the program works, and ends when
// it is stuck or spins. The test programs' cases run in children (this
// program started again for that case alone).

#include "tests/support/ProcessActivity.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char ChildVariable[] = "ZENTA_TEST_RUN_CASE";

// The child's own run, as CTest starts a test program: no run folder of a
// test program above it; its temporary folder given.
QProcess *startChild(QObject *parent, const QString &function, const QString &temporary,
                     const QMap<QString, QString> &variables = {})
{
    auto *child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZENTA_TEST_RUN_FOLDER"));
    env.insert(QStringLiteral("TMPDIR"), temporary);
    env.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        env.insert(it.key(), it.value());
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(), {function});
    return child;
}

QStringList entriesIn(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

} // namespace

class tst_TestRun : public QObject
{
    Q_OBJECT

private slots:
    // What a test makes in its temporary folder, even what it closed to
    // itself, goes once it has ended, whether it ended by itself, by
    // _exit() (a child copy of a test), by a crash or by a kill; and its
    // runtime folder is its own, in that folder.
    void nothingIsLeftBehind_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("its own end") << QStringLiteral("return");
        QTest::newRow("_exit") << QStringLiteral("_exit");
        QTest::newRow("a crash") << QStringLiteral("abort");
        QTest::newRow("a kill") << QStringLiteral("kill");
    }
    void nothingIsLeftBehind()
    {
        QFETCH(QString, end);
        if (qEnvironmentVariableIsSet(ChildVariable)) {
            const QString own = QDir::tempPath();
            const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
            QVERIFY2(runtime.startsWith(own + QLatin1Char('/')), qPrintable(runtime));
            QTemporaryDir made;
            made.setAutoRemove(false);
            QVERIFY(made.path().startsWith(own + QLatin1Char('/')));
            for (const char *folder : {"/closed", "/read-only"}) {
                QVERIFY(QDir().mkpath(made.path() + QLatin1String(folder) + QStringLiteral("/inner")));
                QFile file(made.path() + QLatin1String(folder) + QStringLiteral("/inner/file"));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            QVERIFY(::chmod(QFile::encodeName(made.path() + QStringLiteral("/closed")).constData(), 0) == 0);
            QVERIFY(::chmod(QFile::encodeName(made.path() + QStringLiteral("/read-only/inner")).constData(), 0555)
                    == 0);
            std::printf("made %s\n", qPrintable(own));
            std::fflush(stdout);
            if (end == QLatin1String("_exit"))
                ::_exit(0);
            if (end == QLatin1String("abort"))
                std::abort();
            if (end == QLatin1String("kill"))
                ::pause();
            return;
        }
        QTemporaryDir temporary;
        QProcess *child = startChild(
            this, QStringLiteral("nothingIsLeftBehind:") + QString::fromLatin1(QTest::currentDataTag()), temporary.path());
        QByteArray said;
        ZENTA_TRY_VERIFY2((said += child->readAll()).contains("made "), said.constData());
        const QString own = QString::fromLocal8Bit(said.mid(said.indexOf("made ") + 5).split('\n').first());
        QCOMPARE(QFileInfo(own).path(), temporary.path());
        QVERIFY(QFileInfo(own).fileName().startsWith(QStringLiteral("zt-")));
        if (end == QLatin1String("kill"))
            child->kill();
        QVERIFY(ztest::waitForEnd(*child));
        said += child->readAll();
        if (end == QLatin1String("return") || end == QLatin1String("_exit")) {
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QVERIFY2(child->exitCode() == 0, said.constData());
        }
        ZENTA_TRY_VERIFY2(entriesIn(temporary.path()).isEmpty(), qPrintable(entriesIn(temporary.path()).join(' ')));
    }

    // A test that does nothing (waits on what never comes, with no bound)
    // is ended with its function and the trace of its threads; one that
    // works slowly, a little at a time, longer than that, is not.
    void stuckTestIsEndedSlowOneIsNot_data()
    {
        QTest::addColumn<bool>("works");
        QTest::newRow("stuck") << false;
        QTest::newRow("slow") << true;
    }
    void stuckTestIsEndedSlowOneIsNot()
    {
        QFETCH(bool, works);
        if (qEnvironmentVariableIsSet(ChildVariable)) {
            if (!works) {
                int never[2];
                QVERIFY(::pipe(never) == 0);
                char byte;
                (void)::read(never[0], &byte, 1);
                QFAIL("the pipe gave a byte");
            }
            // A little work every half second, for four times the time the
            // watch lets a test do nothing.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 12000) {
                QElapsedTimer burst;
                burst.start();
                while (burst.elapsed() < 40) {
                }
                QTest::qSleep(500);
            }
            return;
        }
        QTemporaryDir temporary;
        QProcess *child = startChild(
            this, QStringLiteral("stuckTestIsEndedSlowOneIsNot:") + QString::fromLatin1(QTest::currentDataTag()),
            temporary.path(), {{QStringLiteral("ZENTA_TEST_STALL_SECONDS"), QStringLiteral("3")}});
        QVERIFY(ztest::waitForEnd(*child));
        const QString said = QString::fromLocal8Bit(child->readAll());
        if (works) {
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QVERIFY2(child->exitCode() == 0, qPrintable(said));
            return;
        }
        QCOMPARE(child->exitStatus(), QProcess::CrashExit);
        QVERIFY2(said.contains(QStringLiteral("FAIL!  : stuckTestIsEndedSlowOneIsNot(stuck) did nothing for 3 "
                                              "seconds: no processor time, no read or write, no wait on the disk")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("=== Stack trace ===")), qPrintable(said));
    }

    // The wait for a program's work lasts while it works, however long,
    // and ends when it does nothing or only spins.
    void waitForEndWaitsWhileTheWorkGoesOn_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ends");
        QTest::newRow("a step a second, for twice the quiet time")
            << QStringLiteral("for i in 1 2 3 4 5 6; do sleep 1; echo step >> steps; done") << true;
        QTest::newRow("a child that works, for twice the quiet time")
            << QStringLiteral("sh -c 'for i in 1 2 3 4 5 6; do sleep 1; echo step >> steps; done'") << true;
        QTest::newRow("waiting for what never comes") << QStringLiteral("read line") << false;
        QTest::newRow("a child waiting for what never comes") << QStringLiteral("sh -c 'read line'") << false;
        QTest::newRow("spinning") << QStringLiteral("while :; do :; done") << false;
    }
    void waitForEndWaitsWhileTheWorkGoesOn()
    {
        QFETCH(QString, script);
        QFETCH(bool, ends);
        QTemporaryDir work;
        QProcess program;
        program.setWorkingDirectory(work.path());
        program.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        QVERIFY(program.waitForStarted(ztest::Patience));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ztest::waitForEnd(program, 3000, 2), ends);
        if (ends) {
            QCOMPARE(program.exitCode(), 0);
            QVERIFY(clock.elapsed() >= 6000);
        } else {
            QCOMPARE(program.state(), QProcess::Running);
            // What it started waits on its input: it ends with it.
            program.closeWriteChannel();
            program.kill();
            QVERIFY(program.waitForFinished(ztest::Patience));
        }
    }
};

ZENTA_TEST_MAIN(tst_TestRun)
#include "tst_testrun.moc"
