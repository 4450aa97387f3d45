#pragma once

#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"
#include "shared/patients/ChangedElsewhere.h"

#include <QString>

namespace zui {
class DataTable;
class PictureButton;
class Text3DLabel;
} // namespace zui

// The insurance and finance screen: the current patient's primary and
// secondary insurance, finance and credit-card companies in one grid, a
// column per company type and a row per attribute. Each named column is a
// row of FinancialCompanies (zbilling::FinancialCompaniesStore), which the
// insurance invoices and the claim form read. When the patient's companies
// could not be read the grid stays empty and Save writes nothing: a name
// typed there would otherwise replace a company never shown.
class CFormFinance : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 133 };

    enum ControlId {
        IDC_GRID = 1089,
        IDC_TITLE = 1029,
        IDC_CANCEL = 1034,
        IDC_SAVE = 1052,
    };

    // Grid rows with a behaviour of their own.
    enum Row {
        RowCompanyName = 0,
        RowCompanyAddress = 1,
        RowInsuredSex = 17,
        RowRelationship = 18,
        RowAnotherPlan = 24,
        RowEmployerAddress = 26,
        RowIndividualMet = 31,
        RowFamilyMet = 33,
    };

    CFormFinance();
    ~CFormFinance() override;

    // ---- the form contract
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;
    void AdjustLayout() override;
    void SaveChangesPrompt() override;
    void DropPatient() override;

    // ---- the buttons
    // Writes every named company of the grid; a company name longer than
    // the tables take refuses the save (nothing is written).
    void SaveCompanies();
    void OnClickCancel();

    QString patientId() const { return m_strPatientId; }
    bool IsModified() const { return HasUnsavedChanges(); }
    // False when the patient's companies could not be read.
    bool isLoaded() const { return m_bLoaded; }

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormFinance> Events;

    // The patient's companies read and shown.
    void LoadCompanies(const QString &patientId);
    // The grid's companies as a save writes them, by type.
    QList<QVariantList> TakeCompanies() const;
    // By type, each stored company as read, none for a type not stored.
    QList<zshared::RowAsRead> m_asRead;

    // ---- grid events
    void OnGridCellChanged(int row, int column);
    void OnGridEditStart(int row, int column);
    void OnGridKeyDown(int &keyCode, int shift);

    zui::DataTable *m_pGrid = nullptr;
    zui::Text3DLabel *m_pTitle = nullptr;
    zui::PictureButton *m_pCancel = nullptr;
    zui::PictureButton *m_pSave = nullptr;

    QString m_strPatientId;
    // The save is taking the cell still being edited: it checks the name
    // itself.
    bool m_bSaving = false;
    bool m_bLoaded = false;
    // Enter presses in an address cell since its edit began: the first
    // three break the line, the fourth moves on.
    int m_nEnterCount = 0;
};
