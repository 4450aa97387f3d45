/*
 * Draws the parts that reports share, with flowLines() filling one area at a time and asking the
 * caller's function for a further page only while lines remain, so an empty list draws nothing and
 * no blank page trails the text.
 */
#include "shared/pdf/ReportPage.h"

namespace zpdf {

void drawTitleBand(PdfDocument &doc, const TitleBand &band, const QString &title, const QString &headerText)
{
    doc.setLineWidth(band.width);
    doc.setStroke(BandBlue);
    doc.line(band.x1, band.y, band.x2, band.y);
    doc.setFontSize(band.titleSize);
    doc.setFill(White);
    doc.text(band.titleX, band.titleY, title);
    doc.setFontSize(band.headerSize);
    doc.setFill(Red);
    doc.text(band.headerX, band.headerY, headerText);
}

void drawStandardBand(PdfDocument &doc, const QString &title, const QString &headerText, double titleX)
{
    TitleBand band = StandardBand;
    band.titleX = titleX;
    drawTitleBand(doc, band, title, headerText);
    doc.setFill(Black);
}

void flowLines(PdfDocument &doc, const QStringList &lines, double leading, FlowArea area,
               const std::function<FlowArea()> &nextPage)
{
    // Kept because nextPage may leave another size or colour set.
    const double size = doc.fontSize();
    const Rgb fill = doc.fill();
    qsizetype done = 0;
    while (done < lines.size()) {
        // Baselines top - leading, top - 2 leading, ... down to the floor;
        // at least one line per page, so the text always moves on.
        const qsizetype room = qMax<qsizetype>(1, qsizetype((area.top - area.floor) / leading + 1e-6));
        // An area from 570 to 54 at leading 12 takes 43 lines; the small addition above keeps a
        // quotient that rounding left just below a whole number from losing one. mid() stops at
        // the end of the list.
        doc.textLines(area.x, area.top, leading, lines.mid(done, room));
        done += room;
        if (done < lines.size()) {
            area = nextPage();
            doc.setFontSize(size);
            doc.setFill(fill);
        }
    }
}

void addPageAtEnd(PdfDocument &doc)
{
    doc.addPages(1);
    doc.setPage(doc.pageCount() - 1);
}

} // namespace zpdf
