#include "scheduler/dialogs/CDlgRoomAppointment.h"

#include "scheduler/core/AppointmentStore.h"
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgPatient.h"
#include "scheduler/dialogs/PatientReports.h"

#include "platform/text/PlainText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ReadableInk.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "platform/ui/WindowOwner.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using zui::ControlKind;
using AppointmentLists::PatientListRow;

// Template 145.
static const zui::DialogResource Room145{
    145, QString(), 300, 295,
    {
        {1118, ControlKind::Text3D, QString(), 7, 5, 286, 14},
        {-1, ControlKind::Static, QStringLiteral("Doctor : "), 7, 25, 50, 8},
        {1201, ControlKind::DropList, QString(), 60, 23, 150, 12},
        {-1, ControlKind::Static, QStringLiteral("Patient :"), 7, 42, 50, 8},
        {1202, ControlKind::PvComboBox, QString(), 60, 40, 233, 12, zui::ReadOnly},
        // The patient's particulars, from the patient list.
        {-1, ControlKind::Static, QStringLiteral("Phone: "), 7, 59, 50, 8},
        {1206, ControlKind::Edit, QString(), 60, 57, 90, 12, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Age : "), 158, 59, 22, 8},
        {1115, ControlKind::Edit, QString(), 182, 57, 25, 12, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Sex: "), 215, 59, 18, 8},
        {1124, ControlKind::Edit, QString(), 235, 57, 58, 12, zui::ReadOnly},
        {1026, ControlKind::Static, QStringLiteral("Date From :"), 7, 76, 50, 8},
        {1203, ControlKind::DateEdit, QString(), 60, 74, 80, 12},
        {-1, ControlKind::Static, QStringLiteral("Start Time  :"), 148, 76, 45, 8},
        {1204, ControlKind::DropList, QString(), 195, 74, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Duration :"), 7, 93, 50, 8},
        {1205, ControlKind::DropList, QString(), 60, 91, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Procedure :"), 7, 110, 50, 8},
        {1207, ControlKind::MultiEdit, QString(), 60, 108, 233, 34, zui::WantReturn | zui::VScroll, 254},
        {-1, ControlKind::Static, QStringLiteral("Anesthesiologist : "), 7, 149, 62, 8},
        {1208, ControlKind::DropList, QString(), 70, 147, 95, 12},
        {-1, ControlKind::Static, QStringLiteral("Anesthesia Type:"), 171, 149, 58, 8},
        {1209, ControlKind::DropList, QString(), 230, 147, 63, 12},
        {-1, ControlKind::Static, QStringLiteral("Comments: "), 7, 166, 50, 8},
        {1210, ControlKind::MultiEdit, QString(), 60, 164, 233, 34, zui::WantReturn | zui::VScroll, 254},
        // Carries the booking's check-in through; a cancel clears it.
        {1012, ControlKind::CheckBox, QStringLiteral("Checked"), 60, 204, 60, 10, zui::Hidden},
        {1211, ControlKind::CheckBox, QStringLiteral("Confirmed"), 60, 204, 60, 10},
        {1212, ControlKind::CheckBox, QStringLiteral("Canceled"), 130, 204, 60, 10},
        {1213, ControlKind::RadioButton, QStringLiteral("Single"), 60, 221, 45, 10},
        {1214, ControlKind::RadioButton, QStringLiteral("Multiple"), 110, 221, 45, 10},
        {1027, ControlKind::Static, QStringLiteral("Date To:"), 7, 238, 50, 8},
        {1215, ControlKind::DateEdit, QString(), 60, 236, 80, 12},
        {1028, ControlKind::Static, QStringLiteral("How Often:"), 150, 238, 38, 8},
        {1216, ControlKind::DropList, QString(), 190, 236, 70, 12},
        {1053, ControlKind::PushButton, QStringLiteral("Background Color"), 200, 202, 93, 14},
        {1055, ControlKind::PushButton, QStringLiteral("Add/Modify Patients"), 200, 219, 93, 14},
        {1054, ControlKind::PushButton, QStringLiteral("View Patient Profile"), 200, 253, 93, 14},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 243, 273, 50, 15},
        {1217, ControlKind::PushButton, QStringLiteral("Delete"), 125, 273, 50, 15},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 273, 50, 15},
    }};

using D = CDlgRoomAppointment;
const zui::EventTable<D> D::Events{
    {D::IDC_SAVE, &QPushButton::clicked, &D::OnSave},
    {D::IDC_DELETE, &QPushButton::clicked, &D::OnDelete},
    {D::IDC_CLOSE, &QPushButton::clicked, &D::OnCancel},
    {D::IDC_COLOR, &QPushButton::clicked, &D::OnBackgroundColor},
    {D::IDC_NEWPATIENT, &QPushButton::clicked, &D::OnNewPatient},
    {D::IDC_PROFILE, &QPushButton::clicked, &D::OnPatientProfile},
    {D::IDC_DOCTOR, &QComboBox::currentIndexChanged, &D::OnSelChangeDoctor},
    {D::IDC_PATIENT, &zui::PvComboBox::selectionChanged, &D::OnSelChangePatient},
    {D::IDC_SINGLE, &QRadioButton::clicked, &D::OnSingle},
    {D::IDC_MULTIPLE, &QRadioButton::clicked, &D::OnMultiple},
    {D::IDC_HOWOFTEN, &QComboBox::currentIndexChanged, &D::OnSelChangeHowOften},
    {D::IDC_DATETO, &zui::DateEdit::changed, &D::OnChangeDateTo},
    {D::IDC_CONFIRMED, &QCheckBox::clicked, &D::OnConfirmedClicked},
    {D::IDC_CHECKEDIN, &QCheckBox::clicked, &D::OnStateClicked},
    {D::IDC_CANCELED, &QCheckBox::clicked, &D::OnStateClicked},
};

namespace {

// Operating-room bookings are the doctors' and the surgeons'.
const zshared::StaffList Doctors{QStringLiteral("doctor"), {QStringLiteral("Doctor"), QStringLiteral("Surgeon")},
                                 zshared::SuiteProgram::Scheduler};
const zshared::StaffList Anesthesiologists{QStringLiteral("anesthesiologist"), {QStringLiteral("Anesthesiologist")},
                                           zshared::SuiteProgram::Scheduler};

// "Last, First MI" of the staff rows whose title is one of titles, with the
// row's colour (white when none or below 100).
QList<QPair<QString, long>> staffWithTitle(const EmployeeTable &staff, const QStringList &titles)
{
    QList<QPair<QString, long>> list;
    for (int r = 0; r < staff.GetRowCount(); ++r) {
        if (!titles.contains(staff.GetCellText(r, EmployeeTable::Title).trimmed().toLower()))
            continue;
        const QString name = ztext::withoutTrailingBlanks(staff.GetCellText(r, EmployeeTable::LastName)
                                                          + QStringLiteral(", ")
                                                          + staff.GetCellText(r, EmployeeTable::FirstName)
                                                          + QLatin1Char(' ') + staff.GetCellText(r, EmployeeTable::MI));
        bool ok = false;
        const long colour = staff.GetCellText(r, EmployeeTable::Color).toLong(&ok);
        list.append({name, ok && colour >= 100 ? colour : StatusColors::White});
    }
    return list;
}

// The tables keep at most 254 characters of a text, its lines separated by CR LF.
QString storedText(const QPlainTextEdit *box)
{
    return box->toPlainText().left(254).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QColor fromColorRef(long c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

CDlgRoomAppointment::CDlgRoomAppointment()
    : CDlgRoomAppointmentBase(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Room145);
    // Made without a parent (the view disables its window while a booking
    // is open, and a parent would take this window with it): it stays above
    // the scheduler's window all the same.
    zui::keepAboveOwner(this, [this]() -> QWidget * { return m_pView; });
    setFixedSize(size());
    zui::bindControls<QComboBox>(this, {{IDC_DOCTOR, &m_pDoctor}, {IDC_START, &m_pStart}, {IDC_DURATION, &m_pDuration},
                                        {IDC_ANESTHESIOLOGIST, &m_pAnesthesiologist}, {IDC_ANESTHESIA, &m_pAnesthesia},
                                        {IDC_HOWOFTEN, &m_pHowOften}});
    zui::bindControl(this, IDC_PATIENT, m_pPatient);
    zui::bindControls<zui::DateEdit>(this, {{IDC_DATE, &m_pDate}, {IDC_DATETO, &m_pDateTo}});
    zui::bindControls<QLineEdit>(this, {{IDC_PHONE, &m_pPhone}, {IDC_AGE, &m_pAge}, {IDC_SEX, &m_pSex}});
    zui::bindControl(this, IDC_COLOR, m_pColour);
    zui::bindControls<QPlainTextEdit>(this, {{IDC_PROCEDURE, &m_pProcedure}, {IDC_COMMENTS, &m_pComments}});
    zui::bindControls<QCheckBox>(
        this, {{IDC_CHECKEDIN, &m_pCheckedIn}, {IDC_CONFIRMED, &m_pConfirmed}, {IDC_CANCELED, &m_pCanceled}});
    zui::bindControl(this, IDC_TITLE, m_pTitle);
    m_pTitle->setBold(true);
    setWindowTitle(QStringLiteral("Operating Room Appointment"));
    zui::bindControls<QRadioButton>(this, {{IDC_SINGLE, &m_pSingle}, {IDC_MULTIPLE, &m_pMultiple}});
    zui::bindControls<QLabel>(this, {{IDC_DATELABEL, &m_pDateLabel}, {IDC_DATETOLABEL, &m_pDateToLabel},
                                     {IDC_HOWOFTENLABEL, &m_pHowOftenLabel}});
    m_pHowOften->addItems({QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")});
    zui::connectEvents(this, Events);
    // Enter saves nothing.
    zui::enterPressesNoButton(this);
    // The booking mode, the repetition and the Date To stay from one
    // booking to the next: Cancel loses none of them.
    for (QWidget *kept : std::initializer_list<QWidget *>{m_pSingle, m_pMultiple, m_pDateTo, m_pHowOften})
        m_shown.leaveOut(kept);
    m_shown.alsoRead([this] { return QVariant(qlonglong(m_crBackColor)); });
    zui::askBeforeDroppingChanges(this, [this] { return isVisible() && m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { OnSave(); });
    // Escape does nothing either (a key meant for a list or a box never
    // drops the booking): the booking ends by its buttons, or by the close
    // box that the desktop adds, which is Cancel and asks first when
    // something was changed. Installed after the question, so that Escape
    // never reaches it.
    zui::keysNeverEndMainWindow(this, false);
    // The booking's patient deleted at another workstation: the dialog
    // shows no patient (a room booking may go without one).
    zshared::PatientWatch::Watch(
        this, [this] { return m_strPatientId; },
        [this] {
            {
                const QSignalBlocker quiet(m_pPatient);
                m_pPatient->setCurrentIndex(-1);
            }
            const bool building = m_bBuilding;
            m_bBuilding = false;
            OnSelChangePatient();
            m_bBuilding = building;
            // Nothing of the patient stays to be stored with the booking:
            // a choice of no patient keeps the address, a removal does not.
            m_strEmail.clear();
        });
}

CDlgRoomAppointment::~CDlgRoomAppointment() = default;

void CDlgRoomAppointment::Initialize()
{
    const zshared::OneReadFailureMessage once;
    try {
        // The staff dialog may have read the patients already.
        if (m_pView->PatientRows())
            ShowPatientRows();
        else
            BuildPatientList();
    } catch (const std::exception &e) {
        // A read that failed told it itself; the lists are filled on.
        if (!zshared::OneReadFailureMessage::Told())
            zshared::ReportFailure(e, QStringLiteral("Error Appointment dialog intilize -e"),
                                   QStringLiteral("Error Appointment dialog intilize"));
    }
    m_bBuilding = true;
    m_pDoctor->clear();
    for (const auto &[name, colour] : staffWithTitle(m_pView->m_gridEmployees, Doctors.lookedFor()))
        m_pDoctor->addItem(name, qlonglong(colour));
    m_pDoctor->setCurrentIndex(-1);
    // Staff with another title ("Dr.", say) are not in it: an empty list
    // says which titles it takes.
    zshared::ShowStaffListHint(m_pDoctor, m_pDoctor->count() == 0, Doctors);
    m_pAnesthesiologist->clear();
    m_pAnesthesiologist->addItem(QString());
    for (const auto &[name, colour] : staffWithTitle(m_pView->m_gridEmployees, Anesthesiologists.lookedFor()))
        m_pAnesthesiologist->addItem(name);
    m_pAnesthesia->clear();
    m_pAnesthesia->addItem(QString());
    m_pAnesthesia->addItems(m_pView->m_strAnesthesiaTypes);
    const long slot = m_pView->Schedule()->SlotMinutes();
    m_pStart->clear();
    m_pStart->addItems(AppointmentLists::startTimes(m_dtDayStart, m_nHours, slot));
    m_pDuration->clear();
    m_pDuration->addItems(AppointmentLists::durations(m_nHours, slot));
    // A single booking to begin with; what the user makes of the booking
    // mode afterwards stays for the next booking.
    ShowBookingMode(0);
    m_pDateLabel->setText(QStringLiteral("Date: "));
    m_pHowOften->setCurrentIndex(m_nHowOften);
    m_bBuilding = false;
}

void CDlgRoomAppointment::ShowColour()
{
    const QColor back = fromColorRef(m_nShownColour);
    // The caption stays readable on any colour: black on the yellow of a
    // confirmation, white on a dark one.
    m_pColour->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2;").arg(back.name(), zui::readableInkOn(back).name()));
}

void CDlgRoomAppointment::OnSelChangeDoctor()
{
    if (m_bBuilding || m_pDoctor->currentIndex() < 0)
        return;
    m_strDoctor = m_pDoctor->currentText();
    const QVariant colour = m_pDoctor->currentData();
    m_crBackColor = colour.isValid() && colour.toLongLong() >= 100 ? long(colour.toLongLong()) : StatusColors::White;
    m_nShownColour = m_crBackColor;
    ShowColour();
}

void CDlgRoomAppointment::OnSelChangePatient()
{
    if (m_bBuilding)
        return;
    const int row = m_pPatient->count() > 0 ? m_pPatient->currentIndex() : -1;
    if (row < 0) {
        m_strPatientName.clear();
        m_strPatientId.clear();
        m_strPhone.clear();
        m_strSex.clear();
        m_strAge.clear();
        m_strType.clear();
    } else {
        const PatientListRow p = AppointmentLists::patientRow(m_pPatient, row);
        m_strPatientId = p.id;
        m_strPatientName = p.name;
        m_strPhone = p.phone;
        m_strSex = p.sex;
        m_strAge = p.age;
        m_strEmail = p.email;
    }
    ShowPatient();
}

void CDlgRoomAppointment::ShowPatient()
{
    m_pPhone->setText(m_strPhone);
    m_pAge->setText(m_strAge);
    m_pSex->setText(m_strSex);
    for (QLineEdit *box : {m_pPhone, m_pAge, m_pSex})
        box->setCursorPosition(0);
}

void CDlgRoomAppointment::OnNewPatient()
{
    try {
        CDlgPatient patient(m_pView->DataFolder(), this);
        patient.m_strPatientId = m_pPatient->currentIndex() >= 0
                                     ? m_pPatient->itemText(m_pPatient->currentIndex(), PatientListRow::Id)
                                     : QString();
        if (patient.DoModal() != IDOK)
            return;
        // The build hands its rows to the staff dialog too.
        try {
            BuildPatientList();
        } catch (const std::exception &) {
        }
        m_pPatient->setCurrentIndex(AppointmentLists::findPatientRow(m_pPatient, patient.m_strPatientId));
        m_pView->RaisePatientChange();
    } catch (const std::exception &) {
    }
}

PatientReports::ProfileSheet CDlgRoomAppointment::ProfileSheet() const
{
    return {m_pDoctor->currentText(), m_pDate->value().toString(QStringLiteral("MM/dd/yyyy")), storedText(m_pProcedure),
            storedText(m_pComments)};
}

QString CDlgRoomAppointment::WritePatientProfilePdf()
{
    const int row = m_pPatient->currentIndex();
    const QString id = row >= 0 ? m_pPatient->itemText(row, PatientListRow::Id) : QString();
    COrvoAppointmentApp *app = COrvoAppointmentApp::instance();
    return PatientReports::writeProfile(m_pView->DataFolder(), id, ProfileSheet(), app ? app->RequestBlock() : nullptr,
                                        font());
}

void CDlgRoomAppointment::OnPatientProfile()
{
    // A profile of nobody would be a blank sheet handed on as a patient's.
    if (m_pPatient->currentIndex() < 0) {
        zui::messageBox(QStringLiteral("Please select a patient first"), zui::MbOk, QString(), this);
        return;
    }
    try {
        const QString pdf = WritePatientProfilePdf();
        if (!pdf.isEmpty())
            PatientReports::startReportProgram(m_pView->DataFolder(), pdf);
    } catch (const std::exception &) {
    }
}

void CDlgRoomAppointment::OnBackgroundColor()
{
    const QColor chosen = QColorDialog::getColor(Qt::black, this, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return;
    const long c = long(chosen.red()) | (long(chosen.green()) << 8) | (long(chosen.blue()) << 16);
    m_crBackColor = c;
    if (c == StatusColors::CheckedIn || c == StatusColors::Confirmed || c == StatusColors::Canceled) {
        // The user's choice stands, but a status colour would pass the
        // booking off as checked in, confirmed or cancelled: the button
        // does not take it, and the user is told.
        zui::messageBox(QStringLiteral("The selected color is one of the predefined colors,\nfor checkin, confirmation "
                                       "and cancel.\nPlease select a different color."),
                        zui::MbOk, QString(), this);
        return;
    }
    m_nShownColour = c;
    ShowColour();
}

void CDlgRoomAppointment::BuildPatientList()
{
    const QString keep = m_pPatient->currentIndex() >= 0
                             ? m_pPatient->itemText(m_pPatient->currentIndex(), PatientListRow::Id)
                             : QString();
    const bool unchanged = m_shown.isMarked() && !m_shown.isChanged();
    AppointmentLists::buildPatientList(m_pView, m_pPatient, QStringLiteral("Setup patient list for ROOMS..."),
                                       m_bBuilding, m_nPatientCount);
    ShowPatientAgain(keep, unchanged);
}

void CDlgRoomAppointment::ShowPatientAgain(const QString &patientId, bool unchanged)
{
    const int row = AppointmentLists::findPatientRow(m_pPatient, patientId);
    {
        const QSignalBlocker quiet(m_pPatient);
        m_pPatient->setCurrentIndex(row);
    }
    // The patient as the list shows them now, changed at another
    // workstation meanwhile or not: the boxes show what Save stores. Gone
    // from the list (deleted elsewhere): the booking keeps the patient until
    // the reload has told the user and emptied the dialog.
    if (row >= 0)
        OnSelChangePatient();
    // What another workstation stored of the patient (the name the list
    // shows) is no change of the user's: no question on Cancel about it.
    if (unchanged)
        m_shown.markUnchanged();
}

void CDlgRoomAppointment::ShowPatientRows()
{
    const QString keep = m_pPatient->currentIndex() >= 0
                             ? m_pPatient->itemText(m_pPatient->currentIndex(), PatientListRow::Id)
                             : QString();
    const bool unchanged = m_shown.isMarked() && !m_shown.isChanged();
    m_bBuilding = true;
    AppointmentLists::showPatientRows(m_pPatient, m_pView->PatientRows());
    m_nPatientCount = m_pView->PatientRecords();
    m_bBuilding = false;
    ShowPatientAgain(keep, unchanged);
}

void CDlgRoomAppointment::SetupAppointment()
{
    m_bBuilding = true;
    m_pTitle->setCaption(m_strTitle);
    AppointmentLists::selectText(m_pDoctor, m_strDoctor);
    AppointmentLists::selectText(m_pAnesthesiologist, m_strAnesthesiologist);
    AppointmentLists::selectText(m_pAnesthesia, m_strAnesthesiaType);
    const int row = m_strPatientId.isEmpty() ? -1 : AppointmentLists::findPatientRow(m_pPatient, m_strPatientId);
    if (!m_strPatientId.isEmpty() && row < 0 && !m_strPatientName.isEmpty())
        zui::messageBox(QStringLiteral("This patient has been removed from the database."));
    m_pPatient->setCurrentIndex(row);
    // The patient's particulars as they are now; a patient no longer in
    // the list keeps the booking's stored ones.
    m_bBuilding = false;
    if (row >= 0 || m_strPatientId.isEmpty())
        OnSelChangePatient();
    m_bBuilding = true;
    m_pDate->setValue(m_dtDate);
    const QString start = zui::ScheduleItem::formatStart(m_dtStart);
    if (m_pStart->findText(start) < 0 && !start.isEmpty())
        m_pStart->addItem(start);
    AppointmentLists::selectText(m_pStart, start);
    const QString duration = AppointmentLists::durationText(m_nDuration);
    if (m_pDuration->findText(duration) < 0)
        m_pDuration->addItem(duration);
    AppointmentLists::selectText(m_pDuration, duration);
    ShowPatient();
    m_pProcedure->setPlainText(ztext::withLineFeeds(m_strProcedure));
    m_pComments->setPlainText(ztext::withLineFeeds(m_strComments));
    m_pCheckedIn->setChecked(m_bCheckIn);
    m_pConfirmed->setChecked(m_bConfirmed);
    m_pCanceled->setChecked(m_bCanceled);
    // The booking mode, the repetition and the Date To are the user's from
    // the last booking. A Date To never given starts at the first booking's
    // date rather than at none.
    if (!m_pDateTo->value().isValid())
        m_pDateTo->setValue(m_dtDate);
    m_bBuilding = false;
    m_nShownColour = m_crBackColor;
    ShowColour();
    // The booking as opened is where the user starts from.
    m_shown.markUnchanged();
}

void CDlgRoomAppointment::ShowBookingMode(int mode)
{
    m_nBookingMode = mode;
    const bool multiple = mode == 1;
    m_pSingle->setChecked(!multiple);
    m_pMultiple->setChecked(multiple);
    m_pDateLabel->setText(multiple ? QStringLiteral("Date From: ") : QStringLiteral("Date"));
    m_pDateToLabel->setText(multiple ? QStringLiteral("Date To: ") : QString());
    m_pHowOftenLabel->setText(multiple ? QStringLiteral("How often:") : QString());
    m_pDateTo->setVisible(multiple);
    m_pHowOften->setVisible(multiple);
}

void CDlgRoomAppointment::OnSingle()
{
    ShowBookingMode(0);
}

void CDlgRoomAppointment::OnSelChangeHowOften()
{
    m_nHowOften = m_pHowOften->currentIndex();
}

void CDlgRoomAppointment::OnChangeDateTo()
{
    m_dtDateTo = m_pDateTo->value();
}

void CDlgRoomAppointment::OnConfirmedClicked()
{
    AppointmentLists::clearMarksOfCancelled(m_pCanceled, m_pConfirmed, m_pCheckedIn, this);
}

void CDlgRoomAppointment::OnStateClicked()
{
    AppointmentLists::clearMarksOfCancelled(m_pCanceled, m_pConfirmed, m_pCheckedIn);
}

void CDlgRoomAppointment::OnMultiple()
{
    // A stored booking stays one booking; only a new one becomes a series.
    if (!m_bNewAppointment) {
        zui::messageBox(QStringLiteral("Current appointment cannot be modified for multiple schedules."));
        ShowBookingMode(0);
        return;
    }
    ShowBookingMode(1);
}

void CDlgRoomAppointment::OnSave()
{
    if (m_pDoctor->currentIndex() < 0) {
        zui::messageBox(
            zshared::WithStaffListHint(QStringLiteral("Please select a doctor"), m_pDoctor->count() == 0, Doctors));
        return;
    }
    // A stored booking stays one booking, whatever mode the dialog was
    // left in: it is updated where it stands.
    const bool multiple = m_pMultiple->isChecked() && m_bNewAppointment;
    m_dtDate = m_pDate->value();
    m_dtStart = zui::ScheduleItem::parseTime(m_pStart->currentText());
    m_nDuration = qMax(0L, AppointmentLists::durationMinutes(m_pDuration->currentText()));
    m_dtDateTo = m_pDateTo->value();
    m_nHowOften = m_pHowOften->currentIndex();
    // A series runs from its first date to its Date To, both booked; one
    // that ended before it began would book nothing at all.
    if (multiple && (!m_dtDateTo.isValid() || m_dtDateTo < m_dtDate)) {
        zui::messageBox(QStringLiteral("The Date To cannot be before the Date From."), zui::MbOk, QString(), this);
        return;
    }
    // Every date of a series counts, the shown ones and the stored others;
    // a single booking after the shown days is held against the stored ones
    // (the schedule knows only the days it shows).
    const zui::ScheduleControl *schedule = m_pView->Schedule();
    bool conflict = schedule->ConflictChecker().HasConflict(m_dtDate, m_strRoom, m_dtStart, m_nDuration,
                                                            qlonglong(m_nItemIndex));
    const bool afterShown = schedule->LastDate().isValid() && m_dtDate > schedule->LastDate();
    if ((!conflict && multiple) || (!multiple && afterShown)) {
        try {
            const long step = m_nHowOften == 0 ? 1 : m_nHowOften == 1 ? 7 : 28;
            const QList<QDate> dates = multiple ? AppointmentStore::seriesDates(m_dtDate, m_dtDateTo, step)
                                                : QList<QDate>{m_dtDate};
            // A stored booking being changed is not in its own way.
            const AppointmentRecord *own = m_bNewAppointment ? nullptr : &m_pView->m_snapshot;
            conflict = !AppointmentStore(m_pView->DataFolder())
                            .roomConflicts(m_strRoom, dates, m_dtStart, m_nDuration, own)
                            .isEmpty();
        } catch (const std::exception &e) {
            // What cannot be read cannot be written either: told once, the
            // dialog stays for Save again.
            zshared::ReportNotSaved(e, zshared::RoutineTexts(QStringLiteral("Error in check conflict ")),
                                    COrvoAppointmentView::BookingName(AppointmentStore::Entry::Room), this);
            return;
        }
    }
    if (conflict) {
        QApplication::beep();
        if (zui::messageBox(QStringLiteral("There is conflict in the selected time slot.\nDo you wish to continue ?"),
                            zui::MbYesNo | zui::MbIconQuestion)
            != zui::IdYes)
            return;
    }
    // The view asks again only about a booking it finds stored meanwhile.
    m_bConflictAccepted = conflict;
    const int row = m_pPatient->currentIndex();
    if (row >= 0 && row < m_pPatient->count()) {
        const PatientListRow p = AppointmentLists::patientRow(m_pPatient, row);
        m_strPatientId = p.id;
        m_strPatientName = p.name;
        m_strPhone = p.phone;
        m_strEmail = p.email;
        m_strAge = p.age;
        m_strSex = p.sex;
    }
    m_strDoctor = m_pDoctor->currentText();
    m_strAnesthesiologist = m_pAnesthesiologist->currentText();
    m_strAnesthesiaType = m_pAnesthesia->currentText();
    m_strProcedure = storedText(m_pProcedure);
    m_strComments = storedText(m_pComments);
    m_bCheckIn = m_pCheckedIn->isChecked();
    m_bConfirmed = m_pConfirmed->isChecked();
    m_bCanceled = m_pCanceled->isChecked();
    m_nBookingMode = m_pMultiple->isChecked() ? 1 : 0;
    // No booking for a patient deleted at another workstation meanwhile (a
    // room may be held without one).
    try {
        if (!m_strPatientId.isEmpty())
            zshared::RequirePatient(m_pView->DataFolder(), m_strPatientId);
    } catch (const std::exception &e) {
        zshared::ReportNotSaved(e, COrvoAppointmentView::BookingName(AppointmentStore::Entry::Room), this);
        return;
    }
    Finish(IDOK);
}

void CDlgRoomAppointment::OnDelete()
{
    if (zui::messageBox(QStringLiteral("Are you sure you want to delete this appoinment ?"),
                        zui::MbYesNo | zui::MbIconQuestion)
        != zui::IdYes)
        return;
    Finish(IDDELETE);
}

void CDlgRoomAppointment::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

void CDlgRoomAppointment::reject()
{
    Finish(IDCANCEL);
}

void CDlgRoomAppointment::Finish(int code)
{
    AppointmentLists::enableMainWindow(m_pView);
    hide();
    m_pView->SaveRoomAppointment(code, m_nItemIndex);
}
