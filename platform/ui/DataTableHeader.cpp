/*
 * Draws a horizontal header with a band of group captions above the column headings. Headings and
 * groups are read from the model for each size request and paint, so no copy of them is kept here.
 * sizeHint adds the band to the heading height, paintSection starts grouped columns below it, and
 * paintEvent then draws the captions into it; the three agree because they take the height from
 * groupBandHeight.
 */
#include "platform/ui/DataTableHeader.h"

#include "platform/ui/DataTableModel.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace zui {

DataTableHeader::DataTableHeader(DataTableModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_model(model)
{
    setSectionsClickable(true);
    setHighlightSections(true);
    setDefaultAlignment(Qt::AlignCenter);
    setTextElideMode(Qt::ElideRight);
}

void DataTableHeader::setHeadingHeight(int pixels)
{
    m_headingHeight = pixels;
    updateGeometry();
    viewport()->update();
}

bool DataTableHeader::hasGroups() const
{
    // Hidden columns count too, so hiding the last visible member of a group does not change the
    // band.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_model->column(c).group.isEmpty())
            return true;
    return false;
}

int DataTableHeader::groupBandHeight() const
{
    return hasGroups() ? fontMetrics().height() + 8 : 0;
}

QSize DataTableHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    int heading = m_headingHeight;
    if (heading < 0) {
        // Enough for the tallest heading (headings may hold line breaks).
        int lines = 1;
        // A heading with two line breaks counts as three lines; the base class's height remains
        // the lower limit.
        for (int c = 0; c < m_model->columnCount(); ++c)
            lines = std::max<int>(lines, int(m_model->column(c).heading.count(QLatin1Char('\n'))) + 1);
        heading = std::max(s.height(), lines * fontMetrics().lineSpacing() + 8);
    }
    s.setHeight(heading + groupBandHeight());
    return s;
}

void DataTableHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    // Columns under a group caption leave the band above them to it.
    opt.rect = rect;
    // A column without a group keeps the full height, band included.
    if (logicalIndex >= 0 && logicalIndex < m_model->columnCount() && !m_model->column(logicalIndex).group.isEmpty())
        opt.rect.setTop(rect.top() + groupBandHeight());
    // A heading wider than its column ends in "..." as a cell's text does,
    // rather than being cut at both ends around its middle.
    QFont font = this->font();
    // A section in the On state is measured in bold, whose wider letters leave less room before
    // the text must be shortened.
    if (opt.state & QStyle::State_On)
        font.setBold(true);
    const QFontMetrics metrics(font);
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
    QStringList lines = opt.text.split(QLatin1Char('\n'));
    // Shortened line by line, so one long line does not cost the others their text.
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, room);
    opt.text = lines.join(QLatin1Char('\n'));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void DataTableHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    const int band = groupBandHeight();
    if (band == 0 || count() == 0)
        return;
    QPainter painter(viewport());
    QFont bold = font();
    bold.setBold(true);
    int visual = 0;
    // Walks the columns in their order on screen, so a moved column joins its new neighbours. With
    // groups A, A, a hidden B and A, the run goes from 0 to 3 and gets one caption.
    while (visual < count()) {
        const int logical = logicalIndex(visual);
        const QString group = m_model->column(logical).group;
        if (isSectionHidden(logical) || group.isEmpty()) {
            ++visual;
            continue;
        }
        int last = visual;
        while (last + 1 < count()) {
            const int next = logicalIndex(last + 1);
            if (isSectionHidden(next)) {
                ++last;
                continue;
            }
            if (m_model->column(next).group != group)
                break;
            ++last;
        }
        // Hidden columns at the end leave the run again, so that its right edge is measured at a
        // visible one.
        while (last > visual && isSectionHidden(logicalIndex(last)))
            --last;
        const int x0 = sectionViewportPosition(logical);
        const int lastLogical = logicalIndex(last);
        const int x1 = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(x0, 0, x1 - x0, band);
        opt.section = logical;
        opt.position = QStyleOptionHeader::Middle;
        opt.text = group;
        opt.textAlignment = Qt::AlignCenter;
        painter.setFont(bold);
        style()->drawControl(QStyle::CE_HeaderSection, &opt, &painter, this);
        QStyleOptionHeader label = opt;
        label.rect = opt.rect.adjusted(4, 0, -4, 0);
        style()->drawControl(QStyle::CE_HeaderLabel, &label, &painter, this);
        visual = last + 1;
    }
}

} // namespace zui
