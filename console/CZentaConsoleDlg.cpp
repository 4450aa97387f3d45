#include "console/CZentaConsoleDlg.h"

#include "console/CDibButton.h"
#include "console/CDlgAbout.h"
#include "console/CFTPthread.h"

#include "platform/os/FileReadError.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/WindowDrag.h"
#include "shared/suite/OutsideProgram.h"
#include "shared/suite/LoadBitmapFile.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"
#include "shared/suite/ShortOfMemory.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cerrno>

using zui::ControlKind;

using D = CZentaConsoleDlg;

// Template 102. The buttons but 1004 are moved over their pictures at
// start; 1004 stays under 1001, reachable with the keyboard only.
static const zui::DialogResource kDialog = {
    D::IDD, QString(), 184, 103,
    {
        {D::IDC_CLOSE, ControlKind::DefPushButton, QStringLiteral("Close"), 291, 3, 43, 52},
        {D::IDC_APPOINTMENT, ControlKind::PushButton, QString(), 53, 3, 48, 52},
        {D::IDC_PHOTO, ControlKind::PushButton, QString(), 102, 3, 48, 52},
        {D::IDC_WEB_LINK, ControlKind::PushButton, QString(), 3, 65, 133, 15},
        {D::IDC_REFRESH, ControlKind::PushButton, QString(), 65, 28, 26, 18},
        {D::IDC_ZENTA, ControlKind::PushButton, QString(), 3, 3, 48, 52},
        {D::IDC_MARKETING, ControlKind::PushButton, QString(), 151, 3, 48, 52},
        {D::IDC_WEB, ControlKind::PushButton, QString(), 199, 3, 47, 52},
        {D::IDC_XCHARGE, ControlKind::PushButton, QString(), 246, 3, 45, 52},
    },
};

// What the dialog listens to: control, event (a click), handler.
const zui::EventTable<D> D::Events{
    {D::IDC_ZENTA, &QAbstractButton::clicked, &D::OnStartZenta},
    {D::IDC_APPOINTMENT, &QAbstractButton::clicked, &D::OnStartAppointment},
    {D::IDC_PHOTO, &QAbstractButton::clicked, &D::OnStartPhoto},
    {D::IDC_MARKETING, &QAbstractButton::clicked, &D::OnStartMarketing},
    {D::IDC_WEB_LINK, &QAbstractButton::clicked, &D::OnWebSite},
    {D::IDC_WEB, &QAbstractButton::clicked, &D::OnWebSite},
    {D::IDC_XCHARGE, &QAbstractButton::clicked, &D::OnXCharge},
    {D::IDC_REFRESH, &QAbstractButton::clicked, &D::OnRefreshFlags},
    {D::IDC_CLOSE, &QAbstractButton::clicked, &D::accept},
};

// Where each moved button lies on the background picture, in pixels, and
// how it is set up.
struct ButtonPlace
{
    int id;
    QRect rect;
    const char *tip;    // nullptr: the web site's address
};
static const ButtonPlace kPlaces[] = {
    {1005, QRect(5, 5, 72, 85), "Start Zenta Module"},
    {1001, QRect(79, 5, 72, 85), "Start ZentaAppointment Module"},
    {1002, QRect(153, 5, 72, 85), "Start ZentaPhoto Module"},
    {1006, QRect(227, 5, 72, 85), "Start ZentaMarketing Module"},
    {1007, QRect(299, 5, 70, 85), "Start Web services"},
    {1008, QRect(369, 5, 68, 85), "Start XCharge, credit card charging Module"},
    {1, QRect(436, 5, 65, 85), "Close all Modules"},
    {1003, QRect(5, 105, 200, 25), nullptr},
};

bool CZentaConsoleDlg::s_bBitmapLoaded = false;

QIcon CZentaConsoleDlg::programIcon()
{
    // The suite's mark: a white "Z" on a blue tile with a red cross.
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = size / 32.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(28, 84, 140));
        p.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 6 * s, 6 * s);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setBold(true);
        f.setPixelSize(int(24 * s));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 26 * s, 32 * s), Qt::AlignCenter, QStringLiteral("Z"));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(215, 40, 45));
        p.drawRect(QRectF(23 * s, 4 * s, 3 * s, 9 * s));
        p.drawRect(QRectF(20 * s, 7 * s, 9 * s, 3 * s));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

CZentaConsoleDlg::CZentaConsoleDlg(const QString &dataFolder, zshared::ReportRequestBlock *block,
                                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_dataFolder(dataFolder)
    , m_block(block)
    , m_hIcon(programIcon())
{
    zui::DialogBuilder::build(this, kDialog);
    // The window has no title bar: it is moved by its whole surface.
    new zui::WindowDrag(this);
    // The resource's buttons become the console's picture buttons.
    for (const zui::ControlResource &c : kDialog.controls) {
        auto *button = new CDibButton;
        button->SubclassDlgItem(c.id, this);
        CDibButton *bound = nullptr;
        if (zui::bindControl(this, c.id, bound))
            m_buttons << bound;
    }
    zui::bindControl(this, IDC_REFRESH, m_pRefresh);
    zui::bindControl(this, IDC_APPOINTMENT, m_pAppointment);
    zui::connectEvents(this, Events);
    // A stray Escape never ends the console; Enter stays the Close button's.
    zui::keysNeverEndMainWindow(this, false);

    // A picture that is there and could not be read has been told with its
    // cause; the reinstall the message asks for mends only a picture that
    // is missing or no bitmap.
    s_bBitmapLoaded = zshared::LoadBitmapFile(QDir(m_dataFolder).filePath(QStringLiteral("console_bkg.bmp")), &m_bitmap,
                                              nullptr, QString(), &m_bBitmapTold);
    if (s_bBitmapLoaded) {
        m_nWidth = m_bitmap.width();
        m_nHeight = m_bitmap.height();
    } else if (!m_bBitmapTold) {
        zui::messageBox(QStringLiteral(
            "ZentaConsole failed to start properly. \n Please reinstall the application and start again."));
    }
}

CZentaConsoleDlg::~CZentaConsoleDlg() = default;

int CZentaConsoleDlg::DoModal()
{
    if (!OnInitDialog())
        // Ends right after it opened, as OK does, without the close request.
        QTimer::singleShot(0, this, [this] { QDialog::accept(); });
    return exec();
}

bool CZentaConsoleDlg::OnInitDialog()
{
    // Horizontally by the picture's height: where the console has always
    // stood on the screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    if (s_bBitmapLoaded)
        setFixedSize(m_nWidth, m_nHeight);
    // Shown, in front and active, by the modal run that follows.
    move((screenWidth - m_nHeight) / 2 - 50, 100);

    setWindowIcon(m_hIcon);
    setWindowTitle(QStringLiteral("ZentaConsole"));

    // Without its picture the dialog ends at once, but only after the
    // remaining steps have run.
    // A file the start could not read (told) stops it there: what follows
    // would meet the same cause and tell it again.
    bool ok = s_bBitmapLoaded;
    const bool read = !m_bBitmapTold && SetupButtons();
    if (!read)
        ok = false;

    // The upgrade check starts from these settings; without them the
    // console works on without it.
    if (read) {
        try {
            ReadFtpConfig();
            StartUpgradeCheck();
        } catch (...) {
        }
    }

    m_bReady = true;
    m_bStartFailed = !ok;
    m_bReadFailed = !read;
    return ok;
}

bool CZentaConsoleDlg::ReadWebSite(QString *webSite)
{
    try {
        *webSite = zset::InstallSettings(m_dataFolder).productWebSite();
        return true;
    } catch (const zos::FileReadError &e) {
        // One box for the start: a picture that could not be read was told.
        if (!m_bBitmapTold)
            zshared::ReportFileReadFailure(e, this);
        return false;
    }
}

bool CZentaConsoleDlg::SetupButtons()
{
    // The web site button's tip is the office's site: where the settings
    // cannot be read the start stops and says why, as for its picture.
    QString webSite;
    if (!ReadWebSite(&webSite))
        return false;
    for (const ButtonPlace &place : kPlaces) {
        CDibButton *button = nullptr;
        for (CDibButton *b : std::as_const(m_buttons))
            if (b->objectName() == QString::number(place.id))
                button = b;
        if (!button)
            continue;
        const bool red = place.id == 1 || place.id == 1003;
        button->setGeometry(place.rect);
        button->SetTextColor(red ? QColor(255, 0, 0) : QColor(255, 255, 0));
        button->SetFontSize(place.id == 1 ? 16 : 28);
        button->SetBold(true);
        button->SetItalic(place.id == 1);
        button->setText(QString());
        button->SetHoverCursor(163);
        button->SetTransparent(true);
        button->SetTipText(place.tip ? QString::fromLatin1(place.tip) : webSite);
    }
    // Enter presses the button that has the focus (Close when none has).
    for (CDibButton *button : std::as_const(m_buttons))
        button->setAutoDefault(true);
    // The refresh button lies under 1001 and must not show through it.
    m_pRefresh->SetTransparent(true);
    m_pRefresh->stackUnder(m_pAppointment);
    return true;
}

void CZentaConsoleDlg::ReadFtpConfig()
{
    QDir::setCurrent(m_dataFolder); // the data folder itself, not a file of the data folder
    // The console words a database error in its shorter lines.
    m_ftp = zshared::FtpSettings::ReadFtpConfig(m_dataFolder, 100);
}

void CZentaConsoleDlg::StartUpgradeCheck()
{
    CFTPthread::Hooks hooks;
    hooks.setCloseRequest = [this] {
        if (m_block)
            m_block->setCloseRequest(1);
    };
    hooks.launchSetup = [this](const QString &program) { return zos::startProgram(program, m_dataFolder); };
    m_pThread = new CFTPthread(m_ftp.HostName, m_ftp.UserName, m_ftp.PassWord, m_ftp.Directory, QString(),
                               m_ftp.Home, m_dataFolder, hooks, this);
    // An accepted upgrade ends the console without Close: the close
    // request is raised already.
    connect(m_pThread, &CFTPthread::quitRequested, this, [this] { QDialog::reject(); });
    if (m_pThread->CreateThread())
        m_pThread->PostThreadMessage(CFTPthread::WM_FTP_UPGRADE);
    else
        // A thread that found no room for its stack: the console's memory
        // is short, which is told, and it ends.
        zshared::tellShortMemoryAtStart(QStringLiteral("Zenta Console"));
}

void CZentaConsoleDlg::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CZentaConsoleDlg::accept()
{
    if (m_block)
        m_block->setCloseRequest(1);
    QDialog::accept();
}

void CZentaConsoleDlg::paintEvent(QPaintEvent *event)
{
    if (!s_bBitmapLoaded) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_nWidth, m_nHeight, m_bitmap);
}

void CZentaConsoleDlg::contextMenuEvent(QContextMenuEvent *event)
{
    // In place of the window menu a borderless window does not have.
    QMenu menu(this);
    menu.addAction(QStringLiteral("&About Zenta_Console..."), this, &CZentaConsoleDlg::OnAbout);
    menu.exec(event->globalPos());
}

void CZentaConsoleDlg::OnAbout()
{
    CDlgAbout about(this);
    about.exec();
}

void CZentaConsoleDlg::StartModule(const QString &program, const QString &failureText)
{
    // The modules are installed beside the console and work in the data folder.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(program);
    zos::StartFailure failure;
    if (zos::startProgram(path, {}, m_dataFolder, &failure))
        return;
    // A program that is there and could not be started for a limit of this
    // account (its open files, its processes) is not to be reinstalled.
    const int error = failure.error;
    if (failure.step == zos::StartFailure::Step::Program && (error == ENOENT || error == EACCES || error == ENOEXEC)) {
        zui::messageBox(failureText);
        return;
    }
    zui::messageBox(zshared::WithCause(QStringLiteral("%1 could not be started (\"%2\")").arg(program, path),
                                       zos::startFailureCause(failure)));
}

void CZentaConsoleDlg::OnStartZenta()
{
    StartModule(QStringLiteral("Zenta"),
                QStringLiteral("Zenta was not found.\nPlease reinstall the application and start again."));
}

void CZentaConsoleDlg::OnStartAppointment()
{
    StartModule(QStringLiteral("ZentaAppointment"),
                QStringLiteral("Zenta_Appointment was not found.\nPlease reinstall the application and start again."));
}

void CZentaConsoleDlg::OnStartPhoto()
{
    StartModule(QStringLiteral("ZentaPhoto"),
                QStringLiteral("Zenta_Photo was not found.\nPlease reinstall the application and start again."));
}

void CZentaConsoleDlg::OnStartMarketing()
{
    StartModule(QStringLiteral("Zenta_Marketing"),
                QStringLiteral("Zenta_Marketing was not found.\nPlease reinstall the application and start again."));
}

void CZentaConsoleDlg::OnWebSite()
{
    zui::openSettingsPage(m_dataFolder, zset::InstallSettings::KeyProductWebSite, QString(), this);
}

void CZentaConsoleDlg::OnXCharge()
{
    const zset::OutsideProgram program = zset::creditCardProgram(m_dataFolder);
    if (zshared::startOutsideProgram(program, {}, m_dataFolder) != zshared::ProgramStart::Missing)
        return;
    QString text = QStringLiteral(
                       "XCharge Credit Card module was not found.\nOn line Credit card charge is not "
                       "available.\nMake sure you have installed the XCharge module in its default location, "
                       "during the installation process.\n"
                       "Ask your credit card processor for the XCharge module; the administrator sets where "
                       "it is installed (%1 in %2).")
                       .arg(program.key, program.adminFile);
    // Set there, it would not count either: the administrator learns why.
    const QString passedOver = program.passedOverText(QString());
    if (!passedOver.isEmpty())
        text += QLatin1Char('\n') + passedOver;
    zui::messageBox(text);
}

void CZentaConsoleDlg::OnRefreshFlags()
{
    // Every program of the first registered workstation reloads; a file
    // held elsewhere at this moment means nothing happens.
    zshared::NetworkMonitorFile::raiseRefreshFlags(m_dataFolder);
}
