/*
 * Runs the marketing program's main window, in which one shared table shows the chosen report and
 * a panel above it narrows some of them. RunReport stores the report type, prepares the panel and
 * calls RunBuilder, which packs dates, panel texts and lookups into a ReportContext, hands it to
 * the builder for that type and passes the outcome to ShowBuildResult. A later change of date or
 * search text enters at RunBuilder again with the stored type. The constructor creates and binds
 * the controls; DoModal has them placed and filled by OnInitDialog before the event loop starts.
 * Exit and the console's close request both end in done().
 */
#include "marketing/reports/CZentaMarketingDlg.h"

#include "marketing/mail/CDlgReportMail.h"
#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/CategoryReport.h"
#include "marketing/reports/FinancialReport.h"
#include "marketing/reports/InsuranceTrackingReport.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ProcedureReport.h"
#include "marketing/reports/ReportPrint.h"
#include "marketing/reports/ScheduledReport.h"
#include "marketing/reports/VisitHistoryReport.h"

#include "platform/os/ProgramLaunch.h"
#include "platform/os/FileReadError.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/ShowMaximized.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/WindowDrag.h"
#include "shared/SuiteInfo.h"
#include "shared/controls/CColorLabel.h"
#include "shared/controls/CImageButton.h"
#include "shared/suite/LoadBitmapFile.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"
#include "shared/suite/StoppedReport.h"

#include <QDir>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>

using namespace zui;
using zshared::CImageButton;
using D = CZentaMarketingDlg;

// Template 102. The picture buttons, the labels and the tables are moved to
// their places on the background picture when the dialog opens.
static const DialogResource Marketing102{
    D::IDD, QStringLiteral("Zenta Marketing"), 725, 289,
    {
        {D::IDOK, ControlKind::DefPushButton, QStringLiteral("OK"), 668, 268, 50, 14},
        {D::IDC_CITY, ControlKind::PushButton, QString(), 3, 71, 47, 11},
        {D::IDC_STATE, ControlKind::PushButton, QString(), 3, 82, 47, 11},
        {D::IDC_ZIPCODE, ControlKind::PushButton, QString(), 3, 58, 47, 11},
        {D::IDC_REFERRAL, ControlKind::PushButton, QString(), 3, 93, 47, 11},
        {D::IDC_PROCEDURE, ControlKind::PushButton, QString(), 3, 104, 47, 11},
        {D::IDC_REPORT_TABLE, ControlKind::DataTable, QString(), 3, 148, 719, 135, ReadOnly | Hidden},
        {D::IDC_PATIENT_COUNT, ControlKind::Static, QString(), 49, 132, 33, 9},
        {D::IDC_SORT_GROUP, ControlKind::GroupBox, QStringLiteral("Sort by"), 1, 95, 237, 31, Hidden},
        {D::IDC_PERFORMANCE_GROUP, ControlKind::GroupBox, QStringLiteral("Performance"), 100, 62, 97, 31, Hidden},
        {D::IDC_FINANCIAL, ControlKind::PushButton, QString(), 115, 58, 47, 11},
        {D::IDC_SCHEDULED, ControlKind::PushButton, QString(), 115, 71, 47, 11},
        {D::IDC_AGING_GROUP, ControlKind::GroupBox, QStringLiteral("Invoice Aging"), 166, 62, 70, 31, Hidden},
        {D::IDC_CASH, ControlKind::PushButton, QString(), 170, 58, 47, 11},
        {D::IDC_INSURANCE, ControlKind::PushButton, QString(), 170, 71, 47, 11},
        {D::IDC_TRACKING, ControlKind::PushButton, QString(), 57, 58, 47, 11},
        {D::IDC_PATIENT_COUNT_CAPTION, ControlKind::Static, QStringLiteral("Patient Count"), 45, 123, 47, 9},
        {D::IDC_PROCEDURE_LIST, ControlKind::DataTable, QString(), 600, 0, 40, 10, Hidden},
        {D::IDC_PRINT, ControlKind::PushButton, QString(), 333, 15, 37, 43, Hidden},
        {D::IDC_MAIL, ControlKind::PushButton, QString(), 377, 15, 37, 43, Hidden},
        {D::IDC_TITLE, ControlKind::Static, QString(), 240, 2, 150, 9, Hidden},
        {D::IDC_REMARK, ControlKind::Static, QString(), 240, 64, 243, 49},
        {D::IDC_CONSULTATION_VALUE, ControlKind::Static, QString(), 120, 132, 33, 9},
        {D::IDC_CONSULTATION_CAPTION, ControlKind::Static, QStringLiteral("Initial Consultation"), 107, 123, 67, 9},
        {D::IDC_BOOKED_CAPTION, ControlKind::Static, QStringLiteral("Procedures Booked"), 180, 123, 67, 9},
        {D::IDC_BOOKED_VALUE, ControlKind::Static, QString(), 193, 132, 33, 9},
        {D::IDC_UNDECIDED_CAPTION, ControlKind::Static, QStringLiteral("Undecided"), 260, 123, 47, 9},
        {D::IDC_UNDECIDED_VALUE, ControlKind::Static, QString(), 263, 132, 33, 9},
        {D::IDC_SCHEDULED_CAPTION, ControlKind::Static, QStringLiteral("% Scheduled"), 320, 123, 47, 9},
        {D::IDC_SCHEDULED_VALUE, ControlKind::Static, QString(), 327, 132, 33, 9},
        {D::IDC_EXIT, ControlKind::PushButton, QString(), 453, 15, 37, 43},
        {D::IDC_HELP, ControlKind::PushButton, QString(), 417, 15, 37, 43},
        {D::IDC_START_DATE, ControlKind::DateEdit, QString(), 267, 11, 53, 12},
        {D::IDC_END_DATE, ControlKind::DateEdit, QString(), 267, 29, 53, 12},
        {D::IDC_SEARCH_TABLE, ControlKind::DataTable, QString(), 3, 148, 719, 31, Hidden},
    }};

// Control, event, handler.
const EventTable<D> D::Events{
    {D::IDC_CITY, &QAbstractButton::clicked, &D::OnCity},
    {D::IDC_STATE, &QAbstractButton::clicked, &D::OnState},
    {D::IDC_ZIPCODE, &QAbstractButton::clicked, &D::OnZipCode},
    {D::IDC_REFERRAL, &QAbstractButton::clicked, &D::OnReferral},
    {D::IDC_PROCEDURE, &QAbstractButton::clicked, &D::OnProcedure},
    {D::IDC_FINANCIAL, &QAbstractButton::clicked, &D::OnFinancial},
    {D::IDC_SCHEDULED, &QAbstractButton::clicked, &D::OnScheduled},
    {D::IDC_CASH, &QAbstractButton::clicked, &D::OnCash},
    {D::IDC_INSURANCE, &QAbstractButton::clicked, &D::OnInsurance},
    {D::IDC_TRACKING, &QAbstractButton::clicked, &D::OnTracking},
    {D::IDC_MAIL, &QAbstractButton::clicked, &D::OnMail},
    {D::IDC_PRINT, &QAbstractButton::clicked, &D::OnPrint},
    {D::IDC_HELP, &QAbstractButton::clicked, &D::OnHelp},
    {D::IDC_EXIT, &QAbstractButton::clicked, &D::OnExit},
    {D::IDOK, &QAbstractButton::clicked, &D::accept},
    {D::IDC_REPORT_TABLE, &DataTable::currentCellChanged, &D::OnRefreshReport},
    {D::IDC_SEARCH_TABLE, &DataTable::cellChanged, &D::OnSearchChanged},
    {D::IDC_START_DATE, &DateEdit::dateChanged, &D::OnDateChanged},
    {D::IDC_END_DATE, &DateEdit::dateChanged, &D::OnDateChanged},
    {D::IDC_REPORT_TABLE, &DataTable::cellClicked, &D::OnRefreshReport},
    {D::IDC_SEARCH_TABLE, &DataTable::editStarted, &D::OnSearchEditStarted},
    {D::IDC_SEARCH_TABLE, &DataTable::cellClicked, &D::OnRefreshSearch},
};

namespace {

// Caption colour when the picture is loaded. Without it, OnInitDialog and MarkButton use a dark
// blue (0, 0, 128) in its place, so a change here does not reach that case.
const QColor ButtonCaption(0, 255, 255);
constexpr int DateWidth = 100;
// The search options show their group title, their titles and one row of
// choices: this high, the row is not cut.
constexpr int PanelHeight = 66;
// Marks the button of the report last asked for; MarkButton takes it off the others first.
const QColor PressedCaption(255, 0, 0);
constexpr int HandCursor = 163;

// The report buttons, where they stand on the picture, their tooltips and
// the captions they show when there is no picture to show their faces.
struct ReportButton
{
    int id;
    // Top left corner in window pixels, unlike the template's own units. OnInitDialog gives each
    // of these buttons the size 70 by 18, so two in one column need at least 18 between their y
    // values: Zip Code at 95 ends before City at 115.
    QPoint place;
    const char *tip;
    const char *caption;
};
// The constructor appends one button to m_reportButtons per entry, in this order, and OnInitDialog
// pairs entry i with button i. A new report button therefore needs its entry here, a line in the
// template and a place in the constructor's list of CImageButtons.
const ReportButton ReportButtons[] = {
    {D::IDC_ZIPCODE, {5, 95}, "Sort by ZipCode", "Zip Code"},
    {D::IDC_CITY, {5, 115}, "Sort by City", "City"},
    {D::IDC_STATE, {5, 133}, "Sort by State", "State"},
    {D::IDC_REFERRAL, {5, 151}, "Sort by Referral", "Referral"},
    {D::IDC_PROCEDURE, {5, 169}, "Sort by Procedure", "Procedure"},
    {D::IDC_FINANCIAL, {173, 95}, "Financial", "Financial"},
    {D::IDC_SCHEDULED, {173, 115}, "Scheduled", "Scheduled"},
    {D::IDC_CASH, {255, 95}, "Cash transactions", "Cash"},
    {D::IDC_INSURANCE, {255, 115}, "Insurance Billing", "Insurance"},
    {D::IDC_TRACKING, {85, 95}, "Patient tracking for various search criteria", "Tracking"},
};

// The program's icon: a bar chart on the suite's blue tile.
QIcon marketingIcon()
{
    QIcon icon;
    // Drawn once for each size instead of being scaled from one bitmap, so that the edges stay
    // sharp at 16 pixels as well as at 48.
    for (int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes are laid out on a grid of 32 units and scaled to the pixmap: at size 16 the
        // factor is 0.5, so the tile is 15 pixels wide instead of 30. The three bars share one
        // base line at 26 units (17 + 9, 11 + 15 and 6 + 20); keep that sum when a bar's height
        // changes.
        const double s = size / 32.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(28, 84, 140));
        p.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 6 * s, 6 * s);
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(7 * s, 17 * s, 4 * s, 9 * s));
        p.drawRect(QRectF(14 * s, 11 * s, 4 * s, 15 * s));
        p.setBrush(QColor(215, 40, 45));
        p.drawRect(QRectF(21 * s, 6 * s, 4 * s, 20 * s));
        // The painter lets go of the pixmap before the icon takes its copy; a pixmap should not be
        // copied while it is still being painted on.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

const QString CZentaMarketingDlg::BackgroundFile = QStringLiteral("marketing_bkg.bmp");

// Creates, binds and connects the controls and loads the picture, but leaves their places and
// contents to OnInitDialog, so the window has to be opened through DoModal. The block may be null,
// and then no close request is ever seen. It is kept as a plain pointer and not deleted here, so
// its owner must outlive the dialog.
CZentaMarketingDlg::CZentaMarketingDlg(const QString &dataFolder, zshared::ReportRequestBlock *block,
                                       QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint)
    , m_dataFolder(dataFolder)
    , m_block(block)
    , m_hIcon(marketingIcon())
    , m_closeWatch(this, CloseCheckMs)
{
    DialogBuilder::build(this, Marketing102);
    setSizeGripEnabled(true);
    // The template makes plain push buttons. They have to become CImageButtons before the bindings
    // further down ask for them by that type; the same holds for the statics that become
    // CColorLabels in the next loop.
    for (int id : {IDC_CITY, IDC_STATE, IDC_ZIPCODE, IDC_REFERRAL, IDC_PROCEDURE, IDC_FINANCIAL, IDC_SCHEDULED,
                   IDC_CASH, IDC_INSURANCE, IDC_TRACKING, IDC_PRINT, IDC_MAIL, IDC_EXIT, IDC_HELP})
        (new CImageButton)->SubclassDlgItem(id, this);
    for (int id : {IDC_PATIENT_COUNT_CAPTION, IDC_PATIENT_COUNT, IDC_CONSULTATION_CAPTION, IDC_CONSULTATION_VALUE,
                   IDC_BOOKED_CAPTION, IDC_BOOKED_VALUE, IDC_SCHEDULED_CAPTION, IDC_SCHEDULED_VALUE,
                   IDC_UNDECIDED_CAPTION, IDC_UNDECIDED_VALUE, IDC_TITLE, IDC_REMARK})
        (new CColorLabel)->Attach(id, this);

    bindControl(this, IDOK, m_pOk);
    for (const ReportButton &b : ReportButtons) {
        CImageButton *button = nullptr;
        bindControl(this, b.id, button);
        m_reportButtons << button;
    }
    bindControls<CImageButton>(this, {{IDC_PRINT, &m_pPrint}, {IDC_MAIL, &m_pMail}, {IDC_EXIT, &m_pExit},
                                      {IDC_HELP, &m_pHelp}});
    bindControls<DataTable>(this, {{IDC_REPORT_TABLE, &m_pReport}, {IDC_SEARCH_TABLE, &m_pSearch},
                                   {IDC_PROCEDURE_LIST, &m_pProcedureList}});
    bindControls<DateEdit>(this, {{IDC_START_DATE, &m_pStartDate}, {IDC_END_DATE, &m_pEndDate}});
    // This order fixes the indexes OnInitDialog uses: 0 is "Sort by" and 1 is "Performance".
    for (int id : {IDC_SORT_GROUP, IDC_PERFORMANCE_GROUP, IDC_AGING_GROUP}) {
        QGroupBox *group = nullptr;
        bindControl(this, id, group);
        m_groups << group;
    }
    bindControls<CColorLabel>(this, {{IDC_TITLE, &m_pTitle}, {IDC_REMARK, &m_pRemark}});
    // Captions and values are parallel lists, and their index carries meaning elsewhere: 0 patient
    // count, 1 consultations, 2 booked, 3 percent scheduled, 4 undecided. ShowSummaryPairs,
    // ShowBuildResult and LayoutReportTable rely on it. It is not the order on the screen, where
    // pair 4 stands at x 390, to the left of pair 3 at 480.
    const int captions[] = {IDC_PATIENT_COUNT_CAPTION, IDC_CONSULTATION_CAPTION, IDC_BOOKED_CAPTION,
                            IDC_SCHEDULED_CAPTION, IDC_UNDECIDED_CAPTION};
    const int values[] = {IDC_PATIENT_COUNT, IDC_CONSULTATION_VALUE, IDC_BOOKED_VALUE, IDC_SCHEDULED_VALUE,
                          IDC_UNDECIDED_VALUE};
    for (int i = 0; i < 5; ++i) {
        CColorLabel *caption = nullptr;
        CColorLabel *value = nullptr;
        bindControl(this, captions[i], caption);
        bindControl(this, values[i], value);
        m_captions << caption;
        m_values << value;
    }
    connectEvents(this, Events);
    // The program's whole life is this window: Escape (dropping a list or a
    // cell's edit) and Enter (ending a typed date or search) never end it;
    // Exit, the close box and the console's close request do.
    keysNeverEndMainWindow(this, true);

    // Dragged by any free point of its surface, as by its caption.
    new WindowDrag(this);
    // A picture that is there and could not be read stops the start (told).
    m_bBackground = zshared::LoadBitmapFile(QDir(m_dataFolder).filePath(BackgroundFile), &m_background, nullptr,
                                            QString(), &m_bStartFailed);
    // The report area starts below the picture.
    if (m_bBackground)
        m_nTop = m_background.height();

    // Asked again and again by the close watch once OnInitDialog has started it. A request other
    // than 0 leads to reject(), which passes through done(), so an open mail dialog is dealt with
    // as it is for Exit.
    m_closeWatch.setCloseRequest([this] { return m_block && m_block->closeRequest() != 0; });
    connect(&m_closeWatch, &zshared::ChangePoller::closeRequested, this, &QDialog::reject);
}

CZentaMarketingDlg::~CZentaMarketingDlg() = default;

// The failure flag is tested twice because it is set in two places: by the constructor when the
// picture is there but unreadable, and by OnInitDialog when the office type cannot be read. In
// both cases the caller gets Rejected and no window appears.
int CZentaMarketingDlg::DoModal()
{
    if (!m_bStartFailed)
        OnInitDialog();
    // What the start needed could not be read, and that was told: the
    // program ends without its window.
    if (m_bStartFailed)
        return QDialog::Rejected;
    return exec();
}

// Places and fills the controls, then shows the window. The steps run in order under one outer
// try, so a throw leaves the later ones undone, and the catch at the end still opens the window
// with what was reached.
void CZentaMarketingDlg::OnInitDialog()
{
    try {
        setWindowIcon(m_hIcon);
        // This inner try treats a FileReadError as the end of the start: the flag is set and the
        // return skips showMaximized. An exception of another type goes on to the outer catch,
        // which opens the window all the same.
        try {
            m_nOfficeType = zset::InstallSettings(m_dataFolder).officeType();
        } catch (const zos::FileReadError &e) {
            // The reports' kind of office is not known: none is guessed.
            zshared::ReportFileReadFailure(e, this);
            m_bStartFailed = true;
            return;
        }

        for (int i = 0; i < m_reportButtons.size(); ++i) {
            CImageButton *button = m_reportButtons.at(i);
            const ReportButton &b = ReportButtons[i];
            button->setGeometry(QRect(b.place, QSize(70, 18)));
            button->SetTextColor(ButtonCaption);
            button->SetFontSize(12);
            button->SetStaticEdge(false);
            button->SetBold(true);
            button->SetHoverCursor(HandCursor);
            button->SetTipText(QLatin1String(b.tip));
            // The faces are part of the picture; without it the buttons
            // show their own, so that the reports can still be found.
            if (m_bBackground) {
                button->setText(QString());
                button->SetTransparent(true);
            } else {
                button->setText(QLatin1String(b.caption));
                button->SetTextColor(QColor(0, 0, 128));
            }
        }
        m_groups.at(0)->setGeometry(2, 154, 355, 50);
        m_groups.at(1)->setGeometry(150, 100, 145, 50);

        m_pReport->hide();
        m_pSearch->hide();
        // Read before any report runs, because ShowBuildResult turns this label red for a stopped
        // report and needs the first colour to put back for the next complete one.
        m_remarkColor = m_pRemark->textColor();
        m_pRemark->setGeometry(360, 104, 365, 80);
        m_pRemark->setWordWrap(true);
        m_pRemark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The explanation stands on the picture's own panel.
        m_pRemark->setAutoFillBackground(!m_bBackground);
        // Wide enough for a whole date beside its calendar button.
        m_pStartDate->setGeometry(400, 18, DateWidth, 20);
        m_pEndDate->setGeometry(400, 47, DateWidth, 20);
        m_pTitle->hide();

        // Print and Mail start hidden, as no report is chosen yet; RunReport decides for each
        // report whether they appear. Print has no tooltip here because RunReport sets one to suit
        // the report.
        const struct
        {
            CImageButton *button;
            QPoint place;
            const char *tip;
            const char *caption;
            bool shown;
        } commands[] = {
            {m_pPrint, {500, 25}, "", "Print", false},
            {m_pMail, {565, 25}, "eMail or mail a letter to the current list", "Mail", false},
            {m_pHelp, {625, 25}, "Help", "Help", true},
            {m_pExit, {680, 25}, "Close and exit", "Exit", true},
        };
        for (const auto &c : commands) {
            c.button->SetFontSize(10);
            c.button->SetStaticEdge(false);
            c.button->SetBold(c.button == m_pMail);
            c.button->SetHoverCursor(HandCursor);
            c.button->SetTipText(QLatin1String(c.tip));
            c.button->setGeometry(QRect(c.place, QSize(55, 70)));
            if (m_bBackground) {
                c.button->setText(QString());
                c.button->SetTransparent(true);
            } else {
                c.button->setText(QLatin1String(c.caption));
            }
            c.button->setVisible(c.shown);
        }

        // Loads the lists that the search panels offer and that MakeContext passes to the
        // builders, so it has to come before any report. If it throws, the title, the dates and
        // the patient count below stay unset.
        m_lookups.GetDataBaseSetup(m_dataFolder);
        LayoutReportTable();

        const QString title = QStringLiteral("Zenta Marketing -") + zshared::consoleVersionText();
        setWindowTitle(title);
        m_pTitle->SetText(title).SetFontItalic(true).SetFontSize(12).SetTextColor(QColor(0, 0, 0));

        // The range opens on the month before today.
        const QDate today = QDate::currentDate();
        m_pStartDate->setValue(today);
        m_pEndDate->setValue(today);
        // In January the month before lies in the previous year, so the year is stepped back as
        // well: 15 January 2025 gives 15 December 2024, while 15 March 2025 just gives 15 February
        // 2025. The end date stays on today.
        if (m_pStartDate->month() == 1) {
            m_pStartDate->setYear(m_pStartDate->year() - 1);
            m_pStartDate->setMonth(12);
        } else {
            m_pStartDate->setMonth(m_pStartDate->month() - 1);
        }

        for (int i = 0; i < 5; ++i) {
            m_captions.at(i)->SetFontSize(12).SetBkColor(QColor(255, 255, 255)).SetSunken(false);
            m_values.at(i)->SetText(QString()).SetFontSize(12).SetTextColor(QColor(255, 0, 0))
                .SetBkColor(QColor(255, 255, 255)).SetSunken(false);
        }
        ShowSummaryPairs(false);

        // Counted once at the start. MakeContext hands this same number to each later report, so
        // patients added while the window is open do not change it.
        m_nPatientCount = CountPatients(m_dataFolder);
        m_values.at(0)->SetText(QString::asprintf("%d", m_nPatientCount));

        zui::showMaximized(this);
        // The console's close request is watched from here on, once the window is up. The catch
        // below has to start the watch too, or a window opened after a failed step would not
        // answer the console.
        m_closeWatch.start();
    } catch (...) {
        // The dialog opens with what was set up; the routine that failed
        // has said why.
        zui::showMaximized(this);
        m_closeWatch.start();
    }
}

// Starts at 1 because pair 0, the patient count, belongs to every report and stays on show. The
// other four pairs are shown for the patient tracking report of offices whose type is not 2.
void CZentaMarketingDlg::ShowSummaryPairs(bool show)
{
    for (int i = 1; i < 5; ++i) {
        m_captions.at(i)->setVisible(show);
        m_values.at(i)->setVisible(show);
    }
}

// Clears the mark from all report buttons and from Print and Mail before setting the new one, so
// at most one button is marked. An id that has no CImageButton leaves none marked.
void CZentaMarketingDlg::MarkButton(int buttonId)
{
    QList<CImageButton *> all = m_reportButtons;
    all << m_pPrint << m_pMail;
    for (CImageButton *button : all) {
        button->SetStaticEdge(false);
        button->SetTextColor(m_bBackground ? ButtonCaption : QColor(0, 0, 128));
    }
    if (auto *pressed = zui::control<CImageButton>(this, buttonId)) {
        pressed->SetTextColor(PressedCaption);
        pressed->SetStaticEdge(true);
    }
}

// Switches to another report: marks the button, offers Print and Mail as the type allows, sets up
// a fresh search panel, then builds and shows the table. A date or search change does not come
// through here, since the fresh panel would put the user's choices back to "All".
void CZentaMarketingDlg::RunReport(int type, int buttonId)
{
    try {
        MarkButton(buttonId);
        const bool tracking = type == ReportPatientTracking;
        // Office type 2 gets the visit history in place of patient tracking, under the same report
        // type. This split recurs in the panel chosen below, in RunBuilder and in OnPrint, and the
        // four have to agree.
        const bool surgical = m_nOfficeType != 2;
        m_pPrint->setVisible((tracking && surgical) || type == ReportCashAging);
        // The comparison leans on the numeric order of the report types, as MakeContext and
        // LayoutReportTable do. A new type numbered below ReportProcedures would get the Mail
        // button without further change here.
        m_pMail->setVisible(type <= ReportProcedures || tracking || type == ReportCashAging);
        if (tracking && surgical)
            m_pPrint->SetTipText(QStringLiteral("Print report table"));
        else if (type == ReportCashAging)
            m_pPrint->SetTipText(QStringLiteral("Print individual invoices."));
        if (!tracking) {
            m_pReport->hide();
            m_pSearch->hide();
        }
        // Stored before the builder runs, because RunBuilder, MakeContext and LayoutReportTable
        // all choose by this member and not by the argument.
        m_nReportType = type;

        bool panel = false;
        if (type == ReportCashAging || type == ReportFinancial || type == ReportScheduled) {
            SetUpProviderPanel();
            panel = true;
        } else if (tracking && surgical) {
            SetUpTrackingPanel();
            panel = true;
        } else if (tracking) {
            SetUpVisitPanel();
            panel = true;
        }
        // Takes the fresh panel's texts as the starting point, so that OnSearchChanged runs the
        // report again when a text differs from what this run used.
        m_savedSearchTexts = SearchTexts();

        // The layout has to follow the builder, since it sets widths just for the columns the
        // table has at that moment. The table is shown last, which is also what lets OnPrint and
        // OnMail go ahead.
        RunBuilder();
        LayoutReportTable();
        m_pReport->show();
        m_pSearch->setVisible(panel);
        if (!tracking || !surgical)
            ShowSummaryPairs(false);
    } catch (...) {
        // The builder has told what failed; the dialog goes on.
    }
}

// One column with one row, which opens on "All" and offers the doctors as its list. SearchTexts
// then gives a single text, and that is the whole of the options the cash aging, financial and
// scheduled reports receive.
void CZentaMarketingDlg::SetUpProviderPanel()
{
    DataTable &t = *m_pSearch;
    t.reset();
    t.addColumn(QStringLiteral("Provider"));
    t.setColumnGroupHeading(0, QStringLiteral("Various Search Options"));
    t.setColumnAlignment(0, DataTable::AlignCenter);
    t.addRow({QStringLiteral("All")});
    t.setCellList(0, 0, m_lookups.doctors);
}

// Titles and lists are paired by index, so they must be changed together. The column order also
// reaches the builder: the options carry the cell texts without their titles, so position is all
// that tells them apart. Here options 0 is the status and 2 the doctor.
void CZentaMarketingDlg::SetUpTrackingPanel()
{
    DataTable &t = *m_pSearch;
    t.reset();
    const QStringList titles = {QStringLiteral("Status"),   QStringLiteral("Consultation Reason"),
                                QStringLiteral("Doctor"),   QStringLiteral("Consultant"),
                                QStringLiteral("Referral"), QStringLiteral("Office")};
    const QStringList lists = {m_lookups.statuses, m_lookups.consultationReasons, m_lookups.doctors,
                               m_lookups.consultants, m_lookups.referrals, m_lookups.offices};
    for (int c = 0; c < titles.size(); ++c) {
        t.addColumn(titles.at(c));
        t.setColumnGroupHeading(c, QStringLiteral("Various Search Options"));
        t.setColumnAlignment(c, DataTable::AlignCenter);
    }
    t.addRow(QVariantList(titles.size(), QStringLiteral("All")));
    for (int c = 0; c < lists.size(); ++c)
        t.setCellList(0, c, lists.at(c));
    ShowSummaryPairs(true);
}

// The panel for office type 2. It has five columns in an order of its own: options 0 is the office
// here, where SetUpTrackingPanel has the status, and the doctor is 1 instead of 2. Each builder
// must be matched to its own panel.
void CZentaMarketingDlg::SetUpVisitPanel()
{
    DataTable &t = *m_pSearch;
    t.reset();
    const QStringList titles = {QStringLiteral("Office"), QStringLiteral("Doctor"), QStringLiteral("Referral"),
                                QStringLiteral("Visit Type"), QStringLiteral("Visit Reason")};
    const QStringList lists = {m_lookups.offices, m_lookups.doctors, m_lookups.referrals, m_lookups.visitTypes,
                               m_lookups.consultationReasons};
    for (int c = 0; c < titles.size(); ++c) {
        t.addColumn(titles.at(c));
        t.setColumnGroupHeading(c, QStringLiteral("Various Search Options"));
        t.setColumnAlignment(c, DataTable::AlignCenter);
    }
    t.addRow(QVariantList(titles.size(), QStringLiteral("All")));
    for (int c = 0; c < lists.size(); ++c)
        t.setCellList(0, c, lists.at(c));
}

// Gives the texts of the panel's first row from left to right, or an empty list while the panel
// has no row. A fresh tracking panel gives "All" six times.
QStringList CZentaMarketingDlg::SearchTexts() const
{
    QStringList texts;
    if (m_pSearch->rowCount() > 0)
        for (int c = 0; c < m_pSearch->columnCount(); ++c)
            texts << m_pSearch->text(0, c);
    return texts;
}

// Made anew for each run, so the dates and panel texts are those on the screen at that moment. It
// works both ways: the builder gets the dialog's own tables through pointers, and its remark, its
// summary and the reason it stopped are read back from the same context by ShowBuildResult.
ReportContext CZentaMarketingDlg::MakeContext()
{
    ReportContext c;
    c.dataFolder = m_dataFolder;
    c.report = m_pReport;
    c.procedureList = m_pProcedureList;
    c.startDate = m_pStartDate->value();
    c.endDate = m_pEndDate->value();
    // Only the reports with a panel read its cells.
    if (m_nReportType == ReportPatientTracking || m_nReportType >= ReportCashAging)
        c.options = SearchTexts();
    c.lookups = m_lookups;
    c.patientCount = m_nPatientCount;
    c.officeType = m_nOfficeType;
    c.progress = m_pProgress;
    c.clock = m_clock;
    return c;
}

void CZentaMarketingDlg::RunBuilder()
{
    // Declared outside the try so that it outlives a failed builder: the catch can enter a reason,
    // and ShowBuildResult still shows whatever remark or figures were set before the failure. A
    // reason the builder gave itself is kept.
    ReportContext context = MakeContext();
    try {
        switch (m_nReportType) {
        case ReportZipCode:
        case ReportCity:
        case ReportState:
        case ReportReferral:
            CategoryReport::GetDataBaseInfo(context, m_nReportType);
            break;
        case ReportProcedures:
            ProcedureReport::BuildProcedureReport(context);
            break;
        case ReportInsuranceTracking:
            InsuranceTrackingReport::BuildInsuranceTrackingReport(context);
            break;
        case ReportPatientTracking:
            if (m_nOfficeType == 2)
                VisitHistoryReport::BuildVisitReport(context);
            else
                PatientTrackingReport::BuildPatientTrackingReport(context);
            break;
        case ReportCashAging:
            CashAgingReport::BuildCashAgingReport(context);
            break;
        case ReportFinancial:
            FinancialReport::BuildFinancialReport(context);
            break;
        case ReportScheduled:
            ScheduledReport::BuildScheduledReport(context);
            break;
        default:
            break;
        }
    } catch (...) {
        // The builder has shown its messages; the command ends quietly,
        // the report shown as what it is.
        if (context.stopped.isEmpty())
            context.stopped = QStringLiteral("the program met an unexpected problem");
    }
    ShowBuildResult(context);
}

// Shows what the builder left in the context beside the table. The reason for a stop is also kept
// in m_strStopped, because OnPrint passes it to the print routines long after the context is gone.
void CZentaMarketingDlg::ShowBuildResult(const ReportContext &context)
{
    // A report that stopped before its end says so where its explanation
    // stands, in red, for as long as it is on show; what it holds is never
    // taken for the whole report.
    m_strStopped = context.stopped;
    if (m_strStopped.isEmpty())
        m_pRemark->SetTextColor(m_remarkColor).SetText(context.remark);
    else
        m_pRemark->SetTextColor(QColor(255, 0, 0)).SetText(zshared::StoppedReportNote(m_strStopped));
    // The figures on show are this run's (a stopped run's count the rows
    // it shows); a run without figures leaves none of an earlier one's.
    if (context.summary) {
        // The indexes follow the constructor's order, so the percentage goes to 3 and the
        // undecided to 4. The space in the formats puts a blank before a number without a minus
        // sign: 12 is shown as " 12" and 62.5 as " 62.5".
        const TrackingSummary &s = *context.summary;
        m_values.at(1)->SetText(QString::asprintf("%  ld", long(s.listed)));
        m_values.at(2)->SetText(QString::asprintf("%  ld", long(s.booked)));
        m_values.at(3)->SetText(QString::asprintf("% 5.1f", s.scheduledPercent()));
        m_values.at(4)->SetText(QString::asprintf("%  ld", long(s.undecided())));
    } else {
        for (int i = 1; i < 5; ++i)
            m_values.at(i)->SetText(QString());
    }
}

// Places the tables for the current report type; called after each build and on every resize. Both
// table shapes end 17 pixels above the window's bottom. With a height of 800 and the top at 200, a
// report without a panel is 583 high; with the panel it starts at 266 and is 517 high, and both
// end at 783. While no report is chosen the tables keep their places.
void CZentaMarketingDlg::LayoutReportTable()
{
    const int T = m_nTop;
    const int W = width();
    const int H = height();
    // Stops at the shorter of the two counts, so one list can serve tables of different shapes:
    // the tracking panel's six widths also do for the five columns of the visit panel, where the
    // last is left out.
    const auto widths = [](DataTable *t, const QList<int> &list) {
        for (int c = 0; c < list.size() && c < t->columnCount(); ++c)
            t->setColumnWidth(c, list.at(c));
    };
    const int type = m_nReportType;
    if (type >= ReportZipCode && type <= ReportProcedures) {
        m_pReport->setGeometry(5, T, W - 10, H - T - 17);
        widths(m_pReport, {125, 100, 300, 75});
    } else if (type == ReportInsuranceTracking) {
        m_pReport->setGeometry(5, T, W - 10, H - T - 17);
        widths(m_pReport, {150, 90, 80});
    } else if (type == ReportPatientTracking) {
        m_pReport->setGeometry(5, T + PanelHeight, W - 10, H - T - PanelHeight - 17);
        m_pSearch->setGeometry(5, T, W - 10, PanelHeight);
        widths(m_pSearch, {150, 175, 150, 125, 75, 5});
    } else if (type == ReportCashAging || type == ReportFinancial || type == ReportScheduled) {
        m_pReport->setGeometry(5, T + PanelHeight, W - 10, H - T - PanelHeight - 17);
        m_pSearch->setGeometry(5, T, 250, PanelHeight);
        if (type == ReportCashAging)
            widths(m_pReport, {125, 125, 80, 80, 80, 80, 5});
        else if (type == ReportFinancial)
            widths(m_pReport, {175, 175});
        else
            widths(m_pReport, {175, 175, 225, 5});
    }
    m_pReport->refresh();
    m_pSearch->refresh();
    // The captions as wide as the next one leaves room for: their words
    // are not cut.
    const QRect summary[5][2] = {
        {{68, 200, 90, 15}, {73, 215, 50, 15}},
        {{160, 200, 108, 15}, {180, 215, 50, 15}},
        {{270, 200, 115, 15}, {290, 215, 50, 15}},
        {{480, 200, 90, 15}, {490, 215, 50, 15}},
        {{390, 200, 88, 15}, {395, 215, 50, 15}},
    };
    for (int i = 0; i < 5; ++i) {
        m_captions.at(i)->setGeometry(summary[i][0]);
        m_values.at(i)->setGeometry(summary[i][1]);
    }
    // Kept far outside the window, where it cannot be seen or clicked. The button still exists and
    // is connected to accept(), and Exit is the visible way to the same end.
    m_pOk->setGeometry(-1000, -1000, 60, 40);
}

void CZentaMarketingDlg::OnDateChanged()
{
    // The reports by category cover every patient whatever the dates.
    if (m_nReportType == ReportNone || isCategoryReport(m_nReportType))
        return;
    // Calls RunBuilder alone, so the panel keeps the user's choices and the table its place. The
    // test above also means that setting the dates builds nothing while no report is chosen.
    try {
        RunBuilder();
    } catch (...) {
    }
}

// Remembers the texts as they stand when an edit begins, so that OnSearchChanged can tell a real
// change from an edit that ended with the same text.
void CZentaMarketingDlg::OnSearchEditStarted()
{
    m_savedSearchTexts = SearchTexts();
}

void CZentaMarketingDlg::OnSearchChanged()
{
    const QStringList texts = SearchTexts();
    if (texts == m_savedSearchTexts)
        return;
    // Stored before the build, so that a second signal for the same texts stops at the comparison.
    // Choosing a doctor in place of "All" differs from the saved texts and gives one run, and a
    // repeat of that signal gives none.
    m_savedSearchTexts = texts;
    try {
        if (m_nReportType == ReportPatientTracking || m_nReportType == ReportCashAging
            || m_nReportType == ReportFinancial || m_nReportType == ReportScheduled)
            RunBuilder();
        LayoutReportTable();
    } catch (...) {
    }
}

void CZentaMarketingDlg::OnRefreshReport()
{
    m_pReport->refresh();
}

void CZentaMarketingDlg::OnRefreshSearch()
{
    m_pSearch->refresh();
}

// The two cases printed here are the ones for which RunReport shows the Print button, so both
// places have to change together when another report becomes printable. Any other type gets a
// message and no file.
void CZentaMarketingDlg::OnPrint()
{
    try {
        if (m_pReport->isHidden()) {
            messageBox(QStringLiteral("Please select a report first."));
            return;
        }
        if (m_block)
            m_block->clearReportParameters();
        QString path;
        // A report that stopped before its end is printed or refused as
        // each print says.
        if (m_nReportType == ReportPatientTracking && m_nOfficeType != 2) {
            path = ReportPrint::PrintTrackingReport(m_dataFolder, *m_pReport, *m_pProgress, m_strStopped);
        } else if (m_nReportType == ReportCashAging) {
            path = ReportPrint::PrintCashInvoices(m_dataFolder, *m_pReport, m_lookups.officeHeader, *m_pProgress,
                                                  m_strStopped);
        } else {
            messageBox(QStringLiteral("Currently Print is not available for this report."));
            return;
        }
        // A cancelled or refused print wrote nothing, and nothing opens.
        if (path.isEmpty())
            return;
        openDocument(path, m_dataFolder, QStringLiteral("PDF Reader was not found to open the report."), this);
    } catch (...) {
        // The writer has told what failed; nothing opens.
    }
}

void CZentaMarketingDlg::OnMail()
{
    try {
        if (m_pReport->isHidden()) {
            messageBox(QStringLiteral("Please select a report first."));
            return;
        }
        CDlgReportMail dialog(m_dataFolder, this);
        dialog.SetReportContext(m_pProcedureList, m_pReport, m_nReportType);
        dialog.m_startDate = m_pStartDate->value();
        dialog.m_endDate = m_pEndDate->value();
        // The dialog's own popup is not lent to the mail dialog, which gets null in its place; a
        // progress object other than that popup is passed on.
        dialog.setProgress(m_pProgress == &m_popup ? nullptr : m_pProgress);
        // Set before DoModal, because done() has to find the mail dialog while it is still
        // running, for instance when the console asks the program to end.
        m_pMailDialog = &dialog;
        dialog.DoModal();
    } catch (...) {
    }
}

void CZentaMarketingDlg::OnExit()
{
    accept();
}

// Both accept() and reject() arrive here, so the question about unsent typing is asked whichever
// way the window is told to close. Returning without calling QDialog::done is what keeps it open.
void CZentaMarketingDlg::done(int result)
{
    // The program's life is this dialog: an open mail dialog ends before
    // it, sending nothing, or the program would live on behind it. Typing
    // in it nobody sent is asked about first; kept, the program stays open
    // with it, and the console's request is not asked about again.
    if (m_pMailDialog && m_pMailDialog->isVisible() && !mayEndWithProgram(m_pMailDialog)) {
        m_closeWatch.closeRefused();
        return;
    }
    if (m_pMailDialog)
        m_pMailDialog->EndWithProgram();
    QDialog::done(result);
}

void CZentaMarketingDlg::OnHelp()
{
    zui::openSettingsPage(m_dataFolder, zset::InstallSettings::KeyOnlineHelpPage, QString(), this);
}

// Draws the picture at the top left over a grey ground, which shows where the window is larger
// than the picture. Without a picture the dialog paints itself as usual, as the buttons then have
// captions of their own and no face needs covering.
void CZentaMarketingDlg::paintEvent(QPaintEvent *event)
{
    if (!m_bBackground) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), QColor(230, 230, 230));
    p.drawPixmap(0, 0, m_background);
    // The picture carries the faces of Print and Mail; a command this
    // report does not offer shows no face: its place is painted with the
    // band as it runs in the gap between the two faces.
    const int gap = 560;
    // Column 560 lies between the two faces: Print covers x 500 to 554 and Mail starts at 565. A
    // picture that does not reach that column has no band to copy, so nothing is covered.
    if (m_background.width() <= gap)
        return;
    // A strip one pixel wide and as high as the picture. Taking the colour row by row repeats the
    // band's vertical shading across the covered place, which a single fill colour would not do.
    const QImage band = m_background.copy(gap, 0, 1, m_background.height()).toImage();
    for (CImageButton *button : {m_pPrint, m_pMail}) {
        if (!button || !button->isHidden())
            continue;
        // Cut to the picture, so that no row is read beyond the strip and nothing is painted on
        // the grey ground. For Print at y 25 and 70 high, the loop runs from row 25 to 94, both
        // included.
        const QRect place = button->geometry().intersected(QRect(0, 0, m_background.width(), band.height()));
        for (int y = place.top(); y <= place.bottom(); ++y)
            p.fillRect(QRect(place.left(), y, place.width(), 1), band.pixelColor(0, y));
    }
}

void CZentaMarketingDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A resize can come before the constructor has bound the controls, and the layout needs them;
    // until the report table is bound, nothing is moved.
    if (m_pReport)
        LayoutReportTable();
}
