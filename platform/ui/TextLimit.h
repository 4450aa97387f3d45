#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zui {

// The limits of the suite's text boxes. A limited box takes at most its
// limit of characters from the keyboard, a paste or a drop: what goes
// beyond is dropped from the end of what came in, and the user is told
// ("Enter no more than 254 characters."), so that nothing typed or pasted
// is lost without a word. Text the program puts into a box is held to the
// limit too, without a message (a multi-line box may keep it whole, below).
//
// The builder gives every edit of a resource with a limit its limit; a
// screen that limits a box of its own calls these.

// The message a limited box gives when it cut what came in.
QString textLimitMessage(int limit);

// A single-line edit (also the line of an unmasked zui::MaskEdit).
void limitLineEdit(QLineEdit *edit, int limit);

// A multi-line edit. While keepWhole() is true (the program putting in a
// text of its own, such as a stored note) nothing is cut; what the user adds
// to a text already longer than the limit is still dropped.
void limitPlainText(QPlainTextEdit *edit, int limit, std::function<bool()> keepWhole = {});

// Tells the user that the limit of box cut what came in: once the key,
// paste or drop is done, one message at a time per box.
void tellTextCut(QWidget *box, int limit);

} // namespace zui
