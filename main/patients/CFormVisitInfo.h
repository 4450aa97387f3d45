#pragma once

#include "main/patients/LookupList.h"
#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"
#include "shared/patients/ChangedElsewhere.h"

#include <QHash>

#include <QString>

#include <exception>

class QPlainTextEdit;

namespace zui {
class DataTable;
class HorizontalUpDown;
class PictureButton;
class Text3DLabel;
}

// The visit history screen: the current patient's visit records (table
// VisitInformation) one at a time. A record grid of eighteen fields (office,
// doctor, consultant, payment type, consultation reason, three dates, five
// diagnoses and five procedures), a status grid, the notes and a record
// label with arrows to step through the patient's records. Add New empties
// the fields for a new record, Save writes the shown record and adds typed
// offices, payment types, consultation reasons and statuses to their lookup
// tables, Delete removes the shown record after the record-erase password,
// Add Codes opens the code-list editor and Cancel asks to save and hides the
// screen.
class CFormVisitInfo : public CHostedForm
{
    Q_OBJECT

public:
    enum {
        IDD = 156,
        IDC_CAPTION = 1029,
        IDC_STATUS_GRID = 1274,
        IDC_RECORD_GRID = 1273,
        IDC_RECORD_LABEL = 1297,
        IDC_RECORD_STEP = 1137,
        IDC_NOTES = 1073,
        IDC_CANCEL = 1053,
        IDC_DELETE = 1066,
        IDC_ADD_CODES = 1092,
        IDC_ADD_NEW = 1091,
        IDC_SAVE = 1052,
        IDC_VISIT_LIST = 1065,
    };
    // Rows of the record grid.
    enum RecordRow {
        RowOffice = 0,
        RowDoctor = 1,
        RowConsultant = 2,
        RowPaymentType = 3,
        RowReason = 4,
        RowInitialConsultation = 5,
        RowDiagnosis1 = 6,
        RowDiagnosis5 = 10,
        RowProcedureBooked = 11,
        RowProcedureDate = 12,
        RowProcedure1 = 13,
        RowProcedure5 = 17,
        RecordRowCount = 18
    };
    // Rows of the status grid.
    enum StatusRow { RowFirstNote = 0, RowSecondNote, RowThirdNote, RowStatus, RowCancelation, RowReasonText,
                     StatusRowCount };
    // The columns of VisitInformation, in the order the screen reads and writes them.
    static const QStringList &columnNames();
    static constexpr int ColumnCount = 27;
    static constexpr int NotesLimit = 2000;

    CFormVisitInfo();
    ~CFormVisitInfo() override;

    // ---- the screen contract
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;
    void AdjustLayout() override;
    // With unsaved changes: "Save changes to Visit information ?", saving on Yes.
    void SaveChangesPrompt() override;

    // ---- records
    // Reads the patient's records and shows the one of record (counted from
    // 1; -1 the last one); updates the record label and the notes.
    void SetupVisitHistory(int record);
    // Shows row of the visit list.
    void ShowRecord(int row);
    // Empties both grids and the notes.
    void ClearRecord();

    // ---- the table
    // Every row of the patient into the visit list; sets the record count.
    void ReadVisitRecords();
    // Writes the shown record: a new row with a new visit number, or over
    // the row of the shown visit.
    void SaveVisitRecord(bool newRecord);
    // Deletes the row of the shown visit and takes it out of the visit list.
    void DeleteVisitRecord();

    // ---- the lists
    // Offices, payment types, consultation reasons, diagnoses, procedures
    // and statuses from the lookup tables.
    void LoadLookupLists();
    // Gives every list cell its list.
    void PutListsIntoCells();
    // The record grid's check at the end of a cell edit.
    void OnCellEdit(int row, int column);
    // Adds the typed office, payment type, consultation reason and status
    // that are not in their lists to their lookup tables.
    void SaveDataBaseInfo_Setup();
    // A save that failed, told once: nothing stored, or the record stored
    // without the new entries of its lists.
    void TellSaveFailure(const std::exception &error, bool recordStored);

    // ---- commands
    void OnClickSave();
    void OnClickCancel();
    void OnClickAddNew();
    void OnClickDelete();
    void OnClickAddCodes();
    // The arrows: -1 the next record, any other step the previous one.
    void OnRecordStep(int step);

    // ---- what the screen holds
    static QString MakeVisitNumber(const QString &patientId, qint64 counter);
    // The stored form of a date cell: "MM DD YYYY", empty for no date or one before 1900.
    static QString DateToStored(const QVariant &cell);

    QString patientId() const { return m_strPatientId; }
    QString visitNumber() const { return m_strVisitNumber; }
    bool isNewRecord() const { return m_bNewRecord; }
    bool isModified() const { return HasUnsavedChanges(); }
    int currentRecord() const { return m_nCurrentRecord; }
    int recordCount() const { return m_nRecordCount; }
    const LookupList &offices() const { return m_offices; }
    const LookupList &doctors() const { return m_doctors; }
    const LookupList &consultants() const { return m_consultants; }
    const LookupList &paymentTypes() const { return m_paymentTypes; }
    const LookupList &reasons() const { return m_reasons; }
    const LookupList &diagnoses() const { return m_diagnoses; }
    const LookupList &procedures() const { return m_procedures; }
    const LookupList &statuses() const { return m_statuses; }

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormVisitInfo> Events;

    void BuildStaffLists();
    void CommitEdits();
    void CancelEdits();
    // The save behind the Save button; false when it failed (the user was told).
    bool Save();
    // The save question; false when the user wanted the changes saved and
    // the save failed.
    bool AskToSave();
    void ShowRecordLabel();
    void ShowNotes();
    // The shown record's columns as its save writes them.
    QVariantList RecordValues() const;
    void OnGridKey(int &keyCode, int shift);

    zui::DataTable *m_pStatusGrid = nullptr;
    zui::DataTable *m_pRecordGrid = nullptr;
    zui::DataTable *m_pVisitList = nullptr;
    zui::Text3DLabel *m_pRecordLabel = nullptr;
    zui::Text3DLabel *m_pCaption = nullptr;
    zui::PictureButton *m_pCancel = nullptr;
    zui::PictureButton *m_pDelete = nullptr;
    zui::PictureButton *m_pAddCodes = nullptr;
    zui::PictureButton *m_pAddNew = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    zui::HorizontalUpDown *m_pRecordStep = nullptr;
    QPlainTextEdit *m_pNotes = nullptr;

    QString m_strPatientId;
    QString m_strVisitNumber;
    bool m_bNewRecord = false;
    int m_nCurrentRecord = -1;
    int m_nRecordCount = 0;
    QString m_strNotes;
    // Set while the screen itself fills the notes: that is no change of the user's.
    bool m_bFillingNotes = false;
    // Each record's row as read, by visit number, and the shown one's: a
    // save writes only what was typed here over what another workstation
    // stored meanwhile; the fields both changed are told after the save.
    QHash<QString, QStringList> m_readTexts;
    zshared::RowAsRead m_asRead;
    QList<zshared::FieldChangedElsewhere> m_changedElsewhere;

    LookupList m_offices;
    LookupList m_doctors;
    LookupList m_consultants;
    LookupList m_paymentTypes;
    LookupList m_reasons;
    LookupList m_diagnoses;
    LookupList m_procedures;
    LookupList m_statuses;
};
