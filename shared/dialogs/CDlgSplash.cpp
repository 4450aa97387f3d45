#include "shared/dialogs/CDlgSplash.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PaintNow.h"
#include "shared/dialogs/SplashPicture.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

using namespace zui;

static const DialogResource Splash157{
    157, QString(), 266, 246,
    {
        {1007, ControlKind::Picture, QString(), 0, 0, 266, 246, CenterImage},
    }};

CDlgSplash::CDlgSplash(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setModal(false);
}

bool CDlgSplash::Create()
{
    if (m_bCreated)
        return true;
    DialogBuilder::build(this, Splash157);
    setFixedSize(size());
    auto *picture = control<QLabel>(this, PictureId);
    // The picture fills the dialog inside its one-pixel border.
    picture->setGeometry(rect().adjusted(1, 1, -1, -1));
    // Drawing the picture takes longer than building the dialog: it is
    // drawn on a worker thread meanwhile, so a caller with other work
    // before showing the splash (the log-in) does not wait for it.
    m_picture = std::async(std::launch::async, [size = picture->size()] { return zshared::splashImage(size); });
    m_bCreated = true;
    return true;
}

void CDlgSplash::UpdateWindow()
{
    zui::paintNow(this);
}

void CDlgSplash::showEvent(QShowEvent *event)
{
    if (m_picture.valid())
        control<QLabel>(this, PictureId)->setPixmap(QPixmap::fromImage(m_picture.get()));
    QDialog::showEvent(event);
}

void CDlgSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
