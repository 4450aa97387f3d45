#pragma once

#include "shared/controls/CColorLabel.h"
#include "shared/patients/ChangedElsewhere.h"

#include "platform/ui/EventTable.h"
#include "platform/ui/ShownState.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace zui {
class DateEdit;
class MaskEdit;
class PvComboBox;
}

// "New/Add/Modify Patient": the front desk's editor of a patient's main
// details, opened from the appointment dialogs. Given a PatientId it opens
// on that patient with the patient selector, New and Delete; given none it
// starts a new patient. Save and Delete end it with IDOK and m_strPatientId
// the patient saved (empty after a delete). The suite's patient rules do
// the duplicate checks, the new identifier and the writing; the caller
// rebuilds its lists and raises the patient change flags.
class CDlgPatient : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 149 };
    enum ControlId {
        IDC_SELECTOR = 1039,
        IDC_SELECTOR_LABEL = 1011,
        IDC_FIRSTNAME = 1002,
        IDC_MI = 1004,
        IDC_LASTNAME = 1124,
        IDC_DOB = 1014,
        IDC_SEX = 1020,
        IDC_SSN = 1035,
        IDC_PHONE = 1048,
        IDC_EMAIL = 1033,
        IDC_CELL = 1042,
        IDC_ADDRESS = 1016,
        IDC_CITY = 1043,
        IDC_STATE = 1044,
        IDC_ZIP = 1045,
        IDC_NEW = 1037,
        IDC_DELETE = 1038,
        IDC_FIRST_LABEL = 1040,
        IDC_LAST_LABEL = 1041,
    };

    CDlgPatient(const QString &dataFolder, QWidget *parent = nullptr);
    ~CDlgPatient() override;

    int DoModal();

    // Another patient chosen: asks first when the one shown holds changes
    // (No keeps it on the screen with them), then shows the chosen one.
    void OnSelchangePatient();
    // New: asks the same, then starts a new patient.
    void OnNew();
    void OnDelete();
    // Cancel: asks first when something was changed, as Escape does.
    void OnCancel();
    // Save.
    void accept() override;

    // The age in whole years on today of a date of birth as the date field
    // shows it; empty for no date, an unreadable one or one of this year or later.
    static QString CalculateAge(const QString &dateOfBirth);

    QString m_strPatientId;

private:
    static const zui::EventTable<CDlgPatient> Events;
    void BuildPatientList();
    void ClearFields();
    void ShowSelector(bool shown);
    void ShowPatient();
    void StartNewPatient();
    // The columns Save writes of the patient and their values as the
    // dialog's boxes give them now.
    QList<QPair<QString, QString>> StoredValues() const;

    // What the dialog shows against the patient as read (the selector only
    // chooses the patient).
    zui::ShownState m_shown{this};

    QString m_dataFolder;
    int m_nRow = -1;
    // What the selected patient was, for the duplicate check.
    QString m_origLast, m_origMI, m_origFirst, m_origDOB, m_origSSN;
    // The stored phone numbers, kept when the user leaves them as they were.
    QString m_origPhone;
    QString m_origCell;
    // The patient's row as the list read it, and StoredValues when the
    // patient was shown: Save writes what was typed here and leaves what
    // another workstation stored meanwhile in the fields left alone; a field
    // both changed keeps the typing and is told after the Save.
    zshared::RowAsRead m_asRead;

    zui::PvComboBox *m_pSelector = nullptr;
    QLineEdit *m_pFirst = nullptr;
    QLineEdit *m_pMI = nullptr;
    QLineEdit *m_pLast = nullptr;
    zui::DateEdit *m_pDOB = nullptr;
    QComboBox *m_pSex = nullptr;
    zui::MaskEdit *m_pSSN = nullptr;   // "###-##-####", stored with its hyphens
    zui::MaskEdit *m_pPhone = nullptr; // "(###)###-####"
    QLineEdit *m_pEmail = nullptr;
    zui::MaskEdit *m_pCell = nullptr; // "(###)###-####", as the phone
    QPlainTextEdit *m_pAddress = nullptr;
    QLineEdit *m_pCity = nullptr;
    QLineEdit *m_pState = nullptr;
    QLineEdit *m_pZip = nullptr;
    CColorLabel m_firstLabel;
    CColorLabel m_lastLabel;
};
