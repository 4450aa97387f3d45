#pragma once

#include "shared/pdf/PdfDocument.h"

#include <functional>

namespace zpdf {

// The coloured band at the top of a report: a wide line in the band colour,
// the title in white and the installation's report header text in red.
struct TitleBand
{
    double x1, x2, y;            // the line
    double width;                // its width (the band's height)
    double titleX, titleY, titleSize;
    double headerX, headerY, headerSize;
};

// The band most reports carry: 50 to 550 at 750, 40 high (730 to 770).
inline constexpr TitleBand StandardBand{50, 550, 750, 40, 50, 740, 18, 450, 740, 14};

// Paints the band and its two texts; the fill colour is left red.
void drawTitleBand(PdfDocument &doc, const TitleBand &band, const QString &title, const QString &headerText);
// The standard band with the title at titleX; the fill colour goes back to
// black.
void drawStandardBand(PdfDocument &doc, const QString &title, const QString &headerText, double titleX = 50);

// Where a block of lines runs: the first line one leading below top at x,
// no baseline lower than floor.
struct FlowArea
{
    double x;
    double top;
    double floor;
};

// Shows lines one leading apart in area, in the font size and colour set
// now. Lines that would go below the floor continue in the area that
// nextPage gives after it has added and prepared a further page; the font
// size and colour are set again there.
void flowLines(PdfDocument &doc, const QStringList &lines, double leading, FlowArea area,
               const std::function<FlowArea()> &nextPage);

// Adds a letter-size page at the end and makes it current.
void addPageAtEnd(PdfDocument &doc);

} // namespace zpdf
