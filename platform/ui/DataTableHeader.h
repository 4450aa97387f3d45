#pragma once

#include <QHeaderView>

namespace zui {

class DataTableModel;

// The column heading band of a DataTable: above the column headings a band
// of group captions, one caption spanning the neighbouring columns that
// share it; the headings keep a height of their own when one is set.
class DataTableHeader : public QHeaderView
{
    Q_OBJECT

public:
    DataTableHeader(DataTableModel *model, QWidget *parent = nullptr);

    // Pixels of the heading band without the groups; -1 fits the texts.
    void setHeadingHeight(int pixels);
    int headingHeight() const { return m_headingHeight; }
    bool hasGroups() const;
    int groupBandHeight() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    DataTableModel *m_model;
    int m_headingHeight = -1;
};

} // namespace zui
