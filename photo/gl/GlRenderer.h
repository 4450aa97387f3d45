#pragma once

#include "photo/gl/GlRenderState.h"

#include <QList>
#include <QMatrix4x4>
#include <QVector2D>
#include <QVector3D>

class CRasterImage;

// What a scene is drawn with, in the manner of OpenGL's fixed pipeline: a
// model matrix stack, a pick name, the render state, textured quadrilaterals
// and lines. One kind draws on the screen or a print job (GlPaintRenderer),
// the other only records where each named object lies on the screen, to
// tell which one is under the mouse (GlPickRenderer).
class GlRenderer
{
public:
    GlRenderer() = default;
    virtual ~GlRenderer() = default;
    GlRenderer(const GlRenderer &) = delete;
    GlRenderer &operator=(const GlRenderer &) = delete;

    // Starts a pass: the camera's projection times view, the matrix stack
    // emptied to the identity.
    void beginPass(const QMatrix4x4 &viewProjection, const QMatrix4x4 &view, GlRenderState *state);

    void pushMatrix();
    void popMatrix();
    void multMatrix(const QMatrix4x4 &m) { m_stack.last() *= m; }
    void translate(float x, float y, float z) { m_stack.last().translate(x, y, z); }
    void rotate(float degrees, float x, float y, float z) { m_stack.last().rotate(degrees, x, y, z); }
    const QMatrix4x4 &matrix() const { return m_stack.last(); }

    // The name the following drawing is picked by (-1: none).
    void loadName(int name) { m_name = name; }
    int name() const { return m_name; }

    GlRenderState &state() { return *m_state; }
    const GlRenderState &state() const { return *m_state; }
    void enable(GlRenderState::Capability cap, bool on = true) { m_state->enabled[cap] = on; }
    void disable(GlRenderState::Capability cap) { m_state->enabled[cap] = false; }
    bool isEnabled(GlRenderState::Capability cap) const { return m_state->enabled[cap]; }
    void setColor(float r, float g, float b, float a = 1) { m_state->colour = QVector4D(r, g, b, a); }
    void setLineWidth(float width) { m_state->lineWidth = width; }
    float lineWidth() const { return m_state->lineWidth; }

    // One quadrilateral of a picture: corners in the current coordinates,
    // texture coordinates in the image (0 to 1 over its whole size).
    virtual void drawTexturedQuad(const CRasterImage &image, const QVector3D corners[4],
                                  const QVector2D texCoords[4]) = 0;
    // Lines between consecutive points; closed: back to the first as well.
    virtual void drawLineStrip(const QList<QVector3D> &points, bool closed) = 0;
    // Separate lines, a pair of points each.
    virtual void drawLines(const QList<QVector3D> &pairs) = 0;

protected:
    QMatrix4x4 modelViewProjection() const { return m_viewProjection * m_stack.last(); }
    QMatrix4x4 modelView() const { return m_view * m_stack.last(); }

private:
    QMatrix4x4 m_viewProjection;
    QMatrix4x4 m_view;
    QList<QMatrix4x4> m_stack{QMatrix4x4()};
    GlRenderState m_defaultState;
    GlRenderState *m_state = &m_defaultState;
    int m_name = -1;
};
