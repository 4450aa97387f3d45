/*
 * Paints the start-up picture with QPainter, from back to front: the coloured field with its glow
 * and rings, the mark, the name and tagline, then the line of text in the white band. Nearly all
 * measures are fractions of the requested size, so the picture scales with it. splashImage does
 * the work on a QImage and changes nothing shared, so it can run off the GUI thread; splashPicture
 * only converts its result.
 */
#include "shared/dialogs/SplashPicture.h"

#include "shared/SuiteInfo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zshared {

namespace {

const QColor DeepTeal(12, 66, 86);
const QColor Teal(22, 122, 136);
const QColor LightTeal(120, 205, 210);

QFont splashFont(int pixelSize, int weight, qreal spacing = 0)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Pixels and not points, so that the text keeps its proportion to the picture whatever the
    // screen's resolution.
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    if (spacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// A white tile with a cross and a heartbeat line running through it.
void drawMark(QPainter &p, const QRectF &tile)
{
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, tile.width() * 0.22, tile.width() * 0.22);
    // The shadow goes first, 3 pixels lower; the white tile then covers all of it but a strip at
    // the bottom.
    p.fillPath(tilePath.translated(0, 3), QColor(0, 0, 0, 50));
    p.fillPath(tilePath, Qt::white);

    const QPointF c = tile.center();
    const qreal arm = tile.width() * 0.17;
    const qreal len = tile.width() * 0.56;
    QPainterPath cross;
    cross.addRoundedRect(QRectF(c.x() - arm / 2, c.y() - len / 2, arm, len), 3, 3);
    cross.addRoundedRect(QRectF(c.x() - len / 2, c.y() - arm / 2, len, arm), 3, 3);
    // The two bars overlap in the middle. Under the default odd-even rule that square would count
    // as outside and stay unfilled.
    cross.setFillRule(Qt::WindingFill);
    QLinearGradient crossFill(tile.topLeft(), tile.bottomRight());
    crossFill.setColorAt(0, Teal);
    crossFill.setColorAt(1, DeepTeal);
    p.fillPath(cross.simplified(), crossFill);

    const qreal w = tile.width();
    const qreal y = c.y();
    QPainterPath pulse;
    pulse.moveTo(tile.left() + w * 0.08, y);
    pulse.lineTo(tile.left() + w * 0.34, y);
    // y grows downwards, so subtracting from it makes the line rise.
    pulse.lineTo(tile.left() + w * 0.42, y - w * 0.2);
    pulse.lineTo(tile.left() + w * 0.52, y + w * 0.22);
    pulse.lineTo(tile.left() + w * 0.60, y - w * 0.08);
    pulse.lineTo(tile.left() + w * 0.66, y);
    pulse.lineTo(tile.left() + w * 0.92, y);
    // The same line is drawn twice: a wide white stroke, then a red one half as wide. On a tile
    // 100 pixels wide these are 7 and 3.5, which leaves a white rim of 1.75 on each side to set
    // the red off from the cross.
    p.setPen(QPen(Qt::white, w * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pulse);
    p.setPen(QPen(QColor(230, 80, 80), w * 0.035, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pulse);
}

} // namespace

QPixmap splashPicture(const QSize &size, SplashVersion version)
{
    // QPixmap belongs to the GUI thread, so call this there; a worker uses splashImage.
    return QPixmap::fromImage(splashImage(size, version));
}

QImage splashImage(const QSize &size, SplashVersion version)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. This fill is also the white of the lower band, which is
    // not painted again.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const qreal w = size.width();
    const qreal h = size.height();
    const qreal bandTop = h * 0.76;

    // The coloured field with soft rings.
    QLinearGradient field(0, 0, 0, bandTop);
    field.setColorAt(0, DeepTeal);
    field.setColorAt(1, Teal);
    p.fillRect(QRectF(0, 0, w, bandTop), field);
    p.save();
    // The rings are centred just below the field's lower edge, so without the clip they would run
    // into the white band. The restore after them lifts it again.
    p.setClipRect(QRectF(0, 0, w, bandTop));
    QRadialGradient glow(QPointF(w * 0.5, bandTop * 0.38), w * 0.7);
    glow.setColorAt(0, QColor(255, 255, 255, 45));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, w, bandTop), glow);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 22 - i * 4), 1.5));
        // The radii are 0.45, 0.62, 0.79 and 0.96 of the width, with the alpha falling from 22 to
        // 10 as the rings grow.
        const qreal r = w * (0.45 + 0.17 * i);
        p.drawEllipse(QPointF(w * 0.92, bandTop * 1.02), r, r);
    }
    p.restore();

    // The mark, the name and the line under it.
    const qreal tileSize = w * 0.26;
    drawMark(p, QRectF(w / 2 - tileSize / 2, bandTop * 0.12, tileSize, tileSize));

    // The tile follows the width but the texts follow the height, so the shape matters. At 400 x
    // 300 the field ends at 228, the name starts at about 140 and the tagline's box ends at about
    // 218. A much wider shape pushes the texts down into the white band.
    const qreal nameTop = bandTop * 0.12 + tileSize + h * 0.03;
    p.setPen(Qt::white);
    p.setFont(splashFont(int(h * 0.15), QFont::Bold, 2));
    p.drawText(QRectF(0, nameTop, w, h * 0.17), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Zenta"));
    p.setPen(QColor(255, 255, 255, 90));
    const qreal ruleY = nameTop + h * 0.185;
    p.drawLine(QPointF(w * 0.3, ruleY), QPointF(w * 0.7, ruleY));
    p.setPen(LightTeal);
    p.setFont(splashFont(int(h * 0.042), QFont::DemiBold, 2.5));
    p.drawText(QRectF(0, ruleY + h * 0.015, w, h * 0.06), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("PRACTICE MANAGEMENT SUITE"));

    // The white band: what the suite does and its version.
    p.fillRect(QRectF(0, bandTop, w, 3), LightTeal);
    p.setPen(DeepTeal);
    p.setFont(splashFont(int(h * 0.035), QFont::DemiBold));
    p.drawText(QRectF(0, bandTop + h * 0.05, w, h * 0.05), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Patients  \u00b7  Scheduling  \u00b7  Billing  \u00b7  Photos  \u00b7  Marketing"));
    if (version == SplashVersion::Shown) {
        p.setPen(QColor(110, 120, 125));
        p.setFont(splashFont(int(h * 0.03), QFont::Normal));
        p.drawText(QRectF(0, bandTop + h * 0.12, w, h * 0.05), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("Version %1").arg(suiteVersion()));
    }
    // The painter has to let go of the image before it is handed out.
    p.end();
    return image;
}

} // namespace zshared
