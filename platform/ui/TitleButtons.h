#pragma once

class QWidget;

namespace zui {

// The buttons a window's title bar offers, as the desktop's window manager
// is asked for them: through the window's flags (Qt) and, on X, through the
// Motif hints (_MOTIF_WM_HINTS), which most window managers read and which
// Qt asks for every function where a window offers none. A window of a fixed
// size is moved and nothing else; Close only where closing it answers.
enum class TitleButtons { None, Close };

// Sets the window's flags (a dialog with a title, neither minimize nor
// maximize button). Before the window is first shown.
void setTitleButtons(QWidget *window, TitleButtons buttons);

// Asks the window manager for them again once the window exists (from its
// show event, before it is mapped): Qt's own hints offer every function to
// a window without a close button. Nothing happens off X.
void askForTitleButtons(QWidget *window, TitleButtons buttons);

} // namespace zui
