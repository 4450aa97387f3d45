#pragma once

#include "main/billing/CFeeDocumentForm.h"

#include "platform/ui/EventTable.h"

// The cash invoice screen: the invoices a patient pays directly, one at a
// time in the charges grid (five procedure lines, six fees, sub total,
// payment, past due and amount due), with the bill-to address, a printed
// note and an internal one. The patient's stored invoices (ChargesHistory,
// zbilling::FeeDocumentStore) are paged with the record arrows and carry a
// running balance; a new invoice is numbered from the invoice counter when
// it is stored. The invoice prints to PDF, and the office's credit-card
// program is started from here.
class CFormCharges : public CFeeDocumentForm
{
    Q_OBJECT

public:
    enum { IDD = 132 };

    // Its own ids; the others are the ones it shares with the quote
    // (CFeeDocumentForm::FeeControlId).
    enum ControlId {
        IDC_BILLTO = 1352,
        IDC_CREDITCARD = 1053,
        IDC_NOTES_INVOICE = 1074,
        IDC_UNUSED_EDIT = 1125,
    };

    CFormCharges();
    ~CFormCharges() override;

    // ---- the form contract (AdjustLayout, SaveChangesPrompt: the shared ones)
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;

    // ---- the buttons (Close, Delete: the shared ones)
    void OnClickNewInvoice() { OnClickNew(); }
    void OnClickSave() override;
    void OnClickPrint();
    void OnClickCreditCard();

    // ---- the invoice on show
    // An empty invoice dated today; with newNumber the number from the
    // invoice counter as it stands.
    void ClearInvoice(bool newNumber) { ClearDocument(newNumber); }
    // Makes the PDF of the invoice on show; returns its path.
    QString WriteInvoicePdf();

    QString invoiceNumber() const { return DocumentNumber(); }
    int invoiceCount() const { return m_nRecordCount; }
    int recordNumber() const { return m_nCurrentRecord; }
    bool IsNewInvoice() const { return m_bNewDocument; }
    const QList<QVariantList> &history() const { return m_history; }

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormCharges> Events;

    // ---- records
    QList<QVariantList> ReadStoredDocuments(zdb::Database &db) override;
    void TakeStoredTexts(const QVariantList &record) override;
    QVariantList ShownRecord() const override;
    // A fresh invoice carrying the last one's balance.
    void StartNewDocument() override;
    void ClearTotals(const QDate &today) override;
    void ClearTexts() override;
    zdb::Currency AmountDue(zdb::Currency subTotal) const override;
    // False when the invoice was not stored (the user was told).
    bool SaveInvoice();
    void ShowTexts() override;
    void TakeTexts();

    // ---- event handlers
    void OnGridKeyDown(int &keyCode, int shift);

    // ---- the controls, taken once after building
    QPlainTextEdit *m_pBillTo = nullptr;
    zui::PictureButton *m_pCreditCard = nullptr;
    QPlainTextEdit *m_pNotesInvoice = nullptr;

    // ---- form state (besides the shared: the internal note is m_strNotes)
    QString m_strBillTo;
    QString m_strNotesInvoice; // printed note
    QString m_strOfficeHeader;
    QString m_strDefaultBillTo;
};
