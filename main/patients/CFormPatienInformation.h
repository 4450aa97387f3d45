#pragma once

#include "main/shell/CHostedForm.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;

namespace zdb {
class Database;
}
namespace zui {
class DateEdit;
class PvComboBox;
}

// The patient information screen: a patient's demographic record (a row of
// PatientInformation), new or loaded, with its duplicate check, its save,
// its delete across the patient tables and the office's referral sources.
//
// Every new patient is written with a new PatientId: the initials of the
// last and first name and the raised patient counter. The counter is raised
// in the transaction that writes the row, so two workstations saving at the
// same moment never get one identifier.
class CFormPatienInformation : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 131 };

    // The controls, by their ids.
    enum ControlId {
        IDC_LASTNAME = 1043,
        IDC_MI = 1044,
        IDC_FIRSTNAME = 1045,
        IDC_HOMEADDRESS = 1016,
        IDC_CITY = 1048,
        IDC_STATE = 1047,
        IDC_ZIPCODE = 1046,
        IDC_ZIPEXT = 1066,
        IDC_PHONE = 1035,
        IDC_PAGER = 1039,
        IDC_CELLPHONE = 1041,
        IDC_DOB = 1333,
        IDC_DOBTEXT = 1038,
        IDC_SSN = 1034,
        IDC_DRIVERLICENSE = 1040,
        IDC_DOCTOR = 1101,
        IDC_REFERRAL = 1068,
        IDC_OCCUPATION = 1049,
        IDC_EMPLOYER = 1050,
        IDC_EMPLOYERADDRESS = 1024,
        IDC_WORKPHONE = 1036,
        IDC_WORKEXT = 1037,
        IDC_EMAIL = 1065,
        IDC_AGE = 1042,
        IDC_SEX = 1072,
        IDC_MARITAL = 1071,
        IDC_EMERGENCY = 1067,
        IDC_ENTRYDATE = 1124,
        IDC_NOTE = 1073,
        IDC_MANDATORY = 1017,
        IDC_TITLE = 1029,
        IDC_CLOSE = 1053,
        IDC_NEW = 1026,
        IDC_DELETE = 1054,
        IDC_SAVE = 1052,
    };

    // The 30 columns of PatientInformation, in table order: the record's fields.
    enum Column {
        ColID, ColLastName, ColMI, ColFirstName, ColHomeAddress, ColCity, ColState, ColZipCode, ColZipExt,
        ColCountry, ColHomePhone, ColDateOfBirth, ColSSN, ColDriverLicense, ColEmail, ColSex, ColMaritalStatus,
        ColAge, ColOccupation, ColEmployer, ColEmployerAddress, ColWorkPhone, ColWorkExt, ColEmergencyContact,
        ColReferralSource, ColDoctor, ColPager, ColCellPhone, ColEntryDate, ColNote,
        ColumnCount
    };
    static const QStringList &columnNames();

    // What the duplicate check tells the save.
    enum AddResult { AddGoOn = 1001, AddDeclined = 1002, AddDuplicate = 1003 };

    CFormPatienInformation();
    ~CFormPatienInformation() override;

    // ---- the form contract
    void Initialize(CHalvexDoc *document) override;
    void SetupID(const QString &patientId) override;
    void SaveChangesPrompt() override;

    // The PatientId of the shown record (empty for a patient not stored yet).
    QString patientId() const { return m_values.at(ColID); }
    // A field of the record as the form last took or showed it.
    QString field(Column column) const { return m_values.at(column); }
    bool IsNewPatient() const { return m_bNewPatient; }
    bool IsModified() const { return m_bModified; }

    // ---- the buttons
    void OnNew();
    void OnSave();
    void OnClose();
    void OnDelete();

    // ---- the table operations
    // The new PatientId, taken on db inside the transaction that then writes
    // the row. Empty when a name is missing or the counter cannot be read;
    // problem then holds what to tell the user.
    QString MakePatientID(zdb::Database &db, QString *problem);
    // The duplicate check before every save: AddGoOn, AddDeclined (the user
    // said No) or AddDuplicate. Writes nothing; the middle-initial question's
    // Yes makes the record a new patient.
    int Add();
    // Inserts the record as a new row (making its PatientId) or updates the
    // row of its PatientId, then rebuilds the main view's selectors with it
    // selected. False when nothing was written (the user was told).
    bool Save(bool newPatient);
    // Deletes the main view's current patient from every patient table and
    // removes the patient's photo folder.
    void Delete();

    // Age in whole years on a day.
    static int AgeOn(const QDate &birth, const QDate &today);

protected:
    void OnInitialUpdate() override;
    // The day the age and a new row's entry date are taken on.
    virtual QDate Today() const;

private:
    enum class Event;
    struct EventEntry;
    static const EventEntry s_events[];
    class ProgramChange;

    void ConnectEvents();
    QWidget *Control(int id) const;
    zui::PvComboBox *Doctors() const;
    zui::PvComboBox *Referrals() const;
    zui::DateEdit *BirthDate() const;
    QComboBox *SexList() const;
    QComboBox *MaritalList() const;

    // Controls into the fields, and the fields into the text controls.
    void TakeFields();
    void ShowFields();
    void EmptyFields();
    void SelectLists(bool doctorSexMarital);
    void SelectEntry(zui::PvComboBox *list, int index);
    void FillReferralList(zdb::Database &db);
    void TakeLoadedValues();
    void ShowAge(const QDate &birth);
    void InvalidBirthDate(bool clearPicker);

    // ---- event handlers
    void OnModified();
    void OnReferralKeyDown(int &keyCode, int &shift);
    void OnReferralSelected();
    void OnReferralLeft();
    void OnDoctorSelected();
    void OnDoctorKeyDown(int &keyCode, int &shift);
    void OnDoctorLeft();
    void OnBirthDateText();
    void OnBirthDatePicked();

    // The record's 30 fields (HomeAddressCountry stays empty).
    QStringList m_values;
    // As loaded or last saved: what the duplicate check compares with.
    QString m_strLoadedLast, m_strLoadedFirst, m_strLoadedMI, m_strLoadedDOB, m_strLoadedSSN;
    bool m_bNewPatient = true;
    bool m_bModified = false;
    int m_nDoctorIndex = -5;
    int m_nReferralIndex = -5;
    bool m_bNewReferral = false;
    // Above 0 while the form itself sets its controls: that is no user change.
    int m_nProgramChange = 0;
};
