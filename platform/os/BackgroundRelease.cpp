#include "platform/os/BackgroundRelease.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace zos {

namespace {

// The one worker: started with the first value handed over, ended (after the
// values still waiting) when the program ends.
class Releaser
{
public:
    ~Releaser()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void add(std::unique_ptr<BackgroundRelease::Value> value)
    {
        {
            std::lock_guard lock(m_mutex);
            // The worker first: a program out of memory may get no thread,
            // and the value then goes here, on the caller's thread (as it
            // does when the queue itself cannot grow), never waiting for
            // a worker that is not there.
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
            m_waiting.push_back(std::move(value));
            ++m_pending;
        }
        m_wake.notify_all();
    }

    qsizetype pending()
    {
        std::lock_guard lock(m_mutex);
        return m_pending;
    }

    void waitForAll()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "zenta-release");
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            std::unique_ptr<BackgroundRelease::Value> value = std::move(m_waiting.front());
            m_waiting.pop_front();
            lock.unlock();
            value.reset();
            lock.lock();
            --m_pending;
            if (m_pending == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::unique_ptr<BackgroundRelease::Value>> m_waiting;
    qsizetype m_pending = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

Releaser &releaser()
{
    static Releaser instance;
    return instance;
}

} // namespace

void BackgroundRelease::enqueue(std::unique_ptr<Value> value)
{
    releaser().add(std::move(value));
}

qsizetype BackgroundRelease::pending()
{
    return releaser().pending();
}

void BackgroundRelease::waitForAll()
{
    releaser().waitForAll();
}

} // namespace zos
