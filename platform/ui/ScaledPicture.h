#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

class QPainter;
class QRect;

namespace zui {

// A picture shown at a size other than its own (a view's background
// stretched over it, a logo fitted to its control, a button's face).
//
// Qt 6 splits the smooth scaling of a picture, the painting of a picture a
// painter stretches and the conversion of a large picture between formats
// over a pool of threads of its own, and waits for every piece. Where the
// pool cannot start a thread (a program near the limit of its address space
// has no room for another thread's stack) that wait never ends: the program
// hangs in its painting, with a report's progress window up. So a picture
// is scaled here, by the painting thread alone, once for each size it is
// shown at, into a format the painter copies as it stands, and painted
// unscaled (paintAt): no painting then needs another thread.
class ScaledPicture
{
public:
    ScaledPicture() = default;
    explicit ScaledPicture(const QImage &picture) { setPicture(picture); }
    explicit ScaledPicture(const QPixmap &picture) { setPicture(picture); }

    void setPicture(const QImage &picture);
    void setPicture(const QPixmap &picture) { setPicture(picture.toImage()); }
    bool isNull() const { return m_picture.isNull(); }
    QSize size() const { return m_picture.size(); }

    // The picture smoothly scaled to size device pixels (kept until another
    // size is asked for); a null image for an empty size or picture.
    const QImage &scaledTo(const QSize &size);
    // Paints the picture over target, scaled to it for the painter's device
    // pixel ratio and copied unscaled.
    void paintAt(QPainter &painter, const QRect &target);

private:
    QImage m_picture; // RGB32 or ARGB32_Premultiplied
    QImage m_scaled;
};

// The picture in a format the painter and the scaler read as they stand
// (RGB32 when it is opaque, ARGB32_Premultiplied otherwise), converted on
// this thread alone.
QImage paintReady(const QImage &picture);

// The picture (RGB32 or ARGB32_Premultiplied) scaled to size with bilinear
// filtering, as a painter with smooth transformation shows it stretched, on
// this thread alone. A null image where the scaled picture finds no memory.
QImage smoothlyScaled(const QImage &picture, const QSize &size);

} // namespace zui
