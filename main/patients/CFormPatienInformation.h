#pragma once

#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"
#include "shared/patients/PatientRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zdb {
class Database;
}
namespace zui {
class DateEdit;
class MaskEdit;
class PictureButton;
class PvComboBox;
class Text3DLabel;
}

// The patient information screen: a patient's demographic record (a row of
// PatientInformation), new or loaded, with its duplicate check, its save,
// its delete across the patient tables and the office's referral sources.
// The table's rules (duplicates, identifiers, the delete) are the suite's
// (zshared::PatientRecords); the screen adds the fields and the questions.
//
// This screen is the example of a hosted form: the resource table, the
// event table, typed pointers to the controls taken once after building,
// the host as the only way to the program, the shared services for the
// suite's rules, and one way of telling failures (zshared::ReportFailure).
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
    using Column = zshared::PatientRecords::Column;
    using enum zshared::PatientRecords::Column;
    static const QStringList &columnNames() { return zshared::PatientRecords::columnNames(); }

    // What the duplicate check tells the save.
    enum AddResult {
        AddGoOn = zshared::PatientRecords::GoOn,
        AddDeclined = zshared::PatientRecords::Declined,
        AddDuplicate = zshared::PatientRecords::Duplicate,
    };

    CFormPatienInformation();
    ~CFormPatienInformation() override;

    // ---- the form contract
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;
    void SaveChangesPrompt() override;
    void DropPatient() override;

    // The PatientId of the shown record (empty for a patient not stored yet).
    QString patientId() const { return m_values.at(ColID); }
    // A field of the record as the form last took or showed it.
    QString field(Column column) const { return m_values.at(column); }
    bool IsNewPatient() const { return m_bNewPatient; }
    bool IsModified() const { return HasUnsavedChanges(); }
    // The chosen patient's record could not be read: the screen is empty
    // and refuses to save until a patient is read or New is pressed.
    bool IsNotRead() const { return m_bNotRead; }

    // ---- the buttons
    void OnNew();
    // The screen emptied for a new patient, no patient current; nothing
    // asked.
    void StartNewPatient();
    void OnSave();
    // The save of the typed patient; false when nothing was stored (the
    // user has been told why).
    bool SaveTyped();
    static QString IncompleteSsnMessage();
    void OnClose();
    void OnDelete();

    // ---- the table operations
    // The duplicate check before every save: AddGoOn, AddDeclined (the user
    // said No) or AddDuplicate. Writes nothing; the middle-initial question's
    // Yes makes the record a new patient.
    int Add();
    // Inserts the record as a new row (making its PatientId in the same
    // transaction) or updates the row of its PatientId, then rebuilds the
    // host's selectors with it selected. False when nothing was written (the
    // user was told).
    bool Save(bool newPatient);
    // Deletes the host's current patient from every patient table and
    // removes the patient's files (zshared::PatientRecords::Delete), then
    // lets the host's selectors drop the patient. Throws, after its
    // message, only when nothing was deleted; what the next start is left
    // to do is returned.
    zshared::PatientRecords::Deleted Delete();

    // Age in whole years on a day.
    static int AgeOn(const QDate &birth, const QDate &today);

protected:
    void OnInitialUpdate() override;
    // The day the age and a new row's entry date are taken on.
    virtual QDate Today() const;

private:
    // Control, event, handler: defined below the resource table.
    static const zui::EventTable<CFormPatienInformation> Events;

    // Controls into the fields, and the fields into the text controls.
    void TakeFields();
    void ShowFields();
    void EmptyFields();
    // Every field and list emptied and shown so.
    void ShowNoPatient();
    void SelectLists(bool doctorSexMarital);
    void SelectEntry(zui::PvComboBox *list, int index);
    void FillReferralList(zdb::Database &db);
    void TakeLoadedValues();
    zshared::PatientRecords::Identity TypedIdentity() const;
    void ShowAge(const QDate &birth);
    void InvalidBirthDate(bool clearPicker);

    // ---- event handlers
    void OnReferralKeyDown(int &keyCode, int &shift);
    void OnReferralSelected();
    void OnReferralLeft();
    void OnDoctorSelected();
    void OnDoctorKeyDown(int &keyCode, int &shift);
    void OnDoctorLeft();
    // What the list box shows is an entry, or what it held before with the
    // user told why not: false when a typed text was refused.
    bool SettleDoctor();
    bool SettleReferral();
    void OnBirthDateText();
    void OnBirthDatePicked();

    // ---- the controls, taken once after building
    zui::PvComboBox *m_pDoctors = nullptr;
    zui::PvComboBox *m_pReferrals = nullptr;
    zui::DateEdit *m_pBirthDate = nullptr;
    zui::MaskEdit *m_pBirthDateText = nullptr;
    zui::MaskEdit *m_pAge = nullptr;
    QLineEdit *m_pEntryDate = nullptr;
    QComboBox *m_pSex = nullptr;
    QComboBox *m_pMarital = nullptr;
    zui::Text3DLabel *m_pMandatory = nullptr;
    zui::Text3DLabel *m_pTitle = nullptr;
    zui::PictureButton *m_pClose = nullptr;
    zui::PictureButton *m_pNew = nullptr;
    zui::PictureButton *m_pDelete = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    // The control of each field shown as text, by column (null for the
    // fields shown otherwise).
    QWidget *m_pFieldControls[zshared::PatientRecords::ColumnCount] = {};
    // The stored doctor and referral source that are in no entry of today's
    // lists: saved again as they are until the user chooses an entry.
    QString m_strKeptDoctor;
    QString m_strKeptReferral;

    // The record's 30 fields (HomeAddressCountry stays empty).
    QStringList m_values;
    // As loaded or last saved: what the duplicate check compares with.
    zshared::PatientRecords::Identity m_loaded;
    // The row as stored when it was loaded or last saved, and the fields as
    // the controls then gave them back: a save writes only the fields typed
    // here, and a field the user left alone keeps what another workstation
    // stored meanwhile.
    zshared::RowAsRead m_asRead;
    // The patient's record read and shown (empty: a new patient).
    void LoadPatient(const QString &patientId);
    // The stored row's texts with the fields as the controls give them now.
    void RememberLoadedRow(const QStringList &stored);
    // The same with the row as it is stored now.
    void RememberStoredRow(zdb::Database &db);
    bool m_bNewPatient = true;
    bool m_bNotRead = false;
    int m_nDoctorIndex = -5;
    int m_nReferralIndex = -5;
    bool m_bNewReferral = false;
};
