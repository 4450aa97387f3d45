#pragma once

#include <QColor>
#include <QVector4D>

// The render state of one drawing target (the window, or a print job):
// what the OpenGL layer's enable, colour and light calls set.
struct GlRenderState
{
    enum Capability { Texture1D, Texture2D, Blend, DepthTest, Lighting, CapabilityCount };

    QColor clearColor = Qt::black;
    bool enabled[CapabilityCount] = {false, false, false, false, false};
    bool light0 = false;
    bool localViewer = false;
    bool nearestFilter = true;          // else linear texture filtering
    bool modulate = true;               // texture times the current colour, else the texture alone
    bool blendAlpha = true;             // source alpha, one minus source alpha
    float lineWidth = 1;
    QVector4D colour{1, 1, 1, 1};
};
