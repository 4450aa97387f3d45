#include "main/billing/CBillingDocumentForm.h"

#include "main/billing/FeeDocumentStore.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/HorizontalUpDown.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/VirtualKey.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ReportFailure.h"

#include <QPlainTextEdit>

#include <utility>

namespace {

const QString EraseWarning = QStringLiteral("This command will permanently remove this record from the database.\n\n"
                                            " Need to have Administrative access level to proceed.");

} // namespace

CBillingDocumentForm::CBillingDocumentForm(Texts texts)
    : m_texts(std::move(texts))
{
}

CBillingDocumentForm::~CBillingDocumentForm() = default;

void CBillingDocumentForm::BindDocumentControls(const ControlIds &ids)
{
    zui::bindControls<zui::Text3DLabel>(
        this, {{ids.title, &m_pTitle}, {ids.number, &m_pNumber}, {ids.recordLabel, &m_pRecordLabel}});
    zui::bindControl(this, ids.date, m_pDate);
    zui::bindControl(this, ids.recordSpin, m_pRecordSpin);
    zui::bindControls<QPlainTextEdit>(this, {{ids.notes, &m_pNotes}, {ids.lineBreaker, &m_pLineBreaker}});
    zui::bindControls<zui::PictureButton>(this, {{ids.close, &m_pClose},
                                                 {ids.erase, &m_pDelete},
                                                 {ids.print, &m_pPrint},
                                                 {ids.newDocument, &m_pNew},
                                                 {ids.save, &m_pSave}});
    m_pTitle->hide();
    // The record arrows choose the document shown; they hold nothing of it.
    m_shown.leaveOut(m_pRecordSpin);
    m_pClose->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Close));
    m_pDelete->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Delete));
    m_pPrint->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Print));
    m_pNew->setPicture(zshared::buttonPicture(zshared::ButtonPicture::New));
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));
    ShowAsCaption(m_pNumber);
    ShowAsCaption(m_pRecordLabel);
    m_pNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CBillingDocumentForm::ShowAsCaption(zui::Text3DLabel *label)
{
    label->setBold(true);
    label->setTextColor(QColor(0, 0, 128));
}

// ---- the save question

void CBillingDocumentForm::SaveChangesPrompt()
{
    if (!AskBeforeReplacing(m_texts.saveQuestion, zui::MbYesNo | zui::MbIconQuestion)) {
        // The user wanted the changes kept: they stay on the screen, unsaved.
        KeepScreen();
        return;
    }
    // Stored, or thrown away at the user's word: the document is read again
    // when the screen is next shown, and not asked about again.
    m_shown.markUnchanged();
}

void CBillingDocumentForm::DropPatient()
{
    // Nobody is left to save the changes for: they go without a question.
    m_shown.clear();
    SetupID(QString());
    m_shown.markUnchanged();
}

bool CBillingDocumentForm::AskBeforeReplacing(const QString &question, unsigned buttons)
{
    if (!HasUnsavedChanges() || zui::messageBox(question, buttons) != zui::IdYes)
        return true;
    OnClickSave();
    return !HasUnsavedChanges();
}

// ---- the history and the document on show

void CBillingDocumentForm::ReadHistory()
{
    CDlgProgress progress;
    progress.Open(m_texts.readingHistory);
    try {
        zdb::Database db = Host()->OpenDatabase();
        m_history = ReadStoredDocuments(db);
        m_nRecordCount = int(m_history.size());
        if (m_nRecordCount > 0)
            progress.DrawProgress(m_nRecordCount, m_nRecordCount);
    } catch (const zdb::DbError &e) {
        zshared::ReportReadFailure(e, m_texts.historyRead, m_texts.history, zshared::ChooseThePatientAgain(), window());
        throw;
    }
}

int CBillingDocumentForm::HistoryRowOf(int numberColumn, const QString &number) const
{
    for (int row = 0; row < m_history.size(); ++row)
        if (m_history.at(row).at(numberColumn).toString() == number)
            return row;
    return -1;
}

void CBillingDocumentForm::ShowRecordLabel()
{
    m_pRecordLabel->setCaption(QString::asprintf("  Record # %d  of %d ", m_nCurrentRecord, m_nRecordCount));
}

void CBillingDocumentForm::ShowNewDocumentCaptions()
{
    m_pRecordLabel->setCaption(m_texts.newCaption);
}

void CBillingDocumentForm::ShowLastOrNewDocument()
{
    if (m_nRecordCount > 0) {
        m_nCurrentRecord = m_nRecordCount;
        ShowDocument(m_nRecordCount - 1);
        ShowRecordLabel();
    } else {
        m_nCurrentRecord = -1;
        m_bNewDocument = true;
        ShowNewDocumentCaptions();
    }
}

// ---- store, delete, print

void CBillingDocumentForm::RememberShownDocument(const QStringList &columns, const QString &number,
                                                 const QVariantList &record)
{
    const QStringList read = m_readTexts.value(number);
    m_asRead = read.isEmpty() ? zshared::RowAsRead() : zshared::RowAsRead(columns, read, record);
}

bool CBillingDocumentForm::WriteDocument(bool isNew, QVariantList &record, const DocumentWriter &writer)
{
    m_changedElsewhere.clear();
    try {
        zdb::Database db = Host()->OpenDatabase();
        if (isNew) {
            record = writer.addNew(db, record);
        } else if (!writer.update(db, record)) {
            if (zui::messageBox(m_texts.documentGone, zui::MbYesNo | zui::MbIconQuestion) != zui::IdYes)
                return false;
            record = writer.addNew(db, record);
            m_bNewDocument = true;
        }
    } catch (const zbilling::CounterUnavailable &) {
        zui::messageBox(m_texts.counterUnreadable);
        return false;
    } catch (const zshared::PatientRemovedError &e) {
        // The patient was deleted at another workstation: nothing was
        // written, and there is nothing to try again.
        zshared::ReportFailure(e, QString());
        return false;
    } catch (const std::exception &e) {
        // Nothing was written: the document stays on show, still to be
        // saved, and Save stores it once the cause has gone. One box says so.
        zshared::ReportNotSaved(e, m_texts.documentSave, m_texts.document, window());
        return false;
    }
    zshared::TellChangedElsewhere(std::exchange(m_changedElsewhere, {}), window());
    return true;
}

void CBillingDocumentForm::OnClickDelete()
{
    // A document not stored yet is no record.
    if (m_nRecordCount <= 0 || m_bNewDocument) {
        zui::messageBox(QStringLiteral("No record to delete."));
        return;
    }
    if (!Host()->ConfirmErase(this, EraseWarning))
        return;
    // The delete and the history read after it tell their own failure; the
    // screen's line is told only for one they did not.
    const zshared::OneReadFailureMessage once;
    try {
        const int deleted = DeleteShownDocument();
        m_shown.markUnchanged();
        zui::messageBox(deleted > 0 ? QStringLiteral("Record deleted.") : m_texts.nothingDeleted);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, m_texts.deleteFailed);
    }
}

void CBillingDocumentForm::PrintDocument(const std::function<QString()> &write)
{
    QString path;
    try {
        // Never a document of a patient deleted at another workstation.
        path = zshared::WritePatientFiles(Host()->DataFolder(), m_strPatientId, [&] {
                   return QStringList{write()};
               }).value(0);
    } catch (const zshared::PatientRemovedError &e) {
        zshared::ReportFailure(e, QString());
        return;
    } catch (const std::exception &) {
        return; // told where it failed
    }
    zui::openDocument(path, Host()->DataFolder(), QStringLiteral("PDF Reader was not found to open the report."), this);
}

// ---- events

bool CBillingDocumentForm::EnterMovesAlong(zui::DataTable *grid, int &keyCode)
{
    if (keyCode != zui::VirtualKey::Return)
        return false;
    grid->commitEdit();
    // On to the next cell along that can be seen (the thin rows that only
    // part the blocks are passed over).
    const int columns = grid->columnCount();
    for (int p = grid->currentRow() * columns + grid->currentColumn() + 1; p < grid->rowCount() * columns; ++p) {
        if (grid->isCellShown(p / columns, p % columns)) {
            grid->setCurrentCell(p / columns, p % columns);
            break;
        }
    }
    keyCode = 0;
    return true;
}

QString CBillingDocumentForm::StoredLines(const QString &shown)
{
    QString text = ztext::withLineFeeds(shown);
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString CBillingDocumentForm::TextOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return zdb::dateToText(value.toDateTime());
    return value.toString();
}
