#pragma once

#include "main/billing/CBillingDocumentForm.h"

#include "platform/ui/EventTable.h"

namespace zui {
class PvComboBox;
}

// The insurance invoice screen: the current patient's services billed to
// one of the patient's companies (FinancialCompanies): the verification of
// the coverage, five diagnosis and five procedure codes, five services and
// the tracking of the bill from its submission to its balance. Invoices are
// rows of PatientFinancial (zbilling::InsuranceInvoiceStore), one at a time
// on show with a running balance across them; a save also keeps the
// patient's company balance in PastDue. The invoice prints to PDF; the code
// lists are edited from here.
class CFormChargesCompany : public CBillingDocumentForm
{
    Q_OBJECT

public:
    enum { IDD = 146 };

    enum ControlId {
        IDC_TITLE = 1029,
        IDC_COMPANY = 1123,
        IDC_COMPANY_LABEL = 1303,
        IDC_NUMBER = 1299,
        IDC_RECORD_LABEL = 1297,
        IDC_RECORD_SPIN = 1137,
        IDC_CODES = 1053,
        IDC_VERIFICATION = 1094,
        IDC_DIAGNOSIS_HEADING = 1030,
        IDC_DIAGNOSIS1 = 1321, // .. 1325
        IDC_PROCEDURE_HEADING = 1031,
        IDC_PROCEDURE1 = 1326, // .. 1330
        IDC_TRACKING = 1089,
        IDC_NOTES = 1073,
        IDC_CLOSE = 1034,
        IDC_DELETE = 1054,
        IDC_PRINT = 1041,
        IDC_NEW = 1091,
        IDC_SAVE = 1052,
        IDC_DATE = 1043,
        IDC_HISTORY = 1141,
        IDC_LINEBREAKER = 1124,
    };

    // Rows of the tracking grid: the five services, then the bill's course.
    enum TrackingRow {
        RowService1 = 0,
        RowService5 = 4,
        RowBillSubmitted = 5,
        RowPaymentReceived = 6,
        RowAppliedDiscount = 7,
        RowPatientResponsibility = 8,
        RowPreviousBalance = 9,
        RowPatientPayment = 10,
        RowBalanceDue = 11,
        TrackingRowCount = 12
    };
    enum TrackingColumn { ColDate, ColService, ColProvider, ColAmount, TrackingColumnCount };
    static constexpr int VerificationRowCount = 7;

    CFormChargesCompany();
    ~CFormChargesCompany() override;

    // ---- the form contract (SaveChangesPrompt: the shared one)
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;
    void DropPatient() override;

    // ---- the buttons and the record arrows (Delete: the shared one)
    void OnClickSave() override;
    void OnClickClose();
    void OnClickNewInvoice();
    void OnClickPrint();
    void OnClickAddModifyCodes();
    void OnRecordSpin(int step);

    // ---- the invoice on show
    void ClearInvoice();
    void SetupLabels();
    void LoadCodeSelectors();
    bool IsGrayCell(int row, int column) const;
    QString WriteInsuranceInvoicePdf();

    QString companyName() const { return m_strCompanyName; }
    QString companyType() const { return m_strCompanyType; }
    QString invoiceNumber() const { return m_strInvoiceNumber; }
    int recordCount() const { return m_nRecordCount; }
    int currentRecord() const { return m_nCurrentRecord; }
    bool IsNewInvoice() const { return m_bNewDocument; }

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormChargesCompany> Events;

    // ---- records
    void SetupChargeHistory(int recordNumber);
    QList<QVariantList> ReadStoredDocuments(zdb::Database &db) override;
    void ShowDocument(int historyRow) override;
    void ShowNewDocumentCaptions() override;
    // False when nothing was stored (the user chose so, or was told why).
    bool SaveInvoice();
    int DeleteShownDocument() override;
    QVariantList InvoiceRecord();
    void CarryLastBalance();
    void RecomputeBalance();
    void ShowCompanyLabel();
    void SelectNoCompany();
    zui::PvComboBox *codeSelector(int index) const { return m_pCodeSelectors[index]; }

    // ---- event handlers
    void OnSelectCompany();
    void OnTrackingEditStart(int row, int column, bool &cancel);
    void OnTrackingCellChanged(int row, int column);
    void OnTrackingKeyPress(int &keyCode, int shift);
    void OnTrackingKeyDown(int &keyCode, int shift);
    void OnGridEditStart(int row, int column);
    void OnVerificationChanged(int row, int column);

    // ---- the controls, taken once after building (besides the shared)
    zui::PvComboBox *m_pCompany = nullptr;
    zui::Text3DLabel *m_pCompanyLabel = nullptr;
    zui::PictureButton *m_pCodes = nullptr;
    zui::DataTable *m_pVerification = nullptr;
    // Diagnosis 1-5, then procedure 1-5.
    zui::PvComboBox *m_pCodeSelectors[10] = {};
    zui::DataTable *m_pTracking = nullptr;

    // ---- form state (besides the shared)
    QString m_strCompanyName;
    QString m_strCompanyType;
    QString m_strInvoiceNumber;
    bool m_bLabelsReady = false;
};
