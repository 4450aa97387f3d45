#pragma once

#include "main/office/MIRCalAbstractRecord.h"
#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"

#include <QHash>
#include <QString>

class CMultiColumnCombo;
class QPushButton;

namespace zui {
class DataTable;
class DateEdit;
class MaskEdit;
class PictureButton;
class Text3DLabel;
} // namespace zui

// The state ambulatory-surgery abstract ("MIRCal"): the patient's date of
// birth, sex, social security number and zip code from the patient's
// record, the office's identifiers from the code lists' set-up, and what
// the user enters (race, ethnicity, service date, disposition, source of
// payment, the diagnosis, E-code and procedure codes). Save checks the
// form and appends one abstract line (MIRCalAbstractRecord) to the file
// the user chooses; each Save adds a line, nothing is ever rewritten.
class CFormMIRCal : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 182 };

    enum ControlId {
        IDC_TITLE = 1029,
        IDC_FACILITY_ID = 1331,
        IDC_ABSTRACT_RECORD = 1332,
        IDC_DOB = 1333,
        IDC_SERVICE_DATE = 1334,
        IDC_SEX = 1072,
        IDC_RACE = 1073,
        IDC_ETHNICITY = 1074,
        IDC_ZIPCODE = 1046,
        IDC_SSN = 1035,
        IDC_DISPOSITION = 1076,
        IDC_PAYMENT = 1075,
        IDC_DIAGNOSIS = 1124,
        IDC_ECODES = 1095,
        IDC_PROCEDURES = 1125,
        IDC_NATIONAL_ID = 1339,
        IDC_CODES = 1335,
        IDC_SAVE = 1052,
        IDC_CLEAR = 1337,
        IDC_HELP = 1338,
        IDC_CANCEL = 1034,
    };

    // The defaults of a patient without a zip code or social security number.
    static inline const QString DefaultZipCode = QStringLiteral("99999");
    static inline const QString DefaultSsn = QStringLiteral("000000001");

    CFormMIRCal();
    ~CFormMIRCal() override;

    // ---- the form contract
    // Keeps the host and reads the code lists and the office's identifiers.
    void Initialize(CFormHost *host) override;
    // Resets the form and loads the patient's values (an empty id changes nothing).
    void SetupID(const QString &patientId) override;

    // Asks "Save changes to the abstract ?" when something was entered
    // since the patient was read, cleared or the abstract written; Yes
    // checks and writes it as Save does (a refused or failed save keeps
    // the screen).
    void SaveChangesPrompt() override;
    void DropPatient() override;
    bool isModified() const { return HasUnsavedChanges(); }
    bool KeepsChangesOver(WayOut way) const override;

    // ---- the commands
    // The code lists' set-up, then the drop-down lists and identifiers again.
    void OnClickCodes();
    // Checks the form, then appends the record to the chosen file.
    void OnClickSave();
    // Empties what was entered, after the save question when something
    // was entered; the patient's date of birth and sex stay.
    void OnClickClear();
    // Opens the help document of the form.
    void OnClickHelp();

    // The drop-down lists of the grids and the three identifiers from the tables.
    void LoadCodeTables();
    // Checks the form: false after telling the user the first thing missing.
    bool ValidateAbstract();
    // Builds the record from the form and appends it to the chosen file:
    // false when nothing was written (the user chose no file or was told
    // why the file could not be written).
    bool SaveAbstract();
    // The record as the form's fields make it.
    MIRCalAbstractRecord BuildRecord();

    // The abstract file chosen last (empty until one was chosen).
    QString rememberedPath() const { return m_strFilePath; }
    QString patientId() const { return m_strPatientId; }
    // The code lists as the drop-down lists of the grids offer them.
    QString diagnosisCodes() const { return m_strDiagnosisCodes; }
    QString procedureCodes() const { return m_strProcedureCodes; }
    QString eCodes() const { return m_strECodes; }

    // The help document in the data folder.
    static QString HelpFolder() { return QStringLiteral("orvo_help"); }
    static QString HelpDocument() { return QStringLiteral("ASAbstract.pdf"); }

protected:
    void OnInitialUpdate() override;
    // The file dialog of Save: the chosen file, or empty when the user
    // cancelled.
    virtual QString ChooseFile(const QString &remembered);

private:
    static const zui::EventTable<CFormMIRCal> Events;

    void SetupCombos();
    void TakeFields();
    void ShowFields();
    void SelectNone(CMultiColumnCombo *combo);
    // The code of the chosen entry of a combo; empty when what the field
    // shows is no entry's code.
    QString ComboCode(const CMultiColumnCombo *combo) const;
    void EmptyGrids();

    // Texts of the fields.
    QString m_strSsn;
    QString m_strFacilityId;
    QString m_strDateOfBirth;
    QString m_strZipCode;
    QString m_strAbstractRecord;
    QString m_strNationalId;
    // The facility, abstract record and national identifiers as the boxes
    // were last filled.
    QStringList m_shownIdentifiers;
    QString m_strPatientId;
    // Each code table's codes, each followed by a tab.
    QString m_strDiagnosisCodes;
    QString m_strProcedureCodes;
    QString m_strECodes;
    QString m_strFilePath;
    bool m_bInitialized = false;
    void OnComboCommand(int code);
    // The code box shows a code of its list or nothing; another text typed
    // there is told and the box shows the code it kept: false when one was.
    bool SettleCode(CMultiColumnCombo *combo);
    // The code each box kept: the entry last chosen or settled.
    QHash<const CMultiColumnCombo *, QString> m_keptCodes;

    zui::Text3DLabel *m_pTitle = nullptr;
    zui::DataTable *m_pDiagnoses = nullptr;
    zui::DataTable *m_pECodes = nullptr;
    zui::DataTable *m_pProcedures = nullptr;
    zui::DateEdit *m_pBirthDate = nullptr;
    zui::DateEdit *m_pServiceDate = nullptr;
    zui::MaskEdit *m_pFacilityId = nullptr;
    zui::MaskEdit *m_pAbstractRecord = nullptr;
    zui::MaskEdit *m_pZipCode = nullptr;
    zui::MaskEdit *m_pSsn = nullptr;
    zui::MaskEdit *m_pNationalId = nullptr;
    QPushButton *m_pCodes = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    zui::PictureButton *m_pClear = nullptr;
    zui::PictureButton *m_pHelp = nullptr;
    CMultiColumnCombo *m_pSex = nullptr;
    CMultiColumnCombo *m_pRace = nullptr;
    CMultiColumnCombo *m_pEthnicity = nullptr;
    CMultiColumnCombo *m_pDisposition = nullptr;
    CMultiColumnCombo *m_pPayment = nullptr;
};
