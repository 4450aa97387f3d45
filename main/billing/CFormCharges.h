#pragma once

#include "main/shell/CFormHost.h"

#include "platform/ui/EventTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QPlainTextEdit;

namespace zbilling {
class FeeGrid;
}
namespace zui {
class DataTable;
class DateEdit;
class HorizontalUpDown;
class PictureButton;
class Text3DLabel;
} // namespace zui

// The cash invoice screen: the invoices a patient pays directly, one at a
// time in the charges grid (five procedure lines, six fees, sub total,
// payment, past due and amount due), with the bill-to address, a printed
// note and an internal one. The patient's stored invoices (ChargesHistory,
// zbilling::FeeDocumentStore) are paged with the record arrows and carry a
// running balance; a new invoice is numbered from the invoice counter when
// it is stored. The invoice prints to PDF, and the office's credit-card
// program is started from here.
class CFormCharges : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 132 };

    enum ControlId {
        IDC_NUMBER_CAPTION = 1309,
        IDC_NUMBER = 1298,
        IDC_DATE = 1043,
        IDC_BILLTO = 1352,
        IDC_CREDITCARD = 1053,
        IDC_RECORD_LABEL = 1297,
        IDC_RECORD_SPIN = 1137,
        IDC_GRID = 1040,
        IDC_NOTES = 1073,
        IDC_NOTES_INVOICE = 1074,
        IDC_TITLE = 1029,
        IDC_CLOSE = 1034,
        IDC_DELETE = 1066,
        IDC_PRINT = 1041,
        IDC_NEW = 1091,
        IDC_SAVE = 1052,
        IDC_HISTORY = 1067,
        IDC_LINEBREAKER = 1124,
        IDC_WIDE_TABLE = 1108,
        IDC_VIEW_HISTORY = 1090,
        IDC_UNUSED_EDIT = 1125,
    };

    CFormCharges();
    ~CFormCharges() override;

    // ---- the form contract
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;
    void AdjustLayout() override;
    void SaveChangesPrompt() override;

    // ---- the buttons and the record arrows
    void OnClickNewInvoice();
    void OnClickSave();
    void OnClickDelete();
    void OnClickClose();
    void OnClickPrint();
    void OnClickCreditCard();
    // step -1 (right arrow): the next invoice; any other: the previous one.
    void OnRecordSpin(int step);

    // ---- the invoice on show
    // An empty invoice dated today; with newNumber the number from the
    // invoice counter as it stands.
    void ClearInvoice(bool newNumber);
    bool IsGrayCell(int row, int column) const;
    // Makes the PDF of the invoice on show; returns its path.
    QString WriteInvoicePdf();

    QString patientId() const { return m_strPatientId; }
    QString invoiceNumber() const;
    int invoiceCount() const { return m_nInvoiceCount; }
    int recordNumber() const { return m_nRecordNumber; }
    bool IsModified() const { return m_bModified; }
    bool IsNewInvoice() const { return m_bNewInvoice; }
    const QList<QVariantList> &history() const { return m_history; }

protected:
    void OnInitialUpdate() override;

private:
    class ProgramChange;
    static const zui::EventTable<CFormCharges> Events;

    // ---- records
    void SetupChargeTable(int record);
    // A fresh invoice carrying the last one's balance.
    void NewInvoice();
    void ReadChargeHistory();
    void ShowRecord(int row);
    // False when the invoice was not stored (the user was told).
    bool SaveInvoice(bool isNew);
    int DeleteRecord();
    void LoadProcedures();
    QVariantList InvoiceRecord();
    void ShowRecordLabel();
    void ShowNewInvoiceCaptions();
    void ShowTexts();
    void TakeTexts();
    // The invoice changed: a user's edit, never one of the form's own.
    void MarkModified();

    // ---- event handlers
    void OnGridChange(int row, int column);
    void OnGridCellChanged(int row, int column);
    void OnGridEditStart(int row, int column, bool &cancel);
    void OnGridKeyPress(int &keyCode, int shift);
    void OnGridKeyDown(int &keyCode, int shift);
    void OnGridMouseDown();
    void OnTextChange();
    void OnDateChange();
    void MoveOnEnter();

    // ---- the controls, taken once after building
    zui::Text3DLabel *m_pNumber = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    QPlainTextEdit *m_pBillTo = nullptr;
    zui::PictureButton *m_pCreditCard = nullptr;
    zui::Text3DLabel *m_pRecordLabel = nullptr;
    zui::HorizontalUpDown *m_pRecordSpin = nullptr;
    zui::DataTable *m_pGrid = nullptr;
    QPlainTextEdit *m_pNotes = nullptr;
    QPlainTextEdit *m_pNotesInvoice = nullptr;
    zui::Text3DLabel *m_pTitle = nullptr;
    zui::PictureButton *m_pClose = nullptr;
    zui::PictureButton *m_pDelete = nullptr;
    zui::PictureButton *m_pPrint = nullptr;
    zui::PictureButton *m_pNew = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    QPlainTextEdit *m_pLineBreaker = nullptr;
    zui::DataTable *m_pWideTable = nullptr;
    std::unique_ptr<zbilling::FeeGrid> m_pFees;

    // ---- form state
    QString m_strNotes;       // internal note: stored, never printed
    QString m_strInvoiceDate; // the date as stored (or as shown, for a new invoice)
    QString m_strBillTo;
    QString m_strNotesInvoice; // printed note
    QString m_strPatientId;
    QString m_strProcedureList; // entries, each followed by a TAB
    QStringList m_procedureItems;
    QString m_strOfficeHeader;
    QString m_strDefaultBillTo;
    QList<QVariantList> m_history; // the patient's invoices, oldest first
    int m_nInvoiceCount = 0;
    int m_nRecordNumber = 0; // 1-based; -1 when none
    bool m_bModified = false;
    bool m_bNewInvoice = false;
    int m_nProgramChange = 0;
};
