#include "scheduler/dialogs/CDlgStaffAppointment.h"

#include "scheduler/core/COrvoAppointmentView.h"

#include "platform/text/PlainText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/suite/ReportFailure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using zui::ControlKind;

// Template 144.
static const zui::DialogResource Staff144{
    144, QString(), 300, 232,
    {
        {-1, ControlKind::Static, QStringLiteral("Patient"), 7, 9, 40, 8},
        {1201, ControlKind::PvComboBox, QString(), 50, 7, 243, 12, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Date"), 7, 26, 40, 8},
        {1202, ControlKind::DateEdit, QString(), 50, 24, 80, 12},
        {-1, ControlKind::Static, QStringLiteral("Start"), 140, 26, 30, 8},
        {1203, ControlKind::DropList, QString(), 172, 24, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Duration"), 7, 43, 40, 8},
        {1204, ControlKind::DropList, QString(), 50, 41, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Type"), 140, 43, 30, 8},
        {1205, ControlKind::DropList, QString(), 172, 41, 121, 12},
        {-1, ControlKind::Static, QStringLiteral("Phone"), 7, 60, 40, 8},
        {1206, ControlKind::Edit, QString(), 50, 58, 120, 12},
        {-1, ControlKind::Static, QStringLiteral("Reason"), 7, 77, 40, 8},
        {1207, ControlKind::MultiEdit, QString(), 50, 75, 243, 40, zui::WantReturn | zui::VScroll, 254},
        {-1, ControlKind::Static, QStringLiteral("Comments"), 7, 122, 40, 8},
        {1208, ControlKind::MultiEdit, QString(), 50, 120, 243, 40, zui::WantReturn | zui::VScroll, 254},
        {1209, ControlKind::CheckBox, QStringLiteral("Checked in"), 50, 167, 60, 10},
        {1210, ControlKind::CheckBox, QStringLiteral("Confirmed"), 120, 167, 60, 10},
        {1211, ControlKind::CheckBox, QStringLiteral("Canceled"), 190, 167, 60, 10},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 243, 210, 50, 15},
        {1212, ControlKind::PushButton, QStringLiteral("Delete"), 125, 210, 50, 15},
        {2, ControlKind::PushButton, QStringLiteral("Close"), 7, 210, 50, 15},
    }};

using D = CDlgStaffAppointment;
const zui::EventTable<D> D::Events{
    {D::IDC_SAVE, &QPushButton::clicked, &D::OnSave},
    {D::IDC_DELETE, &QPushButton::clicked, &D::OnDelete},
    {D::IDC_CLOSE, &QPushButton::clicked, &D::reject},
    {D::IDC_TYPE, &QComboBox::activated, &D::OnTypeChosen},
};

CDlgStaffAppointment::CDlgStaffAppointment()
    : CDlgStaffAppointmentBase(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Staff144);
    setFixedSize(size());
    zui::bindControl(this, IDC_PATIENT, m_pPatient);
    zui::bindControl(this, IDC_DATE, m_pDate);
    zui::bindControls<QComboBox>(this, {{IDC_START, &m_pStart}, {IDC_DURATION, &m_pDuration}, {IDC_TYPE, &m_pType}});
    zui::bindControl(this, IDC_PHONE, m_pPhone);
    zui::bindControls<QPlainTextEdit>(this, {{IDC_REASON, &m_pReason}, {IDC_COMMENTS, &m_pComments}});
    zui::bindControls<QCheckBox>(
        this, {{IDC_CHECKEDIN, &m_pCheckedIn}, {IDC_CONFIRMED, &m_pConfirmed}, {IDC_CANCELED, &m_pCanceled}});
    zui::connectEvents(this, Events);
}

CDlgStaffAppointment::~CDlgStaffAppointment() = default;

void CDlgStaffAppointment::Initialize()
{
    BuildPatientList();
    m_pType->clear();
    for (const auto &[name, colour] : std::as_const(m_pView->m_VisitTypes))
        m_pType->addItem(name);
    const long slot = m_pView->Schedule()->SlotMinutes();
    m_pStart->clear();
    m_pStart->addItems(AppointmentLists::startTimes(m_dtDayStart, m_nHours, slot));
    m_pDuration->clear();
    m_pDuration->addItems(AppointmentLists::durations(m_nHours, slot));
}

void CDlgStaffAppointment::BuildPatientList()
{
    const QString keep = m_pPatient->currentIndex() >= 0 ? m_pPatient->itemText(m_pPatient->currentIndex(), 1) : QString();
    try {
        m_patients = AppointmentLists::patients(m_pView->DataFolder());
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in building the patient list"));
        return;
    }
    AppointmentLists::fillPatientList(m_pPatient, m_patients);
    m_nPatientCount = int(m_patients.size());
    m_pPatient->setCurrentIndex(keep.isEmpty() ? -1 : m_pPatient->findItem(keep, 1));
}

void CDlgStaffAppointment::SetupAppointment()
{
    setWindowTitle(m_strTitle);
    const int row = m_strPatientId.isEmpty() ? -1 : m_pPatient->findItem(m_strPatientId, 1);
    if (row < 0 && !m_strPatientName.isEmpty())
        zui::messageBox(QStringLiteral("This patient has been removed from the database."));
    m_pPatient->setCurrentIndex(row);
    m_pDate->setValue(m_dtDate);
    const QString start = zui::ScheduleItem::formatStart(m_dtStart);
    if (m_pStart->findText(start) < 0 && !start.isEmpty())
        m_pStart->addItem(start);
    AppointmentLists::selectText(m_pStart, start);
    const QString duration = AppointmentLists::durationText(m_nDuration);
    if (m_pDuration->findText(duration) < 0)
        m_pDuration->addItem(duration);
    AppointmentLists::selectText(m_pDuration, duration);
    AppointmentLists::selectText(m_pType, m_strType);
    m_pPhone->setText(m_strPhone);
    m_pReason->setPlainText(ztext::withLineFeeds(m_strReason));
    m_pComments->setPlainText(ztext::withLineFeeds(m_strComments));
    m_pCheckedIn->setChecked(m_bCheckIn);
    m_pConfirmed->setChecked(m_bConfirmed);
    m_pCanceled->setChecked(m_bCanceled);
}

void CDlgStaffAppointment::OnTypeChosen()
{
    const int i = m_pType->currentIndex();
    m_crBackColor = i >= 0 && i < m_pView->m_VisitTypes.size() ? m_pView->m_VisitTypes.at(i).second : 0xFFFFFF;
}

void CDlgStaffAppointment::OnSave()
{
    m_dtDate = m_pDate->value();
    m_dtStart = zui::ScheduleItem::parseTime(m_pStart->currentText());
    m_nDuration = qMax(0L, AppointmentLists::durationMinutes(m_pDuration->currentText()));
    const QString owner = ztext::withoutTrailingBlanks(m_strStaffName);
    if (m_pView->Schedule()->ConflictChecker().HasConflict(m_dtDate, owner, m_dtStart, m_nDuration, qlonglong(m_nItemIndex))
        && zui::messageBox(QStringLiteral("There is conflict in the selected time slot.\nDo you wish to continue ?"),
                           zui::MbYesNo | zui::MbIconQuestion)
               == zui::IdNo)
        return;
    const int row = m_pPatient->currentIndex();
    if (row < 0 || row >= m_patients.size()) {
        zui::messageBox(QStringLiteral("Please select a patient"));
        return;
    }
    if (m_pType->currentIndex() < 0) {
        zui::messageBox(QStringLiteral("Please select an appointment type"));
        return;
    }
    const AppointmentLists::Patient &p = m_patients.at(row);
    m_strPatientId = p.id;
    m_strPatientName = p.name;
    m_strEmail = p.email;
    m_strAge = p.age;
    m_strSex = p.sex;
    m_strType = m_pType->currentText();
    m_strPhone = m_pPhone->text();
    // The tables keep a text's lines separated by CR LF.
    m_strReason = m_pReason->toPlainText().left(254).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_strComments = m_pComments->toPlainText().left(254).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_bCheckIn = m_pCheckedIn->isChecked();
    m_bConfirmed = m_pConfirmed->isChecked();
    m_bCanceled = m_pCanceled->isChecked();
    Finish(IDOK);
}

void CDlgStaffAppointment::OnDelete()
{
    if (zui::messageBox(QStringLiteral("Are you sure you want to delete this appoinment ?"),
                        zui::MbYesNo | zui::MbIconQuestion)
        != zui::IdYes)
        return;
    Finish(IDDELETE);
}

void CDlgStaffAppointment::reject()
{
    Finish(IDCANCEL);
}

void CDlgStaffAppointment::Finish(int code)
{
    AppointmentLists::enableMainWindow(m_pView);
    hide();
    m_pView->SaveStaffAppointment(code, m_nItemIndex);
}
