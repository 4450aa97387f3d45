#pragma once

#include "photo/gl/SObjectInfo.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QVector3D>

// The camera of an OpenGL view, as plain arithmetic (no OpenGL): a
// perspective view onto the reference point from a distance, turned by the
// look rotations. Everything that places, fits, zooms and picks is worked
// out here, so it is tested without a rendering context.
class GlCamera
{
public:
    static constexpr float FieldOfView = 30.0f;     // vertical, degrees

    void setViewport(const QSize &size);
    QSize viewport() const { return m_viewport; }

    QVector3D referencePoint() const { return m_reference; }
    void setReferencePoint(const QVector3D &point) { m_reference = point; }
    // Degrees about x, y and z; the scene is seen as if the camera frame were
    // turned by x, then y, then z about the reference point.
    QVector3D lookRotations() const { return m_look; }
    void setLookRotations(const QVector3D &degrees) { m_look = degrees; }
    float distance() const { return m_distance; }
    void setDistance(float distance);

    // The box that FitAll shows whole: least and greatest x, y and z.
    void setFitAllInfo(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax);
    void fitAll();
    // Closer by the factor (a factor of 1.1 shows the scene 1.1 times larger).
    void zoomIn(float factor);
    void zoomOut(float factor);
    // Moves the reference point in the plane of the screen by a part of the
    // visible area (0.1 = a tenth of its width or height).
    void pan(float dxFraction, float dyFraction);

    // The visible area in the plane of the screen through the reference point.
    FRECT viewArea() const;
    // The camera frame: the reference point turned by the look rotations.
    QMatrix4x4 frameMatrix() const;
    // World to eye coordinates: the eye at the origin looking down -z.
    QMatrix4x4 viewMatrix() const;
    QMatrix4x4 projectionMatrix() const;

    // A point of the world to window pixels (y down) and its depth, -1
    // (nearest) to 1 (farthest). False when it lies behind the camera.
    bool project(const QVector3D &world, QPointF *window, float *depth) const;
    // How far a drag of (dx, dy) window pixels moves a point that lies at the
    // depth of the given world point, in world coordinates parallel to the
    // screen.
    QVector3D dragDelta(const QVector3D &atWorld, const QPointF &pixels) const;

    // The placement's matrix: turned about its centre, then moved.
    static QMatrix4x4 objectMatrix(const SObjectInfo &info);

private:
    float aspect() const;

    QSize m_viewport{1, 1};
    QVector3D m_reference;
    QVector3D m_look;
    float m_distance = 20.0f;
    float m_fit[6] = {-5, 5, -5, 5, -5, 5};
};
