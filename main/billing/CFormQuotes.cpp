#include "main/billing/CFormQuotes.h"

#include "main/billing/BillingPdfValues.h"
#include "main/billing/BillingTables.h"

#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/HorizontalUpDown.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/patients/PatientFiles.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/suite/ReportFailure.h"

#include <QPlainTextEdit>

using zbilling::FeeGrid;
using zdb::Currency;
using zui::ControlKind;

// Template 183. The picture buttons carry pictures only.
static const zui::DialogResource Quotes183{
    183,
    QString(),
    429,
    267,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Price Quote"), 0, 0, 338, 12},
        {1309, ControlKind::Static, QStringLiteral("Quote Number : "), 7, 15, 55, 8},
        {1298, ControlKind::Text3D, QString(), 64, 14, 110, 11},
        {-1, ControlKind::Static, QStringLiteral("Quote Date : "), 183, 15, 48, 8},
        {1043, ControlKind::DateEdit, QString(), 233, 13, 80, 13},
        {1297, ControlKind::Text3D, QString(), 346, 1, 77, 11},
        {1137, ControlKind::SpinButton, QStringLiteral("Spin1"), 342, 14, 85, 12, zui::HScroll},
        {1040, ControlKind::DataTable, QString(), 0, 28, 426, 184},
        {-1, ControlKind::Static, QStringLiteral("Notes"), 0, 212, 20, 8},
        {1073, ControlKind::MultiEdit, QString(), 21, 212, 403, 27, zui::WantReturn | zui::VScroll, 30000},
        {1034, ControlKind::PictureButton, QString(), 3, 242, 72, 23},
        {1066, ControlKind::PictureButton, QString(), 91, 242, 72, 23},
        {1041, ControlKind::PictureButton, QString(), 179, 242, 72, 23},
        {1091, ControlKind::PictureButton, QString(), 267, 242, 72, 23},
        {1052, ControlKind::PictureButton, QString(), 355, 242, 72, 23},
        {1067, ControlKind::DataTable, QString(), 209, 14, 16, 7, zui::Hidden},
        {1124, ControlKind::MultiEdit, QString(), 179, 7, 40, 14, zui::Hidden},
        {1090, ControlKind::PictureButton, QStringLiteral("View History"), 0, 231, 34, 13, zui::Hidden},
        {1108, ControlKind::DataTable, QString(), 126, 7, 39, 14, zui::Hidden},
    }};

// What the form listens to: control, event, handler. The grid's events 6
// and 9 are the other way round from the cash invoice's.
using F = CFormQuotes;
const zui::EventTable<F> F::Events{
    {F::IDC_GRID, &zui::DataTable::cellChanged, &F::OnGridCellChanged}, // 6
    {F::IDC_GRID, &zui::DataTable::beforeEdit, &F::OnGridEditStart},    // 38
    {F::IDC_GRID, &zui::DataTable::editorKey, &F::OnGridKeyPress},      // 47
    {F::IDC_GRID, &zui::DataTable::mouseDown, &F::OnGridMouseDown},     // -605
    {F::IDC_RECORD_SPIN, &zui::HorizontalUpDown::deltaPos, &F::OnRecordSpin},
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickClose},
    {F::IDC_PRINT, &zui::PictureButton::mouseUp, &F::OnClickPrint},
    {F::IDC_NEW, &zui::PictureButton::mouseUp, &F::OnClickNewQuote},
    {F::IDC_DELETE, &zui::PictureButton::mouseUp, &F::OnClickDelete},
};

CFormQuotes::CFormQuotes()
    : CFeeDocumentForm(
        zbilling::FeeDocumentStore::PriceQuotes,
        {QStringLiteral("Save changes to charges ?"), QStringLiteral(" New Quote"),
         QStringLiteral("Reading Quote History"),
         QStringLiteral("The invoice counter of the office settings cannot be read: no quote number can be given.\n"
                        "The quote was not saved."),
         QStringLiteral("This quote is no longer in the database: it was deleted on another workstation.\n"
                        "Do you want to save it as a new quote ?"),
         QStringLiteral("Error in saving invoice ***Quotes*** routine"),
         QStringLiteral("This quote is no longer in the database: it was deleted on another workstation.\n"
                        "Nothing was deleted."),
         QStringLiteral("Error in Delete record data ***Quote*** routine"), QStringLiteral("The patient's quotes"),
         QStringLiteral("The quote"),
         zshared::RoutineTexts(QStringLiteral("Error in Getting data Base Info. ***Quotes*** routine")),
         zshared::RoutineTexts(QStringLiteral("Error in saving invoice ***Quotes*** routine"))},
        {QStringLiteral("Quote date:  "), QStringLiteral("Quote Number: "),
         QStringLiteral("Error in SetupChargeTable --- Form Quotes -- "),
         QStringLiteral("Error in cleacring the invoice ---Quotes--- ")})
{
}

CFormQuotes::~CFormQuotes() = default;

void CFormQuotes::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Quotes183);
    BindFeeControls(QStringLiteral("Price Quote"));
    QFont arial(QStringLiteral("Arial"));
    arial.setBold(true);
    m_pTitle->setFont(arial);
    zui::connectEvents(this, Events);
}

// ---- the form contract

void CFormQuotes::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    SetUpLists(false);
}

void CFormQuotes::SetupID(const QString &patientId)
{
    // The view has asked before another patient or a fresh copy replaces a
    // quote with changes; one read in otherwise is offered for saving
    // first. A save asked for that failed keeps the quote on show, unsaved.
    if (HasUnsavedChanges() && !PromptToLeave())
        return;
    LoadPatient(patientId);
}

// ---- the quote on show

void CFormQuotes::ClearTotals(const QDate &)
{
    for (int r = FeeGrid::RowSubTotal; r <= FeeGrid::RowAmountDue; ++r)
        m_pFees->setAmount(r, Currency());
    for (int r : {int(FeeGrid::RowSubTotal), int(FeeGrid::RowPayment), int(FeeGrid::RowAmountDue)})
        m_pGrid->setValue(r, FeeGrid::ColDate, QVariant());
}

Currency CFormQuotes::AmountDue(Currency subTotal) const
{
    // A quote has no payment and no past due: Amount Due is the Sub Total.
    return subTotal;
}

void CFormQuotes::ShowDocument(int historyRow)
{
    CFeeDocumentForm::ShowDocument(historyRow);
    // A stored quote on show can be deleted.
    m_pDelete->show();
}

void CFormQuotes::ShowNewDocumentCaptions()
{
    m_pDelete->hide();
    CFeeDocumentForm::ShowNewDocumentCaptions();
}

// ---- records

QList<QVariantList> CFormQuotes::ReadStoredDocuments(zdb::Database &db)
{
    return Store().readHistory(db, m_strPatientId, &m_readTexts);
}

void CFormQuotes::StartNewDocument()
{
    m_bNewDocument = true;
    NewQuote(true);
    ShowNewDocumentCaptions();
    m_shown.markUnchanged();
}

void CFormQuotes::StartFirstDocument()
{
    // A patient without quotes starts on a new one at once, under the
    // record caption of none.
    StartNewDocument();
    ShowRecordLabel();
}

int CFormQuotes::SaveQuote()
{
    using namespace zbilling;
    m_strNotes = StoredLines(m_pNotes->toPlainText());
    QVariantList record = FeeRecord();
    // The first line once more, as values this time.
    const char *missing = nullptr;
    if (record.at(feeServiceColumn(0, FeeLineDate)).isNull())
        missing = "Please enter a date for the first line entry";
    else if (record.at(feeServiceColumn(0, FeeLineProcedure)).toString().isEmpty())
        missing = "Please enter a procedure for the first line entry";
    else if (record.at(feeServiceColumn(0, FeeLineDoctor)).toString().isEmpty())
        missing = "Please enter a doctor for the first line entry";
    if (missing) {
        zui::messageBox(QLatin1String(missing));
        return 0;
    }
    return StoreDocument(record) ? 1 : -1;
}

// ---- the buttons

void CFormQuotes::OnClickSave()
{
    m_pGrid->commitEdit();
    // A date typed in part is refused with a word, never stored as the
    // date the field held before.
    if (!m_pDate->settle())
        return;
    if (!HasUnsavedChanges())
        return;
    if (const char *missing = MissingFirstLine()) {
        zui::messageBox(QLatin1String(missing));
        return;
    }
    // A refused or declined write leaves the quote on show, unsaved.
    if (SaveQuote() != 1)
        return;
    const QString saved = DocumentNumber();
    const bool wasNew = m_bNewDocument;
    // A history that cannot be read again is told once, by the read.
    const zshared::OneReadFailureMessage once;
    try {
        SetupChargeTable(wasNew ? -1 : m_nCurrentRecord);
        if (wasNew) {
            // The quote just stored is shown, wherever its date places it.
            if (const int row = HistoryRowOf(zbilling::FeeInvoiceNumber, saved); row >= 0) {
                m_nCurrentRecord = row + 1;
                ShowDocument(row);
            }
            ShowRecordLabel();
        }
        m_bNewDocument = false;
        ShowStoredHeading();
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(m_texts.saveFailed);
    }
    m_shown.markUnchanged();
    Host()->RaiseChangeFlags();
}

// ---- output

QString CFormQuotes::WriteQuotePdf()
{
    m_strNotes = StoredLines(m_pNotes->toPlainText());
    zbilling::FeeDocumentTexts texts = TakeFeeTexts();
    texts.notes = m_strNotes;
    texts.patientName = Host()->PatientName(m_strPatientId);
    const QString path = zshared::patientReportFile(Host()->DataFolder(), m_strPatientId,
                                                    QStringLiteral("_PriceGuote.pdf"));
    CPdfReport report(Host()->DataFolder());
    report.WriteFeeProposal(path, zbilling::feeProposalValues(texts), m_pLineBreaker->font());
    return path;
}

void CFormQuotes::OnClickPrint()
{
    m_pGrid->commitEdit();
    PrintDocument([this] {
        try {
            return WriteQuotePdf();
        } catch (const std::exception &e) {
            // The proposal's writer tells nothing itself: one box, the
            // writer's words after the line.
            zshared::ReportFailure(e, QStringLiteral("Error in printing the report"));
            throw;
        }
    });
}
