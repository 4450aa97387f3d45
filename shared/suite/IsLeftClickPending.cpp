#include "shared/suite/IsLeftClickPending.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <memory>

namespace zshared {

namespace {

// Holds the mouse events that arrive while a loop asks for them, instead of
// delivering them to the buttons under the mouse.
class PendingMouseEvents : public QObject
{
public:
    explicit PendingMouseEvents(QObject *application)
        : QObject(application)
    {
        QCoreApplication::instance()->installEventFilter(this);
        if (auto *dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                    &PendingMouseEvents::handOn);
    }

    bool takeLeftPress()
    {
        // Only the window system's input is looked at: no timer fires (the
        // change-flag poll, the loop's own screen's timers), and keys and
        // other input wait with the mouse events until the loop is over.
        m_capturing = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
        m_capturing = false;
        const auto first = std::find_if(m_held.begin(), m_held.end(),
                                        [](const Held &h) { return isMouse(h.event->type()); });
        if (first == m_held.end())
            return false;
        const bool left = first->event->type() == QEvent::MouseButtonPress
                          && static_cast<QMouseEvent *>(first->event.get())->button() == Qt::LeftButton;
        m_held.erase(first);
        return left;
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Taken where the window system delivers them, before they reach a widget.
        if (!m_capturing || !receiver->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            m_held.push_back(Held{receiver, std::shared_ptr<QEvent>(event->clone())});
            return true;
        default:
            return false;
        }
    }

    static bool isMouse(QEvent::Type type)
    {
        return type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
               || type == QEvent::MouseButtonDblClick;
    }

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::shared_ptr<QEvent> event;
    };

    // The loop has ended and the program waits for input: what the loop did
    // not look at goes where it was meant to.
    void handOn()
    {
        while (!m_held.empty()) {
            Held h = std::move(m_held.front());
            m_held.pop_front();
            if (h.receiver)
                QCoreApplication::postEvent(h.receiver, h.event->clone());
        }
    }

    bool m_capturing = false;
    std::deque<Held> m_held;
};

} // namespace

bool IsLeftClickPending()
{
    if (!QCoreApplication::instance())
        return false;
    static QPointer<PendingMouseEvents> pending;
    if (!pending)
        pending = new PendingMouseEvents(QCoreApplication::instance());
    return pending->takeLeftPress();
}

} // namespace zshared
