/*
 * Draws a sunken line and picks its direction again at each resize, a square counting as
 * horizontal.
 */
#include "platform/ui/Line3D.h"

namespace zui {

Line3D::Line3D(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

void Line3D::resizeEvent(QResizeEvent *event)
{
    setFrameShape(width() >= height() ? QFrame::HLine : QFrame::VLine);
    QFrame::resizeEvent(event);
}

} // namespace zui
