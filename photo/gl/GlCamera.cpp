/*
 * Turns a reference point, three look angles and a distance into view and projection matrices,
 * worked out afresh at each call, so the setters can come in any order. fitAll() is the exception:
 * it uses the box and viewport as they stand when it is called. project() and dragDelta() build on
 * the same matrices to go between world units and window pixels.
 */
#include "photo/gl/GlCamera.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

void GlCamera::setViewport(const QSize &size)
{
    // At least one pixel each way, because aspect() and dragDelta() divide by the height.
    m_viewport = QSize(std::max(1, size.width()), std::max(1, size.height()));
}

void GlCamera::setDistance(float distance)
{
    // Never onto or behind the reference point, never out of sight.
    m_distance = std::clamp(distance, 1e-3f, 1e6f);
}

float GlCamera::aspect() const
{
    return float(m_viewport.width()) / float(m_viewport.height());
}

void GlCamera::setFitAllInfo(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax)
{
    m_fit[0] = xMin;
    m_fit[1] = xMax;
    m_fit[2] = yMin;
    m_fit[3] = yMax;
    m_fit[4] = zMin;
    m_fit[5] = zMax;
}

void GlCamera::fitAll()
{
    const QVector3D low(m_fit[0], m_fit[2], m_fit[4]);
    const QVector3D high(m_fit[1], m_fit[3], m_fit[5]);
    m_reference = (low + high) / 2;
    // The box's sphere fits the narrower of the two angles of view, with a
    // small margin around it.
    const float radius = std::max((high - low).length() / 2, 1e-3f);
    const float halfVertical = qDegreesToRadians(FieldOfView / 2);
    const float halfHorizontal = std::atan(std::tan(halfVertical) * aspect());
    const float half = std::min(halfVertical, halfHorizontal);
    // A sight line touching the sphere gives sin(half) = radius / distance, hence the sine and not
    // the tangent. The default box in a square viewport has radius 8.66 and half 15 degrees: 8.66
    // * 1.05 / 0.2588 is about 35.1.
    setDistance(radius * 1.05f / std::sin(half));
}

void GlCamera::zoomIn(float factor)
{
    // Zero, negative and NaN factors change nothing.
    if (factor > 0)
        setDistance(m_distance / factor);
}

void GlCamera::zoomOut(float factor)
{
    if (factor > 0)
        setDistance(m_distance * factor);
}

void GlCamera::pan(float dxFraction, float dyFraction)
{
    const FRECT area = viewArea();
    const QMatrix4x4 turn = frameMatrix();
    // mapVector() leaves out the frame's translation, as this is a direction and not a point.
    const QVector3D along = turn.mapVector(QVector3D((area.right - area.left) * dxFraction,
                                                     (area.top - area.bottom) * dyFraction, 0));
    m_reference += along;
}

FRECT GlCamera::viewArea() const
{
    const float halfHeight = m_distance * std::tan(qDegreesToRadians(FieldOfView / 2));
    const float halfWidth = halfHeight * aspect();
    return FRECT{-halfWidth, halfHeight, halfWidth, -halfHeight};
}

QMatrix4x4 GlCamera::frameMatrix() const
{
    QMatrix4x4 m;
    m.translate(m_reference);
    m.rotate(m_look.x(), 1, 0, 0);
    m.rotate(m_look.y(), 0, 1, 0);
    m.rotate(m_look.z(), 0, 0, 1);
    return m;
}

QMatrix4x4 GlCamera::viewMatrix() const
{
    // The camera stands at the distance on the frame's z axis, looking at
    // the reference point.
    QMatrix4x4 m;
    m.translate(0, 0, -m_distance);
    return m * frameMatrix().inverted();
}

QMatrix4x4 GlCamera::projectionMatrix() const
{
    QMatrix4x4 p;
    // The depth range follows the distance.
    p.perspective(FieldOfView, aspect(), m_distance / 100, m_distance * 100);
    return p;
}

bool GlCamera::project(const QVector3D &world, QPointF *window, float *depth) const
{
    const QVector4D clip = projectionMatrix() * viewMatrix() * QVector4D(world, 1);
    // w is the distance in front of the eye, which the next step divides by. The outputs stay
    // untouched on false; a point beyond the window's edges still gives true.
    if (clip.w() <= 0)
        return false;
    const QVector3D ndc = clip.toVector3DAffine();
    if (window)
        *window = QPointF((ndc.x() + 1) / 2 * m_viewport.width(), (1 - ndc.y()) / 2 * m_viewport.height());
    if (depth)
        *depth = ndc.z();
    return true;
}

QVector3D GlCamera::dragDelta(const QVector3D &atWorld, const QPointF &pixels) const
{
    // The visible height at the point's own distance from the camera.
    const float distance = std::max(-viewMatrix().map(atWorld).z(), 1e-3f);
    const float visibleHeight = 2 * distance * std::tan(qDegreesToRadians(FieldOfView / 2));
    // One scale serves x and y, as aspect() makes pixels square; y is negated because window y
    // runs down.
    const float unitsPerPixel = visibleHeight / m_viewport.height();
    return frameMatrix().mapVector(QVector3D(float(pixels.x()) * unitsPerPixel, float(-pixels.y()) * unitsPerPixel, 0));
}

// The last call acts first on a point: the centre goes to the origin, the turns run z, y, x, then
// the centre goes back with the translation added. Parents apply after the child, up the chain,
// which must end in a null parent.
QMatrix4x4 GlCamera::objectMatrix(const SObjectInfo &info)
{
    QMatrix4x4 m;
    m.translate(info.translation[0] + info.centre[0], info.translation[1] + info.centre[1],
                info.translation[2] + info.centre[2]);
    m.rotate(info.rotation[0], 1, 0, 0);
    m.rotate(info.rotation[1], 0, 1, 0);
    m.rotate(info.rotation[2], 0, 0, 1);
    m.translate(-info.centre[0], -info.centre[1], -info.centre[2]);
    if (info.parent)
        m = objectMatrix(*info.parent) * m;
    return m;
}
