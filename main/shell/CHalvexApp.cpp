#include "main/shell/CHalvexApp.h"

#include "main/shell/CDlgAbout.h"
#include "main/shell/CDlgClock.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"
#include "main/shell/CMainFrame.h"
#include "main/shell/CScreenFactory.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/FolderFile.h"
#include "platform/os/GroupFileModes.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/os/ReplaceFile.h"
#include "platform/os/RegularFile.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/WriteAll.h"
#include "platform/os/FileReadError.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/ShowMaximized.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "shared/dialogs/CDlgSplash.h"
#include "shared/patients/PatientRecords.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/print/PrintLayout.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/FolderContents.h"
#include "shared/suite/LoadBitmapFile.h"
#include "shared/suite/ModuleStart.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/SuiteSettings.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

#include <stdexcept>

namespace {

const QString StatisticsTemplate = QStringLiteral("FTPdata_DataBase.mdb");

CHalvexApp *g_app = nullptr;

} // namespace

const char *const CHalvexApp::LevelAdministrator = "Administrator";
const char *const CHalvexApp::LevelUser = "User";

CHalvexApp::CHalvexApp()
{
    g_app = this;
}

CHalvexApp::~CHalvexApp()
{
    delete m_pClock;
    delete m_pMainWnd;
    delete m_pDocument;
    if (g_app == this)
        g_app = nullptr;
}

CHalvexApp *CHalvexApp::instance()
{
    return g_app;
}

void CHalvexApp::SetScreenFactory(std::unique_ptr<CScreenFactory> factory)
{
    m_screens = std::move(factory);
}

void CHalvexApp::SetDataFolder(const QString &folder)
{
    m_strDataFolder = folder;
    m_logins.setDataFolder(folder);
}

QString CHalvexApp::CurrentDataFolder()
{
    return g_app ? g_app->dataFolder() : QDir::currentPath();
}

zdb::Database CHalvexApp::OpenMainDatabase()
{
    return zdb::Database::open(CurrentDataFolder(), QLatin1String(MainDatabaseFile));
}

zshared::ReportRequestBlock *CHalvexApp::block() const
{
    return m_start ? &m_start->block() : nullptr;
}

CHalvexView *CHalvexApp::mainView() const
{
    return m_pMainWnd ? m_pMainWnd->GetActiveView() : nullptr;
}

bool CHalvexApp::InitInstance(const QStringList &arguments)
{
    // One main program per desktop user: a second start brings the first
    // one's window to the front and ends, without a log-in.
    m_instance = std::make_unique<zos::SingleInstance>(QStringLiteral("Zenta"));
    if (!zshared::ModuleStart::lockMade(*m_instance, QStringLiteral("Zenta")))
        return false;
    if (!m_instance->isPrimary()) {
        m_instance->askPrimaryToRaise();
        return false;
    }
    connect(m_instance.get(), &zos::SingleInstance::raiseRequested, this, &CHalvexApp::BringToFront);

    const QString startFolder = QDir::currentPath();
    // Files named on the command line are taken from the folder the program
    // was started in, before the start-up moves to the data folder.
    QStringList files;
    for (const QString &argument : arguments)
        if (!argument.trimmed().isEmpty() && !argument.startsWith(QLatin1Char('-')))
            files << QFileInfo(QDir(startFolder), argument).absoluteFilePath();
    ReadStationId();
    // An identity asked for and refused has been told; the program stops.
    if (StationId.isEmpty())
        return false;

    // The console's block names the data folder of the suite; it also
    // makes it the current folder of every database routine.
    m_start = std::make_unique<zshared::ModuleStart>(QStringLiteral("Zenta"));
    if (!m_start->open())
        return false;
    // A block without a data folder takes the folder the program was
    // started in, which the module start has made its data folder.
    SetDataFolder(m_start->dataFolder());
    if (m_start->block().dataFolder().isEmpty())
        m_start->block().setDataFolder(m_strDataFolder);
    // The program's per-user settings key; the main program stores nothing
    // of its own there.
    QCoreApplication::setOrganizationName(QLatin1String(zshared::settingsNames(zshared::SuiteProgram::Main).key));

    // What the start-up shows after the log-in is prepared on worker threads
    // while the user logs in: the splash picture and the main view's header
    // picture.
    m_headerPicturePath = HeaderPicturePath(m_strDataFolder);
    m_headerPicture = std::async(std::launch::async, [path = m_headerPicturePath] {
        std::pair<QImage, QString> read;
        zshared::LoadBitmapImage(path, &read.first, nullptr, &read.second);
        return read;
    });
    auto splash = std::make_unique<CDlgSplash>();
    splash->Create();
    // One connection to the main database serves the whole start-up (log-in,
    // start counter, main view, first screen) instead of one for each step.
    zdb::Database mainDatabase;
    try {
        mainDatabase = OpenMainDatabase();
    } catch (const std::exception &) {
        // The log-in tells what is wrong with the database.
    }

    try {
        if (!LogIn())
            return false;
    } catch (const std::exception &) {
        return false;
    }

    splash->show();
    splash->UpdateWindow();

    try {
        ReadOfficeType();
        MakeStatisticsCopy();
        IncrementUsageCount();
    } catch (const std::exception &) {
        return false;
    }
    EmptyReportFolder();
    // A patient's deletion cut by a crash or a power cut, here or at another
    // workstation, is finished before any patient is shown: no claim,
    // document, photo or photo row of a patient who is gone stays behind.
    zshared::PatientRecords::FinishInterruptedDeletes(m_strDataFolder);

    CreateMainWindow();

    m_pClock = new CDlgClock;
    m_pClock->Create();
    m_pClock->show();
    m_pClock->repaint();
    splash.reset();
    zui::showMaximized(m_pMainWnd);
    m_pMainWnd->repaint();

    // A profile named on the command line (a profile file opened from the
    // desktop) is imported once the main window stands; the program keeps
    // running whatever the import makes of it.
    for (const QString &file : std::as_const(files))
        QTimer::singleShot(0, this, [this, file] { OpenDocumentFile(file); });
    return true;
}

QString CHalvexApp::HeaderPicturePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("zenta_bkg.bmp"));
}

QPixmap CHalvexApp::HeaderPicture()
{
    const QString path = HeaderPicturePath(CurrentDataFolder());
    std::pair<QImage, QString> read;
    if (g_app && g_app->m_headerPicture.valid() && g_app->m_headerPicturePath == path)
        read = g_app->m_headerPicture.get();
    else
        zshared::LoadBitmapImage(path, &read.first, nullptr, &read.second);
    // Read on a worker thread, told here on the window's.
    if (!read.second.isEmpty())
        zui::messageBox(read.second, zui::MbOk | zui::MbIconExclamation);
    return QPixmap::fromImage(std::move(read.first));
}

void CHalvexApp::CreateMainWindow()
{
    m_pDocument = new CHalvexDoc;
    m_pMainWnd = new CMainFrame(m_pDocument);
    m_pDocument->OnNewDocument();
    m_pMainWnd->InitialUpdateFrame();
    // The program's close box is its main window's, which asks the screens.
    zui::EndRequests::setMainWindow(m_pMainWnd);
    zui::EndRequests::setMainWindowChanges([this] {
        const CHalvexView *view = mainView();
        return view && view->HoldsUnsavedChanges();
    });
}

void CHalvexApp::BringToFront()
{
    if (!m_pMainWnd || !m_pMainWnd->isVisible())
        return;
    if (m_pMainWnd->isMinimized())
        m_pMainWnd->setWindowState((m_pMainWnd->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
}

int CHalvexApp::ExitInstance()
{
    DeletePrintFonts();
    // The statistics copy is made afresh at every start, uploaded or not.
    if (!m_strStatisticsCopy.isEmpty())
        zos::removeFolderEntry(m_strDataFolder, m_strStatisticsCopy);
    return 0;
}

bool CHalvexApp::LogIn()
{
    return m_logins.LogIn();
}

QString CHalvexApp::CheckLogin(const QString &userName, const QString &password)
{
    return m_logins.CheckLogin(userName, password);
}

void CHalvexApp::IncrementUsageCount()
{
    try {
        zdb::Database db = zdb::Database::open(m_strDataFolder, QLatin1String(MainDatabaseFile));
        zdb::Transaction transaction(db);
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        const QString count = config.text(QStringLiteral("Usage Count"));
        if (!count.isEmpty()) {
            config.setValue(QStringLiteral("Usage Count"), count.toLongLong() + 1);
            config.update();
        }
        transaction.commit();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("** Error in SetCount ***"),
                               QStringLiteral("** Unhandled Exception in SetCount ***"));
        throw;
    }
}

void CHalvexApp::ReadOfficeType()
{
    try {
        m_nOfficeTypeSetting = zset::InstallSettings(m_strDataFolder)
                                   .value(QLatin1String(zset::InstallSettings::KeyOfficeType), 1)
                                   .toInt();
    } catch (const zos::FileReadError &e) {
        // The window's title names the kind of practice: never a guessed one.
        zshared::ReportFileReadFailure(e);
        throw;
    }
}

int CHalvexApp::OfficeTypeSetting()
{
    return g_app ? g_app->m_nOfficeTypeSetting : 0;
}

void CHalvexApp::MakeStatisticsCopy()
{
    m_strStatisticsCopy.clear();
    QString installationId;
    try {
        installationId = zset::InstallSettings(m_strDataFolder).installationId();
    } catch (const zos::FileReadError &e) {
        // Whether and under which name the office keeps a copy is not
        // known: the start stops and says why.
        zshared::ReportFileReadFailure(e);
        throw;
    }
    if (installationId.isEmpty())
        return;
    const QString name = zshared::DataFolderPath::statisticsCopyName(installationId, QDate::currentDate());
    // An identifier that would name no plain file of the folder (every
    // office account may write the settings) makes no copy, and the office
    // learns which setting to correct.
    if (name.isEmpty()) {
        zui::messageBox(zshared::DataFolderPath::installationIdRefusal(m_strDataFolder, installationId),
                        zui::MbOk | zui::MbIconExclamation);
        return;
    }
    // Two starts on the same day make the same copy afresh: whatever has its
    // name goes first (a link itself, never what it points to), and the copy
    // is a new file, never written through a link put in its place. It gets
    // the data folder's rights, not the template's.
    const zos::NoFollowFolder data = zos::NoFollowFolder::open(m_strDataFolder, QString());
    zos::NoFollowFolder::Entry there;
    if (data.entry(name, &there) && there.kind != zos::NoFollowFolder::Entry::Folder)
        data.removeEntry(name);
    // The template is read only as a file of the folder: a link or a second
    // name put in its place (while the log-in waits) would have the copy
    // take an outside file's bytes into the folder.
    QByteArray bytes;
    if (zos::readFolderFile(data.fd(), QFile::encodeName(StatisticsTemplate).constData(), &bytes)
        && data.createFile(name, [&bytes](int fd) {
               const int code = zos::writeAll(fd, bytes);
               return code != 0 || zos::giveGroupFileMode(fd) ? code : errno;
           }))
        m_strStatisticsCopy = name;
}

void CHalvexApp::EmptyReportFolder()
{
    // Reports of an earlier run are not kept.
    zshared::EmptyReportFolder(m_strDataFolder);
    // Nor what a claim image's writer killed half-way left.
    zos::removeCutTemporaryFiles(zos::NoFollowFolder::open(m_strDataFolder, QStringLiteral("ElectronicForms")));
    // Nor what a names file's writer killed half-way left beside the list.
    zshared::MailMergeNamesFile::removeCutTemporaryFiles(m_strDataFolder);
}

void CHalvexApp::ReadStationId()
{
    StationId = zshared::ReadStationId();
}

zshared::ChangeFlags CHalvexApp::changeFlags() const
{
    return zshared::ChangeFlags(m_strDataFolder, StationId, zshared::PatientChangeMain);
}

void CHalvexApp::WriteNetworkFlag(const QString &value)
{
    if (value == QLatin1String("1"))
        changeFlags().RaisePatientChange();
    else if (value == QLatin1String("0"))
        changeFlags().Clear();
}

void CHalvexApp::ReadNetworkFlag(QString &value)
{
    const QString read = changeFlags().Read();
    if (!read.isNull())
        value = read;
}

bool CHalvexApp::CheckErasePassword(const QString &typed) const
{
    return m_logins.erasePassword().Matches(typed);
}

void CHalvexApp::OnAppAbout()
{
    CDlgAbout about(m_pMainWnd);
    about.exec();
}

bool CHalvexApp::OpenHelpPage(const QString &page)
{
    return zui::openHelpPage(page, CurrentDataFolder(), QStringLiteral("Help files were not found"));
}

void CHalvexApp::OnHelpLocal()
{
    OpenHelpPage(QDir(m_strDataFolder).filePath(QStringLiteral("orvo_help/index.htm")));
}

void CHalvexApp::OnHelpOnline()
{
    zui::openSettingsPage(m_strDataFolder, zset::InstallSettings::KeyOnlineHelpPage,
                          QStringLiteral("Help files were not found"));
}

void CHalvexApp::OnAddPatientFromProfile()
{
    // Starts where the process stands: the data folder after the log-in.
    QFileDialog dialog(m_pMainWnd, QStringLiteral("Open Profile file"), QDir::currentPath(),
                       QStringLiteral("Zenta Profile files (*.zta *.msg *.html *.htm *.txt);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenDocumentFile(dialog.selectedFiles().constFirst());
}

void CHalvexApp::OnFileNew()
{
    // The single document stays as it is.
    if (m_pDocument)
        m_pDocument->OnNewDocument();
}

void CHalvexApp::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(m_pMainWnd, QStringLiteral("Open"), m_strDataFolder,
                                                      QStringLiteral("All Files (*)"));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CHalvexApp::OpenDocumentFile(const QString &path)
{
    // The import never replaces the document: whatever it reports, the
    // document, its title and the program stay as they are.
    if (m_pDocument)
        m_pDocument->OnOpenDocument(path);
}
