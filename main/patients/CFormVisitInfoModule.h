#pragma once

#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"
#include "shared/patients/ChangedElsewhere.h"

#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>

namespace zdb {
class Database;
}
namespace zui {
class DataTable;
class DateEdit;
class PvComboBox;
}
class QPlainTextEdit;

// The progress notes screen: the current patient's visits with the doctor's
// notes (table VisitHistory) in a grid, and below it the "Current Visit"
// section where a new visit is written: date, doctor, office, type of
// visit, consultation reason and the note. Save adds the visit under a new
// visit number, a click on a note in the grid opens it in the note dialog
// for reading and changing, Delete removes the selected visit after the
// record-erase password, Print writes the current visit as a PDF and opens
// it.
class CFormVisitInfoModule : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 179 };
    enum ControlId {
        IDC_CAPTION = 1029,
        IDC_VISITGRID = 1104,
        IDC_VISITDATE = 1128,
        IDC_DOCTOR = 1115,
        IDC_OFFICE = 1126,
        IDC_VISITTYPE = 1125,
        IDC_REASON = 1127,
        IDC_NOTES = 1097,
        IDC_CANCEL = 1034,
        IDC_PRINT = 1066,
        IDC_DELETE = 1318,
        IDC_SAVE = 1052,
        IDC_LINEBREAKER = 1124,
        IDC_SPARETABLE = 1067,
    };
    // The grid's columns.
    enum GridColumn { ColId, ColNumber, ColDate, ColDoctor, ColOffice, ColType, ColReason, ColNote, GridColumns };
    // "No index chosen" of the lists.
    static constexpr int NoIndex = -5;

    CFormVisitInfoModule();
    ~CFormVisitInfoModule() override;

    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;
    void AdjustLayout() override;
    void SaveChangesPrompt() override;

    // The lists of the current visit section from the Office,
    // ConsultationReason and VisitType tables. Errors are told and thrown on.
    void LoadLookupLists();
    // The patient's rows of VisitHistory into the grid. Errors are told and
    // thrown on.
    void LoadVisitHistory();
    // Removes the patient's visit of grid row row, then reads the grid again.
    void DeleteVisit(int row);

    void OnClickSave();
    // The save of the notes and the visit being written; false when it
    // failed (the user has been told, the text stays).
    // tellFailure (when given) tells a failed write instead of the screen's
    // own messages; without withVisit only the changed notes of the grid
    // are stored.
    bool SaveNotes(const std::function<void(const std::exception &)> &tellFailure = {}, bool withVisit = true);
    // The current visit section shows a visit being written: something
    // other than it showed after the last load or save.
    bool VisitChanged() const { return HasUnsavedChanges(); }
    void OnClickCancel();
    void OnClickPrint();
    void OnClickDelete();
    // The note of grid row row in the note dialog; a changed note is stored.
    void EditNote(int row);
    // Writes the current visit section as "<ID>_Visit.pdf" in the report
    // folder and returns the file's path. Errors are told and thrown on.
    QString WriteVisitPdf();

    // The visit number of the n-th document: PatientId + "-VIS" + n.
    static QString VisitNumber(const QString &patientId, qint64 n);

    QString m_strPatientId;
    QString m_strVisitDate;
    QString m_strDoctor;
    QString m_strOffice;
    QString m_strVisitType;
    QString m_strReason;
    QString m_strNotes;
    int m_nDoctorIndex = NoIndex;
    int m_nOfficeIndex = NoIndex;
    int m_nReasonIndex = NoIndex;
    bool m_bRewriteRows = false;
    int m_nSelectedRow = -1;

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormVisitInfoModule> Events;

    // Event handlers of the controls.
    void OnDoctorSelected();
    void OnDoctorKeyDown(int &keyCode, int &shift);
    void OnDoctorLeft();
    void OnOfficeSelected();
    void OnVisitTypeSelected();
    void OnReasonSelected();
    void OnReasonKeyDown(int &keyCode, int &shift);
    void OnReasonLeft();
    // What the doctor and reason boxes show is an entry, or what they held
    // before with the user told why not: false when a typed text was refused.
    bool SettleDoctor();
    bool SettleReason();
    QString NoSuchReasonText(const QString &typed) const;
    void OnDateChanged();
    void OnGridCellClicked(int row, int column);
    void OnGridRowSelected(int row);
    void OnGridRowDeselected();

    // The add step of a save: one new visit row under a new visit number.
    void AddVisit(zdb::Database &db);
    // The rewrite step: the rows of the grid whose notes were changed.
    void RewriteChangedRows(zdb::Database &db);
    // Moves the notes field to m_strNotes (save) or back (!save).
    void ExchangeNotes(bool save);
    // A list's text without trailing blanks.
    static QString ListText(const zui::PvComboBox *list);
    // Selects an item of a list without it counting as the user's choice.
    static void SelectQuietly(zui::PvComboBox *list, int index);
    void ResetGridSelection();

    zui::DataTable *m_pGrid = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    zui::PvComboBox *m_pDoctor = nullptr;
    zui::PvComboBox *m_pOffice = nullptr;
    zui::PvComboBox *m_pVisitType = nullptr;
    zui::PvComboBox *m_pReason = nullptr;
    QPlainTextEdit *m_pNotes = nullptr;
    // Grid rows whose notes were changed and are not stored yet.
    QSet<int> m_changedRows;
    // Each grid row's note as read: a rewrite stores only what was changed
    // here over what another workstation stored meanwhile; the fields both
    // changed are told after the save.
    QList<QStringList> m_readRows;
    QList<zshared::FieldChangedElsewhere> m_changedElsewhere;
};
