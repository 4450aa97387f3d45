#include "photo/gl/GlPickRenderer.h"

#include <optional>

namespace {

// The depth of the triangle at the point, or nothing when the point lies
// outside it (barycentric coordinates).
std::optional<float> depthInTriangle(const QPointF &p, const QVector3D &a, const QVector3D &b, const QVector3D &c)
{
    const double d = (b.y() - c.y()) * (a.x() - c.x()) + (c.x() - b.x()) * (a.y() - c.y());
    if (qFuzzyIsNull(d))
        return std::nullopt;
    const double l1 = ((b.y() - c.y()) * (p.x() - c.x()) + (c.x() - b.x()) * (p.y() - c.y())) / d;
    const double l2 = ((c.y() - a.y()) * (p.x() - c.x()) + (a.x() - c.x()) * (p.y() - c.y())) / d;
    const double l3 = 1 - l1 - l2;
    constexpr double edge = -1e-9;
    if (l1 < edge || l2 < edge || l3 < edge)
        return std::nullopt;
    return float(l1 * a.z() + l2 * b.z() + l3 * c.z());
}

} // namespace

void GlPickRenderer::drawTexturedQuad(const CRasterImage &, const QVector3D corners[4], const QVector2D[4])
{
    if (name() < 0)
        return;
    Quad quad{name(), {}};
    const QMatrix4x4 mvp = modelViewProjection();
    for (int i = 0; i < 4; ++i) {
        const QVector4D clip = mvp * QVector4D(corners[i], 1);
        // A corner behind the camera: the quadrilateral is not pickable.
        if (clip.w() <= 0)
            return;
        const QVector3D ndc = clip.toVector3DAffine();
        quad.corner[i] = QVector3D(float((ndc.x() + 1) / 2 * m_viewport.width()),
                                   float((1 - ndc.y()) / 2 * m_viewport.height()), ndc.z());
    }
    m_quads.append(quad);
}

int GlPickRenderer::pick(const QPointF &point) const
{
    int best = -1;
    float bestDepth = 0;
    for (const Quad &q : m_quads) {
        std::optional<float> depth = depthInTriangle(point, q.corner[0], q.corner[1], q.corner[2]);
        if (!depth)
            depth = depthInTriangle(point, q.corner[0], q.corner[2], q.corner[3]);
        if (!depth || *depth < -1 || *depth > 1)
            continue;
        // Of two at the same depth the one drawn later shows, so it is picked.
        if (best < 0 || *depth <= bestDepth) {
            best = q.name;
            bestDepth = *depth;
        }
    }
    return best;
}
