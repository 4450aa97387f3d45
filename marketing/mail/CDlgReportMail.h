#pragma once

#include "marketing/mail/MailRecipients.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/ui/EventTable.h"
#include "platform/ui/ShownState.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class CColorLabel;
class CMultiColumnCombo;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QLabel;
namespace zshared {
class CImageButton;
}
namespace zui {
class DataTable;
}

// "Mail to the selected list from generated report page": the patients of
// the report shown in the main dialog receive one e-mail, letters as PDF,
// address labels as PDF, or a line each in the word processor's mail-merge
// file. The user picks a stored mail type (its body is kept in MailTypes
// and can be stored back with Save Mail), types the subject, may choose an
// attachment, and for the reports by category or procedure picks the
// category whose patients are addressed. Close ends the dialog (the close
// box and Alt+F4 are Close; Enter and Escape do nothing), asking first when
// a subject, a body or an attachment was given that no mail took.
class CDlgReportMail : public QDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 181,
        IDC_PRINT = 1018,
        IDC_PRINT_LABELS = 1019,
        IDC_EMAIL = 1024,
        IDC_LINK = 1025,
        IDC_SAVE_MAIL = 1026,
        IDC_CLOSE = 1027,
        IDC_MAIL_TYPE = 1028,
        IDC_CATEGORY = 1029,
        IDC_CATEGORY_LABEL = 1030,
        IDC_MAIL_TYPE_LABEL = 1033,
        IDC_BODY_LABEL = 1034,
        IDC_SELECT_FILE = 1035,
        IDC_ATTACHMENT_LABEL = 1036,
        IDC_SEND_ATTACHMENT = 1037,
        IDC_SUBJECT = 1080,
        IDC_BODY = 1099,
    };
    static const QString NoEmailEntries;
    static const QString BadAddressQuestion;
    static const QString ReplaceBodyQuestion;
    // Asked by Save Mail before it replaces a stored body (of the type named)
    // that the dialog never showed.
    static const QString ReplaceStoredBodyQuestion;

    explicit CDlgReportMail(const QString &dataFolder, QWidget *parent = nullptr);
    ~CDlgReportMail() override;

    // The main dialog's procedure list and report tables and its report
    // type; read, never written.
    void SetReportContext(const zui::DataTable *procedureList, const zui::DataTable *report, int reportType);
    // The popup and the click that cancels a run (tests put their own in;
    // none: the program's popup).
    void setProgress(ReportProgress *progress) { m_pProgress = progress ? progress : &m_popup; }

    int DoModal();
    bool OnInitDialog();
    void LoadMailTypes();

    // The controls into the members (save) or the members into the controls.
    void UpdateData(bool save);

    QString m_strBody;
    QString m_strSubject;
    bool m_bAttachment = false;
    int m_nReportType = -1;
    QString m_strAttachmentPath;
    QString m_strAttachmentName;
    QDate m_startDate;
    QDate m_endDate;
    // The addresses of the last e-mail run; kept until the next run, Save
    // Mail or Close.
    QStringList m_recipients;

    // The close box: Close, once asked.
    void reject() override;
    // Whether the subject, the body (other than the mail type's or the one
    // stored) or the attachment chosen differ from what the dialog opened
    // with or last sent.
    bool isModified() const { return m_shown.isChanged(); }
    // The program ends while the dialog is open: whatever the dialog has
    // open above it ends as if cancelled, then the dialog closes; nothing is
    // sent or opened after that.
    void EndWithProgram();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    static const zui::EventTable<CDlgReportMail> Events;

    void OnMailTypeCommand(int code);
    void OnSelectMailType();
    void OnClickSaveMail();
    void OnClickPrint();
    void OnClickEmail();
    void OnClickClose();
    void OnClickPrintLabels();
    void OnClickLinkToWord();
    void OnClickSelectFile();

    MailRecipients::Request request() const;
    QString SelectedMailType() const;
    void ShowMailTypeFromStart(bool inTheBox);
    void KeepMailTypeStartInView();
    void OpenPdf(const QString &path);

    void EndDialog();

    QString m_dataFolder;
    zui::ShownState m_shown{this};
    const zui::DataTable *m_pProcedureList = nullptr;
    const zui::DataTable *m_pReport = nullptr;
    PopupProgress m_popup;
    ReportProgress *m_pProgress = &m_popup;
    // The body as the program last put it into the edit (from a mail type)
    // or stored it: a different text in the edit is the user's.
    QString m_strShownBody;
    // The mail type whose body was last looked at, and the one the box
    // showed when it took the focus.
    QString m_appliedMailType;
    QString m_mailTypeAtFocus;
    bool m_bClosing = false;

    CMultiColumnCombo *m_pMailTypes = nullptr;
    CMultiColumnCombo *m_pCategories = nullptr;
    QLabel *m_pCategoryLabel = nullptr;
    CColorLabel *m_pAttachmentLabel = nullptr;
    QLineEdit *m_pSubject = nullptr;
    QPlainTextEdit *m_pBody = nullptr;
    QCheckBox *m_pSendAttachment = nullptr;
    QList<zshared::CImageButton *> m_buttons;
};
