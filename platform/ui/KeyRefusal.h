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

// A text a box or cell cannot keep when it is left (a name that is no
// entry of its list, a date or an amount that is none, a masked text with a
// blank place inside) is told in a message the user answers, not in a note
// that the next key or the focus change closes. The box then shows what it
// holds (the entry, date or amount it had) and takes the focus back with
// its text selected, so that the correction is typed where the refused text
// was.
//
// Whether that can be told now: the box is shown in the active window and
// no other window waits for an answer. Not while the box's window goes
// (hidden, closed, taken down) or another program or message has the
// keyboard: the box then keeps what was typed, to be settled when it is
// left for good.
bool canTellRefusal(const QWidget *box);
// The message, then the box's focus back with its text selected.
void tellRefusedText(QWidget *box, const QString &why);

// Why a list box that takes a choice from its list shows again the entry
// chosen, when it was left holding the name of another entry typed (or
// completed by the box) but never chosen.
QString typedButNotChosenText(const QString &typed);

// Settles what was typed into the shown masked, date and money boxes under
// root, as leaving each does, before a save that may come without the box
// being left (a question answered while the cursor is still in it): false
// at the first box that refused its text.
bool settleTypedBoxes(QWidget *root);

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
// Why a box whose every place is filled takes no more.
QString fullBoxText();

} // namespace zui
