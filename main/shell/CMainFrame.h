#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class CHalvexDoc;
class CHalvexView;
class QAction;

// The main program's top-level window: the main view as its only client, a
// menu bar, no toolbar or status bar. Its title tells which kind of
// practice the installation serves.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    // Commands of menu and accelerators 128 that the program handles.
    enum Command {
        ID_HELP_LOCAL = 32785,
        ID_HELP_ONLINE = 32786,
        ID_FILE_ADD_PROFILE = 32787,
        ID_FILE_NEW = 57600,
        ID_FILE_OPEN = 57601,
        ID_FILE_PRINT = 57607,
        ID_APP_ABOUT = 57664,
        ID_APP_EXIT = 57665,
        ID_CONTEXT_HELP = 57669,
        ID_HELP = 57670,
    };

    explicit CMainFrame(CHalvexDoc *document, QWidget *parent = nullptr);
    ~CMainFrame() override;

    CHalvexView *GetActiveView() const { return m_pView; }
    // The view's initial update and the title, before the window shows.
    void InitialUpdateFrame();
    // The window text from the installation's OfficeType; the argument is
    // not used (the document's name is never part of the title).
    void OnUpdateFrameTitle(bool addToTitle);

    // The action of a menu or accelerator command (nullptr for none).
    QAction *commandAction(int command) const { return m_actions.value(command); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QAction *addCommand(int command, const QString &text, const QKeySequence &key,
                        const std::function<void()> &handler);
    void CreateMenu();
    void CreateAccelerators();

    CHalvexDoc *m_pDocument;
    CHalvexView *m_pView;
    QHash<int, QAction *> m_actions;
};
