#include "photo/shell/COrvoPhotoApp.h"

#include "photo/shell/CMainFrame.h"
#include "photo/shell/COrvoPhotoView.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/ShowMaximized.h"
#include "platform/os/SingleInstance.h"
#include "shared/dialogs/CDlgSplash.h"
#include "shared/suite/ModuleStart.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/ProgramEnd.h"

#include <QApplication>

#include <chrono>
#include <thread>

COrvoPhotoApp::COrvoPhotoApp() = default;

COrvoPhotoApp::~COrvoPhotoApp() = default;

bool COrvoPhotoApp::InitInstance()
{
    m_instance = std::make_unique<zos::SingleInstance>(QStringLiteral("ZentaPhoto"));
    if (!zshared::ModuleStart::lockMade(*m_instance, QStringLiteral("ZentaPhoto")))
        return false;
    if (!m_instance->isPrimary()) {
        m_instance->askPrimaryToRaise();
        return false;
    }
    connect(m_instance.get(), &zos::SingleInstance::raiseRequested, this, &COrvoPhotoApp::BringToFront);

    m_start = std::make_unique<zshared::ModuleStart>(QStringLiteral("ZentaPhoto"));
    if (!m_start->open())
        return false;
    m_strDataFolder = m_start->dataFolder();
    m_logins.setDataFolder(m_strDataFolder);
    StationId = zshared::ReadStationId();
    // An identity asked for and refused has been told; the program stops.
    if (StationId.isEmpty())
        return false;

    try {
        if (!m_logins.LogIn())
            return false;
    } catch (const std::exception &) {
        return false;
    }

    auto splash = std::make_unique<CDlgSplash>();
    splash->Create();
    splash->show();
    splash->UpdateWindow();

    PhotoProgramContext context;
    context.dataFolder = m_strDataFolder;
    context.flags = zshared::ChangeFlags(m_strDataFolder, StationId, zshared::PatientChangePhoto);
    context.logins = &m_logins;
    zshared::ReportRequestBlock *block = &m_start->block();
    context.closeRequested = [block] { return block->closeRequest() != 0; };
    auto *view = new COrvoPhotoView(context);
    m_pMainWnd = std::make_unique<CMainFrame>(view, m_strDataFolder);
    // A picture the window needs that could not be read has been told.
    if (view->BackgroundTold())
        return false;
    CMainFrame *frame = m_pMainWnd.get();
    // The Add/Modify dialog let go by No (or a set-up over it) ends with the
    // main window, asked nothing again.
    zshared::endWithMainWindow(frame);
    // Its close box is the program's, at a log-out too.
    zui::EndRequests::setMainWindow(frame);
    view->setFullScreenToggle([frame] { frame->ToggleFullScreen(); });
    connect(view, &COrvoPhotoView::quitRequested, qApp, &zui::EndRequests::quitProgram, Qt::QueuedConnection);

    // The picture stays three seconds, the program doing nothing else: one
    // sleep to the end of them, not steps that overshoot it.
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(SplashMs));
    splash.reset();

    zui::showMaximized(frame);
    view->OnInitialUpdate();
    frame->repaint();
    return true;
}

int COrvoPhotoApp::ExitInstance()
{
    if (m_start)
        m_start->block().detach();
    return 0;
}

void COrvoPhotoApp::BringToFront()
{
    CMainFrame *frame = m_pMainWnd.get();
    if (!frame || !frame->isVisible())
        return;
    if (frame->isMinimized())
        frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    frame->raise();
    frame->activateWindow();
}
