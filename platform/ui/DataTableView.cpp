#include "platform/ui/DataTableView.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableDelegate.h"
#include "platform/ui/VirtualKey.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace zui {

namespace {
// Milliseconds without a key after which typing on a refused cell is a new
// attempt.
constexpr qint64 RefusedAttemptPause = 1500;
} // namespace

DataTableView::DataTableView(DataTable *table)
    : QTableView(table)
    , m_table(table)
{
    // A click on the current cell does not start an edit by itself: the
    // delayed edit of a second click would ask the forms twice.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setCornerButtonEnabled(true);
}

bool DataTableView::event(QEvent *event)
{
    // Tab and Shift+Tab go from cell to cell of a grid that takes typing,
    // as the forms' key rules expect (the widget would otherwise hand the
    // focus to the next control before the table heard of the key); from
    // the last cell, or in a grid that is only read, they leave the grid.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !m_table->isReadOnly()) {
            key->accept();
            keyPressEvent(key);
            if (key->isAccepted())
                return true;
            // The widget hands the focus on; the key is used up by that
            // (passed on to the table's parents it would move it again).
            key->accept();
        }
    }
    return QTableView::event(event);
}

bool DataTableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!index.isValid() || state() == EditingState)
        return QTableView::edit(index, trigger, event);
    bool wouldOpen = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (trigger == AnyKeyPressed) {
        const auto *key = event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        if (!key || key->text().isEmpty() || !key->text().at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            wouldOpen = false;
    }
    if (trigger == AnyKeyPressed && wouldOpen && !m_table->isReadOnly()) {
        // A typed key goes into the current cell only when it can be seen,
        // and a cell the form has just refused takes the rest of the typing
        // without asking again. Either way the key is used up: looking for a
        // cell that starts with it would move the cursor, and the next key
        // would write over another cell.
        if (index == m_refused && m_refusedAt.isValid() && m_refusedAt.elapsed() < RefusedAttemptPause) {
            m_refusedAt.restart();
            return true;
        }
        if (!m_table->isCellShown(index.row(), index.column())) {
            m_refused = index;
            m_refusedAt.restart();
            m_table->refuseTyping(index, QStringLiteral("The cursor's cell is not shown: click the cell to type in."));
            return true;
        }
        if (!(model()->flags(index) & Qt::ItemIsEditable)) {
            m_refused = index;
            m_refusedAt.restart();
            const QString reason = m_table->m_readOnlyReasons.value(index.column());
            m_table->refuseTyping(index, reason.isEmpty() ? QStringLiteral("This cell cannot be changed.") : reason);
            return true;
        }
    }
    if (!wouldOpen || !(model()->flags(index) & Qt::ItemIsEditable)) {
        // In a read-only table a double click still shows a cell's list.
        if (wouldOpen && trigger == DoubleClicked && m_table->isReadOnly()
            && m_table->model()->listOpens(index.row(), index.column())) {
            m_table->openListEditor(index);
            return true;
        }
        return QTableView::edit(index, trigger, event);
    }
    // A double click opens the cell it is on, which becomes the current
    // one: a press the window system paired with an earlier one on this
    // spot may not have moved the cursor there (the grid had lost the
    // focus between them), and the typing must stand in the cell shown.
    if (trigger == DoubleClicked && index != currentIndex()) {
        setCurrentIndex(index);
        if (currentIndex() != index)
            return true; // the form kept the cursor where it was
    }
    bool cancel = false;
    const int focusLosses = m_focusLosses;
    emit m_table->beforeEdit(index.row(), index.column(), cancel);
    if (cancel) {
        // A refusal told in a window of its own was seen: the next key asks
        // again (the rest of this word went to that window).
        if (trigger == AnyKeyPressed && m_focusLosses == focusLosses) {
            m_refused = index;
            m_refusedAt.restart();
        }
        return true; // the key or click that asked for the edit is used up
    }
    if (!QTableView::edit(index, trigger, event))
        return false;
    // A cell of several lines opened by Return, F2 or a click is opened to
    // go on writing in it: the cursor at its end, nothing chosen, so that a
    // Return adds a line rather than replace the whole text. A typed key
    // still writes over the cell, as in every other cell.
    if (trigger != AnyKeyPressed)
        if (auto *plain = qobject_cast<QPlainTextEdit *>(m_table->m_editor))
            plain->moveCursor(QTextCursor::End);
    if (state() == EditingState)
        emit m_table->editStarted(index.row(), index.column());
    return true;
}

void DataTableView::keyPressEvent(QKeyEvent *event)
{
    // A key that types nothing ends a refused attempt: the next one is asked again.
    if (event->text().isEmpty() || !event->text().at(0).isPrint()) {
        m_refused = QPersistentModelIndex();
        m_refusedNoCell = false;
    }
    if (m_table->processKey(event, nullptr))
        return;
    // A key typed with no cell current goes nowhere unasked.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && m_table->typedWithoutCell(event))
        return;
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Past the last cell: the focus moves on to the next control.
        event->ignore();
        return;
    }
    m_table->m_forwarding = true;
    QTableView::keyPressEvent(event);
    m_table->m_forwarding = false;
}

void DataTableView::keyReleaseEvent(QKeyEvent *event)
{
    // The key is over once released, also on a cell not being edited: the
    // same key pressed again at once is a new press.
    m_table->m_lastKey = nullptr;
    QTableView::keyReleaseEvent(event);
}

void DataTableView::focusOutEvent(QFocusEvent *event)
{
    ++m_focusLosses;
    QTableView::focusOutEvent(event);
}

void DataTableView::focusInEvent(QFocusEvent *event)
{
    // A key whose release went to another control is over too: the next
    // press here is a new one, whatever its time stamp.
    m_table->m_lastKey = nullptr;
    QTableView::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        const bool back = event->reason() == Qt::BacktabFocusReason;
        // A grid that takes typing but has no cell for it and takes no new
        // rows is no place for Tab to stop: the focus goes on past it.
        if (!m_table->isReadOnly() && !m_table->userRowEditing() && m_table->nextTabStop(-1, 1, true) < 0) {
            focusNextPrevChild(!back);
            return;
        }
        m_table->enteredByTab(back);
    }
}

void DataTableView::mousePressEvent(QMouseEvent *event)
{
    int button = 0;
    if (event->button() == Qt::LeftButton)
        button = 1;
    else if (event->button() == Qt::RightButton)
        button = 2;
    else if (event->button() == Qt::MiddleButton)
        button = 4;
    const QPoint inTable = viewport()->mapTo(m_table, event->position().toPoint());
    emit m_table->mouseDown(button, VirtualKey::shiftState(event->modifiers()), inTable.x(), inTable.y());
    const QModelIndex index = indexAt(event->position().toPoint());
    m_refused = QPersistentModelIndex();
    m_refusedNoCell = false;
    m_pressed = index;
    m_pressedOnMark = false;
    QTableView::mousePressEvent(event);
    m_pressedOnMark = event->button() == Qt::LeftButton && onDropMark(index, event->position().toPoint());
}

void DataTableView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index == m_pressed;
    QTableView::mouseReleaseEvent(event);
    // A click on the drop-down mark of a list cell opens its list. It opens
    // once the button is up: a list opened at the press would take the
    // release that follows on a real display for a click outside it, and
    // close again at once.
    const bool openList = click && m_pressedOnMark && onDropMark(index, event->position().toPoint());
    m_pressedOnMark = false;
    if (click)
        emit m_table->cellClicked(index.row(), index.column());
    if (openList && currentIndex() == index && onDropMark(index, event->position().toPoint()))
        m_table->openListEditor(index);
}

bool DataTableView::onDropMark(const QModelIndex &index, const QPoint &point) const
{
    return index.isValid() && state() != EditingState && m_table->model()->listOpens(index.row(), index.column())
           && DataTableDelegate::dropMarkRect(visualRect(index)).contains(point);
}

void DataTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (editor == m_table->m_editor || !m_table->m_editor)
        m_table->editorClosed();
}

void DataTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current != m_refused)
        m_refused = QPersistentModelIndex();
    // The drop-down mark follows the current cell.
    if (previous.isValid())
        viewport()->update(visualRect(previous));
    if (current.isValid()) {
        viewport()->update(visualRect(current));
        emit m_table->currentCellChanged(current.row(), current.column());
    }
}

void DataTableView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    const QList<int> rows = m_table->selectedRows();
    if (!rows.isEmpty()) {
        m_table->m_hadRowSelection = true;
        for (const QItemSelectionRange &range : selected)
            if (range.left() == 0 && range.right() == model()->columnCount() - 1) {
                emit m_table->rowSelected(range.top());
                break;
            }
    } else if (m_table->m_hadRowSelection) {
        m_table->m_hadRowSelection = false;
        emit m_table->rowDeselected();
    }
}

} // namespace zui
