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

// The price quote screen: the patient's professional fee proposals, one at
// a time in a grid built like the cash invoice's (five procedure lines, six
// fees) whose totals block the screen fills itself: Amount Due is the Sub
// Total. Quotes are rows of PriceQuotes (zbilling::FeeDocumentStore),
// numbered from the invoice counter when stored, paged with the record
// arrows and printed as a fee proposal PDF.
class CFormQuotes : public CHostedForm
{
    Q_OBJECT

public:
    enum { IDD = 183 };

    enum ControlId {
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

    CFormQuotes();
    ~CFormQuotes() override;

    // ---- the form contract (the view asks no save question of this
    // screen: it asks itself before a quote with changes is replaced)
    void Initialize(CFormHost *host) override;
    void SetupID(const QString &patientId) override;
    void AdjustLayout() override;
    void SaveChangesPrompt() override;

    // ---- the buttons and the record arrows
    void OnClickNewQuote();
    void OnClickSave();
    void OnClickDelete();
    void OnClickClose();
    void OnClickPrint();
    void OnRecordSpin(int step);

    // ---- the quote on show
    void NewQuote(bool withNumber);
    bool IsGrayCell(int row, int column) const;
    QString WriteQuotePdf();

    QString patientId() const { return m_strPatientId; }
    QString quoteNumber() const;
    int quoteCount() const { return m_nQuoteCount; }
    int currentRecord() const { return m_nCurrentRecord; }
    bool IsModified() const { return m_bModified; }
    bool IsNewQuote() const { return m_bNewQuote; }

protected:
    void OnInitialUpdate() override;
    void hideEvent(QHideEvent *event) override;

private:
    class ProgramChange;
    static const zui::EventTable<CFormQuotes> Events;

    // ---- records
    void SetupChargeTable(int which);
    void ReadQuoteHistory();
    void ShowQuote(int row);
    // 0 when the checks refused (nothing written), 1 when written, -1 when
    // the user chose to leave a quote deleted elsewhere unsaved.
    int SaveQuote(bool isNew);
    int DeleteQuote();
    QVariantList QuoteRecord();
    void ShowRecordCaption();
    void ShowNewQuoteCaptions();
    void ShowStoredHeading();
    void ShowNotes();
    void MarkModified();
    // Asks to save a quote with changes before it is replaced; false when
    // the changes are still on show (a save that was refused).
    bool AskBeforeReplacing();

    // ---- event handlers
    void OnGridCellChanged(int row, int column);
    void OnGridChange(int row, int column);
    void OnGridEditStart(int row, int column, bool &cancel);
    void OnGridKeyPress(int &keyCode, int shift);
    void OnGridMouseDown();
    void OnNotesChange();
    void OnDateChange();

    // ---- the controls, taken once after building
    zui::Text3DLabel *m_pTitle = nullptr;
    zui::Text3DLabel *m_pNumber = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    zui::Text3DLabel *m_pRecordLabel = nullptr;
    zui::HorizontalUpDown *m_pRecordSpin = nullptr;
    zui::DataTable *m_pGrid = nullptr;
    QPlainTextEdit *m_pNotes = nullptr;
    zui::PictureButton *m_pClose = nullptr;
    zui::PictureButton *m_pDelete = nullptr;
    zui::PictureButton *m_pPrint = nullptr;
    zui::PictureButton *m_pNew = nullptr;
    zui::PictureButton *m_pSave = nullptr;
    QPlainTextEdit *m_pLineBreaker = nullptr;
    zui::DataTable *m_pWideTable = nullptr;
    std::unique_ptr<zbilling::FeeGrid> m_pFees;

    // ---- form state
    QString m_strPatientId;
    QString m_strQuoteDate; // as stored (or as shown, for a new quote)
    QString m_strNotes;
    QString m_strProcedureList;
    QStringList m_procedureItems;
    QList<QVariantList> m_history;
    int m_nQuoteCount = 0;
    int m_nCurrentRecord = 0;
    bool m_bModified = false;
    bool m_bNewQuote = false;
    int m_nProgramChange = 0;
};
