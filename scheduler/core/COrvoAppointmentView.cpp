/*
 * Shows one schedule at a time, for staff, rooms or the business centre, and turns what the user
 * does in the schedule control into rows of the appointment tables. Mode, owner and date changes
 * lead to LoadSchedule, which sets the owners and then reads their items. An edit copies the item
 * into m_snapshot, gathers the new values in m_pending, and hands both to AppointmentStore in
 * Write. BeginEdit and EndEdit bracket this work, and OnTimer reloads the schedule on other
 * workstations' changes outside such an edit. Staff and room dialogs are kept and shown without
 * blocking, so their edit ends later in EndBookingDialog.
 */
#include "scheduler/core/COrvoAppointmentView.h"

#include "scheduler/core/AppointmentItemText.h"
#include "scheduler/core/COrvoAppointmentApp.h"
#include "scheduler/core/FreeSlotSearch.h"
#include "scheduler/core/ScheduleLoading.h"
#include "scheduler/core/SchedulerReference.h"
#include "scheduler/core/ShownRange.h"

#include "platform/db/Database.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/settings/InstallSettings.h"
#include "platform/settings/ProgramSettings.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/controls/CImageButton.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ChangePoller.h"
#include "shared/suite/LoadBitmapFile.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"
#include "shared/suite/SuiteSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <utility>

using zui::ControlKind;
using Entry = AppointmentStore::Entry;
using Fields = AppointmentStore::Fields;

namespace {

const QString NoDoctorsText = QStringLiteral(
    "There are no doctors name in the database.\nIn the following setup table, please enter at least\none doctor name.");
const QString BusinessCenterOnlyText =
    QStringLiteral("In Business Center mode, you can only add/modify Business Center appointments and nothing else.");
const QString SavingFailedText = QStringLiteral("Error in saving the Schedule item");
// An update or a delete that found no stored row to change: another
// workstation changed or removed the appointment since it was shown.
const QString NotFoundText =
    QStringLiteral("This appointment was changed or removed on another workstation, so it was not saved.\n"
                   "The schedule is loaded again to show what is stored.");
const QString AvailableCaption = QStringLiteral("Available Appointments for:  ");
const QString ConflictQuestion = QStringLiteral(
    "There is conflict in the selected time slot.\nDo you wish to continue ?");

// Template 101 (529 x 153 dialog units). The initial update places the
// controls in pixels (ControlPlaces) and the schedule below the picture.
const zui::DialogResource View101{
    101, QString(), 529, 153,
    {
        {1001, ControlKind::DateEdit, QString(), 140, 34, 53, 11},
        {1000, ControlKind::DateEdit, QString(), 133, 6, 67, 11, zui::Hidden | zui::ReadOnly},
        {1002, ControlKind::Schedule, QString(), 0, 80, 529, 73},
        {1004, ControlKind::RadioButton, QStringLiteral("Staff"), 221, 38, 33, 9},
        {1005, ControlKind::RadioButton, QStringLiteral("Rooms"), 221, 26, 33, 9},
        {1021, ControlKind::RadioButton, QStringLiteral("Business Center"), 221, 15, 73, 9},
        {1006, ControlKind::PvComboBox, QString(), 267, 39, 93, 11, zui::ReadOnly},
        {1008, ControlKind::PvComboBox, QString(), 267, 26, 67, 11, zui::ReadOnly},
        {1007, ControlKind::DropList, QString(), 267, 51, 67, 11},
        {1102, ControlKind::SpinButton, QString(), 195, 34, 9, 11, zui::Hidden},
        {1150, ControlKind::DataTable, QString(), 0, 0, 10, 10, zui::Hidden | zui::ReadOnly},
        {1151, ControlKind::DataTable, QString(), 0, 0, 10, 10, zui::Hidden | zui::ReadOnly},
        {1046, ControlKind::MultiEdit, QString(), 0, 0, 109, 21, zui::Hidden},
    }};

// Where the initial update puts the controls (pixels of the view).
struct ControlPlace
{
    int id;
    int x, y, width, height;
};
// The schedule control 1002 has no entry because PlaceSchedule sizes it with the view. The hidden
// spin button, print grids and text box are missing too, so BuildLayout leaves them where the
// template puts them.
const ControlPlace ControlPlaces[] = {
    {1001, 210, 55, 100, 18}, {1000, 200, 10, 100, 18}, {1004, 332, 61, 50, 15}, {1005, 332, 43, 50, 15},
    {1021, 332, 25, 110, 15}, {1006, 400, 63, 140, 18}, {1008, 400, 43, 100, 18}, {1007, 400, 83, 100, 18},
};

// What the view listens to: control, event, handler.
using V = COrvoAppointmentView;
// The two selectors are tied straight to the load routines, so a new choice of staff member or
// room reloads without a handler between. Code that sets a selector itself has to block its
// signals, or it starts a load of its own.
const zui::EventTable<V> Events{
    {V::IDC_DATE, &zui::DateEdit::changed, &V::OnDateChanged},
    {V::IDC_DAYSTYLE, &QComboBox::activated, &V::OnSelectDayStyle},
    {V::IDC_STAFF_SELECTOR, &zui::PvComboBox::selectionChanged, &V::LoadStaffSchedule},
    {V::IDC_ROOM_SELECTOR, &zui::PvComboBox::selectionChanged, &V::LoadRoomSchedule},
    {V::IDC_STAFF_RADIO, &QRadioButton::clicked, &V::OnStaffRadio},
    {V::IDC_ROOMS_RADIO, &QRadioButton::clicked, &V::OnRoomsRadio},
    {V::IDC_BUSINESS_RADIO, &QRadioButton::clicked, &V::OnBusinessCenterRadio},
};

// The button bar: command, rectangle (left, top, right, bottom in pixels),
// check-box or push button, tooltip, and the caption shown when the
// background picture (which carries the buttons' faces) is missing.
struct ButtonResource
{
    int command;
    // Right and bottom lie one pixel outside the button. CreateButtonBar takes 1 off both, because
    // a QRect made from two points includes its second corner: 530 to 635 becomes the columns 530
    // to 634, a width of 105.
    int left, top, right, bottom;
    bool checkBox;
    const char *tip;
    const char *plainCaption;
};
// The last two entries have an empty tip and caption because their texts come and go at run time:
// ResetButtonBar blanks and disables them, and SetSubButtons gives them their words and enables
// them.
const ButtonResource Buttons[] = {
    {V::ID_ADMINISTRATION, 530, 5, 635, 45, true, "Administration and setup for Zenta...", "Administration"},
    {V::ID_WEB, 550, 47, 655, 80, true, "Connect to web and recieve the latest upgrades...", "Web Upgrades"},
    {V::ID_HELP, 515, 90, 575, 120, true, "Help", "Help"},
    {V::ID_CLOSE, 595, 90, 660, 120, true, "Close", "Close"},
    {V::ID_DECREASE_CALENDAR, 205, 75, 247, 110, false, "Decrease Calender", "<<"},
    {V::ID_INCREASE_CALENDAR, 250, 75, 292, 110, false, "Increase Calender", ">>"},
    {V::ID_LOGIN_BUTTON, 22, 90, 107, 120, true, "", ""},
    {V::ID_SETUP_BUTTON, 112, 90, 197, 120, true, "", ""},
};

// The header's height when the background picture is missing: the bar's
// lowest button ends at 120.
constexpr int PlainHeaderHeight = 126;

// The program's windows (none without an application object).
const CSchedulerWindows &windows()
{
    // A reference is returned, so the fallback has to outlive the call and is static. Callers test
    // a member before they call through it, which lets the view run with some or no windows
    // supplied.
    static const CSchedulerWindows none;
    const COrvoAppointmentApp *app = COrvoAppointmentApp::instance();
    return app ? app->Windows() : none;
}

} // namespace

// The picture is loaded before BuildLayout because the layout depends on the result: the radios'
// words, the buttons' captions and the top of the schedule all differ without it. The poller is
// set up here but not started; the first load or the end of the initial update does that.
COrvoAppointmentView::COrvoAppointmentView(COrvoAppointmentDoc *document, QWidget *parent)
    : QWidget(parent)
    , m_pDocument(document)
{
    // The background is an installation file of the data folder.
    m_bBackgroundLoaded = zshared::LoadBitmapFile(
        QDir(COrvoAppointmentApp::CurrentDataFolder()).filePath(QStringLiteral("zenta_bkg_appoint.bmp")), &m_background,
        nullptr, QString(), &m_bBackgroundTold);

    // The refresh timer: the console's close request, then this
    // workstation's change flags.
    m_poller = new zshared::ChangePoller(this, RefreshPeriodMs);
    // Both the application object and its request block may be absent, and either case counts as
    // no request to close.
    m_poller->setCloseRequest([] {
        const COrvoAppointmentApp *app = COrvoAppointmentApp::instance();
        return app && app->RequestBlock() && app->RequestBlock()->closeRequest() != 0;
    });
    m_poller->setPoll([this] { OnTimer(); });
    connect(m_poller, &zshared::ChangePoller::closeRequested, this, &COrvoAppointmentView::closeRequested);
    BuildLayout();
}

COrvoAppointmentView::~COrvoAppointmentView()
{
    // The dialogs of the run have no parent: they go with the view.
    delete m_pStaffDialog;
    delete m_pRoomDialog;
    delete m_pFindAvailable;
    delete m_pAppointmentSearch;
}

// ---- layout and painting

void COrvoAppointmentView::BuildLayout()
{
    // A second call would build a second set of controls and connect the events again, so the
    // layout is made once for the life of the view.
    if (m_bLayoutBuilt)
        return;
    m_bLayoutBuilt = true;
    zui::DialogBuilder::build(this, View101);
    setMinimumSize(0, 0);
    zui::bindControl(this, IDC_SCHEDULE, m_schedule);
    zui::bindControl(this, IDC_DATE, m_dateCtrl);
    zui::bindControl(this, IDC_PRINTDATE, m_printDate);
    zui::bindControls<zui::PvComboBox>(this, {{IDC_STAFF_SELECTOR, &m_staffSelector}, {IDC_ROOM_SELECTOR, &m_roomSelector}});
    zui::bindControl(this, IDC_DAYSTYLE, m_dayStyleCombo);
    zui::bindControls<QRadioButton>(
        this, {{IDC_STAFF_RADIO, &m_staffRadio}, {IDC_ROOMS_RADIO, &m_roomsRadio}, {IDC_BUSINESS_RADIO, &m_businessRadio}});
    zui::bindControl(this, IDC_SPIN, m_spin);
    zui::bindControl(this, IDC_PLANNER_WRAP, m_plannerWrap);
    zui::bindControls<zui::DataTable>(this, {{IDC_PRINT_STAFF, &m_printStaff}, {IDC_PRINT_ROOMS, &m_printRooms}});

    for (const ControlPlace &p : ControlPlaces)
        if (QWidget *w = zui::control(this, p.id))
            w->setGeometry(p.x, p.y, p.width, p.height);
    // The three radios are three choices of one question.
    for (QRadioButton *radio : {m_staffRadio, m_roomsRadio, m_businessRadio})
        radio->setAutoExclusive(false);
    // Their words are part of the background picture, beside the empty
    // buttons, and a click on the word chooses too; without the picture
    // they keep their own words, as wide as they need.
    for (QRadioButton *radio : {m_staffRadio, m_roomsRadio, m_businessRadio}) {
        if (m_bBackgroundLoaded) {
            radio->setText(QString());
            radio->installEventFilter(this);
        } else {
            radio->resize(qMax(radio->width(), radio->sizeHint().width()), radio->height());
        }
    }
    // The lists, dates and spin range are filled in before ConnectEvents runs further down.
    // Setting the date here therefore does not reach OnDateChanged, which would try to show a
    // range while the view is still being built.
    m_dayStyleCombo->addItems(ShownRange::dayStyleNames());
    m_staffSelector->addColumn(140);
    m_roomSelector->addColumn(100);
    m_dateCtrl->setValue(QDate::currentDate());
    m_printDate->setValue(QDate::currentDate());
    m_spin->setRange(-1000000, 1000000);

    // The print grids of the schedule printing, as designed.
    const struct
    {
        zui::DataTable *table;
        QList<QPair<const char *, int>> columns;
    } grids[] = {
        {m_printStaff, {{"Time", 60}, {"Patient Name", 160}, {"Phone #", 100}, {"Visit Type", 150}, {"Reason for Visit", 350}}},
        {m_printRooms,
         {{"OR", 60}, {"Time", 60}, {"Length", 60}, {"Patient Info", 150}, {"Procedure", 150}, {"Doctor", 100},
          {"Anesthesiologist\nType", 120}, {"Comments", 120}}},
    };
    // The columns are cleared first, so that the indexes used below count from the headings listed
    // above and not from columns a table may have begun with.
    for (const auto &grid : grids) {
        grid.table->setColumnCount(0);
        for (const auto &[heading, width] : grid.columns)
            grid.table->addColumn(QLatin1String(heading), width);
    }
    // The time is column 0 in the staff grid but column 1 in the room grid, where the room comes
    // first. A heading added or moved in the lists above means changing these indexes too.
    m_printStaff->setColumnFormat(0, QStringLiteral("h:mm p\\m"));
    m_printRooms->setColumnFormat(1, QStringLiteral("h:mm p\\m"));

    CreateButtonBar();
    ConnectEvents();
    PlaceSchedule();
}

// Builds the bar from the Buttons table and keeps the buttons in m_buttons by command. A click
// goes to OnCommand with the button's command, so a new button needs a table entry and a case
// there. The closing ResetButtonBar leaves the two sub-buttons blank and disabled until
// Administration is chosen.
void COrvoAppointmentView::CreateButtonBar()
{
    for (const ButtonResource &r : Buttons) {
        auto *b = new zshared::CImageButton(this);
        // With the picture loaded the caption is left out, since the button's face is already
        // painted there and the words would be drawn over it.
        b->Create(m_bBackgroundLoaded ? QString() : QLatin1String(r.plainCaption),
                  r.checkBox ? zshared::CImageButton::BsCheckBox : zshared::CImageButton::BsPushButton,
                  QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), this, r.command);
        b->SetHoverCursor(130);
        b->SetTransparent(false);
        if (*r.tip)
            b->SetTipText(QLatin1String(r.tip));
        const int command = r.command;
        connect(b, &QAbstractButton::clicked, this, [this, command] { OnCommand(command); });
        m_buttons.insert(command, b);
    }
    for (int command : {ID_LOGIN_BUTTON, ID_SETUP_BUTTON}) {
        m_buttons.value(command)->SetFontSize(12);
        m_buttons.value(command)->SetBold(true);
    }
    ResetButtonBar();
}

// Joins the controls to their handlers. The schedule control reports most actions in pairs: the
// handler before the action may set cancel and takes the snapshot, and the one after it writes the
// tables. The two halves share m_snapshot and the move members, so neither works without the
// other.
void COrvoAppointmentView::ConnectEvents()
{
    zui::connectEvents(this, Events);
    // The spin box reports its new value, while OnSpinDate wants the change. The last value is
    // kept for that: from 4 to 5 gives a delta of 1, and from 4 to 3 gives -1.
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int value) {
        const int delta = value - m_spinValue;
        m_spinValue = value;
        OnSpinDate(delta);
    });
    using S = zui::ScheduleControl;
    connect(m_schedule, &S::BeforeAddItem, this, &V::OnBeforeAddItem);
    connect(m_schedule, &S::AfterAddItem, this, &V::OnAfterAddItem);
    connect(m_schedule, &S::BeforeEditItem, this, &V::OnBeforeEditItem);
    connect(m_schedule, &S::BeforeEditText, this, &V::OnBeforeEditText);
    connect(m_schedule, &S::BeforeMoveItem, this, &V::OnBeforeMoveItem);
    connect(m_schedule, &S::AfterMoveItem, this, &V::OnAfterMoveItem);
    connect(m_schedule, &S::BeforeResizeItem, this, &V::OnBeforeResizeItem);
    connect(m_schedule, &S::AfterResizeItem, this, &V::OnAfterResizeItem);
    connect(m_schedule, &S::BeforeDeleteItem, this, &V::OnBeforeDeleteItem);
    connect(m_schedule, &S::AfterDeleteItem, this, &V::OnAfterDeleteItem);
    connect(m_schedule, &S::BeforeDragItem, this, &V::OnBeforeDragItem);
    connect(m_schedule, &S::DragEnded, this, &V::OnDragEnded);
}

// Gives the schedule the full width under the header and leaves 10 pixels free at the bottom.
// Without the picture, a view 600 high places it at 126 with a height of 600 - 126 - 10 = 464. A
// view lower than the header gives height 0 instead of a negative one.
void COrvoAppointmentView::PlaceSchedule()
{
    if (!m_schedule)
        return;
    const int top = m_bBackgroundLoaded ? m_background.height() : PlainHeaderHeight;
    m_schedule->setGeometry(0, top, width(), qMax(0, height() - top - 10));
}

// Installed on the radios when the picture is loaded. It takes over the mouse buttons completely:
// a left release inside the radio's rectangle calls click(), and presses, double clicks and other
// buttons are swallowed. Keyboard and other events still reach the radio, so it can be chosen with
// the keys as before.
bool COrvoAppointmentView::eventFilter(QObject *watched, QEvent *event)
{
    // A radio without its word: its whole place answers the click.
    auto *radio = qobject_cast<QRadioButton *>(watched);
    if (!radio || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease
                   && event->type() != QEvent::MouseButtonDblClick))
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return true;
    // The test on the rectangle lets the user press on a radio, drag off it and let go without
    // choosing it. A disabled radio is skipped, which matters while OnStaffRadio or OnRoomsRadio
    // is making its dialog.
    if (event->type() == QEvent::MouseButtonRelease && radio->rect().contains(mouse->position().toPoint())
        && radio->isEnabled())
        radio->click();
    return true;
}

void COrvoAppointmentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceSchedule();
}

void COrvoAppointmentView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole view is painted grey first, because the picture is drawn at its own size from the
    // top left corner and need not cover the view's full width.
    p.fillRect(rect(), QColor(210, 210, 210));
    if (m_bBackgroundLoaded)
        p.drawPixmap(0, 0, m_background);
    else
        p.fillRect(QRect(0, 0, width(), PlainHeaderHeight), QColor(226, 232, 236));
}

// Gives one of the two hidden print grids by its control identifier, and nullptr for any other
// identifier, so a caller has to test the result.
zui::DataTable *COrvoAppointmentView::PrintTable(int id) const
{
    return id == IDC_PRINT_STAFF ? m_printStaff : id == IDC_PRINT_ROOMS ? m_printRooms : nullptr;
}

QRadioButton *COrvoAppointmentView::Radio(int id) const
{
    switch (id) {
    case IDC_STAFF_RADIO: return m_staffRadio;
    case IDC_ROOMS_RADIO: return m_roomsRadio;
    case IDC_BUSINESS_RADIO: return m_businessRadio;
    default: return nullptr;
    }
}

QString COrvoAppointmentView::DataFolder() const
{
    return COrvoAppointmentApp::CurrentDataFolder();
}

// Read back from the schedule control, not from m_nStartHour. The answer therefore follows the
// settings only after ApplyScheduleSettings has run, and the booking dialogs, which take their
// first hour from here, have to be made after it.
QTime COrvoAppointmentView::DayStart() const
{
    return zui::ScheduleItem::parseTime(m_schedule->DayStartTime());
}

void COrvoAppointmentView::StoreSetting(const QString &name, int value)
{
    zshared::ProgramSettings(zshared::SuiteProgram::Scheduler).SetInt(name, value);
}

int COrvoAppointmentView::Setting(const QString &name, int fallback) const
{
    return zshared::ProgramSettings(zshared::SuiteProgram::Scheduler).Int(name, fallback);
}

// ---- the initial update

bool COrvoAppointmentView::OnInitialUpdate()
{
    // Brings back the last run's choices, loads lists and employees, and then loads the schedule
    // once. While m_bBeforeInitialUpdate is set, the changes made to the controls load nothing.
    // The result is false in one case, when no employee is stored and the setup is cancelled or
    // cannot be shown. A failed read still returns true and leaves the view open.
    m_spin->hide();
    SetRadios();
    try {
        // The choices of the last run.
        const int selector = Setting(QStringLiteral("Selector"), 0);
        // The numbers match those LoadSchedule stores: 1 for staff, 2 for the business centre and
        // 0 for rooms. A missing or unknown value falls to rooms, so exactly one of the three
        // marks is set.
        m_nStaffChecked = selector == 1;
        m_nBusinessCenterChecked = selector == 2;
        m_nRoomsChecked = !m_nStaffChecked && !m_nBusinessCenterChecked;
        int viewMode = Setting(QStringLiteral("View Mode"), 0);
        // The view mode has to be 2, 8 or 9. Any other stored value, including the 0 of a first
        // run, becomes 9 and is written back, so the next start finds a usable one.
        if (viewMode != 2 && viewMode != 8 && viewMode != 9) {
            viewMode = 9;
            StoreSetting(QStringLiteral("View Mode"), viewMode);
        }
        const int dayStyle = Setting(QStringLiteral("Day Style"), 0);
        // A stored style counts from 1 up to Monthly. A 0, which is also the answer for a missing
        // setting, or a number beyond the last style keeps the value m_nDayStyle already has and
        // stores that instead.
        if (dayStyle > 0 && dayStyle <= ShownRange::Monthly)
            m_nDayStyle = dayStyle;
        else
            StoreSetting(QStringLiteral("Day Style"), m_nDayStyle);
        // These are positions in the selectors, not names. They are checked against the number of
        // entries further down, when the lists are filled, because a list may have become shorter
        // since the last run.
        const int staffIndex = Setting(QStringLiteral("Personal"), 0);
        const int roomIndex = Setting(QStringLiteral("OR"), 0);

        m_dtCurrentDate = m_dateCtrl->value();
        LoadReferenceLists();
        LoadEmployees();
        // Goes round until an employee is stored. Confirming the setup without adding one brings
        // the message again, and cancelling it ends the program through closeRequested and the
        // false result. LoadEmployees sets m_bEmployeesLoaded and nothing here clears it, so the
        // loop ends with the first employee read.
        while (!m_bEmployeesLoaded) {
            zui::messageBox(NoDoctorsText);
            std::unique_ptr<CDlgModalBase> setup(windows().makeSchedulerSetup ? windows().makeSchedulerSetup() : nullptr);
            if (setup)
                setup->m_pView = this;
            if (!setup || setup->DoModal() == IDCANCEL) {
                emit closeRequested();
                return false;
            }
            // The working hours and lists just set up are the ones shown.
            LoadReferenceLists();
            LoadEmployees();
        }
        // This has to come before the dialogs are made: EnsureBookingDialog copies the day's start
        // and length from the schedule control into a new dialog, and does it just once.
        ApplyScheduleSettings();
        // Only the dialog of the starting mode is made here. The other one waits until its radio
        // is clicked, or until an item of its mode is opened.
        if (m_nStaffChecked)
            EnsureStaffDialog();
        if (m_nRoomsChecked)
            EnsureRoomDialog();
        BuildStaffSelector();

        m_schedule->SetViewMode(viewMode);
        m_schedule->SetEditInPlace(false);
        m_schedule->SetShowTimeLine(true);
        m_schedule->SetShowStartTimes(true);
        {
            const QSignalBlocker staff(m_staffSelector);
            const QSignalBlocker rooms(m_roomSelector);
            m_roomSelector->setCurrentIndex(0);
            m_staffSelector->setCurrentIndex(0);
        }
        // Setting the index from code does not raise QComboBox::activated, which is kept for the
        // user's own choice. OnSelectDayStyle thus does not run here, and the view mode restored
        // above is not replaced by the style's own.
        m_dayStyleCombo->setCurrentIndex(m_nDayStyle);
        // The date control's change shows the day style's range.
        m_dateCtrl->setValue(m_dtCurrentDate);
        SetRadios();
        // Both selectors are hidden first, and the select step below shows the one of the starting
        // mode. In business centre mode both stay hidden.
        m_staffSelector->hide();
        m_roomSelector->hide();

        // From here on the load routines work. LoadStaffSchedule and LoadRoomSchedule return at
        // once while this is set, so clearing it after the calls below would leave the schedule
        // empty.
        m_bBeforeInitialUpdate = false;
        // Restores a stored position, or takes the first entry when it no longer fits: position 5
        // in a list of 3 becomes 0. The signals are blocked because the load follows as a call of
        // its own, and would otherwise run twice.
        const auto select = [](zui::PvComboBox *selector, int index) {
            const QSignalBlocker block(selector);
            selector->setCurrentIndex(index >= 0 && index < selector->count() ? index : 0);
            selector->show();
        };
        if (m_nBusinessCenterChecked) {
            LoadBusinessCenterSchedule();
        } else if (m_nStaffChecked) {
            select(m_staffSelector, staffIndex);
            LoadStaffSchedule();
        } else {
            select(m_roomSelector, roomIndex);
            LoadRoomSchedule();
        }

        // The schedule has just been read, so this workstation's own flags are lowered. Left up
        // from before the start, they would make the first tick load the same items again.
        if (COrvoAppointmentApp *app = COrvoAppointmentApp::instance()) {
            app->SetPatientChangeFlags(QStringLiteral("0"));
            app->SetStaffChangeFlag(QStringLiteral("0"), true);
            app->SetRoomChangeFlag(QStringLiteral("0"), true);
            app->SetBusinessCenterChangeFlag(QStringLiteral("0"), true);
        }
        m_poller->start();
    } catch (const std::exception &) {
        // The routines have told what failed; the view stays open without
        // a schedule.
        m_bBeforeInitialUpdate = false;
    }
    return true;
}

// Reads hours, slot interval, rooms, visit types and anesthesia types. The members are set after
// the whole read has succeeded, so a failure leaves the earlier values together. The failure is
// told here and thrown on, and OnInitialUpdate then goes on without a schedule.
void COrvoAppointmentView::LoadReferenceLists()
{
    try {
        zdb::Database db = zdb::Database::open(DataFolder(), QStringLiteral("ORVO_DataBase.mdb"));
        const SchedulerReference r = SchedulerReference::read(db);
        m_nStartHour = r.startHour;
        m_nEndHour = r.endHour;
        m_nIntervalCode = r.intervalCode;
        m_strRooms = r.rooms;
        m_VisitTypes = r.visitTypes;
        m_strAnesthesiaTypes = r.anesthesiaTypes;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"));
        throw;
    }
}

// Reads the employees into m_gridEmployees again. The loaded mark is only ever raised, and only
// when there is at least one row, which is what the loop at start-up waits for. A failure is told
// here and thrown on, so callers need no message of their own.
void COrvoAppointmentView::LoadEmployees()
{
    try {
        zdb::Database db = zdb::Database::open(DataFolder(), QStringLiteral("ORVO_DataBase.mdb"));
        m_gridEmployees.read(db);
        if (m_gridEmployees.GetRowCount() > 0)
            m_bEmployeesLoaded = true;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Employee data base (MainView)"),
                               QStringLiteral("Unhandle exceptions - Error in Employee data base (MainView)-"));
        throw;
    }
}

// Names already in the list are skipped, so two employees of the same name share one entry. The
// order matters beyond the display: the "Personal" setting keeps a position in this list, and
// another order would bring back another person.
void COrvoAppointmentView::BuildStaffSelector()
{
    for (const QString &name : m_gridEmployees.staffNames())
        if (m_staffSelector->findItem(name) < 0)
            m_staffSelector->addItem(name);
}

// Puts the stored hours and interval code into a SchedulerReference, whose functions turn them
// into the start time, day length and slot minutes the control wants. The all-rooms entry is put
// first, so position 0 means every room. Empty room names are left out: "A", "" and "B" give the
// entries all rooms, A and B, with B at position 2.
void COrvoAppointmentView::ApplyScheduleSettings()
{
    SchedulerReference r;
    r.startHour = m_nStartHour;
    r.endHour = m_nEndHour;
    r.intervalCode = m_nIntervalCode;
    m_schedule->SetDayStartTime(r.dayStartTime());
    m_schedule->SetDayHours(r.dayHours());
    m_schedule->SetSlotMinutes(r.slotMinutes());
    // Clearing and filling the list may change the selection, and that signal is tied to
    // LoadRoomSchedule. Blocking it keeps a half-filled list from starting a load.
    const QSignalBlocker block(m_roomSelector);
    m_roomSelector->clear();
    m_roomSelector->addItem(ScheduleLoading::AllRooms);
    for (const QString &room : std::as_const(m_strRooms))
        if (!room.isEmpty())
            m_roomSelector->addItem(room);
}

// Makes a booking dialog at its first use and gives the same one back afterwards. The pointer is
// passed by reference, so the view's member is filled and its destructor can delete the dialog.
// View, day start and hours are set before Initialize, so they are there when it runs. The result
// is nullptr when there is no factory or it makes nothing, and callers test for that.
template<class BookingDialog>
BookingDialog *COrvoAppointmentView::EnsureBookingDialog(BookingDialog *&dialog,
                                                         const std::function<BookingDialog *()> &make)
{
    if (dialog)
        return dialog;
    if (!make)
        return nullptr;
    dialog = make();
    if (!dialog)
        return nullptr;
    dialog->m_pView = this;
    dialog->m_dtDayStart = DayStart();
    dialog->m_nHours = m_schedule->DayHours();
    dialog->m_strTitle = QStringLiteral("Appointment for Dr. ") + m_strSelectedName;
    dialog->Initialize();
    return dialog;
}

CDlgStaffAppointmentBase *COrvoAppointmentView::EnsureStaffDialog()
{
    return EnsureBookingDialog(m_pStaffDialog, windows().makeStaffDialog);
}

CDlgRoomAppointmentBase *COrvoAppointmentView::EnsureRoomDialog()
{
    return EnsureBookingDialog(m_pRoomDialog, windows().makeRoomDialog);
}

// Takes over a patient list that one reader has built and passes it on without a second read. The
// reader is left out of the round. The rows are stored in the view before the dialogs are told, so
// the view already holds the new list when ShowPatientRows runs. With no reader given, both
// dialogs are told.
void COrvoAppointmentView::SetPatientRows(std::shared_ptr<const CComboRows> rows, int records, const QWidget *reader)
{
    m_patientRows = std::move(rows);
    m_nPatientRecords = records;
    if (m_pStaffDialog && m_pStaffDialog != reader)
        m_pStaffDialog->ShowPatientRows();
    if (m_pRoomDialog && m_pRoomDialog != reader)
        m_pRoomDialog->ShowPatientRows();
}

// ---- the button bar and the commands

void COrvoAppointmentView::ResetButtonBar()
{
    // Brings the bar back to rest before a command marks its own button. The sub-buttons lose
    // their text and are disabled as well, so a handler that wants them usable has to call
    // SetSubButtons after this, not before.
    for (int command : {ID_ADMINISTRATION, ID_WEB, ID_HELP, ID_CLOSE, ID_DECREASE_CALENDAR, ID_INCREASE_CALENDAR})
        if (zshared::CImageButton *b = m_buttons.value(command))
            b->SetCheck(0, true);
    for (int command : {ID_LOGIN_BUTTON, ID_SETUP_BUTTON}) {
        zshared::CImageButton *b = m_buttons.value(command);
        if (!b)
            continue;
        b->SetTipText(QString(), false);
        b->setText(QString());
        b->SetCheck(0, true);
        b->setEnabled(false);
    }
}

void COrvoAppointmentView::PressButton(int command)
{
    if (zshared::CImageButton *b = m_buttons.value(command))
        b->SetCheck(1, true);
}

// Gives the two sub-buttons their captions and enables them. It looks them up without a test for
// nullptr, so it relies on CreateButtonBar having made both.
void COrvoAppointmentView::SetSubButtons()
{
    const struct
    {
        int command;
        const char *caption;
    } subs[] = {{ID_LOGIN_BUTTON, "LogIn"}, {ID_SETUP_BUTTON, "Setup..."}};
    for (const auto &s : subs) {
        zshared::CImageButton *b = m_buttons.value(s.command);
        b->setText(QLatin1String(s.caption));
        b->SetTipText(QLatin1String(s.caption));
        b->setEnabled(true);
    }
}

// The one place where a command number becomes an action, for the button bar and for commands
// without a button. The four print commands share one case and go on to the print window with
// their own number, which tells them apart there. An unknown number does nothing.
void COrvoAppointmentView::OnCommand(int command)
{
    switch (command) {
    case ID_ADMINISTRATION: OnAdministration(); break;
    case ID_WEB: OnWebUpgrades(); break;
    case ID_HELP: OnHelp(); break;
    case ID_CLOSE: OnCloseButton(); break;
    case ID_LOGIN_BUTTON: OnLogInButton(); break;
    case ID_SETUP_BUTTON: OnSetupButton(); break;
    case ID_DECREASE_CALENDAR: OnDecreaseCalendar(); break;
    case ID_INCREASE_CALENDAR: OnIncreaseCalendar(); break;
    case ID_MISSED_APPOINTMENTS: OnMissedAppointments(); break;
    case ID_FIND_FIRST_AVAILABLE: OnFindFirstAvailable(); break;
    case ID_PATIENT_HISTORY: OnPatientHistory(); break;
    case ID_SETTINGS_LOGIN: SaveLogin(); break;
    case ID_SETTINGS_SCHEDULER: OnSchedulerSetup(); break;
    case ID_TABRIX_SCHEDULE_TODAY: OnTabrixScheduleToday(); break;
    case ID_TABRIX_SCHEDULE: OnTabrixSchedule(); break;
    case ID_FILE_PRINT:
    case ID_PRINT_WEEK:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW: {
        if (windows().printCommand)
            windows().printCommand(this, command);
        break;
    }
    default: break;
    }
}

void COrvoAppointmentView::OnAdministration()
{
    ResetButtonBar();
    PressButton(ID_ADMINISTRATION);
    SetSubButtons();
}

void COrvoAppointmentView::OnWebUpgrades()
{
    ResetButtonBar();
    PressButton(ID_WEB);
    zui::openSettingsPage(DataFolder(), zset::InstallSettings::KeyProductWebSite, QString(), this);
}

void COrvoAppointmentView::OnHelp()
{
    ResetButtonBar();
    PressButton(ID_HELP);
    zui::openSettingsPage(DataFolder(), zset::InstallSettings::KeyOnlineHelpPage,
                          QStringLiteral("Help files were not found"), this);
}

// Uses quitRequested, the user's own wish to leave. The other signal, closeRequested, stands for
// the console's request and for a first setup that was cancelled.
void COrvoAppointmentView::OnCloseButton()
{
    ResetButtonBar();
    emit quitRequested();
}

// ResetButtonBar has just disabled this very button, so it is pressed and the sub-buttons are set
// up again before the dialog opens. Without SetSubButtons both would be blank and dead after the
// log-in dialog closes.
void COrvoAppointmentView::OnLogInButton()
{
    ResetButtonBar();
    PressButton(ID_LOGIN_BUTTON);
    SetSubButtons();
    SaveLogin();
    ReleaseButton(ID_LOGIN_BUTTON);
}

void COrvoAppointmentView::ReleaseButton(int command)
{
    // The tab opened a dialog; with the dialog closed, nothing is going on
    // under it any more: it is not left highlighted.
    if (zshared::CImageButton *b = m_buttons.value(command))
        b->SetCheck(0, true);
}

// The button is released both after the dialog and in the failure branch, so an exception does not
// leave it highlighted. The employees are read again unless the dialog was cancelled. Their
// failure has been told by LoadEmployees, which is why the catch adds no message.
void COrvoAppointmentView::OnSetupButton()
{
    ResetButtonBar();
    PressButton(ID_SETUP_BUTTON);
    SetSubButtons();
    try {
        std::unique_ptr<CDlgModalBase> setup(windows().makeSchedulerSetup ? windows().makeSchedulerSetup() : nullptr);
        if (!setup)
            return;
        setup->m_pView = this;
        const int answer = setup->DoModal();
        ReleaseButton(ID_SETUP_BUTTON);
        if (answer != IDCANCEL)
            LoadEmployees();
    } catch (const std::exception &) {
        ReleaseButton(ID_SETUP_BUTTON);
    }
}

void COrvoAppointmentView::SaveLogin()
{
    if (COrvoAppointmentApp *app = COrvoAppointmentApp::instance())
        app->logins().SaveLogin(this);
}

// Unlike OnSetupButton, this asks for a restart. The hours, the slot length and the room list
// reach the schedule in ApplyScheduleSettings, which runs during the initial update and not
// afterwards.
void COrvoAppointmentView::OnSchedulerSetup()
{
    std::unique_ptr<CDlgModalBase> setup(windows().makeSchedulerSetup ? windows().makeSchedulerSetup() : nullptr);
    if (!setup)
        return;
    setup->m_pView = this;
    if (setup->DoModal() != IDCANCEL)
        zui::messageBox(QStringLiteral("You must restart the application for the changes to take effect."));
}

// Replaces the remembered days without moving the schedule, which keeps showing its own range. The
// next ShowRange sets the days to match the display again.
void COrvoAppointmentView::OnTabrixScheduleToday()
{
    // Today becomes the day the export (and a print) takes, one page.
    m_ShownDays = {QDate::currentDate()};
    m_nShownDayCount = 1;
    OnTabrixSchedule();
}

// Sends a single day, the first of those remembered: with a week on display, that is the week's
// first day. The test for an empty list guards constFirst, which must not be called before a range
// has been shown.
void COrvoAppointmentView::OnTabrixSchedule()
{
    if (!windows().sendDay || m_ShownDays.isEmpty())
        return;
    COrvoAppointmentApp *app = COrvoAppointmentApp::instance();
    const int mode = m_nStaffChecked ? CSchedulerWindows::StaffMode
                     : m_nRoomsChecked ? CSchedulerWindows::RoomsMode
                                       : CSchedulerWindows::BusinessCenterMode;
    // The export tells its own failures; nothing more to do here.
    windows().sendDay(DataFolder(), app ? app->RequestBlock() : nullptr, mode, m_ShownDays.constFirst(),
                      m_strSelectedName);
}

void COrvoAppointmentView::OnPatientHistory()
{
    std::unique_ptr<CDlgModalBase> history(windows().makeAppointmentHistory ? windows().makeAppointmentHistory() : nullptr);
    if (!history)
        return;
    history->m_pView = this;
    history->DoModal();
}

// Makes the search window once and then keeps it, so opening it again only sets the target and
// reads anew. The selected name serves for all three modes, because LoadRoomSchedule copies the
// room into it and LoadBusinessCenterSchedule the centre's name.
void COrvoAppointmentView::OnMissedAppointments()
{
    try {
        if (!m_pAppointmentSearch) {
            m_pAppointmentSearch = windows().makeAppointmentSearch ? windows().makeAppointmentSearch() : nullptr;
            if (!m_pAppointmentSearch)
                return;
            m_pAppointmentSearch->m_pView = this;
        }
        const int mode = m_nBusinessCenterChecked ? CDlgAppointmentSearchBase::BusinessCenter
                         : m_nStaffChecked        ? CDlgAppointmentSearchBase::Staff
                                                  : CDlgAppointmentSearchBase::Rooms;
        m_pAppointmentSearch->SetTarget(m_strSelectedName, mode);
        m_pAppointmentSearch->Refresh();
        m_pAppointmentSearch->show();
        m_pAppointmentSearch->repaint();
    } catch (const std::exception &) {
    }
}

// Builds the menu texts that depend on the mode and the owner on display. The print texts come
// from the print window. Its enabled answer is not used here, since IsCommandEnabled asks for it
// separately. Commands with a fixed text give an empty string.
QString COrvoAppointmentView::MenuText(int command) const
{
    switch (command) {
    case ID_MISSED_APPOINTMENTS:
        return m_nRoomsChecked ? QStringLiteral("NotConfirmed/Canceled schedules for::") + m_strSelectedRoom
                               : QStringLiteral("Missed/Canceled Appt. for::") + m_strSelectedName;
    case ID_FIND_FIRST_AVAILABLE:
        return m_nRoomsChecked ? QStringLiteral("First Available Achedule for:: ") + m_strSelectedRoom
                               : QStringLiteral("First Available Schedule for:: ") + m_strSelectedName;
    case ID_FILE_PRINT:
    case ID_PRINT_WEEK:
        if (windows().printMenu) {
            bool enabled = true;
            return windows().printMenu(this, command, &enabled);
        }
        return QString();
    default:
        return QString();
    }
}

// The missed appointments command is off while its window is visible, and otherwise on if the
// window exists or can be made. For printing, a missing print command disables the item, and
// printMenu may still turn it off through the pointer. Other commands count as enabled.
bool COrvoAppointmentView::IsCommandEnabled(int command) const
{
    switch (command) {
    case ID_MISSED_APPOINTMENTS:
        if (m_pAppointmentSearch)
            return !m_pAppointmentSearch->isVisible();
        return bool(windows().makeAppointmentSearch);
    case ID_FIND_FIRST_AVAILABLE:
        return bool(windows().makeFindAvailable) || m_pFindAvailable;
    case ID_PATIENT_HISTORY:
        return bool(windows().makeAppointmentHistory);
    case ID_FILE_PRINT:
    case ID_PRINT_WEEK:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW: {
        if (!windows().printCommand)
            return false;
        bool enabled = true;
        if (windows().printMenu)
            windows().printMenu(this, command, &enabled);
        return enabled;
    }
    default:
        return true;
    }
}

void COrvoAppointmentView::RaisePatientChange()
{
    if (COrvoAppointmentApp *app = COrvoAppointmentApp::instance())
        app->SetPatientChangeFlags(QStringLiteral("1"));
}

// ---- refresh

void COrvoAppointmentView::BeginEdit()
{
    // Holds the schedule still for an edit: the refresh stops, and m_bEditing keeps OnTimer and
    // ReloadWhenIdle from reloading even if the poller is started again meanwhile. It is a mark
    // and not a count, so the first EndEdit ends the edit however often BeginEdit was called.
    m_bEditing = true;
    m_poller->stop();
}

// Must be reached on every way out of an edit, or the schedule would stop following the other
// workstations. A second call is harmless, as it clears a mark already cleared, and several paths
// rely on that, such as a business centre save followed by its event handler.
void COrvoAppointmentView::EndEdit()
{
    m_bEditing = false;
    m_poller->start();
}

void COrvoAppointmentView::HearOfficeDuringEdit()
{
    // The schedule still waits for the edit (m_bEditing stays set: no
    // reload under it), but the refresh runs: a patient removed elsewhere
    // reaches the dialog, and the console's close request asks the
    // dialog's question instead of waiting for the dialog to be left.
    m_poller->start();
}

// Reads this workstation's four flags in one go and acts on those that are "1". The texts start
// empty and stay so when the file cannot be read, so nothing is reloaded then. Patient changes are
// handled even during an edit, while the three appointment flags wait for its end.
// EndBookingDialog also calls this directly, to catch up without waiting for the next tick.
void COrvoAppointmentView::OnTimer()
{
    COrvoAppointmentApp *app = COrvoAppointmentApp::instance();
    if (!app)
        return;
    QString patient, staff, room, businessCenter;
    app->ReadOwnChangeFlags(patient, staff, room, businessCenter);
    const QString raised = QStringLiteral("1");
    if (patient == raised) {
        // Even while an appointment is being edited: its patient list too.
        app->SetPatientChangeFlags(QStringLiteral("0"));
        // One read for both dialogs: the build hands its rows to the other.
        try {
            if (m_pStaffDialog)
                m_pStaffDialog->BuildPatientList();
            else if (m_pRoomDialog)
                m_pRoomDialog->BuildPatientList();
        } catch (const std::exception &) {
            // The build told its failure.
        }
        // The booking and patient dialogs of a patient deleted there are
        // emptied, and the user told once.
        zshared::PatientWatch::CheckShownPatients(DataFolder(), window());
    }
    // A flag found during an edit stays raised for the first tick after it.
    if (staff == raised && !m_bEditing) {
        // The flag is lowered before the load. A change stored elsewhere while the load is running
        // raises it again and is seen at the next tick; lowered afterwards, that change would be
        // lost. It is lowered in the other modes too, because switching to staff loads the
        // schedule anyway.
        app->SetStaffChangeFlag(QStringLiteral("0"), true);
        if (m_nStaffChecked)
            LoadStaffSchedule();
    }
    if (room == raised && !m_bEditing) {
        app->SetRoomChangeFlag(QStringLiteral("0"), true);
        if (m_nRoomsChecked)
            LoadRoomSchedule();
    }
    if (businessCenter == raised && !m_bEditing) {
        app->SetBusinessCenterChangeFlag(QStringLiteral("0"), true);
        if (m_nBusinessCenterChecked)
            LoadBusinessCenterSchedule();
    }
}

// ---- date range and display mode

void COrvoAppointmentView::ShowRange(int style, const QDate &date, bool reload)
{
    // Every change of range ends here. The control gets its new range before the reload, and the
    // days are kept afterwards for the Tabrix export, which takes the first of them. Without
    // reload only the range moves, for a caller that loads by itself. The month's day count keeps
    // its last value while other styles are shown.
    const ShownRange range = ShownRange::forDate(style, date);
    m_dtCurrentDate = date;
    m_schedule->SetDateRange(range.first, range.last);
    if (reload)
        ReloadCurrentMode();
    m_ShownDays = range.days;
    m_nShownDayCount = int(range.days.size());
    if (style == ShownRange::Monthly)
        m_nMonthDayCount = m_nShownDayCount;
}

void COrvoAppointmentView::ShowDay(const QDate &date, bool reload)
{
    ShowRange(ShownRange::OneDay, date, reload);
}

void COrvoAppointmentView::ShowFiveDayWeek(const QDate &date, bool reload)
{
    ShowRange(ShownRange::FiveDay, date, reload);
}

void COrvoAppointmentView::ShowSevenDayWeek(const QDate &date, bool reload)
{
    ShowRange(ShownRange::SevenDay, date, reload);
}

void COrvoAppointmentView::ShowMonth(const QDate &date, bool reload)
{
    ShowRange(ShownRange::Monthly, date, reload);
}

// Shows the date in the style chosen in the combo box, whereas the four functions above force a
// style for one call and leave m_nDayStyle alone.
void COrvoAppointmentView::ShowCurrentStyle(const QDate &date, bool reload)
{
    ShowRange(m_nDayStyle, date, reload);
}

void COrvoAppointmentView::ReloadCurrentMode()
{
    // The controls being set up at start load nothing: the start loads once.
    if (m_bBeforeInitialUpdate)
        return;
    // The business centre is the case left over when neither mark is set. The test above matters
    // most for it, since LoadBusinessCenterSchedule has no such test of its own.
    if (m_nStaffChecked)
        LoadStaffSchedule();
    else if (m_nRoomsChecked)
        LoadRoomSchedule();
    else
        LoadBusinessCenterSchedule();
}

// The common end of date changes: the date box, the two calendar buttons, the spin button and a
// new day style all set the date control and come through here. An invalid date is ignored, so the
// schedule keeps the range it shows.
void COrvoAppointmentView::OnDateChanged()
{
    try {
        if (!m_dateCtrl->value().isValid())
            return;
        m_dtCurrentDate = m_dateCtrl->value();
        ShowCurrentStyle(m_dtCurrentDate, true);
    } catch (const std::exception &) {
    }
}

void COrvoAppointmentView::OnSelectDayStyle()
{
    // Limits the position to the known styles. An empty selection, which a combo box reports as
    // -1, becomes 0.
    m_nDayStyle = qBound(0, m_dayStyleCombo->currentIndex(), int(ShownRange::Monthly));
    const QDate date = m_dateCtrl->value();
    try {
        const long mode = ShownRange::viewMode(m_nDayStyle);
        m_schedule->SetViewMode(mode);
        // The date control tells its change even for the same date; its
        // handler shows the new style's range.
        m_dateCtrl->setValue(date);
        StoreSetting(QStringLiteral("View Mode"), int(mode));
        StoreSetting(QStringLiteral("Day Style"), m_nDayStyle);
    } catch (const std::exception &) {
    }
}

// Moves the current date by the step of the day style and writes it to the date control. Showing
// and loading follow from the control's change signal, so no load is called here; adding one would
// read the tables twice.
void COrvoAppointmentView::OnDecreaseCalendar()
{
    ResetButtonBar();
    m_dtCurrentDate = m_dtCurrentDate.addDays(-ShownRange::calendarStep(m_nDayStyle));
    m_dateCtrl->setValue(m_dtCurrentDate);
}

void COrvoAppointmentView::OnIncreaseCalendar()
{
    ResetButtonBar();
    m_dtCurrentDate = m_dtCurrentDate.addDays(ShownRange::calendarStep(m_nDayStyle));
    m_dateCtrl->setValue(m_dtCurrentDate);
}

// Up by one goes back a step and down by one goes forward a step. The step is that of the day
// style, as for the calendar buttons.
void COrvoAppointmentView::OnSpinDate(int delta)
{
    const int step = ShownRange::calendarStep(m_nDayStyle);
    m_dtCurrentDate = m_dtCurrentDate.addDays(delta == 1 ? -step : step);
    m_dateCtrl->setValue(m_dtCurrentDate);
}

// The radios are not exclusive among themselves, so all three are set from the marks. This also
// restores a radio that was already chosen: a click on it switches it off, and the handler's call
// comes here and switches it on again.
void COrvoAppointmentView::SetRadios()
{
    m_staffRadio->setChecked(m_nStaffChecked);
    m_roomsRadio->setChecked(m_nRoomsChecked);
    m_businessRadio->setChecked(m_nBusinessCenterChecked);
}

// Expects exactly one of its arguments to be 1, since other code takes neither staff nor rooms for
// the business centre. It sets marks, radios and selectors but loads nothing. The caller loads
// next, and until then the old items stand under the new mode.
void COrvoAppointmentView::ChooseDisplayMode(int staff, int rooms, int businessCenter)
{
    m_nStaffChecked = staff;
    m_nRoomsChecked = rooms;
    m_nBusinessCenterChecked = businessCenter;
    SetRadios();
    m_staffSelector->setVisible(staff);
    m_roomSelector->setVisible(rooms);
}

// The radio is disabled while the dialog is being made, so a further click handled in that time
// does not start it again. The mode changes after the dialog is ready, and the load comes last,
// because it reads the selector of the new mode.
void COrvoAppointmentView::OnStaffRadio()
{
    m_staffRadio->setEnabled(false);
    EnsureStaffDialog();
    m_staffRadio->setEnabled(true);
    ChooseDisplayMode(1, 0, 0);
    LoadStaffSchedule();
}

void COrvoAppointmentView::OnRoomsRadio()
{
    m_roomsRadio->setEnabled(false);
    EnsureRoomDialog();
    m_roomsRadio->setEnabled(true);
    ChooseDisplayMode(0, 1, 0);
    LoadRoomSchedule();
}

// Needs no dialog in advance: the one for business centre entries is made anew for every edit in
// SaveBusinessCenterAppointment.
void COrvoAppointmentView::OnBusinessCenterRadio()
{
    ChooseDisplayMode(0, 0, 1);
    try {
        LoadBusinessCenterSchedule();
    } catch (const std::exception &) {
    }
}

// ---- loading

void COrvoAppointmentView::RefreshSearchWindow(int mode)
{
    // A window that is hidden or was not made yet is left alone, because OnMissedAppointments sets
    // its target and reads again when it is opened.
    if (!m_pAppointmentSearch || !m_pAppointmentSearch->isVisible())
        return;
    m_pAppointmentSearch->SetTarget(mode == CDlgAppointmentSearchBase::Rooms ? m_strSelectedRoom : m_strSelectedName,
                                    mode);
    m_pAppointmentSearch->Refresh();
    m_pAppointmentSearch->repaint();
}

void COrvoAppointmentView::RefreshFindWindow()
{
    if (m_pFindAvailable && m_pFindAvailable->isVisible())
        m_pFindAvailable->FillTimeList(AvailableCaption + m_strSelectedName);
}

// The frame shared by the three loads. setOwners settles who is shown and fills the selected
// names, and addItems then reads that owner's rows, so their order is fixed. A failure of the read
// is told here and not thrown on: the edit is ended, drawing is switched on and scheduleLoaded is
// sent in either case. The mode and owner are stored only after a successful read.
void COrvoAppointmentView::LoadSchedule(Entry entry, const std::function<void()> &setOwners,
                                        const std::function<void(zdb::Database &)> &addItems)
{
    BeginEdit();
    // While this is false, the delete handlers do nothing. Items the control drops as its owners
    // are replaced would otherwise be taken for deletions by the user and removed from the tables.
    m_bOwnersReady = false;
    m_schedule->SetRedraw(false);
    setOwners();
    m_bOwnersReady = true;
    const bool rooms = entry == Entry::Room;
    try {
        // The tables are opened for the length of the read and closed before the search and
        // free-slot windows are brought up to date.
        zdb::Database db = zdb::Database::open(DataFolder(), AppointmentTables::FileName);
        addItems(db);
        db.close();
        RefreshSearchWindow(SearchMode(entry));
        RefreshFindWindow();
        m_bNewItem = false;
        // The mode and the owner chosen come back at the next start.
        StoreSetting(QStringLiteral("Selector"), rooms ? 0 : entry == Entry::Staff ? 1 : 2);
        if (rooms)
            StoreSetting(QStringLiteral("OR"), m_roomSelector->currentIndex());
        else if (entry == Entry::Staff)
            StoreSetting(QStringLiteral("Personal"), m_staffSelector->currentIndex());
    } catch (const std::exception &e) {
        m_bNewItem = false;
        if (rooms)
            zshared::ReportFailure(e, QStringLiteral("Error in OnChange OR selector (FormApptPatient)"),
                                   QStringLiteral("Unhandle exceptions in OnChange OR selector (FormApptPatient)"));
        else
            zshared::ReportFailure(
                e, QStringLiteral("Error in OnChange Personal selector (FormApptPatient)"),
                QStringLiteral("Unhandle exceptions in OnChange Personal selector (FormApptPatient)"));
    }
    // Ends the edit begun above and starts the poller, also at the very first load. As the mark is
    // no count, a load called in the middle of an edit ends that edit too.
    EndEdit();
    m_schedule->SetRedraw(true);
    emit scheduleLoaded();
}

// An empty selector counts as all rooms. The room is also copied into m_strSelectedName, which the
// menu, the free-slot search, the export and the missed appointments read without asking for the
// mode.
void COrvoAppointmentView::LoadRoomSchedule()
{
    if (m_bBeforeInitialUpdate)
        return;
    LoadSchedule(
        Entry::Room,
        [this] {
            m_strSelectedRoom = m_roomSelector->text();
            if (m_strSelectedRoom.isEmpty())
                m_strSelectedRoom = ScheduleLoading::AllRooms;
            ScheduleLoading::setRoomOwners(*m_schedule->model(), m_strSelectedRoom, m_strRooms);
            m_strSelectedName = m_strSelectedRoom;
        },
        [this](zdb::Database &db) { ScheduleLoading::addRoomItems(*m_schedule->model(), db, m_strSelectedRoom); });
}

void COrvoAppointmentView::LoadStaffSchedule()
{
    if (m_bBeforeInitialUpdate)
        return;
    LoadSchedule(
        Entry::Staff,
        [this] {
            m_strSelectedName = m_staffSelector->text();
            ScheduleLoading::setStaffOwners(*m_schedule->model(), m_strSelectedName);
        },
        [this](zdb::Database &db) { ScheduleLoading::addStaffItems(*m_schedule->model(), db, m_strSelectedName); });
}

// The owner is the fixed name in m_strBusinessCenter, since this mode has no selector. Any choice
// made in the staff or room list stays there for the next switch back.
void COrvoAppointmentView::LoadBusinessCenterSchedule()
{
    LoadSchedule(
        Entry::BusinessCenter,
        [this] {
            ScheduleLoading::setBusinessCenterOwners(*m_schedule->model());
            m_strSelectedName = m_strBusinessCenter;
        },
        [this](zdb::Database &db) { ScheduleLoading::addBusinessCenterItems(*m_schedule->model(), db); });
}

// ---- snapshots

void COrvoAppointmentView::FillStaffSnapshot(long key)
{
    // The snapshot holds the appointment as the schedule shows it. Write hands it to the store
    // beside the new values, so it must be taken before the item changes. A missing item is told
    // and thrown on, which OpenStaffDialog answers by removing the item and FillModeSnapshot by
    // refusing the action.
    zui::ScheduleItem *item = m_schedule->Items().Item(key);
    try {
        if (!item)
            throw std::runtime_error("no such schedule item");
        m_snapshot.personalName = m_strSelectedName;
        AppointmentItemText::readItem(*item, m_snapshot);
        AppointmentItemText::readStaffDetail(item->DetailText(), m_snapshot);
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in getting appointment information"));
        throw;
    }
}

// Differs from the staff version in two ways: the owner is the item's own column, needed when all
// rooms are shown together, and a missing item leaves the snapshot as it was, without message or
// exception.
void COrvoAppointmentView::FillRoomSnapshot(long key)
{
    zui::ScheduleItem *item = m_schedule->Items().Item(key);
    if (!item)
        return;
    m_snapshot.room = item->OwnerName();
    AppointmentItemText::readItem(*item, m_snapshot);
    AppointmentItemText::readRoomDetail(item->DetailText(), m_snapshot);
}

// Gives 1 for an entry of the business centre itself, and 0 for a missing item or for a staff or
// room appointment shown among them. The callers take 0 as a refusal, so that such an appointment
// is not written as a business centre entry.
int COrvoAppointmentView::FillBusinessCenterSnapshot(long key)
{
    zui::ScheduleItem *item = m_schedule->Items().Item(key);
    if (!item)
        return 0;
    const int entry = AppointmentItemText::isBusinessCenterItem(*item) ? 1 : 0;
    // An entry carries no patient: nothing of the last staff or room
    // appointment is kept for it.
    AppointmentItemText::readStaffDetail(QString(), m_snapshot);
    m_snapshot.personalName = m_strBusinessCenter;
    m_snapshot.room = item->OwnerName();
    AppointmentItemText::readItem(*item, m_snapshot);
    return entry;
}

// The new values start as a copy of the old ones. A move or resize then changes just its own
// fields, and the rest goes to the store unchanged.
void COrvoAppointmentView::FillPendingFromSnapshot()
{
    m_pending = m_snapshot;
}

// ---- editing

void COrvoAppointmentView::RemoveItem(long key, bool asRemoval)
{
    // The view's own removal: the delete handlers leave the tables alone.
    m_bRemovingItem = true;
    m_schedule->Items().Remove(key, QString(), asRemoval);
    m_bRemovingItem = false;
}

namespace {

// What every appointment dialog is handed alike: the schedule's day, the
// appointment's day, time and length, and its marks, colours, identifier
// and priority.
template<class Dialog>
void giveSlot(Dialog &dlg, const AppointmentRecord &s, const QTime &dayStart, long hours)
{
    dlg.m_dtDayStart = dayStart;
    dlg.m_nHours = hours;
    dlg.m_dtDate = s.date;
    dlg.m_dtStart = s.startTime;
    dlg.m_nDuration = s.duration;
    dlg.m_bAlarm = s.alarm;
    dlg.m_crBackColor = s.backColor;
    dlg.m_crForeColor = s.foreColor;
    dlg.m_nAppointmentId = s.appointmentId;
    dlg.m_bEvent = s.event;
    dlg.m_nPriority = s.priority;
    dlg.m_bCheckIn = s.checkedIn;
    // One confirmation value becomes two check marks. Confirmed sets the first and Canceled the
    // second, and an appointment that is neither leaves both clear, so the two are not set
    // together here.
    dlg.m_bConfirmed = s.confirmation == AppointmentRecord::Confirmed;
    dlg.m_bCanceled = s.confirmation == AppointmentRecord::Canceled;
}

// And what a staff or room booking dialog is handed besides: the patient,
// the type, the patient's particulars and the comments.
template<class BookingDialog>
void giveBooking(BookingDialog &dlg, const AppointmentRecord &s, const QTime &dayStart, long hours)
{
    giveSlot(dlg, s, dayStart, hours);
    // The record's name field holds the patient's identifier, while the readable name is in
    // appointmentName. takeBooking goes the same way back, and swapping them in one of the two
    // would store the one in place of the other.
    dlg.m_strPatientId = s.name;
    dlg.m_strType = s.appointmentType;
    dlg.m_strPatientName = s.appointmentName;
    dlg.m_strPhone = s.appointmentPhone;
    dlg.m_strAge = s.age;
    dlg.m_strSex = s.sex;
    dlg.m_strComments = s.comments;
}

// What every appointment dialog hands back alike: the day, time and length,
// the marks, identifier and priority, and the colour (a status colour for a
// confirmed, cancelled or checked-in appointment, else plainColour).
template<class Dialog>
void takeSlot(AppointmentRecord &p, const Dialog &dlg, long plainColour)
{
    p.date = dlg.m_dtDate;
    p.startTime = dlg.m_dtStart;
    p.duration = dlg.m_nDuration;
    p.alarm = dlg.m_bAlarm;
    p.event = dlg.m_bEvent;
    p.foreColor = dlg.m_crForeColor;
    p.appointmentId = dlg.m_nAppointmentId;
    p.priority = dlg.m_nPriority;
    p.checkedIn = dlg.m_bCheckIn;
    // Only confirmed or not is settled here. A cancellation is passed to applyStatusColour in the
    // next line, which comes last so that the check-in and confirmation are already in the record
    // when it runs.
    p.confirmation = dlg.m_bConfirmed ? AppointmentRecord::Confirmed : AppointmentRecord::NotConfirmed;
    p.applyStatusColour(dlg.m_bCanceled, plainColour);
}

// What a staff or room booking dialog hands back that both kinds of
// booking keep alike: the above (the plain colour is the dialog's), the
// patient, the type, the patient's particulars and the comments.
template<class BookingDialog>
void takeBooking(AppointmentRecord &p, const BookingDialog &dlg)
{
    p.name = dlg.m_strPatientId;
    p.appointmentType = dlg.m_strType;
    p.appointmentName = dlg.m_strPatientName;
    p.appointmentPhone = dlg.m_strPhone;
    p.appointmentEmail = dlg.m_strEmail;
    p.age = dlg.m_strAge;
    p.sex = dlg.m_strSex;
    p.comments = dlg.m_strComments;
    takeSlot(p, dlg, dlg.m_crBackColor);
}

// What the staff dialog hands back: the booking, its staff member and
// reason.
void takeStaffDialog(AppointmentRecord &p, const CDlgStaffAppointmentBase &dlg)
{
    takeBooking(p, dlg);
    p.personalName = dlg.m_strStaffName;
    p.appointmentReason = dlg.m_strReason;
}

// What the room dialog hands back: the booking, its room, doctor,
// procedure and anesthesia.
void takeRoomDialog(AppointmentRecord &p, const CDlgRoomAppointmentBase &dlg)
{
    takeBooking(p, dlg);
    p.room = dlg.m_strRoom;
    // The booking's doctor; the view keeps showing its room.
    p.personalName = dlg.m_strDoctor;
    // Rooms have no reason field of their own: the procedure travels in appointmentReason, and
    // OpenRoomDialog hands it back to the dialog from there.
    p.appointmentReason = dlg.m_strProcedure;
    p.anesthesiologist = dlg.m_strAnesthesiologist;
    p.anestheticType = dlg.m_strAnesthesiaType;
}

// What the business-centre dialog hands back: an entry carries nothing of
// the last patient's appointment.
AppointmentRecord takeBusinessDialog(const CDlgBusinessAppointmentBase &dlg, const QString &owner, const QString &room)
{
    // Starts from an empty record and not from m_pending, so that no patient, type or phone number
    // of an earlier booking can reach the entry. The notes are kept as its comments.
    AppointmentRecord p;
    p.personalName = owner;
    p.room = room;
    p.comments = dlg.m_strNotes;
    takeSlot(p, dlg, StatusColors::White);
    return p;
}

// A saved staff or room booking's texts on its item.
void writeBookingItem(zui::ScheduleItem &item, AppointmentStore::Entry entry, const AppointmentRecord &p)
{
    // A room item's texts also take the doctor, held in personalName, because its column already
    // names the room. A staff item's column names the staff member, so its texts need the record
    // alone.
    if (entry == AppointmentStore::Entry::Room)
        AppointmentItemText::writeItem(item, p, AppointmentItemText::roomCaption(p, p.personalName),
                                       AppointmentItemText::roomDetail(p, p.personalName));
    else
        AppointmentItemText::writeItem(item, p, AppointmentItemText::staffCaption(p),
                                       AppointmentItemText::staffDetail(p));
}

} // namespace

void COrvoAppointmentView::DropEdit(long key, const QString &message)
{
    // The way out when a booking dialog cannot be made. An item being added is removed again,
    // while an existing one stays as stored. Drawing and the refresh are switched on here because
    // no dialog will call back to do it.
    zui::messageBox(message);
    // Nothing can be stored without the dialog: a new item goes again.
    if (m_bNewItem)
        RemoveItem(key, true);
    m_bNewItem = false;
    m_schedule->SetRedraw(true);
    EndEdit();
}

// Shows the dialog without waiting for it, so the caller returns while the edit is still open. The
// dialog is enabled and brought to the front, as it may be shown again after a failed save. The
// later SaveStaffAppointment or SaveRoomAppointment finishes the edit.
void COrvoAppointmentView::ShowBookingDialog(QDialog *dlg)
{
    dlg->setEnabled(true);
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    HearOfficeDuringEdit();
}

// Opens the edit of one staff item: snapshot, values into the dialog, a note of the stored row,
// then the dialog. When this returns, drawing is still off and the main window disabled. Both are
// undone when the dialog's answer reaches SaveStaffAppointment, so a dialog has to answer however
// it is closed.
void COrvoAppointmentView::OpenStaffDialog(long key)
{
    m_schedule->SetRedraw(false);
    try {
        FillStaffSnapshot(key);
    } catch (const std::exception &) {
        RemoveItem(key, false);
        m_schedule->SetRedraw(true);
        EndEdit();
        return;
    }
    CDlgStaffAppointmentBase *dlg = EnsureStaffDialog();
    if (!dlg) {
        DropEdit(key, QStringLiteral("Error in setting up the appointment dialog"));
        return;
    }
    // Disabling the main window stands in for a modal dialog: the schedule cannot be changed
    // meanwhile, yet events go on and the poller can run.
    window()->setEnabled(false);
    dlg->m_nItemIndex = key;
    giveBooking(*dlg, m_snapshot, DayStart(), m_schedule->DayHours());
    dlg->m_strTitle = QStringLiteral("Appointment for Dr. ") + m_strSelectedName;
    dlg->m_strStaffName = m_strSelectedName;
    dlg->m_strReason = m_snapshot.appointmentReason;
    dlg->SetupAppointment();
    // Collects what the dialog would hand back if it were saved untouched. It is taken after
    // SetupAppointment and before the user can type, so a later save can be compared with it and a
    // value the dialog itself reshaped is not mistaken for the user's change.
    AppointmentRecord taken = m_snapshot;
    takeStaffDialog(taken, *dlg);
    RememberBookingAsRead(Entry::Staff, taken);
    ShowBookingDialog(dlg);
}

void COrvoAppointmentView::OpenRoomDialog(long key)
{
    m_schedule->SetRedraw(false);
    FillRoomSnapshot(key);
    const zui::ScheduleItem *item = m_schedule->Items().Item(key);
    // With one room selected the title names it. With all rooms shown it names the column the item
    // stands in, for example the third room although the selector says all rooms.
    const QString room = m_roomSelector->text() == ScheduleLoading::AllRooms || m_roomSelector->text().isEmpty()
                             ? (item ? item->OwnerName() : QString())
                             : m_roomSelector->text();
    CDlgRoomAppointmentBase *dlg = EnsureRoomDialog();
    if (!dlg) {
        DropEdit(key, QStringLiteral("Error in setting up the appointmentOR dialog"));
        return;
    }
    window()->setEnabled(false);
    const AppointmentRecord &s = m_snapshot;
    dlg->m_nItemIndex = key;
    dlg->m_pView = this;
    giveBooking(*dlg, s, DayStart(), m_schedule->DayHours());
    dlg->m_strTitle = QStringLiteral("Appointment for ") + room;
    dlg->m_strRoom = s.room;
    dlg->m_strDoctor = s.personalName;
    dlg->m_strProcedure = s.appointmentReason;
    dlg->m_strEmail = s.appointmentEmail;
    dlg->m_strAnesthesiologist = s.anesthesiologist;
    dlg->m_strAnesthesiaType = s.anestheticType;
    // The room dialog is told whether the item is new. This goes with SaveRoomAppointment, where a
    // series of bookings can be made from a new item but not from an existing one.
    dlg->m_bNewAppointment = m_bNewItem;
    dlg->SetupAppointment();
    AppointmentRecord taken = m_snapshot;
    takeRoomDialog(taken, *dlg);
    RememberBookingAsRead(Entry::Room, taken);
    ShowBookingDialog(dlg);
}

// Notes the stored row as it is when the dialog opens, so that a save can see what another
// workstation changed since. The earlier note is cleared first, and a new item, which has no row
// yet, leaves it empty. The column names, the values read and the dialog's values all belong to
// the same kind of entry, so they can be matched up.
void COrvoAppointmentView::RememberBookingAsRead(Entry entry, const AppointmentRecord &taken)
{
    m_bookingAsRead = zshared::RowAsRead();
    m_bookingChangedElsewhere.clear();
    if (m_bNewItem)
        return;
    try {
        const QStringList read = AppointmentStore(DataFolder()).readRow(entry, m_snapshot);
        // A row changed or removed since the schedule showed it is not
        // found by the save either, which says so.
        if (read.isEmpty())
            return;
        m_bookingAsRead = zshared::RowAsRead(AppointmentStore::writeColumns(entry), read,
                                             AppointmentStore::valuesOf(entry, taken, taken.personalName));
    } catch (const std::exception &) {
        // Not read now: the save writes the booking as the dialog has it.
    }
}

void COrvoAppointmentView::TellBookingChangedElsewhere()
{
    // Takes the list out of the member while passing it on, so a change is told once and not again
    // after the next save.
    zshared::TellChangedElsewhere(std::exchange(m_bookingChangedElsewhere, {}), window());
}

void COrvoAppointmentView::ShowDialogAgain(QDialog *dlg)
{
    // The edit goes on: the main window is shut again, the item and the
    // schedule stay as they are while the dialog is open.
    window()->setEnabled(false);
    ShowBookingDialog(dlg);
}

void COrvoAppointmentView::ShowOtherWorkstationsBookings()
{
    // The schedule was not reloaded while the dialog was open: what the
    // other workstations stored meanwhile (their flag is up) shows now, not
    // a period later.
    OnTimer();
}

// Handles the answers other than a save. For a deletion the table comes first and the item second:
// if the table refuses, the item stays visible and still matches what is stored. Any other answer
// removes an item that was being added and leaves an existing one alone.
void COrvoAppointmentView::DeleteOrDrop(Entry entry, int code, long key)
{
    if (code == IDDELETE) {
        try {
            DeleteStoredRecord(entry);
            RemoveItem(key, false);
        } catch (const std::exception &) {
        }
    } else if (m_bNewItem) {
        RemoveItem(key, true);
    }
}

QString COrvoAppointmentView::BookingName(Entry entry)
{
    return entry == Entry::Staff  ? QStringLiteral("The appointment")
           : entry == Entry::Room ? QStringLiteral("The operating room booking")
                                  : QStringLiteral("The Business Center entry");
}

// Runs a dialog's save and turns a failure into one message and the answer false. False can also
// come from store itself, when the user declined a conflict, and then no message is shown. Staff
// and room dialogs have closed by now and are shown again, while the business centre's is still
// open and passes false for showAgain.
bool COrvoAppointmentView::StoreFromDialog(Entry entry, QDialog *dlg, const std::function<bool()> &store,
                                           bool showAgain)
{
    try {
        // The storage routines' own boxes give way to the one below.
        const QScopedValueRollback<bool> quiet(m_bDialogSaving, true);
        return store();
    } catch (const std::exception &e) {
        // One transaction: nothing was stored. The dialog stays (or comes
        // back) as the user left it, the message over it, and Save stores
        // it once the cause (another workstation holding the schedule,
        // say) has gone.
        if (showAgain)
            ShowDialogAgain(dlg);
        // The write's own lines (which it leaves to this box) come first.
        const zshared::RoutineTexts routine =
            entry == Entry::Room
                ? zshared::RoutineTexts{QStringLiteral("Error in save_update-delete OR (FormApptPatient)"),
                                        QStringLiteral(
                                            "Unhandle exceptions in save_update-delete OR (FormApptPatient)")}
                : zshared::RoutineTexts{QStringLiteral("Error in save_update-delete"),
                                        QStringLiteral("Unhandle exceptions in save_update-delete")};
        // The quiet mark has already been put back here, since leaving the try block restores it.
        // The message gets the dialog as its parent because the main window may be disabled.
        zshared::ReportNotSaved(e, routine, BookingName(entry), dlg);
        return false;
    }
}

// Finishes a staff or room edit for any answer of its dialog. A save takes the values, stores them
// and writes the item's texts; other answers go to DeleteOrDrop. takeValues runs only with a
// dialog and an item present, so the callers' functions may use the dialog without a test. After a
// save that did not happen, everything is left open for the next try.
void COrvoAppointmentView::EndBookingDialog(Entry entry, int code, long key, QDialog *dlg, bool conflictAccepted,
                                            const std::function<int()> &takeValues)
{
    zui::ScheduleItem *item = m_schedule->Items().Item(key);
    if (code == IDOK && dlg && !item) {
        // The item went while the dialog was open: nothing to save it to.
        RemoveItem(key, true);
        zui::messageBox(SavingFailedText);
    } else if (code == IDOK && dlg) {
        const int mode = takeValues();
        bool refused = false;
        const bool stored = StoreFromDialog(
            entry, dlg,
            [&] {
                // Keeps apart the two ways of not being stored. An exception leaves refused false,
                // as StoreFromDialog has then shown the dialog again already. A No to the conflict
                // question sets it, and the dialog is shown below.
                refused = !StoreBooking(entry, mode, Fields::All, conflictAccepted);
                return !refused;
            },
            true);
        if (!stored) {
            // A failed save is shown again with its message; after No to
            // the conflict question the edit goes on in the dialog too.
            if (refused)
                ShowDialogAgain(dlg);
            // Leaves without ending the edit. m_bNewItem keeps its value, so a second try at a new
            // booking still adds a row and does not look for one to update.
            return;
        }
        // The texts are written before a series reloads the rooms, because that load replaces the
        // items and the pointer is not to be used after it.
        writeBookingItem(*item, entry, m_pending);
        m_bNewItem = false;
        // A series' other days (rooms only) are shown as the table has them.
        if (mode == AddSeries)
            LoadRoomSchedule();
    } else {
        DeleteOrDrop(entry, code, key);
    }
    // The order of the closing steps counts. EndEdit comes before the look at the other
    // workstations' flags, since OnTimer leaves the schedule alone during an edit. The message
    // about changes made elsewhere comes last, over a schedule already up to date.
    m_schedule->SetRedraw(true);
    RefreshSearchWindow(SearchMode(entry));
    RaiseChangeFlag(entry);
    EndEdit();
    ShowOtherWorkstationsBookings();
    TellBookingChangedElsewhere();
}

// Called with the staff dialog's answer. m_snapshot is still the one taken when the dialog opened,
// and it serves the store as the old state of the row.
void COrvoAppointmentView::SaveStaffAppointment(int code, long key)
{
    // The dialog has enabled the main window; a dialog that did not must
    // not leave the program locked.
    window()->setEnabled(true);
    m_schedule->SetRedraw(false);
    if (zui::ScheduleItem *item = m_schedule->Items().Item(key))
        item->SetOwnerName(ztext::withoutTrailingBlanks(m_strSelectedName));
    CDlgStaffAppointmentBase *dlg = m_pStaffDialog;
    EndBookingDialog(Entry::Staff, code, key, dlg, dlg && dlg->m_bConflictAccepted, [this, dlg] {
        takeStaffDialog(m_pending, *dlg);
        // The member chosen in the dialog becomes the one the view works with. UpdateStaffRecord
        // writes m_strSelectedName as the owner, so without this line a booking given to another
        // staff member would be stored for the old one.
        m_strSelectedName = dlg->m_strStaffName;
        return m_bNewItem ? AddRow : UpdateRow;
    });
}

void COrvoAppointmentView::SaveRoomAppointment(int code, long key)
{
    window()->setEnabled(true);
    m_schedule->SetRedraw(false);
    FillRoomSnapshot(key);
    CDlgRoomAppointmentBase *dlg = m_pRoomDialog;
    EndBookingDialog(Entry::Room, code, key, dlg, dlg && dlg->m_bConflictAccepted, [this, dlg] {
        takeRoomDialog(m_pending, *dlg);
        const bool multiple = dlg->m_nBookingMode == 1;
        if (multiple) {
            m_dtRepeatUntil = dlg->m_dtDateTo;
            // The choice of interval becomes a number of days: 0 gives 1, 1 gives 7 and 2 gives
            // 28. Any other value is taken as the days themselves, so 14 means every 14 days.
            m_nRepeatDays = dlg->m_nHowOften == 0 ? 1 : dlg->m_nHowOften == 1 ? 7 : dlg->m_nHowOften == 2 ? 28
                                                                                                            : dlg->m_nHowOften;
        }
        // A series is made only from a new item. An existing booking updates its one row even with
        // the series choice set, and the repeat values noted above then go with a plain update.
        return m_bNewItem && multiple ? AddSeries : m_bNewItem ? AddRow : UpdateRow;
    });
}

// Handles a business centre edit from start to end, since its dialog is modal and made for this
// one call. A staff or room appointment shown in this schedule is refused before anything is
// changed. The edit itself was begun by the event handler, which also ends it after this returns.
void COrvoAppointmentView::SaveBusinessCenterAppointment(long key)
{
    if (!FillBusinessCenterSnapshot(key)) {
        zui::messageBox(BusinessCenterOnlyText);
        return;
    }
    m_schedule->SetRedraw(false);
    zui::ScheduleItem *item = m_schedule->Items().Item(key);
    if (item)
        item->SetOwnerName(m_strBusinessCenter);
    std::unique_ptr<CDlgBusinessAppointmentBase> dlg(windows().makeBusinessDialog ? windows().makeBusinessDialog() : nullptr);
    if (!dlg) {
        zui::messageBox(QStringLiteral("Error in setting up the appointment dialog"));
        if (m_bNewItem)
            RemoveItem(key, true);
        m_schedule->SetRedraw(true);
        return;
    }
    const AppointmentRecord &s = m_snapshot;
    dlg->m_pView = this;
    giveSlot(*dlg, s, DayStart(), m_schedule->DayHours());
    dlg->m_strNotes = s.comments;
    RememberBookingAsRead(Entry::BusinessCenter, takeBusinessDialog(*dlg, m_strBusinessCenter, s.room));
    // The entry is stored by the dialog's Save, before it closes: a save
    // that fails keeps the dialog open with what was typed.
    dlg->store = [&] {
        // Runs inside DoModal, while the dialog and the local variables it refers to still exist.
        // The values are taken again at each try, so a save repeated after a failure uses what the
        // dialog holds then.
        m_pending = takeBusinessDialog(*dlg, m_strBusinessCenter, s.room);
        return StoreFromDialog(
            Entry::BusinessCenter, dlg.get(),
            [this] {
                // The conflict question is not asked for the business centre, so a write that
                // returns counts as saved and the dialog may close. A failure arrives as an
                // exception in StoreFromDialog.
                UpdateBusinessCenterRecord(m_bNewItem ? AddRow : UpdateRow);
                return true;
            },
            false);
    };
    HearOfficeDuringEdit();
    const int result = dlg->DoModal();
    if (result == IDOK) {
        // The row was stored while the dialog was open, and what remains is the item's text. The
        // caption is made from the notes, which are all an entry has to show.
        if (item) {
            const AppointmentRecord &p = m_pending;
            AppointmentItemText::writeItem(*item, p, AppointmentItemText::businessCenterCaption(p.comments), QString());
        } else {
            zui::messageBox(SavingFailedText);
        }
        m_bNewItem = false;
    } else {
        DeleteOrDrop(Entry::BusinessCenter, result, key);
    }
    m_schedule->SetRedraw(true);
    RefreshSearchWindow(CDlgAppointmentSearchBase::BusinessCenter);
    if (result == IDOK)
        TellBookingChangedElsewhere();
}

// ---- storage

AppointmentStore::Result COrvoAppointmentView::Write(Entry entry, int mode, Fields fields, bool checkConflicts,
                                                     const QString &onDbError, const QString &onOtherError)
{
    // The single way to the appointment tables, for adding, updating and deleting. m_pending holds
    // the new values and m_snapshot the old ones, so both have to be filled before. Outside a
    // dialog's save a failure is told here; during one, StoreFromDialog tells it. It is thrown on
    // either way, so a caller does not go on as if the row were stored.
    AppointmentStore store(DataFolder());
    store.setRepeat(m_dtRepeatUntil, m_nRepeatDays);
    store.setConflictCheck(checkConflicts);
    // A dialog's save writes over the row as the dialog read it; what a
    // try that stored nothing found is found again by the next.
    if (m_bDialogSaving) {
        m_bookingChangedElsewhere.clear();
        store.setAsRead(&m_bookingAsRead, &m_bookingChangedElsewhere);
    }
    // A business centre entry belongs to the centre's fixed name. For the others personalName is
    // used, which is the staff member for a staff booking and the doctor for a room booking.
    const QString owner = entry == Entry::BusinessCenter ? m_strBusinessCenter : m_pending.personalName;
    AppointmentStore::Result result = AppointmentStore::Result::Written;
    try {
        result = store.write(entry, mode, m_pending, owner, m_snapshot, fields);
    } catch (const std::exception &e) {
        if (!m_bDialogSaving)
            zshared::ReportFailure(e, onDbError, onOtherError);
        throw;
    }
    // A missing row is not a failure for the callers: the user is told, and the reload requested
    // here shows what is stored in place of the item.
    if (result == AppointmentStore::Result::NotFound) {
        zui::messageBox(NotFoundText);
        ReloadWhenIdle();
    } else if (store.keptTheirs()) {
        // The item shows the dialog's values; the schedule then shows what
        // is stored, the other workstation's change with them.
        ReloadWhenIdle();
    }
    return result;
}

// The reload waits until the running handler has returned, because loading replaces the items that
// handler may still be using. If an edit is open by then, this reload is dropped and not tried
// again. The view is the timer's context, so nothing runs once the view is gone.
void COrvoAppointmentView::ReloadWhenIdle()
{
    QTimer::singleShot(0, this, [this] {
        if (!m_bEditing)
            ReloadCurrentMode();
    });
}

// Writes with the conflict check on, unless the user already accepted the conflict in the dialog.
// If a conflict is found, nothing counts as stored until the question is answered: Yes writes
// again without the check, No gives false. A row that was not found gives true, since Write has
// told it and asked for a reload.
bool COrvoAppointmentView::StoreBooking(Entry entry, int mode, Fields fields, bool conflictAccepted)
{
    const auto store = [&](bool check) {
        return entry == Entry::Room ? UpdateRoomRecord(mode, fields, check) : UpdateStaffRecord(mode, fields, check);
    };
    if (store(!conflictAccepted) != AppointmentStore::Result::Conflict)
        return true;
    // The schedule showed the slot free, but another workstation has
    // booked it since: the same question as in the dialogs.
    QApplication::beep();
    if (zui::messageBox(ConflictQuestion, zui::MbYesNo | zui::MbIconQuestion) != zui::IdYes)
        return false;
    store(false);
    return true;
}

// The owner is set here for each write, over whatever the snapshot or dialog left in m_pending.
// UpdateRoomRecord has no such line, because there personalName is the booking's doctor and must
// be kept.
AppointmentStore::Result COrvoAppointmentView::UpdateStaffRecord(int mode, Fields fields, bool checkConflicts)
{
    // A staff appointment's owner is the staff member the view shows.
    m_pending.personalName = m_strSelectedName;
    return Write(Entry::Staff, mode, fields, checkConflicts, QStringLiteral("Error in save_update-delete"),
                 QStringLiteral("Unhandle exceptions in save_update-delete"));
}

AppointmentStore::Result COrvoAppointmentView::UpdateRoomRecord(int mode, Fields fields, bool checkConflicts)
{
    return Write(Entry::Room, mode, fields, checkConflicts,
                 QStringLiteral("Error in save_update-delete OR (FormApptPatient)"),
                 QStringLiteral("Unhandle exceptions in save_update-delete OR (FormApptPatient)"));
}

// Writes without a conflict check, then raises the flag and ends the edit itself. If the write
// throws, neither happens here, and the event handlers do both after their catch.
void COrvoAppointmentView::UpdateBusinessCenterRecord(int mode, Fields fields)
{
    Write(Entry::BusinessCenter, mode, fields, false, QStringLiteral("Error in save_update-delete"),
          QStringLiteral("Unhandle exceptions in save_update-delete"));
    RaiseChangeFlag(Entry::BusinessCenter);
    EndEdit();
}

// Needs the snapshot of the appointment to be deleted, taken while its item still exists:
// OnBeforeDeleteItem does this for the schedule's own deletion, and the dialogs did it when they
// were opened or saved.
void COrvoAppointmentView::DeleteStoredRecord(Entry entry)
{
    if (entry == Entry::Staff)
        UpdateStaffRecord(DeleteRow);
    else if (entry == Entry::Room)
        UpdateRoomRecord(DeleteRow);
    else
        UpdateBusinessCenterRecord(DeleteRow);
}

// ---- the three kinds of entry

AppointmentStore::Entry COrvoAppointmentView::ModeEntry() const
{
    return m_nStaffChecked ? Entry::Staff : m_nRoomsChecked ? Entry::Room : Entry::BusinessCenter;
}

int COrvoAppointmentView::SearchMode(Entry entry)
{
    return entry == Entry::Staff  ? CDlgAppointmentSearchBase::Staff
           : entry == Entry::Room ? CDlgAppointmentSearchBase::Rooms
                                  : CDlgAppointmentSearchBase::BusinessCenter;
}

// Tells the other workstations that appointments of this kind changed. It is also called after a
// cancelled or failed edit, where its cost is one more reload on the others. Without an
// application object there is no flag file to write, and nothing happens.
void COrvoAppointmentView::RaiseChangeFlag(Entry entry)
{
    COrvoAppointmentApp *app = COrvoAppointmentApp::instance();
    if (!app)
        return;
    const auto flag = entry == Entry::Staff  ? &COrvoAppointmentApp::SetStaffChangeFlag
                      : entry == Entry::Room ? &COrvoAppointmentApp::SetRoomChangeFlag
                                             : &COrvoAppointmentApp::SetBusinessCenterChangeFlag;
    // Raised for the other workstations only.
    (app->*flag)(QStringLiteral("1"), false);
}

// ---- the schedule control's events

QString COrvoAppointmentView::NoRoomsText()
{
    return QStringLiteral("There are no operating rooms on the schedule,\ntherefore no operating room appointments can "
                          "be made.\nPlease add the rooms (Settings, Scheduler...) and start the scheduler again.");
}

// Decides whether an item may be added. Without a selected name it refuses before the edit begins;
// the later refusals come after BeginEdit and so call EndEdit themselves. If the item is allowed,
// the edit stays open for OnAfterAddItem and the dialog.
void COrvoAppointmentView::OnBeforeAddItem(const QDate &, const QString &owner, const QTime &, long, bool &cancel)
{
    if (m_strSelectedName.isEmpty()) {
        zui::messageBox(QStringLiteral(
            "There are no personal in the database,\ntherefore no scheduling can be made.\nPlease go to the main Zenta "
            "application, choose Administration leaf,\nselect Employee Information, then add personal."));
        cancel = true;
        return;
    }
    BeginEdit();
    if (m_nRoomsChecked && (m_schedule->ViewMode() == 8 || m_schedule->ViewMode() == 9)) {
        zui::messageBox(QStringLiteral("You cannot add appointments for OR's in daily or monthly view modes"));
        cancel = true;
        EndEdit();
        return;
    }
    // A room booking belongs to the room of its column. Without a room on
    // the schedule (none set up yet, or set up since this start) it would be
    // stored for no room, and no room's schedule would ever show it again.
    if (m_nRoomsChecked && owner.trimmed().isEmpty()) {
        zui::messageBox(NoRoomsText());
        cancel = true;
        EndEdit();
        return;
    }
    // From here until the save or the cancel this mark means two things: the store adds a row
    // instead of updating one, and leaving the dialog without saving takes the item off the
    // schedule again.
    m_bNewItem = true;
}

void COrvoAppointmentView::OpenItemDialog(long key)
{
    // Staff and rooms: the edit goes on in the dialog, which calls back.
    if (m_nStaffChecked)
        OpenStaffDialog(key);
    else if (m_nRoomsChecked)
        OpenRoomDialog(key);
    else
        SaveBusinessCenterAppointment(key);
}

void COrvoAppointmentView::OnAfterAddItem(long key)
{
    // The mode is noted before the dialog runs, so the closing steps fit the kind of entry that
    // was opened. For staff and rooms OpenItemDialog returns with the dialog still open, and
    // ending the edit here would let a reload replace the item under it.
    const Entry entry = ModeEntry();
    OpenItemDialog(key);
    if (entry == Entry::BusinessCenter) {
        RaiseChangeFlag(entry);
        EndEdit();
    }
}

void COrvoAppointmentView::OnBeforeEditItem(long key, bool &cancel)
{
    // The schedule's own text editor never opens: the dialogs edit.
    cancel = true;
    BeginEdit();
    m_bNewItem = false;
    const Entry entry = ModeEntry();
    OpenItemDialog(key);
    if (entry == Entry::BusinessCenter)
        EndEdit();
}

// Refuses the control's own text editor, so a caption is not changed without its row.
void COrvoAppointmentView::OnBeforeEditText(long, bool &cancel)
{
    cancel = true;
}

// Takes the snapshot that fits the mode and tells whether the action may go on. Staff says no when
// the item cannot be read, and the business centre when the item is not an entry of its own. Rooms
// have no such refusal.
bool COrvoAppointmentView::FillModeSnapshot(long key)
{
    if (m_nStaffChecked) {
        try {
            FillStaffSnapshot(key);
        } catch (const std::exception &) {
            return false;
        }
        return true;
    }
    if (m_nRoomsChecked) {
        FillRoomSnapshot(key);
        return true;
    }
    return FillBusinessCenterSnapshot(key) != 0;
}

// Ends the edit its caller has just begun, because a cancelled action brings no later event that
// would do it. The message is shown in business centre mode alone; a staff item that could not be
// read has been told by FillStaffSnapshot.
void COrvoAppointmentView::RefuseItemAction(bool &cancel)
{
    // A staff or room item shown in the business centre's schedule is
    // changed in its own schedule.
    if (ModeEntry() == Entry::BusinessCenter)
        zui::messageBox(BusinessCenterOnlyText);
    cancel = true;
    EndEdit();
}

void COrvoAppointmentView::WritePlacement()
{
    // A booking moved onto a stored one asks first; after No the item goes
    // back to where it is stored.
    const Entry entry = ModeEntry();
    // Only the placement fields are written, so moving or stretching an item does not touch the
    // patient or the comments. A No puts nothing back by hand: the reload draws the item from its
    // stored row.
    if (entry == Entry::BusinessCenter)
        UpdateBusinessCenterRecord(UpdateRow, Fields::Placement);
    else if (!StoreBooking(entry, UpdateRow, Fields::Placement, false))
        ReloadWhenIdle();
}

void COrvoAppointmentView::EndItemAction()
{
    // Also after a failure.
    RaiseChangeFlag(ModeEntry());
    EndEdit();
}

// Checks the move and keeps its target, because the handler that follows it is given no new place
// to read. The edit was begun by the drag, so none is begun here, and a refused move is closed by
// OnDragEnded. The room is noted in rooms mode, where another column means another room.
void COrvoAppointmentView::OnBeforeMoveItem(zui::ScheduleItem *, long key, long, const QDate &newDate,
                                            const QString &newOwner, const QTime &newStart, long, bool &flag,
                                            bool &cancel)
{
    // Not moved: a key of 0, a staff item that cannot be read, a staff or
    // room item shown in the business centre's schedule.
    if (key == 0 || !FillModeSnapshot(key)) {
        cancel = true;
        flag = false;
        return;
    }
    if (m_nRoomsChecked)
        m_strMoveRoom = newOwner;
    m_dtMoveDate = newDate;
    m_dtMoveStart = newStart;
}

// Builds the new record from the snapshot, with the date, start and room noted before the move.
// m_snapshot keeps the old place and goes to the store with it, so the row can still be told by
// where it was. The edit is ended after a failure as well.
void COrvoAppointmentView::OnAfterMoveItem(zui::ScheduleItem *)
{
    FillPendingFromSnapshot();
    m_pending.date = m_dtMoveDate;
    m_pending.startTime = m_dtMoveStart;
    if (m_nRoomsChecked)
        m_pending.room = m_strMoveRoom;
    // The write tells its own failure, its line first: this box is for one
    // nobody told.
    const zshared::OneReadFailureMessage once;
    try {
        WritePlacement();
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(QStringLiteral("Error in updating the record from database"));
    }
    EndItemAction();
}

void COrvoAppointmentView::OnBeforeResizeItem(long key, bool &cancel)
{
    BeginEdit();
    if (!FillModeSnapshot(key))
        RefuseItemAction(cancel);
}

void COrvoAppointmentView::OnAfterResizeItem(long key)
{
    FillPendingFromSnapshot();
    // The control has already resized the item, so the new length is read from it. Date and start
    // come from the snapshot unchanged, and a missing item leaves the old length.
    if (const zui::ScheduleItem *item = m_schedule->Items().Item(key))
        m_pending.duration = item->Minutes();
    const QString failed = m_nStaffChecked ? QStringLiteral("Error in updating the record from personal database")
                           : m_nRoomsChecked
                               ? QStringLiteral("Error in updating the record from OR database")
                               : QStringLiteral("Error in updating the record from business center database");
    const zshared::OneReadFailureMessage once;
    try {
        WritePlacement();
    } catch (const std::exception &) {
        // Told by the write already, as a move's failure is.
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(failed);
    }
    EndItemAction();
}

// Takes the snapshot while the item can still be read, as OnAfterDeleteItem needs it to find the
// row. Removals made by RemoveItem or by a change of owners pass without an edit, and the same
// test in the handler after it keeps the two in step.
void COrvoAppointmentView::OnBeforeDeleteItem(long key, const QString &, bool &cancel)
{
    if (m_bRemovingItem || !m_bOwnersReady)
        return;
    BeginEdit();
    if (!FillModeSnapshot(key))
        RefuseItemAction(cancel);
}

void COrvoAppointmentView::OnAfterDeleteItem(long)
{
    if (m_bRemovingItem || !m_bOwnersReady)
        return;
    const Entry entry = ModeEntry();
    // The delete and the search window's read tell their own failure.
    const zshared::OneReadFailureMessage once;
    try {
        // The item has already left the schedule when the row is deleted. If the write throws, the
        // message is shown and the edit still ends below, so the refresh goes on.
        DeleteStoredRecord(entry);
        if (entry != Entry::BusinessCenter)
            RefreshSearchWindow(SearchMode(entry));
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(QStringLiteral("Error in deleting the record from database"));
    }
    EndItemAction();
}

// Begins the edit that a move will finish. In business centre mode a staff or room item is refused
// at once, with the preview, the mark and the edit all undone. For staff and rooms the item is
// read later, when the move is about to happen.
void COrvoAppointmentView::OnBeforeDragItem(long key, long, bool &cancel)
{
    BeginEdit();
    m_bDragging = true;
    m_schedule->SetDragPreview(true);
    if (!m_nStaffChecked && !m_nRoomsChecked && !FillBusinessCenterSnapshot(key)) {
        cancel = true;
        m_schedule->SetDragPreview(false);
        m_bDragging = false;
        zui::messageBox(BusinessCenterOnlyText);
        EndEdit();
    }
}

void COrvoAppointmentView::OnDragEnded(long)
{
    // A drag that moved nothing (dropped where it began, cancelled, let go
    // outside) ends the edit it began as well.
    if (!m_bDragging)
        return;
    // After a real move EndItemAction has already ended the edit, so m_bEditing is clear and
    // nothing more is done. A drag without a move still has it set and ends it here.
    m_bDragging = false;
    if (m_bEditing)
        EndEdit();
}

// ---- free-slot search

void COrvoAppointmentView::OnFindFirstAvailable()
{
    const QString caption = AvailableCaption + m_strSelectedName;
    // In rooms mode the selected name is the selected room, or the all-rooms entry. The search
    // looks at one owner's day, so the user has to choose a room first.
    if (m_strSelectedName == ScheduleLoading::AllRooms) {
        zui::messageBox(QStringLiteral(
            "Search is not available for **All Rooms** setting.\nPlease select each room seperately."));
        return;
    }
    try {
        if (!m_pFindAvailable) {
            m_pFindAvailable = windows().makeFindAvailable ? windows().makeFindAvailable() : nullptr;
            if (!m_pFindAvailable)
                return;
            m_pFindAvailable->m_pView = this;
        }
        m_pFindAvailable->FillTimeList(caption);
        m_pFindAvailable->show();
    } catch (const std::exception &) {
    }
}

// Looks for a free slot of the given minutes for the owner on display and moves the schedule to
// it. It returns the day found. After an error it returns the date it was given, and when nothing
// is free the last result's day, with a message in both cases, so the returned day alone does not
// mean that a slot was found.
QDate COrvoAppointmentView::SearchAvailable(const QDate &date, const QTime &start, long minutes)
{
    const QString owner = ztext::withoutTrailingBlanks(m_strSelectedName);
    const FreeSlotSearch::Owner kind = m_nStaffChecked   ? FreeSlotSearch::Owner::Staff
                                       : m_nRoomsChecked ? FreeSlotSearch::Owner::Room
                                                         : FreeSlotSearch::Owner::BusinessCenter;
    const FreeSlotSearch search(DataFolder(), kind, owner, DayStart(), m_schedule->DayHours(),
                                m_schedule->SlotMinutes());
    const QString failed =
        QStringLiteral("An error occured in the search process.\nPlease redo your search selections and start again.");
    FreeSlotSearch::Result result;
    try {
        result = search.find(date, start, minutes);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, failed);
        return date;
    }
    if (!result.found) {
        zui::messageBox(failed);
        return result.day;
    }
    const QDate day = result.day;
    // Qt counts Monday as 1, so 6 and 7 are Saturday and Sunday. In the styles up to the five-day
    // week the user is told that the day may not be visible; the date is shown and returned all
    // the same.
    const int weekday = day.dayOfWeek();
    if ((weekday == 6 || weekday == 7) && m_nDayStyle <= ShownRange::FiveDay)
        zui::messageBox(QStringLiteral("The requested date is on a Saturday or Sunday.\nYou may change the diplay "
                                       "format to 7 or 30 day to view the times."));
    ShowCurrentStyle(day, true);
    {
        // The date box shows the day found; the range is already shown.
        const QSignalBlocker block(m_dateCtrl);
        m_dateCtrl->setValue(day);
    }
    // The range was loaded above, and this brings the wanted start time into view on the day
    // found. It is the time asked for, passed on unchanged.
    m_schedule->ShowDate(QDateTime(day, start));
    m_schedule->SetRedraw(true);
    return day;
}

QDate COrvoAppointmentView::FindFirstAvailable(const QDate &date, const QTime &start, long minutes)
{
    return SearchAvailable(date, start, minutes);
}

QDate COrvoAppointmentView::FindNextAvailable(const QDate &date, const QTime &start, long minutes)
{
    // The same search, as far, from a later first day.
    return SearchAvailable(date, start, minutes);
}
