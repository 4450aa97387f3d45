#include "main/patients/CFormPatienInformation.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/VirtualKey.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/patients/PatientFieldRules.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using zshared::PatientRecords;
using zui::ControlKind;

namespace Rules = zshared::PatientFieldRules;

// Template 131. The labels stand left of their fields; the two required
// names are labelled in red. The lists' heights include their dropped part.
// The masks and limits of the fields are the record's own rules
// (PatientFieldRules), which an imported profile is held to as well.
static const zui::DialogResource Patient131{
    131, QString(), 346, 271,
    {
        {-1, ControlKind::Static, QStringLiteral("Last Name"), 2, 26, 41, 8},
        {1043, ControlKind::MaskEdit, QString(), 44, 24, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("MI"), 2, 39, 41, 8},
        {1044, ControlKind::MaskEdit, QString(), 44, 37, 19, 11},
        {-1, ControlKind::Static, QStringLiteral("First Name"), 2, 51, 41, 8},
        {1045, ControlKind::MaskEdit, QString(), 44, 49, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Home\nAddress"), 2, 63, 41, 17},
        {1016, ControlKind::MultiEdit, QString(), 44, 61, 120, 31, zui::WantReturn | zui::VScroll,
         Rules::AddressLength},
        {-1, ControlKind::Static, QStringLiteral("City"), 2, 95, 41, 8},
        {1048, ControlKind::MaskEdit, QString(), 44, 93, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("State"), 2, 108, 41, 8},
        {1047, ControlKind::MaskEdit, QString(), 44, 106, 74, 11, zui::Uppercase, Rules::StateLength},
        {-1, ControlKind::Static, QStringLiteral("Zip Code"), 2, 121, 41, 8},
        {1046, ControlKind::MaskEdit, QString(), 44, 119, 74, 12, zui::StyleNone, Rules::ZipCodeLength},
        {1066, ControlKind::MaskEdit, QString(), 123, 119, 41, 11, zui::StyleNone, Rules::ZipExtensionLength},
        {-1, ControlKind::Static, QStringLiteral("Phone"), 2, 134, 41, 8},
        {1035, ControlKind::MaskEdit, QLatin1String(Rules::PhoneMask), 44, 132, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Pager"), 2, 147, 41, 8},
        {1039, ControlKind::MaskEdit, QLatin1String(Rules::PhoneMask), 44, 145, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Cell Phone"), 2, 159, 41, 8},
        {1041, ControlKind::MaskEdit, QLatin1String(Rules::PhoneMask), 44, 157, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("D.O.B."), 2, 172, 41, 8},
        {1333, ControlKind::DateEdit, QString(), 44, 170, 120, 11},
        {1038, ControlKind::MaskEdit, QStringLiteral("##/##/####"), 165, 169, 15, 12, zui::Hidden},
        {-1, ControlKind::Static, QStringLiteral("SSN #"), 2, 185, 41, 8},
        {1034, ControlKind::MaskEdit, QLatin1String(Rules::SsnMask), 44, 183, 120, 12},
        {-1, ControlKind::Static, QStringLiteral("DL #"), 2, 198, 41, 8},
        {1040, ControlKind::MaskEdit, QString(), 44, 196, 120, 11, zui::StyleNone, Rules::DriverLicenseLength},
        {-1, ControlKind::Static, QStringLiteral("Doctor"), 2, 213, 41, 8},
        {1101, ControlKind::PvComboBox, QString(), 44, 211, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Referral"), 2, 226, 41, 8},
        {1068, ControlKind::PvComboBox, QString(), 44, 224, 120, 12},
        {-1, ControlKind::Static, QStringLiteral("Occupation"), 170, 26, 48, 8},
        {1049, ControlKind::MaskEdit, QString(), 219, 24, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Employer"), 170, 39, 48, 8},
        {1050, ControlKind::MaskEdit, QString(), 219, 37, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Employer\nAddress"), 170, 52, 48, 17},
        {1024, ControlKind::MultiEdit, QString(), 219, 50, 120, 41, zui::WantReturn | zui::VScroll,
         Rules::AddressLength},
        {-1, ControlKind::Static, QStringLiteral("Work Phone"), 170, 95, 48, 8},
        {1036, ControlKind::MaskEdit, QLatin1String(Rules::PhoneMask), 219, 93, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Work Ext."), 170, 108, 48, 8},
        {1037, ControlKind::MaskEdit, QString(), 219, 106, 48, 11, zui::StyleNone, Rules::WorkExtensionLength},
        {-1, ControlKind::Static, QStringLiteral("Email"), 170, 121, 48, 8},
        {1065, ControlKind::MaskEdit, QString(), 219, 119, 120, 11},
        {-1, ControlKind::Static, QStringLiteral("Age"), 170, 134, 48, 8},
        {1042, ControlKind::MaskEdit, QLatin1String(Rules::AgeMask), 219, 132, 22, 11, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Sex"), 170, 147, 48, 8},
        {1072, ControlKind::ComboBox, QString(), 219, 145, 73, 79},
        {-1, ControlKind::Static, QStringLiteral("Marital Status"), 170, 161, 48, 8},
        {1071, ControlKind::ComboBox, QString(), 219, 159, 74, 103},
        {-1, ControlKind::Static, QStringLiteral("Emergency Contact"), 169, 177, 100, 8},
        {1067, ControlKind::MultiEdit, QString(), 169, 186, 163, 48, zui::WantReturn | zui::VScroll,
         Rules::EmergencyContactLength},
        {1124, ControlKind::Edit, QString(), 321, 135, 18, 12, zui::Hidden},
        {1073, ControlKind::MultiEdit, QString(), 302, 151, 40, 22, zui::Hidden},
        {1017, ControlKind::Text3D, QStringLiteral("All the highlighted fields are mandatory"), 96, 12, 153, 11,
         zui::AlignCenter},
        {1029, ControlKind::Text3D, QStringLiteral("Patient Information"), 1, 0, 338, 12, zui::AlignCenter},
        {1053, ControlKind::PictureButton, QStringLiteral("Close"), 0, 238, 72, 26},
        {1026, ControlKind::PictureButton, QStringLiteral("New"), 91, 238, 72, 26},
        {1054, ControlKind::PictureButton, QStringLiteral("Delete"), 182, 238, 72, 26},
        {1052, ControlKind::PictureButton, QStringLiteral("Save"), 273, 238, 72, 26},
    }};

// What the form listens to: control, event, handler.
using F = CFormPatienInformation;
const zui::EventTable<F> F::Events{
    {F::IDC_NEW, &zui::PictureButton::mouseUp, &F::OnNew},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClose},
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnSave},
    {F::IDC_DELETE, &zui::PictureButton::mouseUp, &F::OnDelete},
    {F::IDC_REFERRAL, &zui::PvComboBox::keyDown, &F::OnReferralKeyDown},
    {F::IDC_REFERRAL, &zui::PvComboBox::selectionChanged, &F::OnReferralSelected},
    {F::IDC_REFERRAL, &zui::PvComboBox::focusLeft, &F::OnReferralLeft},
    {F::IDC_DOCTOR, &zui::PvComboBox::selectionChanged, &F::OnDoctorSelected},
    {F::IDC_DOCTOR, &zui::PvComboBox::keyDown, &F::OnDoctorKeyDown},
    {F::IDC_DOCTOR, &zui::PvComboBox::focusLeft, &F::OnDoctorLeft},
    {F::IDC_DOBTEXT, &zui::MaskEdit::changed, &F::OnBirthDateText},
    {F::IDC_DOB, &zui::DateEdit::dateChanged, &F::OnBirthDatePicked},
};

namespace {

// The fields shown in a text control of their own: column and control.
struct TextField
{
    int column;
    int id;
};
const TextField TextFields[] = {
    {F::ColLastName, F::IDC_LASTNAME},       {F::ColMI, F::IDC_MI},
    {F::ColFirstName, F::IDC_FIRSTNAME},     {F::ColHomeAddress, F::IDC_HOMEADDRESS},
    {F::ColCity, F::IDC_CITY},               {F::ColState, F::IDC_STATE},
    {F::ColZipCode, F::IDC_ZIPCODE},         {F::ColZipExt, F::IDC_ZIPEXT},
    {F::ColHomePhone, F::IDC_PHONE},         {F::ColSSN, F::IDC_SSN},
    {F::ColDriverLicense, F::IDC_DRIVERLICENSE}, {F::ColEmail, F::IDC_EMAIL},
    {F::ColAge, F::IDC_AGE},                 {F::ColOccupation, F::IDC_OCCUPATION},
    {F::ColEmployer, F::IDC_EMPLOYER},       {F::ColEmployerAddress, F::IDC_EMPLOYERADDRESS},
    {F::ColWorkPhone, F::IDC_WORKPHONE},     {F::ColWorkExt, F::IDC_WORKEXT},
    {F::ColEmergencyContact, F::IDC_EMERGENCY}, {F::ColPager, F::IDC_PAGER},
    {F::ColCellPhone, F::IDC_CELLPHONE},     {F::ColEntryDate, F::IDC_ENTRYDATE},
    {F::ColNote, F::IDC_NOTE},
};

void selectListEntry(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    if (index < 0 && list->isEditable())
        list->setEditText(QString());
}

// The label of a required field: bold and red.
void markRequired(QLabel *label)
{
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    label->setPalette(red);
}

} // namespace

CFormPatienInformation::CFormPatienInformation()
{
    for (int c = 0; c < ColumnCount; ++c)
        m_values << QString();
}

CFormPatienInformation::~CFormPatienInformation() = default;

// ---- set-up

void CFormPatienInformation::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Patient131);
    zui::bindControl(this, IDC_DOCTOR, m_pDoctors);
    zui::bindControl(this, IDC_REFERRAL, m_pReferrals);
    zui::bindControl(this, IDC_DOB, m_pBirthDate);
    zui::bindControl(this, IDC_DOBTEXT, m_pBirthDateText);
    zui::bindControl(this, IDC_AGE, m_pAge);
    zui::bindControl(this, IDC_ENTRYDATE, m_pEntryDate);
    zui::bindControls<QComboBox>(this, {{IDC_SEX, &m_pSex}, {IDC_MARITAL, &m_pMarital}});
    zui::bindControls<zui::Text3DLabel>(this, {{IDC_MANDATORY, &m_pMandatory}, {IDC_TITLE, &m_pTitle}});
    zui::bindControls<zui::PictureButton>(
        this, {{IDC_CLOSE, &m_pClose}, {IDC_NEW, &m_pNew}, {IDC_DELETE, &m_pDelete}, {IDC_SAVE, &m_pSave}});
    for (const TextField &f : TextFields)
        zui::bindControl(this, f.id, m_pFieldControls[f.column]);

    for (QLabel *label : findChildren<QLabel *>())
        if (label->text() == QLatin1String("Last Name") || label->text() == QLatin1String("First Name"))
            markRequired(label);
    m_pMandatory->setTextColor(QColor(200, 0, 0));
    m_pMandatory->setBold(true);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    arial.setBold(true);
    m_pTitle->setFont(arial);
    m_pTitle->hide();

    // The age follows from the date of birth: shown on grey, not typed.
    QPalette grey = m_pAge->lineEdit()->palette();
    grey.setColor(QPalette::Base, QColor(212, 212, 212));
    m_pAge->lineEdit()->setPalette(grey);

    // A list is as high as its field; the template's height held its dropped part.
    for (QComboBox *list : {m_pSex, m_pMarital})
        list->resize(list->width(), zui::DialogBuilder::toPixels(0, 0, 0, 12).height());
    m_pClose->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Close));
    m_pNew->setPicture(zshared::buttonPicture(zshared::ButtonPicture::New));
    m_pDelete->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Delete));
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));

    m_pSex->setInsertPolicy(QComboBox::NoInsert);
    m_pMarital->setInsertPolicy(QComboBox::NoInsert);
    {
        m_pSex->clear();
        m_pSex->addItems(PatientRecords::sexEntries());
        selectListEntry(m_pSex, -1);
    }
    zui::connectEvents(this, Events);
}

void CFormPatienInformation::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);

    // Doctors: the staff titled Doctor, as "Last, First MI"; while there is
    // none the list says which title it takes.
    m_pDoctors->clear();
    m_nDoctorIndex = -5;
    for (const QString &name : Host()->Staff().Names(CEmployeeList::Doctors()))
        m_pDoctors->addItem(name);
    zshared::ShowStaffListHint(m_pDoctors, m_pDoctors->count() == 0, CEmployeeList::Doctors());

    try {
        zdb::Database db = Host()->OpenDatabase();
        FillReferralList(db);
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("error in setting up the doctor list"),
                                    QStringLiteral("Unhandle exceptions - setting up the doctor list -")},
                                   QStringLiteral("The list of referral sources"), zshared::ReadAtTheNextStart(),
                                   window());
        if (zshared::IsDatabaseError(e))
            throw;
        return;
    }

    m_pMarital->clear();
    m_pMarital->addItems(PatientRecords::maritalEntries());
    selectListEntry(m_pMarital, -1);
}

void CFormPatienInformation::FillReferralList(zdb::Database &db)
{
    m_pReferrals->clear();
    zdb::Recordset rows = db.openTable(QStringLiteral("Referrals"));
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        const QString source = rows.text(QStringLiteral("Source"));
        if (!source.isEmpty())
            m_pReferrals->addItem(source);
    }
    m_nReferralIndex = -5;
    m_values[ColReferralSource].clear();
}

// ---- controls and fields

void CFormPatienInformation::TakeFields()
{
    for (const TextField &f : TextFields)
        m_values[f.column] = zui::controlText(m_pFieldControls[f.column]);
    m_values[ColState] = m_values.at(ColState).toUpper();
    m_values[ColDateOfBirth] = m_pBirthDate->text();
    m_values[ColSex] = m_pSex->currentText();
    m_values[ColMaritalStatus] = m_pMarital->currentText();
    // The lists give their chosen entry; a typed text that is no entry is
    // not taken (leaving the field puts the chosen entry back).
    const auto chosen = [](const zui::PvComboBox *list) {
        const int i = list->currentIndex();
        return i >= 0 ? list->itemText(i) : QString();
    };
    const QString doctor = chosen(m_pDoctors);
    const QString referral = chosen(m_pReferrals);
    m_values[ColDoctor] = doctor.isEmpty() ? m_strKeptDoctor : doctor;
    m_values[ColReferralSource] = referral.isEmpty() ? m_strKeptReferral : referral;
    m_values[ColCountry].clear();
}

void CFormPatienInformation::ShowFields()
{
    for (const TextField &f : TextFields)
        zui::setControlText(m_pFieldControls[f.column], m_values.at(f.column));
    m_pBirthDate->setText(m_values.at(ColDateOfBirth));
    m_pBirthDateText->setText(m_values.at(ColDateOfBirth));
}

void CFormPatienInformation::EmptyFields()
{
    for (QString &value : m_values)
        value.clear();
    m_strKeptDoctor.clear();
    m_strKeptReferral.clear();
    m_pBirthDate->clear();
    TakeLoadedValues();
}

void CFormPatienInformation::TakeLoadedValues()
{
    m_loaded = TypedIdentity();
}

PatientRecords::Identity CFormPatienInformation::TypedIdentity() const
{
    return {m_values.at(ColLastName), m_values.at(ColMI), m_values.at(ColFirstName), m_values.at(ColDateOfBirth),
            m_values.at(ColSSN)};
}

void CFormPatienInformation::SelectLists(bool doctorSexMarital)
{
    if (doctorSexMarital) {
        selectListEntry(m_pSex, PatientRecords::EntryOf(PatientRecords::sexEntries(), m_values.at(ColSex)));
        selectListEntry(m_pMarital,
                        PatientRecords::EntryOf(PatientRecords::maritalEntries(), m_values.at(ColMaritalStatus)));
        const int doctor = m_pDoctors->findItem(m_values.at(ColDoctor), 0, 0, Qt::CaseSensitive);
        // A stored doctor who is no longer in the list (one who left, one
        // of another office) is kept until the user chooses another entry.
        m_strKeptDoctor = doctor < 0 ? m_values.at(ColDoctor) : QString();
        SelectEntry(m_pDoctors, doctor);
    } else if (m_pDoctors->currentIndex() < 0) {
        m_pDoctors->setText(QString());
    }
    const int referral = m_pReferrals->findItem(m_values.at(ColReferralSource), 0, 0, Qt::CaseSensitive);
    m_strKeptReferral = referral < 0 ? m_values.at(ColReferralSource) : QString();
    SelectEntry(m_pReferrals, referral);
}

void CFormPatienInformation::SelectEntry(zui::PvComboBox *list, int index)
{
    if (index < 0 || index >= list->count())
        index = -1;
    list->setCurrentIndex(index);
    // No entry: the stored text that is in no entry, if any, shows.
    const QString kept = list == m_pDoctors ? m_strKeptDoctor : m_strKeptReferral;
    const QString text = index >= 0 ? list->itemText(index) : kept;
    // The same entry again leaves a typed text in the field: put the entry's back.
    list->setText(text);
    const int remembered = index >= 0 ? index : -5;
    if (list == m_pDoctors) {
        m_nDoctorIndex = remembered;
        m_values[ColDoctor] = text;
    } else {
        m_nReferralIndex = remembered;
        m_values[ColReferralSource] = text;
    }
}

// ---- the form contract

void CFormPatienInformation::DropPatient()
{
    // Nobody is left to save the changes for: they go without a question.
    SetupID(QString());
    // Nor does the next patient typed in take the removed one's sex,
    // marital status, doctor or referral from the lists.
    ShowNoPatient();
    m_shown.markUnchanged();
}

void CFormPatienInformation::SetupID(const QString &patientId)
{
    LoadPatient(patientId);
}

void CFormPatienInformation::LoadPatient(const QString &patientId)
{
    m_asRead = zshared::RowAsRead();
    EmptyFields();
    m_bNewPatient = true;
    m_bNotRead = false;

    if (patientId.isEmpty() || patientId == QLatin1String(" ")) {
        // A new record; the doctor, sex and marital lists keep what they show.
        SelectLists(false);
        ShowFields();
        m_shown.markUnchanged();
        return;
    }

    QStringList stored;
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset row = db.findRows(PatientRecords::Table, QStringLiteral("ID"), patientId);
        if (!row.isEOF()) {
            for (int c = 0; c < ColumnCount; ++c)
                if (c != ColCountry)
                    m_values[c] = row.text(columnNames().at(c));
            stored = zshared::RowAsRead::textsOf(row, columnNames());
            m_values[ColState] = m_values.at(ColState).toUpper();
            m_values[ColDoctor] = ztext::withoutTrailingBlanks(m_values.at(ColDoctor));
        }
    } catch (const std::exception &e) {
        // The screen shows no patient, never the one shown before (not even
        // behind the message), and refuses to save: what is shown is not the
        // chosen patient's record, and a save would store it as a new
        // patient or over the stored one.
        ShowNoPatient();
        m_bNotRead = true;
        m_shown.markUnchanged();
        update();
        zshared::ReportReadFailure(
            e, {QStringLiteral("exceptions - SetupID -"), QStringLiteral("Unhandle exceptions - SetupID -")},
            QStringLiteral("The patient's record"), zshared::ChooseThePatientAgain(), window());
        return;
    }

    if (m_values.at(ColSSN) == PatientRecords::BlankSsn)
        m_values[ColSSN].clear();
    SelectLists(true);
    ShowFields();
    // A save takes the date of birth as the picker shows it ("03/05/1980"
    // for a stored "3/5/1980"): compare with that, not with the stored text.
    if (!m_pBirthDate->text().isEmpty())
        m_values[ColDateOfBirth] = m_pBirthDate->text();
    TakeLoadedValues();
    RememberLoadedRow(stored);
    m_bNewPatient = false;
    m_shown.markUnchanged();
    update();
}

void CFormPatienInformation::RememberLoadedRow(const QStringList &stored)
{
    const QStringList shown = m_values;
    TakeFields();
    m_asRead = zshared::RowAsRead(columnNames(), stored, QVariantList(m_values.cbegin(), m_values.cend()));
    m_values = shown;
}

void CFormPatienInformation::RememberStoredRow(zdb::Database &db)
{
    m_asRead = zshared::RowAsRead();
    try {
        zdb::Recordset row = db.findRows(PatientRecords::Table, QStringLiteral("ID"), m_values.at(ColID));
        if (!row.isEOF())
            RememberLoadedRow(zshared::RowAsRead::textsOf(row, columnNames()));
    } catch (const std::exception &) {
        // The save is done; the next one writes every field, as typed.
    }
}

void CFormPatienInformation::SaveChangesPrompt()
{
    // A record that could not be read cannot be saved: asking would only
    // lead to a refusal that keeps the user on the screen.
    if (m_bNotRead)
        return;
    if (!AskToSaveChanges(QStringLiteral("Save changes to patient information ?"), [this] { return SaveTyped(); }))
        KeepScreen();
}

// ---- commands

void CFormPatienInformation::ShowNoPatient()
{
    EmptyFields();
    m_pBirthDateText->clear();
    selectListEntry(m_pSex, -1);
    selectListEntry(m_pMarital, -1);
    SelectEntry(m_pDoctors, -1);
    SelectEntry(m_pReferrals, -1);
    ShowFields();
}

void CFormPatienInformation::OnNew()
{
    // What was typed is not emptied away unasked: the question Close asks
    // comes first (a save that fails keeps it on the screen).
    if (!PromptToLeave())
        return;
    StartNewPatient();
}

void CFormPatienInformation::StartNewPatient()
{
    ShowNoPatient();
    Host()->SelectNoPatient();
    m_bNewPatient = true;
    m_shown.markUnchanged();
    // A new patient has nothing stored to be read.
    m_bNotRead = false;
    // The new patient's name is typed next.
    if (QWidget *last = zui::control<QWidget>(this, IDC_LASTNAME))
        last->setFocus(Qt::OtherFocusReason);
}

QString CFormPatienInformation::IncompleteSsnMessage()
{
    return PatientRecords::IncompleteSsnText();
}

void CFormPatienInformation::OnSave()
{
    SaveTyped();
}

bool CFormPatienInformation::SaveTyped()
{
    if (m_bNotRead) {
        zshared::ReportNotRead(QStringLiteral("The patient's record"), QStringLiteral("the patient was chosen"),
                               QStringLiteral("Please choose the patient again."), window());
        return false;
    }
    // The step that failed names the failure: the duplicate check, the write
    // or the command itself.
    zshared::RoutineTexts routine{QString(), QStringLiteral("Unhandle exceptions - Save -")};
    try {
        // A typed date or number that is not whole is refused, never stored
        // as empty; a doctor or source that is no entry, never stored as the
        // one chosen before. The cursor may still be in the box (a question
        // answered without leaving it).
        if (!SettleDoctor() || !SettleReferral() || !zui::settleTypedBoxes(this))
            return false;
        auto *ssn = qobject_cast<zui::MaskEdit *>(m_pFieldControls[ColSSN]);
        const int ssnDigits = ssn ? int(ssn->clipText().size()) : 0;
        if (ssnDigits != 0 && ssnDigits != 9) {
            zui::messageBox(IncompleteSsnMessage(), zui::MbOk | zui::MbIconExclamation);
            ssn->setFocus();
            return false;
        }
        TakeFields();
        if (m_values.at(ColLastName).isEmpty() || m_values.at(ColFirstName).isEmpty()) {
            zui::messageBox(QStringLiteral("Please fill out all the highlighted fields."));
            return false;
        }
        routine = {QStringLiteral("Error in Add "), QStringLiteral("Unhandle exceptions - Add ")};
        if (Add() != AddGoOn)
            return false;
        routine = {QStringLiteral("Error in Save routine"), QStringLiteral("Unhandle exceptions - in Save routine -")};
        if (!Save(m_bNewPatient))
            return false;
        TakeLoadedValues();
        Host()->RaiseChangeFlags();
        update();
        return true;
    } catch (const std::exception &e) {
        // Nothing was stored (the check and the write each read or write as
        // a whole): what was typed stays in the fields, and Save stores it
        // once the cause has gone. One box says so.
        zshared::ReportNotSaved(e, routine, QStringLiteral("The patient's information"), window());
        return false;
    }
}

void CFormPatienInformation::OnClose()
{
    if (!PromptToLeave())
        return;
    m_bNewPatient = false;
    hide();
}

void CFormPatienInformation::OnDelete()
{
    TakeFields();
    if (m_values.at(ColLastName).isEmpty() || m_values.at(ColFirstName).isEmpty() || !Host()->IsPatientSelected()) {
        zui::messageBox(QStringLiteral("Must have a proper record with first and last name to delete"));
        return;
    }
    if (!Host()->ConfirmErase(this, QStringLiteral("This command will permanently remove a patient record from "
                                                   "the database.\n\n Need to have Administrative access level "
                                                   "to proceed.")))
        return;
    PatientRecords::Deleted deleted;
    try {
        deleted = Delete();
    } catch (const std::exception &) {
        // Delete has told the user; nothing was deleted.
        return;
    }
    // The patient is gone, with what was typed for it: the screen is empty
    // for a new one, and nothing is left to be asked about.
    StartNewPatient();
    Host()->RaiseChangeFlags();
    zui::messageBox(PatientRecords::DeletedText(deleted));
}

// ---- table operations

int CFormPatienInformation::Add()
{
    zdb::Database db = Host()->OpenDatabase();
    bool asNew = false;
    // A failure of the check is the save's: told once by it.
    PatientRecords::CheckScope scope;
    scope.callerTellsFailure = true;
    const int result = PatientRecords::CheckDuplicates(db, TypedIdentity(), m_loaded,
                                                       PatientRecords::AddAsNewQuestion(), &asNew, scope);
    // Only a different middle initial, and the user wants a new patient:
    // the save inserts, also when a loaded patient was shown.
    if (asNew)
        m_bNewPatient = true;
    return result;
}

bool CFormPatienInformation::Save(bool newPatient)
{
    // Fields typed here that another workstation changed meanwhile: told
    // once the save is done, with what it had stored.
    QList<zshared::FieldChangedElsewhere> elsewhere;
    // Another workstation's changes in the fields left alone here are
    // shown once the save is done.
    bool showStored = false;
    try {
        TakeFields();
        zdb::Database db = Host()->OpenDatabase();
        if (newPatient) {
            QVariantList values(m_values.cbegin(), m_values.cend());
            const QDateTime entered(Today(), QTime(0, 0));
            values[ColEntryDate] = entered;
            QString problem;
            const QString id = PatientRecords::Insert(db, values, &problem, m_loaded, PatientRecords::CheckScope());
            if (id.isEmpty()) {
                zui::messageBox(problem);
                return false;
            }
            m_values[ColID] = id;
            m_values[ColEntryDate] = zdb::dateToText(entered);
            m_pEntryDate->setText(m_values.at(ColEntryDate));
        } else {
            QVariantList values(m_values.cbegin(), m_values.cend());
            if (m_values.at(ColEntryDate).isEmpty())
                values[ColEntryDate] = QDateTime::currentDateTime();
            // One transaction from the look at the stored row to the write:
            // what another workstation changed meanwhile in the fields left
            // alone here stays, what was typed here is written.
            zdb::Transaction transaction(db);
            const zshared::RowAsRead::Written written = PatientRecords::Update(db, m_values.at(ColID), columnNames(),
                                                                               values, m_asRead, &elsewhere);
            transaction.commit();
            showStored = written.keptTheirs;
        }
        // What is stored now is what the next save writes over.
        if (!showStored)
            RememberStoredRow(db);
        m_bNewPatient = false;
        // What is shown is what is stored now.
        m_shown.markUnchanged();
    } catch (const zdb::DbError &e) {
        if (dynamic_cast<const zshared::PatientRemovedError *>(&e)) {
            // Another workstation deleted the patient: nothing is written;
            // the user is told once and the patient's screens are emptied.
            zshared::ReportFailure(e, QString());
            return false;
        }
        // Told by the save that called.
        throw;
    }
    // The patient is stored: a patient list that cannot be read now tells
    // that itself, and is no failed save.
    try {
        Host()->FillPatientList(m_values.at(ColID));
    } catch (const std::exception &) {
    }
    if (showStored) {
        // A copy: the load empties the fields first.
        const QString id = m_values.at(ColID);
        LoadPatient(id);
    }
    zshared::TellChangedElsewhere(elsewhere, window());
    return true;
}

PatientRecords::Deleted CFormPatienInformation::Delete()
{
    if (!Host()->IsPatientSelected())
        return {};
    const QString id = Host()->CurrentPatientId();
    PatientRecords::Deleted deleted;
    try {
        zdb::Database db = Host()->OpenDatabase();
        deleted = PatientRecords::Delete(db, Host()->DataFolder(), id);
    } catch (const std::exception &e) {
        // Nothing was deleted: the screen stays on the patient.
        zshared::ReportFailure(e, QStringLiteral("Error in Delete --Form Patient Info-- routine"),
                               QStringLiteral("Unhandle exceptions in Delete --Form Patient Info-- routine"));
        throw;
    }
    // Deleted, whatever the next start is left to do: the selectors let the
    // patient go.
    Host()->PatientDeleted(id);
    return deleted;
}

// ---- events

void CFormPatienInformation::OnReferralKeyDown(int &keyCode, int &)
{
    const QString text = m_pReferrals->text();
    const int entry = m_pReferrals->findItem(text, 0, 0, Qt::CaseSensitive);
    m_bNewReferral = entry < 0;
    if (keyCode != zui::VirtualKey::Return)
        return;
    keyCode = 0;
    if (entry >= 0) {
        m_strKeptReferral.clear();
        SelectEntry(m_pReferrals, entry);
        return;
    }
    // An empty text is no source.
    if (text.isEmpty())
        return;
    try {
        zdb::Database db = Host()->OpenDatabase();
        db.addRow(QStringLiteral("Referrals"), {QStringLiteral("Source")}, {text});
        FillReferralList(db);
        m_strKeptReferral.clear();
        SelectEntry(m_pReferrals, m_pReferrals->findItem(text, 0, 0, Qt::CaseSensitive));
        m_bNewReferral = false;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions - referral source keydown-"));
    }
}

void CFormPatienInformation::OnReferralSelected()
{
    const int i = m_pReferrals->currentIndex();
    if (i >= 0)
        m_strKeptReferral.clear();
    m_nReferralIndex = i >= 0 ? i : -5;
    m_values[ColReferralSource] = i >= 0 ? m_pReferrals->itemText(i) : QString();
}

void CFormPatienInformation::OnReferralLeft()
{
    if (zui::canTellRefusal(m_pReferrals))
        SettleReferral();
}

bool CFormPatienInformation::SettleReferral()
{
    const QString text = m_pReferrals->text();
    m_bNewReferral = m_pReferrals->findItem(text, 0, 0, Qt::CaseSensitive) < 0;
    const QString chosen = m_nReferralIndex >= 0 ? m_pReferrals->itemText(m_nReferralIndex) : m_strKeptReferral;
    const bool refused = m_bNewReferral && !text.isEmpty() && text != chosen;
    SelectEntry(m_pReferrals, m_nReferralIndex);
    // The box shows the source it keeps while the user reads why the typed
    // one was not taken, and the cursor goes back to type it again.
    if (refused)
        zui::tellRefusedText(m_pReferrals, QStringLiteral("This is a new referral source entry.  \nPlease retype the "
                                                          "information and press ENTER to add it to the list."));
    return !refused;
}

void CFormPatienInformation::OnDoctorSelected()
{
    const int i = m_pDoctors->currentIndex();
    if (i >= 0)
        m_strKeptDoctor.clear();
    m_nDoctorIndex = i >= 0 ? i : -5;
    m_values[ColDoctor] = i >= 0 ? m_pDoctors->itemText(i) : QString();
}

void CFormPatienInformation::OnDoctorKeyDown(int &keyCode, int &)
{
    if (keyCode != zui::VirtualKey::Return)
        return;
    keyCode = 0;
    const int entry = m_pDoctors->findItem(m_pDoctors->text(), 0, 0, Qt::CaseSensitive);
    if (entry < 0)
        return;
    m_strKeptDoctor.clear();
    SelectEntry(m_pDoctors, entry);
}

void CFormPatienInformation::OnDoctorLeft()
{
    // Left while the window goes or waits behind another: the typing stays
    // to be settled when the box is left for good, or by Save.
    if (zui::canTellRefusal(m_pDoctors))
        SettleDoctor();
}

bool CFormPatienInformation::SettleDoctor()
{
    // A doctor typed in full (or completed by the box) is chosen on leaving
    // as by Enter: Tab never drops the name the box shows.
    const QString typed = m_pDoctors->text();
    const int entry = m_pDoctors->findItem(typed, 0, 0, Qt::CaseSensitive);
    if (entry >= 0 && entry != m_nDoctorIndex) {
        m_strKeptDoctor.clear();
        SelectEntry(m_pDoctors, entry);
        return true;
    }
    const QString chosen = m_nDoctorIndex >= 0 ? m_pDoctors->itemText(m_nDoctorIndex) : m_strKeptDoctor;
    const bool refused = entry < 0 && !typed.trimmed().isEmpty() && typed != chosen;
    SelectEntry(m_pDoctors, m_nDoctorIndex);
    // Another name is told in a message, not in a note that the Tab closes,
    // while the box shows the doctor it keeps; the cursor goes back to it.
    if (refused)
        zui::tellRefusedText(m_pDoctors,
                             zshared::WithStaffListHint(PatientRecords::NoSuchDoctorText(typed),
                                                        m_pDoctors->count() == 0, CEmployeeList::Doctors()));
    return !refused;
}

// ---- date of birth and age

QDate CFormPatienInformation::Today() const
{
    return QDate::currentDate();
}

int CFormPatienInformation::AgeOn(const QDate &birth, const QDate &today)
{
    int age = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --age;
    return age;
}

void CFormPatienInformation::ShowAge(const QDate &birth)
{
    m_values[ColAge] = QString::number(AgeOn(birth, Today()));
    m_pAge->setText(m_values.at(ColAge));
}

void CFormPatienInformation::InvalidBirthDate(bool clearPicker)
{
    m_values[ColAge].clear();
    m_values[ColDateOfBirth].clear();
    {
        m_pAge->setText(QString());
        m_pBirthDateText->setText(QString());
        if (clearPicker)
            m_pBirthDate->clear();
    }
    zui::messageBox(QStringLiteral(" Invalid date entered. Please reenter a proper date "));
}

void CFormPatienInformation::OnBirthDatePicked()
{
    TakeFields();
    const QDate birth = m_pBirthDate->value();
    if (!birth.isValid()) {
        // Emptied by the user (to type another): no age, and nothing to complain of.
        m_values[ColAge].clear();
        m_pAge->setText(QString());
        m_pBirthDateText->setText(QString());
        return;
    }
    if (birth.year() <= 0 || birth.year() >= Today().year()) {
        InvalidBirthDate(true);
        return;
    }
    {
        m_pBirthDateText->setText(m_pBirthDate->text());
    }
    ShowAge(birth);
}

void CFormPatienInformation::OnBirthDateText()
{
    TakeFields();
    const QDate birth = QDate::fromString(m_pBirthDateText->text(), QStringLiteral("MM/dd/yyyy"));
    if (!birth.isValid() || birth.year() <= 0 || birth.year() >= Today().year()) {
        InvalidBirthDate(false);
        return;
    }
    ShowAge(birth);
}
