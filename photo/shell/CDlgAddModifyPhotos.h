#pragma once

#include "platform/ui/ShownState.h"
#include "shared/patients/ChangedElsewhere.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantList>

class CMultiColumnCombo;
class COrvoPhotoView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace zui {
class DateEdit;
class MaskEdit;
}

// "Add New Information and Photos" / "Add/Modify existing Information and
// Photos": the patient's data, the photos chosen for it with their date,
// procedure and note, and the deletion of a patient. The main view makes it
// once, hidden and modeless, and shows it for its New and Add/Delete/Modify
// commands; its Save and Cancel hand the work to the view's photo save.
class CDlgAddModifyPhotos : public QDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 130,
        IDC_GETPHOTOS = 1001, IDC_FIRSTNAME = 1002, IDC_LASTNAME = 1003, IDC_MI = 1004, IDC_PATIENTLABEL = 1011,
        IDC_SEX = 1012, IDC_DOB = 1014, IDC_PHOTODATE = 1015, IDC_NOTE = 1016, IDC_DELETEPATIENT = 1017,
        IDC_PROCEDURES = 1032, IDC_PROCEDURE = 1033, IDC_DOCTOR = 1034, IDC_SSN = 1035, IDC_PATIENT = 1039,
        IDC_SAVE = 1041, IDC_CANCEL = 1042,
    };
    // What the view's photo save is asked to do.
    enum Action { ActionSave = 1, ActionCancel = 2, ActionDelete = 1000 };
    static constexpr int MaxPhotoFiles = 1000;
    static constexpr int NoteLimit = 0;

    explicit CDlgAddModifyPhotos(COrvoPhotoView *view);
    ~CDlgAddModifyPhotos() override;

    // Prepares the dialog for add-new (true) or modify mode before it shows.
    void SetMode(bool addNew);
    // Refills the patient combo from PatientInformation.
    void BuildPatientList();
    // The patient being modified was deleted at another workstation: no
    // patient is chosen, and what was typed and the photos chosen for it go.
    void DropPatient();
    // The patient being modified (empty while a new patient is added).
    QString ShownPatient() const { return m_bNewPatient ? QString() : m_strPatientId; }
    // A save stored only part of what was entered, or nothing: the dialog
    // keeps it for Save to store the rest. The pictures still chosen are
    // those not stored; when the patient's row was stored (patientStored),
    // a new patient (newPatientId) is the patient the dialog modifies from
    // now on, and the fields stored are where the patient starts from.
    void KeepForAnotherSave(const QString &newPatientId, bool patientStored, const QStringList &files);
    // Refills the procedure combo from Procedures.
    void LoadProcedureCombo();
    // Takes the doctor rows of the view's doctor selector.
    void LoadDoctorCombo();

    // Handlers (public for the view and the tests).
    void OnGetPhotos();
    void OnDeletePatient();
    void OnAddModifyProcedures();
    void OnSave();
    // Cancel: asks first when something was typed or photos were chosen,
    // as Escape and the close box do; then ends the dialog as cancelled.
    void OnCancelButton();
    // Ends the dialog as cancelled (the view's photo save is told).
    void reject() override;

    // The texts the view's photo save reads.
    QString m_strFirstName, m_strLastName, m_strMI, m_strDOB, m_strSex, m_strSSN, m_strDoctor;
    QString m_strPhotoDate, m_strProcedure, m_strNote, m_strPatientId;
    QString m_strOrigLastName, m_strOrigMI, m_strOrigFirstName, m_strOrigDOB, m_strOrigSSN;
    QStringList m_strPhotoFiles;
    bool m_bNewPatient = false;
    // Whether the patient's own fields (names, date of birth, sex, number,
    // doctor) differ from what was loaded: taken by Save for the view.
    bool m_bPatientChanged = false;
    // The patient whose deletion was confirmed (empty: none): a confirmation
    // counts for that patient only.
    QString m_strDeleteConfirmedFor;

    // The patient's columns Save writes, and their values as the members
    // hold them for the save, in the same order.
    static const QStringList &PatientColumns();
    QVariantList PatientValues() const;
    // The patient's row as the dialog read it (the list's row when the
    // patient was chosen; what was stored when it was last stored), with
    // what the boxes showed then: the save writes the fields typed here
    // over the row as it is stored then (RowAsRead::typedOnly), and what
    // another workstation stored meanwhile in the others stays.
    const zshared::RowAsRead &PatientAsRead() const { return m_patientAsRead; }

    CMultiColumnCombo *patientCombo() const { return m_pPatients; }
    CMultiColumnCombo *doctorCombo() const { return m_pDoctors; }
    // Where the file dialog opens next (the folder of the last choice).
    QString m_strLastFolder;

private:
    void ShowNoUnchosenPatient();
    // The patient's fields and the photos' as loaded are where the user
    // starts from.
    void MarkUnchanged();
    // The patient's own fields as Save takes them from the boxes, in the
    // order of PatientColumns.
    QStringList ShownPatientFields() const;
    void OnSelectPatient();
    void OnSelectDoctor();
    void OnSelectProcedure();
    void OnEditProcedure();
    void OnEditSex();
    // The boxes' texts into the members; false when a list held a text it
    // does not take (told).
    bool TakeControls();
    void ShowMembers();
    // The doctor and patient lists show what the dialog keeps: a doctor of
    // the list or none, the patient chosen. Another text typed there is
    // told and the list shows what it kept: false when one was.
    bool SettleDoctor();
    bool SettlePatient();
    void EndDialog(int action);
    int CheckDuplicates();
    // Save in modify mode with no patient chosen: what the user must do.
    static QString ChooseOrAddThePatient();

    COrvoPhotoView *m_pView;
    CMultiColumnCombo *m_pPatients = nullptr;
    CMultiColumnCombo *m_pDoctors = nullptr;
    QComboBox *m_pSex = nullptr;
    QComboBox *m_pProcedure = nullptr;
    QLineEdit *m_pFirstName = nullptr;
    QLineEdit *m_pLastName = nullptr;
    QLineEdit *m_pMI = nullptr;
    zui::DateEdit *m_pDOB = nullptr;
    zui::DateEdit *m_pPhotoDate = nullptr;
    zui::MaskEdit *m_pSSN = nullptr;
    QPlainTextEdit *m_pNote = nullptr;
    QLabel *m_pPatientLabel = nullptr;
    QPushButton *m_pDeletePatient = nullptr;
    int m_nProgramChange = 0;
    // What the dialog shows against what was loaded: everything the user
    // can lose (the patient chosen is only a choice, the photo date stays
    // from one showing to the next), and the patient's own fields.
    zui::ShownState m_shown{this};
    zui::ShownState m_patientShown{this};
    // ShownPatientFields when the patient was loaded or last stored.
    QStringList m_loadedPatientFields;
    zshared::RowAsRead m_patientAsRead;
};
