#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

namespace zui {

// A key a box or a cell cannot take is never dropped without a word: the
// computer beeps and a note by the place the key went to says why (a box
// that only shows a value, a place of a mask that takes digits, a cell the
// form fills itself). The note goes by itself, like a tool tip, and takes
// neither the focus nor the keys typed on.
void tellRefusedKey(QWidget *where, const QString &why, const QRect &area = QRect());

// The notes shown so far in this process and the last one's text, for the
// tests that check that no key went unanswered.
int refusedKeyCount();
QString lastRefusedKey();

// Watches a box of one line: a character typed that neither changes its
// text nor is refused by a form's handler (a full box, a place of a mask
// that takes no such character, a box that only shows a value) is told as
// above. What the box does with keys stays as it was.
void tellRefusedTyping(QLineEdit *line);

// Why a read-only box takes no typing, and why a place of a mask refuses a
// character.
QString readOnlyBoxText();
// Why a grid's identifier cell takes no typing: the save gives identifiers
// (a typed one would change whose row it is).
QString givenBySaveText();
QString maskRefusalText(QChar maskLetter);

} // namespace zui
