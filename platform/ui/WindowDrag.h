#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace zui {

// Lets a window without a title bar be moved by pressing the left button
// anywhere on it, as its caption would. The window system moves it where it
// can; elsewhere the window follows the mouse.
class WindowDrag : public QObject
{
    Q_OBJECT

public:
    explicit WindowDrag(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_dragging = false;
    QPoint m_offset;
};

} // namespace zui
