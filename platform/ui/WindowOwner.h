#pragma once

#include <functional>

class QWidget;

namespace zui {

// Every dialog and message box belongs to a window of the program and stays
// above it on the desktop: a click on that window never hides it behind the
// window (which waits, grey, for an answer nobody can see any more).

// The window a new dialog or message box belongs to: the window of near when
// it is shown and takes input; else the modal dialog the program waits on;
// else the active window; else the window the user worked in last that is
// still shown and takes input (a box raised by a timer or a worker while
// another program has the focus). Null before any window is shown.
QWidget *ownerWindow(QWidget *near = nullptr);

// For a dialog (or tool window) made without a parent widget, one that must take input while
// the window it belongs to is disabled (the window waits for it without a
// modal loop), or that the program keeps for its whole run: at each showing
// it is made transient for its owner's window, so that the desktop keeps it
// above that window. owner: the widget it belongs to at that moment (its
// window is taken, also one not shown yet); without one, or when it gives
// none, ownerWindow().
// The dialog keeps no pointer to the owner.
void keepAboveOwner(QWidget *dialog, std::function<QWidget *()> owner = {});

// The window a top-level window belongs to as the desktop sees it: the one
// it is transient for, when it is a dialog or tool window (the kinds the
// desktop keeps above their owners); else null.
QWidget *transientOwner(const QWidget *window);

} // namespace zui
