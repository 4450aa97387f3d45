#include "console/CZentaConsoleApp.h"

#include "console/CFTPthread.h"
#include "console/CZentaConsoleDlg.h"

#include "platform/os/Accounts.h"
#include "platform/os/DesktopSession.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/MountTable.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/NamedSharedMemory.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/StationIdentity.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/MessageBox.h"
#include "shared/SuiteInfo.h"
#include "shared/suite/ConsoleWorkstation.h"
#include "shared/suite/DataFolderAccess.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/DataFolderPlace.h"
#include "shared/suite/FolderContents.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/PhotoFolders.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ShortOfMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <exception>

#include <unistd.h>

CZentaConsoleApp::CZentaConsoleApp() = default;
CZentaConsoleApp::~CZentaConsoleApp() = default;

bool CZentaConsoleApp::InitInstance()
{
    // The console is started in the data folder of the whole suite. Every
    // step takes it by its path again (its checks, its close, the modules
    // it hands the path to, the programs it starts there): the path counts
    // only where nobody but root and this account may change what it names,
    // told before anything is read there.
    const QString startedIn = QDir::currentPath();
    const zshared::DataFolderPlace place = zshared::DataFolderPlace::of(startedIn);
    const QString dataFolder = place.path();
    QDir data(dataFolder);

    // What the programs share while they run lives in this user's runtime
    // folder, and the modules find the data folder through it: without
    // either the programs cannot work together. Told before anything is
    // written.
    QString problem;
    if (zos::runtimeFolder(&problem).isEmpty()) {
        StartUpFailed(problem);
        return false;
    }
    if (!place.problem().isEmpty()) {
        StartUpFailed(zshared::DataFolderPath::refusal(startedIn, place.problem()));
        return false;
    }
    // Nothing is written in a folder that is no data folder (a home the
    // console was started in by mistake), nor in one that others may read
    // (nor made more of) until the set-up has closed it again.
    bool noDataFolder = false;
    problem = zshared::DataFolderAccess::problem(dataFolder, &noDataFolder);
    if (noDataFolder) {
        StartUpFailed(
            QStringLiteral("It was started in %1, and %2").arg(QDir::toNativeSeparators(dataFolder), problem));
        return false;
    }
    if (!problem.isEmpty()) {
        StartUpFailed(zshared::DataFolderPath::refusal(dataFolder, problem));
        return false;
    }

    // One console per desktop user: a second start brings the first one's
    // window to the front and ends without touching any file.
    m_instance = std::make_unique<zos::SingleInstance>(QStringLiteral("Zenta_Console"));
    // Without its lock a second console could run beside this one.
    if (const QString lock = m_instance->problem(QStringLiteral("start the console again")); !lock.isEmpty()) {
        StartUpFailed(QStringLiteral("Its lock in %1 could not be made: %2").arg(zos::runtimeFolder(), lock));
        return false;
    }
    if (!m_instance->isPrimary()) {
        // The account's programs are one workstation and run in the desktop
        // session of its console: a start in another session of the same
        // account (a remote desktop beside the screen) would bring a window
        // to the front where nobody sees it.
        const QString elsewhere = RunningInAnotherSession();
        if (!elsewhere.isEmpty()) {
            StartUpFailed(elsewhere);
            return false;
        }
        m_instance->askPrimaryToRaise();
        return false;
    }
    QObject::connect(m_instance.get(), &zos::SingleInstance::raiseRequested, m_instance.get(), [this] {
        if (m_pMainWnd && m_pMainWnd->IsReady())
            m_pMainWnd->BringToFront();
    });

    // Before anything is written there: the workstations share the
    // databases only where their locks reach each other.
    if (!LocksReachOtherWorkstations(dataFolder)) {
        m_exitCode = 1;
        return false;
    }

    // What an earlier upgrade check downloaded goes before anything is read
    // (the next check fetches nothing over a file left from before).
    const QString setupProgram = QLatin1String(CFTPthread::SetupProgram);
    for (const QString &name : QStringList{QLatin1String(CFTPthread::DescriptionFile), setupProgram,
                                            setupProgram + QLatin1String(CFTPthread::SignatureSuffix)})
        zos::removeFolderEntry(dataFolder, name);

    bool prepared = false;
    try {
        prepared = PrepareDataFolder(dataFolder);
    } catch (const std::exception &e) {
        StartUpFailed(QStringLiteral("The data folder %1 could not be prepared: %2.\nMake sure you may read and write "
                                     "the data folder and everything in it, and start the console again.")
                          .arg(QDir::toNativeSeparators(dataFolder), QString::fromLocal8Bit(e.what())));
    }
    // The console did not start (told already): whoever started it learns
    // so from its exit status.
    if (!prepared) {
        m_exitCode = 1;
        return false;
    }

    CZentaConsoleDlg dialog(dataFolder, &m_block);
    m_pMainWnd = &dialog;
    // Its close box (the modules go on running) is the console's.
    zui::EndRequests::setMainWindow(&dialog);
    zshared::startDone();
    dialog.DoModal();
    zui::EndRequests::setMainWindow(nullptr);
    m_pMainWnd = nullptr;
    // Without its picture the dialog said the console failed to start and
    // ended at once: whoever started it learns so from its exit status.
    if (!CZentaConsoleDlg::s_bBitmapLoaded || dialog.StartFailed())
        m_exitCode = 1;

    // Reports of this run are not kept; a file that cannot be deleted stops
    // the emptying there. Something in the folder's place that is no folder
    // is told. The folder is the one the start walked to and still holds,
    // whatever became of its path meanwhile. The cause is what the folder's
    // open answered (the account's limit of open files, say), never guessed
    // from a later look.
    // A start that stopped at a file it could not read (told) made no
    // report to empty, and would meet the same cause once more.
    if (dialog.ReadFailed())
        return false;
    QString inTheWay;
    int error = 0;
    const QString reports = data.filePath(QStringLiteral("ReportsHtml"));
    zshared::ClearFolderTree(place.fd() >= 0 ? QStringLiteral("/proc/self/fd/%1/ReportsHtml").arg(place.fd()) : reports,
                             &inTheWay, &error);
    if (!inTheWay.isEmpty())
        zui::messageBox(zshared::WithCause(QStringLiteral("Error in creating or emptying the report folder"),
                                           zos::folderWriteCause(reports, error, dataFolder)));
    return false;
}

bool CZentaConsoleApp::PrepareDataFolder(const QString &dataFolder)
{
    // An identity asked for and refused: the console stops, told as every
    // other reason it cannot start is told.
    const QString refused = zos::refusedStationIdentity();
    if (!refused.isEmpty()) {
        StartUpFailed(zshared::StationIdRefusedText(refused));
        return false;
    }
    // This account on this computer is a workstation of its own, whoever
    // else works on the computer at the same time. Where the identity is
    // this account's own, the slot the computer's address held before (when
    // every account of the computer shared it) is this workstation's to take.
    StationId = zos::stationIdentity();
    const QString former = zos::givenStationIdentity().isEmpty() ? zos::computerAddress() : QString();

    QString flagFileCause;
    int flagFileError = 0;
    if (!zshared::NetworkMonitorFile::resetAndRegister(dataFolder, zshared::consoleVersionText(), StationId, former,
                                                       &flagFileCause, &flagFileError)) {
        // The file and why it could not be used on a line of its own. The
        // rights the message speaks of are the cause only where the system
        // said so: the account's limits or a full disk have their own.
        QString cause = flagFileCause;
        if (!cause.isEmpty())
            cause[0] = cause.at(0).toUpper();
        const bool rights = flagFileError == 0 || flagFileError == EACCES || flagFileError == EPERM
                            || flagFileError == EROFS;
        zui::messageBox(
            QStringLiteral("Failed to read or create setup files.")
            + (rights ? QStringLiteral("\nMake sure you have reading and writing previledges for this installation."
                                       "\nContact your administrator for further instruction.")
                      : QString())
            + (cause.isEmpty() ? QString() : QStringLiteral("\n") + cause + QLatin1Char('.')));
        return false;
    }

    if (m_block.create(dataFolder) != zshared::ReportRequestBlock::Result::Ok) {
        BlockNotMade(QLatin1String(zshared::ReportRequestBlock::Name), m_block.errorString(), m_block.errorNumber());
        return false;
    }
    // A close request left by an earlier console (whose modules still hold
    // the block) would end every module of this console at once.
    m_block.setCloseRequest(0);
    // The modules take this identity from here. Without it each takes the
    // account's own, the same unless the adapters changed meanwhile: no
    // reason to stop, but for a full disk or the account's limits, which
    // the next write of the runtime folder meets as well.
    if (!m_workstation.publish(StationId, zos::DesktopSession::current().toText())
        && m_workstation.errorNumber() != 0) {
        BlockNotMade(QLatin1String(zshared::ConsoleWorkstation::Name), m_workstation.errorString(),
                     m_workstation.errorNumber());
        return false;
    }

    // A link in the place of one of them is removed (what it points to
    // stays as it is) and a folder made there.
    for (const char *folder : {"Temp", zshared::PhotoFolderName, "ElectronicForms"})
        zos::NoFollowFolder::open(dataFolder, QLatin1String(folder), zos::NoFollowFolder::Missing::Create);
    return true;
}

QString CZentaConsoleApp::RunningInAnotherSession()
{
    QString station, session;
    if (!zshared::ConsoleWorkstation::read(&station, &session) || station.isEmpty())
        return QString();
    const zos::DesktopSession running = zos::DesktopSession::fromText(session);
    if (!running.differsFrom(zos::DesktopSession::current()))
        return QString();
    return QStringLiteral("It already runs for the account %1 on this computer, in another desktop session (%2): "
                          "the programs of one account on one computer are one workstation, and run in one "
                          "session at a time.\nUse them in that session, or end them there with the console's "
                          "Close button and start the console here again.")
        .arg(zos::userName(::getuid()), running.describe());
}

bool CZentaConsoleApp::LocksReachOtherWorkstations(const QString &dataFolder)
{
    // The data folder itself, not a file of the data folder.
    const std::optional<zos::MountEntry> mount = zos::mountHolding(zos::parseMountInfo(zos::readMountTable()),
                                                                   QDir(dataFolder).canonicalPath());
    const QString why = mount ? zos::locksStayLocal(*mount) : QString();
    if (why.isEmpty())
        return true;
    StartUpFailed(QStringLiteral("The data folder %1 lies on %2 (%3): the locks the programs take there stay on this "
                                 "workstation.\nThe workstations share the databases only through those locks; without "
                                 "them two workstations would damage the databases, so the programs cannot be started."
                                 "\nAsk your administrator to mount the share with locking (see the administration "
                                 "guide, \"Sharing the data folder\").")
                      .arg(QDir::toNativeSeparators(dataFolder), mount->source, why));
    return false;
}

void CZentaConsoleApp::BlockNotMade(const QString &name, const QString &error, int errorNumber)
{
    const QString path = zos::NamedSharedMemory::filePath(name);
    const QString line = QStringLiteral("The block of memory the console shares with the other programs could not be "
                                        "made in %1: ");
    // The cause the system gave, which names the file, and what mends it.
    if (errorNumber != 0) {
        StartUpFailed(line.arg(QFileInfo(path).path())
                      + zos::runtimeFileProblem(path, errorNumber, QStringLiteral("start the console again")));
        return;
    }
    StartUpFailed(line.arg(path)
                  + QStringLiteral("%1.\nClose every program of Zenta that still runs and start the console again; if "
                                   "it fails again, log out of the desktop and in again.")
                        .arg(error));
}

void CZentaConsoleApp::StartUpFailed(const QString &what)
{
    // Told, and nothing run: no program in the data folder (nor anywhere
    // else the office's accounts may write) is started on a failure, where
    // any colleague could have put one to run under this user's account.
    zui::messageBox(QStringLiteral("Zenta Console could not start.\n") + what, zui::MbOk | zui::MbIconStop);
    m_exitCode = 1;
}
