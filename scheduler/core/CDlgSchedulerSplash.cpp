/*
 * Shows a frameless start-up picture and takes it away once another window appears. The dialog is
 * built from a template and painted on demand, while the guard listens to the application's events
 * for as long as it exists.
 */
#include "scheduler/core/CDlgSchedulerSplash.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PaintNow.h"
#include "shared/dialogs/SplashPicture.h"

#include <QApplication>
#include <QEvent>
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
    // Paints directly, since start-up work may keep the event loop from running.
    zui::paintNow(this);
}

CSplashGuard::CSplashGuard(QWidget *splash)
    : m_splash(splash)
{
    qApp->installEventFilter(this);
}

CSplashGuard::~CSplashGuard()
{
    qApp->removeEventFilter(this);
}

bool CSplashGuard::eventFilter(QObject *watched, QEvent *event)
{
    // Child widgets and the picture's own show event are passed over. The guarded pointer turns
    // null if the picture is deleted first.
    if (event->type() == QEvent::Show && m_splash && watched != m_splash && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow() && m_splash->isVisible())
        m_splash->hide();
    // Returning false lets the event go on to its receiver.
    return false;
}
