#pragma once

#include <QElapsedTimer>
#include <QTableView>

namespace zui {

class DataTable;

// The visible part of a DataTable: hands its keys, clicks and edits to the
// table so that the forms hear of them before the view acts.
class DataTableView : public QTableView
{
    Q_OBJECT
    friend class DataTable;

public:
    explicit DataTableView(DataTable *table);

    void commitEditor(QWidget *editor) { commitData(editor); }
    void closeEditorNow(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) { closeEditor(editor, hint); }
    void baseKeyPress(QKeyEvent *event) { QTableView::keyPressEvent(event); }
    void refreshGeometry() { updateGeometries(); }
    // Opens the editor of a cell as a double click would (the forms' before
    // edit still decides).
    bool openEditor(const QModelIndex &index) { return edit(index, AllEditTriggers, nullptr); }
    // Opens the editor of a cell for a typed key, which goes into it.
    bool editFor(const QModelIndex &index, QEvent *key) { return edit(index, AnyKeyPressed, key); }
    // Hands the focus to the next (previous) control, as Tab past the last
    // cell does.
    void leave(bool next) { focusNextPrevChild(next); }

protected:
    bool event(QEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    // The point lies on the drop-down mark of a list cell that can be edited.
    bool onDropMark(const QModelIndex &index, const QPoint &point) const;

    DataTable *m_table;
    QPersistentModelIndex m_pressed;
    bool m_pressedOnMark = false;
    // A cell whose edit the form refused for a typed key: the keys typed on
    // after it are the same attempt and are not asked about again.
    QPersistentModelIndex m_refused;
    // When the last key of that attempt came: after a pause the typing is a
    // new attempt, asked about again.
    QElapsedTimer m_refusedAt;
    // Times the grid lost the focus: a refusal that took it (a message box)
    // was seen, and the next key is a new attempt.
    int m_focusLosses = 0;
    // The same for keys typed where no cell takes them.
    bool m_refusedNoCell = false;
};

} // namespace zui
