#include "marketing/reports/CZentaMarketingApp.h"

#include "marketing/reports/CZentaMarketingDlg.h"

#include "platform/os/SingleInstance.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgSplash.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/suite/FolderContents.h"
#include "shared/suite/Logins.h"
#include "shared/suite/ModuleStart.h"
#include "shared/suite/ShortOfMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>

#include <exception>

const QString CZentaMarketingApp::ReportFolderError =
    QStringLiteral("Error in creating or emptying the PDFReport folder");

CZentaMarketingApp::CZentaMarketingApp() = default;

CZentaMarketingApp::~CZentaMarketingApp() = default;

void CZentaMarketingApp::PrepareReportFolder(const QString &folder)
{
    zshared::EmptyReportFolder(folder);
    // What a names file's writer killed half-way left beside the list.
    zshared::MailMergeNamesFile::removeCutTemporaryFiles(folder);
}

bool CZentaMarketingApp::InitInstance()
{
    // One marketing program per desktop user: a second start brings the
    // first one's window to the front and ends before its log-in.
    m_instance = std::make_unique<zos::SingleInstance>(QStringLiteral("Zenta_Marketing"));
    if (!zshared::ModuleStart::lockMade(*m_instance, QStringLiteral("ZentaMarketing")))
        return false;
    if (!m_instance->isPrimary()) {
        m_instance->askPrimaryToRaise();
        return false;
    }
    connect(m_instance.get(), &zos::SingleInstance::raiseRequested, this, &CZentaMarketingApp::BringToFront);

    m_start = std::make_unique<zshared::ModuleStart>(QStringLiteral("ZentaMarketing"));
    if (!m_start->open())
        return false;
    m_dataFolder = m_start->dataFolder();
    // A block without a data folder takes the program's own folder.
    if (m_start->block().dataFolder().isEmpty())
        m_start->block().setDataFolder(m_dataFolder);

    try {
        zshared::Logins logins(m_dataFolder);
        if (!logins.LogIn())
            return false;
    } catch (const std::exception &) {
        return false;
    }

    PrepareReportFolder(m_dataFolder);

    {
        CDlgSplash splash;
        splash.Create();
        splash.show();
        splash.UpdateWindow();
        // Held the whole time, never less: a coarse timer may end up to a
        // twentieth of it early.
        QEventLoop wait;
        QTimer::singleShot(SplashMs, Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }

    CZentaMarketingDlg dialog(m_dataFolder, &m_start->block());
    m_dialog = &dialog;
    // The program's close box is the dialog's.
    zui::EndRequests::setMainWindow(&dialog);
    zshared::startDone();
    dialog.DoModal();
    zui::EndRequests::setMainWindow(nullptr);
    m_dialog = nullptr;
    return true;
}

void CZentaMarketingApp::BringToFront()
{
    if (!m_dialog)
        return;
    if (m_dialog->isMinimized())
        m_dialog->showMaximized();
    m_dialog->raise();
    m_dialog->activateWindow();
}
