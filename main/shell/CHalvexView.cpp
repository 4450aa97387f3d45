#include "main/shell/CHalvexView.h"

#include "main/shell/CDlgRemotePatient.h"
#include "main/shell/CFTPthread.h"
#include "main/shell/CHalvexApp.h"
#include "main/shell/CHalvexDoc.h"
#include "main/shell/CMainFrame.h"
#include "main/shell/CScreenFactory.h"
#include "main/shell/FindProfileFiles.h"
#include "main/shell/ProfileImport.h"
#include "main/shell/RemoteRecordStore.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/os/FolderFile.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "shared/controls/CImageButton.h"
#include "shared/controls/CComboRows.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/PatientRecords.h"
#include "shared/profile/ProfileFile.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/ErasePassword.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadialGradient>
#include <QScreen>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using zshared::CImageButton;
using zui::ControlKind;

namespace {

const QString SelectPatientFirst = QStringLiteral("Please select a patient first");

// Template 101. Only the three patient selectors are used; the rest stays hidden.
// The selectors' entries only hold their places: the selectors take them
// over at once, so they are made as plain lists (an editable one costs more
// to make).
const zui::DialogResource View101{
    101, QString(), 511, 290,
    {
        {-1, ControlKind::Static, QStringLiteral("By name:"), 190, 14, 28, 8, zui::Hidden},
        {1091, ControlKind::DropList, QString(), 220, 12, 117, 120},
        {-1, ControlKind::Static, QStringLiteral("By ID:"), 190, 32, 28, 8, zui::Hidden},
        {1092, ControlKind::DropList, QString(), 220, 31, 53, 120},
        {-1, ControlKind::Static, QStringLiteral("By SSN:"), 275, 32, 25, 8, zui::Hidden},
        {1093, ControlKind::DropList, QString(), 277, 31, 60, 120},
        {-1, ControlKind::OutlookBar, QString(), 0, 80, 60, 210, zui::Hidden},
    }};

// The view's buttons: command, rectangle (left, top, right, bottom, in
// pixels) and tooltip. The category, web, help and close buttons have no
// caption: the header picture shows what they are.
struct ButtonResource
{
    int command;
    int left, top, right, bottom;
    const char *tip;
};
const ButtonResource Buttons[] = {
    {CHalvexView::ID_PATIENT, 15, 30, 60, 70,
     "Patient Information...\nVisit History...\nProgress Notes...\nPrice Quote...\nAppointment History..."},
    {CHalvexView::ID_BILLING, 65, 30, 110, 70,
     "Billing Information\nInsurance & Finance...\nInvoice(cash)...\nInvoice(Insurance)...\nHCFA 1500...\nE-Claim..."},
    {CHalvexView::ID_SENDMAIL, 115, 30, 160, 70, "Send Mail..."},
    {CHalvexView::ID_STARTWORD, 165, 30, 210, 70, "Start MS Word..."},
    {CHalvexView::ID_GROUPMAIL, 215, 30, 260, 70, "Group Mail\nSend mail to various selected groups..."},
    {CHalvexView::ID_PRINT, 265, 30, 310, 70, "Print\nPrint Profile...\nPrint Label..."},
    {CHalvexView::ID_ADMINISTRATION, 530, 5, 635, 45, "Administration and setup for Zenta..."},
    {CHalvexView::ID_WEB, 550, 47, 655, 80, "Connect to web and recieve the latest upgrades..."},
    {CHalvexView::ID_HELP, 512, 90, 577, 120, "Help"},
    {CHalvexView::ID_CLOSE, 592, 90, 657, 120, "Close"},
};
const int SubButtonLefts[CHalvexView::SubButtonCount] = {22, 112, 202, 292, 382, 472};

// The sub-buttons' captions (and tooltips where they differ) by category.
struct SubButtonRow
{
    int category;
    const char *captions[CHalvexView::SubButtonCount];
    const char *tips[CHalvexView::SubButtonCount];
    int enabledAfterChoice;   // sub-buttons enabled again once one was pressed
};
const SubButtonRow SubButtons[] = {
    {CHalvexView::ID_PATIENT,
     {"Patient Information", "Visit History", "Progress Notes", "Price Quotes", "Appointment History", ""},
     {},
     5},
    {CHalvexView::ID_BILLING,
     {"Ins./Fin. Information", "Invoice (cash)", "Invoice (Insurance)", "HCFA 1500", "E-Claims", ""},
     {"Insrance & Finance Information"},
     5},
    {CHalvexView::ID_GROUPMAIL, {"Full List", "State", "City", "Zip Code", "Referral", ""}, {}, 6},
    {CHalvexView::ID_PRINT, {"Print Profile", "Print Label", "", "", "", ""}, {}, 2},
    {CHalvexView::ID_ADMINISTRATION,
     {"Login Setup", "General Setup", "Employee Information", "Contact Information", "MIRCal Abstract", ""},
     {nullptr, nullptr, nullptr, nullptr, "State ambulatory-surgery abstract (MIRCal)..."},
     5},
};

// The tab of a category's row that shows a screen.
struct ScreenTab
{
    int category;
    int index;
    CHalvexView::Screen screen;
};
const ScreenTab ScreenTabs[] = {
    {CHalvexView::ID_PATIENT, 0, CHalvexView::PatientInformation},
    {CHalvexView::ID_PATIENT, 1, CHalvexView::VisitInfo},
    {CHalvexView::ID_PATIENT, 2, CHalvexView::VisitInfoModule},
    {CHalvexView::ID_PATIENT, 3, CHalvexView::Quotes},
    {CHalvexView::ID_BILLING, 0, CHalvexView::Finance},
    {CHalvexView::ID_BILLING, 1, CHalvexView::Charges},
    {CHalvexView::ID_BILLING, 2, CHalvexView::ChargesCompany},
    {CHalvexView::ID_BILLING, 3, CHalvexView::HCFA},
    {CHalvexView::ID_ADMINISTRATION, 1, CHalvexView::General},
    {CHalvexView::ID_ADMINISTRATION, 2, CHalvexView::Personal},
    {CHalvexView::ID_ADMINISTRATION, 3, CHalvexView::Contacts},
    {CHalvexView::ID_ADMINISTRATION, 4, CHalvexView::MIRCal},
};

// The category whose row holds the screen's tab; -1 for none.
int categoryOfScreen(CHalvexView::Screen screen)
{
    if (screen == CHalvexView::MailAll)
        return CHalvexView::ID_GROUPMAIL;
    for (const ScreenTab &tab : ScreenTabs)
        if (tab.screen == screen)
            return tab.category;
    return -1;
}

const SubButtonRow *subButtonRow(int category)
{
    for (const SubButtonRow &row : SubButtons)
        if (row.category == category)
            return &row;
    return nullptr;
}

// Where each screen stands below the header (x, width, height; the top is
// the header's height) and how it is treated.
struct ScreenResource
{
    int x, width, height;
    bool adjustLayout;      // AdjustLayout after placing
    bool patientBound;      // SetupID with the current patient
    bool needsPatient;      // refused without a patient
};
const ScreenResource Screens[CHalvexView::ScreenCount + 1] = {
    {},
    {5, 600, 450, false, true, false},  // patient information (empty for a new patient)
    {5, 650, 475, true, true, true},    // visit history
    {5, 650, 475, true, true, true},    // progress notes
    {5, 650, 475, true, true, true},    // price quotes
    {5, 650, 475, true, true, false},   // cash invoice (reached from Billing only)
    {5, 650, 475, true, true, false},   // insurance invoice (reached from Billing only)
    {5, 640, 450, true, true, true},    // insurance and finance
    {0, 0, 0, false, true, false},      // profile: never shown
    {5, 650, 475, false, true, true},   // send mail
    {5, 650, 475, false, false, false}, // group mail
    {5, 650, 475, true, false, false},  // general setup
    {5, 650, 475, true, false, false},  // employees
    {5, 650, 475, true, false, false},  // contacts
    {-20, 770, 0, false, true, false},  // HCFA 1500 claim: down to 90 pixels above the screen's bottom
    {5, 650, 475, false, true, true},   // state abstract (Administration)
};

// The screens in the order they are asked about their unsaved changes: the
// editable ones first, then those that keep their changes while they are
// hidden (each screen says over which ways out it keeps them,
// CHostedForm::KeepsChangesOver).
const CHalvexView::Screen AskedScreens[] = {CHalvexView::PatientInformation,
                                            CHalvexView::Finance,
                                            CHalvexView::VisitInfo,
                                            CHalvexView::VisitInfoModule,
                                            CHalvexView::Charges,
                                            CHalvexView::ChargesCompany,
                                            CHalvexView::Quotes,
                                            CHalvexView::Personal,
                                            CHalvexView::Contacts,
                                            CHalvexView::General,
                                            CHalvexView::HCFA,
                                            CHalvexView::MIRCal,
                                            CHalvexView::Mail,
                                            CHalvexView::MailAll};
// The screens that load the patient when it changes while they are shown.
const CHalvexView::Screen PatientScreens[] = {CHalvexView::PatientInformation,
                                              CHalvexView::Finance,
                                              CHalvexView::Quotes,
                                              CHalvexView::Charges,
                                              CHalvexView::ChargesCompany,
                                              CHalvexView::HCFA,
                                              CHalvexView::VisitInfo,
                                              CHalvexView::VisitInfoModule,
                                              CHalvexView::Mail,
                                              CHalvexView::MIRCal};

// The picture stretched over the whole view (below the header): a quiet
// light surface the screens stand on.
QImage backgroundPicture()
{
    QImage image(196, 163, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(222, 233, 237));
    g.setColorAt(1, QColor(243, 246, 247));
    p.fillRect(image.rect(), g);
    QRadialGradient light(QPointF(150, 30), 170);
    light.setColorAt(0, QColor(255, 255, 255, 90));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), light);
    p.end();
    return image;
}

// The clerk is typing in the screen: the box with the keyboard there holds
// text typed since the program last set it (also one the screen does not
// count as a change of its record: a list's text, a search).
bool typingIn(const QWidget *screen)
{
    const QWidget *focus = screen->window() ? screen->window()->focusWidget() : nullptr;
    if (!focus || !screen->isAncestorOf(focus))
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        return line->isModified();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(focus))
        return text->document()->isModified();
    if (const auto *text = qobject_cast<const QTextEdit *>(focus))
        return text->document()->isModified();
    return false;
}

// An event filter of the application's that hands the events to a function.
class EventWatch : public QObject
{
public:
    EventWatch(QObject *parent, std::function<bool(QObject *, QEvent *)> watch)
        : QObject(parent)
        , m_watch(std::move(watch))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_watch(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_watch;
};

// The first row whose cell is exactly text; -1 when none.
int findExact(const CMultiColumnCombo *combo, int column, const QString &text)
{
    return combo->FindExactRow(column, text);
}

// The row of an identifier as the other programs name it, letter case
// ignored; a row of the very same text comes first.
int findIgnoringCase(const CMultiColumnCombo *combo, int column, const QString &text)
{
    const int exact = combo->FindExactRow(column, text);
    return exact >= 0 ? exact : combo->FindRowIgnoringCase(column, text);
}

} // namespace

CHalvexView::CHalvexView(CHalvexDoc *document, QWidget *parent)
    : QWidget(parent)
    , m_pDocument(document)
    , m_background(backgroundPicture())
{
    // The header is an installation file of the data folder.
    m_header = CHalvexApp::HeaderPicture();

    // The refresh timer: the console's close request, then this
    // workstation's change flag; held while the patient list is refilled.
    m_poller = new zshared::ChangePoller(this);
    m_poller->setCloseRequest([] {
        const CHalvexApp *app = CHalvexApp::instance();
        return app && app->block() && app->block()->closeRequest() != 0;
    });
    m_poller->setPoll([this] { PollChanges(); });
    // The program closes as by its close box, after the screens' questions;
    // one that stays open (a save asked for failed) keeps polling, and is
    // not asked again at every tick.
    connect(m_poller, &zshared::ChangePoller::closeRequested, this,
            [this] { PostCloseToMainWindow([this] { m_poller->closeRefused(); }); });
    // The current patient deleted at another workstation: every screen of
    // it is emptied (the rule is the suite's: RemovedPatients.h).
    zshared::PatientWatch::Watch(
        this, [this] { return currentPatientId; }, [this] { DropRemovedPatient(); });
}

CHalvexView::~CHalvexView()
{
    StopClickWatch();
    // The selectors tell of focus loss while the window goes.
    zui::disconnectControls(this);
    // Stops the upload thread (a transfer in progress is abandoned).
    delete m_pThread;
    m_pThread = nullptr;
}

// ---- start-up

void CHalvexView::OnInitialUpdate()
{
    CHalvexApp *app = CHalvexApp::instance();
    if (!app || app->m_bViewStarted)
        return;
    if (!m_bLayoutBuilt) {
        BuildLayout();
        m_bLayoutBuilt = true;
    }
    // The lists read at start each tell their failure once, in one box for
    // all of them (another workstation holding the database fails every
    // read), and the start goes on without them: the window, its screens,
    // the timers and the close request work with an empty list.
    const zshared::OneReadFailureMessage once;
    for (void (CHalvexView::*read)() : {&CHalvexView::FillAllPatients, &CHalvexView::RemoveDuplicateDescriptions,
                                        &CHalvexView::ReadEmployees}) {
        try {
            (this->*read)();
        } catch (const std::exception &) {
            // Told by the read.
        }
    }
    try {
        currentPatientId.clear();
        OnCategory(ID_PATIENT);
        QStringList names;
        bool found = false;
        if (FindProfileFiles(CHalvexApp::CurrentDataFolder(), &names, &found))
            SetTimer(ID_TIMER_PROFILE_FILES, 1);
        app->WriteNetworkFlag(QStringLiteral("0"));
        ReadFtpConfig();
        StartUpload();
        app->m_bViewStarted = true;
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(QStringLiteral("Error in mainview in initial"));
    }
}

void CHalvexView::FillAllPatients()
{
    FillPatientList(QString());
}

void CHalvexView::BuildLayout()
{
    zui::DialogBuilder::build(this, View101);
    setMinimumSize(0, 0);

    const auto makeSelector = [this](int id, int columns, std::initializer_list<int> widths, bool splitAtTab,
                                     const QRect &place) {
        auto *combo = new CMultiColumnCombo;
        combo->m_nColumns = columns;
        int i = 0;
        for (int w : widths)
            combo->m_colWidths[i++] = w;
        combo->Init(id, this, splitAtTab);
        QFont semibold = combo->font();
        semibold.setWeight(QFont::DemiBold);
        combo->setFont(semibold);
        combo->setGeometry(place.x(), place.y(), place.width(), combo->sizeHint().height());
        combo->raise();
        combo->show();
        return combo;
    };
    m_pByName = makeSelector(IDC_BYNAME, 3, {250, 110, 130}, true, QRect(330, 20, 175, 0));
    m_pById = makeSelector(IDC_BYID, 1, {100}, false, QRect(330, 50, 80, 0));
    m_pBySsn = makeSelector(IDC_BYSSN, 1, {120}, false, QRect(415, 50, 90, 0));
    // A row pointed at while the lists are read again stays on its patient,
    // by the identifier: a name, a number may change, or be another's too.
    m_pByName->SetKeyColumn(1);
    m_pById->SetKeyColumn(0);
    m_pBySsn->SetKeyColumn(1);
    const auto chosen = [](int code) {
        return code == CMultiColumnCombo::CbnSelChange || code == CMultiColumnCombo::CbnSelEndOk;
    };
    // A selector left holding a text typed is settled at once, unless the
    // program goes or waits behind another window.
    const auto left = [](CMultiColumnCombo *combo, int code) {
        return code == CMultiColumnCombo::CbnKillFocus && zui::canTellRefusal(combo);
    };
    connect(m_pByName, &CMultiColumnCombo::command, this, [this, chosen, left](int code) {
        if (chosen(code))
            OnSelectName();
        else if (left(m_pByName, code))
            SettleSelector(m_pByName, 1);
    });
    connect(m_pById, &CMultiColumnCombo::command, this, [this, chosen, left](int code) {
        if (chosen(code))
            OnSelectIdOrSsn(m_pById, 0);
        else if (left(m_pById, code))
            SettleSelector(m_pById, 0);
    });
    connect(m_pBySsn, &CMultiColumnCombo::command, this, [this, chosen, left](int code) {
        if (chosen(code))
            OnSelectIdOrSsn(m_pBySsn, 1);
        else if (left(m_pBySsn, code))
            SettleSelector(m_pBySsn, 1);
    });
    CreateButtons();
}

void CHalvexView::CreateButtons()
{
    const auto make = [this](int command, const QRect &rect, const QString &tip) {
        auto *b = new CImageButton(this);
        b->Create(QString(), CImageButton::BsCheckBox, rect, this, command);
        b->SetHoverCursor(130);
        b->SetTransparent(false);
        b->SetTipText(tip);
        connect(b, &QAbstractButton::clicked, this, [this, command] { OnCommand(command); });
        m_buttons.insert(command, b);
        return b;
    };
    for (const ButtonResource &r : Buttons)
        make(r.command, QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), QLatin1String(r.tip));
    for (int i = 0; i < SubButtonCount; ++i) {
        CImageButton *b = make(ID_SUB1 + i, QRect(SubButtonLefts[i], 90, 85, 30), QString());
        b->SetFontSize(12);
        b->SetBold(true);
        b->setEnabled(false);
    }
    // The help button lies over the sixth sub-button, which never has a caption.
    m_buttons.value(ID_HELP)->raise();
}

void CHalvexView::ReadEmployees()
{
    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        zdb::Recordset rows = db.openTable(QStringLiteral("Employees"));
        EmployeeList.RemoveAll();
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
            EmployeeList.AddRow(rows);
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("Error in Employee data base (MainView)"),
                                    QStringLiteral("Unhandle exceptions - Error in Employee data base (MainView)-")},
                                   QStringLiteral("The list of employees"), zshared::ReadAtTheNextStart(), this);
        throw;
    }
}

void CHalvexView::RemoveDuplicateDescriptions()
{
    // Of several rows with the same description the first stays; a row
    // without one (empty text) goes; NULL ones are left alone.
    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        for (const QString &table : {QStringLiteral("Procedures"), QStringLiteral("ConsultationReason")}) {
            zdb::Recordset rows = db.openTable(table, QStringLiteral("Description"));
            QSet<QString> seen;
            for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
                if (rows.isNull(QStringLiteral("Description")))
                    continue;
                const QString description = rows.text(QStringLiteral("Description"));
                if (description.isEmpty() || seen.contains(description))
                    rows.deleteCurrent();
                else
                    seen.insert(description);
            }
        }
    } catch (const std::exception &e) {
        // Nothing is lost: the repeated descriptions stay until a later start.
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Unhandle exceptions - checking the procedures (MainView)")),
            QStringLiteral("The procedure and consultation reason lists"),
            QStringLiteral("Their repeated descriptions are removed at the next start of the "
                           "program."),
            this);
        throw;
    }
}

void CHalvexView::ReadFtpConfig()
{
    try {
        m_ftp = zshared::FtpSettings::read(CHalvexApp::CurrentDataFolder());
    } catch (const std::exception &e) {
        // Without them the start ends before the upload, as before.
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("Error in Read FTP routine (MainView)"),
                                    QStringLiteral("Unhandle exceptions - Read FTP routine (MainView)")},
                                   QStringLiteral("The settings of the statistics upload"),
                                   zshared::ReadAtTheNextStart(), this);
        throw;
    }
}

void CHalvexView::StartUpload()
{
    if (m_pThread)
        return;
    CHalvexApp *app = CHalvexApp::instance();
    const QString copyName = app ? app->statisticsCopyName() : QString();
    m_pThread = new CFTPthread(CHalvexApp::CurrentDataFolder(), m_ftp.HostName, m_ftp.UserName, m_ftp.PassWord, m_ftp.Directory,
                               copyName, m_ftp.Home, this);
    connect(m_pThread, &CFTPthread::connected, this, [this] { m_ftpProgress = 1; });
    connect(m_pThread, &CFTPthread::uploaded, this, [this] { uploadDue = 0; });
    connect(m_pThread, &CFTPthread::failed, this,
            [this] { SetTimer(CFTPthread::RetryTimerId, CFTPthread::RetryPeriodMs); });
    m_pThread->CreateThread();
    uploadDue = CFTPthread::IsUploadDue(copyName, m_ftp.LastDownLoadDate, QDateTime::currentDateTime()) ? 1 : 0;
    m_ftpProgress = 0;
    m_pThread->PostThreadMessage(CFTPthread::WM_FTP_UPLOAD, uploadDue);
}

// ---- drawing and printing

void CHalvexView::paintEvent(QPaintEvent *)
{
    // Without its header the view keeps the window's own background.
    if (m_header.isNull())
        return;
    QPainter p(this);
    // Stretched once for each size of the view, never by the painter: a
    // painter that stretches a picture waits for threads that a run near
    // the program's memory limit cannot start (zui::ScaledPicture).
    m_background.paintAt(p, rect());
    p.drawPixmap(0, 0, m_header);
}

void CHalvexView::OnFilePrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The view as it stands, fitted to the page.
    const QPixmap picture = grab();
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawPixmap(0, 0, picture);
}

// ---- hosted screens

CHostedForm *CHalvexView::CreateForm(Screen screen)
{
    const CHalvexApp *app = CHalvexApp::instance();
    CScreenFactory *screens = app ? app->screenFactory() : nullptr;
    return screens ? screens->CreateForm(screen) : nullptr;
}

CHostedForm *CHalvexView::EnsureForm(Screen screen)
{
    FormSlot &slot = m_slots[screen];
    if (!slot.form) {
        // Made once and kept: its state outlives hiding.
        slot.form = CreateForm(screen);
        if (!slot.form)
            throw std::runtime_error("the program has no screen for this slot");
        slot.form->Create(this);
        // A screen that closes itself leaves the work area to the one before.
        slot.form->installEventFilter(this);
        slot.form->Initialize(this);
    }
    return slot.form;
}

bool CHalvexView::ScreensMayBeLeft()
{
    return ScreensMayBeLeft(CHostedForm::WayOut::OtherScreen);
}

bool CHalvexView::ScreensMayBeLeft(CHostedForm::WayOut way)
{
    // A patient deleted at another workstation is told before the screens
    // are asked: nothing typed for the patient can be stored any more.
    if (way == CHostedForm::WayOut::ProgramEnd)
        ForgetRemovedPatients();
    else
        TellRemovedPatients();
    for (Screen screen : AskedScreens) {
        CHostedForm *f = m_slots[screen].form;
        if (!f || f->PromptToLeave(way))
            continue;
        // The save asked for failed: the screen with what was typed is the
        // one on view (placed as it is, not read again), so the user sees
        // what kept the view from going on.
        if (m_slots[screen].shown != 1)
            ShowKeptScreen(screen);
        return false;
    }
    return true;
}

void CHalvexView::HideScreens(int except)
{
    m_bHidingForms = true;
    for (int s = 1; s <= ScreenCount; ++s) {
        FormSlot &slot = m_slots[s];
        if (slot.form && s != except)
            slot.form->hide();
        slot.shown = 0;
    }
    m_bHidingForms = false;
}

void CHalvexView::ShowKeptScreen(Screen screen)
{
    HideScreens(screen);
    PlaceForm(screen);
}

bool CHalvexView::CanClose()
{
    // Also the console's close request (Close all Modules, an accepted
    // upgrade) ends the program only after the screens' questions: what was
    // typed is stored, or thrown away at the user's word.
    return ScreensMayBeLeft(CHostedForm::WayOut::ProgramEnd);
}

bool CHalvexView::HoldsUnsavedChanges() const
{
    for (Screen screen : AskedScreens) {
        const CHostedForm *f = m_slots[screen].form;
        if (f && !f->KeepsChangesOver(CHostedForm::WayOut::ProgramEnd) && f->HasUnsavedChanges())
            return true;
    }
    return false;
}

bool CHalvexView::HideAllForms()
{
    if (!ScreensMayBeLeft(CHostedForm::WayOut::OtherScreen))
        return false;
    for (int s = 1; s <= ScreenCount; ++s)
        if (m_slots[s].shown == 1 && m_slots[s].form)
            m_screenBefore = s;
    HideScreens(0);
    return true;
}

void CHalvexView::ShowScreenBefore()
{
    for (const FormSlot &slot : m_slots)
        if (slot.shown == 1)
            return;
    const int before = m_screenBefore;
    const bool usable = before >= 1 && before <= ScreenCount && m_slots[before].form
                        && (!Screens[before].needsPatient || IsPatientSelected());
    ShowForm(usable ? Screen(before) : PatientInformation);
}

bool CHalvexView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && !m_bHidingForms) {
        for (int s = 1; s <= ScreenCount; ++s) {
            FormSlot &slot = m_slots[s];
            if (slot.form != watched || slot.shown != 1 || !slot.form->isHidden())
                continue;
            // The screen's own Close: the one before takes the work area.
            slot.shown = 0;
            QTimer::singleShot(0, this, [this] { ShowScreenBefore(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CHalvexView::SetupID(const QString &patientId)
{
    const zshared::OneReadFailureMessage once;
    try {
        // A failed save keeps the shown screen's text: it is not loaded again.
        if (!ScreensMayBeLeft(patientId == m_strScreensPatient ? CHostedForm::WayOut::ReadAgain
                                                               : CHostedForm::WayOut::OtherPatient))
            return false;
        LoadShownScreen(patientId);
    } catch (...) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(QStringLiteral("Unhandle exceptions in one of the SetupID (MainView) "));
    }
    return true;
}

// The shown screen read again for the patient, a failure told once.
void CHalvexView::ReadShownScreenAgain(const QString &patientId)
{
    const zshared::OneReadFailureMessage once;
    try {
        LoadShownScreen(patientId);
    } catch (...) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(QStringLiteral("Unhandle exceptions in one of the SetupID (MainView) "));
    }
}

void CHalvexView::LoadShownScreen(const QString &patientId)
{
    m_strScreensPatient = patientId;
    m_bReloadDue = false;
    for (Screen screen : PatientScreens) {
        const FormSlot &slot = m_slots[screen];
        if (slot.form && slot.shown == 1) {
            slot.form->SetupID(patientId);
            break;
        }
    }
}

void CHalvexView::ShowForm(Screen screen, const std::function<void(CHostedForm *)> &prepare)
{
    // Told first: the empty patient screen then takes the place.
    if (TellRemovedPatients())
        return;
    const ScreenResource &r = Screens[screen];
    if (r.needsPatient && !IsPatientSelected()) {
        zui::messageBox(SelectPatientFirst);
        return;
    }
    // A screen that cannot read its data says so once, whatever it reads.
    const zshared::OneReadFailureMessage once;
    try {
        if (!HideAllForms())
            return;
        CHostedForm *f = EnsureForm(screen);
        if (r.patientBound) {
            m_strScreensPatient = currentPatientId;
            m_bReloadDue = false;
            f->SetupID(currentPatientId);
        }
        if (prepare)
            prepare(f);
        PlaceForm(screen);
    } catch (...) {
        // The screen stays as far as it got.
    }
}

void CHalvexView::PlaceForm(Screen screen)
{
    const ScreenResource &r = Screens[screen];
    CHostedForm *f = m_slots[screen].form;
    const int top = HeaderHeight();
    int height = r.height;
    if (screen == HCFA) {
        // The claim runs down to 90 pixels above the bottom of the display.
        const QScreen *display = this->screen();
        height = (display ? display->geometry().height() : 0) - top - 90;
    }
    f->setGeometry(r.x, top, r.width, height);
    f->raise();
    f->show();
    if (r.adjustLayout)
        f->AdjustLayout();
    f->setFocus();
    m_slots[screen].shown = 1;
    BringNavigationInStep(screen);
    HighlightTabOf(screen);
}

void CHalvexView::BringNavigationInStep(Screen screen)
{
    CImageButton *first = m_buttons.value(ID_SUB1);
    if (!first)
        return;
    if (screen == Mail) {
        // The mail screen stands under Send Mail, whose row is blank.
        CImageButton *sendMail = m_buttons.value(ID_SENDMAIL);
        if (sendMail && sendMail->GetCheck() == 1 && first->text().isEmpty())
            return;
        DisableSubButtons();
        if (sendMail)
            sendMail->SetCheck(1, true);
        BlankSubButtons();
        return;
    }
    const int category = categoryOfScreen(screen);
    const SubButtonRow *row = subButtonRow(category);
    if (!row)
        return;
    CImageButton *own = m_buttons.value(category);
    if (currentCategory == category && first->text() == QLatin1String(row->captions[0]))
        return;
    currentCategory = category;
    DisableSubButtons();
    if (own)
        own->SetCheck(1, true);
    SetSubButtons(category);
}

CHalvexView::NavigationState CHalvexView::TakeNavigationState() const
{
    NavigationState state;
    state.category = currentCategory;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        state.checks.insert(it.key(), it.value()->GetCheck());
    for (int i = 0; i < SubButtonCount; ++i) {
        const CImageButton *b = m_buttons.value(ID_SUB1 + i);
        state.enabled << (b && b->isEnabled());
    }
    for (int s = 1; s <= ScreenCount; ++s)
        if (m_slots[s].shown == 1 && m_slots[s].form)
            state.screen = s;
    return state;
}

void CHalvexView::RestoreNavigationState(const NavigationState &state)
{
    currentCategory = state.category;
    if (subButtonRow(state.category) && !state.checks.value(ID_SENDMAIL) && !state.checks.value(ID_WEB)
        && !state.checks.value(ID_HELP))
        SetSubButtons(state.category);
    else
        BlankSubButtons();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        if (it.value()->GetCheck() != state.checks.value(it.key()))
            it.value()->SetCheck(state.checks.value(it.key()), true);
    for (int i = 0; i < SubButtonCount && i < state.enabled.size(); ++i)
        if (CImageButton *b = m_buttons.value(ID_SUB1 + i))
            b->setEnabled(state.enabled.at(i));
    if (state.screen != 0 && m_slots[state.screen].form
        && (!Screens[state.screen].needsPatient || IsPatientSelected())) {
        ShowForm(Screen(state.screen));
    }
}

void CHalvexView::HighlightTabOf(Screen screen)
{
    // The highlighted tab is always the screen shown, also when a screen
    // comes back after the one on top of it closed. Only while the row
    // shows this category's tabs (Send Mail and Start Word blank it).
    const SubButtonRow *row = subButtonRow(currentCategory);
    CImageButton *first = m_buttons.value(ID_SUB1);
    if (!row || !first || first->text() != QLatin1String(row->captions[0]))
        return;
    int index = -1;
    for (const ScreenTab &tab : ScreenTabs)
        if (tab.category == currentCategory && tab.screen == screen)
            index = tab.index;
    if (screen == MailAll && currentCategory == ID_GROUPMAIL)
        index = m_mailAllTab;
    if (index < 0)
        return;
    for (int i = 0; i < SubButtonCount; ++i)
        if (CImageButton *b = m_buttons.value(ID_SUB1 + i))
            if (b->GetCheck() != (i == index ? 1 : 0))
                b->SetCheck(i == index ? 1 : 0, true);
}

void CHalvexView::ShowPatientInformation()
{
    ShowForm(PatientInformation);
}

void CHalvexView::ShowVisitInfo()
{
    ShowForm(VisitInfo);
}

void CHalvexView::ShowVisitInfoModule()
{
    ShowForm(VisitInfoModule);
}

void CHalvexView::ShowQuotes()
{
    ShowForm(Quotes);
}

void CHalvexView::ShowCharges()
{
    ShowForm(Charges);
}

void CHalvexView::ShowChargesCompany()
{
    ShowForm(ChargesCompany);
}

void CHalvexView::ShowFinance()
{
    ShowForm(Finance);
}

void CHalvexView::ShowMail()
{
    ShowForm(Mail);
}

void CHalvexView::ShowMailAll(int category)
{
    ShowForm(MailAll,
             [category](CHostedForm *f) { f->OnScreenCommand(CHostedForm::ScreenCommand::SetMailCategory, category); });
}

void CHalvexView::ShowGeneral()
{
    ShowForm(General, [](CHostedForm *f) { f->OnScreenCommand(CHostedForm::ScreenCommand::LoadSettings); });
}

void CHalvexView::ShowPersonal()
{
    ShowForm(Personal);
}

void CHalvexView::ShowContacts()
{
    ShowForm(Contacts);
}

void CHalvexView::ShowHCFA()
{
    ShowForm(HCFA);
}

void CHalvexView::ShowMIRCal()
{
    ShowForm(MIRCal);
}

void CHalvexView::ShowProfile()
{
    CHostedForm *profile = EnsureForm(Profile);
    const QString patientId = currentPatientId;
    profile->SetupID(patientId);
    // Without this patient's names file a letter would address the last
    // patient written there: the user has been told, and no letter is offered.
    // Afterwards the view is back where Start Word was pressed.
    const auto backWhereItWas = [this] {
        if (m_beforeStartWord) {
            const NavigationState before = *m_beforeStartWord;
            m_beforeStartWord.reset();
            RestoreNavigationState(before);
        } else {
            ShowScreenBefore();
        }
    };
    if (!profile->RunScreenCommand(CHostedForm::ScreenCommand::WriteNamesFile)) {
        backWhereItWas();
        return;
    }
    // The office's letter templates, to open with the names file in the
    // word processor.
    QFileDialog dialog(this, QStringLiteral("Open Zenta document template"),
                       QDir(CHalvexApp::CurrentDataFolder()).filePath(QStringLiteral("ZentaDocuments")),
                       QStringLiteral("Zenta_Documents (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("doc"));
    dialog.selectFile(QStringLiteral("Zenta_Templates"));
    // The letter is the patient's: the patient deleted at another
    // workstation meanwhile takes the choice of template along at the
    // reload, and a template chosen before it comes opens nothing.
    zshared::PatientWatch::Watch(
        &dialog, [patientId] { return patientId; }, [&dialog] { dialog.reject(); });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        try {
            zshared::RequirePatient(DataFolder(), patientId);
            zui::openDocument(dialog.selectedFiles().constFirst(), DataFolder(),
                              QStringLiteral("Either the file or Word application was not found"), this,
                              zui::FailureWords::FileOrViewer);
        } catch (const std::exception &e) {
            zshared::ReportFailure(e, QString(), QString(), 1000, this);
        }
    }
    backWhereItWas();
}

void CHalvexView::PrintProfile()
{
    CHostedForm *profile = EnsureForm(Profile);
    profile->SetupID(currentPatientId);
    profile->OnScreenCommand(CHostedForm::ScreenCommand::PrintWithTabrix);
}

void CHalvexView::PrintLabel()
{
    CHostedForm *profile = EnsureForm(Profile);
    profile->SetupID(currentPatientId);
    profile->OnScreenCommand(CHostedForm::ScreenCommand::PrintLabel);
}

void CHalvexView::ShowAppointmentHistory()
{
    const CHalvexApp *app = CHalvexApp::instance();
    if (CScreenFactory *screens = app ? app->screenFactory() : nullptr)
        screens->ShowAppointmentHistory(this, this);
    ShowScreenBefore();
}

// ---- navigation

void CHalvexView::OnCommand(int command)
{
    CImageButton *pressed = m_buttons.value(command);
    // A patient deleted at another workstation is told first; the command
    // was meant for a patient that is gone, and the clerk chooses again.
    if (TellRemovedPatients()) {
        if (pressed)
            pressed->SetCheck(pressed->GetCheck() ? 0 : 1, true);
        return;
    }
    switch (command) {
    case ID_PATIENT:
    case ID_BILLING:
    case ID_GROUPMAIL:
    case ID_PRINT:
    case ID_ADMINISTRATION:
        OnCategory(command, pressed);
        break;
    case ID_SENDMAIL:
    case ID_STARTWORD: {
        if (RefuseWithoutPatient(pressed))
            return;
        // Start Word shows nothing of its own: afterwards the view is back
        // where it was pressed, the screen with its category and tab.
        NavigationState before = TakeNavigationState();
        if (RefuseWhileUnsaved(pressed))
            return;
        before.checks.insert(ID_STARTWORD, 0);
        if (command == ID_STARTWORD)
            m_beforeStartWord = before;
        OnSendMailOrWord(command);
        break;
    }
    case ID_WEB:
        OnWeb();
        break;
    case ID_HELP:
        OnHelp();
        break;
    case ID_CLOSE:
        // The normal way out, as the window's close box.
        PostCloseToMainWindow();
        break;
    default:
        if (command >= ID_SUB1 && command < ID_SUB1 + SubButtonCount
            && !RefuseTabWithoutPatient(command - ID_SUB1, pressed) && !RefuseWhileUnsaved(pressed))
            OnSubButton(command - ID_SUB1);
        break;
    }
}

bool CHalvexView::RefuseWithoutPatient(CImageButton *pressed)
{
    if (IsPatientSelected())
        return false;
    // The press changes nothing: the button takes back the state it had.
    if (pressed)
        pressed->SetCheck(pressed->GetCheck() ? 0 : 1, true);
    zui::messageBox(SelectPatientFirst);
    return true;
}

bool CHalvexView::RefuseTabWithoutPatient(int index, CImageButton *pressed)
{
    if (IsPatientSelected())
        return false;
    bool needs = currentCategory == ID_PRINT;
    for (const ScreenTab &tab : ScreenTabs)
        if (tab.category == currentCategory && tab.index == index && Screens[tab.screen].needsPatient)
            needs = true;
    // Refused before anything is hidden or highlighted: the screen on view
    // and its tab stay as they were.
    return needs && RefuseWithoutPatient(pressed);
}

void CHalvexView::DisableSubButtons()
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const bool sub = it.key() >= ID_SUB1 && it.key() < ID_SUB1 + SubButtonCount;
        it.value()->SetCheck(0, true);
        if (sub)
            it.value()->setEnabled(false);
    }
}

void CHalvexView::BlankSubButtons()
{
    for (int i = 0; i < SubButtonCount; ++i) {
        CImageButton *b = m_buttons.value(ID_SUB1 + i);
        b->setText(QString());
        b->SetTipText(QStringLiteral(""));
        b->setEnabled(false);
    }
}

void CHalvexView::SetSubButtons(int category)
{
    const SubButtonRow *row = subButtonRow(category);
    for (int i = 0; i < SubButtonCount; ++i) {
        CImageButton *b = m_buttons.value(ID_SUB1 + i);
        const QString caption = row ? QLatin1String(row->captions[i]) : QString();
        const QString tip = row && row->tips[i] ? QLatin1String(row->tips[i]) : caption;
        b->setText(caption);
        b->SetTipText(tip.isEmpty() ? QStringLiteral("") : tip);
        b->setEnabled(!caption.isEmpty());
    }
}

bool CHalvexView::RefuseWhileUnsaved(CImageButton *pressed)
{
    if (HideAllForms())
        return false;
    // The shown screen stays with its unsaved changes; the press changes nothing.
    if (pressed)
        pressed->SetCheck(pressed->GetCheck() ? 0 : 1, true);
    return true;
}

void CHalvexView::OnCategory(int category, CImageButton *pressed)
{
    if ((category == ID_BILLING || category == ID_PRINT) && RefuseWithoutPatient(pressed))
        return;
    if (RefuseWhileUnsaved(pressed))
        return;
    currentCategory = category;
    DisableSubButtons();
    m_buttons.value(category)->SetCheck(1, true);
    if (category == ID_PATIENT || category == ID_BILLING)
        m_buttons.value(ID_SUB1)->SetCheck(1, true);
    SetSubButtons(category);
    if (category == ID_PATIENT)
        ShowPatientInformation();
    else if (category == ID_BILLING)
        ShowFinance();
}

void CHalvexView::OnSendMailOrWord(int command)
{
    DisableSubButtons();
    m_buttons.value(command)->SetCheck(1, true);
    BlankSubButtons();
    if (command == ID_SENDMAIL)
        ShowMail();
    else
        ShowProfile();
}

void CHalvexView::OnSubButton(int index)
{
    DisableSubButtons();
    m_buttons.value(ID_SUB1 + index)->SetCheck(1, true);
    const SubButtonRow *row = subButtonRow(currentCategory);
    if (!row)
        return;
    for (int i = 0; i < row->enabledAfterChoice; ++i)
        m_buttons.value(ID_SUB1 + i)->setEnabled(true);
    try {
        if (index == 0 && (currentCategory == ID_PATIENT || currentCategory == ID_BILLING)) {
            OnCategory(currentCategory);
            return;
        }
        switch (currentCategory) {
        case ID_PATIENT:
            if (index == 1)
                ShowVisitInfo();
            else if (index == 2)
                ShowVisitInfoModule();
            else if (index == 3)
                ShowQuotes();
            else if (index == 4)
                ShowAppointmentHistory();
            break;
        case ID_BILLING:
            if (index == 1)
                ShowCharges();
            else if (index == 2)
                ShowChargesCompany();
            else if (index == 3)
                ShowHCFA();
            else if (index == 4) {
                zui::openSettingsPage(CHalvexApp::CurrentDataFolder(), zset::InstallSettings::KeyElectronicClaimsPage,
                                      QStringLiteral("Electronic Claims site could not be found"), this);
                ShowScreenBefore();
            }
            break;
        case ID_GROUPMAIL: {
            // Full list, states, cities, zip codes, referral sources; the
            // sixth only hides the screens.
            const int categories[] = {0, 5, 4, 3, 6};
            if (index < 5) {
                m_mailAllTab = index;
                ShowMailAll(categories[index]);
            }
            break;
        }
        case ID_PRINT:
            if (index == 0)
                PrintProfile();
            else if (index == 1)
                PrintLabel();
            break;
        case ID_ADMINISTRATION:
            if (index == 0)
                SaveLogin();
            else if (index == 1)
                ShowGeneral();
            else if (index == 2)
                ShowPersonal();
            else if (index == 3)
                ShowContacts();
            else if (index == 4)
                ShowMIRCal();
            break;
        default:
            break;
        }
    } catch (...) {
    }
}

void CHalvexView::OnWeb()
{
    currentCategory = ID_WEB;
    DisableSubButtons();
    m_buttons.value(ID_WEB)->SetCheck(1, true);
    BlankSubButtons();
    // The user pressed for the page: one that does not open is told.
    zui::openSettingsPage(CHalvexApp::CurrentDataFolder(), zset::InstallSettings::KeyProductWebSite,
                          QStringLiteral("Zenta web site could not be found"), this);
}

void CHalvexView::OnHelp()
{
    currentCategory = ID_HELP;
    DisableSubButtons();
    m_buttons.value(ID_HELP)->SetCheck(1, true);
    BlankSubButtons();
    zui::openSettingsPage(CHalvexApp::CurrentDataFolder(), zset::InstallSettings::KeyOnlineHelpPage,
                          QStringLiteral("Help files were not found"));
}

void CHalvexView::SaveLogin()
{
    if (CHalvexApp *app = CHalvexApp::instance())
        app->logins().SaveLogin(this);
}

// ---- patients

CMultiColumnCombo *CHalvexView::selector(int id) const
{
    switch (id) {
    case IDC_BYNAME:
        return m_pByName;
    case IDC_BYID:
        return m_pById;
    case IDC_BYSSN:
        return m_pBySsn;
    default:
        return nullptr;
    }
}

void CHalvexView::FillPatientList(const QString &selectId)
{
    // A refill asked for while one runs (from a timer the progress window
    // lets through) is dropped.
    if (refillBusy == 1)
        return;
    refillBusy = 1;
    pollChanges = 0;
    // No refresh tick while the list is refilled; the timer runs again
    // afterwards, also when the refill failed.
    zshared::ChangePoller::Hold noRefresh(m_poller);
    // A selector being typed in keeps what is typed (made before the rows
    // go, undone once the current patient is shown in the others).
    const CMultiColumnCombo::KeptTyping typedByName(m_pByName);
    const CMultiColumnCombo::KeptTyping typedById(m_pById);
    const CMultiColumnCombo::KeptTyping typedBySsn(m_pBySsn);

    CDlgProgress progress;
    progress.Open(QStringLiteral("Update..."), CDlgProgress::Showing::WhenWorkIsLong);

    selectorsReady = 0;
    m_pByName->RemoveAllRows();
    m_pById->RemoveAllRows();
    m_pBySsn->RemoveAllRows();
    selectorsReady = 1;

    try {
        zdb::Database db = CHalvexApp::OpenMainDatabase();
        // One set of rows for the three selectors, as UTF-8 straight from
        // the read, no row kept twice: the name ("Last, First MI"), the
        // identifier and the social security number. The name selector
        // shows all three, the identifier selector the identifier, the
        // other the number and the identifier.
        const int expected = zshared::PatientRecords::Count(db);
        auto patients = std::make_shared<CComboRows>();
        patients->reserve(expected, qsizetype(expected) * 3, qsizetype(expected) * 48);
        // The name is put together in one buffer kept from row to row.
        std::string name;
        int added = 0;
        int read = 0;
        // The five columns the selectors show, in last-name order (letter
        // case ignored, as an office reads a list of names).
        zdb::RowReader rows(db, QStringLiteral("SELECT ID, LastName, MI, FirstName, SocialSecurityNumber "
                                               "FROM PatientInformation ORDER BY LastName COLLATE NOCASE ASC"));
        while (rows.next()) {
            const QByteArrayView id = rows.utf8(0);
            const QByteArrayView last = rows.utf8(1);
            const QByteArrayView mi = rows.utf8(2);
            const QByteArrayView first = rows.utf8(3);
            if (!id.isEmpty() && !last.isEmpty() && !first.isEmpty()) {
                patients->appendRow({CComboRows::patientName(name, last, first, mi), id, rows.utf8(4)});
                ++added;
            }
            // The bar grows a pixel at a time: a look every few hundred rows is enough.
            if ((++read & 255) == 0)
                progress.DrawProgress(std::max(expected, read), added);
        }
        patientCount = read;
        progress.DrawProgress(patientCount, added);
        const std::shared_ptr<const CComboRows> shown = std::move(patients);
        m_pByName->SetRows(shown, {0, 1, 2});
        m_pBySsn->SetRows(shown, {2, 1});
        m_pById->SetRows(shown, {1});

        m_pByName->FillList();
        currentRow = selectId.isEmpty() ? -1 : m_pByName->FindRow(1, selectId);
        currentPatientId = selectId;
        suppressSelectorEvents = 1;
        for (CMultiColumnCombo *combo : {m_pByName, m_pById, m_pBySsn}) {
            combo->SetCurRow(currentRow);
            combo->SetEditSel(0, 0);
        }
        suppressSelectorEvents = 0;
        refillBusy = 0;
        pollChanges = 1;
        m_bPatientListFailureTold = false;
    } catch (const std::exception &e) {
        // Told once while the failure lasts: the poll tries again every few
        // seconds, and a box at each try would keep the clerk from working.
        if (!m_bPatientListFailureTold)
            zshared::ReportReadFailure(e,
                                       {QStringLiteral("Error creating the patient list(MainView)"),
                                        QStringLiteral("Unhandle exceptions - creating the patient list (MainView)")},
                                       QStringLiteral("The patient list"),
                                       QStringLiteral("It is read again when a patient is saved, when another "
                                                      "workstation changes a patient, or when the program is "
                                                      "started again."),
                                       this);
        m_bPatientListFailureTold = true;
        suppressSelectorEvents = 0;
        refillBusy = 0;
        pollChanges = zshared::IsDatabaseError(e) ? 1 : 0;
        throw;
    }
}

void CHalvexView::OnSelectName()
{
    if (suppressSelectorEvents == 1 || selectorsReady == 0 || m_pByName->GetRowCount() == 0)
        return;
    // The choice is kept by its identifier: saving the patient screen on the
    // questions below rebuilds the lists with the saved patient selected.
    const QString chosen = m_pByName->GetCellText(m_pByName->GetCurSelData(), 1);
    const QString previous = currentPatientId;
    // Every screen's question comes while the patient it holds is still the
    // current one: a save asked for stores the typing under its own patient,
    // and one that fails keeps the patient, the selectors and the typing.
    if (!ScreensMayBeLeft(chosen == m_strScreensPatient ? CHostedForm::WayOut::ReadAgain
                                                        : CHostedForm::WayOut::OtherPatient)) {
        ShowPatientInSelectors(previous);
        // The list closes up after telling of the choice, showing the row
        // chosen there: once it has, the selectors show the screen's
        // patient again.
        QTimer::singleShot(0, this, [this, previous] {
            if (currentPatientId == previous)
                ShowPatientInSelectors(previous);
        });
        return;
    }
    currentRow = findExact(m_pByName, 1, chosen);
    currentPatientId = chosen;
    // The other two show the same patient; their own notifications are not heard.
    suppressSelectorEvents = 1;
    // The row chosen may have gone from the box meanwhile (a patient deleted
    // elsewhere, told before the screens were asked, empties the selectors);
    // it is chosen again in the whole list, not in the one the typing
    // narrowed.
    if (m_pByName->GetCurSel() < 0 || m_pByName->GetCellText(m_pByName->GetCurSelData(), 1) != chosen) {
        m_pByName->FillList();
        m_pByName->SetCurRow(currentRow);
    }
    m_pById->FillList();
    m_pById->SetCurRow(findExact(m_pById, 0, currentPatientId));
    m_pById->SetEditSel(0, 0);
    m_pBySsn->FillList();
    m_pBySsn->SetCurRow(findExact(m_pBySsn, 1, currentPatientId));
    m_pBySsn->SetEditSel(0, 0);
    suppressSelectorEvents = 0;
    ReadShownScreenAgain(currentPatientId);
}

void CHalvexView::SettleSelector(CMultiColumnCombo *combo, int idColumn)
{
    if (suppressSelectorEvents == 1 || selectorsReady == 0)
        return;
    // A selector shows the patient the screens show, never a name only
    // typed (or completed by the list) and not chosen: left holding another
    // text, it is told and shows the current patient again.
    const int row = currentPatientId.isEmpty() ? -1 : findExact(combo, idColumn, currentPatientId);
    combo->KeepChosenRow(row, &zshared::PatientRecords::NoSuchPatientText, true);
}

void CHalvexView::OnSelectIdOrSsn(CMultiColumnCombo *combo, int idColumn)
{
    if (suppressSelectorEvents == 1 || selectorsReady == 0 || combo->GetRowCount() == 0)
        return;
    const QString id = combo->GetCellText(combo->GetCurSelData(), idColumn);
    // Selecting the row in the name selector tells the view at once, which
    // does the rest as for a choice there (the current patient stays until
    // the shown screen's changes are settled).
    m_pByName->FillList();
    m_pByName->SetCurRow(findExact(m_pByName, 1, id));
}

QString CHalvexView::GetPatientName(const QVariant &patientId) const
{
    const QString id = patientId.isNull() ? QString() : patientId.toString();
    if (id.isEmpty() || !m_pByName)
        return QString();
    try {
        const int row = findIgnoringCase(m_pByName, 1, id);
        return row < 0 ? QString() : m_pByName->GetCellText(row, 0);
    } catch (...) {
        zui::messageBox(QStringLiteral("exceptions -get patient name (MainView)"));
        throw;
    }
}

void CHalvexView::RemovePatient(const QString &patientId)
{
    suppressSelectorEvents = 1;
    for (auto [combo, column] : {std::pair{m_pByName, 1}, std::pair{m_pBySsn, 1}, std::pair{m_pById, 0}}) {
        const int row = findExact(combo, column, patientId);
        if (row >= 0)
            combo->DeleteRow(row);
        combo->FillList();
    }
    suppressSelectorEvents = 0;
    SelectNoPatient();
}

void CHalvexView::ShowPatientInSelectors(const QString &patientId)
{
    suppressSelectorEvents = 1;
    currentRow = findExact(m_pByName, 1, patientId);
    // Each list whole again first: a list still narrowed to what was typed
    // (the choice whose save failed) would show another patient's row.
    m_pByName->ShowRow(currentRow);
    m_pById->ShowRow(findExact(m_pById, 0, patientId));
    m_pBySsn->ShowRow(findExact(m_pBySsn, 1, patientId));
    for (CMultiColumnCombo *combo : {m_pByName, m_pById, m_pBySsn})
        combo->SetEditSel(0, 0);
    suppressSelectorEvents = 0;
}

void CHalvexView::SelectNoPatient()
{
    currentPatientId.clear();
    currentRow = -1;
    suppressSelectorEvents = 1;
    for (CMultiColumnCombo *combo : {m_pByName, m_pById, m_pBySsn}) {
        if (!combo)
            continue;
        // A selector being typed in (a patient deleted elsewhere told at a
        // click beside its list) keeps the typing and what it points at.
        const CMultiColumnCombo::KeptTyping typing(combo);
        combo->SetCurRow(-1);
    }
    suppressSelectorEvents = 0;
}

// ---- the screens' host

void CHalvexView::DropRemovedPatient()
{
    // No patient is current any more; every screen that holds one forgets
    // it with whatever was typed.
    SelectNoPatient();
    m_strScreensPatient.clear();
    int onView = 0;
    for (int s = 1; s <= ScreenCount; ++s) {
        if (Screens[s].patientBound && m_slots[s].form)
            m_slots[s].form->DropPatient();
        if (m_slots[s].shown == 1 && m_slots[s].form)
            onView = s;
    }
    // A screen of the patient's own (visits, billing, a claim, a letter) is
    // not left on view without a patient, where none can be chosen for it:
    // the empty patient screen takes its place, as after a delete here.
    if (onView != 0 && onView != PatientInformation && Screens[onView].patientBound)
        ShowForm(PatientInformation);
}

void CHalvexView::PatientDeleted(const QString &patientId)
{
    try {
        zdb::Database db = OpenDatabase();
        patientCount = zshared::PatientRecords::Count(db);
    } catch (const std::exception &) {
        // The count is only shown; the selectors are what matters.
    }
    RemovePatient(patientId);
}

QString CHalvexView::DataFolder() const
{
    return CHalvexApp::CurrentDataFolder();
}

zshared::ReportRequestBlock *CHalvexView::ReportBlock() const
{
    const CHalvexApp *app = CHalvexApp::instance();
    return app ? app->block() : nullptr;
}

const zshared::ErasePassword &CHalvexView::ErasePassword() const
{
    static const zshared::ErasePassword none;
    const CHalvexApp *app = CHalvexApp::instance();
    return app ? app->logins().erasePassword() : none;
}

void CHalvexView::RaiseChangeFlags()
{
    if (CHalvexApp *app = CHalvexApp::instance())
        app->WriteNetworkFlag(QStringLiteral("1"));
    // A screen's save shows what is stored once it is done (the other
    // workstation's changes with the typing saved here): a reading held
    // back for its typing is then no longer due.
    QTimer::singleShot(0, this, [this] {
        if (!m_bReloadDue)
            return;
        for (const FormSlot &slot : m_slots)
            if (slot.form && slot.shown == 1 && !slot.form->HasUnsavedChanges())
                m_bReloadDue = false;
    });
}

// ---- timers and profile records

void CHalvexView::SetTimer(int timer, int milliseconds)
{
    if (timer == ID_TIMER_REFRESH) {
        m_poller->setPeriod(milliseconds);
        m_poller->start();
        return;
    }
    QTimer *t = m_timers.value(timer);
    if (!t) {
        t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, timer] { OnTimer(timer); });
        m_timers.insert(timer, t);
    }
    t->start(milliseconds);
}

void CHalvexView::KillTimer(int timer)
{
    if (timer == ID_TIMER_REFRESH)
        m_poller->stop();
    else if (QTimer *t = m_timers.value(timer))
        t->stop();
}

bool CHalvexView::IsTimerActive(int timer) const
{
    if (timer == ID_TIMER_REFRESH)
        return m_poller->isActive();
    const QTimer *t = m_timers.value(timer);
    return t && t->isActive();
}

int CHalvexView::TimerPeriod(int timer) const
{
    if (timer == ID_TIMER_REFRESH)
        return m_poller->period();
    const QTimer *t = m_timers.value(timer);
    return t ? t->interval() : -1;
}

void CHalvexView::OnTimer(int timer)
{
    if (timer == ID_TIMER_REFRESH) {
        m_poller->tick();
        return;
    }
    KillTimer(timer);
    // The console asks every module to close: the refresh tick acts on it
    // (once), and no timer is started here again.
    if (m_poller->isCloseRequestPending()) {
        m_poller->tick();
        return;
    }
    // A record dropped into the data folder is offered in the middle of
    // whatever the clerk is typing.
    const zui::UnaskedBoxes unasked;
    try {
        if (timer == ID_TIMER_PROFILE_FILES) {
            QStringList names;
            bool found = false;
            FindProfileFiles(CHalvexApp::CurrentDataFolder(), &names, &found);
            for (const QString &name : std::as_const(names))
                ReadRemoteFile(name);
            profileCountdown = 4;
            SetTimer(ID_TIMER_PROFILE_FILES, 20000);
        }
        ShortenProfileTimer();
    } catch (...) {
        // What failed has told the user.
    }
    // Every tick starts the refresh again, so that the close request is
    // still heard.
    m_poller->start();
}

void CHalvexView::PollChanges()
{
    // Another program or workstation changed patients: the list and the
    // shown screen follow, then this workstation's flag is down. Nothing is
    // asked: the clerk here did nothing, and a question would take the next
    // key typed for its answer. The selectors keep what is typed in them,
    // and a screen that holds typing is read again only once the typing is
    // saved or dropped, or the screen is left.
    CHalvexApp *app = CHalvexApp::instance();
    QString flag;
    if (app)
        app->ReadNetworkFlag(flag);
    // Done by the program itself while the clerk works on: no progress
    // window comes up (it would close a selector's list being typed in).
    const CDlgProgress::Unseen unseen;
    try {
        if (flag == QLatin1String("1") && pollChanges == 1) {
            FillPatientList(currentPatientId);
            NoteRemovedPatients();
            ReloadShownScreen();
            app->WriteNetworkFlag(QStringLiteral("0"));
        } else if (m_bReloadDue) {
            ReloadShownScreen();
        }
    } catch (...) {
        // The refill has told the user; the profile files are still looked at.
    }
    ShortenProfileTimer();
}

void CHalvexView::ReloadShownScreen()
{
    m_bReloadDue = false;
    // A patient deleted there is not read again here: the clerk is told at
    // the next act, and the screens are emptied then.
    if (!currentPatientId.isEmpty() && m_removedUntold.contains(currentPatientId))
        return;
    // Nor while the clerk picks a patient in a selector: its list stays as
    // it is, and the screen is read once the choice is made or let go.
    for (const CMultiColumnCombo *combo : {m_pByName, m_pById, m_pBySsn}) {
        if (combo && (combo->GetDroppedState() || (combo->IsTypedIn() && combo->lineEdit()->isModified()))) {
            m_bReloadDue = true;
            return;
        }
    }
    for (Screen screen : PatientScreens) {
        const FormSlot &slot = m_slots[screen];
        if (!slot.form || slot.shown != 1)
            continue;
        if (slot.form->HasUnsavedChanges() || typingIn(slot.form)) {
            m_bReloadDue = true;
            return;
        }
        break;
    }
    ReadShownScreenAgain(currentPatientId);
}

void CHalvexView::NoteRemovedPatients()
{
    QStringList gone;
    try {
        gone = zshared::GonePatients(DataFolder(), zshared::PatientWatch::ShownPatients());
    } catch (const std::exception &) {
        // The refill has told a database that cannot be read; the next
        // reload looks again.
        return;
    }
    for (const QString &id : std::as_const(gone))
        if (!zshared::PatientWatch::WasTold(id) && !m_removedUntold.contains(id))
            m_removedUntold << id;
    // The next click in the program is the clerk's act.
    if (!m_removedUntold.isEmpty() && !m_pClickWatch) {
        m_pClickWatch = new EventWatch(
            this, [this](QObject *watched, QEvent *event) { return ClerkClicked(watched, event); });
        qApp->installEventFilter(m_pClickWatch);
    }
}

void CHalvexView::StopClickWatch()
{
    if (!m_pClickWatch)
        return;
    qApp->removeEventFilter(m_pClickWatch);
    m_pClickWatch->deleteLater();
    m_pClickWatch = nullptr;
}

bool CHalvexView::ClerkClicked(QObject *watched, QEvent *event)
{
    // A click anywhere in the program, while a patient deleted at another
    // workstation is still to be told: the click is the clerk's act, and
    // the message is what it gets (nothing is done for the patient).
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || m_removedUntold.isEmpty())
        return false;
    const bool untold = std::any_of(m_removedUntold.cbegin(), m_removedUntold.cend(),
                                    [](const QString &id) { return !zshared::PatientWatch::WasTold(id); });
    if (untold) {
        QTimer::singleShot(0, this, [this] { TellRemovedPatients(); });
        return true;
    }
    // A save refused meanwhile told them.
    m_removedUntold.clear();
    StopClickWatch();
    return false;
}

bool CHalvexView::TellRemovedPatients()
{
    if (m_removedUntold.isEmpty())
        return false;
    StopClickWatch();
    QStringList gone;
    // One a save refused meanwhile has been told, and its screens emptied.
    for (const QString &id : std::exchange(m_removedUntold, {}))
        if (!zshared::PatientWatch::WasTold(id))
            gone << id;
    if (gone.isEmpty())
        return false;
    zshared::PatientWatch::PatientsGone(gone, this);
    return true;
}

void CHalvexView::ForgetRemovedPatients()
{
    if (m_removedUntold.isEmpty())
        return;
    StopClickWatch();
    if (std::exchange(m_removedUntold, {}).contains(currentPatientId))
        DropRemovedPatient();
}

void CHalvexView::ShortenProfileTimer()
{
    // A file still there (cancelled, refused, held by another program) is
    // offered again after about 15 seconds: each tick brings the next scan
    // 5 seconds closer.
    QStringList names;
    bool found = false;
    if (FindProfileFiles(CHalvexApp::CurrentDataFolder(), &names, &found)) {
        profileCountdown = qMax(0, profileCountdown - 1);
        SetTimer(ID_TIMER_PROFILE_FILES, profileCountdown * 5000);
    }
}

int CHalvexView::ReadRemoteFile(const QString &fileName)
{
    const QString path = QDir(CHalvexApp::CurrentDataFolder()).filePath(fileName);
    const std::optional<zshared::ProfileFile> record = ProfileImport::readDroppedFile(path, this);
    if (!record)
        return 0;
    AddRemoteRecord(*record, true, path);
    return 1;
}

bool CHalvexView::AddRemoteRecord(const zshared::ProfileFile &record, bool showNewPatient, const QString &sourceFile)
{
    // A second offer while the dialog is open (a timer tick the dialog lets
    // through, another dropped file) is dropped; the file stays.
    if (importBusy == 1)
        return false;
    importBusy = 1;
    CDlgRemotePatient dialog(this);
    dialog.m_record = record;
    // The patient is added by the dialog's button, before it closes: an add
    // that fails, and a duplicate refused or declined, keep the dialog open
    // with the record as corrected, so that the number or the names can be
    // put right there; Cancel leaves the file for a later offer.
    QString patientId;
    dialog.store = [&] {
        bool failed = false;
        patientId = RemoteRecordStore::add(CHalvexApp::CurrentDataFolder(), dialog.m_record, dialog.m_strNote, &dialog,
                                           QDate::currentDate(), &failed);
        return !patientId.isEmpty();
    };
    const int result = dialog.DoModal();
    importBusy = 0;
    // What follows comes of the clerk's answer.
    const zui::UnaskedBoxes::Answering answered;
    if (result != zui::IdOk) {
        QApplication::beep();
        zui::messageBox(QStringLiteral(
            "You will be reminded again in about one minute to save the file.\nIf you do not wish to add the "
            "patient file at this time, \nplease move it out of the Zenta folder and save it\nin a different "
            "location. \nTo add it in te future, you can use menu File->Add Patient Remote Record... "),
            zui::MbOk, QString(), this);
        return false;
    }

    if (patientId.isEmpty())
        return false;
    // The patient is stored: the file goes at once, before anything else can
    // fail or the program be ended, or every later scan would offer it again.
    if (!sourceFile.isEmpty())
        zos::removeFolderEntry(CHalvexApp::CurrentDataFolder(), sourceFile);

    // The patient is stored: whatever showing it makes of it, the file it
    // came from has done its work (offering it again would only meet the
    // duplicate checks).
    try {
        if (!showNewPatient) {
            FillPatientList(QString());
            return true;
        }
        // The screens that hold another patient's typing ask first; one
        // whose save fails keeps its patient, and the new one waits in the
        // selectors.
        if (!ScreensMayBeLeft(CHostedForm::WayOut::OtherPatient)) {
            FillPatientList(currentPatientId);
            return true;
        }
        FillPatientList(patientId);
        if (!HideAllForms())
            return true;
        if (CHostedForm *patient = m_slots[PatientInformation].form) {
            m_strScreensPatient = currentPatientId;
            patient->SetupID(currentPatientId);
            PlaceForm(PatientInformation);
        }
    } catch (const std::exception &) {
        // The list refill has told the user.
    }
    return true;
}

namespace {

// Closes the window once no modal dialog holds the program any more;
// refused runs when the window stayed open. unasked: the console asks
// (the screens' questions come of its request, not of anything the clerk
// did here).
void closeWhenFree(const QPointer<QWidget> &window, bool unasked, const std::function<void()> &refused)
{
    if (!window)
        return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(100, window,
                           [window, unasked, refused] { closeWhenFree(window, unasked, refused); });
        return;
    }
    bool closed = false;
    {
        std::optional<zui::UnaskedBoxes> comesUnasked;
        if (unasked)
            comesUnasked.emplace();
        closed = window->close();
    }
    if (!closed && refused)
        refused();
}

} // namespace

void CHalvexView::PostCloseToMainWindow(const std::function<void()> &refused)
{
    CHalvexApp *app = CHalvexApp::instance();
    QWidget *main = app && app->mainWindow() ? static_cast<QWidget *>(app->mainWindow()) : window();
    const QPointer<QWidget> target(main);
    const QPointer<CHalvexView> view(this);
    // Only the console's request hears of a refusal; the header's Close is
    // the clerk's own.
    const bool fromConsole = bool(refused);
    QMetaObject::invokeMethod(
        main,
        [target, view, refused, fromConsole] {
            closeWhenFree(target, fromConsole, [view, refused] {
                if (view && refused)
                    refused();
            });
        },
        Qt::QueuedConnection);
}
