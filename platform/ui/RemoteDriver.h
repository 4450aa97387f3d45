#pragma once

namespace zui {

// For whole-program tests, which cannot reach into another process's
// windows: when ZENTA_UI_DRIVER names a local socket, the program connects
// to it at start, sends "hello <program name> <process id>" and then carries
// out one command per line, answering each with one line:
//
//   click <id>     "ok", then a left click on the visible control of that id
//                  (in the active modal dialog or window first); "error ..."
//                  when there is none
//   key <name>     "ok", then the key (Escape, Return, Tab, Space, ...) as
//                  the window system delivers it: to an open pop-up list, else
//                  typed into the widget that has the keyboard focus
//   type <text>    "ok", then each character typed into the widget that has
//                  the keyboard focus
//   menu <id>      "ok", then the enabled menu command of that number (its
//                  action's object name) of the active window is run;
//                  "error ..." when there is none
//   window         "<title>\t<x>,<y>,<width>,<height>" of the active
//                  window (or the first visible one), "none" without one
//   focus          "<title>\t<id>" of the window that has the keyboard and
//                  of its control that has the focus (empty id when none or
//                  one without an id); "none" while no window of the program
//                  has the keyboard (on a real display: until the program has
//                  read the desktop's focus change)
//   desktoptitle   the active window's title as the desktop shows it (with
//                  the application's display name when one is set)
//   property <id> <name>
//                  the value of a property of the visible control of that
//                  id as text (a list's entries separated by tabs, line
//                  breaks as "\n"); "error ..." when there is none
//   set <id> <name> <value>
//                  "ok", then the property of the visible control of that id
//                  is set to the text (converted to the property's type).
//                  "currentIndex <n>" or "currentText <text>" of a list that
//                  drops down (a combo box, zui::PvComboBox, the multi-column
//                  combo) is chosen as the user chooses: the list dropped,
//                  the entry made current in it, Return pressed there, so the
//                  control tells its form what it tells of a user's choice;
//                  "error ..." when the list has no such entry. In a list
//                  that shows its entries (a list box) "currentRow <n>",
//                  "currentIndex <n>" or "currentText <text>" is a click on
//                  the entry.
//   close          "ok", then the active window is closed as its close box
//                  would close it; "none" without one
//   close <title>  the same for the program's window whose title begins so
//                  (a main window behind a modeless dialog); "blocked" while
//                  a modal dialog shuts it, as its close box does nothing then
//   at <x> <y>     what a click at that place of the screen would reach:
//                  "<class>\t<id>\t<text>\t<class of its window>", the text
//                  a button's or the menu command's under the point (a
//                  menu's or a menu bar's); "none" where no window of the
//                  program is
//   popup          the pop-up menu open: "<title of its command under the
//                  cursor>\t<titles of its commands, separated by tabs>";
//                  "none" while no menu is open
//
// Without the variable nothing happens. installResponderFromEnvironment()
// calls this, so every program has it.
void installDriverFromEnvironment();

} // namespace zui
