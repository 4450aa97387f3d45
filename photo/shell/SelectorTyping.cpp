#include "photo/shell/SelectorTyping.h"

#include "shared/controls/CMultiColumnCombo.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

SelectorTyping::SelectorTyping(CMultiColumnCombo *combo, const QString &chosenText)
    : m_combo(combo)
{
    const QLineEdit *edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    m_text = edit->text();
    m_cursor = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        m_selectionStart = edit->selectionStart();
        m_selectionLength = int(edit->selectedText().size());
    }
    m_held = combo->GetDroppedState() || m_text != chosenText;
    // The caret in the box: its window's focus, also while another window
    // has the keyboard for a moment.
    m_standing = edit->window()->focusWidget() == edit;
    m_keptByBox = combo->IsTypedIn();
}

void SelectorTyping::restore() const
{
    QLineEdit *edit = m_combo ? m_combo->lineEdit() : nullptr;
    if (!edit || (!m_held && !m_standing) || keptByBox())
        return;
    const QSignalBlocker quiet(edit);
    int cursor = m_cursor;
    int start = m_selectionStart;
    int length = m_selectionLength;
    if (m_held) {
        if (edit->text() != m_text)
            edit->setText(m_text);
    } else {
        // The name may be another now: the whole of it stays selected, a
        // caret stays where it was as far as the name goes.
        const int size = int(edit->text().size());
        const bool whole = start == 0 && length == int(m_text.size()) && length > 0;
        if (whole) {
            length = size;
            cursor = cursor == 0 ? 0 : size;
        } else {
            cursor = std::min(cursor, size);
            start = std::min(start, size);
            length = std::min(length, size - std::max(start, 0));
        }
    }
    if (start < 0 || length <= 0)
        edit->setCursorPosition(cursor);
    else if (cursor == start)
        // Selected from its end back to the caret at its start.
        edit->setSelection(start + length, -length);
    else
        edit->setSelection(start, length);
}
