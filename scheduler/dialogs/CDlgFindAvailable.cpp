#include "scheduler/dialogs/CDlgFindAvailable.h"

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/schedule/ScheduleControl.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using zui::ControlKind;

// Template 138.
static const zui::DialogResource Find138{
    138, QString(), 220, 80,
    {
        {-1, ControlKind::Static, QStringLiteral("Start time"), 7, 9, 40, 8},
        {1001, ControlKind::DropList, QString(), 50, 7, 70, 12},
        {1002, ControlKind::DefPushButton, QStringLiteral("Find"), 130, 6, 40, 14},
        {1003, ControlKind::PushButton, QStringLiteral("Next"), 173, 6, 40, 14},
        {1004, ControlKind::Static, QString(), 7, 30, 206, 12, zui::Sunken},
        {2, ControlKind::PushButton, QStringLiteral("Close"), 163, 58, 50, 15},
    }};

using D = CDlgFindAvailable;
const zui::EventTable<D> D::Events{
    {D::IDC_FIND, &QPushButton::clicked, &D::OnFind},
    {D::IDC_NEXT, &QPushButton::clicked, &D::OnNext},
    {D::IDC_CLOSE, &QPushButton::clicked, &D::hide},
};

CDlgFindAvailable::CDlgFindAvailable()
    : CDlgFindAvailableBase(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Find138);
    setFixedSize(size());
    zui::bindControl(this, IDC_TIME, m_pTime);
    zui::bindControl(this, IDC_NEXT, m_pNext);
    zui::bindControl(this, IDC_RESULT, m_pResult);
    zui::connectEvents(this, Events);
}

CDlgFindAvailable::~CDlgFindAvailable() = default;

void CDlgFindAvailable::FillTimeList(const QString &caption)
{
    const zui::ScheduleControl *schedule = m_pView->Schedule();
    m_pTime->clear();
    const QTime start = zui::ScheduleItem::parseTime(schedule->DayStartTime());
    for (const QString &t : AppointmentLists::startTimes(QTime(start.hour(), 0), schedule->DayHours(), schedule->SlotMinutes()))
        m_pTime->addItem(zui::ScheduleItem::parseTime(t).toString(QStringLiteral("hh:mm AP")));
    m_pTime->setCurrentIndex(0);
    m_dtSearchStart = QDate::currentDate();
    m_pNext->setEnabled(false);
    setWindowTitle(caption);
    m_pResult->clear();
    show();
}

void CDlgFindAvailable::Search(const QDate &from)
{
    const QTime start = zui::ScheduleItem::parseTime(m_pTime->currentText());
    const long minutes = m_pView->Schedule()->SlotMinutes();
    m_dtLastFound = from == m_dtSearchStart ? m_pView->FindFirstAvailable(from, start, minutes)
                                            : m_pView->FindNextAvailable(from, start, minutes);
    m_pResult->setText(QLocale(QLocale::English).toString(m_dtLastFound, QStringLiteral("dddd, MMMM dd, yyyy")));
    m_pNext->setEnabled(true);
}

void CDlgFindAvailable::OnFind()
{
    Search(m_dtSearchStart);
}

void CDlgFindAvailable::OnNext()
{
    Search(m_dtLastFound.addDays(1));
}
