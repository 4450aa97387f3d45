#pragma once

#include <QString>

#include <functional>

class QDialog;

namespace zui {

// Enter and Escape that reach the dialog, and its close box (any close
// request), do nothing:
// only the dialog's own buttons end it (a window that hands its item back
// to the program only through Save, Delete or Cancel). Enter on a focused
// button still presses that button, and keys the controls use (a line
// break in a box of several lines, Escape closing an open list or ending a
// grid cell's edit) are the controls'.
void closeOnlyByButtons(QDialog *dialog);

// A program's main window made of a dialog: Escape that reaches it does
// nothing, so a key pressed to drop a list, a cell's edit or a choice never
// ends the program with what was typed in it. With enterToo, neither does
// Enter (it would press the window's default button, which ends it): a value
// ended with Enter stays on the screen. A focused button still takes Enter;
// the window's own commands, its close box and the program's close request
// end it as before.
void keysNeverEndMainWindow(QDialog *window, bool enterToo);

// Escape and the close box of a dialog that holds changes nobody saved ask
// before the changes are thrown away; No keeps the dialog open with
// everything typed. Nothing changed: they close it as before, without a
// word. Buttons (Cancel, Close) are the dialog's own and are not asked.
// modified: whether the dialog holds unsaved changes; without it, whether
// what its input controls hold (boxes, lists, ticks, grid cells) differs
// from what they held when the dialog was last shown.
void askBeforeDroppingChanges(QDialog *dialog, std::function<bool()> modified = {});

// What a dialog's own Cancel or Close button asks before it closes, so
// that Cancel, Escape, the close box and Alt+F4 do the same: true when the
// dialog holds no unsaved changes or the user chose to lose them. A dialog
// without askBeforeDroppingChanges may always close.
bool mayDropChanges(QDialog *dialog);

// What the dialog's controls hold now is the new starting point (a record
// loaded at the user's choice is no change of the user's).
void markUnchanged(QDialog *dialog);

// The question asked.
QString dropChangesQuestion();

} // namespace zui
