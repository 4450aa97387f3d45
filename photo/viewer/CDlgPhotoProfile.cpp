#include "photo/viewer/CDlgPhotoProfile.h"

#include "photo/store/PhotoRecords.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using zui::ControlKind;

// Template 140.
static const zui::DialogResource Profile140{
    140, QStringLiteral("Profile"), 240, 200,
    {
        {-1, ControlKind::Static, QStringLiteral("Last Name:"), 7, 7, 45, 8},
        {1038, ControlKind::Static, QString(), 55, 7, 110, 8},
        {-1, ControlKind::Static, QStringLiteral("MI:"), 170, 7, 15, 8},
        {1039, ControlKind::Static, QString(), 188, 7, 45, 8},
        {-1, ControlKind::Static, QStringLiteral("First Name:"), 7, 19, 45, 8},
        {1040, ControlKind::Static, QString(), 55, 19, 178, 8},
        {-1, ControlKind::Static, QStringLiteral("DOB:"), 7, 31, 45, 8},
        {1041, ControlKind::Static, QString(), 55, 31, 178, 8},
        {-1, ControlKind::Static, QStringLiteral("Doctor:"), 7, 43, 45, 8},
        {1026, ControlKind::Static, QString(), 55, 43, 178, 8},
        {-1, ControlKind::Static, QStringLiteral("Procedure:"), 7, 55, 45, 8},
        {1023, ControlKind::Static, QString(), 55, 55, 178, 8},
        {-1, ControlKind::Static, QStringLiteral("Note:"), 7, 69, 45, 8},
        {1016, ControlKind::MultiEdit, QString(), 7, 79, 226, 94, zui::WantReturn | zui::VScroll},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 127, 179, 50, 14},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 183, 179, 50, 14},
    }};

using D = CDlgPhotoProfile;
static const zui::EventTable<D> Events{
    {1, &QPushButton::clicked, &D::accept},
    {2, &QPushButton::clicked, &D::OnCancel},
};

CDlgPhotoProfile::CDlgPhotoProfile(const QString &dataFolder, const QString &photoPath,
                                   const PhotoDescription &description, QWidget *parent)
    : QDialog(parent)
    , m_strDataFolder(dataFolder)
    , m_strPhotoPath(photoPath)
    , m_strPatientId(description.patientId)
{
    zui::DialogBuilder::build(this, Profile140);
    setWindowTitle(QStringLiteral("Profile"));
    zui::bindControl(this, IDC_NOTE, m_pNote);
    const std::pair<int, QString> texts[] = {
        {IDC_LASTNAME, description.lastName}, {IDC_MI, description.mi},         {IDC_FIRSTNAME, description.firstName},
        {IDC_DOB, description.dob},           {IDC_DOCTOR, description.doctor}, {IDC_PROCEDURE, description.procedure},
    };
    for (const auto &[id, text] : texts)
        zui::setControlText(zui::control<QLabel>(this, id), text);
    zui::connectEvents(this, Events);
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { accept(); });
    // The photo's patient deleted at another workstation: the profile goes
    // with what was typed in it, whichever window opened it.
    zshared::PatientWatch::Watch(
        this, [this] { return m_strPatientId; },
        [this] {
            m_shown.markUnchanged();
            reject();
        });
}

void CDlgPhotoProfile::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

int CDlgPhotoProfile::DoModal()
{
    // Nothing of a patient deleted at another workstation is shown or
    // stored, also before this workstation's reload has come.
    try {
        zshared::RequirePatient(m_strDataFolder, m_strPatientId);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in --Profile--"),
                               QStringLiteral("Unhandle exceptions - Error in --Profile--"), 1000, parentWidget());
        return QDialog::Rejected;
    }
    try {
        m_strNote = PhotoRecords::ReadNote(m_strDataFolder, m_strPhotoPath);
    } catch (const std::exception &) {
        return QDialog::Rejected;
    }
    m_pNote->setPlainText(m_strNote);
    // The note as stored is where the user starts from.
    m_shown.markUnchanged();
    m_noteAsRead = zshared::RowAsRead({PhotoRecords::NoteColumn()}, {m_strNote}, {m_pNote->toPlainText()});
    return exec();
}

void CDlgPhotoProfile::accept()
{
    const QString note = m_pNote->toPlainText();
    if (note.size() > NoteLimit) {
        zui::messageBox(QStringLiteral("Enter no more than %1 characters.").arg(NoteLimit), zui::MbOk | zui::MbIconExclamation);
        m_pNote->setFocus();
        return;
    }
    m_strNote = note;
    // The note typed over one another workstation stored meanwhile: told
    // once it is stored. Nothing typed: nothing stored, and what another
    // workstation stored stays.
    QList<zshared::FieldChangedElsewhere> elsewhere;
    QStringList typedColumns;
    QVariantList typedValues;
    const zshared::RowAsRead typed = m_noteAsRead.typedOnly({PhotoRecords::NoteColumn()}, {m_strNote}, &typedColumns,
                                                            &typedValues);
    try {
        // The look before refuses the note of a patient already gone; the
        // look after tells of a delete that came while it was stored: the
        // delete takes the photo's row along, the note with it, or the row
        // was gone and took nothing.
        zshared::RequirePatient(m_strDataFolder, m_strPatientId);
        if (!typedColumns.isEmpty())
            PhotoRecords::WriteNote(m_strDataFolder, m_strPhotoPath, m_strNote, typed, &elsewhere);
        zshared::RequirePatient(m_strDataFolder, m_strPatientId);
    } catch (const std::exception &e) {
        // Nothing was stored: the dialog stays with what was typed.
        zshared::ReportNotSaved(
            e, {QStringLiteral("Error in --Profile--"), QStringLiteral("Unhandle exceptions - Error in --Profile--")},
            QStringLiteral("The photo's note"), this, QStringLiteral("OK"));
        return;
    }
    m_shown.markUnchanged();
    QDialog::accept();
    zshared::TellChangedElsewhere(elsewhere, parentWidget());
}
