#include "main/shell/CMainFrame.h"

#include "shared/suite/ReportFailure.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CHalvexView.h"

#include "platform/os/FileReadError.h"
#include "platform/settings/InstallSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>

namespace {

CHalvexApp *app()
{
    return CHalvexApp::instance();
}

} // namespace

CMainFrame::CMainFrame(CHalvexDoc *document, QWidget *parent)
    : QMainWindow(parent)
    , m_pDocument(document)
{
    // The application title until the title of the practice is set.
    setWindowTitle(QStringLiteral("Zenta"));
    m_pView = new CHalvexView(document, this);
    setCentralWidget(m_pView);
    document->AddView(m_pView);
    CreateMenu();
    CreateAccelerators();
    // A file dropped on the window is opened like one named on the command line.
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::InitialUpdateFrame()
{
    m_pView->OnInitialUpdate();
    OnUpdateFrameTitle(true);
}

void CMainFrame::OnUpdateFrameTitle(bool)
{
    // The raw setting: a value that names neither kind of practice leaves the
    // application's title.
    // As the start read it; read here where no start did.
    int officeType = CHalvexApp::OfficeTypeSetting();
    if (officeType == 0) {
        try {
            officeType = zset::InstallSettings(CHalvexApp::CurrentDataFolder())
                             .value(QLatin1String(zset::InstallSettings::KeyOfficeType), 1)
                             .toInt();
        } catch (const zos::FileReadError &e) {
            // The kind of practice is not known: the title names none.
            zshared::ReportFileReadFailure(e, this);
        }
    }
    if (officeType == 1)
        setWindowTitle(QStringLiteral("Zenta (Surgical Medical Office)"));
    else if (officeType == 2)
        setWindowTitle(QStringLiteral("Zenta (General Medical Office)"));
}

QAction *CMainFrame::addCommand(int command, const QString &text, const QKeySequence &key,
                               const std::function<void()> &handler)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QString::number(command));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    m_actions.insert(command, action);
    return action;
}

void CMainFrame::CreateMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(addCommand(ID_FILE_ADD_PROFILE, QStringLiteral("Add Patient Record From Profile..."), {},
                               [] { app()->OnAddPatientFromProfile(); }));
    // Exit ends the program like closing the window.
    file->addAction(addCommand(ID_APP_EXIT, QStringLiteral("E&xit"), {}, [this] { close(); }));

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(addCommand(ID_HELP_LOCAL, QStringLiteral("Help Local"), {}, [] { app()->OnHelpLocal(); }));
    help->addAction(addCommand(ID_HELP_ONLINE, QStringLiteral("Help Online"), {}, [] { app()->OnHelpOnline(); }));
    help->addSeparator();
    help->addAction(addCommand(ID_APP_ABOUT, QStringLiteral("&About Zenta..."), {}, [] { app()->OnAppAbout(); }));
}

void CMainFrame::CreateAccelerators()
{
    // Accelerators 128. Ctrl+S saves nothing (the document stores nothing);
    // copy, cut, paste and undo are the edit controls' own keys.
    addCommand(ID_FILE_NEW, QString(), QKeySequence(Qt::CTRL | Qt::Key_N), [] { app()->OnFileNew(); });
    addCommand(ID_FILE_OPEN, QString(), QKeySequence(Qt::CTRL | Qt::Key_O), [] { app()->OnFileOpen(); });
    addCommand(ID_FILE_PRINT, QString(), QKeySequence(Qt::CTRL | Qt::Key_P), [] {
        if (CHalvexView *view = app()->mainView())
            view->OnFilePrint();
    });
    // The program's own help pages stand behind F1 and Shift+F1.
    addCommand(ID_HELP, QString(), QKeySequence(Qt::Key_F1), [] { app()->OnHelpLocal(); });
    addCommand(ID_CONTEXT_HELP, QString(), QKeySequence(Qt::SHIFT | Qt::Key_F1), [] { app()->OnHelpLocal(); });
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // The shown screen's save question first; a save asked for that failed
    // keeps the program open with the typed text.
    CHalvexView *view = GetActiveView();
    if (view && !view->CanClose()) {
        event->ignore();
        return;
    }
    m_pDocument->OnCloseDocument();
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent *event)
{
    // Each dropped file in turn, each with its own checking dialog. They are
    // opened once the drop has ended, so the program the files came from is
    // not kept waiting while the user checks them.
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    if (files.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, files] {
        for (const QString &file : files)
            m_pDocument->OnOpenDocument(file);
    });
}
