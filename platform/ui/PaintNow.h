#pragma once

class QWidget;

namespace zui {

// Paints a window just shown there and then, for a popup that must be seen
// before a long loop that does not return to the event loop. A window the
// window system has not put on the screen yet first gets its pending events
// (once, without the user's input).
void paintNow(QWidget *window);

} // namespace zui
