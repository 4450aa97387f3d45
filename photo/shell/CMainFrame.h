#pragma once

#include <QMainWindow>

class COrvoPhotoView;
class QAction;
class QToolBar;

// The photo program's main window "ZentaPhoto": its menus and accelerators,
// the view, and full-screen mode with its floating toolbar.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    enum {
        ID_FILE_PRINT = 57607, ID_FILE_PRINT_PREVIEW = 57609, ID_FILE_PRINT_SETUP = 57606, ID_APP_EXIT = 57665,
        ID_APP_ABOUT = 57664, ID_VIEW_FULLSCREEN = 32782, ID_TOOLBAR = 146,
    };

    CMainFrame(COrvoPhotoView *view, const QString &dataFolder);
    ~CMainFrame() override;

    COrvoPhotoView *view() const { return m_pView; }
    bool isFullScreenMode() const { return m_bFullScreen; }
    void ToggleFullScreen();
    // Runs a menu command; false when it is disabled now.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    QAction *action(int id) const;
    QToolBar *floatingToolBar() const { return m_pToolBar; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenus();
    void UpdateMenu(QMenu *menu);
    void OnAppAbout();
    void OnPrintSetup();

    COrvoPhotoView *m_pView;
    QString m_strDataFolder;
    bool m_bFullScreen = false;
    QByteArray m_savedGeometry;
    Qt::WindowStates m_savedState;
    QToolBar *m_pToolBar = nullptr;
};
