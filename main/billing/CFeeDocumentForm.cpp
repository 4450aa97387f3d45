/*
 * Shows, edits, stores and deletes one patient's fee documents, cash invoices or quotes depending
 * on the kind given to m_store. LoadPatient leads to SetupChargeTable, which reads the stored rows
 * into m_history and has ShowDocument put one on the grid; FeeRecord gathers the form's values
 * again and StoreDocument writes a record. m_nCurrentRecord counts documents from 1, while
 * m_history is indexed from 0. BindFeeControls has to run before the other methods, as it creates
 * m_pFees and binds the grid they use. Read failures are told where they happen, and
 * OneReadFailureMessage keeps outer handlers from telling them again.
 */
#include "main/billing/CFeeDocumentForm.h"

#include "main/billing/BillingLookups.h"
#include "main/billing/BillingTables.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/os/FileReadError.h"
#include "platform/settings/InstallSettings.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Text3DLabel.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QDate>
#include <QPlainTextEdit>

#include <optional>

using zbilling::FeeGrid;
using zdb::Currency;

namespace {

const QString PageQuestion = QStringLiteral("Would like to save the current invoice ?");

} // namespace

CFeeDocumentForm::CFeeDocumentForm(zbilling::FeeDocumentStore::Kind kind, Texts texts, FeeScreenTexts feeTexts)
    : CBillingDocumentForm(std::move(texts))
    , m_store(kind)
    , m_feeTexts(std::move(feeTexts))
{
}

CFeeDocumentForm::~CFeeDocumentForm() = default;

// FeeGrid is built on m_pGrid, so the grid is bound first. The gray-cell callback is set last
// because it asks m_pFees through IsGrayCell.
void CFeeDocumentForm::BindFeeControls(const QString &caption)
{
    BindDocumentControls({IDC_TITLE, IDC_NUMBER, IDC_DATE, IDC_RECORD_LABEL, IDC_RECORD_SPIN, IDC_NOTES,
                          IDC_LINEBREAKER, IDC_CLOSE, IDC_DELETE, IDC_PRINT, IDC_NEW, IDC_SAVE});
    zui::bindControls<zui::DataTable>(this, {{IDC_GRID, &m_pGrid}, {IDC_WIDE_TABLE, &m_pWideTable}});
    const bool cash = m_store.kind() == zbilling::FeeDocumentStore::CashInvoices;
    m_pFees = std::make_unique<FeeGrid>(m_pGrid, cash ? FeeGrid::CashInvoice : FeeGrid::Quote);
    m_pFees->build();
    m_pFees->setGroupCaption(caption);
    m_pGrid->setGrayCells([this](int row, int column) { return IsGrayCell(row, column); });
}

// The lists are handed over as one string with a tab after each entry: two providers A and B give
// "A\tB\t".
void CFeeDocumentForm::SetUpLists(bool doctorsFirst)
{
    ProgramChange change(this);
    try {
        QString doctors;
        const QStringList providers = zbilling::chargeProviders(Host()->Staff());
        for (const QString &name : providers)
            doctors += name + QLatin1Char('\t');
        m_pFees->setProviderHint(providers.isEmpty(), CEmployeeList::Providers());
        // With doctorsFirst the providers go in beside the procedure list held so far, before
        // LoadProcedures can throw. If that read fails, the provider list is in place all the
        // same; without the flag both lists stay as they were.
        if (doctorsFirst)
            m_pFees->setLists(m_strProcedureList, doctors);
        LoadProcedures();
        m_pFees->setLists(m_strProcedureList, doctors);
        m_history.clear();
    } catch (const std::exception &e) {
        // The form stays usable with what was set up.
        if (!zshared::OneReadFailureMessage::Told())
            zshared::ReportFailure(e, QStringLiteral(" error in setting up the doctor list"),
                                   QStringLiteral("Unhandle exceptions"));
    }
    // Has its own try so that the fee captions are set even when the lists above failed. Errors
    // other than FileReadError pass on to the caller.
    try {
        m_pFees->setFeeCaptions(zset::InstallSettings(Host()->DataFolder()).officeType());
    } catch (const zos::FileReadError &e) {
        // The captions stay as they were, never the surgical office's in
        // the place of a type that could not be read.
        if (!zshared::OneReadFailureMessage::Told())
            zshared::ReportFileReadFailure(e, window());
    }
}

// Fills m_procedureItems, which OnGridCellChanged also uses to correct spelling, and the
// tab-separated text for the grid. A database error is told here and thrown on, so that SetUpLists
// skips its remaining steps; both members then keep their former contents.
void CFeeDocumentForm::LoadProcedures()
{
    try {
        zdb::Database db = Host()->OpenDatabase();
        m_procedureItems = zbilling::procedureEntries(db);
    } catch (const zdb::DbError &e) {
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in Getting procedure Info. ***Charges*** routine")),
            QStringLiteral("The procedure list"), zshared::ReadAtTheNextStart(), window());
        throw;
    }
    m_strProcedureList.clear();
    for (const QString &item : m_procedureItems)
        m_strProcedureList += item + QLatin1Char('\t');
}

void CFeeDocumentForm::LoadPatient(const QString &patientId)
{
    ProgramChange change(this);
    m_pGrid->cancelEdit();
    try {
        // For another patient the position is reset to -1, which makes SetupChargeTable show the
        // last document. For the same patient the position is kept and the history read again. The
        // id is stored before ClearDocument because the new number is made from it.
        if (patientId != m_strPatientId) {
            m_nCurrentRecord = -1;
            m_nRecordCount = 0;
            m_strPatientId = patientId;
            ClearDocument(true);
        }
        SetupChargeTable(m_nCurrentRecord);
    } catch (const std::exception &) {
        // Told where it failed.
    }
    // Reached after a failure as well, so what the program put on the form does not count as the
    // user's change.
    m_shown.markUnchanged();
}

void CFeeDocumentForm::AdjustLayout()
{
    m_pWideTable->setGeometry(m_pWideTable->x(), m_pWideTable->y(), width() - 10, m_pWideTable->height());
}

bool CFeeDocumentForm::IsGrayCell(int row, int column) const
{
    return m_pFees->isGray(row, column);
}

QString CFeeDocumentForm::DocumentNumber() const
{
    return m_pNumber->caption();
}

// ---- the document on show

void CFeeDocumentForm::ClearDocument(bool newNumber)
{
    ProgramChange change(this);
    try {
        m_pGrid->cancelEdit();
        const QDate today = QDate::currentDate();
        // The text is read back from the date field, so m_strDocumentDate has the format the field
        // shows and not one made here.
        m_pDate->setValue(today);
        m_strDocumentDate = m_pDate->text();
        for (int r = FeeGrid::RowProcedure1; r <= FeeGrid::RowProcedure5; ++r)
            for (int c = FeeGrid::ColDate; c <= FeeGrid::ColProvider; ++c)
                m_pGrid->setValue(r, c, QVariant());
        for (int r = FeeGrid::RowFee1; r <= FeeGrid::RowFee6; ++r)
            m_pFees->setAmount(r, Currency());
        ClearTotals(today);
        ClearTexts();
        // OnClickClose passes false: the form is about to be hidden, so no number is made and the
        // invoice counter is not read.
        if (newNumber) {
            // The number of a new document is the counter as it stands; a
            // counter that cannot be read gives none (the save says so).
            std::optional<qint64> counter;
            // The inner try keeps a failed counter read from ending the clearing: the user is
            // told, counter stays empty, and numberFor gets -1 in place of a count.
            try {
                zdb::Database db = Host()->OpenDatabase();
                counter = zshared::ReadInvoiceCount(db);
            } catch (const zdb::DbError &e) {
                zshared::ReportReadFailure(e, QStringLiteral("The invoice counter"), zshared::ChooseThePatientAgain(),
                                           window());
            }
            m_pNumber->setCaption(m_store.numberFor(m_strPatientId, counter.value_or(-1)));
        }
        ShowTexts();
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(m_feeTexts.clearFailed);
        // Thrown on so that callers do not go on to fill a form that is half cleared. LoadPatient,
        // for one, then skips SetupChargeTable.
        throw;
    }
}

// Empties the member alone; the notes control follows when ShowTexts runs, as ClearDocument does
// next to last or last of all.
void CFeeDocumentForm::ClearTexts()
{
    m_strNotes.clear();
}

void CFeeDocumentForm::ShowTexts()
{
    ProgramChange change(this);
    m_pNotes->setPlainText(ztext::withLineFeeds(m_strNotes));
}

void CFeeDocumentForm::SetupChargeTable(int record)
{
    // A history that cannot be read (also after a save) is told once, by the read.
    const zshared::OneReadFailureMessage once;
    try {
        ReadHistory();
        m_bNewDocument = false;
        // Documents deleted elsewhere meanwhile: the last one left stands in.
        if (record > m_nRecordCount)
            record = m_nRecordCount;
        // record counts from 1, and -1 asks for the last document. With three in the history, -1
        // gives position 3 and row 2; 5 is first cut to 3 and shows the same; 2 shows row 1. With
        // an empty history a first document is started instead, and the label and text steps below
        // are skipped.
        if (record == -1 || m_nRecordCount == 0) {
            m_nCurrentRecord = m_nRecordCount;
            if (m_nRecordCount == 0) {
                StartFirstDocument();
                return;
            }
            ShowDocument(m_nRecordCount - 1);
        } else {
            m_nCurrentRecord = record;
            if (m_nCurrentRecord > 0)
                ShowDocument(m_nCurrentRecord - 1);
        }
        ShowRecordLabel();
        ShowTexts();
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            zui::messageBox(m_feeTexts.setupFailed);
        throw;
    }
}

void CFeeDocumentForm::ShowDocument(int historyRow)
{
    // A row outside the history leaves the form as it is.
    if (historyRow < 0 || historyRow >= m_history.size())
        return;
    ProgramChange change(this);
    using namespace zbilling;
    const QVariantList &r = m_history.at(historyRow);
    m_strPatientId = r.at(FeeId).toString();
    // The stored text is kept beside the field. If the field cannot show the date and stays empty,
    // ShownRecord, FeeRecord and TakeFeeTexts fall back on this member.
    m_strDocumentDate = TextOf(r.at(FeeInvoiceDate));
    m_pDate->setText(m_strDocumentDate);
    m_pNumber->setCaption(r.at(FeeInvoiceNumber).toString());
    // Builds its caption from m_strDocumentDate and the number on the label, so both must be set
    // by now.
    ShowStoredHeading();
    // line serves directly as the grid row, which fits only while the five procedure rows are the
    // grid's rows 0 to 4.
    for (int line = 0; line < 5; ++line)
        for (int c = FeeGrid::ColDate; c <= FeeGrid::ColProvider; ++c)
            m_pGrid->setValue(line, c, r.at(feeServiceColumn(line, c)));
    // Counts on the six fee columns lying side by side in the record from FeeSurgeon on, in the
    // order of the grid rows from RowFee1.
    for (int f = 0; f < 6; ++f)
        m_pGrid->setValue(FeeGrid::RowFee1 + f, FeeGrid::ColAmount, r.at(FeeSurgeon + f));
    m_pGrid->setValue(FeeGrid::RowSubTotal, FeeGrid::ColAmount, r.at(FeeSubTotal));
    m_pGrid->setValue(FeeGrid::RowPayment, FeeGrid::ColDate, r.at(FeePaymentDate));
    m_pGrid->setValue(FeeGrid::RowPayment, FeeGrid::ColAmount, r.at(FeePaymentAmount));
    // A quote shows neither a past due nor a due date.
    if (m_store.kind() == FeeDocumentStore::CashInvoices) {
        m_pGrid->setValue(FeeGrid::RowPastDue, FeeGrid::ColDate, r.at(FeePastDueDate));
        m_pGrid->setValue(FeeGrid::RowPastDue, FeeGrid::ColAmount, r.at(FeePastDueAmount));
        m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColDate, r.at(FeeDueDate));
    }
    m_pGrid->setValue(FeeGrid::RowAmountDue, FeeGrid::ColAmount, r.at(FeeDueAmount));
    m_strNotes = r.at(FeeNotes).toString();
    // Comes before ShowTexts, so that texts taken from the row are in their members when the
    // controls are filled.
    TakeStoredTexts(r);
    ShowTexts();
    // ShownRecord reads the controls back, so this must stay after the last of them is filled.
    // What is remembered is the document as the form gives it, which may differ from the stored
    // row in its formatting.
    RememberShownDocument(m_store.columns(), r.at(FeeInvoiceNumber).toString(), ShownRecord());
}

// Takes a picture of the form without changing it: unlike FeeRecord it leaves m_strDocumentDate
// alone and reads the notes from their control, with line ends passed through StoredLines.
QVariantList CFeeDocumentForm::ShownRecord() const
{
    using namespace zbilling;
    QVariantList record(m_store.columnCount());
    record[FeeId] = m_strPatientId;
    record[FeeInvoiceDate] = m_pDate->text().isEmpty() ? m_strDocumentDate : m_pDate->text();
    record[FeeInvoiceNumber] = m_pNumber->caption();
    m_pFees->takeValues(record);
    record[FeeNotes] = StoredLines(m_pNotes->toPlainText());
    return record;
}

// Takes nothing here. ShowDocument hands it the full stored row, the place to pick up texts other
// than the notes.
void CFeeDocumentForm::TakeStoredTexts(const QVariantList &)
{
}

void CFeeDocumentForm::ShowNewDocumentCaptions()
{
    m_pFees->setGroupCaption(m_texts.newCaption);
    CBillingDocumentForm::ShowNewDocumentCaptions();
}

void CFeeDocumentForm::ShowStoredHeading()
{
    m_pFees->setGroupCaption(m_feeTexts.dateHeading + m_strDocumentDate + QString(15, QLatin1Char(' '))
                             + m_feeTexts.numberHeading + m_pNumber->caption());
}

// ---- store, delete, output

const char *CFeeDocumentForm::MissingFirstLine() const
{
    // The three cells are tested from left to right and the first empty one decides the message;
    // nullptr means the line is complete. The amount and the other four procedure lines are not
    // asked about.
    const auto empty = [this](int column) { return m_pGrid->text(FeeGrid::RowProcedure1, column).isEmpty(); };
    if (empty(FeeGrid::ColDate))
        return "Please enter a Date for -Procedure1- entry";
    if (empty(FeeGrid::ColProcedure))
        return "Please enter a Procedure for -Procedure1- entry";
    if (empty(FeeGrid::ColProvider))
        return "Please enter a Provider for -Procedure1- entry";
    return nullptr;
}

QVariantList CFeeDocumentForm::FeeRecord()
{
    using namespace zbilling;
    // A stored document keeps its date as shown in the date field; a date
    // the field could not show stays as it was stored.
    if (!m_pDate->text().isEmpty())
        m_strDocumentDate = m_pDate->text();
    // The list starts with an empty value for each column, and what is not filled below stays
    // empty. The notes come from m_strNotes and not from the control, so that member must be up to
    // date before this is called.
    QVariantList record(m_store.columnCount());
    record[FeeId] = m_strPatientId;
    record[FeeInvoiceDate] = m_strDocumentDate;
    record[FeeInvoiceNumber] = m_pNumber->caption();
    m_pFees->takeValues(record);
    record[FeeNotes] = m_strNotes;
    return record;
}

bool CFeeDocumentForm::StoreDocument(QVariantList &record)
{
    // Both ways of writing are handed over together with m_bNewDocument. They take the open
    // database as an argument, so neither opens its own.
    const DocumentWriter writer{
        [this](zdb::Database &db, QVariantList values) { return m_store.addNew(db, std::move(values)); },
        [this](zdb::Database &db, const QVariantList &values) {
            return m_store.update(db, values, &m_asRead, &m_changedElsewhere);
        }};
    if (!WriteDocument(m_bNewDocument, record, writer))
        return false;
    // The label takes its number from the record after the write, so that it shows the number the
    // record ended up with. On a failed write it is left alone.
    m_pNumber->setCaption(record.at(zbilling::FeeInvoiceNumber).toString());
    return true;
}

int CFeeDocumentForm::DeleteShownDocument()
{
    // Kept in a local because ClearDocument below puts a new number on the label. The store is
    // given patient, number and date to find the row.
    const QString number = m_pNumber->caption();
    int deleted = 0;
    try {
        zdb::Database db = Host()->OpenDatabase();
        deleted = m_store.remove(db, m_strPatientId, number, m_strDocumentDate);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Deleting Patient data ***Charge*** routine"));
        throw;
    }
    // Drops the document from the copy in memory too, whatever count remove() gave. The loop must
    // end after removeAt, since the rows behind it move up by one.
    for (qsizetype i = 0; i < m_history.size(); ++i) {
        if (TextOf(m_history.at(i).at(zbilling::FeeInvoiceDate)) == m_strDocumentDate
            && m_history.at(i).at(zbilling::FeeInvoiceNumber).toString() == number) {
            m_history.removeAt(i);
            break;
        }
    }
    // The count has to follow the shortened history before ShowLastOrNewDocument picks what to
    // show.
    m_nRecordCount = int(m_history.size());
    ClearDocument(true);
    ShowLastOrNewDocument();
    return deleted;
}

zbilling::FeeDocumentTexts CFeeDocumentForm::TakeFeeTexts() const
{
    zbilling::FeeDocumentTexts texts;
    texts.patientId = m_strPatientId;
    // An empty date field gives way to the stored date text, as in ShownRecord.
    texts.date = m_pDate->text().isEmpty() ? m_strDocumentDate : m_pDate->text();
    texts.number = m_pNumber->caption();
    m_pFees->takeTexts(texts);
    return texts;
}

// ---- the buttons and the record arrows

void CFeeDocumentForm::OnClickClose()
{
    // Commits the open cell first, so that a value still being typed counts when PromptToLeave
    // looks for changes.
    m_pGrid->commitEdit();
    // A save asked for that failed keeps the document on show.
    if (!PromptToLeave())
        return;
    try {
        ClearDocument(false);
    } catch (const std::exception &) {
        // Told by ClearDocument.
    }
    m_shown.markUnchanged();
    hide();
}

void CFeeDocumentForm::OnClickDelete()
{
    // An open cell edit is dropped, not committed: it belongs to the document that is to be
    // deleted.
    m_pGrid->cancelEdit();
    CBillingDocumentForm::OnClickDelete();
}

void CFeeDocumentForm::OnClickNew()
{
    if (!AskBeforeReplacing(PageQuestion, zui::MbYesNo))
        return;
    try {
        StartNewDocument();
    } catch (const std::exception &) {
        // Told where it failed.
    }
}

void CFeeDocumentForm::OnRecordSpin(int step)
{
    m_pGrid->cancelEdit();
    if (!AskBeforeReplacing(PageQuestion, zui::MbYesNo))
        return;
    if (m_nRecordCount < 1)
        return;
    try {
        // A step of -1 moves to a higher position, any other step to a lower one, and both stop at
        // the ends. With four documents and position 3, -1 gives 4 and then stays there, while 1
        // gives 2. A position below 1 goes to the last document whatever the step.
        if (m_nCurrentRecord < 1)
            m_nCurrentRecord = m_nRecordCount;
        else if (step == -1)
            m_nCurrentRecord = std::min(m_nCurrentRecord + 1, m_nRecordCount);
        else
            m_nCurrentRecord = std::max(m_nCurrentRecord - 1, 1);
        // The form is emptied before the row is shown; the fresh number set here is then replaced
        // by the stored one in ShowDocument.
        ClearDocument(true);
        ShowDocument(m_nCurrentRecord - 1);
        m_bNewDocument = false;
        ShowRecordLabel();
        m_shown.markUnchanged();
    } catch (const std::exception &) {
        zui::messageBox(QStringLiteral("Error in reading the invoice records **** Charges ******"));
    }
}

// ---- grid and text events

void CFeeDocumentForm::OnGridCellChanged(int row, int column)
{
    // A non-empty text means the entry was refused. Leaving here keeps it out of the totals.
    if (const QString problem = m_pFees->rejectUnreadable(row, column); !problem.isEmpty()) {
        zui::messageBox(problem);
        return;
    }
    if (column == FeeGrid::ColProcedure) {
        const QString typed = m_pGrid->value(row, column).toString();
        if (typed.isEmpty())
            return;
        // Typed in another letter case: the entry as the list spells it.
        for (const QString &item : m_procedureItems)
            if (item.compare(typed, Qt::CaseInsensitive) == 0)
                m_pGrid->setValue(row, column, item);
    }
    // Totals are worked out again after a change in the amount column alone, and not for gray
    // cells or separator rows.
    if (IsGrayCell(row, column) || column != FeeGrid::ColAmount || m_pFees->isSeparator(row))
        return;
    // One feeTotal() result feeds both rows, so the sub total and the amount due rest on the same
    // fees.
    const Currency subTotal = m_pFees->feeTotal();
    m_pFees->setAmount(FeeGrid::RowSubTotal, subTotal);
    m_pFees->setAmount(FeeGrid::RowAmountDue, AmountDue(subTotal));
}

void CFeeDocumentForm::OnGridEditStart(int row, int column, bool &cancel)
{
    // Uses the same test that colors the cells, so what looks gray and what refuses editing cannot
    // drift apart.
    if (IsGrayCell(row, column)) {
        zui::messageBox(QStringLiteral("No editing is allowed in gray cells"));
        cancel = true;
    }
}

void CFeeDocumentForm::OnGridKeyPress(int &keyCode, int)
{
    EnterMovesAlong(m_pGrid, keyCode);
}

void CFeeDocumentForm::OnGridMouseDown()
{
    // A press on the grid drops a marked block of cells; without a block the selection is left
    // alone.
    if (m_pGrid->hasBlockSelection())
        m_pGrid->clearSelection();
}
