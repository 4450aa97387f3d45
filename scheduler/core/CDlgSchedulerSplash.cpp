#include "scheduler/core/CDlgSchedulerSplash.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PaintNow.h"
#include "shared/dialogs/SplashPicture.h"

#include <QLabel>

using zui::ControlKind;

// Template 161: the picture fills the dialog.
static const zui::DialogResource Splash161{
    161, QString(), 268, 247,
    {
        {1028, ControlKind::Picture, QString(), 0, 0, 268, 247, zui::CenterImage},
    }};

CDlgSchedulerSplash::CDlgSchedulerSplash(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setModal(false);
    zui::DialogBuilder::build(this, Splash161);
    setFixedSize(size());
    auto *picture = zui::control<QLabel>(this, PictureId);
    picture->setGeometry(rect());
    picture->setPixmap(zshared::splashPicture(picture->size()));
}

void CDlgSchedulerSplash::ShowNow()
{
    setWindowState(Qt::WindowNoState);
    show();
    zui::paintNow(this);
}
