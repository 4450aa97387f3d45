#include "platform/ui/EarlyInputGuard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace zui {

namespace {

int &moment()
{
    static int ms = EarlyInputGuard::DefaultReadMoment;
    return ms;
}

int &programClosing()
{
    static int depth = 0;
    return depth;
}

// What the person does to the window: a key or a button pressed, or the
// desktop's close (its close box, Alt+F4).
bool isPress(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
           || type == QEvent::Close;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

EarlyInputGuard::EarlyInputGuard(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // Every event of the program passes here first: a key reaches the
    // window's system window, then its focused control and that one's
    // parents, and none of them may have it.
    qApp->installEventFilter(this);
    if (QWindow *handle = window->windowHandle(); handle && handle->isExposed())
        m_quiet.start();
}

EarlyInputGuard::~EarlyInputGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

EarlyInputGuard::ProgramCloses::ProgramCloses()
{
    ++programClosing();
}

EarlyInputGuard::ProgramCloses::~ProgramCloses()
{
    --programClosing();
}

int EarlyInputGuard::setReadMoment(int ms)
{
    const int before = moment();
    moment() = ms;
    return before;
}

int EarlyInputGuard::readMoment()
{
    return moment();
}

bool EarlyInputGuard::pauseOver() const
{
    return m_quiet.isValid() && m_quiet.elapsed() >= moment();
}

bool EarlyInputGuard::takesInput() const
{
    return m_open || pauseOver();
}

bool EarlyInputGuard::isOurs(QObject *watched) const
{
    if (!m_window)
        return false;
    if (watched->isWidgetType())
        return static_cast<QWidget *>(watched)->window() == m_window;
    return watched == m_window->windowHandle();
}

bool EarlyInputGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (m_open)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Expose) {
        if (!m_quiet.isValid() && m_window && watched == m_window->windowHandle()
            && m_window->windowHandle()->isExposed())
            m_quiet.start();
        return false;
    }
    // The shortcut machinery asks (ShortcutOverride) and acts (Shortcut) on
    // a key with events of its own making: they are the key's all the same.
    const bool ofAKey = type == QEvent::ShortcutOverride || type == QEvent::Shortcut;
    if (!isInput(type) || (!event->spontaneous() && !ofAKey) || !isOurs(watched))
        return false;
    // The window closing by the program's own doing: Qt delivers that close
    // from the window system too, as if the desktop had sent it.
    if (type == QEvent::Close && programClosing() > 0)
        return false;
    if (isPress(type) && pauseOver()) {
        // The person's first key or click since the window could be read.
        m_open = true;
        qApp->removeEventFilter(this);
        return false;
    }
    if (ofAKey) {
        // The key is wanted as a key: no shortcut acts on it. Its press,
        // which follows, is dropped or taken below.
        if (pauseOver())
            return false;
        event->accept();
        return true;
    }
    if (isPress(type)) {
        ++m_dropped;
        // Typing that runs on into the window keeps it closed.
        if (m_quiet.isValid())
            m_quiet.start();
    }
    return true;
}

EarlyInputGuard *guardAgainstEarlyInput(QWidget *window)
{
    if (!window)
        return nullptr;
    // A window shown again comes again: the moment starts anew.
    delete window->findChild<EarlyInputGuard *>(QString(), Qt::FindDirectChildrenOnly);
    return new EarlyInputGuard(window);
}

bool takesInput(const QWidget *window)
{
    const auto *guard = window ? window->findChild<EarlyInputGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return !guard || guard->takesInput();
}

} // namespace zui
