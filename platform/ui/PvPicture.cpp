#include "platform/ui/PvPicture.h"

#include <QPainter>

namespace zui {

PvPicture::PvPicture(QWidget *parent)
    : QWidget(parent)
{
}

void PvPicture::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_shown.setPicture(picture);
    update();
}

void PvPicture::setStretch(bool on)
{
    m_stretch = on;
    update();
}

QSize PvPicture::sizeHint() const
{
    return m_picture.isNull() ? QSize(32, 32) : m_picture.size();
}

void PvPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    // A picture shown at another size is scaled by ScaledPicture, never by
    // the painter, which would wait for threads a program near its memory
    // limit cannot start.
    if (m_stretch) {
        m_shown.paintAt(p, rect());
        return;
    }
    const QSize fit = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QSize shown = m_picture.width() <= width() && m_picture.height() <= height() ? m_picture.size() : fit;
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    m_shown.paintAt(p, target);
}

} // namespace zui
