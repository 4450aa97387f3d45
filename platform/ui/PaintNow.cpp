#include "platform/ui/PaintNow.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace zui {

void paintNow(QWidget *window)
{
    if (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window->repaint();
}

} // namespace zui
