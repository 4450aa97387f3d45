#pragma once

#include <QStringList>

class CMultiColumnCombo;
class QWidget;

namespace ztest {

// Where the user stands in a window and what of the typing there a reload
// could disturb: the control with the window's focus (also while another
// window has the keyboard for a moment), and in a line or text box its
// caret and selection. A name selected whole reads so whatever its length.
QStringList typingFocus(QWidget *window);

// What a key that closes a multi-column list's dropped list chooses and
// shows, by the rule of every program's lists, while the list's rows are
// read again between the keys (another workstation saved): the oracle of
// the typing walks. It remembers, from the walk's own steps, the row the
// user pointed at (by the combo's key column) and whether it went from the
// list as the rows were read again; it never asks the combo what it
// remembers itself.
//
// - Return chooses the row pointed at while the list holds it; with none
//   pointed at, the list's first row; nothing where the row pointed at went
//   from the list as it was read again (deleted, renamed to what the
//   typing no longer matches), until the user types or moves in the list,
//   nor where the list is empty. The box then shows the row chosen, or
//   keeps its text.
// - Escape, Tab or a click outside close the list on the row pointed at;
//   with none, on the list's first row (shown, as the list shows its
//   choice, not told to the form but in the scheduler), unless the row
//   pointed at went from the list, the list is empty or the box is: then
//   the box keeps its text and nothing is chosen.
class ListClosingOracle
{
public:
    explicit ListClosingOracle(const CMultiColumnCombo *combo);

    // Around a reading of the rows (SetRows, a refresh).
    void beforeReload();
    void afterReload();
    // After a key of the user's in the box: whether it changed the text or
    // moved in the list (a letter; a Backspace that deleted something; Up,
    // Down in a list that has rows; a key that closed or dropped the list),
    // or left both as they were (the caret moved, a Backspace at the start).
    void keyPressed(bool typesOrMoves);

    // The key column's text of the row Return would choose; empty for none.
    QString returnChooses() const;
    // The text the box shows once the list closed otherwise; the row shown
    // (its key) in *row, empty for none.
    QString closingShows(QString *row = nullptr) const;
    // The row pointed at went from the list and the user did nothing since.
    bool pointedGone() const { return m_gone; }
    // The row pointed at (its key), as the combo shows it now; empty for none.
    QString pointedKey() const;
    // What happened, for the walks to tell that they met it.
    int followed() const { return m_followed; }
    int lost() const { return m_lost; }

private:
    QString keyOfItem(int item) const;

    const CMultiColumnCombo *m_combo;
    QString m_pointedBefore;
    bool m_gone = false;
    int m_followed = 0;
    int m_lost = 0;
};

} // namespace ztest
