#pragma once

#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/AppointmentStore.h"
#include "scheduler/core/EmployeeTable.h"
#include "scheduler/core/SchedulerWindows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <functional>
#include <memory>

class CComboRows;
class COrvoAppointmentDoc;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace zui {
class DataTable;
class DateEdit;
class PvComboBox;
class ScheduleControl;
class ScheduleItem;
}
namespace zshared {
class ChangePoller;
class CImageButton;
}
namespace zset {
class ProgramSettings;
}
namespace zdb {
class Database;
}

// The scheduler's only view. Its upper band is the background picture
// "zenta_bkg_appoint.bmp" of the data folder with the controls that choose
// what is shown: the display mode (staff, rooms or business centre), the
// staff member or room, the day style and the date; below it the schedule
// control shows the appointments of the shown days. It loads the schedule
// from the appointment tables, opens the appointment dialogs and stores
// what they and the schedule's own gestures change, and follows the change
// flags of the other workstations and the console's close request.
//
// What the dialogs and reports use of it (scheduler/dialogs,
// scheduler/reports):
//
//   state          m_nStaffChecked / m_nRoomsChecked / m_nBusinessCenterChecked
//                  (the mode; one is 1), m_strSelectedName (the owner shown:
//                  a staff member, a room or "All Rooms", "Business Center"),
//                  m_strSelectedRoom, m_nDayStyle, m_dtCurrentDate,
//                  m_ShownDays / m_nShownDayCount / m_nMonthDayCount (the shown
//                  days, element 0 the first), m_nIntervalCode (0 15, 1 30,
//                  2 60 minutes), m_nStartHour / m_nEndHour, m_VisitTypes (name
//                  and colour), m_strAnesthesiaTypes, m_strRooms,
//                  m_gridEmployees (the Employees rows: GetRowCount,
//                  GetCellText), m_bEditing (a load or an edit is running; the
//                  poll does not reload meanwhile), m_bNewItem
//   controls       Schedule() (DayStartTime, DayHours, SlotMinutes, FirstDate,
//                  LastDate, ConflictChecker().HasConflict), PrintDateBox()
//                  (date control 1000), PrintTable(1150 / 1151), PlannerWrapBox()
//   callbacks      SaveStaffAppointment(code, key), SaveRoomAppointment(code,
//                  key) with IDOK, IDCANCEL or IDDELETE; FindFirstAvailable,
//                  FindNextAvailable (the find window); RaisePatientChange()
//                  after a patient was added or changed in a dialog
//   services       DataFolder(), App() (the shared block, the log-ins and the
//                  erase password), Poller() (hold it while a long list is
//                  built)
//
// The dialogs come from the program's CSchedulerWindows (SchedulerWindows.h).
class COrvoAppointmentView : public QWidget
{
    Q_OBJECT

public:
    // The background picture was there and could not be read, and that
    // was told: the start stops.
    bool BackgroundTold() const { return m_bBackgroundTold; }
    enum { IDD = 101 };

    enum ControlId {
        IDC_PRINTDATE = 1000,
        IDC_DATE = 1001,
        IDC_SCHEDULE = 1002,
        IDC_STAFF_RADIO = 1004,
        IDC_ROOMS_RADIO = 1005,
        IDC_STAFF_SELECTOR = 1006,
        IDC_DAYSTYLE = 1007,
        IDC_ROOM_SELECTOR = 1008,
        IDC_BUSINESS_RADIO = 1021,
        IDC_PLANNER_WRAP = 1046,
        IDC_SPIN = 1102,
        IDC_PRINT_STAFF = 1150,
        IDC_PRINT_ROOMS = 1151,
    };

    // The button bar and the menu commands.
    enum Command {
        ID_LOGIN_BUTTON = 32310,
        ID_SETUP_BUTTON = 32311,
        // The day's schedule to the report program: today's, or the
        // current day's; neither is on the menu.
        ID_TABRIX_SCHEDULE_TODAY = 32771,
        ID_TABRIX_SCHEDULE = 32772,
        ID_MISSED_APPOINTMENTS = 32773,
        ID_PRINT_WEEK = 32774,
        ID_FIND_FIRST_AVAILABLE = 32775,
        ID_PATIENT_HISTORY = 32777,
        ID_SETTINGS_LOGIN = 32778,
        ID_SETTINGS_SCHEDULER = 32779,
        ID_ADMINISTRATION = 32810,
        ID_WEB = 32811,
        ID_HELP = 32812,
        ID_CLOSE = 32813,
        ID_DECREASE_CALENDAR = 32820,
        ID_INCREASE_CALENDAR = 32821,
        ID_FILE_PRINT = 57607,
        // The shown days through the print grids, one page a day: printed
        // at once on the default printer, or shown first.
        ID_FILE_PRINT_DIRECT = 57608,
        ID_FILE_PRINT_PREVIEW = 57609,
    };

    // The refresh timer (the suite's change poller).
    enum { ID_TIMER_REFRESH = 2, RefreshPeriodMs = 5000 };

    // Write modes of the storage routines.
    enum WriteMode { AddRow = 1, UpdateRow = 2, DeleteRow = 3, AddSeries = 4 };

    explicit COrvoAppointmentView(COrvoAppointmentDoc *document, QWidget *parent = nullptr);
    ~COrvoAppointmentView() override;

    COrvoAppointmentDoc *GetDocument() const { return m_pDocument; }

    // The start: layout, settings, reference lists, employees (insisting on
    // one through the scheduler setup), dialogs, the first load, the flags
    // and the refresh timer. False when the program is to close (the setup
    // was cancelled while no employee was stored).
    bool OnInitialUpdate();

    // ---- reference lists and settings
    void LoadReferenceLists();
    void LoadEmployees();
    void BuildStaffSelector();
    void ApplyScheduleSettings();
    void ResetButtonBar();

    // ---- date range and display mode
    void ShowDay(const QDate &date, bool reload);
    void ShowFiveDayWeek(const QDate &date, bool reload);
    void ShowSevenDayWeek(const QDate &date, bool reload);
    void ShowMonth(const QDate &date, bool reload);
    // The range operation of the current day style.
    void ShowCurrentStyle(const QDate &date, bool reload);
    void OnDateChanged();
    void OnSelectDayStyle();
    void OnDecreaseCalendar();
    void OnIncreaseCalendar();
    void OnSpinDate(int delta);
    void OnStaffRadio();
    void OnRoomsRadio();
    void OnBusinessCenterRadio();

    // ---- loading
    void LoadRoomSchedule();
    void LoadStaffSchedule();
    void LoadBusinessCenterSchedule();

    // ---- editing (the snapshot and the pending record)
    void FillStaffSnapshot(long key);
    void FillRoomSnapshot(long key);
    int FillBusinessCenterSnapshot(long key);
    void OpenStaffDialog(long key);
    void OpenRoomDialog(long key);
    void SaveStaffAppointment(int code, long key);
    void SaveRoomAppointment(int code, long key);
    void SaveBusinessCenterAppointment(long key);
    // What a dialog of a kind books, in the user's words ("The appointment").
    static QString BookingName(AppointmentStore::Entry entry);
    // Said when a room booking is begun with no room on the schedule.
    static QString NoRoomsText();

    // ---- storage (write mode 1 to 4); messages, then the failure is thrown on
    // A drag or a resize writes only the appointment's place (Fields::Placement).
    // With checkConflicts a staff or room booking that overlaps a stored one
    // is not written (AppointmentStore::Result::Conflict; nothing is shown).
    AppointmentStore::Result UpdateStaffRecord(int mode,
                                               AppointmentStore::Fields fields = AppointmentStore::Fields::All,
                                               bool checkConflicts = false);
    AppointmentStore::Result UpdateRoomRecord(int mode, AppointmentStore::Fields fields = AppointmentStore::Fields::All,
                                              bool checkConflicts = false);
    void UpdateBusinessCenterRecord(int mode, AppointmentStore::Fields fields = AppointmentStore::Fields::All);

    // ---- free-slot search
    void OnFindFirstAvailable();
    QDate FindFirstAvailable(const QDate &date, const QTime &start, long minutes);
    QDate FindNextAvailable(const QDate &date, const QTime &start, long minutes);

    // ---- commands
    void OnCommand(int command);
    void OnAdministration();
    void OnWebUpgrades();
    void OnHelp();
    void OnCloseButton();
    void OnLogInButton();
    void OnSetupButton();
    void SaveLogin();
    void OnSchedulerSetup();
    void OnPatientHistory();
    void OnTabrixScheduleToday();
    void OnTabrixSchedule();
    void OnMissedAppointments();
    // The menu's texts and enabling of 32773, 32775, 32777 (and printing).
    QString MenuText(int command) const;
    bool IsCommandEnabled(int command) const;

    // ---- refresh
    // One tick of the refresh timer: change flags and reloads.
    void OnTimer();
    // An edit or a load begins (m_bEditing set, the timer stopped) or ends
    // (cleared, the timer armed again with a full period).
    void BeginEdit();
    void EndEdit();
    // The edit goes on in a dialog the user works in (a booking): the
    // schedule is not reloaded until it ends, but the refresh runs meanwhile,
    // so that the dialog hears a removed patient and the close request.
    void HearOfficeDuringEdit();
    zshared::ChangePoller *Poller() const { return m_poller; }

    // ---- what the dialogs and reports use
    zui::ScheduleControl *Schedule() const { return m_schedule; }
    zui::DateEdit *PrintDateBox() const { return m_printDate; }
    zui::DataTable *PrintTable(int id) const;
    QPlainTextEdit *PlannerWrapBox() const { return m_plannerWrap; }
    zui::PvComboBox *StaffSelector() const { return m_staffSelector; }
    zui::PvComboBox *RoomSelector() const { return m_roomSelector; }
    zui::DateEdit *DateControl() const { return m_dateCtrl; }
    QComboBox *DayStyleCombo() const { return m_dayStyleCombo; }
    QRadioButton *Radio(int id) const;
    zshared::CImageButton *Button(int command) const { return m_buttons.value(command); }
    QString DataFolder() const;
    // A patient was added or changed in an appointment dialog.
    void RaisePatientChange();
    int VisitTypeCount() const { return int(m_VisitTypes.size()); }
    int RoomCount() const { return int(m_strRooms.size()); }
    int AnesthesiaTypeCount() const { return int(m_strAnesthesiaTypes.size()); }
    // The day n (from 1) of the shown range.
    QDate ShownDay(int n) const { return n >= 1 && n <= m_ShownDays.size() ? m_ShownDays.at(n - 1) : QDate(); }

    // The dialogs of the program's run (made on first need).
    CDlgStaffAppointmentBase *StaffDialog() const { return m_pStaffDialog; }
    CDlgRoomAppointmentBase *RoomDialog() const { return m_pRoomDialog; }
    CDlgFindAvailableBase *FindAvailableDialog() const { return m_pFindAvailable; }
    CDlgAppointmentSearchBase *AppointmentSearch() const { return m_pAppointmentSearch; }

    // The office's patients as the staff and the operating-room dialogs list
    // them (scheduler/dialogs/AppointmentLists): one set of rows for both,
    // read by the first of them to build its list and again on each
    // rebuild; none until then.
    const std::shared_ptr<const CComboRows> &PatientRows() const { return m_patientRows; }
    int PatientRecords() const { return m_nPatientRecords; }
    // A dialog's build read the patients again: the rows are kept, and the
    // other dialog, when there is one, shows them.
    void SetPatientRows(std::shared_ptr<const CComboRows> rows, int records, const QWidget *reader);

    // ---- view state (names as the other parts of the scheduler use them)
    int m_nRoomsChecked = 0;
    int m_nStaffChecked = 0;
    int m_nBusinessCenterChecked = 1;
    int m_nDayStyle = 0;
    QDate m_dtCurrentDate;
    QList<QDate> m_ShownDays;
    int m_nShownDayCount = 1;
    int m_nMonthDayCount = 0;
    int m_nStartHour = 6;
    int m_nEndHour = 18;
    int m_nIntervalCode = 0;
    QStringList m_strRooms;
    QList<QPair<QString, long>> m_VisitTypes;
    QStringList m_strAnesthesiaTypes;
    bool m_bEmployeesLoaded = false;
    EmployeeTable m_gridEmployees;
    QString m_strSelectedName;
    QString m_strSelectedRoom;
    const QString m_strBusinessCenter = AppointmentTables::BusinessCenter;
    bool m_bEditing = false;
    bool m_bNewItem = false;
    // While a dialog's Save stores: its failure is told by the dialog path
    // in one box, not by the storage routine's own.
    bool m_bDialogSaving = false;
    bool m_bOwnersReady = false;
    // True until the initial update has set the controls up: the room and
    // staff loaders do nothing meanwhile.
    bool m_bBeforeInitialUpdate = true;
    // Set while the view itself removes an item: the delete events do nothing.
    bool m_bRemovingItem = false;
    AppointmentRecord m_snapshot;   // the appointment as the edit began
    AppointmentRecord m_pending;    // the values to write
    // The stored row of a booking a dialog opened on, as read then, with
    // what the dialog showed of it: its save writes the fields changed
    // there over the row as it is stored by then. The fields changed there
    // that another workstation changed meanwhile: told after the save.
    zshared::RowAsRead m_bookingAsRead;
    QList<zshared::FieldChangedElsewhere> m_bookingChangedElsewhere;
    QDate m_dtRepeatUntil;
    long m_nRepeatDays = 1;
    QDate m_dtMoveDate;
    QTime m_dtMoveStart;
    QString m_strMoveRoom;

signals:
    // The main window is to close (the console asked, or the setup was
    // cancelled at start); the frame closes on it.
    void closeRequested();
    // The program is to end at once (the Close button).
    void quitRequested();
    // A schedule was loaded (for whoever waits on it).
    void scheduleLoaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The schedule control's events.
    void OnBeforeAddItem(const QDate &date, const QString &owner, const QTime &start, long minutes, bool &cancel);
    void OnAfterAddItem(long key);
    void OnBeforeEditItem(long key, bool &cancel);
    void OnBeforeEditText(long key, bool &cancel);
    void OnBeforeMoveItem(zui::ScheduleItem *item, long key, long ownerPosition, const QDate &newDate,
                          const QString &newOwner, const QTime &newStart, long minutes, bool &flag, bool &cancel);
    void OnAfterMoveItem(zui::ScheduleItem *item);
    void OnBeforeResizeItem(long key, bool &cancel);
    void OnAfterResizeItem(long key);
    void OnBeforeDeleteItem(long key, const QString &text, bool &cancel);
    void OnAfterDeleteItem(long key);
    void OnBeforeDragItem(long key, long ownerPosition, bool &cancel);
    void OnDragEnded(long key);

    void BuildLayout();
    void CreateButtonBar();
    void ConnectEvents();
    void PlaceSchedule();
    void SetRadios();
    CDlgStaffAppointmentBase *EnsureStaffDialog();
    CDlgRoomAppointmentBase *EnsureRoomDialog();
    // The staff or room dialog of the run, made and set up on first need.
    template<class BookingDialog>
    BookingDialog *EnsureBookingDialog(BookingDialog *&dialog, const std::function<BookingDialog *()> &make);
    // The display mode: flags, radios and the selector shown.
    void ChooseDisplayMode(int staff, int rooms, int businessCenter);
    void RefreshSearchWindow(int mode);
    void RefreshFindWindow();
    void StoreSetting(const QString &name, int value);
    int Setting(const QString &name, int fallback) const;
    // Writes through the store and tells the user what went wrong; the
    // routine's two messages for a database error and another failure.
    AppointmentStore::Result Write(AppointmentStore::Entry entry, int mode, AppointmentStore::Fields fields,
                                   bool checkConflicts, const QString &onDbError, const QString &onOtherError);
    // Stores a staff or room booking (the dialog's save, a move, a resize)
    // against the stored bookings: a booking that meets one stored since
    // the schedule was loaded (at another workstation) asks the conflict
    // question; No stores nothing. False when nothing was stored for that.
    bool StoreBooking(AppointmentStore::Entry entry, int mode, AppointmentStore::Fields fields, bool conflictAccepted);
    // Shows the tables' state once the edit in hand has ended.
    void ReloadWhenIdle();
    // A dialog whose save stored nothing (No to the conflict question) is
    // shown again as the user left it.
    void ShowDialogAgain(QDialog *dialog);
    // After an appointment dialog: the other workstations' changes at once.
    void ShowOtherWorkstationsBookings();
    QDate SearchAvailable(const QDate &date, const QTime &start, long minutes);
    void ShowRange(int style, const QDate &date, bool reload);
    void ReloadCurrentMode();
    void RemoveItem(long key, bool asRemoval);
    void PressButton(int command);
    void ReleaseButton(int command);
    void SetSubButtons();
    void FillPendingFromSnapshot();
    // The stored row of the snapshot as read now, and what the dialog shows
    // of it (taken), for the dialog's save; none for a new item or a row
    // that cannot be read.
    void RememberBookingAsRead(AppointmentStore::Entry entry, const AppointmentRecord &taken);
    // After a dialog's save: the fields it stored over another
    // workstation's change of them, told.
    void TellBookingChangedElsewhere();

    // What the staff, room and business-centre paths do alike, told apart
    // by the kind of entry.
    // The kind the display mode edits.
    AppointmentStore::Entry ModeEntry() const;
    // The missed-appointments window's mode for a kind.
    static int SearchMode(AppointmentStore::Entry entry);
    // Raises the kind's change flag for the other workstations.
    void RaiseChangeFlag(AppointmentStore::Entry entry);
    // Loads the schedule of a kind: setOwners makes the owner columns (and
    // sets the owner's name), addItems adds the stored appointments.
    void LoadSchedule(AppointmentStore::Entry entry, const std::function<void()> &setOwners,
                      const std::function<void(zdb::Database &)> &addItems);
    // Opens the item in the display mode's dialog.
    void OpenItemDialog(long key);
    // An edit whose dialog cannot be had: told, a new item goes again.
    void DropEdit(long key, const QString &message);
    // Shows a filled booking dialog on top.
    void ShowBookingDialog(QDialog *dialog);
    // Runs a dialog's store (true: stored); a failure (nothing stored) is
    // told in one box over the dialog, which showAgain shows first. The
    // dialog's typed values stay for the next Save.
    bool StoreFromDialog(AppointmentStore::Entry entry, QDialog *dialog, const std::function<bool()> &store,
                         bool showAgain);
    // The end of a staff or room dialog (code IDOK, IDDELETE, IDCANCEL):
    // on Save takeValues fills the pending record and gives the write mode.
    void EndBookingDialog(AppointmentStore::Entry entry, int code, long key, QDialog *dialog, bool conflictAccepted,
                          const std::function<int()> &takeValues);
    // Delete or Close of an appointment dialog: the stored row goes with
    // its item; a new item closed unsaved goes.
    void DeleteOrDrop(AppointmentStore::Entry entry, int code, long key);
    void DeleteStoredRecord(AppointmentStore::Entry entry);
    // The snapshot of the item for the display mode; false when there is
    // none to change (the staff item could not be read, or the business
    // centre's schedule shows a staff or room item).
    bool FillModeSnapshot(long key);
    // Refuses a resize or delete that has no snapshot.
    void RefuseItemAction(bool &cancel);
    // A moved or resized item stored where it now stands.
    void WritePlacement();
    // The end of a move, resize or delete.
    void EndItemAction();
    // The schedule's first time of day (DayStartTime read as a time).
    QTime DayStart() const;

    COrvoAppointmentDoc *m_pDocument;
    QPixmap m_background;
    bool m_bBackgroundLoaded = false;
    bool m_bBackgroundTold = false;
    bool m_bLayoutBuilt = false;
    bool m_bDragging = false;
    zshared::ChangePoller *m_poller = nullptr;

    zui::ScheduleControl *m_schedule = nullptr;
    zui::DateEdit *m_dateCtrl = nullptr;
    zui::DateEdit *m_printDate = nullptr;
    zui::PvComboBox *m_staffSelector = nullptr;
    zui::PvComboBox *m_roomSelector = nullptr;
    QComboBox *m_dayStyleCombo = nullptr;
    QRadioButton *m_staffRadio = nullptr;
    QRadioButton *m_roomsRadio = nullptr;
    QRadioButton *m_businessRadio = nullptr;
    QSpinBox *m_spin = nullptr;
    int m_spinValue = 0;
    QPlainTextEdit *m_plannerWrap = nullptr;
    zui::DataTable *m_printStaff = nullptr;
    zui::DataTable *m_printRooms = nullptr;
    QHash<int, zshared::CImageButton *> m_buttons;

    CDlgStaffAppointmentBase *m_pStaffDialog = nullptr;
    CDlgRoomAppointmentBase *m_pRoomDialog = nullptr;
    CDlgFindAvailableBase *m_pFindAvailable = nullptr;
    CDlgAppointmentSearchBase *m_pAppointmentSearch = nullptr;
    std::shared_ptr<const CComboRows> m_patientRows;
    int m_nPatientRecords = 0;
};
