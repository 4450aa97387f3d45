/*
 * Both waits run one helper on the widget's top-level window and differ only in the condition they
 * pass.
 */
#include "tests/support/WindowWaits.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ztest {

namespace {

bool waitForWindow(QWidget *widget, int timeoutMs, bool (*holds)(const QWindow *))
{
    if (!widget)
        return false;
    // Events handled during the wait may delete the window; the QPointer then reads null.
    const QPointer<QWidget> top = widget->window();
    const auto shown = [&] { return top && top->isVisible() && top->windowHandle(); };
    if (!shown())
        return false;
    (void)QTest::qWaitFor([&] { return !shown() || holds(top->windowHandle()); }, timeoutMs);
    // The wait also ends once the window is hidden or gone, so its result can't tell success.
    return shown() && holds(top->windowHandle());
}

} // namespace

bool waitForActive(QWidget *widget, int timeoutMs)
{
    return waitForWindow(widget, timeoutMs, [](const QWindow *window) { return window->isActive(); });
}

bool waitForExposed(QWidget *widget, int timeoutMs)
{
    return waitForWindow(widget, timeoutMs, [](const QWindow *window) { return window->isExposed(); });
}

} // namespace ztest
