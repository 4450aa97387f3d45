#pragma once

#include "main/billing/CFeeDocumentForm.h"

#include "platform/ui/EventTable.h"

// The price quote screen: the patient's professional fee proposals, one at
// a time in a grid built like the cash invoice's (five procedure lines, six
// fees) whose totals block the screen fills itself: Amount Due is the Sub
// Total. Quotes are rows of PriceQuotes (zbilling::FeeDocumentStore),
// numbered from the invoice counter when stored, paged with the record
// arrows and printed as a fee proposal PDF.
class CFormQuotes : public CFeeDocumentForm
{
    Q_OBJECT

public:
    // The ids of its controls are the ones it shares with the cash invoice
    // (CFeeDocumentForm::FeeControlId).
    enum { IDD = 183 };

    CFormQuotes();
    ~CFormQuotes() override;

    // ---- the form contract (the view asks no save question of this
    // screen: it asks itself before a quote with changes is replaced;
    // AdjustLayout and SaveChangesPrompt are the shared ones)
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;

    // ---- the buttons (Close, Delete and the record arrows: the shared ones)
    void OnClickNewQuote() { OnClickNew(); }
    void OnClickSave() override;
    void OnClickPrint();

    // ---- the quote on show
    void NewQuote(bool withNumber) { ClearDocument(withNumber); }
    QString WriteQuotePdf();

    QString quoteNumber() const { return DocumentNumber(); }
    int quoteCount() const { return m_nRecordCount; }
    int currentRecord() const { return m_nCurrentRecord; }
    bool IsNewQuote() const { return m_bNewDocument; }

protected:
    void OnInitialUpdate() override;

private:
    static const zui::EventTable<CFormQuotes> Events;

    // ---- records
    QList<QVariantList> ReadStoredDocuments(zdb::Database &db) override;
    void ShowDocument(int historyRow) override;
    void ShowNewDocumentCaptions() override;
    void StartNewDocument() override;
    void StartFirstDocument() override;
    void ClearTotals(const QDate &today) override;
    zdb::Currency AmountDue(zdb::Currency subTotal) const override;
    // 0 when the checks refused (nothing written), 1 when written, -1 when
    // nothing was written otherwise (the user was told, or chose to leave a
    // quote deleted elsewhere unsaved).
    int SaveQuote();
};
