#include "main/patients/CFormProfile.h"

#include "main/patients/CDlgSurgeryDate.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/os/FolderFile.h"
#include "platform/text/AnsiText.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/PatientFiles.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/profile/MailMergeNamesFile.h"
#include "shared/profile/ReportProfile.h"
#include "shared/profile/ProfileFile.h"
#include "shared/profile/ProfileFileBuilder.h"
#include "shared/suite/OutsideProgram.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

#include <limits>

using zui::ControlKind;
using zshared::MailMergeNamesFile;
using zshared::ProfileFile;

// Template 134. The form is never shown; its texts hold the loaded patient
// beside their captions, and the hidden edit control lends the profile
// sheet its font for wrapping the office's free text.
static const zui::DialogResource Profile134{
    134, QStringLiteral("Patient Profile"), 396, 236,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Patient Profile"), 7, 4, 382, 18, zui::AlignCenter},
        {-1, ControlKind::Static, QStringLiteral("Patient I.D."), 7, 30, 70, 8},
        {1008, ControlKind::Static, QString(), 80, 29, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Last Name"), 7, 42, 70, 8},
        {1009, ControlKind::Static, QString(), 80, 41, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("MI"), 7, 54, 70, 8},
        {1010, ControlKind::Static, QString(), 80, 53, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("First Name"), 7, 66, 70, 8},
        {1011, ControlKind::Static, QString(), 80, 65, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Address"), 7, 78, 70, 8},
        {1012, ControlKind::Static, QString(), 80, 77, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("City"), 7, 90, 70, 8},
        {1013, ControlKind::Static, QString(), 80, 89, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("State"), 7, 102, 70, 8},
        {1014, ControlKind::Static, QString(), 80, 101, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Zip Code"), 7, 114, 70, 8},
        {1015, ControlKind::Static, QString(), 80, 113, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Home Phone"), 7, 126, 70, 8},
        {1016, ControlKind::Static, QString(), 80, 125, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Date of Birth"), 7, 138, 70, 8},
        {1017, ControlKind::Static, QString(), 80, 137, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("SSN"), 7, 150, 70, 8},
        {1018, ControlKind::Static, QString(), 80, 149, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Driver License #"), 7, 162, 70, 8},
        {1019, ControlKind::Static, QString(), 80, 161, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Email"), 7, 174, 70, 8},
        {1020, ControlKind::Static, QString(), 80, 173, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Sex"), 7, 186, 70, 8},
        {1021, ControlKind::Static, QString(), 80, 185, 110, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Marital Status"), 200, 30, 70, 8},
        {1022, ControlKind::Static, QString(), 273, 29, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Age"), 200, 42, 70, 8},
        {1023, ControlKind::Static, QString(), 273, 41, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Occupation"), 200, 54, 70, 8},
        {1024, ControlKind::Static, QString(), 273, 53, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Employer"), 200, 66, 70, 8},
        {1025, ControlKind::Static, QString(), 273, 65, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Employer Address"), 200, 78, 70, 8},
        {1026, ControlKind::Static, QString(), 273, 77, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Work Phone"), 200, 90, 70, 8},
        {1027, ControlKind::Static, QString(), 273, 89, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Ext."), 200, 102, 70, 8},
        {1028, ControlKind::Static, QString(), 273, 101, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Emergency Contact"), 200, 114, 70, 8},
        {1030, ControlKind::Static, QString(), 273, 113, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Referral Source"), 200, 126, 70, 8},
        {1031, ControlKind::Static, QString(), 273, 125, 116, 10, zui::Border},
        {1032, ControlKind::PushButton, QStringLiteral("Print Profile"), 339, 215, 50, 14},
        {-1, ControlKind::Static, QStringLiteral("Doctor"), 200, 138, 70, 8},
        {1033, ControlKind::Static, QString(), 273, 137, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Pager"), 200, 150, 70, 8},
        {1034, ControlKind::Static, QString(), 273, 149, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Cell Phone"), 200, 162, 70, 8},
        {1035, ControlKind::Static, QString(), 273, 161, 116, 10, zui::Border},
        {-1, ControlKind::Static, QStringLiteral("Payment Type "), 200, 174, 70, 8},
        {1036, ControlKind::Static, QString(), 273, 173, 116, 10, zui::Border},
        {1089, ControlKind::DataTable, QString(), 7, 200, 100, 30, zui::Hidden},
        {1124, ControlKind::MultiEdit, QString(), 120, 200, 100, 30,
         zui::Hidden | zui::VScroll | zui::WantReturn},
    }};

// Each field with its control and its PatientInformation column.
const CFormProfile::FieldBinding CFormProfile::Fields[FieldCount] = {
    {1008, "ID", &CFormProfile::m_strID},
    {1009, "LastName", &CFormProfile::m_strLastName},
    {1010, "MI", &CFormProfile::m_strMI},
    {1011, "FirstName", &CFormProfile::m_strFirstName},
    {1012, "HomeAddress", &CFormProfile::m_strHomeAddress},
    {1013, "HomeAddressCity", &CFormProfile::m_strHomeAddressCity},
    {1014, "HomeAddressState", &CFormProfile::m_strHomeAddressState},
    {1015, "HomeAddressZipCode", &CFormProfile::m_strHomeAddressZipCode},
    {1016, "HomePhoneNumber", &CFormProfile::m_strHomePhoneNumber},
    {1017, "DateofBirth", &CFormProfile::m_strDateofBirth},
    {1018, "SocialSecurityNumber", &CFormProfile::m_strSocialSecurityNumber},
    {1019, "DriverLicense", &CFormProfile::m_strDriverLicense},
    {1020, "Email", &CFormProfile::m_strEmail},
    {1021, "Sex", &CFormProfile::m_strSex},
    {1022, "MaritalStatus", &CFormProfile::m_strMaritalStatus},
    {1023, "Age", &CFormProfile::m_strAge},
    {1024, "Occupation", &CFormProfile::m_strOccupation},
    {1025, "Employer", &CFormProfile::m_strEmployer},
    {1026, "EmployerAddress", &CFormProfile::m_strEmployerAddress},
    {1027, "WorkPhoneNumber", &CFormProfile::m_strWorkPhoneNumber},
    {1028, "WorkPhoneExtNumber", &CFormProfile::m_strWorkPhoneExtNumber},
    {1030, "EmergencyContact", &CFormProfile::m_strEmergencyContact},
    {1031, "ReferralSource", &CFormProfile::m_strReferralSource},
    {1033, "Doctor", &CFormProfile::m_strDoctor},
    {1034, "Pager", &CFormProfile::m_strPager},
    {1035, "CellPhone", &CFormProfile::m_strCellPhone},
    {1036, "EntryDate", &CFormProfile::m_strEntryDate},
};

namespace {
const QString PatientTable = QStringLiteral("PatientInformation");
const QString UnhandledMessage = QStringLiteral("Unhandle exceptions");
const QString PdfReaderMissing = QStringLiteral("PDF reader was not found. Please make sure it has beed installed.");

// The profile sheet's list: 0-29 the patient's columns, 30-59 and 60-89 the
// primary and the secondary insurance (column c of FinancialCompanies at
// base + c), 90 the date, 91 the proposed procedure, 92 comments.
constexpr int ProfileListSize = 93;
constexpr int PatientColumns = 30;
constexpr int PrimaryElements = 30;
constexpr int SecondaryElements = 60;
constexpr int DateElement = 90;

QString blankWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}
} // namespace

CFormProfile::CFormProfile() = default;

CFormProfile::~CFormProfile() = default;

void CFormProfile::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Profile134);
    zui::bindControl(this, IDC_FREE_TEXT, m_pFreeText);
    for (int i = 0; i < FieldCount; ++i)
        zui::bindControl(this, Fields[i].controlId, m_pFieldLabels[i]);
    // The profile sheet wraps the office's text in this control's font: the
    // same on every workstation, whatever its screen.
    m_pFreeText->setFont(zpdf::editControlFont());
}

void CFormProfile::DoDataExchange()
{
    for (int i = 0; i < FieldCount; ++i)
        m_pFieldLabels[i]->setText(this->*Fields[i].field);
}

zshared::ReportRequestBlock *CFormProfile::reportBlock() const
{
    return Host() ? Host()->ReportBlock() : nullptr;
}

void CFormProfile::SetupID(const QString &patientId)
{
    m_strPatientId = patientId;
    for (const FieldBinding &binding : Fields)
        (this->*binding.field).clear();
    if (!patientId.isEmpty()) {
        try {
            zdb::Database db = Host()->OpenDatabase();
            zdb::Recordset row = db.findRows(PatientTable, QStringLiteral("ID"), patientId);
            if (!row.isEOF()) {
                for (const FieldBinding &binding : Fields)
                    this->*binding.field = row.text(QLatin1String(binding.column));
                m_strDoctor = ztext::withoutTrailingBlanks(m_strDoctor);
            }
        } catch (const std::exception &e) {
            zshared::ReportReadFailure(
                e, zshared::RoutineTexts(QStringLiteral("Error in SetupID company data ***Profile*** routine")),
                QStringLiteral("The patient's record"), QStringLiteral("Please choose the command again in a moment."),
                window());
        }
    }
    DoDataExchange();
}

QString CFormProfile::WriteProfile(QStringList *written)
{
    const QString folder = Host()->DataFolder();
    ProfileFile record;
    record.setTypeText(ProfileFile::typeTextFull());
    QStringList list(ProfileListSize);

    CDlgProgress progress;
    progress.Open(QStringLiteral("Reading Patient database"), CDlgProgress::Showing::WhenWorkIsLong);

    // The patient whose identifier is exactly the loaded one, then the
    // patient's insurance rows in the order the table keeps them.
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset patient = db.query(
            QStringLiteral("SELECT * FROM \"PatientInformation\" WHERE \"ID\" = ? ORDER BY \"ID\" ASC"), {m_strID});
        // No record of nobody: a profile without its patient's row would be
        // a blank one, handed on as a patient's.
        if (patient.isEOF())
            throw zshared::PatientRemovedError(m_strID);
        for (int j = 0; j < PatientColumns && j < patient.columnCount(); ++j)
            list[j] = patient.text(j);
        zshared::ProfileFileBuilder::setPatient(record, patient);
        progress.DrawProgress(2, 1);

        zdb::Recordset companies = db.query(
            QStringLiteral("SELECT * FROM \"FinancialCompanies\" WHERE \"Patient ID\" = ? ORDER BY _rowid_"),
            {m_strID});
        zshared::ProfileFileBuilder::applyInsuranceRows(record, list, companies, PrimaryElements, SecondaryElements);
        progress.DrawProgress(2, 2);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), UnhandledMessage);
        return QString();
    }
    list[DateElement] = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));

    const QString lastName = record.slot(ProfileFile::LastNameSlot);
    const QString firstName = record.slot(ProfileFile::FirstNameSlot);
    const QString recordPath = ProfileFile::filePath(folder, lastName, firstName);
    QString recordNotSaved;
    const bool recordSaved = zshared::SaveReportProfile(record, folder, recordPath, reportBlock(), &recordNotSaved);
    if (written)
        *written << recordPath;

    QString freeText;
    if (ReadProfileText(&freeText))
        list << freeText;

    const QString pdfPath = ProfileFile::pdfPath(folder, lastName, firstName);
    try {
        CPdfReport(folder, CPdfReport::OnFailure::PassOn).WritePatientProfile(pdfPath, list, m_pFreeText->font());
    } catch (const std::exception &e) {
        // One box for the print that failed, the writer's words after its
        // line; a profile file that could not be written either (a full
        // disk stops both) is part of that one failure.
        zshared::ReportFailure(e, QString(), UnhandledMessage);
        return QString();
    }
    // The PDF is made and handed on without the profile file.
    if (!recordSaved)
        zui::messageBox(zshared::ReportProfileNotSavedText(recordNotSaved));
    if (written)
        *written << pdfPath;
    return pdfPath;
}

bool CFormProfile::ReadProfileText(QString *text) const
{
    const QString path = QDir(Host()->DataFolder()).filePath(QStringLiteral("ProfileText.txt"));
    // Only read: a text the office keeps read-only, or in a folder this user
    // may not write, is read all the same.
    QFile file(path);
    bool ok = zos::openFolderFile(file, Host()->DataFolder());
    QByteArray bytes;
    if (ok) {
        bytes = file.read(qMin<qint64>(file.size(), std::numeric_limits<int>::max()));
        ok = file.error() == QFileDevice::NoError;
        file.close();
    }
    if (!ok) {
        zui::messageBox(QStringLiteral("ProfileText.txt file was not found."));
        return false;
    }
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    // Offices edit the text on this system (UTF-8) or bring it from their
    // older installations (the 8-bit code page).
    *text = bytes.isValidUtf8() ? QString::fromUtf8(bytes) : ztext::fromAnsi(bytes);
    return true;
}

bool CFormProfile::HasPatient()
{
    if (!m_strID.isEmpty())
        return true;
    // Nothing loaded: no patient was given, the patient is gone, or the
    // record could not be read (SetupID told that).
    try {
        zshared::RequirePatient(Host()->DataFolder(), m_strPatientId);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), UnhandledMessage, 1000, window());
    }
    return false;
}

void CFormProfile::PrintWithTabrix()
{
    if (!HasPatient())
        return;
    try {
        const QString folder = Host()->DataFolder();
        QString pdfPath;
        // Never a profile of a patient deleted at another workstation.
        zshared::WritePatientFiles(folder, m_strID, [&] {
            QStringList written;
            pdfPath = WriteProfile(&written);
            return written;
        });
        // Nothing to print: the user was told why.
        if (pdfPath.isEmpty())
            return;
        if (zshared::ReportRequestBlock *block = reportBlock())
            block->clearReportParameters();
        // Without a report program (or with a missing one) the profile is
        // printed from the desktop's PDF viewer.
        zshared::showReport(folder, pdfPath, PdfReaderMissing, this);
    } catch (const zshared::PatientRemovedError &e) {
        zshared::ReportFailure(e, QString());
    } catch (...) {
        // The steps above told the user what failed.
    }
}

bool CFormProfile::WriteNamesFile()
{
    if (!HasPatient())
        return false;
    try {
        bool written = false;
        const QString folder = Host()->DataFolder();
        const QString patientId = m_strID;
        // The names file holds only this patient: it is no letter of a
        // patient deleted at another workstation. It stays for the next
        // export (it is never made here): a patient who went while it was
        // written has the line taken out again.
        zshared::WritePatientFiles(
            folder, patientId,
            [&] {
                written = WriteNamesFileOnce();
                return QStringList();
            },
            [&] {
                if (written)
                    MailMergeNamesFile::removePatient(folder, patientId);
            });
        return written;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), UnhandledMessage);
        return false;
    }
}

bool CFormProfile::WriteNamesFileOnce()
{
    const QStringList values = {
        m_strLastName,
        m_strFirstName,
        blankWhenEmpty(m_strMI),
        blankWhenEmpty(m_strHomeAddress),
        blankWhenEmpty(m_strHomeAddressCity),
        blankWhenEmpty(m_strHomeAddressState),
        blankWhenEmpty(m_strHomeAddressZipCode),
        m_strID,
        blankWhenEmpty(m_strDateofBirth),
        blankWhenEmpty(m_strAge),
        blankWhenEmpty(m_strSex),
    };
    const MailMergeNamesFile::WriteOutcome outcome = MailMergeNamesFile::write(Host()->DataFolder(), 1,
                                                                               [&values](int) { return values; });
    if (outcome.status == MailMergeNamesFile::WriteStatus::Ok)
        return true;
    // The box says what the file holds now, the list the documents merge.
    zui::messageBox(MailMergeNamesFile::failureText(outcome));
    return false;
}

void CFormProfile::PrintLabel()
{
    // No dialog for a patient who is not there.
    if (!HasPatient())
        return;
    try {
        CDlgSurgeryDate dialog(window());
        dialog.m_pEmployeeList = Host() ? &Host()->Staff() : nullptr;
        dialog.m_strDoctor = m_strDoctor;
        // The patient deleted at another workstation meanwhile, before the
        // dialog opened or while it is open: the dialog of the patient's
        // label goes at the reload.
        const QString patientId = m_strID;
        zshared::PatientWatch::Watch(
            &dialog, [patientId] { return patientId; }, [&dialog] { dialog.reject(); });
        if (dialog.DoModal() != zui::IdOk)
            return;
        m_strSurgeryDate = dialog.m_strDate;
        m_strDoctor = dialog.m_strDoctor;
        const QString path = zshared::WritePatientFiles(Host()->DataFolder(), patientId, [this] {
                                 return QStringList{WriteLabelPdf()};
                             }).value(0);
        zui::openDocument(path, Host()->DataFolder(), PdfReaderMissing, this);
    } catch (const zshared::PatientRemovedError &e) {
        zshared::ReportFailure(e, QString());
    } catch (...) {
        // The label writer told the user what failed.
    }
}

QString CFormProfile::WriteLabelPdf()
{
    // A sheet of blank labels is nobody's.
    if (m_strID.isEmpty())
        throw zshared::NoPatientError();
    const QStringList values = {
        m_strID, m_strLastName, m_strMI, m_strFirstName, m_strSex, m_strAge, m_strDoctor, QString(),
        m_strSurgeryDate, m_strDateofBirth,
    };
    const QString folder = Host()->DataFolder();
    const QString path = zshared::patientReportFile(folder, m_strID, QStringLiteral("_Label.pdf"));
    CPdfReport(folder).WriteLabel(path, values);
    return path;
}

void CFormProfile::OnScreenCommand(ScreenCommand command, int)
{
    switch (command) {
    case ScreenCommand::WriteNamesFile:
        if (!WriteNamesFile())
            CommandFailed();
        break;
    case ScreenCommand::PrintWithTabrix:
        PrintWithTabrix();
        break;
    case ScreenCommand::PrintLabel:
        PrintLabel();
        break;
    default:
        break;
    }
}
