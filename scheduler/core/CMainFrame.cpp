/*
 * Builds the main window around one view and routes its menus to that view. Each command is an
 * action stored under its number; most hand that number to the view's OnCommand, while print
 * setup, exit and the About box are handled here. The view in turn decides the text and
 * availability of its commands, which are refreshed at start-up and whenever one of the menus
 * using them opens. The view must exist before the menus are made, and InitialUpdateFrame has to
 * run afterwards to start it.
 */
#include "scheduler/core/CMainFrame.h"

#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentView.h"

#include "platform/ui/DialogClosing.h"
#include "platform/ui/EndRequests.h"
#include "shared/suite/ChangePoller.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>

CMainFrame::CMainFrame(COrvoAppointmentDoc *document, QWidget *parent)
    : QMainWindow(parent)
    , m_pDocument(document)
{
    m_pView = new COrvoAppointmentView(document, this);
    setCentralWidget(m_pView);
    CreateMenu();
    OnUpdateFrameTitle();
    // Queued, so the close begins from the event loop after the view's own code that sent the
    // signal has returned, not in the middle of it.
    connect(
        m_pView, &COrvoAppointmentView::closeRequested, this,
        [this] { zshared::closeOnRequest(this, m_pView->Poller()); }, Qt::QueuedConnection);
    // The Close button ends the program at once, asking nothing.
    connect(m_pView, &COrvoAppointmentView::quitRequested, qApp, &zui::EndRequests::quitProgram, Qt::QueuedConnection);
}

CMainFrame::~CMainFrame() = default;

// Returns whether the view could start; title and commands are refreshed even if it could not.
bool CMainFrame::InitialUpdateFrame()
{
    const bool ok = m_pView->OnInitialUpdate();
    OnUpdateFrameTitle();
    // The commands as the started view's mode has them (a command greyed
    // for the mode the view had before would stay so until the menu opens).
    UpdateCommands();
    return ok;
}

void CMainFrame::OnUpdateFrameTitle()
{
    setWindowTitle(QStringLiteral("ZentaAppointment"));
}

// The number serves as object name and as key in m_actions, where UpdateCommands finds the action
// again. A second command with the same number would replace the first there.
QAction *CMainFrame::addCommand(QMenu *menu, int command, const QString &text, const std::function<void()> &handler,
                                const QKeySequence &key)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QString::number(command));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, handler);
    if (menu)
        menu->addAction(action);
    // Adding the action to the window as well keeps its shortcut working apart from the menu.
    addAction(action);
    m_actions.insert(command, action);
    return action;
}

void CMainFrame::CreateMenu()
{
    using V = COrvoAppointmentView;
    // Makes a handler for a command number. The number is captured by value, as the handler runs
    // long after this function has ended.
    const auto command = [this](int id) { return [this, id] { m_pView->OnCommand(id); }; };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, V::ID_FILE_PRINT, QStringLiteral("Print..."), command(V::ID_FILE_PRINT),
               QKeySequence(Qt::CTRL | Qt::Key_P));
    addCommand(file, V::ID_PRINT_WEEK, QStringLiteral("Print Week"), command(V::ID_PRINT_WEEK));
    addCommand(file, V::ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view"), command(V::ID_FILE_PRINT_PREVIEW));
    addCommand(file, ID_FILE_PRINT_SETUP, QStringLiteral("P&rint Setup..."), [this] {
        // Static, so the page settings chosen are still there when the dialog is opened again in
        // the same run.
        static QPrinter printer;
        QPageSetupDialog(&printer, this).exec();
    });
    file->addSeparator();
    // Goes through close() and therefore through the question in closeEvent.
    addCommand(file, ID_APP_EXIT, QStringLiteral("E&xit"), [this] { close(); });

    QMenu *search = menuBar()->addMenu(QStringLiteral("Search"));
    addCommand(search, V::ID_MISSED_APPOINTMENTS, QStringLiteral("Missed Appointments..."),
               command(V::ID_MISSED_APPOINTMENTS));
    addCommand(search, V::ID_FIND_FIRST_AVAILABLE, QStringLiteral("Find First Available"),
               command(V::ID_FIND_FIRST_AVAILABLE));

    QMenu *history = menuBar()->addMenu(QStringLiteral("History"));
    addCommand(history, V::ID_PATIENT_HISTORY, QStringLiteral("Patient..."), command(V::ID_PATIENT_HISTORY));

    QMenu *settings = menuBar()->addMenu(QStringLiteral("Settings"));
    addCommand(settings, V::ID_SETTINGS_LOGIN, QStringLiteral("Log in..."), command(V::ID_SETTINGS_LOGIN));
    addCommand(settings, V::ID_SETTINGS_SCHEDULER, QStringLiteral("Scheduler..."),
               command(V::ID_SETTINGS_SCHEDULER));

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    addCommand(help, ID_APP_ABOUT, QStringLiteral("&About ZentaAppointment..."), [] {
        if (COrvoAppointmentApp *app = COrvoAppointmentApp::instance())
            app->OnAppAbout();
    });

    // Help is left out because its one command does not depend on the view's state.
    for (QMenu *menu : {file, search, history, settings})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    UpdateCommands();
}

void CMainFrame::UpdateCommands()
{
    using V = COrvoAppointmentView;
    for (int id : {int(V::ID_MISSED_APPOINTMENTS), int(V::ID_FIND_FIRST_AVAILABLE), int(V::ID_PATIENT_HISTORY),
                   int(V::ID_FILE_PRINT), int(V::ID_PRINT_WEEK), int(V::ID_FILE_PRINT_PREVIEW)}) {
        // Every number in this list must have been added by CreateMenu: a missing one gives a null
        // action, which is used below without a test.
        QAction *action = m_actions.value(id);
        const QString text = m_pView->MenuText(id);
        // An empty text means the view has no wording of its own for the command, so the present
        // one stays.
        if (!text.isEmpty())
            action->setText(text);
        // A disabled action ignores its shortcut too, so Ctrl+P follows the state set at the last
        // refresh.
        action->setEnabled(m_pView->IsCommandEnabled(id));
    }
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // Every way the program closes (the close box, File > Exit, the
    // console's close request) asks first of a booking or set-up holding
    // typing nobody saved; Yes stores it, and a store that fails keeps the
    // program open with it.
    if (!zui::programMayClose()) {
        // Ignoring the event keeps the window open; the return keeps the base class from accepting
        // it after all.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
