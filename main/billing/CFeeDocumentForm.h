#pragma once

#include "main/billing/CBillingDocumentForm.h"
#include "main/billing/FeeDocumentStore.h"
#include "main/billing/FeeGrid.h"

#include <QStringList>

#include <memory>

class QDate;

// What the cash invoice and the price quote screens do alike beyond that:
// the charges grid (zbilling::FeeGrid) with its procedure and doctor lists,
// its gray cells and its Enter key, the documents of a
// zbilling::FeeDocumentStore numbered from the invoice counter, paging with
// the record arrows, New, Close and the fee texts of the PDF. The screen
// gives its totals, its texts and what it keeps besides the grid and the
// notes.
class CFeeDocumentForm : public CBillingDocumentForm
{
    Q_OBJECT

public:
    // The ids the two screens' templates give alike.
    enum FeeControlId {
        IDC_TITLE = 1029,
        IDC_NUMBER_CAPTION = 1309,
        IDC_NUMBER = 1298,
        IDC_DATE = 1043,
        IDC_RECORD_LABEL = 1297,
        IDC_RECORD_SPIN = 1137,
        IDC_GRID = 1040,
        IDC_NOTES = 1073,
        IDC_CLOSE = 1034,
        IDC_DELETE = 1066,
        IDC_PRINT = 1041,
        IDC_NEW = 1091,
        IDC_SAVE = 1052,
        IDC_HISTORY = 1067,
        IDC_LINEBREAKER = 1124,
        IDC_VIEW_HISTORY = 1090,
        IDC_WIDE_TABLE = 1108,
    };

    ~CFeeDocumentForm() override;

    void AdjustLayout() override;
    bool IsGrayCell(int row, int column) const;

    // ---- the buttons and the record arrows
    void OnClickClose();
    void OnClickDelete();
    // New: asks first when the document on show has changes.
    void OnClickNew();
    // step -1 (right arrow): the next document; any other: the previous one.
    void OnRecordSpin(int step);

protected:
    // The texts only the cash invoice and the quote have.
    struct FeeScreenTexts
    {
        QString dateHeading;   // "Invoice date:  " before the date in the grid's group caption
        QString numberHeading; // "Invoice Number: " before the number
        QString setupFailed;   // the stored documents could not be shown
        QString clearFailed;   // an empty document could not be shown
    };

    CFeeDocumentForm(zbilling::FeeDocumentStore::Kind kind, Texts texts, FeeScreenTexts feeTexts);

    const zbilling::FeeDocumentStore &Store() const { return m_store; }
    // Takes the controls of the ids above, and builds the charges grid with
    // its first group caption.
    void BindFeeControls(const QString &caption);
    // The doctor list and the procedure list of the grid's drop-downs, and
    // the fee captions of the office type. With doctorsFirst the doctors are
    // offered before the procedures are read (so they are even when the
    // procedures cannot be read).
    void SetUpLists(bool doctorsFirst);
    // The patient on show: a patient other than the one on show starts empty
    // with a fresh number, then shows the document it was on (the last one
    // for another patient, a new one when it has none).
    void LoadPatient(const QString &patientId);
    QString DocumentNumber() const;

    // ---- the document on show
    // An empty document dated today; with newNumber the number from the
    // invoice counter as it stands (the counter is only read).
    void ClearDocument(bool newNumber);
    // The totals block of an empty document.
    virtual void ClearTotals(const QDate &today) = 0;
    // The texts kept besides the grid emptied, and shown.
    virtual void ClearTexts();
    virtual void ShowTexts();
    // Amount Due of the totals block for that sub total.
    virtual zdb::Currency AmountDue(zdb::Currency subTotal) const = 0;
    // A new document, offered for typing.
    virtual void StartNewDocument() = 0;
    // What a patient without documents starts on.
    virtual void StartFirstDocument() { StartNewDocument(); }
    // Shows the document `record` of the history read again (1-based; -1:
    // the last); a patient without documents gets a new one.
    void SetupChargeTable(int record);
    void ShowDocument(int historyRow) override;
    // What a stored document keeps besides the grid and the notes, taken
    // from its record (shown by ShowTexts).
    virtual void TakeStoredTexts(const QVariantList &record);
    void ShowNewDocumentCaptions() override;
    void ShowStoredHeading();

    // ---- store, delete, output
    // The message of the first empty cell of the first procedure line;
    // nullptr when it is filled.
    const char *MissingFirstLine() const;
    // The document on show as a record of the store's table.
    QVariantList FeeRecord();
    // The record the screen's save would write now, taken without changing
    // anything of the screen.
    virtual QVariantList ShownRecord() const;
    // Stores the document on show; false when nothing was stored.
    bool StoreDocument(QVariantList &record);
    int DeleteShownDocument() override;
    // What the grid, the number and the date show, for the PDF.
    zbilling::FeeDocumentTexts TakeFeeTexts() const;

    // ---- grid and text events
    void OnGridCellChanged(int row, int column);
    void OnGridEditStart(int row, int column, bool &cancel);
    void OnGridKeyPress(int &keyCode, int shift);
    void OnGridMouseDown();

    // ---- the controls of the grid, taken once after building
    zui::DataTable *m_pGrid = nullptr;
    zui::DataTable *m_pWideTable = nullptr;
    std::unique_ptr<zbilling::FeeGrid> m_pFees;

    // ---- form state
    QString m_strProcedureList; // entries, each followed by a TAB
    QStringList m_procedureItems;

private:
    void LoadProcedures();

    const zbilling::FeeDocumentStore m_store;
    const FeeScreenTexts m_feeTexts;
};
