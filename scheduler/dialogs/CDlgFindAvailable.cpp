/*
 * Asks the view for a day with a free appointment at a chosen start time and shows the day it
 * gives. FillTimeList offers the times and brings the window up; Find then searches from today,
 * and Next from the day after m_dtSearch, which holds the last result. Next is enabled only by a
 * Find that succeeded, and choosing another time withdraws it. The view must be set before the
 * window is filled or searched, since both read its schedule.
 */
#include "scheduler/dialogs/CDlgFindAvailable.h"

#include "scheduler/core/COrvoAppointmentView.h"

#include "platform/ui/DialogBuilder.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "platform/ui/WindowOwner.h"

#include <QComboBox>
#include <QLocale>
#include <QPushButton>

using zui::ControlKind;

// Template 138.
static const zui::DialogResource Find138{
    138, QStringLiteral("Available Appointments"), 230, 86,
    {
        {-1, ControlKind::Static, QStringLiteral("Requested Time  :  "), 7, 10, 65, 8},
        {1020, ControlKind::DropList, QString(), 75, 8, 70, 12},
        {1030, ControlKind::Static, QString(), 7, 30, 216, 18, zui::AlignCenter},
        {1, ControlKind::DefPushButton, QStringLiteral("Find"), 7, 64, 50, 15},
        {1029, ControlKind::PushButton, QStringLiteral("Next"), 63, 64, 50, 15},
        {2, ControlKind::PushButton, QStringLiteral("Done"), 173, 64, 50, 15},
    }};

using D = CDlgFindAvailable;
// The combo box's activated signal comes only from a choice of the user, so the setCurrentIndex
// calls in FillTimeList and OnOK do not reach OnSelChangeTime and cannot wipe a result.
const zui::EventTable<D> D::Events{
    {D::IDC_FIND, &QPushButton::clicked, &D::OnOK},
    {D::IDC_NEXT, &QPushButton::clicked, &D::OnNext},
    {D::IDC_DONE, &QPushButton::clicked, &D::reject},
    {D::IDC_TIME, &QComboBox::activated, &D::OnSelChangeTime},
};

CDlgFindAvailable::CDlgFindAvailable()
    : CDlgFindAvailableBase(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Find138);
    // The program makes it without a parent: it stays above the
    // scheduler's window all the same.
    zui::keepAboveOwner(this, [this]() -> QWidget * { return m_pView; });
    setFixedSize(size());
    zui::bindControl(this, IDC_TIME, m_pTime);
    zui::bindControl(this, IDC_NEXT, m_pNext);
    m_status.Attach(IDC_STATUS, this);
    m_status.SetFontSize(16).SetBold(true).SetTextColor(QColor(255, 0, 0));
    zui::connectEvents(this, Events);
    m_dtSearch = QDate::currentDate();
    m_pNext->setEnabled(false);
}

CDlgFindAvailable::~CDlgFindAvailable() = default;

void CDlgFindAvailable::FillTimeList(const QString &caption)
{
    const zui::ScheduleControl *schedule = m_pView->Schedule();
    // The list starts at the full hour of the schedule's first time.
    const int h0 = zui::ScheduleItem::parseTime(schedule->DayStartTime()).hour();
    // Held between 1 and 60 minutes, so that the division below never meets zero and gives at
    // least one entry an hour.
    const int interval = int(qBound(1L, schedule->SlotMinutes(), 60L));
    // Whole slots counted from each full hour: 15 minutes gives 4 entries (:00, :15, :30, :45), 25
    // minutes gives 2 (:00 and :25).
    const int k = 60 / interval;
    QStringList entries;
    for (int h = h0; h < h0 + int(schedule->DayHours()) && h < 24; ++h)
        for (int j = 0; j < k; ++j)
            entries << QLocale(QLocale::English).toString(QTime(h, j * interval), QStringLiteral("hh:mm AP"));
    // The view refills the window after every load of the schedule, also
    // the one a search itself makes: for the same person and the same day
    // the search goes on where it was (Next stays offered).
    QStringList shown;
    for (int i = 0; i < m_pTime->count(); ++i)
        shown << m_pTime->itemText(i);
    // A hidden window is filled anew even for the same caption and times, so each opening starts
    // again from today.
    if (isVisible() && caption == windowTitle() && entries == shown)
        return;
    m_pTime->clear();
    m_pTime->addItems(entries);
    m_pTime->setCurrentIndex(0);
    m_dtSearch = QDate::currentDate();
    m_pNext->setEnabled(false);
    setWindowTitle(caption);
    m_status.SetText(QString());
    show();
    raise();
}

QTime CDlgFindAvailable::RequestedTime() const
{
    return zui::ScheduleItem::parseTime(m_pTime->currentText());
}

void CDlgFindAvailable::ShowFound()
{
    m_status.SetText(QLocale(QLocale::English).toString(m_dtSearch, QStringLiteral("dddd, MMMM dd, yyyy")));
}

void CDlgFindAvailable::OnOK()
{
    try {
        const QTime requested = RequestedTime();
        // A refill during the search can put the list back to its first entry, so the user's
        // choice is kept here and restored at the end.
        const int entry = m_pTime->currentIndex();
        m_dtSearch = QDate::currentDate();
        m_status.SetText(QStringLiteral("Searching..."));
        m_dtSearch = m_pView->FindFirstAvailable(m_dtSearch, requested, m_pView->Schedule()->SlotMinutes());
        ShowFound();
        m_pNext->setEnabled(true);
        m_pTime->setCurrentIndex(entry);
    } catch (const std::exception &) {
        // The search told its own failure.
    }
}

void CDlgFindAvailable::OnNext()
{
    try {
        const QTime requested = RequestedTime();
        // Without the step of one day the search would begin on the day already shown.
        m_dtSearch = m_dtSearch.addDays(1);
        m_status.SetText(QStringLiteral("Searching Next..."));
        m_dtSearch = m_pView->FindNextAvailable(m_dtSearch, requested, m_pView->Schedule()->SlotMinutes());
        ShowFound();
    } catch (const std::exception &) {
    }
}

void CDlgFindAvailable::OnSelChangeTime()
{
    // The day shown was found for the former time, so Next may not go on from it.
    m_pNext->setEnabled(false);
    m_status.SetText(QString());
}

void CDlgFindAvailable::reject()
{
    hide();
}
