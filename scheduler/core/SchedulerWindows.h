#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>

#include <functional>

class COrvoAppointmentView;
namespace zshared {
class ReportRequestBlock;
}

// The appointment view's contract with the windows it opens: the appointment
// dialogs and the scheduler setup (scheduler/dialogs) and the appointment
// search window and the schedule printing (scheduler/reports). The view
// knows them only through the classes below: each real dialog derives from
// its base here, keeps the members the view reads and writes directly, and
// calls the view back. The program's start-up code hands the application a
// CSchedulerWindows that makes them (main.cpp, from the folders'
// Register... functions), so scheduler/core includes no dialog.
//
// Times of day are QTime, dates QDate, colours 0x00BBGGRR. Every dialog
// gets the view (m_pView) before anything else.

// The result codes the dialogs end or call back with.
enum SchedulerDialogResult {
    IDOK = 1,           // Save
    IDCANCEL = 2,       // Cancel / closed
    IDDELETE = 1000,    // Delete, after "Are you sure you want to delete this appoinment ?"
};

// Staff appointment dialog (144): one instance for the program's run, made
// hidden without a parent by the view the first time staff mode is on, then
// Initialize() once. For each edit the view disables its main window, fills
// the members, calls SetupAppointment() and shows the dialog. Save (after
// the conflict question, a patient and a type), Delete and Close enable the
// main window, hide the dialog and call
// m_pView->SaveStaffAppointment(IDOK / IDDELETE / IDCANCEL, m_nItemIndex).
// The view stores a saved booking only when no booking stored meanwhile (at
// another workstation) is in its way, or the user answers Yes to the
// conflict question; on No it shows the dialog again as the user left it.
class CDlgStaffAppointmentBase : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    virtual void Initialize() = 0;
    // Shows the members in the controls.
    virtual void SetupAppointment() = 0;
    // Rebuilds the patient list (a patient was added or changed elsewhere).
    virtual void BuildPatientList() = 0;
    // Shows the patients the view holds (COrvoAppointmentView::PatientRows),
    // read by the other appointment dialog, keeping the chosen patient.
    virtual void ShowPatientRows() = 0;

    COrvoAppointmentView *m_pView = nullptr;
    long m_nItemIndex = 0;         // the schedule item's key
    QString m_strPatientId;        // the patient's PatientId ("Name")
    QTime m_dtDayStart;            // the schedule's first time of day
    long m_nHours = 0;             // and its number of hours
    QString m_strTitle;            // "Appointment for Dr. " + the staff member
    QString m_strStaffName;
    QDate m_dtDate;
    QTime m_dtStart;
    long m_nDuration = 0;          // minutes
    QString m_strType;             // a VisitType name
    QString m_strReason;           // at most 254 characters
    QString m_strPatientName;      // as the patient list shows it
    QString m_strPhone;
    QString m_strEmail;
    QString m_strAge;
    QString m_strSex;
    QString m_strComments;         // at most 254 characters
    bool m_bAlarm = false;
    long m_crBackColor = 0xFFFFFF; // the chosen type's colour once a type is chosen
    long m_crForeColor = 0;
    long m_nAppointmentId = 0;
    bool m_bEvent = false;
    long m_nPriority = 0;
    bool m_bCheckIn = false;
    bool m_bConfirmed = false;
    bool m_bCanceled = false;
    int m_nPatientCount = 0;       // rows of the patient list
    // Save asked the conflict question and the user answered Yes: the view
    // stores the booking without asking again.
    bool m_bConflictAccepted = false;
};

// Operating-room dialog (145): made and driven as the staff dialog, with
// m_pView->SaveRoomAppointment(code, m_nItemIndex). A new booking
// (m_bNewAppointment) may be repeated: m_nBookingMode 1, every 1, 7 or 28
// days (m_nHowOften 0 "Daily", 1 "Weekly", 2 "Monthly") while the date is
// not after m_dtDateTo.
class CDlgRoomAppointmentBase : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    virtual void Initialize() = 0;
    virtual void SetupAppointment() = 0;
    virtual void BuildPatientList() = 0;
    virtual void ShowPatientRows() = 0;

    COrvoAppointmentView *m_pView = nullptr;
    long m_nItemIndex = 0;
    QString m_strPatientId;
    QTime m_dtDayStart;
    long m_nHours = 0;
    QString m_strTitle;            // "Appointment for " + the room
    QString m_strRoom;
    QString m_strDoctor;           // required on Save: "Please select a doctor"
    QDate m_dtDate;                // "Date From"
    QTime m_dtStart;
    long m_nDuration = 0;
    QString m_strType;             // the hidden type field (normally empty)
    QString m_strProcedure;        // stored as Appointment Reason
    QString m_strPatientName;
    QString m_strPhone;
    QString m_strEmail;
    QString m_strAge;
    QString m_strSex;
    QString m_strAnesthesiologist;
    QString m_strAnesthesiaType;
    QString m_strComments;
    bool m_bAlarm = false;
    long m_crBackColor = 0xFFFFFF;
    long m_crForeColor = 0;
    long m_nAppointmentId = 0;
    bool m_bEvent = false;
    long m_nPriority = 0;
    bool m_bCheckIn = false;
    bool m_bConfirmed = false;
    bool m_bCanceled = false;
    bool m_bNewAppointment = false;
    int m_nBookingMode = 0;        // 0 single, 1 multiple
    QDate m_dtDateTo;
    int m_nHowOften = 0;           // 0 daily, 1 weekly, 2 monthly
    bool m_bConflictAccepted = false; // as in the staff dialog
};

// Business-centre dialog (163): modal, made by the view for each edit.
// DoModal() ends with IDOK (Save), IDDELETE or IDCANCEL.
class CDlgBusinessAppointmentBase : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    virtual int DoModal() = 0;

    COrvoAppointmentView *m_pView = nullptr;
    QTime m_dtDayStart;
    long m_nHours = 0;
    QDate m_dtDate;
    QTime m_dtStart;
    long m_nDuration = 0;
    QString m_strNotes;            // the entry's Comments
    bool m_bAlarm = false;
    long m_crBackColor = 0xFFFFFF;
    long m_crForeColor = 0;
    long m_nPriority = 0;
    long m_nAppointmentId = 0;
    bool m_bEvent = false;
    bool m_bCheckIn = false;
    bool m_bConfirmed = false;
    bool m_bCanceled = false;      // marking it clears Confirmed and CheckIn
    // Stores what Save took from the controls, before the dialog closes:
    // false when it could not (the user was told), and the dialog then stays
    // open as the user left it. None: Save just closes.
    std::function<bool()> store;
};

// Find-first-available window (138): one modeless instance made by Search
// > "Find First Available". Find calls m_pView->FindFirstAvailable(today,
// start, SlotMinutes), Next m_pView->FindNextAvailable(day after the last
// result, start, SlotMinutes); the day is shown "%A, %B %d, %Y".
class CDlgFindAvailableBase : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    // Refills the "%I:%M %p" time list from the schedule's day, selects the
    // first, takes today as the search start, disables Next, sets the
    // caption, clears the result and shows the window.
    virtual void FillTimeList(const QString &caption) = 0;

    COrvoAppointmentView *m_pView = nullptr;
};

// Scheduler setup (131) and appointment history (175): modal, without a
// parent. The setup stores its settings, lists and employees itself and
// ends with IDCANCEL or IDOK.
class CDlgModalBase : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    virtual int DoModal() = 0;

    COrvoAppointmentView *m_pView = nullptr;
};

// The missed-appointments window (134): one modeless instance made by
// Search > "Missed Appointments...".
class CDlgAppointmentSearchBase : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    enum Mode { BusinessCenter = 1, Staff = 2, Rooms = 3, Available = 4 };
    // The name and mode of the next Refresh().
    virtual void SetTarget(const QString &name, int mode) = 0;
    // Caption and list for the stored target; failures are passed on.
    virtual void Refresh() = 0;

    COrvoAppointmentView *m_pView = nullptr;
};

// What the program makes of those windows. A member left empty means the
// program has no such window: the view then shows its "Error in setting
// up ..." message (appointment dialogs) or greys the command.
struct CSchedulerWindows
{
    std::function<CDlgStaffAppointmentBase *()> makeStaffDialog;
    std::function<CDlgRoomAppointmentBase *()> makeRoomDialog;
    std::function<CDlgBusinessAppointmentBase *()> makeBusinessDialog;
    std::function<CDlgFindAvailableBase *()> makeFindAvailable;
    std::function<CDlgModalBase *()> makeSchedulerSetup;
    std::function<CDlgModalBase *()> makeAppointmentHistory;
    std::function<CDlgAppointmentSearchBase *()> makeAppointmentSearch;
    // File > "Print..." (57607, Ctrl+P) and "Print Week" (32774): the
    // planners; "Print Preview" (57609) and print without a dialog (57608):
    // the shown days through the print grids. The commands are greyed
    // without it.
    std::function<void(COrvoAppointmentView *, int command)> printCommand;
    // The menu text of one of those commands for the view's mode and
    // whether it is enabled now (an empty text keeps the menu's own).
    std::function<QString(const COrvoAppointmentView *, int command, bool *enabled)> printMenu;
    // Commands 32771 / 32772: one day of the schedule to the report
    // program (the staging tables, the request in the block, the program
    // started); false when the export failed and was told.
    enum Mode { BusinessCenterMode, StaffMode, RoomsMode };
    std::function<bool(const QString &dataFolder, zshared::ReportRequestBlock *block, int mode, const QDate &day,
                       const QString &staffName)>
        sendDay;
};
