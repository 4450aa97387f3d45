#pragma once

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/ui/EventTable.h"
#include "platform/ui/ShownState.h"

namespace PatientReports {
struct ProfileSheet;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
namespace zui {
class DateEdit;
class PvComboBox;
class Text3DLabel;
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
        IDC_TITLE = 1118,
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
        IDC_CHECKEDIN = 1012,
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
    void ShowPatientRows() override;

    void OnSave();
    void OnDelete();
    // Booking mode: a single date, or a series up to Date To ("Multiple",
    // offered for a new booking only). The mode, the repetition and the
    // Date To stay as the user left them from one booking to the next.
    void OnSingle();
    void OnMultiple();
    void OnSelChangeHowOften();
    void OnChangeDateTo();
    // The marks: a cancelled booking is neither confirmed nor checked in.
    // Confirmed ticked on a cancelled one says so; Canceled ticked clears
    // the other two.
    void OnConfirmedClicked();
    void OnStateClicked();
    // The doctor's colour becomes the booking's.
    void OnSelChangeDoctor();
    // The patient's name, phone, age, sex and e-mail become the booking's;
    // no patient empties them (and the type), the e-mail aside.
    void OnSelChangePatient();
    // "Background Color": the chosen colour becomes the booking's. One of
    // the three status colours is taken too, but with a warning, and the
    // button goes on showing the colour it had.
    void OnBackgroundColor();
    // "Add/Modify Patients": the patient dialog, then both patient lists
    // again, the patient chosen, and the other programs told.
    void OnNewPatient();
    // "View Patient Profile": the chosen patient's profile with the booking's
    // doctor, date, procedure and comments, for the report program. Without
    // a patient nothing is written.
    void OnPatientProfile();
    // Writes the profile file and PDF; the PDF's path, "" after a told failure.
    QString WritePatientProfilePdf();
    // What the profile sheet carries of the booking, as the controls show it.
    PatientReports::ProfileSheet ProfileSheet() const;

    // Cancel and the close box: asks first when the booking shown differs
    // from the one opened, then ends the edit unchanged (code 2). Escape
    // does nothing.
    void OnCancel();
    void reject() override;

private:
    // What the dialog shows against the booking it opened with, the colour
    // chosen included.
    zui::ShownState m_shown{this};
    // The list shows the patient kept over a refill again; unchanged: the
    // booking held no change of the user's before the refill, and holds
    // none after it.
    void ShowPatientAgain(const QString &patientId, bool unchanged);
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
    QCheckBox *m_pCheckedIn = nullptr;
    QCheckBox *m_pConfirmed = nullptr;
    QCheckBox *m_pCanceled = nullptr;
    zui::Text3DLabel *m_pTitle = nullptr;
    void ShowBookingMode(int mode);

    QLabel *m_pDateLabel = nullptr;
    QLabel *m_pDateToLabel = nullptr;
    QLabel *m_pHowOftenLabel = nullptr;
    QRadioButton *m_pSingle = nullptr;
    QRadioButton *m_pMultiple = nullptr;
    zui::DateEdit *m_pDateTo = nullptr;
    QComboBox *m_pHowOften = nullptr;
};
