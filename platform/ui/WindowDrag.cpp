/*
 * Watches the window's mouse events and moves it with a left-button drag. A press first offers the
 * move to the window system; if that declines, the offset kept at the press places the window at
 * each mouse move until the release.
 */
#include "platform/ui/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace zui {

WindowDrag::WindowDrag(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (m_window->windowHandle() && m_window->windowHandle()->startSystemMove())
            break;
        m_dragging = true;
        // A press at (510, 320) on a frame at (400, 300) keeps (110, 20); a mouse move to (530,
        // 330) then puts the frame at (420, 310).
        m_offset = mouse->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton))
            m_window->move(mouse->globalPosition().toPoint() - m_offset);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_dragging = false;
        break;
    default:
        break;
    }
    return false; // the window still sees its own mouse events
}

} // namespace zui
