#include "platform/ui/PaintingThreads.h"

#include "platform/os/MemoryReserve.h"

#include <QList>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <new>

#include <algorithm>
#include <malloc.h>
#include <memory>
#include <pthread.h>

namespace zui {

namespace {

bool g_kept = false;
bool g_made = false;

// The painter's share of work is short and keeps its buffers on the heap:
// a small stack leaves the address space to the program's own rows. More
// than four threads paint no faster.
constexpr unsigned StackBytes = 1u << 20;
constexpr int MostThreads = 4;

// How long the start waits for the threads: a machine far too loaded to
// start four threads in this time starts the program without some of them.
constexpr int StartWaitMs = 30000;

// What the pool's threads take of the heap as they start, with a margin.
constexpr std::size_t ThreadStartRoom = std::size_t(8) << 20;

// Whether that many threads of that stack can be made now: each is made
// and holds its stack until all stand, then all end. The pool's own threads
// tell no failure (Qt warns, and the work handed to such a thread is never
// done), so the room is tried first, the moment before the pool takes it.
bool threadsCanBeMade(int count, size_t stackBytes)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, stackBytes);
    QSemaphore letGo;
    QList<pthread_t> made;
    bool all = true;
    for (int i = 0; i < count && all; ++i) {
        pthread_t thread{};
        all = pthread_create(
                  &thread, &attributes,
                  [](void *semaphore) -> void * {
                      static_cast<QSemaphore *>(semaphore)->acquire();
                      return nullptr;
                  },
                  &letGo)
              == 0;
        if (all)
            made << thread;
    }
    pthread_attr_destroy(&attributes);
    letGo.release(int(made.size()));
    for (const pthread_t thread : std::as_const(made))
        pthread_join(thread, nullptr);
    return all;
}

} // namespace

bool keepPaintingThreads()
{
    if (g_kept)
        return g_made;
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
    if (!threadsCanBeMade(count, StackBytes))
        return false;
    // Each thread of the pool makes its event loop as it starts, in a
    // library that ends the program (abort) where it finds no memory: the
    // room for them is made sure of before the first one starts.
    try {
        const zos::MemoryReserve room(ThreadStartRoom);
    } catch (const std::bad_alloc &) {
        return false;
    }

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
    g_made = true;
    return true;
}

} // namespace zui
