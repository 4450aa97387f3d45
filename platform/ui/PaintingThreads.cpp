#include "platform/ui/PaintingThreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <malloc.h>
#include <memory>
#include <pthread.h>

namespace zui {

namespace {

bool g_kept = false;

// The painter's share of work is short and keeps its buffers on the heap:
// a small stack leaves the address space to the program's own rows. More
// than four threads paint no faster.
constexpr unsigned StackBytes = 1u << 20;
constexpr int MostThreads = 4;

// How long the start waits for the threads: a machine far too loaded to
// start four threads in this time starts the program without some of them.
constexpr int StartWaitMs = 30000;

} // namespace

void keepPaintingThreads()
{
    if (g_kept)
        return;
    g_kept = true;
    // A thread that allocates is given a heap of its own by the C library,
    // which keeps 64 MiB of address space for it: four painting threads
    // would take more of a limited address space than a mailing's rows. The
    // threads of this program do little of their own, and share its heap.
    mallopt(M_ARENA_MAX, 1);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int count = std::clamp(QThread::idealThreadCount(), 1, MostThreads);
    pool->setStackSize(StackBytes);
    pool->setMaxThreadCount(count);
    // A thread of the pool that has nothing to do waits for work for ever
    // rather than ending after half a minute and being made again later.
    pool->setExpiryTimeout(-1);

    // Every thread is made now: each task holds its thread until all have
    // started, so that no task is handed to a thread made for another. (The
    // pool's waitForDone() would end the threads it has: it is not used.)
    struct Start
    {
        QSemaphore started;
        QSemaphore letGo;
    };
    const auto start = std::make_shared<Start>();
    for (int i = 0; i < count; ++i)
        pool->start([start] {
            // The thread keeps the name for its whole life.
            pthread_setname_np(pthread_self(), PaintingThreadName);
            start->started.release();
            start->letGo.acquire();
        });
    (void)start->started.tryAcquire(count, StartWaitMs);
    start->letGo.release(count);
}

} // namespace zui
