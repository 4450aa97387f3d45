#pragma once

#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"

#include <QList>
#include <QString>
#include <QVariantList>

class QPlainTextEdit;

namespace zui {
class DataTable;
class DateEdit;
class HorizontalUpDown;
class PictureButton;
class PvComboBox;
class Text3DLabel;
} // namespace zui

// The insurance invoice screen: the current patient's services billed to
// one of the patient's companies (FinancialCompanies): the verification of
// the coverage, five diagnosis and five procedure codes, five services and
// the tracking of the bill from its submission to its balance. Invoices are
// rows of PatientFinancial (zbilling::InsuranceInvoiceStore), one at a time
// on show with a running balance across them; a save also keeps the
// patient's company balance in PastDue. The invoice prints to PDF; the code
// lists are edited from here.
class CFormChargesCompany : public CHostedForm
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

    // ---- the form contract
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;
    void SaveChangesPrompt() override;

    // ---- the buttons and the record arrows
    void OnClickSave();
    void OnClickClose();
    void OnClickNewInvoice();
    void OnClickDelete();
    void OnClickPrint();
    void OnClickAddModifyCodes();
    void OnRecordSpin(int step);

    // ---- the invoice on show
    void ClearInvoice();
    void SetupLabels();
    void LoadCodeSelectors();
    bool IsGrayCell(int row, int column) const;
    QString WriteInsuranceInvoicePdf();

    QString patientId() const { return m_strPatientId; }
    QString companyName() const { return m_strCompanyName; }
    QString companyType() const { return m_strCompanyType; }
    QString invoiceNumber() const { return m_strInvoiceNumber; }
    int recordCount() const { return m_nRecordCount; }
    int currentRecord() const { return m_nCurrentRecord; }
    bool IsModified() const { return m_bModified; }
    bool IsNewInvoice() const { return m_bNewInvoice; }

protected:
    void OnInitialUpdate() override;

private:
    class ProgramChange;
    static const zui::EventTable<CFormChargesCompany> Events;

    // ---- records
    void SetupChargeHistory(int recordNumber);
    void ReadChargeHistory();
    void ShowRecord(int row);
    // False when nothing was stored (the user chose so).
    bool SaveInvoice(bool isNew);
    int DeleteRecord();
    QVariantList InvoiceRecord();
    void CarryLastBalance();
    void RecomputeBalance();
    void ShowCompanyLabel();
    void ShowRecordLabel();
    void SelectNoCompany();
    void MarkModified();
    zui::PvComboBox *codeSelector(int index) const { return m_pCodeSelectors[index]; }

    // ---- event handlers
    void OnSelectCompany();
    void OnTrackingEditStart(int row, int column, bool &cancel);
    void OnTrackingCellChanged(int row, int column);
    void OnTrackingKeyPress(int &keyCode, int shift);
    void OnTrackingKeyDown(int &keyCode, int shift);
    void MoveOnEnter();
    void OnGridEditStart(int row, int column);
    void OnVerificationChanged(int row, int column);
    void OnNotesChange();
    void OnCodeChange();

    // ---- the controls, taken once after building
    zui::Text3DLabel *m_pTitle = nullptr;
    zui::PvComboBox *m_pCompany = nullptr;
    zui::Text3DLabel *m_pCompanyLabel = nullptr;
    zui::Text3DLabel *m_pNumber = nullptr;
    zui::Text3DLabel *m_pRecordLabel = nullptr;
    zui::HorizontalUpDown *m_pRecordSpin = nullptr;
    zui::PictureButton *m_pCodes = nullptr;
    zui::DataTable *m_pVerification = nullptr;
    // Diagnosis 1-5, then procedure 1-5.
    zui::PvComboBox *m_pCodeSelectors[10] = {};
    zui::DataTable *m_pTracking = nullptr;
    QPlainTextEdit *m_pNotes = nullptr;
    zui::PictureButton *m_pClose = nullptr;
    zui::PictureButton *m_pDelete = nullptr;
    zui::PictureButton *m_pPrint = nullptr;
    zui::PictureButton *m_pNew = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    QPlainTextEdit *m_pLineBreaker = nullptr;

    // ---- form state
    QString m_strPatientId;
    QString m_strCompanyName;
    QString m_strCompanyType;
    QString m_strInvoiceNumber;
    QString m_strInvoiceDate;
    QString m_strNotes;
    QList<QVariantList> m_history;
    int m_nRecordCount = 0;
    int m_nCurrentRecord = -1;
    bool m_bNewInvoice = false;
    bool m_bModified = false;
    bool m_bLabelsReady = false;
    int m_nProgramChange = 0;
};
