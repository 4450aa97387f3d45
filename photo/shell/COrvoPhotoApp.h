#pragma once

#include "shared/suite/Logins.h"

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;
class COrvoPhotoView;
namespace zos {
class SingleInstance;
}
namespace zshared {
class ModuleStart;
}

// The photo program's application object: one copy a workstation user,
// started by the console only; logs the user in, shows the start-up picture
// for three seconds and opens the maximised main window.
class COrvoPhotoApp : public QObject
{
    Q_OBJECT

public:
    static constexpr int SplashMs = 3000;

    COrvoPhotoApp();
    ~COrvoPhotoApp() override;

    // False when the program is to end at once.
    bool InitInstance();
    int ExitInstance();

    QString dataFolder() const { return m_strDataFolder; }
    QString StationId;
    CMainFrame *mainWindow() const { return m_pMainWnd.get(); }

private:
    void BringToFront();

    QString m_strDataFolder;
    zshared::Logins m_logins;
    std::unique_ptr<zos::SingleInstance> m_instance;
    std::unique_ptr<zshared::ModuleStart> m_start;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};
