#include "platform/ui/PictureButton.h"

#include "platform/ui/ScaledPicture.h"
#include "platform/ui/VirtualKey.h"

#include <QApplication>
#include <QMouseEvent>

namespace zui {

PictureButton::PictureButton(QWidget *parent)
    : PictureButton(QString(), parent)
{
}

PictureButton::PictureButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        const QPoint at = m_releaseAt.x() >= 0 ? m_releaseAt : rect().center();
        m_releaseAt = QPoint(-1, -1);
        emit mouseUp(1, VirtualKey::shiftState(QApplication::keyboardModifiers()), at.x(), at.y());
    });
}

void PictureButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    fitPicture();
}

void PictureButton::fitPicture()
{
    if (m_picture.isNull()) {
        setIcon(QIcon());
        return;
    }
    // The picture fills the face less a margin; with a caption it shares it.
    const QSize room = text().isEmpty() ? size() - QSize(8, 8) : QSize(height() - 8, height() - 8);
    const QSize fit = m_picture.size().scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    // The icon is given the picture at the size it is shown: an icon that
    // scaled it itself would wait for threads a program near its memory
    // limit cannot start (ScaledPicture).
    const QImage shown = smoothlyScaled(paintReady(m_picture.toImage()), fit);
    setIcon(shown.isNull() ? QIcon() : QIcon(QPixmap::fromImage(shown)));
    setIconSize(fit);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_releaseAt = event->position().toPoint();
    QPushButton::mouseReleaseEvent(event);
    m_releaseAt = QPoint(-1, -1);
}

void PictureButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    fitPicture();
}

} // namespace zui
