/*
 * Shows the mail screen for one patient and turns what it holds into a PDF letter or an e-mail.
 * SetupID fills the string fields from the patient's row and shows them in the boxes; the letter
 * and e-mail commands read the boxes back into the same fields before using them. Subject, body
 * and mail type handling are inherited, while the address is tracked here on its own, against
 * m_strShownAddress. The boxes exist only once OnInitialUpdate has run, which the loading and the
 * commands depend on.
 */
#include "main/office/CFormMail.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/patients/PatientFiles.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/suite/ReportFailure.h"

#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

using zui::ControlKind;

// Template 136: the mail type, the patient's name and address, the
// subject, the body and the four commands below it.
static const zui::DialogResource Mail136{
    CFormMail::IDD,
    QString(),
    400,
    267,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Mail"), 0, 0, 400, 13, zui::Hidden},
        {-1, ControlKind::Static, QStringLiteral("Select a mail type:"), 6, 8, 80, 8},
        {1073, ControlKind::PvComboBox, QString(), 90, 6, 170, 12},
        {1075, ControlKind::PvComboBox, QString(), 270, 6, 60, 12, zui::Hidden},
        {-1, ControlKind::Static, QStringLiteral("Patient name:"), 6, 26, 80, 8},
        {1298, ControlKind::Text3D, QString(), 90, 24, 300, 12},
        {-1, ControlKind::Static, QStringLiteral("Patient Address:"), 6, 42, 80, 8},
        {1124, ControlKind::MultiEdit, QString(), 90, 40, 220, 32, zui::WantReturn | zui::VScroll},
        {-1, ControlKind::Static, QStringLiteral("Email Subject:  "), 6, 80, 80, 8},
        {1080, ControlKind::Edit, QString(), 90, 78, 300, 12},
        {-1, ControlKind::Static, QStringLiteral("Body of mail"), 6, 96, 80, 8},
        {1099, ControlKind::MultiEdit, QString(), 6, 106, 388, 124, zui::WantReturn | zui::VScroll,
         CMailForm::BodyLimit},
        {1032, ControlKind::PictureButton, QStringLiteral("Letter"), 6, 238, 90, 24},
        {1066, ControlKind::PictureButton, QStringLiteral("Email"), 104, 238, 90, 24},
        {1052, ControlKind::PictureButton, QStringLiteral("Save Type"), 202, 238, 90, 24},
        {1034, ControlKind::PictureButton, QStringLiteral("Close"), 304, 238, 90, 24},
    }};

using F = CFormMail;
// The mail type box needs three handlers: one for a choice, one for keys and one for focus leaving
// it. Apart from the letter and e-mail commands, the handlers named here are inherited.
const zui::EventTable<F> F::Events{
    {F::IDC_LETTER, &zui::PictureButton::mouseUp, &F::OnClickPrint},
    {F::IDC_EMAIL, &zui::PictureButton::mouseUp, &F::OnClickSendEmail},
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickClose},
    {F::IDC_MAILTYPE, &zui::PvComboBox::selectionChanged, &F::OnSelectMailType},
    {F::IDC_MAILTYPE, &zui::PvComboBox::keyDown, &F::OnMailTypeKeyDown},
    {F::IDC_MAILTYPE, &zui::PvComboBox::focusLeft, &F::RestoreMailTypeSelection},
};

CFormMail::CFormMail() = default;

CFormMail::~CFormMail() = default;

void CFormMail::OnInitialUpdate()
{
    // The controls come from the template, so this goes before the binding and connecting below,
    // which look them up by identifier.
    zui::DialogBuilder::build(this, Mail136);
    BindMailControls();
    zui::bindControl(this, IDC_PATIENT_NAME, m_pName);
    zui::bindControl(this, IDC_ADDRESS, m_pAddress);
    // The address is the patient's, compared on its own (AddressChanged).
    m_shown.leaveOut(m_pAddress);
    zui::connectEvents(this, Events);
}

// The address box is left out of m_shown, so its baseline has to be renewed here beside the
// inherited one.
void CFormMail::MarkMailUnchanged()
{
    m_strShownAddress = m_pAddress->toPlainText();
    CMailForm::MarkMailUnchanged();
}

bool CFormMail::AddressChanged() const
{
    // Before the box is bound the pointer is null and the answer is false. Texts are compared, so
    // an address edited and then typed back as it was counts as unchanged.
    return m_pAddress && m_pAddress->toPlainText() != m_strShownAddress;
}

// The name is a label and the e-mail address has no box, so neither is read back; both stay as
// SetupID loaded them.
void CFormMail::TakeFormTexts()
{
    TakeTexts();
    m_strAddress = m_pAddress->toPlainText();
}

// Overwrites the boxes, so a caller that wants typed text to survive must take it into the fields
// first. The address baseline is left to the caller.
void CFormMail::ShowFormTexts()
{
    ShowTexts();
    m_pAddress->setPlainText(m_strAddress);
    m_pName->setCaption(m_strName);
}

void CFormMail::SetupID(const QString &patientId)
{
    try {
        ReloadMailTypes();
        // Shown again for its own patient, the letter keeps an address
        // typed for it.
        if (!patientId.isEmpty() && patientId == m_strPatientId && AddressChanged())
            return;
        // Emptied before the lookup, so a patient without a row shows blanks and not the previous
        // patient's name and address.
        m_strAddress.clear();
        m_strName.clear();
        if (patientId.isEmpty()) {
            m_strBody.clear();
            m_strSubject.clear();
            m_strSender.clear();
            m_strEmail.clear();
            m_strPatientId.clear();
            // Shown before the baselines below are taken, so that the emptied form counts as
            // unchanged.
            ShowFormTexts();
            m_strTypeBody.clear();
            m_strShownAddress = m_pAddress->toPlainText();
            m_shown.markUnchanged();
            return;
        }
        // A typed body and subject survive the change of patient.
        TakeTexts();
        m_strEmail.clear();
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset row = db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), patientId);
        if (!row.isEOF()) {
            const auto t = [&row](const char *column) { return row.text(QLatin1String(column)); };
            // Doe, Jane and Q give "Doe , Jane  Q"; the separators stay even where a column is
            // empty.
            m_strName = t("LastName") + QStringLiteral(" , ") + t("FirstName") + QStringLiteral("  ") + t("MI");
            m_strAddress = t("HomeAddress") + QStringLiteral("\n") + t("HomeAddressCity") + QStringLiteral(" , ")
                           + t("HomeAddressState") + QStringLiteral("  ") + t("HomeAddressZipCode");
            m_strEmail = t("Email");
        }
        // Set after the row was read: a read that throws leaves the former identifier in place. A
        // missing row is no failure, and the identifier is still taken.
        m_strPatientId = patientId;
        ShowFormTexts();
        // Read back from the box instead of copied from m_strAddress, so AddressChanged compares
        // two texts that came out of the same control.
        m_strShownAddress = m_pAddress->toPlainText();
        MarkLetterUnchanged();
    } catch (const std::exception &e) {
        if (!zshared::OneReadFailureMessage::Told())
            zshared::ReportReadFailure(e, {QString(), QStringLiteral("Unhandle exceptions")},
                                       QStringLiteral("The patient's address"), zshared::ChooseThePatientAgain(),
                                       window());
    }
}

QString CFormMail::WriteLetterPdf()
{
    TakeFormTexts();
    // Slots 0 to 4 are filled below; the others stay empty strings.
    QStringList values(200);
    values[0] = m_strPatientId;
    values[1] = Host()->PatientName(m_strPatientId);
    values[2] = QDate::currentDate().toString(QStringLiteral("MM/dd/yy"));
    // The address box's lines, as the letter's writer reads them.
    values[3] = QString(m_strAddress).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The writer gets the body twice: whole in this slot, and split by BodyLines in the separate
    // list.
    values[4] = m_strBody;
    const QStringList lines = BodyLines(300);
    // The identifier names the file through the suite's file-name rule: one
    // stored with a path separator in front never writes elsewhere.
    const QString path = zshared::patientReportFile(Host()->DataFolder(), m_strPatientId, QStringLiteral("_Mail.pdf"));
    CPdfReport report(Host()->DataFolder());
    report.WriteLetter(path, values, lines);
    return path;
}

void CFormMail::OnClickPrint()
{
    try {
        // The body has to be current for the check below; WriteLetterPdf takes the texts again
        // itself.
        TakeFormTexts();
        if (m_strBody.isEmpty()) {
            zui::messageBox(QStringLiteral("Please type in a mail body "));
            return;
        }
        // Never a letter to a patient deleted at another workstation.
        const QString path = zshared::WritePatientFiles(Host()->DataFolder(), m_strPatientId, [this] {
                                 // Runs inside WritePatientFiles, so an exception from the writing
                                 // skips the two baselines below and the letter still counts as
                                 // changed.
                                 return QStringList{WriteLetterPdf()};
                             }).value(0);
        // Written: the letter, its address with it, has gone where it was
        // meant to go.
        m_strShownAddress = m_pAddress->toPlainText();
        m_shown.markUnchanged();
        zui::openDocument(path, Host()->DataFolder(), QStringLiteral("PDF Reader was not found to open the report."),
                          this);
    } catch (const zshared::PatientRemovedError &e) {
        // Handled ahead of the general case, which stays silent, so that the user learns why no
        // letter was made.
        zshared::ReportFailure(e, QString());
    } catch (const std::exception &) {
        // The writer told the user already.
    }
}

void CFormMail::OnClickSendEmail()
{
    try {
        TakeFormTexts();
        zdb::Database db = Host()->OpenDatabase();
        // No mail to a patient deleted at another workstation meanwhile.
        zshared::RequirePatient(db, m_strPatientId);
        m_strSender = ReadSender(db);
        // The address is the one SetupID loaded, so one corrected in the record counts once the
        // patient has been loaded again. An empty address fails here too.
        if (!m_strEmail.contains(QLatin1Char('@'))) {
            zui::messageBox(QStringLiteral("Need a proper email address for the receipient.\nPlease enter an email "
                                           "address for the receipient\nin the New/Current page."));
            return;
        }
        SendWithProgress({m_strEmail});
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions in Mail Routine"));
    }
}
