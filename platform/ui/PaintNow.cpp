#include "platform/ui/PaintNow.h"

#include "platform/ui/EndRequests.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace zui {

void paintNow(QWidget *window)
{
    if (!window->windowHandle() || !window->windowHandle()->isExposed()) {
        // In the middle of the work the popup tells of: a request to end
        // waits for its end.
        const EndRequests::Hold working;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    window->repaint();
}

} // namespace zui
