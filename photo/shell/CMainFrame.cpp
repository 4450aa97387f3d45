/*
 * Turns a table of menus into the main window's actions and routes their commands. Menu entries,
 * shortcuts and floating toolbar buttons all end in OnCommand, which asks IsCommandEnabled first
 * and then hands the id to the view, to a handler of the frame or to the photo viewer. An action
 * carries its id as a decimal object name, which action() and UpdateMenu read back. Full-screen
 * mode swaps the menu bar for a toolbar window and keeps the old geometry and state for the way
 * back.
 */
#include "photo/shell/CMainFrame.h"

#include "photo/shell/CDlgAbout.h"
#include "photo/shell/COrvoPhotoView.h"
#include "photo/viewer/CPhotoViewer.h"
#include "platform/ui/DialogClosing.h"
#include "shared/suite/ChangePoller.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

namespace {

// The ids are written as plain numbers and must equal the enum values the switches test: 57665
// here is ID_APP_EXIT there. An id used twice would make action() ambiguous, as it looks up by id
// alone.
struct MenuItem
{
    int id;                 // 0: a separator
    const char *text;
    const char *shortcut;   // "" for none
};

struct MenuResource
{
    const char *title;
    QList<MenuItem> items;
};

// Menu 128 with the accelerators of table 128 that have a handler.
const QList<MenuResource> Menus{
    {"&File",
     {{57607, "&Print...", "Ctrl+P"}, {57609, "Print Pre&view", ""}, {57606, "P&rint Setup...", ""}, {0, "", ""},
      {57665, "E&xit", ""}}},
    {"Photo List", {{32771, "New...", ""}, {32772, "Add/Delete/Modify...", ""}, {0, "", ""}, {32773, "Delete", ""}}},
    {"&Edit", {{32780, "Remove", ""}, {32781, "Remove All", ""}}},
    {"Effects",
     {{32776, "Zoom In", "Ctrl+I"}, {32777, "Zoom Out", "Ctrl+U"}, {0, "", ""}, {32778, "Rotate Left", "Ctrl+L"},
      {32779, "Rotate Right", "Ctrl+R"}}},
    {"Settings",
     {{32795, "Log In...", ""}, {32796, "Setup...", ""}, {0, "", ""}, {32793, "BackGround Color...", ""},
      {32794, "Grid...", ""}}},
    {"&View", {{32782, "Full Screen", ""}}},
    {"&Help", {{57664, "&About ZentaPhoto...", ""}}},
};

// An id without an entry gets an empty status tip, since BuildMenus reads this with value().
const QHash<int, QString> StatusTips{
    {32776, QStringLiteral("Zoon into the view")},     {32777, QStringLiteral("Zoom out of the view")},
    {32778, QStringLiteral("Rotate left by 90 degrees")}, {32779, QStringLiteral("Rotate right by 90 degrees")},
    {32782, QStringLiteral("Expand to full screen view")},
};

// Both IsCommandEnabled and OnCommand ask this before their own switch. A view command left out
// here would fall through to the photo viewer instead.
bool isViewCommand(int id)
{
    return id == COrvoPhotoView::ID_PHOTO_NEW || id == COrvoPhotoView::ID_PHOTO_MODIFY
           || id == COrvoPhotoView::ID_PHOTO_DELETE || id == COrvoPhotoView::ID_LOGIN || id == COrvoPhotoView::ID_SETUP;
}

// The floating toolbar: a double click on it leaves full screen.
class FloatingToolBar : public QToolBar
{
public:
    // Created without a parent, so the bar is a window of its own and Qt does not delete it with
    // the frame; the frame has to, through m_pToolBar.
    FloatingToolBar(CMainFrame *frame) : QToolBar(QStringLiteral("double click to alternate"), nullptr), m_frame(frame)
    {
        setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        setWindowTitle(QStringLiteral("double click to alternate"));
        setObjectName(QString::number(CMainFrame::ID_TOOLBAR));
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override { m_frame->ToggleFullScreen(); }

private:
    CMainFrame *m_frame;
};

} // namespace

CMainFrame::CMainFrame(COrvoPhotoView *view, const QString &dataFolder)
    : m_pView(view)
    , m_strDataFolder(dataFolder)
{
    setWindowTitle(QStringLiteral("ZentaPhoto"));
    // The window takes ownership of the view here; m_pView only points to it and must not be
    // deleted separately.
    setCentralWidget(view);
    BuildMenus();
    // The main window waits, disabled, while the Add/Modify dialog is open
    // (the dialog takes the keyboard back when the window is clicked).
    connect(view, &COrvoPhotoView::dialogShown, this, [this](bool shown) { setEnabled(!shown); });
    // Queued, so closing starts from the event loop after the signal's sender has returned, not in
    // the middle of its poll.
    connect(
        view, &COrvoPhotoView::closeRequested, this, [this] { zshared::closeOnRequest(this, m_pView->poller()); },
        Qt::QueuedConnection);
}

CMainFrame::~CMainFrame()
{
    delete m_pToolBar;
}

void CMainFrame::BuildMenus()
{
    for (const MenuResource &m : Menus) {
        QMenu *menu = menuBar()->addMenu(QString::fromLatin1(m.title));
        for (const MenuItem &item : m.items) {
            if (!item.id) {
                menu->addSeparator();
                continue;
            }
            QAction *a = menu->addAction(QString::fromLatin1(item.text));
            a->setObjectName(QString::number(item.id));
            // Tests the first character, so a table entry without a shortcut needs "" and never a
            // null pointer.
            if (*item.shortcut) {
                a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
                // Application-wide, so the keys also work while another window of the program,
                // such as the floating toolbar, is the active one.
                a->setShortcutContext(Qt::ApplicationShortcut);
            }
            a->setStatusTip(StatusTips.value(item.id));
            connect(a, &QAction::triggered, this, [this, id = item.id] { OnCommand(id); });
            // Every command is offered; whether it can run is asked when the
            // menu opens and again when it runs.
            addAction(a);
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    }
}

QAction *CMainFrame::action(int id) const
{
    // Searches the frame's children at any depth, which reaches the actions owned by the menus.
    // Null for an unknown id; toolbar buttons are not found, having no object name.
    return findChild<QAction *>(QString::number(id));
}

void CMainFrame::UpdateMenu(QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            a->setEnabled(IsCommandEnabled(a->objectName().toInt()));
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    if (isViewCommand(id))
        return m_pView->IsCommandEnabled(id);
    switch (id) {
    case ID_FILE_PRINT_SETUP:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_VIEW_FULLSCREEN:
        return true;
    default:
        // Takes the ids nobody above claimed, such as 57607 (Print). The view makes its viewer in
        // OnInitialUpdate, after this frame is built; until then these commands count as disabled.
        return m_pView->viewer() && m_pView->viewer()->IsCommandEnabled(id);
    }
}

bool CMainFrame::OnCommand(int id)
{
    // Needed for the toolbar buttons too, which UpdateMenu never greys out.
    if (!IsCommandEnabled(id))
        return false;
    if (isViewCommand(id))
        return m_pView->OnCommand(id);
    switch (id) {
    case ID_FILE_PRINT_SETUP:
        OnPrintSetup();
        return true;
    case ID_APP_EXIT:
        // closeEvent may still refuse, so the true returned below means the command ran, not that
        // the window closed.
        close();
        return true;
    case ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case ID_VIEW_FULLSCREEN:
        ToggleFullScreen();
        return true;
    default:
        // No null check is needed: IsCommandEnabled has already returned false when there is no
        // viewer.
        return m_pView->viewer()->OnCommand(id);
    }
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // Every way the program closes (the close box, File > Exit, the
    // console's close request) asks first of a dialog holding typing nobody
    // saved; Yes stores it, and a store that fails keeps the program open.
    if (!zui::programMayClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnAppAbout()
{
    CDlgAbout about(m_strDataFolder, this);
    about.exec();
}

void CMainFrame::OnPrintSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    QPageSetupDialog setup(&printer, this);
    setup.exec();
}

void CMainFrame::ToggleFullScreen()
{
    if (!m_bFullScreen) {
        // Geometry and state are taken before anything changes; read after showFullScreen they
        // would describe the full screen.
        m_savedGeometry = saveGeometry();
        m_savedState = windowState();
        auto *bar = new FloatingToolBar(this);
        const auto add = [this, bar](int id, const QString &text) {
            QAction *a = bar->addAction(text);
            connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        };
        add(ID_FILE_PRINT, QStringLiteral("Print"));
        bar->addSeparator();
        add(ID_VIEW_FULLSCREEN, QStringLiteral("Full Screen"));
        bar->addSeparator();
        add(CPhotoViewer::ID_ZOOM_OUT, QStringLiteral("Zoom Out"));
        add(CPhotoViewer::ID_ZOOM_IN, QStringLiteral("Zoom In"));
        bar->addSeparator();
        add(ID_APP_ABOUT, QStringLiteral("About"));
        // Worked out while the frame still stands at its old place: with its client area starting
        // at (0, 30) on the screen, the bar goes to (150, 30).
        bar->move(mapToGlobal(QPoint(150, 0)));
        bar->show();
        m_pToolBar = bar;
        m_bFullScreen = true;
        menuBar()->hide();
        showFullScreen();
    } else {
        delete m_pToolBar;
        // Reset because the destructor deletes whatever this still points to.
        m_pToolBar = nullptr;
        m_bFullScreen = false;
        menuBar()->show();
        setWindowState(m_savedState);
        restoreGeometry(m_savedGeometry);
    }
    // Runs for both directions with the new value, so the view lays out its controls again to
    // match.
    m_pView->SetFullScreen(m_bFullScreen);
}
