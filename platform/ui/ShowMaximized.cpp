#include "platform/ui/ShowMaximized.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zui {

void showMaximized(QWidget *window)
{
    if (!window)
        return;
    const QScreen *display = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (display) {
        const QRect area = display->availableGeometry();
        // A window that must stay smaller than the display keeps its largest size.
        const QSize size = area.size().boundedTo(window->maximumSize()).expandedTo(window->minimumSize());
        window->setGeometry(QRect(area.topLeft(), size));
    }
    window->showMaximized();
}

} // namespace zui
