#include "platform/os/BackgroundRelease.h"

#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QSemaphore>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// A value that notes, when it is destroyed, on which thread and in which
// turn; one made as a gate holds the worker until the test opens it.
struct Noted
{
    struct Log
    {
        std::atomic<int> turn{0};
        std::vector<int> order = std::vector<int>(8, -1);
        std::vector<Qt::HANDLE> threads = std::vector<Qt::HANDLE>(8, nullptr);
    };

    Noted(Log *log, int index, QSemaphore *gate = nullptr)
        : log(log)
        , index(index)
        , gate(gate)
    {
    }
    Noted(Noted &&other) noexcept
        : log(std::exchange(other.log, nullptr))
        , index(other.index)
        , gate(std::exchange(other.gate, nullptr))
    {
    }
    Noted &operator=(Noted &&) = delete;
    ~Noted()
    {
        if (!log)
            return;
        // Bounded: a fault that destroys it on the test's thread fails the
        // test, it does not hang it.
        if (gate)
            gate->tryAcquire(1, ztest::Patience);
        log->threads[size_t(index)] = QThread::currentThreadId();
        log->order[size_t(index)] = log->turn++;
    }

    Log *log;
    int index;
    QSemaphore *gate;
};

} // namespace

// Large values let go of on the worker: the caller goes on at once, the
// values are destroyed on another thread, in the order they came, and a
// wait sees them all gone.
class tst_BackgroundRelease : public QObject
{
    Q_OBJECT

private slots:
    void valuesGoOnTheWorkerInTheirOrder()
    {
        Noted::Log log;
        QSemaphore gate;
        const qsizetype before = zos::BackgroundRelease::pending();
        zos::releaseInBackground(Noted(&log, 0, &gate));
        for (int i = 1; i < 4; ++i)
            zos::releaseInBackground(Noted(&log, i));
        // The caller is back while the first is still being let go (the
        // gate holds it) and the others wait behind it.
        QCOMPARE(log.turn.load(), 0);
        QCOMPARE(zos::BackgroundRelease::pending(), before + 4);
        gate.release();
        zos::BackgroundRelease::waitForAll();
        QCOMPARE(zos::BackgroundRelease::pending(), 0);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(log.order[size_t(i)], i);
            QVERIFY(log.threads[size_t(i)] != nullptr);
            QVERIFY(log.threads[size_t(i)] != QThread::currentThreadId());
        }
    }

    // What the reports hand over: containers of texts and values, moved
    // from (the caller's own is left empty and usable).
    void containersAreTakenOver()
    {
        QStringList texts;
        for (int i = 0; i < 100000; ++i)
            texts << QString::number(i);
        const QString kept = texts.at(4711); // shares its text with the list
        std::vector<std::unique_ptr<QStringList>> rows;
        rows.push_back(std::make_unique<QStringList>(texts));
        zos::releaseInBackground(std::move(texts));
        zos::releaseInBackground(std::move(rows));
        // What the caller keeps is empty and usable, as a moved-from list is.
        QVERIFY(texts.isEmpty()); // NOLINT(bugprone-use-after-move)
        QVERIFY(rows.empty());    // NOLINT(bugprone-use-after-move)
        texts << QStringLiteral("again");
        zos::BackgroundRelease::waitForAll();
        QCOMPARE(kept, QStringLiteral("4711"));
        QCOMPARE(texts, QStringList{QStringLiteral("again")});
    }
};

ZENTA_TEST_MAIN(tst_BackgroundRelease)
#include "tst_backgroundrelease.moc"
