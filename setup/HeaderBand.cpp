/*
 * Paints the shared parts of the header pictures with a painter the caller owns. drawBackground
 * fills from edge to edge, so it has to run before the panels, tiles and labels that lie on it.
 * Tiles and flat buttons are put together from drawPicture and drawLabel. Only drawPanel and
 * drawPicture put the painter's state back; the other functions may leave their own pen, brush or
 * font set.
 */
#include "setup/HeaderBand.h"
#include "setup/PictureIcons.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace zsetup::band {

using namespace icons;

namespace {
// Used for the top of the bar and again for the lower end of a panel's fill; with two different
// values a seam would show where they meet.
const QColor BarTop(244, 248, 249);
const QColor BarBottom(214, 226, 230);
} // namespace

void drawBackground(QPainter &p, const QSize &size, int bandBottom, int barBottom, const QPointF &glow)
{
    const int width = size.width();
    QLinearGradient sky(QPointF(0, 0), QPointF(0, bandBottom));
    sky.setColorAt(0, QColor(18, 52, 86));
    sky.setColorAt(1, QColor(28, 84, 122));
    p.fillRect(QRect(0, 0, width, bandBottom), sky);
    QRadialGradient light(glow, 520);
    light.setColorAt(0, QColor(255, 255, 255, 38));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, width, bandBottom), light);

    QLinearGradient bar(QPointF(0, bandBottom), QPointF(0, barBottom));
    bar.setColorAt(0, BarTop);
    bar.setColorAt(1, BarBottom);
    p.fillRect(QRect(0, bandBottom, width, barBottom - bandBottom), bar);
    p.setPen(QColor(8, 30, 50));
    // Half a pixel up puts the one-pixel line on the band's last row: 87.5 for a bandBottom of 88.
    p.drawLine(QPointF(0, bandBottom - 0.5), QPointF(width, bandBottom - 0.5));
    p.fillRect(QRect(0, barBottom, width, size.height() - barBottom), QColor(22, 122, 136));
}

void drawPanel(QPainter &p, const QPainterPath &shape, int bandBottom)
{
    p.save();
    // The clip starts 4 above this box and is 4 taller than the way down to bandBottom, so it ends
    // exactly there.
    const QRectF box = shape.boundingRect();
    // Only the band shows the panel's edge: below it the panel is the bar.
    p.setClipRect(QRectF(box.left() - 4, box.top() - 4, box.width() + 8, bandBottom - box.top() + 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(shape.translated(2, 2));
    // Its colour meets the bar's at the band's bottom.
    QLinearGradient fill(QPointF(0, box.top()), QPointF(0, bandBottom));
    fill.setColorAt(0, QColor(252, 253, 254));
    fill.setColorAt(1, BarTop);
    p.setPen(QPen(QColor(8, 30, 50), 1));
    p.setBrush(fill);
    p.drawPath(shape);
    p.restore();
}

void drawPicture(QPainter &p, Picture picture, const QPointF &at, double size)
{
    p.save();
    p.translate(at);
    // Pictures are drawn in units of a 40 by 40 square: a size of 23 scales by 0.575. Moving
    // before scaling keeps the corner in the caller's pixels.
    p.scale(size / 40.0, size / 40.0);
    picture(p);
    p.restore();
}

void drawLabel(QPainter &p, const QRectF &r, const QString &text, int pixels, const QColor &colour, bool shadow,
               int flags)
{
    // A word too long for its place is drawn smaller, never cut off.
    QFont font = pictureFont(pixels, true);
    // Only the width is measured. From 9 pixels it tries 8 and then 7, the smallest size it goes
    // down to.
    for (int size = pixels; size > 7 && QFontMetricsF(font).horizontalAdvance(text) > r.width(); --size)
        font = pictureFont(size - 1, true);
    p.setFont(font);
    drawShadowedText(p, r, flags, text, colour, shadow ? QColor(0, 0, 0, 120) : Qt::transparent);
}

void drawTile(QPainter &p, const QRectF &r, const QString &label, Picture picture, double pictureSize, int labelPixels)
{
    drawTileFrame(p, r.adjusted(-1, -1, 1, 1));
    drawPicture(p, picture, QPointF(r.center().x() - pictureSize / 2, r.top() + 2), pictureSize);
    // Labels may reach into the gap beside a tile.
    drawLabel(p, QRectF(r.left() - 3, r.bottom() - labelPixels - 4, r.width() + 6, labelPixels + 4), label, labelPixels,
              BandText, true);
}

void drawFlat(QPainter &p, const QRectF &r, const QString &label, Picture picture, bool onBand)
{
    if (onBand)
        drawTileFrame(p, r.adjusted(-1, -1, 1, 1));
    // A button 30 high gets a picture of 22, and its label then starts 32 from the left edge.
    const double size = std::min(22.0, r.height() - 8);
    drawPicture(p, picture, QPointF(r.left() + 6, r.center().y() - size / 2), size);
    drawLabel(p, QRectF(r.left() + size + 10, r.top(), r.width() - size - 12, r.height()), label, 11,
              onBand ? BandText : PanelText, onBand, Qt::AlignLeft | Qt::AlignVCenter);
}

void drawSuiteName(QPainter &p, const QPointF &topLeft, const QString &subtitle)
{
    p.setFont(pictureFont(30, true, true));
    drawShadowedText(p, QRectF(topLeft.x(), topLeft.y(), 150, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Zenta"), QColor(245, 248, 255), QColor(0, 0, 0, 110), 2);
    p.setFont(pictureFont(11, false));
    p.setPen(BandHint);
    p.drawText(QRectF(topLeft.x() + 2, topLeft.y() + 38, 260, 18), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
}

} // namespace zsetup::band
