#pragma once

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/ui/EventTable.h"

#include <QColor>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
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
        IDC_AGE = 1115,
        IDC_SEX = 1124,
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
        IDC_COLOR = 1053,
        IDC_PROFILE = 1054,
        IDC_NEWPATIENT = 1055,
        IDC_DATELABEL = 1026,
        IDC_DATETOLABEL = 1027,
        IDC_HOWOFTENLABEL = 1028,
    };

    CDlgRoomAppointment();
    ~CDlgRoomAppointment() override;

    void Initialize() override;
    void SetupAppointment() override;
    void BuildPatientList() override;

    void OnSave();
    void OnDelete();
    // Booking mode: a single date, or a series up to Date To ("Multiple",
    // offered for a new booking only).
    void OnSingle();
    void OnMultiple();
    // The doctor's colour becomes the booking's.
    void OnSelChangeDoctor();
    // The patient's name, phone, age, sex and e-mail become the booking's;
    // no patient empties them (and the type), the e-mail aside.
    void OnSelChangePatient();
    // "Background Color": any colour but the three status colours, which
    // are refused with a message (the booking keeps its colour).
    void OnBackgroundColor();
    // "Add/Modify Patients": the patient dialog, then both patient lists
    // again, the patient chosen, and the other programs told.
    void OnNewPatient();
    // "View Patient Profile": the profile with the doctor, for the report program.
    void OnPatientProfile();

    // The colour chooser (the platform's by default; tests put their own):
    // true with the chosen colour, false when cancelled.
    std::function<bool(QColor &chosen)> chooseColour;
    void reject() override;

private:
    static const zui::EventTable<CDlgRoomAppointment> Events;
    void Finish(int code);
    void ShowColour();
    long m_nShownColour = 0xFFFFFF;
    QPushButton *m_pColour = nullptr;

    bool m_bBuilding = false;
    int m_nPatientCount = 0;
    QComboBox *m_pDoctor = nullptr;
    zui::PvComboBox *m_pPatient = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    QComboBox *m_pStart = nullptr;
    QComboBox *m_pDuration = nullptr;
    QLineEdit *m_pPhone = nullptr;
    QLineEdit *m_pAge = nullptr;
    QLineEdit *m_pSex = nullptr;
    void ShowPatient();
    QPlainTextEdit *m_pProcedure = nullptr;
    QComboBox *m_pAnesthesiologist = nullptr;
    QComboBox *m_pAnesthesia = nullptr;
    QPlainTextEdit *m_pComments = nullptr;
    QCheckBox *m_pConfirmed = nullptr;
    QCheckBox *m_pCanceled = nullptr;
    void ShowBookingMode(int mode);

    QLabel *m_pDateLabel = nullptr;
    QLabel *m_pDateToLabel = nullptr;
    QLabel *m_pHowOftenLabel = nullptr;
    QRadioButton *m_pSingle = nullptr;
    QRadioButton *m_pMultiple = nullptr;
    zui::DateEdit *m_pDateTo = nullptr;
    QComboBox *m_pHowOften = nullptr;
};
