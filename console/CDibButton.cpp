/*
 * Paints the button's own picture, scaled to fill the face, or the image button's face while no
 * picture is set.
 */
#include "console/CDibButton.h"

#include <QPainter>

CDibButton::CDibButton(QWidget *parent)
    : CImageButton(parent)
{
}

void CDibButton::SetDib(const QImage &picture)
{
    m_dib = picture;
    update();
}

void CDibButton::PaintFace(QPainter *painter, const QRect &rect)
{
    if (m_dib.isNull()) {
        CImageButton::PaintFace(painter, rect);
        return;
    }
    painter->drawImage(rect, m_dib);
}
