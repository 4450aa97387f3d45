#pragma once

#include "main/billing/ProgramChangeGuard.h"
#include "main/shell/CFormHost.h"
#include "shared/patients/ChangedElsewhere.h"
#include "shared/suite/ReportFailure.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class QPlainTextEdit;

namespace zdb {
class Database;
}
namespace zui {
class DataTable;
class DateEdit;
class HorizontalUpDown;
class PictureButton;
class Text3DLabel;
} // namespace zui

// What the cash invoice, insurance invoice and price quote screens do
// alike. Each shows one of the patient's stored documents at a time (the
// history, read again at every load, oldest first), paged with the record
// arrows under the caption "  Record # %d  of %d ", or a new one not stored
// yet; it has unsaved changes when what it shows differs from what it
// showed when the document was shown or stored (m_shown, the record arrows
// left out); it asks before unsaved changes are replaced, deletes behind
// the record-erase password and hands its PDF to the shell. Each screen keeps its own class, resource
// table, event table and texts (Texts), and says how its document is read,
// shown, checked and written.
class CBillingDocumentForm : public CHostedForm
{
    Q_OBJECT

public:
    ~CBillingDocumentForm() override;

    // The screen's question when the document on show has changes; Yes
    // saves with all of Save's checks. A save that fails or is refused keeps
    // the changes and the screen (KeepScreen); No drops the changes.
    void SaveChangesPrompt() override;
    // The patient was deleted at another workstation: the document on show
    // goes without a question and the screen shows no patient.
    void DropPatient() override;
    // Save: each screen checks and stores its document its own way, and
    // marks what it shows as unchanged once it stored it.
    virtual void OnClickSave() = 0;
    // Delete, behind the record-erase password.
    void OnClickDelete();

    QString patientId() const { return m_strPatientId; }
    bool IsModified() const { return HasUnsavedChanges(); }

protected:
    // The screen's own texts for what the screens do alike.
    struct Texts
    {
        QString saveQuestion;      // the view's question (SaveChangesPrompt)
        QString newCaption;        // record caption of a document not stored yet
        QString readingHistory;    // the progress popup while the history is read
        QString counterUnreadable; // a new document that cannot be numbered
        QString documentGone;      // Yes/No: store again a document deleted elsewhere meanwhile
        QString saveFailed;        // the document could not be shown again after its save
        QString nothingDeleted;    // the document was already gone when deleted
        QString deleteFailed;
        QString history; // the patient's documents in the user's words, for a failed read
        QString document; // the document in the user's words, for a failed save
        zshared::RoutineTexts historyRead;  // the first line of a failed read of the history
        zshared::RoutineTexts documentSave; // the first line of a failed save
    };
    // The ids, in the screen's resource table, of the controls every one of
    // these screens has.
    struct ControlIds
    {
        int title, number, date, recordLabel, recordSpin, notes, lineBreaker;
        int close, erase, print, newDocument, save;
    };
    // How a document is stored: a new one numbered and added, a stored one
    // rewritten (false when its row is gone).
    struct DocumentWriter
    {
        std::function<QVariantList(zdb::Database &, QVariantList)> addNew;
        std::function<bool(zdb::Database &, const QVariantList &)> update;
    };

    explicit CBillingDocumentForm(Texts texts);

    // The form setting its own controls: their change notifications are no
    // change of the user's.
    class ProgramChange : public ProgramChangeGuard
    {
    public:
        explicit ProgramChange(CBillingDocumentForm *form)
            : ProgramChangeGuard(form->m_nProgramChange)
        {
        }
    };

    // Takes the typed pointers of the common controls, gives the five
    // buttons their pictures, hides the title and shows the number and the
    // record caption bold in dark blue.
    void BindDocumentControls(const ControlIds &ids);
    static void ShowAsCaption(zui::Text3DLabel *label);

    // ---- the history
    // Reads the patient's stored documents (ReadStoredDocuments) under the
    // progress popup; a database error is told and passed on.
    void ReadHistory();
    virtual QList<QVariantList> ReadStoredDocuments(zdb::Database &db) = 0;
    // The history row whose column holds that document number; -1 when none.
    int HistoryRowOf(int numberColumn, const QString &number) const;

    // ---- the document on show
    virtual void ShowDocument(int historyRow) = 0;
    // The captions of a document not stored yet.
    virtual void ShowNewDocumentCaptions();
    void ShowRecordLabel();
    // The patient's last stored document, or, with none left, a new one.
    void ShowLastOrNewDocument();
    // Asks before a document with changes is replaced; Yes saves. False when
    // the changes are still on show (the save asked for failed); after No
    // the caller replaces the document.
    bool AskBeforeReplacing(const QString &question, unsigned buttons);

    // ---- store, delete, print
    // Writes record (a new document when isNew) and takes the number it was
    // stored with; a document deleted elsewhere meanwhile is stored anew
    // when the user wants it. False when nothing was stored: the user chose
    // so, or was told why (a number that cannot be given, a failed write).
    bool WriteDocument(bool isNew, QVariantList &record, const DocumentWriter &writer);
    // Deletes the document on show and shows what is left; the rows deleted.
    virtual int DeleteShownDocument() = 0;
    // Makes the PDF (write returns its path; a failure there has been told)
    // and opens it.
    void PrintDocument(const std::function<QString()> &write);

    // ---- a document another workstation changes meanwhile
    // The document on show as read (its row's texts from m_readTexts, by
    // number) with what its save would write of it right now: a save then
    // writes over the stored row only what was typed here, and a field
    // another workstation changed meanwhile and left alone here keeps what
    // it stored. Called once a stored document is shown.
    void RememberShownDocument(const QStringList &columns, const QString &number, const QVariantList &record);
    // Each stored document's row as read, by number (filled with the history).
    QHash<QString, QStringList> m_readTexts;
    zshared::RowAsRead m_asRead;
    // The fields a save stored over another workstation's change, told
    // once the save is done.
    QList<zshared::FieldChangedElsewhere> m_changedElsewhere;

    // ---- events every screen has
    // Enter in a grid: the cell's edit ends and the next cell of the row
    // becomes current, after the last column the first of the next row.
    // False (keyCode unchanged) for any other key.
    static bool EnterMovesAlong(zui::DataTable *grid, int &keyCode);

    // The tables keep a text's lines separated by CR LF, the edit fields by LF.
    static QString StoredLines(const QString &shown);
    // A value of the history as its text; a date as the tables write it.
    static QString TextOf(const QVariant &value);

    // ---- the controls every screen has, taken once after building
    zui::Text3DLabel *m_pTitle = nullptr;
    zui::Text3DLabel *m_pNumber = nullptr;
    zui::DateEdit *m_pDate = nullptr;
    zui::Text3DLabel *m_pRecordLabel = nullptr;
    zui::HorizontalUpDown *m_pRecordSpin = nullptr;
    QPlainTextEdit *m_pNotes = nullptr;
    QPlainTextEdit *m_pLineBreaker = nullptr;
    zui::PictureButton *m_pClose = nullptr;
    zui::PictureButton *m_pDelete = nullptr;
    zui::PictureButton *m_pPrint = nullptr;
    zui::PictureButton *m_pNew = nullptr;
    zui::PictureButton *m_pSave = nullptr;

    // ---- form state
    const Texts m_texts;
    QString m_strPatientId;
    QString m_strDocumentDate; // as stored (or as shown, for a new document)
    QString m_strNotes;
    QList<QVariantList> m_history; // the patient's documents, oldest first
    int m_nRecordCount = 0;
    int m_nCurrentRecord = 0; // 1-based; -1 when none
    bool m_bNewDocument = false;
    int m_nProgramChange = 0;
};
