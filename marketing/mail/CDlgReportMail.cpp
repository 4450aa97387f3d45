#include "marketing/mail/CDlgReportMail.h"

#include "marketing/mail/MailRuns.h"
#include "marketing/reports/MarketingReportType.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "shared/SendMail.h"
#include "shared/controls/CColorLabel.h"
#include "shared/controls/CImageButton.h"
#include "shared/controls/CMultiColumnCombo.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>

using namespace zui;
using zshared::CImageButton;
using M = CDlgReportMail;

// Template 181; the two labels are as wide as their words in the dialog
// font.
static const DialogResource Mail181{
    M::IDD, QStringLiteral("Mail to the selected list from generated report page"), 486, 281,
    {
        {M::IDC_MAIL_TYPE_LABEL, ControlKind::Static, QStringLiteral("Select Mail Type:"), 7, 8, 58, 8},
        {M::IDC_MAIL_TYPE, ControlKind::ComboBox, QString(), 71, 7, 113, 157},
        {M::IDC_CATEGORY_LABEL, ControlKind::Static, QStringLiteral("Static"), 7, 25, 61, 8},
        {M::IDC_CATEGORY, ControlKind::ComboBox, QString(), 71, 23, 113, 134},
        {-1, ControlKind::Static, QStringLiteral("Email Subject:  "), 7, 39, 62, 8},
        {M::IDC_SUBJECT, ControlKind::Edit, QString(), 71, 38, 113, 12, HScroll},
        {-1, ControlKind::GroupBox, QStringLiteral("Select and send attachment file"), 7, 53, 364, 23},
        {M::IDC_SEND_ATTACHMENT, ControlKind::CheckBox, QStringLiteral("Send Attachment file"), 10, 62, 84, 10},
        {M::IDC_SELECT_FILE, ControlKind::PushButton, QStringLiteral("Select File"), 108, 62, 101, 12},
        {M::IDC_ATTACHMENT_LABEL, ControlKind::Static, QStringLiteral("Static"), 224, 62, 131, 8},
        {M::IDC_BODY_LABEL, ControlKind::Static, QStringLiteral("Body of mail"), 7, 84, 54, 9},
        {M::IDC_SAVE_MAIL, ControlKind::PushButton, QStringLiteral("Save Mail"), 63, 82, 50, 12},
        {M::IDC_BODY, ControlKind::MultiEdit, QString(), 7, 129, 85, 132, WantReturn | VScroll},
        {M::IDC_LINK, ControlKind::PushButton, QStringLiteral("Link to MSWord or PDF"), 182, 7, 101, 14},
        {M::IDC_PRINT_LABELS, ControlKind::PushButton, QStringLiteral("Print Address Labels\n(Avery# 5160)"), 284, 31,
         106, 20},
        {M::IDC_PRINT, ControlKind::PushButton, QStringLiteral("Print"), 303, 7, 50, 14},
        {M::IDC_EMAIL, ControlKind::PushButton, QStringLiteral("eMail"), 369, 7, 50, 14},
        {M::IDC_CLOSE, ControlKind::PushButton, QStringLiteral("Close"), 429, 7, 50, 14},
    }};

// Control, event, handler.
const EventTable<M> M::Events{
    {M::IDC_MAIL_TYPE, &CMultiColumnCombo::command, &M::OnMailTypeCommand},
    {M::IDC_SAVE_MAIL, &QAbstractButton::clicked, &M::OnClickSaveMail},
    {M::IDC_PRINT, &QAbstractButton::clicked, &M::OnClickPrint},
    {M::IDC_EMAIL, &QAbstractButton::clicked, &M::OnClickEmail},
    {M::IDC_CLOSE, &QAbstractButton::clicked, &M::OnClickClose},
    {M::IDC_PRINT_LABELS, &QAbstractButton::clicked, &M::OnClickPrintLabels},
    {M::IDC_LINK, &QAbstractButton::clicked, &M::OnClickLinkToWord},
    {M::IDC_SELECT_FILE, &QAbstractButton::clicked, &M::OnClickSelectFile},
};

const QString CDlgReportMail::NoEmailEntries = QStringLiteral(
    "The selected list has no Email entries. Please correct the Email addresses and start again.");
const QString CDlgReportMail::BadAddressQuestion = QStringLiteral(
    " Some email addresses are either corrupt or non existing. \n (For checking emails, please go to the "
    "New/Current page for each patient.) \n  Would you like to continue sending emails to the proper email "
    "addresses ? ");
const QString CDlgReportMail::ReplaceStoredBodyQuestion = QStringLiteral(
    "The mail type \"%1\" holds a stored mail body that is not the one shown.\nReplace it with the "
    "body shown ?");
const QString CDlgReportMail::ReplaceBodyQuestion = QStringLiteral(
    "The mail body was changed and not saved.\nReplace it with the stored body of this mail type?");

namespace {

const QColor Blue(0, 0, 255);
constexpr int HandCursor = 163;
const QString SendingMessage = QStringLiteral(
    "Email is performed using your existing mail services engine, including Outlook or Outlook express. \n"
    "Either one of these applications must be running prior to sending any email.\n"
    "Starting Email services... Please wait....");

QString mainDatabase()
{
    return QStringLiteral("ORVO_DataBase.mdb");
}

} // namespace

CDlgReportMail::CDlgReportMail(const QString &dataFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dataFolder(dataFolder)
{
    DialogBuilder::build(this, Mail181);
    // Modal for the whole program from its first showing: while it is open
    // the main dialog's report, and with it what the mail goes to, cannot
    // change under it.
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);
    for (int id : {IDC_SELECT_FILE, IDC_LINK, IDC_SAVE_MAIL, IDC_PRINT, IDC_EMAIL, IDC_CLOSE, IDC_PRINT_LABELS}) {
        auto *button = new CImageButton;
        button->SubclassDlgItem(id, this);
        // Enter presses no button: only Close ends the dialog.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    m_pAttachmentLabel = new CColorLabel;
    m_pAttachmentLabel->Attach(IDC_ATTACHMENT_LABEL, this);

    m_pMailTypes = new CMultiColumnCombo;
    m_pMailTypes->m_nColumns = 1;
    m_pMailTypes->m_colWidths[0] = 220;
    m_pMailTypes->Init(IDC_MAIL_TYPE, this, false, 20);
    m_pCategories = new CMultiColumnCombo;
    m_pCategories->m_nColumns = 2;
    m_pCategories->m_colWidths[0] = 250;
    m_pCategories->m_colWidths[1] = 120;
    m_pCategories->Init(IDC_CATEGORY, this, false, 20);

    bindControl(this, IDC_CATEGORY_LABEL, m_pCategoryLabel);
    bindControl(this, IDC_SUBJECT, m_pSubject);
    bindControl(this, IDC_BODY, m_pBody);
    bindControl(this, IDC_SEND_ATTACHMENT, m_pSendAttachment);
    for (int id : {IDC_SAVE_MAIL, IDC_PRINT, IDC_PRINT_LABELS, IDC_EMAIL, IDC_LINK, IDC_SELECT_FILE, IDC_CLOSE}) {
        CImageButton *button = nullptr;
        bindControl(this, id, button);
        m_buttons << button;
    }
    connectEvents(this, Events);
    // A long type name selected whole (the box entered, a type chosen with
    // the keys) shows its start as well.
    connect(m_pMailTypes->lineEdit(), &QLineEdit::selectionChanged, this, &CDlgReportMail::KeepMailTypeStartInView);
    m_pBody->setTabChangesFocus(true);
    // The mail type and the category choose; the body counts as typed only
    // where it differs from the one the program last put there or stored.
    m_shown.leaveOut(m_pMailTypes);
    m_shown.leaveOut(m_pCategories);
    m_shown.leaveOut(m_pBody);
    m_shown.alsoRead([this] { return QVariant(m_pBody->toPlainText() == m_strShownBody); });
    m_shown.alsoRead([this] { return QVariant(m_strAttachmentPath); });
    askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    // Escape does nothing here (a key pressed to drop a list never ends the
    // mail typed); the close box and Alt+F4 ask as Close does. Installed
    // last, so it has the key before the question does.
    keysNeverEndMainWindow(this, false);
}

CDlgReportMail::~CDlgReportMail()
{
    // The boxes lose the focus while the dialog goes (QDialog hides itself
    // in its destructor): that must not run this dialog's handlers on what
    // is left of it.
    disconnectControls(this);
}

void CDlgReportMail::SetReportContext(const DataTable *procedureList, const DataTable *report, int reportType)
{
    m_pProcedureList = procedureList;
    m_pReport = report;
    m_nReportType = reportType;
}

int CDlgReportMail::DoModal()
{
    OnInitDialog();
    return exec();
}

bool CDlgReportMail::OnInitDialog()
{
    UpdateData(false);
    const char *const tips[] = {"Save the mail body for future use", "Print the mail", "Print mailing labels ",
                                "eMail this mail to the selected recipients"};
    for (int i = 0; i < 4; ++i) {
        CImageButton *button = m_buttons.at(i);
        button->SetTextColor(Blue);
        button->SetFontSize(12);
        button->SetStaticEdge(false);
        button->SetBold(true);
        button->SetHoverCursor(HandCursor);
        button->SetTipText(QLatin1String(tips[i]));
    }
    const struct
    {
        CImageButton *button;
        const char *caption;
        const char *tip;
    } others[] = {
        {m_buttons.at(4), "Link to MSWord or PDF...", "Open a MSWord or pdf document to modify"},
        {m_buttons.at(5), "Select Attachment File...",
         "Select a file to be sent as an attachment with this email.\nThe red label is the selected file "},
        {m_buttons.at(6), nullptr, "Close and exit"},
    };
    for (const auto &o : others) {
        o.button->SetTextColor(Blue);
        o.button->SetFontSize(12);
        o.button->SetStaticEdge(false);
        o.button->SetBold(true);
        if (o.caption)
            o.button->setText(QLatin1String(o.caption));
        o.button->SetHoverCursor(HandCursor);
        o.button->SetTipText(QLatin1String(o.tip));
    }
    m_pAttachmentLabel->SetTextColor(QColor(255, 0, 0)).SetText(QStringLiteral("Select an Attachment File"));

    try {
        LoadMailTypes();
        m_pCategories->AddRow(QStringList{QStringLiteral("All Categories")});
        if (m_pReport) {
            for (int r = 0; r < m_pReport->rowCount(); ++r) {
                const QVariant category = m_pReport->value(r, 0);
                if (!category.isValid() || category.isNull() || category.toString().isEmpty())
                    continue;
                const QVariant count = m_pReport->value(r, 1);
                if (!count.isValid() || count.isNull())
                    continue;
                m_pCategories->AddRow(
                    QStringList{category.toString(), QString::asprintf("count = %d", count.toInt())});
            }
        }
        switch (m_nReportType) {
        case ReportZipCode: m_pCategoryLabel->setText(QStringLiteral("Select ZipCode")); break;
        case ReportCity: m_pCategoryLabel->setText(QStringLiteral("Select City")); break;
        case ReportState: m_pCategoryLabel->setText(QStringLiteral("Select State")); break;
        case ReportReferral: m_pCategoryLabel->setText(QStringLiteral("Select Referral")); break;
        case ReportProcedures: m_pCategoryLabel->setText(QStringLiteral("Select Procedure")); break;
        case ReportPatientTracking:
        case ReportCashAging:
            m_pCategoryLabel->hide();
            m_pCategories->hide();
            break;
        default:
            break;
        }
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int screenHeight = screen ? screen->geometry().height() : 768;
        move(0, 250);
        resize(740, std::max(300, screenHeight - 310));
        raise();
        show();
    } catch (...) {
        // The dialog opens with what was done; the loading routine has told
        // what failed.
    }
    // What it opened with is where the user starts from.
    m_strShownBody = m_pBody->toPlainText();
    m_shown.markUnchanged();
    return true;
}

void CDlgReportMail::LoadMailTypes()
{
    try {
        zdb::Database db = zdb::Database::open(m_dataFolder, mainDatabase());
        zdb::Recordset rs = db.openTable(QStringLiteral("MailTypes"));
        m_pMailTypes->RemoveAllRows();
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            const QString type = rs.text(QStringLiteral("Types"));
            if (!type.isEmpty())
                m_pMailTypes->AddString(type);
        }
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QString());
        throw;
    }
}

void CDlgReportMail::UpdateData(bool save)
{
    if (save) {
        m_strBody = m_pBody->toPlainText();
        m_strSubject = m_pSubject->text();
        m_bAttachment = m_pSendAttachment->isChecked();
    } else {
        m_pBody->setPlainText(m_strBody);
        m_pSubject->setText(m_strSubject);
        m_pSendAttachment->setChecked(m_bAttachment);
    }
}

QString CDlgReportMail::SelectedMailType() const
{
    return m_pMailTypes->GetRowText(-1);
}

MailRecipients::Request CDlgReportMail::request() const
{
    MailRecipients::Request r;
    r.dataFolder = m_dataFolder;
    r.reportType = m_nReportType;
    r.category = m_pCategories->GetWindowText();
    r.report = m_pReport;
    r.procedureList = m_pProcedureList;
    r.startDate = m_startDate;
    r.endDate = m_endDate;
    r.progress = m_pProgress;
    return r;
}

void CDlgReportMail::OnMailTypeCommand(int code)
{
    // Leaving the box as the dialog closes looks up nothing.
    if (m_bClosing)
        return;
    // The user picked a mail type from the list.
    if (code == CMultiColumnCombo::CbnSelEndOk || code == CMultiColumnCombo::CbnSelChange) {
        OnSelectMailType();
        return;
    }
    // A type chosen with the arrow keys or by typing its name, without the
    // list: its body is looked at when the box is left, so that the body
    // on screen and the type it is saved under never disagree. Only passing
    // through the box changes nothing.
    if (code == CMultiColumnCombo::CbnSetFocus) {
        m_mailTypeAtFocus = m_pMailTypes->GetWindowText();
        return;
    }
    if (code != CMultiColumnCombo::CbnKillFocus && code != CMultiColumnCombo::CbnCloseUp)
        return;
    if (m_pMailTypes->GetRowCount() > 0) {
        const QString shown = SelectedMailType();
        if (!shown.isEmpty() && shown != m_appliedMailType && shown != m_mailTypeAtFocus
            && m_pMailTypes->GetWindowText() == shown)
            OnSelectMailType();
    }
    // A name that is no mail type, left in the box, is told (Save Mail would
    // refuse it later, and the body is kept under no type): the box shows
    // the type whose body is on show (or, with none chosen yet, the one it
    // showed), and the cursor goes back to it. Not while the dialog goes or
    // waits behind another window.
    if (code == CMultiColumnCombo::CbnKillFocus && zui::canTellRefusal(m_pMailTypes)) {
        const QString typed = m_pMailTypes->GetWindowText();
        if (!typed.trimmed().isEmpty() && m_pMailTypes->FindExactRow(0, typed) < 0) {
            m_pMailTypes->ShowRowText(m_appliedMailType.isEmpty() ? m_mailTypeAtFocus : m_appliedMailType);
            ShowMailTypeFromStart(false);
            zui::tellRefusedText(m_pMailTypes, QStringLiteral("There is no mail type \"%1\": please choose one from "
                                                              "the list.")
                                                   .arg(typed));
            return;
        }
    }
    // The list closes back into the box; the focus loss leaves it.
    ShowMailTypeFromStart(code == CMultiColumnCombo::CbnCloseUp);
}

void CDlgReportMail::KeepMailTypeStartInView()
{
    // The whole name selected with the caret at its end shows the end: the
    // same selection from the end back to the start shows the start, and
    // typing still replaces it.
    QLineEdit *line = m_pMailTypes->lineEdit();
    const int length = int(line->text().size());
    if (length > 0 && line->selectionStart() == 0 && line->selectedText().size() == length
        && line->cursorPosition() == length)
        line->setSelection(length, -length);
}

void CDlgReportMail::ShowMailTypeFromStart(bool inTheBox)
{
    // The box is narrow: a long name shows its start, not its end ("...t
    // Reminder"). In the box it stays selected, so typing replaces it.
    const int length = int(m_pMailTypes->GetWindowText().size());
    if (inTheBox)
        m_pMailTypes->SetEditSel(length, 0);
    else
        m_pMailTypes->SetEditSel(0, 0);
}

void CDlgReportMail::OnSelectMailType()
{
    // What is typed stays: the subject, the attachment box and a body the
    // user wrote are taken in before the mail type's body is looked at.
    UpdateData(true);
    const QString type = SelectedMailType();
    m_appliedMailType = type;
    try {
        zdb::Database db = zdb::Database::open(m_dataFolder, mainDatabase());
        zdb::Recordset rs = db.findRows(QStringLiteral("MailTypes"), QStringLiteral("Types"), type);
        rs.moveFirst();
        if (!rs.isEOF()) {
            const QString stored = rs.text(QStringLiteral("Body"));
            const bool edited = !m_strBody.isEmpty() && m_strBody != m_strShownBody && m_strBody != stored;
            if (!stored.isEmpty()
                && (!edited || messageBox(ReplaceBodyQuestion, MbYesNo | MbIconQuestion) == IdYes)) {
                m_strBody = stored;
                m_strShownBody = stored;
            }
        }
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QString());
    }
    UpdateData(false);
    ShowMailTypeFromStart(m_pMailTypes->lineEdit()->hasFocus() || m_pMailTypes->GetDroppedState());
}

void CDlgReportMail::OnClickSaveMail()
{
    UpdateData(true);
    if (m_pMailTypes->GetRowCount() == 0) {
        messageBox(QStringLiteral("There is no mail type to keep the mail body under."));
        return;
    }
    const QString type = SelectedMailType();
    // The body goes under the type the box shows, never under another one
    // chosen before: a box emptied or holding a name that is no type says so.
    const QString shown = m_pMailTypes->GetWindowText();
    if (shown != type) {
        messageBox(shown.isEmpty() ? QStringLiteral("Please choose the mail type to keep the mail body under.")
                                   : QStringLiteral("There is no mail type \"%1\": please choose one from the list "
                                                    "to keep the mail body under.")
                                         .arg(shown),
                   MbOk | MbIconExclamation);
        return;
    }
    bool stored = false;
    try {
        zdb::Database db = zdb::Database::open(m_dataFolder, mainDatabase());
        zdb::Recordset rs = db.openTable(QStringLiteral("MailTypes"));
        for (rs.moveFirst(); !rs.isEOF() && !stored; rs.moveNext()) {
            // The type exactly as stored: letter case counts.
            if (rs.text(QStringLiteral("Types")) == type) {
                // A stored letter this dialog never showed (the box showed its
                // type from the start, unpicked) is not replaced unasked.
                const QString before = rs.text(QStringLiteral("Body"));
                if (type != m_appliedMailType && !before.isEmpty() && before != m_strBody
                    && messageBox(ReplaceStoredBodyQuestion.arg(type), MbYesNo | MbIconQuestion) != IdYes)
                    return;
                rs.setValues({QStringLiteral("Types"), QStringLiteral("Body")}, {type, m_strBody});
                rs.update();
                m_strShownBody = m_strBody;
                stored = true;
            }
        }
    } catch (const std::exception &e) {
        m_recipients.clear();
        // Nothing was stored; the body stays in its box for Save Mail.
        zshared::ReportNotSaved(e, {QString(), QStringLiteral("Unhandle exceptions")},
                                QStringLiteral("The body of the mail type \"%1\"").arg(type), this,
                                QStringLiteral("Save Mail"));
        return;
    }
    m_recipients.clear();
    // Removed at another workstation since the list was read: nothing to
    // keep the body under.
    if (!stored)
        messageBox(QStringLiteral("The mail type \"%1\" is no longer among the mail types: the body was not stored.")
                       .arg(type),
                   MbOk | MbIconExclamation);
}

void CDlgReportMail::OpenPdf(const QString &path)
{
    // Nothing opens once the program is ending.
    if (path.isEmpty() || m_bClosing)
        return;
    openDocument(path, m_dataFolder, QStringLiteral("PDF Reader was not found to open the report."), this);
}

void CDlgReportMail::OnClickPrint()
{
    UpdateData(true);
    if (m_strBody.isEmpty()) {
        messageBox(QStringLiteral("Please type a mail body. "));
        return;
    }
    try {
        OpenPdf(MailRuns::printLetters(request(), m_strBody, QDate::currentDate()));
    } catch (...) {
    }
}

void CDlgReportMail::OnClickPrintLabels()
{
    try {
        OpenPdf(MailRuns::printLabels(request()));
    } catch (...) {
    }
}

void CDlgReportMail::OnClickLinkToWord()
{
    try {
        if (!MailRuns::writeNamesFile(request()))
            return;
    } catch (...) {
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Open ZentaMarketing Mail Template/Document"),
                       QDir(m_dataFolder).filePath(QStringLiteral("ZentaDocuments")));
    // The office's own letters first: the set-up installs them as flat
    // OpenDocument texts (.fodt), which an office may have saved again in
    // the other kinds; then the word processor files the offices always had.
    dialog.setNameFilters({QStringLiteral("Letters and templates (*.fodt *.odt *.ott *.doc *.dot *.docx *.pdf)"),
                           QStringLiteral("MS Word Template Files(*.dot)"), QStringLiteral("MS Word Files(*.doc)"),
                           QStringLiteral("All Files(*.*)")});
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("doc"));
    dialog.selectFile(QStringLiteral("Zenta_Templates"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() || m_bClosing)
        return;
    m_pAttachmentLabel->SetText(QStringLiteral("Select a file"));
    openDocument(dialog.selectedFiles().constFirst(), m_dataFolder,
                 QStringLiteral("Either the file or Word application was not found"), this,
                 zui::FailureWords::FileOrViewer);
}

void CDlgReportMail::OnClickSelectFile()
{
    QFileDialog dialog(this, QStringLiteral("Select an attachment file"),
                       QDir(m_dataFolder).filePath(QStringLiteral("ZentaDocuments")));
    dialog.setNameFilters({QStringLiteral("MS Word Files(*.doc)"), QStringLiteral("PDF files(*.pdf)"),
                           QStringLiteral("All Files(*.*)")});
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("doc"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_strAttachmentPath = dialog.selectedFiles().constFirst();
    m_strAttachmentName = QFileInfo(m_strAttachmentPath).fileName();
    m_pAttachmentLabel->SetText(m_strAttachmentName).SetTextColor(QColor(255, 0, 0));
}

void CDlgReportMail::OnClickEmail()
{
    UpdateData(true);
    if (m_strBody.isEmpty()) {
        messageBox(QStringLiteral("Please type a mail body. "));
        return;
    }
    if (m_strSubject.isEmpty()) {
        messageBox(QStringLiteral("Please type a Subject. "));
        return;
    }
    const bool fromReport = patientIdColumn(m_nReportType) >= 0;
    if (!fromReport && !isCategoryReport(m_nReportType) && m_nReportType != ReportProcedures)
        return;
    std::optional<MailRuns::EmailList> list;
    try {
        ProgressScope popup(*m_pProgress, QStringLiteral("Creating eMail list..."));
        list = MailRuns::emailList(request());
    } catch (...) {
        // The list builder has told what failed; nothing was sent.
        return;
    }
    if (!list)
        return;
    try {
        m_recipients = list->addresses;
        const auto askAboutBadAddresses = [&] {
            return !list->badAddress || messageBox(BadAddressQuestion, MbYesNoCancel | MbIconQuestion) == IdYes;
        };
        if (fromReport) {
            if (m_recipients.isEmpty()) {
                messageBox(NoEmailEntries);
                return;
            }
            if (!askAboutBadAddresses())
                return;
        } else {
            if (!askAboutBadAddresses())
                return;
            if (m_recipients.isEmpty()) {
                messageBox(NoEmailEntries);
                return;
            }
        }

        // The program ended while the list was made or a question was open.
        if (m_bClosing)
            return;
        ProgressScope sending(*m_pProgress, SendingMessage);
        QString sender;
        {
            zdb::Database db = zdb::Database::open(m_dataFolder, mainDatabase());
            zdb::Recordset config = db.query(QStringLiteral("SELECT \"Email From\" FROM Configuration"));
            config.moveFirst();
            if (!config.isEOF())
                sender = config.text(0);
        }
        zshared::MailAttachment attachment;
        if (m_bAttachment && !m_strAttachmentPath.isEmpty())
            attachment = {m_strAttachmentPath, m_strAttachmentName};
        // No mail to a patient deleted at another workstation since the list
        // was made: looked at right before the mail goes, told once after.
        QStringList gone;
        try {
            gone = zshared::GonePatients(m_dataFolder, list->patientIds);
        } catch (const std::exception &) {
            // Unreadable now, the patients were there a moment ago.
        }
        const auto tellGone = qScopeGuard([&gone, this] { zshared::PatientWatch::PatientsGone(gone, this); });
        if (!gone.isEmpty()) {
            m_recipients.clear();
            for (qsizetype i = 0; i < list->addresses.size(); ++i)
                if (!gone.contains(list->patientIds.at(i)))
                    m_recipients << list->addresses.at(i);
            if (m_recipients.isEmpty())
                return;
        }
        // The sending popup offers Cancel while the mail system works.
        const int result = zshared::SendMail(m_dataFolder, m_recipients, m_strSubject, m_strBody, QString(), sender,
                                             attachment, this, m_pProgress->popup());
        // Only what the mail system took is reported as sent.
        if (result == zshared::MailSuccess) {
            m_pProgress->setMessage(QStringLiteral("Email was transimitted successfully."));
            // The subject and the body went out: nothing of them is lost now.
            m_strShownBody = m_strBody;
            m_shown.markUnchanged();
        } else if (result == zshared::MailUserAbort || result == zshared::MailNotSupported)
            m_pProgress->setMessage(QStringLiteral("Email transcation was aborted."));
        else
            m_pProgress->setMessage(QStringLiteral("Email transaction failed..."));
        QApplication::beep();
        m_pProgress->linger(2000);
    } catch (const std::exception &e) {
        // What failed after the list (the sender's name read, the mail
        // handed on) is told here, once.
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"), 1000, this);
    }
}

void CDlgReportMail::OnClickClose()
{
    if (mayDropChanges(this))
        EndDialog();
}

void CDlgReportMail::EndDialog()
{
    m_recipients.clear();
    m_bClosing = true;
    QDialog::accept();
}

void CDlgReportMail::EndWithProgram()
{
    if (!isVisible())
        return;
    m_bClosing = true;
    m_recipients.clear();
    // A question, file dialog or popup this dialog opened ends first, as if
    // cancelled; the run that asked then stops without sending or opening.
    QList<QWidget *> ended;
    while (QWidget *top = QApplication::activeModalWidget()) {
        if (top == this || ended.contains(top))
            break;
        ended << top;
        if (auto *dialog = qobject_cast<QDialog *>(top))
            dialog->reject();
        else
            top->close();
    }
    QDialog::done(Rejected);
}

void CDlgReportMail::reject()
{
    // The close box (Alt+F4): Close, its question asked.
    EndDialog();
}

void CDlgReportMail::closeEvent(QCloseEvent *event)
{
    // Once closing (Close, or the program ending), nothing more to ask.
    if (m_bClosing) {
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

void CDlgReportMail::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_pBody) {
        m_pBody->setGeometry(10, 160, width() - 20, height() - 180);
        m_pBody->raise();
        m_pBody->show();
    }
}
