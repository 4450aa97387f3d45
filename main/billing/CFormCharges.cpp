#include "main/billing/CFormCharges.h"

#include "main/billing/ProgramChangeGuard.h"
#include "main/billing/BillingLookups.h"
#include "main/billing/BillingPdfValues.h"
#include "main/billing/BillingTables.h"
#include "main/billing/FeeDocumentStore.h"
#include "main/billing/FeeGrid.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/settings/InstallSettings.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/HorizontalUpDown.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/text/PlainText.h"
#include "platform/ui/VirtualKey.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/ReportFailure.h"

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
const zui::EventTable<F> F::Events{
    {F::IDC_GRID, &zui::DataTable::cellChanged, &F::OnGridChange},      // 6
    {F::IDC_GRID, &zui::DataTable::cellChanged, &F::OnGridCellChanged}, // 9
    {F::IDC_GRID, &zui::DataTable::beforeEdit, &F::OnGridEditStart},    // 38
    {F::IDC_GRID, &zui::DataTable::editorKey, &F::OnGridKeyPress},      // 47
    {F::IDC_GRID, &zui::DataTable::keyDown, &F::OnGridKeyDown},         // -602
    {F::IDC_GRID, &zui::DataTable::mouseDown, &F::OnGridMouseDown},     // -605
    {F::IDC_RECORD_SPIN, &zui::HorizontalUpDown::deltaPos, &F::OnRecordSpin},
    {F::IDC_NOTES, &QPlainTextEdit::textChanged, &F::OnTextChange},
    {F::IDC_NOTES_INVOICE, &QPlainTextEdit::textChanged, &F::OnTextChange},
    {F::IDC_BILLTO, &QPlainTextEdit::textChanged, &F::OnTextChange},
    {F::IDC_DATE, &zui::DateEdit::dateChanged, &F::OnDateChange},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickClose},
    {F::IDC_DELETE, &zui::PictureButton::mouseUp, &F::OnClickDelete},
    {F::IDC_PRINT, &zui::PictureButton::mouseUp, &F::OnClickPrint},
    {F::IDC_NEW, &zui::PictureButton::mouseUp, &F::OnClickNewInvoice},
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
    {F::IDC_CREDITCARD, &zui::PictureButton::mouseUp, &F::OnClickCreditCard},
};

// The form setting its own controls: their change notifications are no
// change of the user's.
class CFormCharges::ProgramChange : public ProgramChangeGuard
{
public:
    explicit ProgramChange(CFormCharges *form)
        : ProgramChangeGuard(form->m_nProgramChange)
    {
    }
};

namespace {

const QString NewInvoiceCaption = QStringLiteral(" New Invoice");
const QString SaveFailed = QStringLiteral("Error in saving invoice ***Charges*** routine");
const QString EraseWarning = QStringLiteral("This command will permanently remove this record from the database.\n\n"
                                            " Need to have Administrative access level to proceed.");
const QString CounterUnreadable = QStringLiteral(
    "The invoice counter of the office settings cannot be read: no invoice number can be given.\n"
    "The invoice was not saved.");
const QString InvoiceGone = QStringLiteral(
    "This invoice is no longer in the database: it was deleted on another workstation.\n"
    "Do you want to save it as a new invoice ?");
const QString NothingDeleted = QStringLiteral(
    "This invoice is no longer in the database: it was deleted on another workstation.\n"
    "Nothing was deleted.");

// The tables keep a text's lines separated by CR LF, the edit fields by LF.
QString storedLines(const QString &shown)
{
    QString text = ztext::withLineFeeds(shown);
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return zdb::dateToText(value.toDateTime());
    return value.toString();
}

} // namespace

CFormCharges::CFormCharges() = default;

CFormCharges::~CFormCharges() = default;

void CFormCharges::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Charges132);
    zui::bindControls<zui::Text3DLabel>(
        this, {{IDC_NUMBER, &m_pNumber}, {IDC_RECORD_LABEL, &m_pRecordLabel}, {IDC_TITLE, &m_pTitle}});
    zui::bindControl(this, IDC_DATE, m_pDate);
    zui::bindControls<QPlainTextEdit>(this, {{IDC_BILLTO, &m_pBillTo},
                                             {IDC_NOTES, &m_pNotes},
                                             {IDC_NOTES_INVOICE, &m_pNotesInvoice},
                                             {IDC_LINEBREAKER, &m_pLineBreaker}});
    zui::bindControl(this, IDC_RECORD_SPIN, m_pRecordSpin);
    zui::bindControls<zui::DataTable>(this, {{IDC_GRID, &m_pGrid}, {IDC_WIDE_TABLE, &m_pWideTable}});
    zui::bindControls<zui::PictureButton>(this, {{IDC_CREDITCARD, &m_pCreditCard},
                                                 {IDC_CLOSE, &m_pClose},
                                                 {IDC_DELETE, &m_pDelete},
                                                 {IDC_PRINT, &m_pPrint},
                                                 {IDC_NEW, &m_pNew},
                                                 {IDC_SAVE, &m_pSave}});
    m_pTitle->hide();
    m_pClose->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Close));
    m_pDelete->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Delete));
    m_pPrint->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Print));
    m_pNew->setPicture(zshared::buttonPicture(zshared::ButtonPicture::New));
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));
    m_pCreditCard->setPicture(zshared::buttonPicture(zshared::ButtonPicture::CreditCard));
    m_pCreditCard->setToolTip(QStringLiteral("Credit Card Processing"));
    for (zui::Text3DLabel *label : {m_pNumber, m_pRecordLabel}) {
        label->setBold(true);
        label->setTextColor(QColor(0, 0, 128));
    }
    m_pNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_pFees = std::make_unique<FeeGrid>(m_pGrid, FeeGrid::CashInvoice);
    m_pFees->build();
    m_pFees->setGroupCaption(QStringLiteral("Current Invoice"));
    zui::connectEvents(this, Events);
}

// ---- the form contract

void CFormCharges::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    ProgramChange change(this);
    try {
        m_pFees->setLists(QString(), QString());
        QString doctors;
        for (const QString &name : zbilling::chargeProviders(Host()->Staff()))
            doctors += name + QLatin1Char('\t');
        m_pFees->setLists(m_strProcedureList, doctors);
        LoadProcedures();
        m_pFees->setLists(m_strProcedureList, doctors);
        m_history.clear();
    } catch (const std::exception &e) {
        // The form stays usable with what was set up.
        zshared::ReportFailure(e, QStringLiteral(" error in setting up the doctor list"),
                               QStringLiteral("Unhandle exceptions"));
    }
    m_pFees->setFeeCaptions(zset::InstallSettings(Host()->DataFolder()).officeType());
}

void CFormCharges::LoadProcedures()
{
    try {
        zdb::Database db = Host()->OpenDatabase();
        m_procedureItems = zbilling::procedureEntries(db);
    } catch (const zdb::DbError &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Getting procedure Info. ***Charges*** routine"));
        throw;
    }
    m_strProcedureList.clear();
    for (const QString &item : m_procedureItems)
        m_strProcedureList += item + QLatin1Char('\t');
}

void CFormCharges::SetupID(const QString &patientId)
{
    ProgramChange change(this);
    m_strBillTo.clear();
    m_strDefaultBillTo.clear();
    m_pGrid->cancelEdit();
    try {
        if (patientId != m_strPatientId) {
            m_nRecordNumber = -1;
            m_nInvoiceCount = 0;
            m_strPatientId = patientId;
            ClearInvoice(true);
        }
        m_strPatientId = patientId;
        SetupChargeTable(m_nRecordNumber);
    } catch (const std::exception &) {
        // Told where it failed.
    }
    m_bModified = false;
}

void CFormCharges::AdjustLayout()
{
    m_pWideTable->setGeometry(m_pWideTable->x(), m_pWideTable->y(), width() - 10, m_pWideTable->height());
}

void CFormCharges::SaveChangesPrompt()
{
    if (m_bModified
        && zui::messageBox(QStringLiteral("Save changes to charges ?"), zui::MbYesNo | zui::MbIconQuestion)
               == zui::IdYes)
        OnClickSave();
    m_bModified = false;
}

bool CFormCharges::IsGrayCell(int row, int column) const
{
    return m_pFees->isGray(row, column);
}

QString CFormCharges::invoiceNumber() const
{
    return m_pNumber->caption();
}

// ---- the invoice on show

void CFormCharges::ClearInvoice(bool newNumber)
{
    ProgramChange change(this);
    try {
        m_pGrid->cancelEdit();
        const QDate today = QDate::currentDate();
        m_pDate->setValue(today);
        m_strInvoiceDate = m_pDate->text();
        for (int r = FeeGrid::RowProcedure1; r <= FeeGrid::RowProcedure5; ++r)
            for (int c = FeeGrid::ColDate; c <= FeeGrid::ColProvider; ++c)
                m_pGrid->setValue(r, c, QVariant());
        for (int r = FeeGrid::RowFee1; r <= FeeGrid::RowFee6; ++r)
            m_pFees->setAmount(r, Currency());
        for (int r : {int(FeeGrid::RowSubTotal), int(FeeGrid::RowPayment)}) {
            m_pGrid->setValue(r, FeeGrid::ColDate, QVariant());
            m_pFees->setAmount(r, Currency());
        }
        // The past-due date stays: a new invoice carries the last one's.
        m_pFees->setAmount(FeeGrid::RowPastDue, Currency());
        m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColDate, today);
        m_pFees->setAmount(FeeGrid::RowAmountDue, Currency());
        m_strBillTo = m_strDefaultBillTo;
        m_strNotes.clear();
        m_strNotesInvoice.clear();
        if (newNumber) {
            // The number of a new invoice is the counter as it stands; a
            // counter that cannot be read gives none (the save says so).
            std::optional<qint64> counter;
            try {
                zdb::Database db = Host()->OpenDatabase();
                counter = zshared::ReadInvoiceCount(db);
            } catch (const zdb::DbError &e) {
                zshared::ReportFailure(e, QString());
            }
            const zbilling::FeeDocumentStore store(zbilling::FeeDocumentStore::CashInvoices);
            m_pNumber->setCaption(store.numberFor(m_strPatientId, counter.value_or(-1)));
        }
        ShowTexts();
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in cleacring the invoice ---FormCharges--- "));
        throw;
    }
}

void CFormCharges::ShowTexts()
{
    ProgramChange change(this);
    m_pBillTo->setPlainText(ztext::withLineFeeds(m_strBillTo));
    m_pNotes->setPlainText(ztext::withLineFeeds(m_strNotes));
    m_pNotesInvoice->setPlainText(ztext::withLineFeeds(m_strNotesInvoice));
}

void CFormCharges::TakeTexts()
{
    m_strBillTo = storedLines(m_pBillTo->toPlainText());
    m_strNotes = storedLines(m_pNotes->toPlainText());
    m_strNotesInvoice = storedLines(m_pNotesInvoice->toPlainText());
}

void CFormCharges::ShowRecordLabel()
{
    m_pRecordLabel->setCaption(QString::asprintf("  Record # %d  of %d ", m_nRecordNumber, m_nInvoiceCount));
}

void CFormCharges::ShowNewInvoiceCaptions()
{
    m_pFees->setGroupCaption(NewInvoiceCaption);
    m_pRecordLabel->setCaption(NewInvoiceCaption);
}

// ---- records

void CFormCharges::SetupChargeTable(int record)
{
    try {
        ReadChargeHistory();
        m_strBillTo = m_strDefaultBillTo;
        m_bNewInvoice = false;
        // Invoices deleted elsewhere meanwhile: the last one left stands in.
        if (record > m_nInvoiceCount)
            record = m_nInvoiceCount;
        if (record == -1 || m_nInvoiceCount == 0) {
            m_nRecordNumber = m_nInvoiceCount;
            if (m_nInvoiceCount > 0) {
                ShowRecord(m_nInvoiceCount - 1);
            } else {
                NewInvoice();
                return;
            }
        } else {
            m_nRecordNumber = record;
            if (m_nRecordNumber > 0)
                ShowRecord(m_nRecordNumber - 1);
        }
        ShowRecordLabel();
        ShowTexts();
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in SetupChargeTable --- Form Charge -- "));
        throw;
    }
}

void CFormCharges::ReadChargeHistory()
{
    CDlgProgress progress;
    progress.Open(QStringLiteral("Reading Charge History database"));
    try {
        zdb::Database db = Host()->OpenDatabase();
        const zbilling::FeeDocumentStore store(zbilling::FeeDocumentStore::CashInvoices);
        m_history = store.readHistory(db, m_strPatientId);
        m_nInvoiceCount = int(m_history.size());
        if (m_nInvoiceCount > 0)
            progress.DrawProgress(m_nInvoiceCount, m_nInvoiceCount);
        m_strDefaultBillTo = zbilling::defaultBillTo(db, m_strPatientId);
        m_strOfficeHeader = zbilling::officeHeader(db);
    } catch (const zdb::DbError &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Getting data Base Info. ***Charges*** routine"));
        throw;
    }
}

void CFormCharges::ShowRecord(int row)
{
    if (row < 0 || row >= m_history.size())
        return;
    ProgramChange change(this);
    using namespace zbilling;
    const QVariantList &r = m_history.at(row);
    m_strPatientId = r.at(FeeId).toString();
    m_strInvoiceDate = textOf(r.at(FeeInvoiceDate));
    m_pDate->setText(m_strInvoiceDate);
    const QString number = r.at(FeeInvoiceNumber).toString();
    m_pNumber->setCaption(number);
    m_pFees->setGroupCaption(QStringLiteral("Invoice date:  ") + m_strInvoiceDate + QString(15, QLatin1Char(' '))
                             + QStringLiteral("Invoice Number: ") + number);
    for (int line = 0; line < 5; ++line)
        for (int c = FeeGrid::ColDate; c <= FeeGrid::ColProvider; ++c)
            m_pGrid->setValue(line, c, r.at(feeServiceColumn(line, c)));
    for (int f = 0; f < 6; ++f)
        m_pGrid->setValue(FeeGrid::RowFee1 + f, FeeGrid::ColAmount, r.at(FeeSurgeon + f));
    m_pGrid->setValue(FeeGrid::RowSubTotal, FeeGrid::ColAmount, r.at(FeeSubTotal));
    m_pGrid->setValue(FeeGrid::RowPayment, FeeGrid::ColDate, r.at(FeePaymentDate));
    m_pGrid->setValue(FeeGrid::RowPayment, FeeGrid::ColAmount, r.at(FeePaymentAmount));
    m_pGrid->setValue(FeeGrid::RowPastDue, FeeGrid::ColDate, r.at(FeePastDueDate));
    m_pGrid->setValue(FeeGrid::RowPastDue, FeeGrid::ColAmount, r.at(FeePastDueAmount));
    m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColDate, r.at(FeeDueDate));
    m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColAmount, r.at(FeeDueAmount));
    m_strNotes = r.at(FeeNotes).toString();
    m_strBillTo = r.at(FeeBillTo).isNull() ? m_strDefaultBillTo : r.at(FeeBillTo).toString();
    m_strNotesInvoice = r.at(FeeNotesInvoice).toString();
}

QVariantList CFormCharges::InvoiceRecord()
{
    using namespace zbilling;
    TakeTexts();
    // A stored invoice keeps its date as shown in the date field; a date
    // the field could not show stays as it was stored.
    if (!m_pDate->text().isEmpty())
        m_strInvoiceDate = m_pDate->text();
    QVariantList record(ChargesColumnCount);
    record[FeeId] = m_strPatientId;
    record[FeeInvoiceDate] = m_strInvoiceDate;
    record[FeeInvoiceNumber] = m_pNumber->caption();
    m_pFees->takeValues(record);
    record[FeeNotes] = m_strNotes;
    record[FeeBillTo] = m_strBillTo;
    record[FeeNotesInvoice] = m_strNotesInvoice;
    return record;
}

bool CFormCharges::SaveInvoice(bool isNew)
{
    const zbilling::FeeDocumentStore store(zbilling::FeeDocumentStore::CashInvoices);
    QVariantList record = InvoiceRecord();
    zdb::Database db = Host()->OpenDatabase();
    if (isNew) {
        record = store.addNew(db, record);
        m_pNumber->setCaption(record.at(zbilling::FeeInvoiceNumber).toString());
    } else if (!store.update(db, record)) {
        if (zui::messageBox(InvoiceGone, zui::MbYesNo | zui::MbIconQuestion) != zui::IdYes)
            return false;
        record = store.addNew(db, record);
        m_pNumber->setCaption(record.at(zbilling::FeeInvoiceNumber).toString());
        m_bNewInvoice = true;
    }
    return true;
}

int CFormCharges::DeleteRecord()
{
    const zbilling::FeeDocumentStore store(zbilling::FeeDocumentStore::CashInvoices);
    const QString number = m_pNumber->caption();
    int deleted = 0;
    try {
        zdb::Database db = Host()->OpenDatabase();
        deleted = store.remove(db, m_strPatientId, number, m_strInvoiceDate);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Deleting Patient data ***Charge*** routine"));
        throw;
    }
    for (qsizetype i = 0; i < m_history.size(); ++i) {
        if (textOf(m_history.at(i).at(zbilling::FeeInvoiceDate)) == m_strInvoiceDate
            && m_history.at(i).at(zbilling::FeeInvoiceNumber).toString() == number) {
            m_history.removeAt(i);
            break;
        }
    }
    m_nInvoiceCount = int(m_history.size());
    return deleted;
}

// ---- the buttons

void CFormCharges::OnClickNewInvoice()
{
    if (m_bModified
        && zui::messageBox(QStringLiteral("Would like to save the current invoice ?"), zui::MbYesNo) == zui::IdYes) {
        OnClickSave();
        // A save that was refused keeps the invoice on show.
        if (m_bModified)
            return;
    }
    try {
        NewInvoice();
    } catch (const std::exception &) {
        // Told where it failed.
    }
}

void CFormCharges::NewInvoice()
{
    m_bNewInvoice = true;
    ClearInvoice(true);
    if (m_nInvoiceCount > 0) {
        // The balance of the last invoice is carried into the new one.
        const QVariant due = m_history.last().at(zbilling::FeeDueAmount);
        ProgramChange change(this);
        m_pGrid->setValue(FeeGrid::RowPastDue, FeeGrid::ColAmount, due);
        m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColAmount, due);
    }
    ShowNewInvoiceCaptions();
    ShowTexts();
    m_bModified = false;
}

void CFormCharges::OnClickSave()
{
    m_pGrid->commitEdit();
    if (!m_bModified)
        return;
    const auto empty = [this](int row, int column) { return m_pGrid->text(row, column).isEmpty(); };
    const char *missing = nullptr;
    if (empty(FeeGrid::RowAmountDue, FeeGrid::ColDate))
        missing = "Please enter an Amount Due Date";
    else if (empty(0, FeeGrid::ColDate))
        missing = "Please enter a Date for -Procedure1- entry";
    else if (empty(0, FeeGrid::ColProcedure))
        missing = "Please enter a Procedure for -Procedure1- entry";
    else if (empty(0, FeeGrid::ColProvider))
        missing = "Please enter a Provider for -Procedure1- entry";
    if (missing) {
        zui::messageBox(QLatin1String(missing));
        return;
    }
    try {
        if (!SaveInvoice(m_bNewInvoice))
            return;
    } catch (const zbilling::CounterUnavailable &) {
        zui::messageBox(CounterUnreadable);
        return;
    } catch (const zdb::DbError &e) {
        // Nothing was written: the invoice stays on show, still to be saved.
        zshared::ReportFailure(e, SaveFailed);
        return;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Unhandle exceptions"));
        zui::messageBox(SaveFailed);
        return;
    }
    try {
        // A new invoice is the patient's last one.
        SetupChargeTable(m_bNewInvoice ? -1 : m_nRecordNumber);
    } catch (const std::exception &) {
        zui::messageBox(SaveFailed);
    }
    m_bModified = false;
    Host()->RaiseChangeFlags();
}

void CFormCharges::OnClickDelete()
{
    m_pGrid->cancelEdit();
    // An invoice not stored yet is no record.
    if (m_nInvoiceCount == 0 || m_bNewInvoice) {
        zui::messageBox(QStringLiteral("No record to delete."));
        return;
    }
    if (!Host()->ConfirmErase(this, EraseWarning))
        return;
    try {
        const int deleted = DeleteRecord();
        ClearInvoice(true);
        if (m_nInvoiceCount > 0) {
            m_nRecordNumber = m_nInvoiceCount;
            ShowRecord(m_nInvoiceCount - 1);
            ShowRecordLabel();
        } else {
            m_nRecordNumber = -1;
            m_bNewInvoice = true;
            ShowNewInvoiceCaptions();
        }
        ShowTexts();
        m_bModified = false;
        zui::messageBox(deleted > 0 ? QStringLiteral("Record deleted.") : NothingDeleted);
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in Delete record data ***Charge*** routine"));
    }
}

void CFormCharges::OnClickClose()
{
    m_pGrid->commitEdit();
    SaveChangesPrompt();
    try {
        ClearInvoice(false);
    } catch (const std::exception &) {
        // Told by ClearInvoice.
    }
    hide();
    m_bModified = false;
}

void CFormCharges::OnRecordSpin(int step)
{
    m_pGrid->cancelEdit();
    if (m_bModified) {
        if (zui::messageBox(QStringLiteral("Would like to save the current invoice ?"), zui::MbYesNo) == zui::IdYes) {
            OnClickSave();
            // A save that was refused keeps the invoice on show.
            if (m_bModified)
                return;
        } else {
            m_bModified = false;
        }
    }
    if (m_nInvoiceCount < 1)
        return;
    try {
        if (m_nRecordNumber < 1)
            m_nRecordNumber = m_nInvoiceCount;
        else if (step == -1)
            m_nRecordNumber = std::min(m_nRecordNumber + 1, m_nInvoiceCount);
        else
            m_nRecordNumber = std::max(m_nRecordNumber - 1, 1);
        ClearInvoice(true);
        ShowRecord(m_nRecordNumber - 1);
        m_bNewInvoice = false;
        ShowRecordLabel();
        ShowTexts();
        m_bModified = false;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in reading the invoice records **** Charges ******"));
    }
}

// ---- output

QString CFormCharges::WriteInvoicePdf()
{
    TakeTexts();
    zbilling::FeeDocumentTexts texts;
    texts.patientId = m_strPatientId;
    texts.date = m_pDate->text().isEmpty() ? m_strInvoiceDate : m_pDate->text();
    texts.number = m_pNumber->caption();
    m_pFees->takeTexts(texts);
    texts.notes = m_strNotesInvoice;
    texts.billTo = m_strBillTo;
    texts.billFrom = m_strOfficeHeader;
    const QString path = zpdf::reportFilePath(Host()->DataFolder(), m_strPatientId, QStringLiteral("_cashInvoice.pdf"));
    CPdfReport report(Host()->DataFolder());
    report.WriteInvoice(path, zbilling::cashInvoiceValues(texts), m_pLineBreaker->font());
    return path;
}

void CFormCharges::OnClickPrint()
{
    m_pGrid->commitEdit();
    QString path;
    try {
        path = WriteInvoicePdf();
    } catch (const std::exception &) {
        return; // the writer has told the user
    }
    if (!zos::shellOpen(path, Host()->DataFolder()))
        zui::messageBox(QStringLiteral("PDF Reader was not found to open the report."));
}

void CFormCharges::OnClickCreditCard()
{
    try {
        // Nothing of the invoice is handed over: the card is charged in the
        // program itself.
        const QString program = zset::InstallSettings(Host()->DataFolder()).creditCardProgram();
        if (!zos::startProgram(program, Host()->DataFolder()))
            zui::messageBox(QStringLiteral(
                "XCharge Credit Card module was not found.\nOn line Credit card charge is not available.\nMake "
                "sure you have installed the XCharge module in its default location, during the installation "
                "process."));
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral(
            "XCharge Credit Card module registry enrty was not found.\nOn line Credit card charge is not "
            "available.\nMake sure you have installed the XCharge module in its default location, during the "
            "installation process."));
    }
}

// ---- grid and text events

void CFormCharges::MarkModified()
{
    if (m_nProgramChange == 0)
        m_bModified = true;
}

void CFormCharges::OnGridChange(int, int)
{
    MarkModified();
}

void CFormCharges::OnGridCellChanged(int row, int column)
{
    if (const QString problem = m_pFees->rejectUnreadable(row, column); !problem.isEmpty()) {
        zui::messageBox(problem);
        return;
    }
    if (column == FeeGrid::ColProcedure) {
        const QString typed = m_pGrid->value(row, column).toString();
        if (typed.isEmpty())
            return;
        for (const QString &item : m_procedureItems)
            if (item.compare(typed, Qt::CaseInsensitive) == 0)
                m_pGrid->setValue(row, column, item);
    }
    if (IsGrayCell(row, column) || column != FeeGrid::ColAmount || m_pFees->isSeparator(row))
        return;
    const Currency subTotal = m_pFees->feeTotal();
    m_pFees->setAmount(FeeGrid::RowSubTotal, subTotal);
    m_pFees->setAmount(FeeGrid::RowAmountDue, zbilling::amountDue(subTotal, m_pFees->amount(FeeGrid::RowPastDue),
                                                                  m_pFees->amount(FeeGrid::RowPayment)));
    MarkModified();
}

void CFormCharges::OnGridEditStart(int row, int column, bool &cancel)
{
    if (IsGrayCell(row, column)) {
        zui::messageBox(QStringLiteral("No editing is allowed in gray cells"));
        cancel = true;
    }
}

void CFormCharges::MoveOnEnter()
{
    m_pGrid->commitEdit();
    const int row = m_pGrid->currentRow();
    const int column = m_pGrid->currentColumn();
    if (column < FeeGrid::ColAmount)
        m_pGrid->setCurrentCell(row, column + 1);
    else if (row + 1 < m_pGrid->rowCount())
        m_pGrid->setCurrentCell(row + 1, FeeGrid::ColDate);
}

void CFormCharges::OnGridKeyPress(int &keyCode, int)
{
    if (keyCode != zui::VirtualKey::Return)
        return;
    MoveOnEnter();
    keyCode = 0;
}

void CFormCharges::OnGridKeyDown(int &keyCode, int)
{
    MarkModified();
    if (keyCode != zui::VirtualKey::Return)
        return;
    MoveOnEnter();
    keyCode = 0;
}

void CFormCharges::OnGridMouseDown()
{
    if (m_pGrid->hasBlockSelection())
        m_pGrid->clearSelection();
}

void CFormCharges::OnTextChange()
{
    MarkModified();
}

void CFormCharges::OnDateChange()
{
    // A changed invoice date is an edit like any other: it is saved, and
    // leaving asks first.
    MarkModified();
}
