#include "photo/gl/GlRenderer.h"

void GlRenderer::beginPass(const QMatrix4x4 &viewProjection, const QMatrix4x4 &view, GlRenderState *state)
{
    m_viewProjection = viewProjection;
    m_view = view;
    m_stack = {QMatrix4x4()};
    m_state = state ? state : &m_defaultState;
    m_name = -1;
}

void GlRenderer::pushMatrix()
{
    m_stack.append(m_stack.last());
}

void GlRenderer::popMatrix()
{
    // An unbalanced pop keeps the bottom of the stack, as OpenGL does.
    if (m_stack.size() > 1)
        m_stack.removeLast();
}
