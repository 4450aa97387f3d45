#pragma once

#include "photo/gl/GlRenderer.h"

#include <QPointF>
#include <QSize>

// Draws nothing: records, for each textured quadrilateral drawn under a pick
// name, where it lies in the window, and then tells the nearest name under
// a point. Lines are not picked.
class GlPickRenderer : public GlRenderer
{
public:
    void setViewport(const QSize &size) { m_viewport = size; }
    void clear() { m_quads.clear(); }

    void drawTexturedQuad(const CRasterImage &image, const QVector3D corners[4],
                          const QVector2D texCoords[4]) override;
    void drawLineStrip(const QList<QVector3D> &, bool) override {}
    void drawLines(const QList<QVector3D> &) override {}

    // The name of the nearest quadrilateral under the window point (y down),
    // -1 when none is.
    int pick(const QPointF &point) const;

private:
    struct Quad
    {
        int name;
        QVector3D corner[4];   // window x, y and depth
    };
    QSize m_viewport{1, 1};
    QList<Quad> m_quads;
};
