#include "console/CZentaConsoleApp.h"

#include "console/CFTPthread.h"
#include "console/CZentaConsoleDlg.h"

#include "platform/os/ProgramLaunch.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/MessageBox.h"
#include "shared/SuiteInfo.h"
#include "shared/suite/FolderContents.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/PhotoFolders.h"

#include <QDir>
#include <QFile>

#include <exception>

CZentaConsoleApp::CZentaConsoleApp() = default;
CZentaConsoleApp::~CZentaConsoleApp() = default;

bool CZentaConsoleApp::InitInstance()
{
    // One console per desktop user: a second start brings the first one's
    // window to the front and ends without touching any file.
    m_instance = std::make_unique<zos::SingleInstance>(QStringLiteral("Zenta_Console"));
    if (!m_instance->isPrimary()) {
        m_instance->askPrimaryToRaise();
        return false;
    }
    QObject::connect(m_instance.get(), &zos::SingleInstance::raiseRequested, m_instance.get(), [this] {
        if (m_pMainWnd && m_pMainWnd->IsReady())
            m_pMainWnd->BringToFront();
    });

    // The console is started in the data folder of the whole suite.
    const QString dataFolder = QDir::currentPath();
    QDir data(dataFolder);

    // What an earlier upgrade check downloaded goes before anything is read
    // (the next check fetches nothing over a file left from before).
    const QString setupProgram = QLatin1String(CFTPthread::SetupProgram);
    for (const QString &name : QStringList{QLatin1String(CFTPthread::DescriptionFile), setupProgram,
                                            setupProgram + QLatin1String(CFTPthread::SignatureSuffix)})
        data.remove(name);

    bool prepared = false;
    try {
        prepared = PrepareDataFolder(dataFolder);
    } catch (const std::exception &) {
        StartUpFailed(dataFolder);
    }
    // The console did not start (told already): whoever started it learns
    // so from its exit status.
    if (!prepared) {
        m_exitCode = 1;
        return false;
    }

    CZentaConsoleDlg dialog(dataFolder, &m_block);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;

    // Reports of this run are not kept; a file that cannot be deleted stops
    // the emptying there.
    zshared::ClearFolderTree(data.filePath(QStringLiteral("ReportsHtml")));
    return false;
}

bool CZentaConsoleApp::PrepareDataFolder(const QString &dataFolder)
{
    StationId = zshared::ReadStationId();
    // An identity asked for and refused has been told; the console stops.
    if (StationId.isEmpty())
        return false;

    if (!zshared::NetworkMonitorFile::resetAndRegister(dataFolder, zshared::consoleVersionText(), StationId)) {
        zui::messageBox(QStringLiteral(
            "Failed to read or create setup files.\nMake sure you have reading and writing previledges "
            "for this installation.\nContact your administrator for further instruction."));
        return false;
    }

    if (m_block.create(dataFolder) != zshared::ReportRequestBlock::Result::Ok) {
        StartUpFailed(dataFolder);
        return false;
    }
    // A close request left by an earlier console (whose modules still hold
    // the block) would end every module of this console at once.
    m_block.setCloseRequest(0);

    const QDir data(dataFolder);
    for (const char *folder : {"Temp", zshared::PhotoFolderName, "ElectronicForms"})
        data.mkdir(QLatin1String(folder));
    return true;
}

void CZentaConsoleApp::StartUpFailed(const QString &dataFolder)
{
    // The office's own recovery program, when it has one in the data folder.
    const QString client = QDir(dataFolder).filePath(QStringLiteral("ZentaClient.exe"));
    if (zos::runProgramAndWait(client, dataFolder))
        return;
    zui::messageBox(QStringLiteral(
        "ZentaConsole failed to start properly. \n Please reinstall the application and start again."));
}
