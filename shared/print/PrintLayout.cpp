/*
 * Measures and draws the heading of a printed page and keeps the fonts for what follows.
 * PrintPageHeader() works out the page rectangle and pen from the device's resolution, makes the
 * four global fonts from the height of the painter's current one, prints the titles and gives the
 * painter its font back. The fonts are program-wide, so a later call for another device replaces
 * them.
 */
#include "shared/print/PrintLayout.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

std::optional<QFont> PrintFontNormal;
std::optional<QFont> PrintFontBold;
std::optional<QFont> PrintFontSmall;
std::optional<QFont> PrintFontSmallBold;

namespace {

// An "Arial" font whose cell (ascent and descent) is height device pixels
// high on device, as a font asked for by a positive height.
QFont printFont(QPaintDevice *device, int height, int weight)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Weight(weight));
    const int wanted = qMax(1, height);
    font.setPixelSize(wanted);
    const int cell = QFontMetrics(font, device).height();
    // One proportional correction: if 100 pixels were wanted and the cell came out at 115, the
    // size becomes 100 * 100 / 115, rounded to 87.
    if (cell > 0 && cell != wanted)
        font.setPixelSize(qMax(1, qRound(double(wanted) * wanted / cell)));
    return font;
}

} // namespace

void SelectPrintFont(QPainter *painter, const std::optional<QFont> &font)
{
    if (font)
        painter->setFont(*font);
}

void DeletePrintFonts()
{
    PrintFontNormal.reset();
    PrintFontBold.reset();
    PrintFontSmall.reset();
    PrintFontSmallBold.reset();
}

QSize GetPrintTextExtent(QPainter *painter, const QString &text)
{
    const QFontMetrics metrics(painter->font(), painter->device());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void PrintPageHeader(QPainter *painter, double a, double b, const QString &title1, const QString &title2,
                     const QString &title3, PrintRect *pageRect, int *penWidth)
{
    QPaintDevice *device = painter->device();
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    const int left = dpiX / 2;
    const int top = dpiY;
    const int right = int(dpiX * (a + 1));
    const int bottom = int(dpiY * (b + 1));
    // Multiplied before dividing to keep the whole-number result: 600 dpi gives 5, while 100 dpi
    // gives 0 and falls back to 3.
    int pen = dpiX * 3 / 360;
    if (pen == 0)
        pen = 3;

    // Taken from the font the painter has on entry, so a small print font still selected at the
    // next call would make all four fonts smaller again.
    const int h = GetPrintTextExtent(painter, QStringLiteral("X")).height();
    PrintFontNormal = printFont(device, h, 400);
    PrintFontBold = printFont(device, h, 700);
    PrintFontSmall = printFont(device, 2 * h / 3, 400);
    PrintFontSmallBold = printFont(device, 2 * h / 3, 700);

    const QFont kept = painter->font();
    painter->setFont(*PrintFontBold);
    const int c = (right - left) / 2;
    const QFontMetrics metrics(*PrintFontBold, device);
    const QSize s1 = GetPrintTextExtent(painter, title1);
    const QSize s2 = GetPrintTextExtent(painter, title2);
    const QSize s3 = GetPrintTextExtent(painter, title3);
    // Positions are the titles' top-left corners.
    const int y1 = s1.height() / 2;
    const int y2 = y1 + s2.height();
    const int y3 = y2 + s3.height();
    // drawText() takes a baseline, hence the ascent added to each top.
    painter->drawText(c - s1.width() / 2, y1 + metrics.ascent(), title1);
    painter->drawText(c - s2.width() / 2, y2 + metrics.ascent(), title2);
    painter->drawText(c - s3.width() / 2, y3 + metrics.ascent(), title3);
    painter->setFont(kept);

    if (pageRect)
        *pageRect = PrintRect{left, top, right, bottom};
    if (penWidth)
        *penWidth = pen;
}
