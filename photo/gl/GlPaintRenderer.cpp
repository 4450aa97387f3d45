/*
 * Draws lit, textured quads and plain lines with one shader program, taking colours, switches and
 * matrices from the base class's state at each draw. initialize() comes first, then each frame
 * runs beginFrame(), the draw calls and endFrame(); draws outside a frame do nothing. Textures are
 * cached by image id, and the ids noted during a frame decide which of them endFrame() keeps.
 */
#include "photo/gl/GlPaintRenderer.h"

#include "photo/gl/CRasterImage.h"

#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>

namespace {

// GLSL that both OpenGL 2.1 (version 1.10) and OpenGL ES 2 (1.00) accept.
const char *const VertexShader = R"(
attribute vec3 aPosition;
attribute vec2 aTexCoord;
uniform mat4 uMvp;
varying vec2 vTexCoord;
void main()
{
    vTexCoord = aTexCoord;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// The switches are floats holding 0 or 1, tested against 0.5. Without uModulate the texel replaces
// uColour altogether, alpha included. uLight scales only the colour, so lighting does not change
// how a picture blends.
const char *const FragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTexture;
uniform vec4 uColour;
uniform float uUseTexture;
uniform float uModulate;
uniform float uLight;
varying vec2 vTexCoord;
void main()
{
    vec4 colour = uColour;
    if (uUseTexture > 0.5) {
        vec4 texel = texture2D(uTexture, vTexCoord);
        colour = uModulate > 0.5 ? colour * texel : texel;
    }
    gl_FragColor = vec4(colour.rgb * uLight, colour.a);
}
)";

// Fixed slots, tied to the shader's names before linking, so the draw methods need not look them
// up.
constexpr int PositionAttribute = 0;
constexpr int TexCoordAttribute = 1;

} // namespace

// Constructor and destructor are defined here, where QOpenGLShaderProgram is a complete type,
// because the unique_ptr member must be able to delete it.
GlPaintRenderer::GlPaintRenderer() = default;

GlPaintRenderer::~GlPaintRenderer() = default;

bool GlPaintRenderer::initialize()
{
    // Must come before any gl call of this class: it resolves the functions for the current
    // context.
    initializeOpenGLFunctions();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    // Attribute bindings take effect at linking, so they are made before link().
    program->bindAttributeLocation("aPosition", PositionAttribute);
    program->bindAttributeLocation("aTexCoord", TexCoordAttribute);
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader)
        || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader) || !program->link()) {
        // m_program is left as it was. After a failed first call isValid() therefore stays false,
        // and beginFrame() opens no frame.
        m_error = program->log();
        return false;
    }
    m_program = std::move(program);
    return true;
}

// Not to be called between beginFrame() and endFrame(), which still uses the program. Afterwards
// isValid() is false, and no frame opens until initialize() succeeds again.
void GlPaintRenderer::release()
{
    for (unsigned texture : std::as_const(m_textures))
        glDeleteTextures(1, &texture);
    m_textures.clear();
    m_program.reset();
}

void GlPaintRenderer::beginFrame(const QSize &viewport)
{
    m_inFrame = isValid();
    if (!m_inFrame)
        return;
    m_usedThisFrame.clear();
    glViewport(0, 0, viewport.width(), viewport.height());
    const QColor c = state().clearColor;
    glClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
    glClearDepthf(1);
    // glClear() obeys the depth mask: with depth writes off, the old depths would survive the
    // clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlPaintRenderer::endFrame()
{
    if (!m_inFrame)
        return;
    m_inFrame = false;
    // erase() already returns the next entry, so the iterator is advanced by hand only for a
    // texture that is kept.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (m_usedThisFrame.contains(it.key())) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it.value());
        it = m_textures.erase(it);
    }
    m_program->release();
}

// Runs before each draw, since the state may change between two draws of a frame. The program is
// bound before its uniforms are set, because they go to the bound program.
void GlPaintRenderer::applyCommonState()
{
    const GlRenderState &s = state();
    if (s.enabled[GlRenderState::DepthTest]) {
        glEnable(GL_DEPTH_TEST);
        // What is drawn later at the same depth shows over what was drawn before.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    if (s.enabled[GlRenderState::Blend]) {
        glEnable(GL_BLEND);
        // The factors one and zero write the new colour unchanged, as if blending were off.
        if (s.blendAlpha)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_ONE, GL_ZERO);
    } else {
        glDisable(GL_BLEND);
    }
    m_program->bind();
    m_program->setUniformValue("uMvp", modelViewProjection());
    m_program->setUniformValue("uColour", s.colour);
    m_program->setUniformValue("uModulate", s.modulate ? 1.0f : 0.0f);
}

unsigned GlPaintRenderer::textureFor(const CRasterImage &image)
{
    // Noted before the lookup, so that a cached texture and a new one both outlive endFrame(). The
    // lookup goes by id alone and does not compare pixels.
    m_usedThisFrame.insert(image.id());
    auto it = m_textures.constFind(image.id());
    if (it != m_textures.constEnd())
        return it.value();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The image's rows are packed, while OpenGL by default expects each to start on a multiple of
    // four bytes. A picture 5 pixels wide has rows of 15 bytes, which would be read as 16 and come
    // out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // OpenGL ES 2 needs clamping for sizes that are not powers of two. It also keeps linear
    // filtering from mixing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.GetImageWidth(), image.GetImageHeight(), 0, GL_RGB,
                 GL_UNSIGNED_BYTE, image.GetImageData());
    m_textures.insert(image.id(), texture);
    return texture;
}

// Gives one brightness for the whole quad, from the normal at corner 0 in eye coordinates. Corners
// must run around the quad, as 1 and 3 are taken as the neighbours of 0.
float GlPaintRenderer::lightFactor(const QVector3D corners[4]) const
{
    const GlRenderState &s = state();
    if (!s.enabled[GlRenderState::Lighting] || !s.light0)
        return 1.0f;
    // One white light at the eye; both faces of a picture are lit.
    const QMatrix4x4 mv = modelView();
    const QVector3D a = mv.map(corners[0]);
    const QVector3D normal = QVector3D::crossProduct(mv.map(corners[1]) - a, mv.map(corners[3]) - a).normalized();
    QVector3D toLight(0, 0, 1);
    // The eye is the origin, so the negated middle of the diagonal 0 to 2 points from the quad's
    // centre to the light.
    if (s.localViewer)
        toLight = (-(a + mv.map(corners[2])) / 2).normalized();
    // Ranges from 0.2 edge-on to 1 face-on; a quad turned 60 degrees from the light gets 0.2 + 0.8
    // * 0.5 = 0.6. The absolute value lights the back like the front.
    return 0.2f + 0.8f * std::abs(QVector3D::dotProduct(normal, toLight));
}

void GlPaintRenderer::drawTexturedQuad(const CRasterImage &image, const QVector3D corners[4],
                                       const QVector2D texCoords[4])
{
    if (!m_inFrame)
        return;
    applyCommonState();
    // With texturing off the image is not touched or noted as used, so this draw does not keep its
    // texture past the frame.
    const bool textured = state().enabled[GlRenderState::Texture2D];
    m_program->setUniformValue("uUseTexture", textured ? 1.0f : 0.0f);
    m_program->setUniformValue("uLight", lightFactor(corners));
    if (textured) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureFor(image));
        // Only level 0 is uploaded, and the default minifying filter wants mipmaps, so a filter
        // without them must be set. Setting it at each draw lets the state change it for a cached
        // texture.
        const GLint filter = state().nearestFilter ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        m_program->setUniformValue("uTexture", 0);
    }
    // Two triangles: 0 1 2 and 0 2 3.
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    // OpenGL reads these arrays straight from memory during glDrawArrays(), so they must live
    // until that call.
    GLfloat positions[18];
    GLfloat coords[12];
    for (int i = 0; i < 6; ++i) {
        positions[3 * i] = corners[order[i]].x();
        positions[3 * i + 1] = corners[order[i]].y();
        positions[3 * i + 2] = corners[order[i]].z();
        coords[2 * i] = texCoords[order[i]].x();
        coords[2 * i + 1] = texCoords[order[i]].y();
    }
    glEnableVertexAttribArray(PositionAttribute);
    glEnableVertexAttribArray(TexCoordAttribute);
    glVertexAttribPointer(PositionAttribute, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(TexCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0, coords);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableVertexAttribArray(TexCoordAttribute);
    glDisableVertexAttribArray(PositionAttribute);
}

void GlPaintRenderer::drawPrimitive(unsigned mode, const QList<QVector3D> &points)
{
    if (!m_inFrame || points.isEmpty())
        return;
    applyCommonState();
    m_program->setUniformValue("uUseTexture", 0.0f);
    m_program->setUniformValue("uLight", 1.0f);
    // glLineWidth() rejects widths of zero or less.
    glLineWidth(std::max(1.0f, state().lineWidth));
    QList<GLfloat> positions;
    positions.reserve(points.size() * 3);
    for (const QVector3D &p : points)
        positions << p.x() << p.y() << p.z();
    glEnableVertexAttribArray(PositionAttribute);
    glVertexAttribPointer(PositionAttribute, 3, GL_FLOAT, GL_FALSE, 0, positions.constData());
    glDrawArrays(mode, 0, GLsizei(points.size()));
    glDisableVertexAttribArray(PositionAttribute);
}

void GlPaintRenderer::drawLineStrip(const QList<QVector3D> &points, bool closed)
{
    // A loop joins the last point to the first by itself, so the caller need not repeat the first.
    drawPrimitive(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points);
}

void GlPaintRenderer::drawLines(const QList<QVector3D> &pairs)
{
    // Points are taken two by two; a single one left over draws nothing.
    drawPrimitive(GL_LINES, pairs);
}
