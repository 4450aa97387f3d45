/*
 * Describes the focused control's caret and selection as text, and predicts which row a list takes
 * when it closes. beforeReload() notes the pointed row's key and afterReload() looks for it among
 * the new rows. A key that is missing sets m_gone, which returnChooses() and closingShows()
 * consult until keyPressed() clears it. Rows are matched by key text, since a reload can move
 * them.
 */
#include "tests/support/TypingState.h"

#include "shared/controls/CMultiColumnCombo.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

namespace ztest {

QStringList typingFocus(QWidget *window)
{
    QStringList state;
    QWidget *focus = window->focusWidget();
    state << QStringLiteral("focus ")
                 + (focus ? focus->objectName() + QLatin1Char('/') + focus->metaObject()->className()
                          : QStringLiteral("none"));
    // An empty line has nothing selected, so it falls to the second branch and reads "caret 0
    // selection -1+0".
    if (auto *line = qobject_cast<QLineEdit *>(focus);
        line && line->hasSelectedText() && line->selectedText() == line->text())
        state << (line->cursorPosition() == 0 ? QStringLiteral("all selected, caret at the start")
                                              : QStringLiteral("all selected, caret at the end"));
    else if (line)
        state << QStringLiteral("caret %1 selection %2+%3")
                     .arg(line->cursorPosition())
                     .arg(line->selectionStart())
                     .arg(line->selectedText().size());
    // The second number is the selection's end here, not its length; with nothing selected both
    // equal the caret.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        state << QStringLiteral("caret %1 selection %2-%3")
                     .arg(plain->textCursor().position())
                     .arg(plain->textCursor().selectionStart())
                     .arg(plain->textCursor().selectionEnd());
    return state;
}

ListClosingOracle::ListClosingOracle(const CMultiColumnCombo *combo)
    : m_combo(combo)
{
}

QString ListClosingOracle::keyOfItem(int item) const
{
    const int row = m_combo->GetItemRow(item);
    return row < 0 ? QString() : m_combo->GetCellText(row, m_combo->GetKeyColumn());
}

QString ListClosingOracle::pointedKey() const
{
    // What Return would take: the row under the mouse or gone to, as the
    // dropped list shows it.
    const QAbstractItemView *view = m_combo->listView();
    const QModelIndex current = view && m_combo->GetDroppedState() ? view->currentIndex() : QModelIndex();
    const int item = current.isValid() ? current.row() : m_combo->GetCurSel();
    return item >= 0 ? keyOfItem(item) : QString();
}

void ListClosingOracle::beforeReload()
{
    m_pointedBefore = m_combo->GetDroppedState() ? pointedKey() : QString();
}

void ListClosingOracle::afterReload()
{
    // With no row pointed at, or the list closed by the reload, m_gone and both counts stay as
    // they were.
    if (m_pointedBefore.isEmpty() || !m_combo->GetDroppedState())
        return;
    bool listed = false;
    for (int k = 0; k < m_combo->GetCount() && !listed; ++k)
        listed = keyOfItem(k) == m_pointedBefore;
    if (listed) {
        ++m_followed;
    } else {
        ++m_lost;
        m_gone = true;
    }
}

void ListClosingOracle::keyPressed(bool typesOrMoves)
{
    // A key that only moves the caret in a dropped list keeps m_gone.
    if (typesOrMoves || !m_combo->GetDroppedState())
        m_gone = false;
}

QString ListClosingOracle::returnChooses() const
{
    // A row pointed at now wins even while m_gone is still set.
    if (const QString pointed = pointedKey(); !pointed.isEmpty())
        return pointed;
    if (m_gone || m_combo->GetCount() == 0)
        return QString();
    return keyOfItem(0);
}

QString ListClosingOracle::closingShows(QString *row) const
{
    // The list closes on the row gone to in it (the mouse over another
    // one chooses nothing unless clicked).
    QString key = m_combo->GetCurSel() >= 0 ? keyOfItem(m_combo->GetCurSel()) : QString();
    // With rows listed, none selected and m_gone false, a box holding "ab" takes the first row,
    // while an empty box stays empty.
    const bool kept = key.isEmpty() && (m_gone || m_combo->GetCount() == 0 || m_combo->GetWindowText().isEmpty());
    if (key.isEmpty() && !kept)
        key = keyOfItem(0);
    if (row)
        *row = kept ? QString() : key;
    if (kept)
        return m_combo->GetWindowText();
    // The row is found by its key, but the text comes from column 0, which may be another column.
    const int r = m_combo->FindExactRow(m_combo->GetKeyColumn(), key);
    return m_combo->GetCellText(r, 0);
}

} // namespace ztest
