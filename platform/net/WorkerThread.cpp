#include "platform/net/WorkerThread.h"

namespace znet {

WorkerThread::WorkerThread(std::unique_ptr<QObject> worker, const QString &name)
    : m_worker(std::move(worker))
{
    if (!name.isEmpty())
        m_thread.setObjectName(name);
    m_worker->moveToThread(&m_thread);
}

WorkerThread::~WorkerThread()
{
    stop();
    // The thread has ended: the worker may go from here.
    m_worker.reset();
}

bool WorkerThread::start()
{
    if (m_thread.isRunning())
        return true;
    if (m_quitting)
        return false;
    m_thread.start();
    return m_thread.isRunning();
}

bool WorkerThread::quit()
{
    if (!m_thread.isRunning() || m_quitting)
        return false;
    // Queued like any other work, so what was posted before it still runs.
    QMetaObject::invokeMethod(m_worker.get(), [] { QThread::currentThread()->quit(); },
                              Qt::QueuedConnection);
    m_quitting = true;
    return true;
}

void WorkerThread::stop()
{
    m_stop = true;
    m_quitting = true;
    m_thread.quit();
    m_thread.wait();
}

} // namespace znet
