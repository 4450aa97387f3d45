#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class COrvoAppointmentDoc;
class COrvoAppointmentView;
class QAction;
class QMenu;

// The scheduler's top-level window: the menu and the appointment view,
// nothing else (no tool or status bar), titled "ZentaAppointment" whatever
// the document.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    // Commands of menu and accelerators 128 the frame itself handles.
    enum Command {
        ID_FILE_PRINT_SETUP = 57606,
        ID_APP_ABOUT = 57664,
        ID_APP_EXIT = 57665,
    };

    explicit CMainFrame(COrvoAppointmentDoc *document, QWidget *parent = nullptr);
    ~CMainFrame() override;

    COrvoAppointmentView *GetActiveView() const { return m_pView; }
    // The view's initial update; false when the program is to close.
    bool InitialUpdateFrame();
    // The caption is always the program's name.
    void OnUpdateFrameTitle();

    // The action of a menu or accelerator command (nullptr for none).
    QAction *commandAction(int command) const { return m_actions.value(command); }
    // Sets the texts and enabling of the menu's items as the view says.
    void UpdateCommands();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, int command, const QString &text, const std::function<void()> &handler,
                        const QKeySequence &key = {});
    void CreateMenu();

    COrvoAppointmentDoc *m_pDocument;
    COrvoAppointmentView *m_pView;
    QHash<int, QAction *> m_actions;
};
