#include "main/billing/CFormQuotes.h"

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
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/HorizontalUpDown.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/VirtualKey.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/ReportFailure.h"

#include <QHideEvent>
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
    {F::IDC_GRID, &zui::DataTable::cellChanged, &F::OnGridChange},      // 9
    {F::IDC_GRID, &zui::DataTable::beforeEdit, &F::OnGridEditStart},    // 38
    {F::IDC_GRID, &zui::DataTable::editorKey, &F::OnGridKeyPress},      // 47
    {F::IDC_GRID, &zui::DataTable::mouseDown, &F::OnGridMouseDown},     // -605
    {F::IDC_RECORD_SPIN, &zui::HorizontalUpDown::deltaPos, &F::OnRecordSpin},
    {F::IDC_NOTES, &QPlainTextEdit::textChanged, &F::OnNotesChange},
    {F::IDC_DATE, &zui::DateEdit::dateChanged, &F::OnDateChange},
    {F::IDC_SAVE, &zui::PictureButton::mouseUp, &F::OnClickSave},
    {F::IDC_CLOSE, &zui::PictureButton::mouseUp, &F::OnClickClose},
    {F::IDC_PRINT, &zui::PictureButton::mouseUp, &F::OnClickPrint},
    {F::IDC_NEW, &zui::PictureButton::mouseUp, &F::OnClickNewQuote},
    {F::IDC_DELETE, &zui::PictureButton::mouseUp, &F::OnClickDelete},
};

class CFormQuotes::ProgramChange : public ProgramChangeGuard
{
public:
    explicit ProgramChange(CFormQuotes *form)
        : ProgramChangeGuard(form->m_nProgramChange)
    {
    }
};

namespace {

const QString NewQuoteCaption = QStringLiteral(" New Quote");
const QString SaveFailed = QStringLiteral("Error in saving invoice ***Quotes*** routine");
const QString PageQuestion = QStringLiteral("Would like to save the current invoice ?");
const QString EraseWarning = QStringLiteral("This command will permanently remove this record from the database.\n\n"
                                            " Need to have Administrative access level to proceed.");
const QString CounterUnreadable = QStringLiteral(
    "The invoice counter of the office settings cannot be read: no quote number can be given.\n"
    "The quote was not saved.");
const QString QuoteGone = QStringLiteral("This quote is no longer in the database: it was deleted on another "
                                         "workstation.\nDo you want to save it as a new quote ?");
const QString NothingDeleted = QStringLiteral("This quote is no longer in the database: it was deleted on another "
                                              "workstation.\nNothing was deleted.");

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

const zbilling::FeeDocumentStore &store()
{
    static const zbilling::FeeDocumentStore quotes(zbilling::FeeDocumentStore::PriceQuotes);
    return quotes;
}

} // namespace

CFormQuotes::CFormQuotes() = default;

CFormQuotes::~CFormQuotes() = default;

void CFormQuotes::OnInitialUpdate()
{
    zui::DialogBuilder::build(this, Quotes183);
    zui::bindControls<zui::Text3DLabel>(
        this, {{IDC_TITLE, &m_pTitle}, {IDC_NUMBER, &m_pNumber}, {IDC_RECORD_LABEL, &m_pRecordLabel}});
    zui::bindControl(this, IDC_DATE, m_pDate);
    zui::bindControl(this, IDC_RECORD_SPIN, m_pRecordSpin);
    zui::bindControls<zui::DataTable>(this, {{IDC_GRID, &m_pGrid}, {IDC_WIDE_TABLE, &m_pWideTable}});
    zui::bindControls<QPlainTextEdit>(this, {{IDC_NOTES, &m_pNotes}, {IDC_LINEBREAKER, &m_pLineBreaker}});
    zui::bindControls<zui::PictureButton>(this, {{IDC_CLOSE, &m_pClose},
                                                 {IDC_DELETE, &m_pDelete},
                                                 {IDC_PRINT, &m_pPrint},
                                                 {IDC_NEW, &m_pNew},
                                                 {IDC_SAVE, &m_pSave}});
    QFont arial(QStringLiteral("Arial"));
    arial.setBold(true);
    m_pTitle->setFont(arial);
    m_pTitle->hide();
    m_pClose->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Close));
    m_pDelete->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Delete));
    m_pPrint->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Print));
    m_pNew->setPicture(zshared::buttonPicture(zshared::ButtonPicture::New));
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));
    for (zui::Text3DLabel *label : {m_pNumber, m_pRecordLabel}) {
        label->setBold(true);
        label->setTextColor(QColor(0, 0, 128));
    }
    m_pNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_pFees = std::make_unique<FeeGrid>(m_pGrid, FeeGrid::Quote);
    m_pFees->build();
    m_pFees->setGroupCaption(QStringLiteral("Price Quote"));
    zui::connectEvents(this, Events);
}

// ---- the form contract

void CFormQuotes::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    ProgramChange change(this);
    try {
        QString doctors;
        for (const QString &name : zbilling::chargeProviders(Host()->Staff()))
            doctors += name + QLatin1Char('\t');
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
        m_pFees->setLists(m_strProcedureList, doctors);
        m_history.clear();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral(" error in setting up the doctor list"),
                               QStringLiteral("Unhandle exceptions"));
    }
    m_pFees->setFeeCaptions(zset::InstallSettings(Host()->DataFolder()).officeType());
}

void CFormQuotes::SetupID(const QString &patientId)
{
    // The view asks no question for this screen: a quote with changes is
    // offered for saving before another patient's or a fresh copy replaces it.
    if (m_bModified)
        SaveChangesPrompt();
    ProgramChange change(this);
    m_pGrid->cancelEdit();
    try {
        if (patientId != m_strPatientId) {
            m_nCurrentRecord = -1;
            m_nQuoteCount = 0;
            m_strPatientId = patientId;
            NewQuote(true);
        }
        m_strPatientId = patientId;
        SetupChargeTable(m_nCurrentRecord);
    } catch (const std::exception &) {
        // Told where it failed.
    }
    m_bModified = false;
}

void CFormQuotes::hideEvent(QHideEvent *event)
{
    // Hidden by the view for another screen (not with its window): the
    // changes are offered for saving now, not lost at the next showing.
    if (!event->spontaneous() && isHidden() && m_bModified)
        SaveChangesPrompt();
    CHostedForm::hideEvent(event);
}

void CFormQuotes::AdjustLayout()
{
    m_pWideTable->setGeometry(m_pWideTable->x(), m_pWideTable->y(), width() - 10, m_pWideTable->height());
}

void CFormQuotes::SaveChangesPrompt()
{
    if (m_bModified
        && zui::messageBox(QStringLiteral("Save changes to charges ?"), zui::MbYesNo | zui::MbIconQuestion)
               == zui::IdYes)
        OnClickSave();
    m_bModified = false;
}

bool CFormQuotes::IsGrayCell(int row, int column) const
{
    return m_pFees->isGray(row, column);
}

QString CFormQuotes::quoteNumber() const
{
    return m_pNumber->caption();
}

// ---- the quote on show

void CFormQuotes::NewQuote(bool withNumber)
{
    ProgramChange change(this);
    try {
        m_pGrid->cancelEdit();
        m_pDate->setValue(QDate::currentDate());
        m_strQuoteDate = m_pDate->text();
        for (int r = FeeGrid::RowProcedure1; r <= FeeGrid::RowProcedure5; ++r)
            for (int c = FeeGrid::ColDate; c <= FeeGrid::ColProvider; ++c)
                m_pGrid->setValue(r, c, QVariant());
        for (int r = FeeGrid::RowFee1; r <= FeeGrid::RowFee6; ++r)
            m_pFees->setAmount(r, Currency());
        for (int r = FeeGrid::RowSubTotal; r <= FeeGrid::RowAmountDue; ++r)
            m_pFees->setAmount(r, Currency());
        for (int r : {int(FeeGrid::RowSubTotal), int(FeeGrid::RowPayment), int(FeeGrid::RowAmountDue)})
            m_pGrid->setValue(r, FeeGrid::ColDate, QVariant());
        m_strNotes.clear();
        if (withNumber) {
            std::optional<qint64> counter;
            try {
                zdb::Database db = Host()->OpenDatabase();
                counter = zshared::ReadInvoiceCount(db);
            } catch (const zdb::DbError &e) {
                zshared::ReportFailure(e, QString());
            }
            m_pNumber->setCaption(store().numberFor(m_strPatientId, counter.value_or(-1)));
        }
        ShowNotes();
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in cleacring the invoice ---Quotes--- "));
        throw;
    }
}

void CFormQuotes::ShowNotes()
{
    ProgramChange change(this);
    m_pNotes->setPlainText(ztext::withLineFeeds(m_strNotes));
}

void CFormQuotes::ShowRecordCaption()
{
    m_pRecordLabel->setCaption(QString::asprintf("  Record # %d  of %d ", m_nCurrentRecord, m_nQuoteCount));
}

void CFormQuotes::ShowNewQuoteCaptions()
{
    m_pFees->setGroupCaption(NewQuoteCaption);
    m_pRecordLabel->setCaption(NewQuoteCaption);
}

void CFormQuotes::ShowStoredHeading()
{
    m_pFees->setGroupCaption(QStringLiteral("Quote date:  ") + m_strQuoteDate + QString(15, QLatin1Char(' '))
                             + QStringLiteral("Quote Number: ") + m_pNumber->caption());
}

// ---- records

void CFormQuotes::SetupChargeTable(int which)
{
    try {
        ReadQuoteHistory();
        m_bNewQuote = false;
        if (which > m_nQuoteCount)
            which = m_nQuoteCount;
        if (which == -1 || m_nQuoteCount == 0) {
            m_nCurrentRecord = m_nQuoteCount;
            if (m_nQuoteCount > 0) {
                ShowQuote(m_nQuoteCount - 1);
            } else {
                // A patient without quotes starts on a new one at once.
                m_bNewQuote = true;
                NewQuote(true);
                m_pDelete->hide();
                ShowNewQuoteCaptions();
            }
        } else {
            m_nCurrentRecord = which;
            if (m_nCurrentRecord > 0)
                ShowQuote(m_nCurrentRecord - 1);
        }
        ShowRecordCaption();
        ShowNotes();
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in SetupChargeTable --- Form Quotes -- "));
        throw;
    }
}

void CFormQuotes::ReadQuoteHistory()
{
    CDlgProgress progress;
    progress.Open(QStringLiteral("Reading Quote History"));
    try {
        zdb::Database db = Host()->OpenDatabase();
        m_history = store().readHistory(db, m_strPatientId);
        m_nQuoteCount = int(m_history.size());
        if (m_nQuoteCount > 0)
            progress.DrawProgress(m_nQuoteCount, m_nQuoteCount);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Getting data Base Info. ***Quotes*** routine"));
        throw;
    }
}

void CFormQuotes::ShowQuote(int row)
{
    if (row < 0 || row >= m_history.size())
        return;
    ProgramChange change(this);
    using namespace zbilling;
    const QVariantList &r = m_history.at(row);
    m_strPatientId = r.at(FeeId).toString();
    m_strQuoteDate = textOf(r.at(FeeInvoiceDate));
    m_pDate->setText(m_strQuoteDate);
    m_pNumber->setCaption(r.at(FeeInvoiceNumber).toString());
    ShowStoredHeading();
    for (int line = 0; line < 5; ++line)
        for (int c = FeeGrid::ColDate; c <= FeeGrid::ColProvider; ++c)
            m_pGrid->setValue(line, c, r.at(feeServiceColumn(line, c)));
    for (int f = 0; f < 6; ++f)
        m_pGrid->setValue(FeeGrid::RowFee1 + f, FeeGrid::ColAmount, r.at(FeeSurgeon + f));
    m_pGrid->setValue(FeeGrid::RowSubTotal, FeeGrid::ColAmount, r.at(FeeSubTotal));
    m_pGrid->setValue(FeeGrid::RowPayment, FeeGrid::ColDate, r.at(FeePaymentDate));
    m_pGrid->setValue(FeeGrid::RowPayment, FeeGrid::ColAmount, r.at(FeePaymentAmount));
    m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColAmount, r.at(FeeDueAmount));
    m_strNotes = r.at(FeeNotes).toString();
    ShowNotes();
    // A stored quote on show can be deleted.
    m_pDelete->show();
}

QVariantList CFormQuotes::QuoteRecord()
{
    using namespace zbilling;
    m_strNotes = storedLines(m_pNotes->toPlainText());
    if (!m_pDate->text().isEmpty())
        m_strQuoteDate = m_pDate->text();
    QVariantList record(QuoteColumnCount);
    record[FeeId] = m_strPatientId;
    record[FeeInvoiceDate] = m_strQuoteDate;
    record[FeeInvoiceNumber] = m_pNumber->caption();
    m_pFees->takeValues(record);
    record[FeeNotes] = m_strNotes;
    return record;
}

int CFormQuotes::SaveQuote(bool isNew)
{
    using namespace zbilling;
    QVariantList record = QuoteRecord();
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
    try {
        zdb::Database db = Host()->OpenDatabase();
        if (isNew) {
            record = store().addNew(db, record);
        } else if (!store().update(db, record)) {
            if (zui::messageBox(QuoteGone, zui::MbYesNo | zui::MbIconQuestion) != zui::IdYes)
                return -1;
            record = store().addNew(db, record);
            m_bNewQuote = true;
        }
    } catch (const CounterUnavailable &) {
        throw;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"));
        throw;
    }
    m_pNumber->setCaption(record.at(FeeInvoiceNumber).toString());
    m_bModified = false;
    return 1;
}

int CFormQuotes::DeleteQuote()
{
    const QString number = m_pNumber->caption();
    int deleted = 0;
    try {
        zdb::Database db = Host()->OpenDatabase();
        deleted = store().remove(db, m_strPatientId, number, m_strQuoteDate);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Deleting Patient data ***Charge*** routine"));
        throw;
    }
    for (qsizetype i = 0; i < m_history.size(); ++i) {
        if (textOf(m_history.at(i).at(zbilling::FeeInvoiceDate)) == m_strQuoteDate
            && m_history.at(i).at(zbilling::FeeInvoiceNumber).toString() == number) {
            m_history.removeAt(i);
            break;
        }
    }
    m_nQuoteCount = int(m_history.size());
    return deleted;
}

// ---- the buttons

bool CFormQuotes::AskBeforeReplacing()
{
    if (!m_bModified)
        return true;
    if (zui::messageBox(PageQuestion, zui::MbYesNo) != zui::IdYes) {
        m_bModified = false;
        return true;
    }
    OnClickSave();
    // A save that was refused keeps the quote on show.
    return !m_bModified;
}

void CFormQuotes::OnClickNewQuote()
{
    if (!AskBeforeReplacing())
        return;
    try {
        m_bNewQuote = true;
        NewQuote(true);
        m_pDelete->hide();
        ShowNewQuoteCaptions();
        m_bModified = false;
    } catch (const std::exception &) {
        // Told where it failed.
    }
}

void CFormQuotes::OnClickSave()
{
    m_pGrid->commitEdit();
    if (!m_bModified)
        return;
    const auto empty = [this](int column) { return m_pGrid->text(0, column).isEmpty(); };
    const char *missing = nullptr;
    if (empty(FeeGrid::ColDate))
        missing = "Please enter a Date for -Procedure1- entry";
    else if (empty(FeeGrid::ColProcedure))
        missing = "Please enter a Procedure for -Procedure1- entry";
    else if (empty(FeeGrid::ColProvider))
        missing = "Please enter a Provider for -Procedure1- entry";
    if (missing) {
        zui::messageBox(QLatin1String(missing));
        return;
    }
    try {
        // A refused or declined write leaves the quote on show, unsaved.
        if (SaveQuote(m_bNewQuote) != 1)
            return;
    } catch (const zbilling::CounterUnavailable &) {
        zui::messageBox(CounterUnreadable);
        return;
    } catch (const std::exception &) {
        zui::messageBox(SaveFailed);
        return;
    }
    const QString saved = m_pNumber->caption();
    const bool wasNew = m_bNewQuote;
    try {
        SetupChargeTable(wasNew ? -1 : m_nCurrentRecord);
        if (wasNew) {
            // The quote just stored is shown, wherever its date places it.
            for (int row = 0; row < m_history.size(); ++row) {
                if (m_history.at(row).at(zbilling::FeeInvoiceNumber).toString() == saved) {
                    m_nCurrentRecord = row + 1;
                    ShowQuote(row);
                    break;
                }
            }
            ShowRecordCaption();
        }
        m_bNewQuote = false;
        ShowStoredHeading();
    } catch (const std::exception &) {
        zui::messageBox(SaveFailed);
    }
    m_bModified = false;
    Host()->RaiseChangeFlags();
}

void CFormQuotes::OnClickDelete()
{
    m_pGrid->cancelEdit();
    // A quote not stored yet is no record.
    if (m_nQuoteCount == 0 || m_bNewQuote) {
        zui::messageBox(QStringLiteral("No record to delete."));
        return;
    }
    if (!Host()->ConfirmErase(this, EraseWarning))
        return;
    try {
        const int deleted = DeleteQuote();
        NewQuote(true);
        if (m_nQuoteCount > 0) {
            m_nCurrentRecord = m_nQuoteCount;
            ShowQuote(m_nQuoteCount - 1);
            m_pDelete->show();
            ShowRecordCaption();
        } else {
            m_nCurrentRecord = -1;
            m_bNewQuote = true;
            m_pDelete->hide();
            ShowNewQuoteCaptions();
        }
        m_bModified = false;
        zui::messageBox(deleted > 0 ? QStringLiteral("Record deleted.") : NothingDeleted);
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in Delete record data ***Quote*** routine"));
    }
}

void CFormQuotes::OnRecordSpin(int step)
{
    m_pGrid->cancelEdit();
    if (!AskBeforeReplacing())
        return;
    if (m_nQuoteCount < 1)
        return;
    try {
        m_pDelete->show();
        if (m_nCurrentRecord < 1)
            m_nCurrentRecord = m_nQuoteCount;
        else if (step == -1)
            m_nCurrentRecord = std::min(m_nCurrentRecord + 1, m_nQuoteCount);
        else
            m_nCurrentRecord = std::max(m_nCurrentRecord - 1, 1);
        NewQuote(true);
        ShowQuote(m_nCurrentRecord - 1);
        m_bNewQuote = false;
        ShowRecordCaption();
        m_bModified = false;
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in reading the invoice records **** Charges ******"));
    }
}

void CFormQuotes::OnClickClose()
{
    m_pGrid->commitEdit();
    SaveChangesPrompt();
    try {
        NewQuote(false);
    } catch (const std::exception &) {
        // Told by NewQuote.
    }
    m_bModified = false;
    hide();
}

// ---- output

QString CFormQuotes::WriteQuotePdf()
{
    m_strNotes = storedLines(m_pNotes->toPlainText());
    zbilling::FeeDocumentTexts texts;
    texts.patientId = m_strPatientId;
    texts.date = m_pDate->text().isEmpty() ? m_strQuoteDate : m_pDate->text();
    texts.number = m_pNumber->caption();
    m_pFees->takeTexts(texts);
    texts.notes = m_strNotes;
    texts.patientName = Host()->PatientName(m_strPatientId);
    const QString path = zpdf::reportFilePath(Host()->DataFolder(), m_strPatientId, QStringLiteral("_PriceGuote.pdf"));
    CPdfReport report(Host()->DataFolder());
    report.WriteFeeProposal(path, zbilling::feeProposalValues(texts), m_pLineBreaker->font());
    return path;
}

void CFormQuotes::OnClickPrint()
{
    m_pGrid->commitEdit();
    QString path;
    try {
        path = WriteQuotePdf();
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in printing the report"));
        return;
    }
    if (!zos::shellOpen(path, Host()->DataFolder()))
        zui::messageBox(QStringLiteral("PDF Reader was not found to open the report."));
}

// ---- grid and text events

void CFormQuotes::MarkModified()
{
    if (m_nProgramChange == 0)
        m_bModified = true;
}

void CFormQuotes::OnGridCellChanged(int row, int column)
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
    // A quote has no payment and no past due: Amount Due is the Sub Total.
    const Currency subTotal = m_pFees->feeTotal();
    m_pFees->setAmount(FeeGrid::RowSubTotal, subTotal);
    m_pFees->setAmount(FeeGrid::RowAmountDue, subTotal);
    MarkModified();
}

void CFormQuotes::OnGridChange(int, int)
{
    MarkModified();
}

void CFormQuotes::OnGridEditStart(int row, int column, bool &cancel)
{
    if (IsGrayCell(row, column)) {
        zui::messageBox(QStringLiteral("No editing is allowed in gray cells"));
        cancel = true;
    }
}

void CFormQuotes::OnGridKeyPress(int &keyCode, int)
{
    if (keyCode != zui::VirtualKey::Return)
        return;
    m_pGrid->commitEdit();
    const int row = m_pGrid->currentRow();
    const int column = m_pGrid->currentColumn();
    if (column < FeeGrid::ColAmount)
        m_pGrid->setCurrentCell(row, column + 1);
    else if (row + 1 < m_pGrid->rowCount())
        m_pGrid->setCurrentCell(row + 1, FeeGrid::ColDate);
    keyCode = 0;
}

void CFormQuotes::OnGridMouseDown()
{
    if (m_pGrid->hasBlockSelection())
        m_pGrid->clearSelection();
}

void CFormQuotes::OnNotesChange()
{
    MarkModified();
}

void CFormQuotes::OnDateChange()
{
    // A changed quote date is an edit like any other.
    MarkModified();
}
