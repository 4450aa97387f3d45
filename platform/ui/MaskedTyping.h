#pragma once

#include <QString>

class QLineEdit;

namespace zui {

// The places of a masked line (QLineEdit::inputMask) are typed one after
// another, so that what it holds is always a value of its kind, never
// characters with blank places between them ("65     9" in a number's
// places). Once a line is watched:
//  - the caret never stands past where typing goes on: a click (or End, or
//    Right) beyond the characters typed puts it after the last of them;
//  - Delete and Backspace take a character out and close the gap, as in a
//    box without a mask, instead of leaving a blank place in its stead.
// Typing over a selection that leaves fewer characters than it took may
// still leave blanks; the box or cell refuses them when it is left
// (hasBlankInside).
void keepMaskedTypingInOrder(QLineEdit *line);

// The position in the line's text where the next character typed goes:
// after the last filled place; the first place when none is filled.
int typingPosition(const QLineEdit *line);

// A blank place stands before a filled one.
bool hasBlankInside(const QLineEdit *line);

// The key is the separator the mask stands just before the caret ("/"
// typed after a month's two digits, whose "/" the line passed by itself):
// the user typing it is typing what the line shows, no key refused.
bool typesTheSeparatorPassed(const QLineEdit *line, QChar typed);

// Why a key was refused at the caret of a masked line: what the place it
// would go to takes, or that the box is full.
QString maskedRefusalAtCaret(const QLineEdit *line, QChar typed);

// Told when a box or cell is left with blank places between the characters
// typed.
QString blankInsideMessage();

} // namespace zui
