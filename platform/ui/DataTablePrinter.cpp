/*
 * Draws a table onto a printer's pages as fills, grid lines and text, working in page pixels. One
 * print() begins and ends a painter of its own and hands the drawing to the other, which works on
 * a painter already begun. That one first fixes the scale, the fonts and the list of shown
 * columns, then walks down the page with a single running y. Headings and rows both move y on, and
 * a row that no longer fits starts a new page at y = 0.
 */
#include "platform/ui/DataTablePrinter.h"

#include "platform/text/PlainText.h"
#include "platform/ui/DataTableModel.h"

#include <QPainter>
#include <QPrinter>

namespace zui {

namespace {
struct PrintColumn
{
    // The table's own column number, which differs from the position in the list once a hidden
    // column has been skipped.
    int column;
    double width; // page pixels
};
} // namespace

// False without a printer or when the painter cannot begin on it; otherwise the result of ending
// the painter.
bool DataTablePrinter::print(QPrinter *printer, const QString &heading, const QString &subHeading,
                             const DataTable::PrintOptions &options) const
{
    QPainter p;
    if (!printer || !p.begin(printer))
        return false;
    print(p, printer, heading, subHeading, options);
    return p.end();
}

// Needs a valid printer, as its resolution and page layout are read unchecked. The painter's font
// and pen are left changed.
void DataTablePrinter::print(QPainter &p, QPrinter *printer, const QString &heading, const QString &subHeading,
                             const DataTable::PrintOptions &options) const
{
    const DataTableModel *m = m_table->model();
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    // Starts at 0,0 because the painter's origin on a printer is the corner of the printable area,
    // not of the paper.
    const QRectF area(0, 0, page.width(), page.height());
    // Table units are pixels of a 96 dpi screen.
    double unit = printer->resolution() / 96.0;
    // Taken before unit shrinks below, so the padding keeps its full size on a scaled print.
    const double pad = 3 * unit;

    QList<PrintColumn> columns;
    double total = 0;
    const double headingsWidth = options.rowHeadings ? 100 * unit : 0;
    for (int c = 0; c < m_table->columnCount(); ++c) {
        if (m_table->isColumnHidden(c))
            continue;
        const double w = m_table->columnWidth(c) * unit;
        columns.append({c, w});
        total += w;
    }
    // Columns are only ever shrunk: without row headings, 1500 pixels of columns on a 1000 pixel
    // page give 0.67, while 800 pixels stay at 1.
    const double fit = total + headingsWidth > area.width() ? area.width() / (total + headingsWidth) : 1.0;
    for (PrintColumn &pc : columns)
        pc.width *= fit;
    // Row heights and grid lines shrink less than the columns: a fit of 0.5 still leaves them at
    // 0.6.
    unit *= fit < 1 ? std::max(fit, 0.6) : 1.0;

    QFont base = m_table->font();
    // The text stops shrinking at a fit of 0.75: 0.8 gives 7.2 points, 0.5 gives 6.75.
    base.setPointSizeF(std::max(6.0, 9.0 * std::max(fit, 0.75)));
    QFont bold = base;
    bold.setBold(true);
    QFont title = base;
    title.setPointSizeF(14);
    title.setBold(true);
    const QPen gridPen(QColor(150, 150, 150), unit * 0.75);

    double y = 0;
    // Draws at the current y and moves it below the headings, so the caller goes on from there.
    // With column headings off, the group captions are left out too.
    auto printHeadings = [&]() {
        if (!options.columnHeadings)
            return;
        p.setFont(bold);
        // Measured for the printer, so heights come out in page pixels.
        const QFontMetricsF fm(bold, printer);
        const double lineH = fm.lineSpacing();
        bool groups = false;
        int lines = 1;
        for (const PrintColumn &pc : columns) {
            groups = groups || !m->column(pc.column).group.isEmpty();
            lines = std::max<int>(lines, int(m->column(pc.column).heading.count(QLatin1Char('\n'))) + 1);
        }
        double x = headingsWidth;
        if (groups) {
            int i = 0;
            while (i < columns.size()) {
                const QString g = m->column(columns[i].column).group;
                int j = i;
                double w = columns[i].width;
                // Neighbouring shown columns of the same group share one box: groups A, A, B, A
                // give three boxes, the first two columns wide.
                while (j + 1 < columns.size() && m->column(columns[j + 1].column).group == g) {
                    ++j;
                    w += columns[j].width;
                }
                const QRectF r(x, y, w, lineH + 2 * pad);
                if (!g.isEmpty()) {
                    p.fillRect(r, QColor(225, 225, 225));
                    p.setPen(gridPen);
                    p.drawRect(r);
                    p.setPen(Qt::black);
                    p.drawText(r.adjusted(pad, 0, -pad, 0), Qt::AlignCenter, g);
                }
                x += w;
                i = j + 1;
            }
            y += lineH + 2 * pad;
        }
        double h = lines * lineH + 2 * pad;
        // The tallest wrapped heading sets the height of the whole row of headings.
        for (const PrintColumn &pc : columns) {
            // Headings wider than their column break into lines.
            const QRectF need = fm.boundingRect(QRectF(0, 0, std::max(1.0, pc.width - 2 * pad), 1e6),
                                                Qt::AlignCenter | Qt::TextWordWrap, m->column(pc.column).heading);
            h = std::max(h, need.height() + 2 * pad);
        }
        x = headingsWidth;
        for (const PrintColumn &pc : columns) {
            const QRectF r(x, y, pc.width, h);
            p.fillRect(r, QColor(235, 235, 235));
            p.setPen(gridPen);
            p.drawRect(r);
            p.setPen(Qt::black);
            p.drawText(r.adjusted(pad, 0, -pad, 0), Qt::AlignCenter | Qt::TextWordWrap, m->column(pc.column).heading);
            x += pc.width;
        }
        y += h;
    };

    // First page: the headings of the print.
    if (!heading.isEmpty()) {
        p.setFont(title);
        const double h = QFontMetricsF(title, printer).lineSpacing();
        p.drawText(QRectF(0, y, area.width(), h), Qt::AlignLeft | Qt::AlignVCenter, heading);
        y += h + pad;
    }
    if (!subHeading.isEmpty()) {
        p.setFont(bold);
        const double h = QFontMetricsF(bold, printer).lineSpacing();
        p.drawText(QRectF(0, y, area.width(), h), Qt::AlignLeft | Qt::AlignVCenter, subHeading);
        y += h + pad;
    }
    if (!heading.isEmpty() || !subHeading.isEmpty())
        y += 2 * pad;
    printHeadings();

    const double defaultHeight = QFontMetricsF(base, printer).lineSpacing() + 2 * pad;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const int units = m->rowHeight(r);
        // An unset height (-1) takes the default, and a height of 0 still gets one pixel.
        double h = units >= 0 ? std::max(1.0, units * unit) : defaultHeight;
        // Rows are not split. Without y > 0, a row taller than the page would leave an empty page
        // before it when nothing stands above.
        if (y + h > area.height() && y > 0) {
            printer->newPage();
            y = 0;
            printHeadings();
        }
        double x = 0;
        if (options.rowHeadings) {
            const QRectF rr(x, y, headingsWidth, h);
            p.fillRect(rr, QColor(235, 235, 235));
            if (options.gridLines) {
                p.setPen(gridPen);
                p.drawRect(rr);
            }
            p.setPen(Qt::black);
            p.setFont(bold);
            p.drawText(rr.adjusted(pad, 1, -pad, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m->rowHeading(r));
            x += headingsWidth;
        }
        for (const PrintColumn &pc : columns) {
            const QRectF cell(x, y, pc.width, h);
            const QColor back = m->backColor(r, pc.column);
            if (back.isValid())
                p.fillRect(cell, back);
            if (options.gridLines) {
                p.setPen(gridPen);
                p.drawRect(cell);
            }
            const QString text = ztext::withLineFeeds(m->text(r, pc.column));
            if (!text.isEmpty()) {
                p.setFont(m->font(r, pc.column, base));
                const QColor fore = m->textColor(r, pc.column);
                p.setPen(fore.isValid() ? fore : QColor(Qt::black));
                Qt::Alignment a = m->alignment(r, pc.column);
                // In a row clearly taller than one line the text starts at the top, keeping its
                // horizontal alignment: with a default of 40 pixels, from just over 60.
                if (h > defaultHeight * 1.5)
                    a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                // The clip cuts off wrapped text that is too long for the cell; restoring lifts it
                // before the next cell is drawn.
                p.save();
                p.setClipRect(cell);
                p.drawText(cell.adjusted(pad, pad / 2, -pad, -pad / 2), int(a) | Qt::TextWordWrap, text);
                p.restore();
            }
            x += pc.width;
        }
        y += h;
    }
}

} // namespace zui
