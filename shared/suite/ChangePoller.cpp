#include "shared/suite/ChangePoller.h"

#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace zshared {

ChangePoller::ChangePoller(QObject *parent, int periodMs)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(periodMs);
    connect(&m_timer, &QTimer::timeout, this, &ChangePoller::tick);
}

void ChangePoller::start()
{
    if (m_closed || m_holds > 0)
        return;
    m_timer.start();
}

void ChangePoller::stop()
{
    m_timer.stop();
}

void ChangePoller::hold()
{
    ++m_holds;
    m_timer.stop();
}

void ChangePoller::release()
{
    if (m_holds > 0 && --m_holds == 0)
        start();
}

void ChangePoller::tick()
{
    m_timer.stop();
    if (m_closed)
        return;
    // Whatever the tick brings (a patient deleted elsewhere, a reload that
    // failed, the questions of the console's close request) comes unasked,
    // in the middle of whatever the person is typing.
    const zui::UnaskedBoxes unasked;
    if (isCloseRequestPending()) {
        m_closed = true;
        emit closeRequested();
        return;
    }
    if (m_holds > 0)
        return;     // release() starts the timer again
    // The poll itself may hold the timer (a reload that refills a list);
    // holding it over the poll makes a nested release start nothing early.
    ++m_holds;
    try {
        if (m_poll)
            m_poll();
    } catch (...) {
        // The poll has told what failed; the polling goes on.
    }
    release();
    emit polled();
}

void ChangePoller::closeRefused()
{
    m_bRequestRefused = true;
    m_closed = false;
    start();
}

bool ChangePoller::isCloseRequestPending() const
{
    const bool raised = m_closeRequest && m_closeRequest();
    // Seen cleared: the next raising is a request of its own.
    if (!raised)
        m_bRequestRefused = false;
    return raised && !m_bRequestRefused;
}

void closeOnRequest(QWidget *window, ChangePoller *poller)
{
    if (!window)
        return;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && !zui::watchesChanges(modal)) {
        const QPointer<QWidget> later(window);
        const QPointer<ChangePoller> watching(poller);
        QTimer::singleShot(500, window, [later, watching] { closeOnRequest(later, watching); });
        return;
    }
    {
        // The questions about typing nobody saved come of the console's
        // request, not of anything the person did here.
        const zui::UnaskedBoxes unasked;
        window->close();
    }
    if (window->isVisible() && poller)
        poller->closeRefused();
}

} // namespace zshared
