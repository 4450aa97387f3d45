#pragma once

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/ui/EventTable.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace zui {
class DateEdit;
class PvComboBox;
}

// A staff member's appointment: the patient, day, start, length, visit
// type, phone, reason and comments, and the checked-in, confirmed and
// canceled marks. One instance serves the program's run; the view fills
// it for each edit and is called back with the outcome (see
// CDlgStaffAppointmentBase).
class CDlgStaffAppointment : public CDlgStaffAppointmentBase
{
    Q_OBJECT

public:
    enum { IDD = 144 };
    enum ControlId {
        IDC_PATIENT = 1201,
        IDC_DATE = 1202,
        IDC_START = 1203,
        IDC_DURATION = 1204,
        IDC_TYPE = 1205,
        IDC_PHONE = 1206,
        IDC_REASON = 1207,
        IDC_COMMENTS = 1208,
        IDC_CHECKEDIN = 1209,
        IDC_CONFIRMED = 1210,
        IDC_CANCELED = 1211,
        IDC_SAVE = 1,
        IDC_CLOSE = 2,
        IDC_DELETE = 1212,
    };

    CDlgStaffAppointment();
    ~CDlgStaffAppointment() override;

    void Initialize() override;
    void SetupAppointment() override;
    void BuildPatientList() override;

    void OnSave();
    void OnDelete();
    void OnTypeChosen();
    // Close box, Escape and the Close button: the edit ends unchanged.
    void reject() override;

private:
    static const zui::EventTable<CDlgStaffAppointment> Events;
    void Finish(int code);

    QList<AppointmentLists::Patient> m_patients;
    zui::PvComboBox *m_pPatient = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    QComboBox *m_pStart = nullptr;
    QComboBox *m_pDuration = nullptr;
    QComboBox *m_pType = nullptr;
    QLineEdit *m_pPhone = nullptr;
    QPlainTextEdit *m_pReason = nullptr;
    QPlainTextEdit *m_pComments = nullptr;
    QCheckBox *m_pCheckedIn = nullptr;
    QCheckBox *m_pConfirmed = nullptr;
    QCheckBox *m_pCanceled = nullptr;
};
