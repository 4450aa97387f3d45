#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace zsetup::band {

// The header pictures of the programs (the main view's, the scheduler's, the
// photo program's, the marketing program's) share one look: a dark band for
// the picture buttons, a light bar under it for the buttons with captions of
// their own, a thin teal line at the bottom.

using Picture = void (*)(QPainter &);

inline const QColor BandText{250, 250, 240}; // labels on the band
inline const QColor BandHint{190, 215, 235}; // quieter words on the band
inline const QColor PanelText{20, 50, 70};   // labels on the bar and panels

// The band from the top to bandBottom, the bar to barBottom, the teal line
// below it; a soft light centred at glow.
void drawBackground(QPainter &p, const QSize &size, int bandBottom, int barBottom, const QPointF &glow);

// A light panel on the band that the program's own controls stand on; a
// shape that reaches below the band runs into the bar without a seam.
void drawPanel(QPainter &p, const QPainterPath &shape, int bandBottom);

// One of the icon pictures, size pixels square, its top-left corner at at.
void drawPicture(QPainter &p, Picture picture, const QPointF &at, double size);

// A label in bold.
void drawLabel(QPainter &p, const QRectF &r, const QString &text, int pixels, const QColor &colour, bool shadow,
               int flags = Qt::AlignCenter);

// A see-through tile on the band: the picture over its label.
void drawTile(QPainter &p, const QRectF &r, const QString &label, Picture picture, double pictureSize = 23,
              int labelPixels = 9);

// A flat button: the picture left of its label; light label on the band,
// dark on the bar (onBand false).
void drawFlat(QPainter &p, const QRectF &r, const QString &label, Picture picture, bool onBand);

// The suite's name and a line under it, at the right of a band.
void drawSuiteName(QPainter &p, const QPointF &topLeft, const QString &subtitle);

} // namespace zsetup::band
