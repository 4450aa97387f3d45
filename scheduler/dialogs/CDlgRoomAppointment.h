#pragma once

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/ui/EventTable.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
namespace zui {
class DateEdit;
class PvComboBox;
}

// An operating-room booking: the doctor, the patient, day, start and
// length, the procedure, the anesthesiologist and anesthesia type, the
// comments and the marks; a new booking may be repeated daily, weekly or
// every 28 days up to a last date. One instance serves the program's run
// (see CDlgRoomAppointmentBase).
class CDlgRoomAppointment : public CDlgRoomAppointmentBase
{
    Q_OBJECT

public:
    enum { IDD = 145 };
    enum ControlId {
        IDC_DOCTOR = 1201,
        IDC_PATIENT = 1202,
        IDC_DATE = 1203,
        IDC_START = 1204,
        IDC_DURATION = 1205,
        IDC_PHONE = 1206,
        IDC_PROCEDURE = 1207,
        IDC_ANESTHESIOLOGIST = 1208,
        IDC_ANESTHESIA = 1209,
        IDC_COMMENTS = 1210,
        IDC_CONFIRMED = 1211,
        IDC_CANCELED = 1212,
        IDC_SINGLE = 1213,
        IDC_MULTIPLE = 1214,
        IDC_DATETO = 1215,
        IDC_HOWOFTEN = 1216,
        IDC_SAVE = 1,
        IDC_CLOSE = 2,
        IDC_DELETE = 1217,
    };

    CDlgRoomAppointment();
    ~CDlgRoomAppointment() override;

    void Initialize() override;
    void SetupAppointment() override;
    void BuildPatientList() override;

    void OnSave();
    void OnDelete();
    void reject() override;

private:
    static const zui::EventTable<CDlgRoomAppointment> Events;
    void Finish(int code);

    QList<AppointmentLists::Patient> m_patients;
    QComboBox *m_pDoctor = nullptr;
    zui::PvComboBox *m_pPatient = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    QComboBox *m_pStart = nullptr;
    QComboBox *m_pDuration = nullptr;
    QLineEdit *m_pPhone = nullptr;
    QPlainTextEdit *m_pProcedure = nullptr;
    QComboBox *m_pAnesthesiologist = nullptr;
    QComboBox *m_pAnesthesia = nullptr;
    QPlainTextEdit *m_pComments = nullptr;
    QCheckBox *m_pConfirmed = nullptr;
    QCheckBox *m_pCanceled = nullptr;
    QRadioButton *m_pSingle = nullptr;
    QRadioButton *m_pMultiple = nullptr;
    zui::DateEdit *m_pDateTo = nullptr;
    QComboBox *m_pHowOften = nullptr;
};
