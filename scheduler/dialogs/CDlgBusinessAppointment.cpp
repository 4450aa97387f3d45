/*
 * Edits one business-centre entry through members that the caller fills before DoModal and reads
 * after it. DoModal copies them into the controls, marks that state as unchanged and runs the
 * window. Date, start and length go back to the members as soon as they are picked, while notes
 * and marks go back only in OnSave. So after IDCANCEL or IDDELETE the first three may already
 * differ from what was passed in. OnSave closes the window only when the store callback, if one is
 * set, returns true.
 */
#include "scheduler/dialogs/CDlgBusinessAppointment.h"

#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/text/PlainText.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/DialogClosing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "platform/ui/WindowOwner.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

using zui::ControlKind;

// Template 163.
static const zui::DialogResource Business163{
    163, QStringLiteral("Business Center"), 250, 178,
    {
        {1118, ControlKind::Text3D, QStringLiteral("Business Center Appointment"), 7, 5, 236, 14},
        {-1, ControlKind::Static, QStringLiteral("Date  :"), 7, 27, 40, 8},
        {1010, ControlKind::DateEdit, QString(), 50, 25, 80, 12},
        {-1, ControlKind::Static, QStringLiteral("Start Time  :"), 7, 44, 42, 8},
        {1117, ControlKind::DropList, QString(), 50, 42, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Duration :"), 125, 44, 35, 8},
        {1116, ControlKind::DropList, QString(), 163, 42, 60, 12},
        {-1, ControlKind::Static, QStringLiteral("Notes: "), 7, 61, 40, 8},
        {1108, ControlKind::MultiEdit, QString(), 50, 59, 193, 60, zui::WantReturn | zui::VScroll, 254},
        {1012, ControlKind::CheckBox, QStringLiteral("Checked"), 50, 126, 60, 10},
        {1013, ControlKind::CheckBox, QStringLiteral("Confirmed"), 115, 126, 60, 10},
        {1014, ControlKind::CheckBox, QStringLiteral("Canceled"), 180, 126, 60, 10},
        {1053, ControlKind::PushButton, QStringLiteral("Print"), 100, 156, 40, 15, zui::Hidden},
        {1052, ControlKind::PushButton, QStringLiteral("Save"), 7, 156, 50, 15},
        {1066, ControlKind::PushButton, QStringLiteral("Delete"), 63, 156, 50, 15},
        {2, ControlKind::PushButton, QStringLiteral("Cancel"), 193, 156, 50, 15},
    }};

using D = CDlgBusinessAppointment;
// The marks use clicked, which Qt does not send for setChecked(), so setting them in code does not
// call OnStateClicked. The lists use currentIndexChanged, which is sent for changes made in code
// too; DoModal has to allow for that.
const zui::EventTable<D> D::Events{
    {D::IDC_DATE, &zui::DateEdit::dateChanged, &D::OnChangeDate},
    {D::IDC_START, &QComboBox::currentIndexChanged, &D::OnChangeStartTime},
    {D::IDC_DURATION, &QComboBox::currentIndexChanged, &D::OnChangeDuration},
    {D::IDC_CHECKEDIN, &QCheckBox::clicked, &D::OnStateClicked},
    {D::IDC_CONFIRMED, &QCheckBox::clicked, &D::OnStateClicked},
    {D::IDC_CANCELED, &QCheckBox::clicked, &D::OnStateClicked},
    {D::IDC_SAVE, &QPushButton::clicked, &D::OnSave},
    {D::IDC_DELETE, &QPushButton::clicked, &D::OnDelete},
    {D::IDC_CANCEL, &QPushButton::clicked, &D::OnCancel},
};

CDlgBusinessAppointment::CDlgBusinessAppointment()
    : CDlgBusinessAppointmentBase(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zui::DialogBuilder::build(this, Business163);
    // The program makes it without a parent: it stays above the
    // scheduler's window all the same.
    zui::keepAboveOwner(this, [this]() -> QWidget * { return m_pView; });
    setFixedSize(size());
    zui::bindControl(this, IDC_DATE, m_pDate);
    zui::bindControls<QComboBox>(this, {{IDC_START, &m_pStart}, {IDC_DURATION, &m_pDuration}});
    zui::bindControl(this, IDC_NOTES, m_pNotes);
    zui::bindControls<QCheckBox>(
        this, {{IDC_CHECKEDIN, &m_pCheckedIn}, {IDC_CONFIRMED, &m_pConfirmed}, {IDC_CANCELED, &m_pCanceled}});
    zui::connectEvents(this, Events);
    // The same m_shown comparison decides whether closing asks first, and saving from that
    // question goes through OnSave with its length check and store call.
    zui::askBeforeDroppingChanges(this, [this] { return m_shown.isChanged(); });
    zui::saveChangesWith(this, [this] { OnSave(); });
    if (auto *title = findChild<zui::Text3DLabel *>(QString::number(IDC_TITLE)))
        title->setBold(true);
}

CDlgBusinessAppointment::~CDlgBusinessAppointment() = default;

int CDlgBusinessAppointment::DoModal()
{
    // Kept aside because filling an empty combo box selects its first entry, which runs
    // OnChangeStartTime and OnChangeDuration and overwrites both members. Take a start of 09:10
    // with 15-minute slots from 08:00: addItems sets m_dtStart to 08:00, selectText then finds no
    // entry, and only the assignment further down brings 09:10 back.
    const QTime start = m_dtStart;
    const long duration = m_nDuration;
    try {
        m_pDate->setValue(m_dtDate);
        // Without a view the interval code is 0, which gives 15-minute slots.
        const long slot = AppointmentLists::intervalMinutes(m_pView ? m_pView->m_nIntervalCode : 0);
        m_pDuration->addItems(AppointmentLists::durations(m_nHours, slot));
        m_pStart->addItems(AppointmentLists::startTimes(m_dtDayStart, m_nHours, slot));
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error Appointment dialog intilize -e"),
                               QStringLiteral("Error Appointment dialog intilize"));
    }
    AppointmentLists::selectText(m_pDuration, AppointmentLists::durationText(duration));
    AppointmentLists::selectText(m_pStart, zui::ScheduleItem::formatStart(start));
    // Off the grid: nothing selected, the entry keeps its own values.
    m_dtStart = start;
    m_nDuration = duration;
    m_pNotes->setPlainText(ztext::withLineFeeds(m_strNotes));
    // Canceled wins over the other marks when the entry is opened. One stored as both checked in
    // and canceled shows only Canceled, and saving it writes the marks as shown.
    m_pCheckedIn->setChecked(m_bCheckIn && !m_bCanceled);
    m_pConfirmed->setChecked(m_bConfirmed && !m_bCanceled);
    m_pCanceled->setChecked(m_bCanceled);
    // The entry as opened is where the user starts from.
    m_shown.markUnchanged();
    const int result = exec();
    // IDDELETE comes from done() in OnDelete. Whatever else ends the window without accepting it
    // counts as a cancel.
    return result == QDialog::Accepted ? IDOK : result == IDDELETE ? IDDELETE : IDCANCEL;
}

void CDlgBusinessAppointment::OnChangeDate()
{
    m_dtDate = m_pDate->value();
}

void CDlgBusinessAppointment::OnChangeStartTime()
{
    // An index of -1 means that the start is off the grid, and the member then keeps its value.
    if (m_pStart->currentIndex() >= 0)
        m_dtStart = zui::ScheduleItem::parseTime(m_pStart->currentText());
}

void CDlgBusinessAppointment::OnChangeDuration()
{
    // Both tests are needed: the index rules out an empty selection, and a negative result is a
    // text that holds no duration. The entry for a quarter of an hour gives 15.
    const long minutes = AppointmentLists::durationMinutes(m_pDuration->currentText());
    if (m_pDuration->currentIndex() >= 0 && minutes >= 0)
        m_nDuration = minutes;
}

// Runs after a click on any of the three boxes, so ticking Confirmed while Canceled is ticked
// clears Confirmed again at once. Canceled has to be unticked first.
void CDlgBusinessAppointment::OnStateClicked()
{
    if (m_pCanceled->isChecked()) {
        m_pConfirmed->setChecked(false);
        m_pCheckedIn->setChecked(false);
    }
}

void CDlgBusinessAppointment::OnSave()
{
    const QString notes = m_pNotes->toPlainText();
    // Checked before any member is written here: 254 characters pass, while 255 keep the window
    // open with the notes in focus.
    if (notes.size() > 254) {
        zui::messageBox(QStringLiteral("Enter no more than 254 characters."), zui::MbOk | zui::MbIconExclamation,
                        QString(), this);
        m_pNotes->setFocus();
        return;
    }
    OnChangeDate();
    // The tables keep a text's lines separated by CR LF.
    m_strNotes = QString(notes).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_bCheckIn = m_pCheckedIn->isChecked();
    m_bConfirmed = m_pConfirmed->isChecked();
    m_bCanceled = m_pCanceled->isChecked();
    // The members already hold the new values when store is called, so it can read them. If it
    // returns false the window stays open for another try; with no store set, saving simply
    // accepts.
    if (store && !store())
        return;
    accept();
}

void CDlgBusinessAppointment::OnCancel()
{
    if (zui::mayDropChanges(this))
        reject();
}

// Nothing is deleted here. A Yes ends the window with IDDELETE, and acting on that result is left
// to the caller of DoModal.
void CDlgBusinessAppointment::OnDelete()
{
    QApplication::beep();
    if (zui::messageBox(QStringLiteral("Are you sure you want to delete this appoinment ?"),
                        zui::MbYesNo | zui::MbIconQuestion, QString(), this)
        == zui::IdYes)
        done(IDDELETE);
}
