#pragma once

#include <QStyledItemDelegate>

namespace zui {

class DataTable;

// Draws the cells of a DataTable (colours, bold, bars, the drop-down mark of
// the current cell) and makes their editors: a masked line, a list with
// typing, or several lines.
class DataTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DataTableDelegate(DataTable *table);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The rectangle of the drop-down mark in a cell's rectangle.
    static QRect dropMarkRect(const QRect &cell);
    // The text an editor holds.
    static QString editorText(QWidget *editor);
    // Whether an editor holds other text than it opened with.
    static bool editorChanged(QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataTable *m_table;
};

} // namespace zui
