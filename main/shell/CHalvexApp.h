#pragma once

#include "shared/suite/ChangeFlags.h"
#include "shared/suite/Logins.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <utility>
#include <memory>

class CDlgClock;
class CScreenFactory;
class CHalvexDoc;
class CHalvexView;
class CMainFrame;

namespace zdb {
class Database;
}
namespace zos {
class SingleInstance;
}
namespace zshared {
class ModuleStart;
class ReportRequestBlock;
}

// The main program's application object: one instance per desktop user,
// started by the console only. Its start-up joins the console's block,
// logs the user in, makes the statistics copy, counts the start, empties
// the report folder and opens the maximised main window with the clock
// beside it. It keeps what every screen of the program takes from it: the
// data folder, the workstation's identity, the record-erase password read
// at log-in and the name of the statistics copy.
class CHalvexApp : public QObject
{
    Q_OBJECT

public:
    // Access levels CheckLogin returns.
    static const char *const LevelAdministrator;
    static const char *const LevelUser;

    CHalvexApp();
    ~CHalvexApp() override;

    // The program's own screens: the start-up code (main.cpp) hands over the
    // factory the main view makes its screens and dialogs with.
    void SetScreenFactory(std::unique_ptr<CScreenFactory> factory);
    CScreenFactory *screenFactory() const { return m_screens.get(); }

    // The one application object of the process (nullptr before it is made).
    static CHalvexApp *instance();

    // The start-up, up to the shown main window. arguments: the command line
    // without the program's name; a file named there is imported once the
    // main window stands. False when the program is to end at once.
    bool InitInstance(const QStringList &arguments);
    // The clean-up when the program ends (also after a failed start-up).
    int ExitInstance();

    // The log-in loop of the start-up: the log-in dialog until a login
    // matches, or false when the user cancels.
    bool LogIn();
    // The access level of a login: LevelAdministrator, LevelUser or empty
    // (zshared::Logins::CheckLogin). Reads the record-erase password as a
    // side effect. A database error is told to the user and thrown on.
    QString CheckLogin(const QString &userName, const QString &password);
    // The suite's accounts of the data folder: log-in, erase password and
    // the accounts set-up.
    zshared::Logins &logins() { return m_logins; }
    const zshared::Logins &logins() const { return m_logins; }
    // "Usage Count" + 1 (a NULL count stays NULL). Errors are told and thrown on.
    void IncrementUsageCount();

    // The statistics copy of this start ("FTP-" + InstallationId + the date
    // + ".mdb"), made from "FTPdata_DataBase.mdb" when the installation has
    // an identifier; the name stays empty when none is made.
    void MakeStatisticsCopy();
    // The office's kind of practice (Zenta.ini, Office/OfficeType, the raw
    // setting), read once by the start, which stops where it cannot be
    // read (told). 0 while the start has not read it.
    void ReadOfficeType();
    static int OfficeTypeSetting();
    // Creates "PDFReport" in the data folder and empties it; a failure is told
    // and the start-up goes on.
    void EmptyReportFolder();

    // The change flags of the flag file for this workstation (see
    // shared/suite/ChangeFlags.h): "1" raises the other programs' patient
    // flags, "0" clears the main program's own. A file that cannot be read
    // or written while held open is told with "Error in getting NetworkFile
    // info.".
    void ReadStationId();
    void WriteNetworkFlag(const QString &value);
    void ReadNetworkFlag(QString &value);
    zshared::ChangeFlags changeFlags() const;

    // True when typed is the record-erase password (the one stored when the
    // user logged in or the accounts were last saved). An empty stored
    // password matches nothing.
    bool CheckErasePassword(const QString &typed) const;

    // Commands of the menus and accelerators.
    void OnAppAbout();
    void OnHelpLocal();
    void OnHelpOnline();
    void OnAddPatientFromProfile();
    void OnFileNew();
    void OnFileOpen();
    // Opens a file as the document: the profile import.
    void OpenDocumentFile(const QString &path);

    // Opens a page with the desktop, then the same page ending in ".html";
    // "Help files were not found" when neither opens. True when one opened.
    static bool OpenHelpPage(const QString &page);

    QString dataFolder() const { return m_strDataFolder; }
    void SetDataFolder(const QString &folder);

    // The database of the patients, visits and office lists, in the data folder.
    static constexpr const char *MainDatabaseFile = "ORVO_DataBase.mdb";
    // The data folder of the program's application object, for the screens
    // and services that read and write there; before there is one, the
    // current folder (where the start-up puts the process).
    static QString CurrentDataFolder();
    // Opens MainDatabaseFile of that folder. Throws zdb::DbError.
    static zdb::Database OpenMainDatabase();
    // The main view's header picture, "zenta_bkg.bmp" of the data folder; a
    // null picture when that file is missing or unreadable. The start-up
    // has it read on a worker thread while the user logs in.
    static QPixmap HeaderPicture();
    // The console's block (nullptr until the start-up joined it).
    zshared::ReportRequestBlock *block() const;
    QString statisticsCopyName() const { return m_strStatisticsCopy; }
    CMainFrame *mainWindow() const { return m_pMainWnd; }
    CHalvexDoc *document() const { return m_pDocument; }
    // The document's first (and only) view, once the main window exists.
    CHalvexView *mainView() const;

    // This workstation's identity in the flag file.
    QString StationId;
    // Set once the main view's start-up sequence has completed; a later
    // initial update of the view then does nothing.
    bool m_bViewStarted = false;

private:
    int m_nOfficeTypeSetting = 0;
    void CreateMainWindow();
    void BringToFront();
    static QString HeaderPicturePath(const QString &folder);

    QString m_strDataFolder;
    QString m_strStatisticsCopy;
    zshared::Logins m_logins;
    std::unique_ptr<CScreenFactory> m_screens;
    std::unique_ptr<zos::SingleInstance> m_instance;
    std::unique_ptr<zshared::ModuleStart> m_start;
    CHalvexDoc *m_pDocument = nullptr;
    CMainFrame *m_pMainWnd = nullptr;
    CDlgClock *m_pClock = nullptr;
    // The header picture being read since the data folder was known.
    // The picture and, when it was refused for its size, the sentence saying so.
    std::future<std::pair<QImage, QString>> m_headerPicture;
    QString m_headerPicturePath;
};
