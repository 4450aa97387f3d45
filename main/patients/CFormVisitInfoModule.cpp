#include "main/patients/CFormVisitInfoModule.h"

#include "main/patients/LookupList.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "shared/patients/PatientRecords.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/VirtualKey.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/dialogs/CDlgNote.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/PatientFiles.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/pdf/CPdfReport.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QApplication>
#include <QHash>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <utility>

using namespace zui;

// Template 179.
static const DialogResource Form179{
    CFormVisitInfoModule::IDD, QString(), 418, 274,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Visit Information and follow up"), 0, 0, 408, 11},
        {1104, ControlKind::DataTable, QString(), 0, 12, 411, 106, ReadOnly},
        {-1, ControlKind::GroupBox, QStringLiteral("Current Visit"), 1, 120, 415, 118},
        {-1, ControlKind::Static, QStringLiteral("Visit Date"), 7, 130, 56, 8},
        {1128, ControlKind::DateEdit, QString(), 7, 139, 56, 11},
        {-1, ControlKind::Static, QStringLiteral("Doctor"), 68, 130, 76, 8},
        {1115, ControlKind::PvComboBox, QString(), 68, 139, 76, 11},
        {-1, ControlKind::Static, QStringLiteral("Office"), 149, 130, 66, 8},
        {1126, ControlKind::PvComboBox, QString(), 149, 139, 66, 11},
        {-1, ControlKind::Static, QStringLiteral("Type of Visit"), 220, 130, 59, 8},
        {1125, ControlKind::PvComboBox, QString(), 220, 139, 59, 11},
        {-1, ControlKind::Static, QStringLiteral("Consulatation Reason"), 284, 130, 129, 8},
        {1127, ControlKind::PvComboBox, QString(), 284, 139, 129, 11},
        {-1, ControlKind::Static, QStringLiteral("Notes"), 7, 151, 60, 8},
        {1097, ControlKind::MultiEdit, QString(), 4, 159, 414, 77, WantReturn | VScroll},
        {1034, ControlKind::PictureButton, QStringLiteral("Cancel"), 7, 243, 72, 24},
        {1066, ControlKind::PictureButton, QStringLiteral("Print"), 119, 243, 72, 24},
        {1318, ControlKind::PictureButton, QStringLiteral("Delete"), 229, 243, 72, 24},
        {1052, ControlKind::PictureButton, QStringLiteral("Save"), 341, 243, 72, 24},
        {1124, ControlKind::MultiEdit, QString(), 81, 241, 40, 14, Hidden},
        {1067, ControlKind::DataTable, QString(), 344, 0, 63, 12, Hidden},
    }};

// What the screen listens to: control, event, handler. The grid, the lists
// and the date field hand their event's arguments on.
using M = CFormVisitInfoModule;
const EventTable<M> M::Events{
    {M::IDC_SAVE, &PictureButton::mouseUp, &M::OnClickSave},
    {M::IDC_CANCEL, &PictureButton::mouseUp, &M::OnClickCancel},
    {M::IDC_PRINT, &PictureButton::mouseUp, &M::OnClickPrint},
    {M::IDC_DELETE, &PictureButton::mouseUp, &M::OnClickDelete},
    {M::IDC_VISITGRID, &DataTable::cellClicked, &M::OnGridCellClicked},
    {M::IDC_VISITGRID, &DataTable::rowSelected, &M::OnGridRowSelected},
    {M::IDC_VISITGRID, &DataTable::rowDeselected, &M::OnGridRowDeselected},
    {M::IDC_DOCTOR, &PvComboBox::selectionChanged, &M::OnDoctorSelected},
    {M::IDC_DOCTOR, &PvComboBox::keyDown, &M::OnDoctorKeyDown},
    {M::IDC_DOCTOR, &PvComboBox::focusLeft, &M::OnDoctorLeft},
    {M::IDC_OFFICE, &PvComboBox::selectionChanged, &M::OnOfficeSelected},
    {M::IDC_VISITTYPE, &PvComboBox::selectionChanged, &M::OnVisitTypeSelected},
    {M::IDC_REASON, &PvComboBox::selectionChanged, &M::OnReasonSelected},
    {M::IDC_REASON, &PvComboBox::keyDown, &M::OnReasonKeyDown},
    {M::IDC_REASON, &PvComboBox::focusLeft, &M::OnReasonLeft},
    {M::IDC_VISITDATE, &DateEdit::dateChanged, &M::OnDateChanged},
};

namespace {

const QString VisitHistory = QStringLiteral("VisitHistory");
const QString NoNewInformation = QStringLiteral(
    "No new information to save.\nTo add more records, make changes to the\ncurrent visit section, then try again.");
const QString UnhandledExceptions = QStringLiteral("Unhandle exceptions");

// The notes that may be the patient's, in table order, from the index of
// their identifier: the look-up ignores letter case, the callers compare
// identifiers exactly (jd000012 is not JD000012).
zdb::Recordset patientNotes(zdb::Database &db, const QString &patientId)
{
    return db.findRows(VisitHistory, QStringLiteral("ID"), patientId);
}

// The columns of VisitHistory in the order every write and read names them
// (other programs read the table by these names).
const QStringList &visitColumns()
{
    static const QStringList names{QStringLiteral("ID"),          QStringLiteral("Visit Number"),
                                   QStringLiteral("Visit Date"),  QStringLiteral("Doctor Name"),
                                   QStringLiteral("Visit Type"),  QStringLiteral("Visit Reason"),
                                   QStringLiteral("Doctor Note"), QStringLiteral("Office")};
    return names;
}

// The grid column of each table column, in table order: the grid shows the
// office before the type and the reason.
constexpr int GridOfTableColumn[] = {
    CFormVisitInfoModule::ColId,   CFormVisitInfoModule::ColNumber, CFormVisitInfoModule::ColDate,
    CFormVisitInfoModule::ColDoctor, CFormVisitInfoModule::ColType, CFormVisitInfoModule::ColReason,
    CFormVisitInfoModule::ColNote, CFormVisitInfoModule::ColOffice};

struct GridColumnResource
{
    const char *heading;
    int designWidth;
    int widthAfterLoad; // -1: unchanged
};
constexpr GridColumnResource GridColumnResources[] = {
    {"ID", 30, -1},
    {"visit number", 30, -1},
    {"Date", 70, 70},
    {"Doctor", 150, 120},
    {"Office", 80, 80},
    {"Type of visit", 80, 100},
    {"Reason for visit", 200, 120},
    {"Click to read/modify", 80, 10},
};

// Notes are kept with their lines separated by CR LF, the table's form that
// the other programs read; the edit controls show plain line breaks.
QString storedNote(const QString &note)
{
    return ztext::withLineFeeds(note).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

QString shownNote(const QString &note)
{
    return ztext::withLineFeeds(note);
}

} // namespace

CFormVisitInfoModule::CFormVisitInfoModule() = default;

CFormVisitInfoModule::~CFormVisitInfoModule() = default;

QString CFormVisitInfoModule::VisitNumber(const QString &patientId, qint64 n)
{
    return patientId + QStringLiteral("-VIS") + QString::number(n);
}

void CFormVisitInfoModule::OnInitialUpdate()
{
    DialogBuilder::build(this, Form179);
    bindControl(this, IDC_VISITGRID, m_pGrid);
    bindControl(this, IDC_VISITDATE, m_pDate);
    bindControls<PvComboBox>(this, {{IDC_DOCTOR, &m_pDoctor},
                                    {IDC_OFFICE, &m_pOffice},
                                    {IDC_VISITTYPE, &m_pVisitType},
                                    {IDC_REASON, &m_pReason}});
    bindControl(this, IDC_NOTES, m_pNotes);
    // The grid holds the stored visits, each note stored as it is changed:
    // unsaved is only what the current visit section shows.
    m_shown.leaveOut(m_pGrid);
    Text3DLabel *caption = nullptr;
    bindControl(this, IDC_CAPTION, caption);
    caption->hide();
    const struct { int id; zshared::ButtonPicture picture; } pictures[] = {
        {IDC_CANCEL, zshared::ButtonPicture::Cancel},
        {IDC_PRINT, zshared::ButtonPicture::Print},
        {IDC_DELETE, zshared::ButtonPicture::Delete},
        {IDC_SAVE, zshared::ButtonPicture::Save},
    };
    for (const auto &p : pictures) {
        PictureButton *button = nullptr;
        if (bindControl(this, p.id, button))
            button->setPicture(zshared::buttonPicture(p.picture));
    }

    m_pGrid->setColumnCount(GridColumns);
    for (int c = 0; c < GridColumns; ++c) {
        m_pGrid->setColumnHeading(c, QLatin1String(GridColumnResources[c].heading));
        m_pGrid->setColumnWidth(c, GridColumnResources[c].designWidth);
        m_pGrid->setColumnGroupHeading(c, QStringLiteral("Visits History"));
    }
    // A row is chosen for Delete by its number at the left.
    m_pGrid->setRowHeadingWidth(24);
    // A new visit is mostly written on the day it happens.
    m_pDate->setValue(QDate::currentDate());
    connectEvents(this, Events);
}

// ---- form contract

void CFormVisitInfoModule::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    try {
        // The doctor list is built once: staff added later appear after the
        // next start of the program.
        if (!Host())
            return;
        const QSignalBlocker quiet(m_pDoctor);
        m_pDoctor->clear();
        for (const QString &name : Host()->Staff().Names(CEmployeeList::Doctors()))
            m_pDoctor->addItem(name);
        m_pDoctor->setCurrentIndex(NoIndex);
        // While no staff member is titled Doctor the list says so.
        zshared::ShowStaffListHint(m_pDoctor, m_pDoctor->count() == 0, CEmployeeList::Doctors());
    } catch (const std::exception &) {
        messageBox(UnhandledExceptions);
    }
}

void CFormVisitInfoModule::SetupID(const QString &patientId)
{
    m_bRewriteRows = false;
    m_strPatientId = patientId;
    try {
        LoadLookupLists();
        LoadVisitHistory();
        m_strVisitDate.clear();
        m_strDoctor.clear();
        m_strOffice.clear();
        m_strVisitType.clear();
        m_strReason.clear();
        m_strNotes.clear();
        m_nDoctorIndex = m_nOfficeIndex = m_nReasonIndex = NoIndex;
        m_bRewriteRows = false;
        for (PvComboBox *list : {m_pDoctor, m_pOffice, m_pVisitType, m_pReason})
            SelectQuietly(list, NoIndex);
        m_strVisitDate = m_pDate->text();
        ExchangeNotes(false);
    } catch (const std::exception &) {
        if (!zshared::OneReadFailureMessage::Told())
            messageBox(UnhandledExceptions);
    }
    m_shown.markUnchanged();
}

void CFormVisitInfoModule::AdjustLayout()
{
    if (!m_pGrid)
        return;
    const QRect place = m_pGrid->geometry();
    m_pGrid->setUpdatesEnabled(false);
    m_pGrid->setGeometry(place.x(), place.y(), width() - 15, place.height());
    m_pGrid->setUpdatesEnabled(true);
}

void CFormVisitInfoModule::SaveChangesPrompt()
{
    // A visit being written would otherwise be dropped without a word when
    // the screen or the patient changes.
    if (!AskToSaveChanges(QStringLiteral("Save changes to progress notes ?"), [this] { return SaveNotes(); }))
        KeepScreen();
}

// ---- reading

void CFormVisitInfoModule::LoadLookupLists()
{
    // The lists read as the visit history screen reads the same tables.
    const auto fill = [](PvComboBox *list, const LookupList &entries) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const QString &item : entries.items())
            list->addItem(item);
    };
    try {
        zdb::Database db = Host()->OpenDatabase();
        const QString description = QStringLiteral("Description");
        fill(m_pOffice, LookupList::readValues(db, QStringLiteral("Office"), QStringLiteral("Types")));
        fill(m_pReason, LookupList::readValues(db, QStringLiteral("ConsultationReason"), description, description));
        fill(m_pVisitType, LookupList::readValues(db, QStringLiteral("VisitType"), QStringLiteral("Type")));
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in reading status database (visitinfo)-status ")),
            QStringLiteral("The lists of the progress notes screen"), zshared::ChooseThePatientAgain(), window());
        throw;
    }
}

void CFormVisitInfoModule::LoadVisitHistory()
{
    CDlgProgress progress;
    progress.Open(QStringLiteral("Reading Patient database"), CDlgProgress::Showing::WhenWorkIsLong);

    m_pGrid->removeAllRows();
    m_changedRows.clear();
    m_readRows.clear();
    m_nSelectedRow = -1;
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset rows = patientNotes(db, m_strPatientId);
        const int total = rows.count();
        QList<QVariantList> patientRows;
        int done = 0;
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext(), ++done) {
            // Identifiers are compared exactly: jd000012 is not JD000012.
            if (!m_strPatientId.isEmpty() && rows.text(QStringLiteral("ID")) == m_strPatientId) {
                QVariantList cells;
                for (int c = 0; c < GridColumns; ++c)
                    cells.append(QString());
                for (int t = 0; t < visitColumns().size(); ++t)
                    cells[GridOfTableColumn[t]] = rows.text(visitColumns().at(t));
                patientRows.append(cells);
                m_readRows.append(zshared::RowAsRead::textsOf(rows, visitColumns()));
            }
            progress.DrawProgress(total, done);
        }
        m_pGrid->addRows(patientRows);
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e, {QStringLiteral("Error in Save routine"), UnhandledExceptions},
                                   QStringLiteral("The patient's progress notes"), zshared::ChooseThePatientAgain(),
                                   window());
        throw;
    }
    for (int r = 0; r < m_pGrid->rowCount(); ++r)
        m_pGrid->setRowHeading(r, QString::number(r + 1));
    for (int c = 0; c < GridColumns; ++c)
        if (GridColumnResources[c].widthAfterLoad >= 0)
            m_pGrid->setColumnWidth(c, GridColumnResources[c].widthAfterLoad);
}

// ---- writing

void CFormVisitInfoModule::OnClickSave()
{
    SaveNotes();
}

bool CFormVisitInfoModule::SaveNotes(const std::function<void(const std::exception &)> &tellFailure, bool withVisit)
{
    // The cursor may still be in a box (a question answered without leaving
    // it): a date, doctor or reason typed that is none is refused here too.
    if (!m_pDate->settle() || !SettleDoctor() || !SettleReason())
        return false;
    // The current visit section holds a visit being written when it shows
    // anything else than it did after the last load or save.
    const bool visit = withVisit && VisitChanged();
    ExchangeNotes(true);
    if (visit) {
        m_strVisitDate = m_pDate->text();
        m_strDoctor = ListText(m_pDoctor);
        m_strOffice = m_pOffice->text();
        m_strVisitType = m_pVisitType->text();
        m_strReason = m_pReason->text();
        if (m_strVisitDate.isEmpty()) {
            messageBox(QStringLiteral("Please a date"));
            return false;
        }
    }

    bool rewritten = false;
    bool added = false;
    m_changedElsewhere.clear();
    try {
        // The changed notes and the new visit with its number go in
        // together or not at all.
        zdb::Database db = Host()->OpenDatabase();
        zdb::Transaction transaction(db);
        // A patient deleted at another workstation gets no notes.
        zshared::RequirePatient(db, m_strPatientId);
        if (m_bRewriteRows)
            RewriteChangedRows(db);
        if (visit)
            AddVisit(db);
        transaction.commit();
        rewritten = m_bRewriteRows;
        added = visit;
    } catch (const zshared::PatientRemovedError &e) {
        zshared::ReportFailure(e, QString());
        m_bRewriteRows = false;
        return false;
    } catch (const std::exception &e) {
        // Nothing was stored (one transaction): the visit being written and
        // the changed notes stay on the screen, and Save stores them.
        if (tellFailure)
            tellFailure(e);
        else
            zshared::ReportNotSaved(e, {QString(), UnhandledExceptions}, QStringLiteral("The progress notes"),
                                    window());
        return false;
    }
    m_bRewriteRows = false;
    if (added) {
        // The current visit is stored: the section starts the next one. A
        // note changed from the grid leaves the visit being written alone.
        m_strNotes.clear();
        ExchangeNotes(false);
        m_shown.markUnchanged();
    }
    Host()->RaiseChangeFlags();

    if (rewritten || added) {
        try {
            LoadVisitHistory();
        } catch (const std::exception &) {
            // Told by the reader.
        }
    } else {
        messageBox(NoNewInformation);
    }
    zshared::TellChangedElsewhere(std::exchange(m_changedElsewhere, {}));
    return true;
}

void CFormVisitInfoModule::AddVisit(zdb::Database &db)
{
    const std::optional<qint64> n = zshared::RaiseInvoiceCount(db);
    if (!n)
        throw zdb::DbError(zdb::DbError::Unspecified,
                           QStringLiteral("The Configuration table has no row: no visit number can be given."));
    db.addRow(VisitHistory, visitColumns(),
              {m_strPatientId, VisitNumber(m_strPatientId, *n), m_strVisitDate, m_strDoctor, m_strVisitType,
               m_strReason, storedNote(m_strNotes), m_strOffice});
}

void CFormVisitInfoModule::RewriteChangedRows(zdb::Database &db)
{
    if (m_changedRows.isEmpty() || m_strPatientId.isEmpty())
        return;
    // Each changed grid row goes to the table row it was read from: the
    // patient's rows with its visit number, taken in the same order as the
    // grid took them (a number is given once, but nothing enforces it).
    QHash<QString, QList<int>> gridRowsOfNumber;
    for (int r = 0; r < m_pGrid->rowCount(); ++r)
        gridRowsOfNumber[m_pGrid->text(r, ColNumber)].append(r);
    QHash<QString, int> seen;
    zdb::Recordset rows = patientNotes(db, m_strPatientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (rows.text(QStringLiteral("ID")) != m_strPatientId)
            continue;
        const QString number = rows.text(QStringLiteral("Visit Number"));
        const int occurrence = seen[number]++;
        const QList<int> gridRows = gridRowsOfNumber.value(number);
        if (occurrence >= gridRows.size() || !m_changedRows.contains(gridRows.at(occurrence)))
            continue;
        const int g = gridRows.at(occurrence);
        QVariantList values;
        for (int t = 0; t < visitColumns().size(); ++t)
            values.append(m_pGrid->text(g, GridOfTableColumn[t]));
        // Only what was changed here goes over the row: another
        // workstation's change of the note's other fields stays.
        const QStringList read = m_readRows.value(g);
        zshared::RowAsRead(visitColumns(), read, QVariantList(read.cbegin(), read.cend()))
            .write(rows, visitColumns(), values, &m_changedElsewhere);
    }
}

void CFormVisitInfoModule::DeleteVisit(int row)
{
    const QString number = m_pGrid->text(row, ColNumber);
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset rows = patientNotes(db, m_strPatientId);
        if (!m_strPatientId.isEmpty() && !number.isEmpty()) {
            for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
                if (rows.text(QStringLiteral("ID")) == m_strPatientId
                    && rows.text(QStringLiteral("Visit Number")) == number) {
                    rows.deleteCurrent();
                    break;
                }
            }
        }
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), UnhandledExceptions);
        return;
    }
    try {
        LoadVisitHistory();
    } catch (const std::exception &) {
        // Told by the reader.
    }
}

// ---- commands

void CFormVisitInfoModule::OnClickCancel()
{
    // A visit being written is not dropped unasked (a save asked for that
    // failed keeps it on the screen).
    if (!PromptToLeave())
        return;
    SelectQuietly(m_pDoctor, NoIndex);
    SelectQuietly(m_pVisitType, NoIndex);
    m_strNotes.clear();
    ExchangeNotes(false);
    m_shown.markUnchanged();
    hide();
}

void CFormVisitInfoModule::EditNote(int row)
{
    try {
        const QString note = m_pGrid->text(row, ColNote);
        if (note.isEmpty())
            return;
        CDlgNote dialog(this);
        dialog.m_strNote = shownNote(note);
        // The note is stored by the dialog's Save, before it closes: a save
        // that fails keeps the dialog open with what was typed, and the
        // grid as it was.
        dialog.store = [&] {
            // Read and closed with Save unchanged: nothing to store.
            if (dialog.m_strNote == shownNote(note))
                return true;
            const bool rowWasChanged = m_changedRows.contains(row);
            m_pGrid->setValue(row, ColNote, storedNote(dialog.m_strNote));
            m_changedRows.insert(row);
            const bool rewriteRows = m_bRewriteRows;
            m_bRewriteRows = true;
            // The note alone: a visit being written waits for its own Save.
            const bool saved = SaveNotes(
                [&](const std::exception &e) {
                    zshared::ReportNotSaved(
                        e, {QStringLiteral(" Error in viewing the visit history note"), UnhandledExceptions},
                        QStringLiteral("The note"), &dialog);
                },
                false);
            if (!saved) {
                m_bRewriteRows = rewriteRows;
                m_pGrid->setValue(row, ColNote, note);
                if (!rowWasChanged)
                    m_changedRows.remove(row);
            }
            return saved;
        };
        dialog.DoModal();
    } catch (const std::exception &) {
        messageBox(QStringLiteral(" Error in viewing the visit history note"));
    }
}

void CFormVisitInfoModule::OnClickDelete()
{
    if (m_nSelectedRow < 0) {
        messageBox(QStringLiteral(
            "Please select a row in the history table, by clicking in the number column,\nthen proceed."));
        ResetGridSelection();
        return;
    }
    try {
        if (!Host()->ConfirmErase(this, QStringLiteral("You about to permanently remove a patient record from the "
                                                       "database.\n\n Need to have Administrative access level to "
                                                       "proceed."))) {
            ResetGridSelection();
            return;
        }
        DeleteVisit(m_nSelectedRow);
    } catch (const std::exception &) {
        // Each step told its own failure.
    }
}

void CFormVisitInfoModule::OnClickPrint()
{
    try {
        // Never a document of a patient deleted at another workstation.
        const QString path = zshared::WritePatientFiles(Host()->DataFolder(), m_strPatientId, [this] {
                                 return QStringList{WriteVisitPdf()};
                             }).value(0);
        zui::openDocument(path, Host()->DataFolder(), QStringLiteral("PDF Reader was not found to open the report."),
                          this);
    } catch (const zshared::PatientRemovedError &e) {
        zshared::ReportFailure(e, QString());
    } catch (const std::exception &) {
        // The writer and the database reader told their failures.
    }
}

QString CFormVisitInfoModule::WriteVisitPdf()
{
    ExchangeNotes(true);
    QString lastName;
    QString mi;
    QString firstName;
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset patient = db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"),
                                             m_strPatientId);
        if (!patient.isEOF()) {
            lastName = patient.text(QStringLiteral("LastName"));
            mi = patient.text(QStringLiteral("MI"));
            firstName = patient.text(QStringLiteral("FirstName"));
        }
    } catch (const zdb::DbError &e) {
        zshared::ReportFailure(e, QString());
        throw;
    }
    // The current visit has no number until it is saved.
    const QStringList visit{m_strPatientId,   QString(),  m_pDate->text(), m_pDoctor->text(), m_pVisitType->text(),
                            m_strReason,      m_strNotes, lastName,        mi,                firstName};
    // One file per patient, replaced by each print.
    const QString path = zshared::patientReportFile(Host()->DataFolder(), m_strPatientId, QStringLiteral("_Visit.pdf"));
    CPdfReport report(Host()->DataFolder());
    report.WriteProgressNotes(path, visit);
    return path;
}

// ---- control events

void CFormVisitInfoModule::OnDoctorSelected()
{
    m_nDoctorIndex = m_pDoctor->currentIndex();
    m_strDoctor = ListText(m_pDoctor);
}

void CFormVisitInfoModule::OnDoctorKeyDown(int &keyCode, int &)
{
    if (keyCode != VirtualKey::Return)
        return;
    m_nDoctorIndex = m_pDoctor->findItem(m_pDoctor->text(), 0, 0, Qt::CaseSensitive);
    if (m_nDoctorIndex >= 0) {
        m_pDoctor->setCurrentIndex(m_nDoctorIndex);
        m_strDoctor = ListText(m_pDoctor);
    }
}

void CFormVisitInfoModule::OnDoctorLeft()
{
    // Left while the window goes or waits behind another: the typing stays
    // to be settled when the box is left for good, or by Save.
    if (zui::canTellRefusal(m_pDoctor))
        SettleDoctor();
}

bool CFormVisitInfoModule::SettleDoctor()
{
    // A doctor typed in full (or completed by the box) is chosen on leaving
    // as by Enter: Tab never drops the name the box shows.
    const QString typed = m_pDoctor->text();
    const int entry = m_pDoctor->findItem(typed, 0, 0, Qt::CaseSensitive);
    const bool refused = entry < 0 && !typed.trimmed().isEmpty() && typed != m_strDoctor;
    if (entry >= 0 && entry != m_nDoctorIndex)
        m_nDoctorIndex = entry;
    SelectQuietly(m_pDoctor, m_nDoctorIndex);
    m_strDoctor = ListText(m_pDoctor);
    // Another name is told in a message, not in a note that the Tab closes,
    // while the box shows the doctor it keeps; the cursor goes back to it.
    if (refused)
        zui::tellRefusedText(m_pDoctor, zshared::WithStaffListHint(zshared::PatientRecords::NoSuchDoctorText(typed),
                                                                   m_pDoctor->count() == 0, CEmployeeList::Doctors()));
    return !refused;
}

void CFormVisitInfoModule::OnOfficeSelected()
{
    m_nOfficeIndex = m_pOffice->currentIndex();
    m_strOffice = m_pOffice->text();
}

void CFormVisitInfoModule::OnVisitTypeSelected()
{
    m_strVisitType = m_pVisitType->text();
}

void CFormVisitInfoModule::OnReasonSelected()
{
    m_nReasonIndex = m_pReason->currentIndex();
    m_strReason = m_pReason->text();
}

void CFormVisitInfoModule::OnReasonKeyDown(int &keyCode, int &)
{
    if (keyCode != VirtualKey::Return)
        return;
    const QString typed = ListText(m_pReason);
    if (typed.isEmpty())
        return;
    const int found = m_pReason->findItem(typed, 0, 0, Qt::CaseSensitive);
    // Enter on a reason that is no entry is refused as leaving the box is:
    // it would otherwise be kept for the print but stored as no reason.
    if (found < 0) {
        keyCode = 0;
        SettleReason();
        return;
    }
    m_strReason = typed;
    m_nReasonIndex = found;
    m_pReason->setCurrentIndex(m_nReasonIndex);
}

QString CFormVisitInfoModule::NoSuchReasonText(const QString &typed) const
{
    const QString refused = QStringLiteral(
                                "\"%1\" is none of the consultation reasons of the list: choose one from it.")
                                .arg(typed.trimmed());
    if (m_pReason->count() > 0)
        return refused;
    return refused
           + QStringLiteral("\n\nThe list is empty: the consultation reasons are set up in General Setup "
                            "(Consultation Reasons).");
}

void CFormVisitInfoModule::OnReasonLeft()
{
    if (zui::canTellRefusal(m_pReason))
        SettleReason();
}

bool CFormVisitInfoModule::SettleReason()
{
    // A reason of the list typed in full and left with Tab is chosen as
    // Enter chooses it; another text is told in a message while the box
    // shows the reason it keeps, never stored as none.
    const QString typed = m_pReason->text();
    const int entry = m_pReason->findItem(typed, 0, 0, Qt::CaseSensitive);
    const QString kept = m_nReasonIndex >= 0 ? m_pReason->itemText(m_nReasonIndex) : QString();
    const bool refused = entry < 0 && !typed.trimmed().isEmpty() && typed != kept;
    if (entry >= 0 && entry != m_nReasonIndex) {
        m_nReasonIndex = entry;
        m_strReason = m_pReason->itemText(entry);
    }
    if (m_nReasonIndex < 0)
        m_nReasonIndex = NoIndex;
    SelectQuietly(m_pReason, m_nReasonIndex);
    if (refused)
        zui::tellRefusedText(m_pReason, NoSuchReasonText(typed));
    return !refused;
}

void CFormVisitInfoModule::OnDateChanged()
{
    m_strVisitDate = m_pDate->text();
}

void CFormVisitInfoModule::OnGridCellClicked(int row, int column)
{
    if (row >= 0 && column == ColNote)
        EditNote(row);
}

void CFormVisitInfoModule::OnGridRowSelected(int row)
{
    m_nSelectedRow = row;
}

void CFormVisitInfoModule::OnGridRowDeselected()
{
    m_nSelectedRow = -1;
}

// ---- helpers

void CFormVisitInfoModule::ExchangeNotes(bool save)
{
    if (save) {
        m_strNotes = m_pNotes->toPlainText();
        return;
    }
    m_pNotes->setPlainText(m_strNotes);
}

QString CFormVisitInfoModule::ListText(const PvComboBox *list)
{
    return ztext::withoutTrailingBlanks(list->text());
}

void CFormVisitInfoModule::SelectQuietly(PvComboBox *list, int index)
{
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

void CFormVisitInfoModule::ResetGridSelection()
{
    m_pGrid->clearSelection();
    m_nSelectedRow = -1;
}
