/*
 * Supplies what the shared fee form leaves open for the cash invoice: its control template, its
 * messages, the totals of an empty invoice, its texts and the way a new invoice starts. A history
 * row is turned into text members and grid cells for showing, and the edits are read back into
 * those members before a record or a PDF is made. The bill-to and note members are therefore
 * working copies, current only after ShowTexts or TakeTexts has run. OnInitialUpdate has to build
 * and bind the controls before the other methods use them.
 */
#include "main/billing/CFormCharges.h"

#include "main/billing/BillingLookups.h"
#include "main/billing/BillingPdfValues.h"
#include "main/billing/BillingTables.h"

#include "platform/db/Database.h"
#include "platform/settings/InstallSettings.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/HorizontalUpDown.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/suite/OutsideProgram.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/patients/PatientFiles.h"
#include "shared/pdf/CPdfReport.h"

#include <QDate>
#include <QPlainTextEdit>

using zbilling::FeeGrid;
using zdb::Currency;
using zui::ControlKind;

// Template 132. The picture buttons carry pictures only.
static const zui::DialogResource Charges132{
    132,
    QString(),
    429,
    267,
    {
        {1309, ControlKind::Static, QStringLiteral("Invoice Number : "), 4, 1, 53, 8},
        {1298, ControlKind::Text3D, QString(), 1, 9, 79, 9},
        {-1, ControlKind::Static, QStringLiteral("Invoice Date : "), 3, 19, 43, 8},
        {1043, ControlKind::DateEdit, QString(), 1, 27, 79, 11},
        {-1, ControlKind::Static, QStringLiteral("Bill to:"), 90, 2, 20, 8},
        {1352, ControlKind::MultiEdit, QString(), 114, 3, 188, 38, zui::WantReturn | zui::VScroll},
        // Wider than its box of old, so that "Processing" is not cut off.
        {-1, ControlKind::Static, QStringLiteral("Credit Card Processing"), 304, 1, 52, 17, zui::AlignCenter},
        {1053, ControlKind::PictureButton, QString(), 310, 19, 39, 24},
        {1297, ControlKind::Text3D, QString(), 358, 2, 66, 11},
        {1137, ControlKind::SpinButton, QStringLiteral("Spin1"), 358, 15, 66, 11, zui::HScroll},
        {1040, ControlKind::DataTable, QString(), 0, 43, 426, 170},
        {-1, ControlKind::Static, QStringLiteral("Notes internal:"), 0, 214, 26, 19},
        {1073, ControlKind::MultiEdit, QString(), 28, 215, 218, 26, zui::WantReturn | zui::VScroll, 30000},
        {-1, ControlKind::Static, QStringLiteral("Note Invoice:"), 251, 215, 29, 20},
        {1074, ControlKind::MultiEdit, QString(), 282, 215, 140, 26, zui::WantReturn | zui::VScroll},
        {1029, ControlKind::Text3D, QStringLiteral("Invoice (Cash)"), 2, 230, 338, 12},
        {1034, ControlKind::PictureButton, QString(), 3, 243, 69, 24},
        {1066, ControlKind::PictureButton, QString(), 92, 243, 69, 24},
        {1041, ControlKind::PictureButton, QString(), 181, 243, 69, 24},
        {1091, ControlKind::PictureButton, QString(), 270, 243, 69, 24},
        {1052, ControlKind::PictureButton, QString(), 358, 243, 69, 24},
        {1067, ControlKind::DataTable, QString(), 255, 255, 16, 7, zui::Hidden},
        {1124, ControlKind::MultiEdit, QString(), 151, 253, 40, 14, zui::Hidden, 2000},
        {1108, ControlKind::DataTable, QString(), 326, 253, 39, 14, zui::Hidden},
        {1090, ControlKind::PictureButton, QStringLiteral("View History"), 0, 231, 34, 13, zui::Hidden},
        {1125, ControlKind::Edit, QString(), 65, 253, 40, 14, zui::Hidden},
    }};

// What the form listens to: control, event, handler.
using F = CFormCharges;
// The grid reports keys through two events: editorKey while a cell is being edited, and keyDown
// otherwise. Both are listened to, so that Enter is handled in either state.
const zui::EventTable<F> F::Events{
    {F::IDC_GRID, &zui::DataTable::cellChanged, &F::OnGridCellChanged}, // 9
    {F::IDC_GRID, &zui::DataTable::beforeEdit, &F::OnGridEditStart},    // 38
    {F::IDC_GRID, &zui::DataTable::editorKey, &F::OnGridKeyPress},      // 47
    {F::IDC_GRID, &zui::DataTable::keyDown, &F::OnGridKeyDown},         // -602
    {F::IDC_GRID, &zui::DataTable::mouseDown, &F::OnGridMouseDown},     // -605
    {F::IDC_RECORD_SPIN, &zui::HorizontalUpDown::deltaPos, &F::OnRecordSpin},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickClose},
    {F::IDC_DELETE, &zui::PictureButton::mouseUp, &F::OnClickDelete},
    {F::IDC_PRINT, &zui::PictureButton::mouseUp, &F::OnClickPrint},
    {F::IDC_NEW, &zui::PictureButton::mouseUp, &F::OnClickNewInvoice},
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
    {F::IDC_CREDITCARD, &zui::PictureButton::mouseUp, &F::OnClickCreditCard},
};

// Both message groups are filled by position, and the entries are plain strings. Two swapped
// entries would still compile and show the wrong message, so keep the order of the members of
// Texts and FeeScreenTexts.
CFormCharges::CFormCharges()
    : CFeeDocumentForm(
        zbilling::FeeDocumentStore::CashInvoices,
        {QStringLiteral("Save changes to charges ?"), QStringLiteral(" New Invoice"),
         QStringLiteral("Reading Charge History database"),
         QStringLiteral("The invoice counter of the office settings cannot be read: no invoice number can be "
                        "given.\nThe invoice was not saved."),
         QStringLiteral("This invoice is no longer in the database: it was deleted on another workstation.\n"
                        "Do you want to save it as a new invoice ?"),
         QStringLiteral("Error in saving invoice ***Charges*** routine"),
         QStringLiteral("This invoice is no longer in the database: it was deleted on another workstation.\n"
                        "Nothing was deleted."),
         QStringLiteral("Error in Delete record data ***Charge*** routine"), QStringLiteral("The patient's invoices"),
         QStringLiteral("The invoice"),
         zshared::RoutineTexts(QStringLiteral("Error in Getting data Base Info. ***Charges*** routine")),
         zshared::RoutineTexts(QStringLiteral("Error in saving invoice ***Charges*** routine"))},
        {QStringLiteral("Invoice date:  "), QStringLiteral("Invoice Number: "),
         QStringLiteral("Error in SetupChargeTable --- Form Charge -- "),
         QStringLiteral("Error in cleacring the invoice ---FormCharges--- ")})
{
}

CFormCharges::~CFormCharges() = default;

void CFormCharges::OnInitialUpdate()
{
    // Building comes first because the binding calls below look the controls up by their template
    // ids.
    zui::DialogBuilder::build(this, Charges132);
    BindFeeControls(QStringLiteral("Current Invoice"));
    zui::bindControls<QPlainTextEdit>(this, {{IDC_BILLTO, &m_pBillTo}, {IDC_NOTES_INVOICE, &m_pNotesInvoice}});
    zui::bindControl(this, IDC_CREDITCARD, m_pCreditCard);
    m_pCreditCard->setPicture(zshared::buttonPicture(zshared::ButtonPicture::CreditCard));
    m_pCreditCard->setToolTip(QStringLiteral("Credit Card Processing"));
    // Connected last, when the control members that the handlers use are set.
    zui::connectEvents(this, Events);
}

// ---- the form contract

void CFormCharges::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    // The doctors are offered even when the procedures cannot be read.
    SetUpLists(true);
}

void CFormCharges::SetupID(const QString &patientId)
{
    // Both bill-to texts go before the patient is loaded. ClearTexts fills the bill-to from the
    // default one, so a default left over from the patient before would turn up on the emptied
    // invoice of the new one.
    m_strBillTo.clear();
    m_strDefaultBillTo.clear();
    LoadPatient(patientId);
}

// ---- the invoice on show

void CFormCharges::ClearTotals(const QDate &today)
{
    // Sub total and payment lose their date as well as their amount; neither has a date until one
    // is entered.
    for (int r : {int(FeeGrid::RowSubTotal), int(FeeGrid::RowPayment)}) {
        m_pGrid->setValue(r, FeeGrid::ColDate, QVariant());
        m_pFees->setAmount(r, Currency());
    }
    // The past-due date stays: a new invoice carries the last one's.
    m_pFees->setAmount(FeeGrid::RowPastDue, Currency());
    // The amount due row starts with today's date, because OnClickSave refuses an invoice where
    // this cell is empty.
    m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColDate, today);
    m_pFees->setAmount(FeeGrid::RowAmountDue, Currency());
}

void CFormCharges::ClearTexts()
{
    // An empty invoice is addressed to the patient's default bill-to, while both notes start
    // blank. Only the members change here; the edits follow with ShowTexts.
    m_strBillTo = m_strDefaultBillTo;
    m_strNotes.clear();
    m_strNotesInvoice.clear();
}

Currency CFormCharges::AmountDue(Currency subTotal) const
{
    // Past due and payment are read from the grid at the time of the call, so those two rows must
    // be filled before the amount due is worked out.
    return zbilling::amountDue(subTotal, m_pFees->amount(FeeGrid::RowPastDue), m_pFees->amount(FeeGrid::RowPayment));
}

void CFormCharges::ShowTexts()
{
    // Marks the writes below as the program's own, as opposed to typing by the user.
    ProgramChange change(this);
    m_pBillTo->setPlainText(ztext::withLineFeeds(m_strBillTo));
    m_pNotes->setPlainText(ztext::withLineFeeds(m_strNotes));
    m_pNotesInvoice->setPlainText(ztext::withLineFeeds(m_strNotesInvoice));
}

void CFormCharges::TakeTexts()
{
    // The counterpart of ShowTexts: what withLineFeeds prepared for the edits goes back through
    // StoredLines. A text added to one method is needed in the other, and in ClearTexts.
    m_strBillTo = StoredLines(m_pBillTo->toPlainText());
    m_strNotes = StoredLines(m_pNotes->toPlainText());
    m_strNotesInvoice = StoredLines(m_pNotesInvoice->toPlainText());
}

// ---- records

QList<QVariantList> CFormCharges::ReadStoredDocuments(zdb::Database &db)
{
    QList<QVariantList> invoices = Store().readHistory(db, m_strPatientId, &m_readTexts);
    // Read together with the history, because TakeStoredTexts falls back on this default when a
    // stored invoice is shown.
    m_strDefaultBillTo = zbilling::defaultBillTo(db, m_strPatientId);
    m_strOfficeHeader = zbilling::officeHeader(db);
    m_strBillTo = m_strDefaultBillTo;
    return invoices;
}

void CFormCharges::TakeStoredTexts(const QVariantList &record)
{
    const QVariant billTo = record.at(zbilling::FeeBillTo);
    // Only a NULL bill-to is replaced by the default. One that was stored as an empty text stays
    // empty.
    m_strBillTo = billTo.isNull() ? m_strDefaultBillTo : billTo.toString();
    m_strNotesInvoice = record.at(zbilling::FeeNotesInvoice).toString();
}

QVariantList CFormCharges::ShownRecord() const
{
    // Reads the edits directly instead of calling TakeTexts, so the members stay as they are. It
    // sets the same two columns as SaveInvoice; a column added to only one of them would make the
    // shown record differ from the saved one.
    QVariantList record = CFeeDocumentForm::ShownRecord();
    record[zbilling::FeeBillTo] = StoredLines(m_pBillTo->toPlainText());
    record[zbilling::FeeNotesInvoice] = StoredLines(m_pNotesInvoice->toPlainText());
    return record;
}

bool CFormCharges::SaveInvoice()
{
    // The members are refreshed first, since the record below is filled from them and not from the
    // edits.
    TakeTexts();
    QVariantList record = FeeRecord();
    record[zbilling::FeeBillTo] = m_strBillTo;
    record[zbilling::FeeNotesInvoice] = m_strNotesInvoice;
    return StoreDocument(record);
}

// ---- the buttons

void CFormCharges::StartNewDocument()
{
    m_bNewDocument = true;
    ClearDocument(true);
    // The count also guards last(), which must not be called on an empty list. With a last amount
    // due of 40.00, past due and amount due both start at 40.00, as the new invoice has no charges
    // or payments yet.
    if (m_nRecordCount > 0) {
        // The balance of the last invoice is carried into the new one.
        const QVariant due = m_history.last().at(zbilling::FeeDueAmount);
        ProgramChange change(this);
        m_pGrid->setValue(FeeGrid::RowPastDue, FeeGrid::ColAmount, due);
        m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColAmount, due);
    }
    ShowNewDocumentCaptions();
    // Done after the balance is carried over, so that the prefilled cells do not count as changes
    // made by the user.
    m_shown.markUnchanged();
}

void CFormCharges::OnClickSave()
{
    // A cell still open in its editor is written to the grid first; the checks and the record
    // below read the grid only.
    m_pGrid->commitEdit();
    // A date typed in part is refused with a word, never stored as the
    // date the field held before.
    if (!m_pDate->settle())
        return;
    // Asked after the open cell and the date are settled, so that a last entry not yet left counts
    // as a change.
    if (!HasUnsavedChanges())
        return;
    // The due date is checked before the first procedure line, and only the first thing missing is
    // told.
    const char *missing = m_pGrid->text(FeeGrid::RowAmountDue, FeeGrid::ColDate).isEmpty()
                              ? "Please enter an Amount Due Date"
                              : MissingFirstLine();
    if (missing) {
        zui::messageBox(QLatin1String(missing));
        return;
    }
    if (!SaveInvoice())
        return;
    // A history that cannot be read again is told once, by the read.
    const zshared::OneReadFailureMessage once;
    // The invoice is already stored here, so a failure in this block concerns only showing it
    // again. A stored invoice keeps its place: after saving record 2 of 5, record 2 is shown.
    try {
        // A new invoice is the patient's last one.
        SetupChargeTable(m_bNewDocument ? -1 : m_nCurrentRecord);
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(m_texts.saveFailed);
    }
    // Reached after a failed reading too, because the invoice itself was written.
    m_shown.markUnchanged();
    Host()->RaiseChangeFlags();
}

// ---- output

QString CFormCharges::WriteInvoicePdf()
{
    TakeTexts();
    zbilling::FeeDocumentTexts texts = TakeFeeTexts();
    // The notes of the PDF are the invoice note, not the internal one kept in m_strNotes.
    texts.notes = m_strNotesInvoice;
    texts.billTo = m_strBillTo;
    // This header was read with the patient's history; it is not read again for printing.
    texts.billFrom = m_strOfficeHeader;
    const QString path = zshared::patientReportFile(Host()->DataFolder(), m_strPatientId,
                                                    QStringLiteral("_cashInvoice.pdf"));
    CPdfReport report(Host()->DataFolder());
    report.WriteInvoice(path, zbilling::cashInvoiceValues(texts), m_pLineBreaker->font());
    return path;
}

void CFormCharges::OnClickPrint()
{
    // A cell still being edited has to reach the grid, as the PDF takes its texts from there.
    m_pGrid->commitEdit();
    // A failure is told by the writer.
    PrintDocument([this] { return WriteInvoicePdf(); });
}

void CFormCharges::OnClickCreditCard()
{
    try {
        // Nothing of the invoice is handed over: the card is charged in the
        // program itself.
        const QString folder = Host()->DataFolder();
        const zset::OutsideProgram program = zset::creditCardProgram(folder);
        // Only a missing program is reported here. An exception while the program is looked up or
        // started ends in the other message below.
        if (zshared::startOutsideProgram(program, {}, folder) == zshared::ProgramStart::Missing) {
            QString text = QStringLiteral(
                "XCharge Credit Card module was not found.\nOn line Credit card charge is not available.\nMake "
                "sure you have installed the XCharge module in its default location, during the installation "
                "process.");
            // Where the administrator would name it, it would not count either.
            const QString passedOver = program.passedOverText(QString());
            if (!passedOver.isEmpty())
                text += QLatin1Char('\n') + passedOver;
            zui::messageBox(text);
        }
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral(
            "XCharge Credit Card module registry enrty was not found.\nOn line Credit card charge is not "
            "available.\nMake sure you have installed the XCharge module in its default location, during the "
            "installation process."));
    }
}

// ---- grid and text events

void CFormCharges::OnGridKeyDown(int &keyCode, int)
{
    EnterMovesAlong(m_pGrid, keyCode);
}
