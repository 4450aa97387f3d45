#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace zui {

// Enter and Escape that reach the dialog, and its close box (any close
// request), do nothing:
// only the dialog's own buttons end it (a window that hands its item back
// to the program only through Save, Delete or Cancel). Enter on a focused
// button still presses that button, and keys the controls use (a line
// break in a box of several lines, Escape closing an open list or ending a
// grid cell's edit) are the controls'.
void closeOnlyByButtons(QDialog *dialog);

// Enter that reaches the dialog does nothing and presses no button of its
// own accord (a focused button still takes Space); Escape, the close box
// and the buttons end the dialog as usual.
void enterPressesNoButton(QDialog *dialog);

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
// The same before what the dialog shows is replaced rather than closed
// (another record chosen in it), asked in the caller's words.
bool mayDropChanges(QDialog *dialog, const QString &question);

// Whether the dialog asks before its changes go (askBeforeDroppingChanges).
bool watchesChanges(const QWidget *window);

// Whether the dialog holds changes nobody saved (as its own question
// would see them); false for a dialog without askBeforeDroppingChanges.
bool holdsChanges(QDialog *dialog);

// How the dialog stores what it shows: the press of its Save (or OK). The
// program's close offers to store through it; the changes were stored when
// the dialog has closed afterwards (a refused check or a failed save keeps
// it open, as the user's own press would).
void saveChangesWith(QDialog *dialog, std::function<void()> save);

// The program is about to close (its close box, File > Exit, the console's
// close request) while the dialog is shown. Unchanged: true, no question.
// Changed, with saveChangesWith: the dialog comes to the front and asks
// saveChangesQuestion() (Yes, No, Cancel): Yes stores, and is true when the
// dialog closed; No loses the changes (true); Cancel keeps them (false).
// Without a way to store: the drop question, Yes true and No false.
bool mayEndWithProgram(QDialog *dialog);

// The same for every shown dialog of the program, the one on top first:
// false at the first that keeps its changes (the program then stays open,
// showing them).
bool programMayClose();

// What the dialog's controls hold now is the new starting point (a record
// loaded at the user's choice is no change of the user's).
void markUnchanged(QDialog *dialog);

// The question asked.
QString dropChangesQuestion();
// The question the program's close asks of a dialog that can store.
QString saveChangesQuestion();

} // namespace zui
