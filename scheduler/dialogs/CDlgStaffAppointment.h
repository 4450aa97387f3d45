#pragma once

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/ui/EventTable.h"
#include "platform/ui/ShownState.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace zshared {
class ReportRequestBlock;
}
namespace zui {
class DateEdit;
class PvComboBox;
class Text3DLabel;
}

// A staff member's appointment: the patient, day, start, length, visit
// type, phone, reason and comments, and the checked-in, confirmed and
// canceled marks. One instance serves the program's run; the view fills
// it for each edit and is called back with the outcome (see
// CDlgStaffAppointmentBase). The dialog writes no appointment row: it reads
// Personal only for its conflict test and PatientInformation for its list.
class CDlgStaffAppointment : public CDlgStaffAppointmentBase
{
    Q_OBJECT

public:
    enum { IDD = 144 };
    enum ControlId {
        IDC_PATIENT = 1001,
        IDC_DATE = 1010,
        IDC_CHECKEDIN = 1012,
        IDC_CONFIRMED = 1013,
        IDC_CANCELED = 1014,
        IDC_WRAP = 1047,
        IDC_PHONE = 1048,
        IDC_SAVE = 1052,
        IDC_CARD = 1053,
        IDC_PROFILE = 1054,
        IDC_NEWPATIENT = 1055,
        IDC_DELETE = 1066,
        IDC_COMMENTS = 1108,
        IDC_TYPE = 1113,
        IDC_DURATION = 1116,
        IDC_START = 1117,
        IDC_TITLE = 1118,
        IDC_REASON = 1122,
        IDC_DEFAULT = 1,    // hidden and disabled: Enter saves nothing
        IDC_CLOSE = 2,      // "Cancel"
    };

    CDlgStaffAppointment();
    ~CDlgStaffAppointment() override;

    void Initialize() override;
    void SetupAppointment() override;
    // The patient list again, with the progress popup; the view's poll is
    // held and its busy flag set meanwhile. A failure is told, then thrown.
    void BuildPatientList() override;
    void ShowPatientRows() override;
    // True when Personal holds another appointment of the staff member
    // that overlaps this one's date, start and length (the row this
    // appointment was read from does not count). A table that cannot be
    // read is thrown on.
    bool CheckConflict();

    void OnSelChangePatient();
    void OnSelChangeType();
    void OnChangeDate();
    void OnChangeStartTime();
    void OnChangeDuration();
    void OnStateClicked();
    void OnCanceledClicked();
    void OnSave();
    void OnDelete();
    void OnNewPatient();
    // View Profile: the profile file and PDF, handed to the report program.
    void OnPatientProfile();
    // Print/Email: the appointment card, with the patient's e-mail address
    // as report parameter 0, handed to the report program.
    void OnAppointmentCard();
    QString WritePatientProfilePdf();
    QString WriteAppointmentCardPdf();
    // Cancel: asks first when the booking shown differs from the one
    // opened, as Escape and the close box do; then ends the edit unchanged.
    void OnCancel();
    // The edit ends unchanged (code 2), once asked.
    void reject() override;

    // Set for the length of every patient-list build.
    bool m_bBuilding = false;
    int m_nPatientRow = -1;
    // The patient's phone as read again while the user stood in the phone
    // box, not yet shown there.
    std::optional<QString> m_pendingPhone;
    // Shows the pending phone where the user did not type.
    void TakePendingPhone();
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The block the report program reads (the program's own when none is set).
    zshared::ReportRequestBlock *m_pRequestBlock = nullptr;

    // How the dialog runs the scheduler's patient dialog ("New/Add/Modify
    // Patients"): given the appointment's PatientId, true on OK with the
    // patient it ended on. Tests put their own in place.
    std::function<bool(QWidget *parent, QString &patientId)> runPatientDialog;

private:
    static const zui::EventTable<CDlgStaffAppointment> Events;
    void Finish(int code);
    void ClearPatient();
    // The list refilled: the booking's patient selected again and taken as
    // the list shows them now. unchanged: the booking held no change of the
    // user's before the list was read again, and holds none after it.
    void ShowPatientAgain(bool unchanged);
    // The particulars of the selected row (m_nPatientRow) into the members
    // and the phone box; keepTypedPhone leaves a phone typed into the box.
    void TakePatientRow(bool keepTypedPhone);
    void ReadControls();
    zshared::ReportRequestBlock *RequestBlock() const;

    // What the dialog shows against the booking it opened with.
    zui::ShownState m_shown{this};

    // The stored row this edit began from (none for a new appointment).
    bool m_bStored = false;
    QDate m_ownDate;
    QTime m_ownStart;
    long m_ownDuration = 0;
    QString m_ownPatientName;

    zui::PvComboBox *m_pPatient = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    QComboBox *m_pStart = nullptr;
    QComboBox *m_pDuration = nullptr;
    QComboBox *m_pType = nullptr;
    QLineEdit *m_pPhone = nullptr;
    QPlainTextEdit *m_pReason = nullptr;
    QPlainTextEdit *m_pComments = nullptr;
    QPlainTextEdit *m_pWrap = nullptr;
    QCheckBox *m_pCheckedIn = nullptr;
    QCheckBox *m_pConfirmed = nullptr;
    QCheckBox *m_pCanceled = nullptr;
    zui::Text3DLabel *m_pTitle = nullptr;
};
