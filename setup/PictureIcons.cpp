/*
 * Draws the button pictures as vector shapes, together with the font, tile and text helpers that
 * go with them. Within a picture, later shapes cover earlier ones, so the order of the calls is
 * part of the drawing. The functions set the pen, brush and sometimes the font they need and leave
 * them changed; a caller that needs its old state must save and restore the painter. Position and
 * size come only from the painter's transform.
 */
#include "setup/PictureIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace zsetup::icons {

// The size is in pixels of the painter's coordinates, so the text grows and shrinks with a scaled
// picture. The style hint lets Qt choose another sans-serif font where the named one is not
// installed.
QFont pictureFont(int pixels, bool bold, bool italic)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void drawTileFrame(QPainter &p, const QRectF &r)
{
    // White at alpha 70 fades to 18 towards the bottom, so what is already painted shows through;
    // the tile must come after its background.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 255, 255, 70));
    g.setColorAt(1, QColor(255, 255, 255, 18));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(g);
    // The inset of 1.5 keeps the one-unit outline inside r: a 100 x 40 tile is drawn as 97 x 37.
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
}

void drawShadowedText(QPainter &p, const QRectF &r, int flags, const QString &text, const QColor &colour,
                      const QColor &shadow, qreal offset)
{
    // The shadow goes first so that the text covers it. The pen is left at the text's colour.
    p.setPen(shadow);
    p.drawText(r.translated(offset, offset), flags, text);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

void drawRecord(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(6, 4, 28, 34), 3, 3);
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(13, 1, 14, 7), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 35, 45));
    // Both bars share the centre (20, 22): x 17 to 23 by y 13 to 31, and x 11 to 29 by y 19 to 25.
    // Move them together.
    p.drawRect(QRectF(17, 13, 6, 18));
    p.drawRect(QRectF(11, 19, 18, 6));
}

void drawCalendar(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(3, 5, 34, 32), 3, 3);
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(3, 5, 34, 9), 3, 3);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    // The sheet's width of 34 gives four columns of 8.5, with lines at 11.5, 20 and 28.5; the rows
    // below the red head are parted at 21.5 and 29.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(3 + 8.5 * i, 16), QPointF(3 + 8.5 * i, 35));
    for (int j = 1; j < 3; ++j)
        p.drawLine(QPointF(5, 14 + 7.5 * j), QPointF(35, 14 + 7.5 * j));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 200));
    // The marked day fills the third column of the middle row, one unit in from its left and top
    // lines so that they stay visible.
    p.drawRect(QRectF(21, 22.5, 7.5, 6.5));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(QPointF(11, 2), QPointF(11, 8));
    p.drawLine(QPointF(29, 2), QPointF(29, 8));
}

void drawCamera(QPainter &p)
{
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    p.setBrush(QColor(70, 75, 85));
    p.drawRoundedRect(QRectF(2, 11, 36, 24), 4, 4);
    p.drawRect(QRectF(13, 6, 14, 6));
    p.setBrush(QColor(200, 215, 230));
    // Both circles of the lens share a centre; the smaller, darker one must come second or the
    // larger would hide it.
    p.drawEllipse(QPointF(20, 23), 9, 9);
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(QPointF(20, 23), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawRect(QRectF(31, 14, 4, 3));
}

void drawChart(QPainter &p)
{
    p.setPen(QPen(QColor(240, 240, 240), 2));
    p.drawLine(QPointF(4, 36), QPointF(38, 36));
    p.drawLine(QPointF(4, 4), QPointF(4, 36));
    const QColor colours[] = {QColor(240, 180, 40), QColor(60, 190, 90), QColor(60, 150, 230)};
    const double heights[] = {12, 20, 28};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // Bars stand on y 35, the upper edge of the two-unit axis at 36. The last one, of height
        // 28, starts at x 29 and y 7. Colours and heights are read by the same index, so a new bar
        // needs an entry in both and a larger loop limit.
        p.drawRect(QRectF(9 + 10 * i, 35 - heights[i], 7, heights[i]));
    }
    p.setPen(QPen(QColor(230, 60, 60), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(7, 22), QPointF(16, 16), QPointF(24, 18), QPointF(35, 6)}));
    p.setBrush(QColor(230, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(37, 3), QPointF(30, 6), QPointF(35, 10)}));
}

void drawGlobe(QPainter &p)
{
    // The gradient's centre lies up and left of the disc's centre (20, 20), which puts the
    // highlight there and makes the disc look round.
    QRadialGradient g(QPointF(15, 14), 22);
    g.setColorAt(0, QColor(120, 190, 250));
    g.setColorAt(1, QColor(20, 90, 170));
    p.setPen(QPen(QColor(230, 240, 255), 1.5));
    p.setBrush(g);
    p.drawEllipse(QPointF(20, 20), 17, 17);
    // Without this the narrower ellipse would be filled and cover the middle of the globe.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(230, 240, 255, 200), 1.2));
    p.drawEllipse(QPointF(20, 20), 7, 17);
    p.drawLine(QPointF(20, 3), QPointF(20, 37));
    p.drawLine(QPointF(3, 20), QPointF(37, 20));
    // At y 11 and 29 the disc is about 14.4 wide on each side of x 20, so lines from 6 to 34 end
    // just inside its rim.
    p.drawLine(QPointF(6, 11), QPointF(34, 11));
    p.drawLine(QPointF(6, 29), QPointF(34, 29));
}

void drawCard(QPainter &p)
{
    QLinearGradient g(QPointF(0, 8), QPointF(40, 34));
    g.setColorAt(0, QColor(40, 160, 120));
    g.setColorAt(1, QColor(20, 100, 80));
    p.setPen(QPen(QColor(230, 240, 235), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 8, 38, 25), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 25));
    // The stripe is half a unit in from the card's sides, which leaves the outline showing.
    p.drawRect(QRectF(1.5, 13, 37, 5));
    p.setBrush(QColor(230, 200, 90));
    p.drawRoundedRect(QRectF(5, 21, 8, 6), 1, 1);
    p.setBrush(QColor(235, 245, 240));
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(17 + 5 * i, 27, 3.5, 2));
}

void drawPower(QPainter &p)
{
    QRadialGradient g(QPointF(16, 15), 22);
    g.setColorAt(0, QColor(240, 90, 80));
    g.setColorAt(1, QColor(160, 20, 20));
    p.setPen(QPen(QColor(255, 220, 215), 1.2));
    p.setBrush(g);
    p.drawEllipse(QPointF(20, 20), 17, 17);
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 120
    // degrees over 300 the arc ends at 60, leaving a gap of 60 degrees at the top for the upright
    // stroke.
    p.drawArc(QRectF(11, 12, 18, 18), 120 * 16, 300 * 16);
    p.drawLine(QPointF(20, 8), QPointF(20, 20));
}


void drawInvoice(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 250, 245));
    // The lower edge runs between y 33 and 37 to look torn off.
    QPolygonF sheet({QPointF(7, 3), QPointF(33, 3), QPointF(33, 33), QPointF(29, 37), QPointF(25, 33),
                     QPointF(21, 37), QPointF(17, 33), QPointF(13, 37), QPointF(7, 33)});
    p.drawPolygon(sheet);
    p.setPen(QPen(QColor(150, 150, 160), 1.5));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(11, 9 + 5 * i), QPointF(21, 9 + 5 * i));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 80));
    p.drawEllipse(QPointF(25, 24), 7.5, 7.5);
    p.setPen(QColor(255, 255, 255));
    p.setFont(pictureFont(12, true));
    // The text box is exactly the disc's bounding box (centre 25, 24, radius 7.5), which centres
    // the sign; move both together. The disc also covers the right end of the third line.
    p.drawText(QRectF(17.5, 16.5, 15, 15), Qt::AlignCenter, QStringLiteral("$"));
}

void drawEnvelope(QPainter &p)
{
    QLinearGradient g(QPointF(0, 8), QPointF(0, 34));
    g.setColorAt(0, QColor(255, 252, 240));
    g.setColorAt(1, QColor(232, 226, 205));
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3, 9, 34, 24), 2, 2);
    p.setPen(QPen(QColor(110, 100, 80), 1.4));
    p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(20, 23), QPointF(36, 10)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 45));
    p.drawRect(QRectF(28, 13, 6, 6));
}

void drawLetters(QPainter &p)
{
    // Painted back to front: i = 2 is shifted by (4, -4), i = 1 by nothing and i = 0, the front
    // one, by (-4, 4). Saving and restoring in each round keeps the shifts from adding up, and the
    // scale of 0.85 keeps all three inside the box.
    for (int i = 2; i >= 0; --i) {
        p.save();
        p.translate(4 * i - 4, -4 * i + 4);
        p.scale(0.85, 0.85);
        p.translate(4, 6);
        drawEnvelope(p);
        p.restore();
    }
}

void drawDocument(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 250, 250));
    QPolygonF page({QPointF(6, 3), QPointF(24, 3), QPointF(32, 11), QPointF(32, 37), QPointF(6, 37)});
    p.drawPolygon(page);
    p.setBrush(QColor(215, 215, 215));
    // The fold fills the corner that the page's outline cuts off between (24, 3) and (32, 11).
    p.drawPolygon(QPolygonF({QPointF(24, 3), QPointF(24, 11), QPointF(32, 11)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 170));
    p.drawRoundedRect(QRectF(9, 14, 15, 13), 2, 2);
    p.setPen(QColor(255, 255, 255));
    p.setFont(pictureFont(10, true));
    p.drawText(QRectF(9, 14, 15, 13), Qt::AlignCenter, QStringLiteral("W"));
    p.setPen(QPen(QColor(150, 150, 160), 1.5));
    p.drawLine(QPointF(10, 31), QPointF(28, 31));
    // The pen across the corner.
    p.setPen(QPen(QColor(230, 170, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 33), QPointF(37, 20));
    p.setPen(QPen(QColor(60, 60, 60), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24.5, 35), QPointF(26, 33));
}

void drawPrinter(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(11, 3, 18, 12));
    QLinearGradient body(QPointF(0, 13), QPointF(0, 29));
    body.setColorAt(0, QColor(150, 160, 170));
    body.setColorAt(1, QColor(90, 100, 110));
    p.setBrush(body);
    // The body hides the lower end of the sheet behind it; the printed sheet is drawn afterwards
    // and so lies in front.
    p.drawRoundedRect(QRectF(3, 13, 34, 16), 3, 3);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(11, 24, 18, 13));
    p.setPen(QPen(QColor(150, 150, 160), 1.2));
    p.drawLine(QPointF(14, 29), QPointF(26, 29));
    p.drawLine(QPointF(14, 33), QPointF(23, 33));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 220, 110));
    p.drawEllipse(QPointF(32, 18), 1.8, 1.8);
}

void drawGear(QPainter &p)
{
    QPainterPath gear;
    const QPointF c(20, 20);
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees: even ones are teeth at radius 17, odd ones gaps at 13. Step 0
    // spans -11.25 to 11.25 degrees, and step 1 begins at that same angle, so the line to its p0
    // is the tooth's straight flank.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i - 0.5) * std::numbers::pi / teeth;
        const double a1 = (i + 0.5) * std::numbers::pi / teeth;
        const double r = (i % 2 == 0) ? 17 : 13;
        const QPointF p0 = c + QPointF(r * std::cos(a0), r * std::sin(a0));
        const QPointF p1 = c + QPointF(r * std::cos(a1), r * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    // Closing draws the last flank, from the final gap back to the first tooth.
    gear.closeSubpath();
    gear.addEllipse(c, 5.5, 5.5);
    // With the odd-even rule the inner circle becomes a hole through which the background shows.
    gear.setFillRule(Qt::OddEvenFill);
    QRadialGradient g(QPointF(15, 14), 24);
    g.setColorAt(0, QColor(225, 230, 235));
    g.setColorAt(1, QColor(130, 140, 150));
    p.setPen(QPen(QColor(50, 55, 60), 1.3));
    p.setBrush(g);
    p.drawPath(gear);
}

void drawHelp(QPainter &p)
{
    QRadialGradient g(QPointF(15, 14), 24);
    g.setColorAt(0, QColor(120, 200, 120));
    g.setColorAt(1, QColor(30, 130, 60));
    p.setPen(QPen(QColor(225, 245, 225), 1.2));
    p.setBrush(g);
    p.drawEllipse(QPointF(20, 20), 17, 17);
    p.setPen(QColor(255, 255, 255));
    p.setFont(pictureFont(26, true));
    p.drawText(QRectF(3, 3, 34, 35), Qt::AlignCenter, QStringLiteral("?"));
}

namespace {
// Draws the arrow pointing right and mirrors it for left. The disc is painted before the flip, so
// its highlight stays at the upper left in both.
void drawArrow(QPainter &p, bool left)
{
    QRadialGradient g(QPointF(15, 14), 24);
    g.setColorAt(0, QColor(110, 170, 235));
    g.setColorAt(1, QColor(25, 90, 170));
    p.setPen(QPen(QColor(225, 238, 250), 1.2));
    p.setBrush(g);
    p.drawEllipse(QPointF(20, 20), 17, 17);
    p.save();
    if (left) {
        // Together these map x to 40 - x: the tip at 31 lands on 9 and the arrow stays inside the
        // box.
        p.translate(40, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(11, 16), QPointF(20, 16), QPointF(20, 9), QPointF(31, 20), QPointF(20, 31),
                             QPointF(20, 24), QPointF(11, 24)}));
    p.restore();
}
} // namespace

void drawBack(QPainter &p)
{
    drawArrow(p, true);
}

void drawForward(QPainter &p)
{
    drawArrow(p, false);
}

void drawPeople(QPainter &p)
{
    // Draws a head centred at (x, y) and shoulders below it, all sized by s. The body's base lies
    // 19 * s below the head's centre: for the front person, 17 + 19.95 = 36.95, just inside the
    // box.
    const auto person = [&p](double x, double y, double s, const QColor &coat) {
        p.setPen(QPen(QColor(50, 50, 60), 1.2));
        p.setBrush(QColor(245, 210, 180));
        p.drawEllipse(QPointF(x, y), 5.5 * s, 5.5 * s);
        p.setBrush(coat);
        QPainterPath body;
        body.moveTo(x - 10 * s, y + 19 * s);
        body.cubicTo(x - 10 * s, y + 8 * s, x + 10 * s, y + 8 * s, x + 10 * s, y + 19 * s);
        body.closeSubpath();
        p.drawPath(body);
    };
    // The person behind comes first; the larger one in front overlaps it.
    person(26, 12, 0.95, QColor(60, 130, 200));
    person(15, 17, 1.05, QColor(245, 245, 245));
}

void drawSearch(QPainter &p)
{
    p.setPen(QPen(QColor(120, 80, 30), 5, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just inside the rim, and the lens painted over it hides its round end.
    p.drawLine(QPointF(25, 25), QPointF(36, 36));
    QRadialGradient g(QPointF(13, 12), 16);
    g.setColorAt(0, QColor(235, 248, 255));
    g.setColorAt(1, QColor(150, 200, 235));
    p.setPen(QPen(QColor(70, 80, 90), 3));
    p.setBrush(g);
    p.drawEllipse(QPointF(17, 17), 12, 12);
}

} // namespace zsetup::icons
