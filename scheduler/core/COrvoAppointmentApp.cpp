#include "scheduler/core/COrvoAppointmentApp.h"

#include "shared/suite/ReportFailure.h"
#include "scheduler/core/CDlgAbout.h"
#include "scheduler/core/CDlgSchedulerSplash.h"
#include "scheduler/core/CMainFrame.h"
#include "scheduler/core/COrvoAppointmentDoc.h"
#include "scheduler/core/COrvoAppointmentView.h"

#include "platform/os/SingleInstance.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/ShowMaximized.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/FolderContents.h"
#include "shared/suite/ModuleStart.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/ProgramEnd.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

COrvoAppointmentApp *g_app = nullptr;

} // namespace

COrvoAppointmentApp::COrvoAppointmentApp()
{
    g_app = this;
}

COrvoAppointmentApp::~COrvoAppointmentApp()
{
    delete m_pMainWnd;
    delete m_pDocument;
    if (g_app == this)
        g_app = nullptr;
}

COrvoAppointmentApp *COrvoAppointmentApp::instance()
{
    return g_app;
}

QString COrvoAppointmentApp::CurrentDataFolder()
{
    return g_app && !g_app->m_strDataFolder.isEmpty() ? g_app->m_strDataFolder : QDir::currentPath();
}

void COrvoAppointmentApp::SetDataFolder(const QString &folder)
{
    m_strDataFolder = folder;
    m_logins.setDataFolder(folder);
}

zshared::ReportRequestBlock *COrvoAppointmentApp::RequestBlock() const
{
    return m_start ? &m_start->block() : nullptr;
}

COrvoAppointmentView *COrvoAppointmentApp::mainView() const
{
    return m_pMainWnd ? m_pMainWnd->GetActiveView() : nullptr;
}

bool COrvoAppointmentApp::InitInstance()
{
    // One scheduler per desktop user: a later start brings the running one
    // to the front and ends, showing nothing.
    m_instance = std::make_unique<zos::SingleInstance>(QStringLiteral("ZentaAppointment"));
    if (!zshared::ModuleStart::lockMade(*m_instance, QStringLiteral("ZentaAppointment")))
        return false;
    if (!m_instance->isPrimary()) {
        m_instance->askPrimaryToRaise();
        return false;
    }
    connect(m_instance.get(), &zos::SingleInstance::raiseRequested, this, &COrvoAppointmentApp::BringToFront);

    // Started by the console only: its block names the data folder, which
    // becomes the current folder of every routine.
    m_start = std::make_unique<zshared::ModuleStart>(QStringLiteral("ZentaAppointment"));
    if (!m_start->open())
        return false;
    SetDataFolder(m_start->dataFolder());

    ReadStationId();
    // An identity asked for and refused has been told; the program stops.
    if (m_strStationId.isEmpty())
        return false;

    try {
        if (!m_logins.LogIn())
            return false;
    } catch (const std::exception &) {
        return false;
    }

    EmptyReportFolder();

    auto splash = std::make_unique<CDlgSchedulerSplash>();
    splash->ShowNow();
    const CSplashGuard guard(splash.get());

    CreateMainWindow();
    // A picture the window needs that could not be read has been told.
    if (m_pMainWnd->GetActiveView()->BackgroundTold())
        return false;
    if (!m_pMainWnd->InitialUpdateFrame()) {
        // The setup was cancelled while no employee was stored.
        return false;
    }
    splash.reset();
    zui::showMaximized(m_pMainWnd);
    m_pMainWnd->repaint();
    return true;
}

void COrvoAppointmentApp::CreateMainWindow()
{
    m_pDocument = new COrvoAppointmentDoc;
    m_pDocument->OnNewDocument();
    m_pMainWnd = new CMainFrame(m_pDocument);
    // Whatever is still open (a booking let go by No, the free-slot search,
    // the missed appointments) ends with the main window, asked nothing again.
    zshared::endWithMainWindow(m_pMainWnd);
    // Its close box is the program's, at a log-out too.
    zui::EndRequests::setMainWindow(m_pMainWnd);
}

void COrvoAppointmentApp::BringToFront()
{
    if (!m_pMainWnd || !m_pMainWnd->isVisible())
        return;
    if (m_pMainWnd->isMinimized())
        m_pMainWnd->setWindowState((m_pMainWnd->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
}

int COrvoAppointmentApp::ExitInstance()
{
    if (m_start)
        m_start->block().detach();
    return 0;
}

QString COrvoAppointmentApp::CheckLogin(const QString &userName, const QString &password)
{
    return m_logins.CheckLogin(userName, password);
}

void COrvoAppointmentApp::EmptyReportFolder()
{
    // Reports of an earlier run are not kept.
    zshared::EmptyReportFolder(m_strDataFolder);
}

void COrvoAppointmentApp::ReadStationId()
{
    m_strStationId = zshared::ReadStationId();
}

zshared::ChangeFlags COrvoAppointmentApp::changeFlags() const
{
    return zshared::ChangeFlags(m_strDataFolder, m_strStationId, zshared::PatientChangeScheduler);
}

void COrvoAppointmentApp::SetPatientChangeFlags(const QString &value)
{
    if (value == QLatin1String("1"))
        changeFlags().RaisePatientChange();
    else if (value == QLatin1String("0"))
        changeFlags().Clear(zshared::PatientChangeScheduler);
}

namespace {

void setAppointmentFlag(const zshared::ChangeFlags &flags, int column, const QString &value, bool ownSlotOnly)
{
    // The scheduler raises its appointment flags for the other workstations
    // and clears its own; nothing else is ever asked of them.
    if (ownSlotOnly && value == QLatin1String("0"))
        flags.Clear(column);
    else if (!ownSlotOnly && value == QLatin1String("1"))
        flags.RaiseForOthers({column});
}

} // namespace

void COrvoAppointmentApp::SetStaffChangeFlag(const QString &value, bool ownSlotOnly)
{
    setAppointmentFlag(changeFlags(), zshared::StaffAppointmentsChange, value, ownSlotOnly);
}

void COrvoAppointmentApp::SetRoomChangeFlag(const QString &value, bool ownSlotOnly)
{
    setAppointmentFlag(changeFlags(), zshared::RoomAppointmentsChange, value, ownSlotOnly);
}

void COrvoAppointmentApp::SetBusinessCenterChangeFlag(const QString &value, bool ownSlotOnly)
{
    setAppointmentFlag(changeFlags(), zshared::BusinessCenterChange, value, ownSlotOnly);
}

void COrvoAppointmentApp::ReadOwnChangeFlags(QString &patient, QString &staff, QString &room, QString &businessCenter)
{
    // One read of the file for the four flags.
    zshared::NetworkMonitorRecord record;
    const auto access = zshared::NetworkMonitorFile::read(m_strDataFolder, &record);
    if (access == zshared::NetworkMonitorFile::Access::Failed) {
        zui::messageBox(QStringLiteral("Error in getting NetworkFile info."));
        return;
    }
    const int slot = access == zshared::NetworkMonitorFile::Access::Done ? record.slotOf(m_strStationId) : -1;
    if (slot < 0)
        return;
    patient = record.flag(zshared::PatientChangeScheduler, slot);
    staff = record.flag(zshared::StaffAppointmentsChange, slot);
    room = record.flag(zshared::RoomAppointmentsChange, slot);
    businessCenter = record.flag(zshared::BusinessCenterChange, slot);
}

void COrvoAppointmentApp::OnAppAbout()
{
    CDlgAbout about(zshared::ProductWebSiteForLink(m_strDataFolder, m_pMainWnd), m_pMainWnd);
    about.exec();
}
