#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace znet {

// A background thread with its own event loop and one worker object living
// in it. Work is handed over as queued calls, run one after the other in the
// order posted; the worker reports back with queued signals, so the user
// interface is only ever touched on its own thread. The thread is stopped and
// joined when the object is destroyed: a transfer in progress is told to
// give up (through stopFlag()) rather than waited for to the end.
class WorkerThread
{
public:
    // Takes the worker, which must have no parent.
    explicit WorkerThread(std::unique_ptr<QObject> worker, const QString &name = {});
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    bool start();
    bool isRunning() const { return m_thread.isRunning(); }
    QObject *worker() const { return m_worker.get(); }

    // Queues fn to run on the thread; false when the thread does not run.
    template <typename Fn>
    bool post(Fn &&fn)
    {
        if (!m_thread.isRunning() || m_quitting)
            return false;
        return QMetaObject::invokeMethod(m_worker.get(), std::forward<Fn>(fn), Qt::QueuedConnection);
    }

    // Ends the event loop once the work queued before has run; false when
    // the thread does not run (or is ending already).
    bool quit();
    // Asks running work to give up, ends the loop and waits for the thread.
    void stop();

    const std::atomic_bool *stopFlag() const { return &m_stop; }

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_worker;
    std::atomic_bool m_stop{false};
    bool m_quitting = false;
};

} // namespace znet
