#include "scheduler/dialogs/CDlgBusinessAppointment.h"

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/text/PlainText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/schedule/ScheduleControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

using zui::ControlKind;

// Template 163.
static const zui::DialogResource Business163{
    163, QStringLiteral("Business Center"), 250, 170,
    {
        {-1, ControlKind::Static, QStringLiteral("Date"), 7, 9, 40, 8},
        {1001, ControlKind::DateEdit, QString(), 50, 7, 80, 12},
        {-1, ControlKind::Static, QStringLiteral("Start"), 7, 26, 40, 8},
        {1002, ControlKind::DropList, QString(), 50, 24, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Duration"), 120, 26, 35, 8},
        {1003, ControlKind::DropList, QString(), 160, 24, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Notes"), 7, 43, 40, 8},
        {1004, ControlKind::MultiEdit, QString(), 50, 41, 193, 60, zui::WantReturn | zui::VScroll, 254},
        {1005, ControlKind::CheckBox, QStringLiteral("Checked in"), 50, 108, 60, 10},
        {1006, ControlKind::CheckBox, QStringLiteral("Confirmed"), 115, 108, 60, 10},
        {1007, ControlKind::CheckBox, QStringLiteral("Canceled"), 180, 108, 60, 10},
        {1, ControlKind::DefPushButton, QStringLiteral("Save"), 193, 148, 50, 15},
        {1008, ControlKind::PushButton, QStringLiteral("Delete"), 100, 148, 50, 15},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 7, 148, 50, 15},
    }};

using D = CDlgBusinessAppointment;
const zui::EventTable<D> D::Events{
    {D::IDC_SAVE, &QPushButton::clicked, &D::OnSave},
    {D::IDC_DELETE, &QPushButton::clicked, &D::OnDelete},
    {D::IDC_CANCEL, &QPushButton::clicked, &D::reject},
    {D::IDC_CANCELED, &QCheckBox::clicked, &D::OnCanceledMark},
};

CDlgBusinessAppointment::CDlgBusinessAppointment()
    : CDlgBusinessAppointmentBase(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Business163);
    setFixedSize(size());
    zui::bindControl(this, IDC_DATE, m_pDate);
    zui::bindControls<QComboBox>(this, {{IDC_START, &m_pStart}, {IDC_DURATION, &m_pDuration}});
    zui::bindControl(this, IDC_NOTES, m_pNotes);
    zui::bindControls<QCheckBox>(
        this, {{IDC_CHECKEDIN, &m_pCheckedIn}, {IDC_CONFIRMED, &m_pConfirmed}, {IDC_CANCELED, &m_pCanceled}});
    zui::connectEvents(this, Events);
}

CDlgBusinessAppointment::~CDlgBusinessAppointment() = default;

int CDlgBusinessAppointment::DoModal()
{
    const long slot = m_pView ? m_pView->Schedule()->SlotMinutes() : 30;
    m_pStart->addItems(AppointmentLists::startTimes(m_dtDayStart, m_nHours, slot));
    m_pDuration->addItems(AppointmentLists::durations(m_nHours, slot));
    m_pDate->setValue(m_dtDate);
    const QString start = zui::ScheduleItem::formatStart(m_dtStart);
    if (m_pStart->findText(start) < 0 && !start.isEmpty())
        m_pStart->addItem(start);
    AppointmentLists::selectText(m_pStart, start);
    const QString duration = AppointmentLists::durationText(m_nDuration);
    if (m_pDuration->findText(duration) < 0)
        m_pDuration->addItem(duration);
    AppointmentLists::selectText(m_pDuration, duration);
    m_pNotes->setPlainText(ztext::withLineFeeds(m_strNotes));
    m_pCheckedIn->setChecked(m_bCheckIn);
    m_pConfirmed->setChecked(m_bConfirmed);
    m_pCanceled->setChecked(m_bCanceled);
    const int result = exec();
    return result == QDialog::Accepted ? IDOK : result == IDDELETE ? IDDELETE : IDCANCEL;
}

void CDlgBusinessAppointment::OnCanceledMark()
{
    if (m_pCanceled->isChecked()) {
        m_pConfirmed->setChecked(false);
        m_pCheckedIn->setChecked(false);
    }
}

void CDlgBusinessAppointment::OnSave()
{
    m_dtDate = m_pDate->value();
    m_dtStart = zui::ScheduleItem::parseTime(m_pStart->currentText());
    m_nDuration = qMax(0L, AppointmentLists::durationMinutes(m_pDuration->currentText()));
    m_strNotes = m_pNotes->toPlainText().left(254).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_bCheckIn = m_pCheckedIn->isChecked();
    m_bConfirmed = m_pConfirmed->isChecked();
    m_bCanceled = m_pCanceled->isChecked();
    accept();
}

void CDlgBusinessAppointment::OnDelete()
{
    if (zui::messageBox(QStringLiteral("Are you sure you want to delete this appoinment ?"),
                        zui::MbYesNo | zui::MbIconQuestion)
        == zui::IdYes)
        done(IDDELETE);
}
