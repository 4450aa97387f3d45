// A test program that crashes (tests/support/CrashReport.cpp) ends at once
// with its report: the signal and the test function that met it, then a
// stack trace. Each case runs in a child (this program started again for
// that case alone) that crashes; the child must end by the signal with its
// report, and is held to have hung the moment every thread of it sleeps on
// a lock while nothing of its own runs (no debugger printing its trace): a
// crash handler that waits for a lock the crashed code held waits for ever.

#include "tests/support/Sanitizers.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <pthread.h>

namespace {

const char ChildVariable[] = "ZENTA_CRASH_REPORT_CASE";

volatile int *g_nowhere = nullptr;

__attribute__((noinline)) void crashesHere()
{
    *g_nowhere = 1;
}

// Each level takes a block beyond the heap's per-thread cache, so that the
// heap's lock is held in the deepest frames: the stack most often runs out
// inside malloc.
__attribute__((noinline)) int deeperWhileAllocating(int level)
{
    if (level < 0)
        return 0;
    void *block = std::malloc(size_t(2048 + level % 512));
    static_cast<volatile char *>(block)[0] = char(level);
    const int below = deeperWhileAllocating(level + 1);
    std::free(block);
    return below + level;
}

// The fork handler of a lock the crash left held (as the heap's is when
// malloc crashes): whoever forks now waits for ever.
QSemaphore g_neverFree;
void forkWaitsForTheHeldLock()
{
    g_neverFree.acquire();
}

void crash(const QString &how)
{
    if (how == QLatin1String("a stack overflow while allocating")) {
        std::exit(deeperWhileAllocating(0));
    } else if (how == QLatin1String("a lock held for fork")) {
        pthread_atfork(forkWaitsForTheHeldLock, nullptr, nullptr);
        crashesHere();
    } else if (how == QLatin1String("in another thread")) {
        std::unique_ptr<QThread> thread(QThread::create(crashesHere));
        thread->start();
        thread->wait();
    } else {
        crashesHere();
    }
}

// Every thread of the process asleep on a lock, and no process of its own
// running: nothing will wake it. The test's watch (tests/support/TestRun.cpp)
// sleeps between its looks.
bool hangs(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return false;
    for (const QString &thread : threads) {
        QFile name(tasks.filePath(thread + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "test watch")
            continue;
        QFile wchan(tasks.filePath(thread + QStringLiteral("/wchan")));
        QFile children(tasks.filePath(thread + QStringLiteral("/children")));
        if (!wchan.open(QIODevice::ReadOnly) || !children.open(QIODevice::ReadOnly))
            return false;
        if (!wchan.readAll().contains("futex") || !children.readAll().trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

class tst_CrashReport : public QObject
{
    Q_OBJECT

private slots:
    void aCrashEndsTheTestAtOnceWithItsReport_data()
    {
        QTest::addColumn<QString>("crashSite"); // the frame the trace names
        QTest::newRow("a null pointer") << "crashesHere";
        QTest::newRow("a stack overflow while allocating") << "deeperWhileAllocating";
        QTest::newRow("a lock held for fork") << "crashesHere";
        QTest::newRow("in another thread") << "crashesHere";
    }
    void aCrashEndsTheTestAtOnceWithItsReport()
    {
        // There the sanitizers' own handlers meet the crash first, and their
        // report is what the build is run to find none of.
        if (ZTEST_ADDRESS_SANITIZER)
            QSKIP("in a build with the sanitizers their own handlers report a crash, not the tests' own");
        QFETCH(QString, crashSite);
        const QString how = QString::fromLatin1(QTest::currentDataTag());
        if (qEnvironmentVariableIsSet(ChildVariable)) {
            crash(how);
            QFAIL("no crash");
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("aCrashEndsTheTestAtOnceWithItsReport:") + how});
        QVERIFY(child.waitForStarted(ztest::Patience));
        const qint64 pid = child.processId();
        QByteArray said;
        bool hung = false;
        (void)QTest::qWaitFor(
            [&] {
                said += child.readAll();
                if (child.state() == QProcess::NotRunning)
                    return true;
                hung = said.contains("Received signal") && hangs(pid);
                return hung;
            },
            ztest::Patience);
        const bool ended = child.state() == QProcess::NotRunning;
        if (!ended) {
            child.kill();
            child.waitForFinished(ztest::Patience);
        }
        said += child.readAll();
        const QString report = QString::fromLocal8Bit(said);
        QVERIFY2(ended, qPrintable((hung ? QStringLiteral("the crashed test waits for ever: ")
                                         : QStringLiteral("the crashed test never ended: "))
                                   + report.right(3000)));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // QtTest's report: the signal, and the test function it came in.
        QVERIFY2(report.contains(QStringLiteral("Received signal")), qPrintable(report.right(3000)));
        QVERIFY2(report.contains(QStringLiteral("aCrashEndsTheTestAtOnceWithItsReport function time")),
                 qPrintable(report.right(3000)));
        // Then the trace, which names where it crashed when a debugger is
        // there to read it.
        QVERIFY2(report.contains(QStringLiteral("=== Stack trace ===")), qPrintable(report.right(3000)));
        QVERIFY2(report.contains(QStringLiteral("=== End of stack trace ===")), qPrintable(report.right(3000)));
        if (!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
            QVERIFY2(report.contains(crashSite), qPrintable(report.right(3000)));
    }
};

ZENTA_TEST_MAIN(tst_CrashReport)
#include "tst_crashreport.moc"
