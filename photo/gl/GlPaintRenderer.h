#pragma once

#include "photo/gl/GlRenderer.h"

#include <QHash>
#include <QOpenGLFunctions>
#include <QSet>

#include <memory>

class QOpenGLShaderProgram;

// Draws through the current OpenGL context with a small shader program, so
// it runs on OpenGL 2.1 and OpenGL ES 2 alike (Mesa's software renderer
// where the machine has no graphics processor). Pictures become textures
// once and stay while they are drawn; a texture not drawn in a frame is
// freed at its end.
class GlPaintRenderer : public GlRenderer, protected QOpenGLFunctions
{
public:
    GlPaintRenderer();
    ~GlPaintRenderer() override;

    // With the context current: compiles the program. False when the
    // context cannot run it (the reason in errorString()).
    bool initialize();
    bool isValid() const { return bool(m_program); }
    QString errorString() const { return m_error; }
    // With the context current, before the context goes.
    void release();

    // Clears the target with the state's clear colour and sets the state's
    // depth test and blending. viewport in device pixels.
    void beginFrame(const QSize &viewport);
    void endFrame();

    void drawTexturedQuad(const CRasterImage &image, const QVector3D corners[4],
                          const QVector2D texCoords[4]) override;
    void drawLineStrip(const QList<QVector3D> &points, bool closed) override;
    void drawLines(const QList<QVector3D> &pairs) override;

private:
    void applyCommonState();
    void drawPrimitive(unsigned mode, const QList<QVector3D> &points);
    unsigned textureFor(const CRasterImage &image);
    float lightFactor(const QVector3D corners[4]) const;

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QHash<quint64, unsigned> m_textures;
    QSet<quint64> m_usedThisFrame;
    QString m_error;
    bool m_inFrame = false;
};
