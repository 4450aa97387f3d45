#pragma once

class QWidget;

namespace zui {

// Shows a program's main window maximized. Where no window manager
// maximizes it (a kiosk display, a remote X session without one), the
// window is first given the whole available area of its display, so it
// never opens at Qt's 200 x 100.
void showMaximized(QWidget *window);

} // namespace zui
