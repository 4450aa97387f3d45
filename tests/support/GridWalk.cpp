#include "tests/support/GridWalk.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DataTableView.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace ztest {

namespace {

QVariantList cellsOf(const zui::DataTable *table)
{
    QVariantList cells;
    cells << table->rowCount() << table->columnCount();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->value(r, c);
    return cells;
}

// The first (last) cell Tab stops at as row * columns + column, -1 when none.
int endStop(const zui::DataTable *table, bool last)
{
    const int cells = table->rowCount() * table->columnCount();
    for (int i = 0; i < cells; ++i) {
        const int p = last ? cells - 1 - i : i;
        if (table->isTabStop(p / table->columnCount(), p % table->columnCount()))
            return p;
    }
    return -1;
}

bool focusIn(const zui::DataTable *table)
{
    // The window's own focus: keys typed into it go there, also while a
    // list's pop-up that has just closed is still taken for the active window.
    QWidget *focus = table->window()->focusWidget();
    return focus && (focus == table || table->isAncestorOf(focus));
}

QString nameOf(const zui::DataTable *table)
{
    QString name = table->objectName();
    if (const QWidget *top = table->window())
        name = top->metaObject()->className() + QStringLiteral(" grid ") + name;
    return name;
}

void clickCell(zui::DataTable *table, int row, int column)
{
    const QModelIndex index = table->model()->index(row, column);
    table->view()->scrollTo(index);
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->view()->visualRect(index).center());
}

void typeKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->window()->windowHandle(), Qt::Key(key), modifiers);
}

void activate(QWidget *window)
{
    QWidget *top = window->window();
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top))
            qWarning("walkGridsByTab: the window could not be made active");
    }
}

// From the last cell (back: the first) with its editor open, the key leaves.
void leaveFromTheEnd(QWidget *window, zui::DataTable *table, bool back, QStringList &faults)
{
    const QString how = back ? QStringLiteral("Shift+Tab from its first cell")
                             : QStringLiteral("Tab from its last cell");
    const int p = endStop(table, !back);
    const int row = p / table->columnCount(), column = p % table->columnCount();
    clickCell(table, row, column);
    if (!focusIn(table) || table->currentRow() != row || table->currentColumn() != column)
        return; // the form took the click elsewhere (a message, another screen)
    typeKey(window, Qt::Key_1);
    const bool editing = table->isEditing();
    typeKey(window, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    if (table->isEditing())
        faults << QStringLiteral("%1: %2 left the editor open").arg(nameOf(table), how);
    if (focusIn(table) && table->currentRow() == row && table->currentColumn() == column) {
        faults << QStringLiteral("%1: %2%3 stayed on the cell")
                      .arg(nameOf(table), how, editing ? QStringLiteral(" (editor open)") : QString());
        return;
    }
    if (focusIn(table))
        return; // the focus went round the window and came back to the grid
    const QVariantList before = cellsOf(table);
    typeKey(window, Qt::Key_7);
    if (cellsOf(table) != before)
        faults << QStringLiteral("%1: a key typed after %2%3 changed the grid")
                      .arg(nameOf(table), how, editing ? QStringLiteral(" (editor open)") : QString());
}

} // namespace

QStringList walkGridsByTab(QWidget *window, QStringList *grids)
{
    QStringList faults;
    const QList<zui::DataTable *> tables = window->findChildren<zui::DataTable *>();
    for (const QPointer<zui::DataTable> table : tables) {
        if (!table || !table->isVisible() || !table->isEnabled() || table->isReadOnly())
            continue;
        // Back to the window (a message shown by the grid before took it).
        activate(window);
        // An empty list gets its first row as a clerk makes it: Insert.
        if (table->rowCount() == 0 && table->userRowEditing()) {
            QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            if (focusIn(table))
                typeKey(window, Qt::Key_Insert);
        }
        if (!table || endStop(table, false) < 0)
            continue;
        if (grids)
            *grids << nameOf(table);
        leaveFromTheEnd(window, table, false, faults);
        if (!table || !table->isVisible())
            continue;
        leaveFromTheEnd(window, table, true, faults);
        if (!table || !table->isVisible())
            continue;
        // Tab along the whole grid (a long one: its first few hundred cells).
        const int first = endStop(table, false);
        clickCell(table, first / table->columnCount(), first % table->columnCount());
        for (int step = 0; step < 300 && table && focusIn(table); ++step) {
            const int r = table->currentRow(), c = table->currentColumn();
            if (!table->isCellShown(r, c))
                faults << QStringLiteral("%1: Tab stopped on the unseen cell %2, %3").arg(nameOf(table)).arg(r).arg(c);
            else if (table->isCellReadOnly(r, c))
                faults
                    << QStringLiteral("%1: Tab stopped on the read-only cell %2, %3").arg(nameOf(table)).arg(r).arg(c);
            typeKey(window, Qt::Key_Tab);
        }
    }
    return faults;
}

} // namespace ztest
