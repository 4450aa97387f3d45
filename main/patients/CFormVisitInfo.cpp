#include "main/patients/CFormVisitInfo.h"


#include "main/office/CDlgCodes.h"
#include "platform/ui/HorizontalUpDown.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/KeyRefusal.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Text3DLabel.h"
#include "platform/ui/VirtualKey.h"
#include "shared/controls/ButtonPictures.h"
#include "shared/dialogs/CDlgProgress.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ConfigurationCounter.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QPlainTextEdit>

#include <algorithm>
#include <utility>

using namespace zui;

// Template 156 (no caption). The up-down control 1137 is made by the form.
static const DialogResource Visit156{
    156, QString(), 418, 274,
    {
        {1029, ControlKind::Text3D, QStringLiteral("Visit History"), 0, 0, 408, 11, Hidden},
        {1274, ControlKind::DataTable, QStringLiteral("Status (Patient Code)"), 7, 12, 256, 29},
        {1273, ControlKind::DataTable, QStringLiteral("Visit Information"), 7, 46, 255, 187},
        {-1, ControlKind::GroupBox, QStringLiteral("Visit History"), 269, 13, 142, 40},
        {1297, ControlKind::Text3D, QString(), 279, 22, 123, 11},
        {1137, ControlKind::Custom, QString(), 279, 37, 123, 13},
        {-1, ControlKind::Static, QStringLiteral("Notes "), 275, 55, 22, 8},
        {1073, ControlKind::MultiEdit, QString(), 269, 66, 142, 167, WantReturn | VScroll | Border},
        {1053, ControlKind::PictureButton, QStringLiteral("Cancel"), 7, 234, 74, 25},
        {1066, ControlKind::PictureButton, QStringLiteral("Delete"), 91, 234, 74, 25},
        {1092, ControlKind::PictureButton, QStringLiteral("Add Codes"), 175, 234, 74, 25},
        {1091, ControlKind::PictureButton, QStringLiteral("Add New"), 259, 234, 74, 25},
        {1052, ControlKind::PictureButton, QStringLiteral("Save"), 343, 234, 74, 25},
        {1065, ControlKind::DataTable, QString(), 348, 7, 63, 18, Hidden},
    }};

// What the screen listens to: control, event, handler. A key in a grid
// and a changed cell mark the record changed (Enter, Up and Down move on
// like Tab); the notes' changes likewise.
using V = CFormVisitInfo;
const EventTable<V> V::Events{
    {V::IDC_SAVE, &PictureButton::mouseUp, &V::OnClickSave},
    {V::IDC_CANCEL, &PictureButton::mouseUp, &V::OnClickCancel},
    {V::IDC_ADD_NEW, &PictureButton::mouseUp, &V::OnClickAddNew},
    {V::IDC_DELETE, &PictureButton::mouseUp, &V::OnClickDelete},
    {V::IDC_ADD_CODES, &PictureButton::mouseUp, &V::OnClickAddCodes},
    {V::IDC_RECORD_GRID, &DataTable::keyPressed, &V::OnGridKey},
    {V::IDC_STATUS_GRID, &DataTable::keyPressed, &V::OnGridKey},
    {V::IDC_RECORD_GRID, &DataTable::editEnded, &V::OnCellEdit},
    {V::IDC_RECORD_STEP, &zui::HorizontalUpDown::deltaPos, &V::OnRecordStep},
};

namespace {

const QString VisitTable = QStringLiteral("VisitInformation");
const QString DateMask = QStringLiteral("MM/DD/YYYY");
const QString CancelationList = QStringLiteral("yes\tno\t ");

const char *const RecordHeadings[CFormVisitInfo::RecordRowCount] = {
    "Office", "Doctor", "Consultant", "Payment Type", "Reason For Consultation\n(Patient Type)",
    "Initial Consultation Date", "Diagnosis# 1", "Diagnosis# 2", "Diagnosis# 3", "Diagnosis# 4", "Diagnosis# 5",
    "Procedure Booking Date", "Procedure Date", "Procedure# 1", "Procedure# 2", "Procedure# 3", "Procedure# 4",
    "Procedure# 5"};
const char *const StatusHeadings[CFormVisitInfo::StatusRowCount] = {
    "First  Follow up Note", "Second Follow up Note", "Third  Follow up Note", "Status", "Cancelation", "Reason"};
// The follow-up notes, the cancelation mark and its reason are carried
// with the record in rows too low to be seen; only Status shows.
const int StatusHeights[CFormVisitInfo::StatusRowCount] = {1, 1, 1, 20, 1, 1};

// Where the cells of a visit stand in a row of the visit list.
constexpr int NumberCell = 1;
constexpr int FirstRecordCell = 2;
constexpr int FirstStatusCell = 20;
constexpr int NotesCell = 26;

bool isDateRow(int row)
{
    return row == CFormVisitInfo::RowInitialConsultation || row == CFormVisitInfo::RowProcedureBooked
           || row == CFormVisitInfo::RowProcedureDate;
}

bool isDiagnosisRow(int row)
{
    return row >= CFormVisitInfo::RowDiagnosis1 && row <= CFormVisitInfo::RowDiagnosis5;
}

bool isProcedureRow(int row)
{
    return row >= CFormVisitInfo::RowProcedure1 && row <= CFormVisitInfo::RowProcedure5;
}

// A cell's value as it is written: its text, or no value for an empty cell.
QVariant storedValue(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return {};
    return cell.toString();
}

// A stored date as the date cells hold it; a text that is no date stays as it is.
QVariant shownDate(const QVariant &stored)
{
    const QDateTime date = zdb::parseDateText(stored.toString());
    return date.isValid() ? QVariant(date.date()) : stored;
}

} // namespace

const QStringList &CFormVisitInfo::columnNames()
{
    static const QStringList names = {
        QStringLiteral("ID"),
        QStringLiteral("Number"),
        QStringLiteral("Office"),
        QStringLiteral("Doctor"),
        QStringLiteral("Consultant"),
        QStringLiteral("Payment Type"),
        QStringLiteral("Reason For Consultation"),
        QStringLiteral("Date of Initial Consultation"),
        QStringLiteral("Diagnosis# 1"),
        QStringLiteral("Diagnosis# 2"),
        QStringLiteral("Diagnosis# 3"),
        QStringLiteral("Diagnosis# 4"),
        QStringLiteral("Diagnosis# 5"),
        QStringLiteral("Date of Procedure Booked"),
        QStringLiteral("Date of Procedure Services Performed"),
        QStringLiteral("Procedure# 1"),
        QStringLiteral("Procedure# 2"),
        QStringLiteral("Procedure# 3"),
        QStringLiteral("Procedure# 4"),
        QStringLiteral("Procedure# 5"),
        QStringLiteral("First  Follow up Note"),
        QStringLiteral("Second Follow up Note"),
        QStringLiteral("Third  Follow up Note"),
        QStringLiteral("Status"),
        QStringLiteral("Cancelation"),
        QStringLiteral("Reason"),
        QStringLiteral("Notes"),
    };
    return names;
}

CFormVisitInfo::CFormVisitInfo()
{
    setObjectName(QStringLiteral("Visit History"));
}

CFormVisitInfo::~CFormVisitInfo() = default;

void CFormVisitInfo::OnInitialUpdate()
{
    DialogBuilder::build(this, Visit156);
    // The horizontal arrows take the place the template keeps for them.
    QWidget *place = control<QWidget>(this, IDC_RECORD_STEP);
    auto *arrows = new zui::HorizontalUpDown(this);
    arrows->setGeometry(place->geometry());
    arrows->stackUnder(place);
    delete place;
    arrows->setObjectName(QString::number(IDC_RECORD_STEP));
    arrows->show();

    bindControl(this, IDC_RECORD_STEP, m_pRecordStep);
    bindControls<DataTable>(
        this, {{IDC_STATUS_GRID, &m_pStatusGrid}, {IDC_RECORD_GRID, &m_pRecordGrid}, {IDC_VISIT_LIST, &m_pVisitList}});
    bindControls<Text3DLabel>(this, {{IDC_RECORD_LABEL, &m_pRecordLabel}, {IDC_CAPTION, &m_pCaption}});
    bindControl(this, IDC_NOTES, m_pNotes);
    // The visit list holds the patient's stored records, and the arrows
    // choose the one shown: neither is what the screen shows of a record.
    m_shown.leaveOut(m_pVisitList);
    m_shown.leaveOut(m_pRecordStep);
    bindControls<PictureButton>(this, {{IDC_CANCEL, &m_pCancel},
                                       {IDC_DELETE, &m_pDelete},
                                       {IDC_ADD_CODES, &m_pAddCodes},
                                       {IDC_ADD_NEW, &m_pAddNew},
                                       {IDC_SAVE, &m_pSave}});

    m_pCaption->hide();
    m_pRecordLabel->setBold(true);
    m_pRecordLabel->setTextColor(QColor(0, 0, 128));
    m_pCancel->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Cancel));
    m_pDelete->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Delete));
    m_pAddCodes->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Codes));
    m_pAddNew->setPicture(zshared::buttonPicture(zshared::ButtonPicture::New));
    m_pSave->setPicture(zshared::buttonPicture(zshared::ButtonPicture::Save));

    // One value column under the grid's caption, a row per field.
    const struct { DataTable *grid; int rows; int headingWidth; const char *caption; } grids[] = {
        {m_pStatusGrid, StatusRowCount, 150, "Status (Patient Code)"},
        {m_pRecordGrid, RecordRowCount, 150, "Visit Information"},
    };
    for (const auto &g : grids) {
        g.grid->setColumnCount(1);
        g.grid->setColumnHeading(0, QLatin1String(g.caption));
        g.grid->setRowCount(g.rows);
        g.grid->setRowHeadingWidth(g.headingWidth);
        g.grid->setHeadingHeight(17);
    }
    m_pRecordGrid->setDefaultRowHeight(15);
    // The box takes no more than the table keeps; a stored note is shown whole.
    DialogBuilder::limitPlainText(m_pNotes, NotesLimit, [this] { return m_bFillingNotes; });
    connectEvents(this, Events);
}

// ---- the screen contract

void CFormVisitInfo::Initialize(CFormHost *host)
{
    CHostedForm::Initialize(host);
    try {
        for (int r = 0; r < RecordRowCount; ++r)
            m_pRecordGrid->setRowHeading(r, QLatin1String(RecordHeadings[r]));
        m_pRecordGrid->setRowHeight(RowReason, 30);
        for (int r = 0; r < StatusRowCount; ++r) {
            m_pStatusGrid->setRowHeading(r, QLatin1String(StatusHeadings[r]));
            m_pStatusGrid->setRowHeight(r, StatusHeights[r]);
        }
        m_pStatusGrid->setCellList(RowCancelation, 0, CancelationList);
        for (int r : {int(RowInitialConsultation), int(RowProcedureBooked), int(RowProcedureDate)})
            m_pRecordGrid->setCellMask(r, 0, DateMask);

        BuildStaffLists();
        LoadLookupLists();

        m_pRecordGrid->setRowBold(RowReason, true);
        m_pRecordGrid->setRowBold(RowInitialConsultation, true);
        m_pStatusGrid->setRowBold(RowStatus, true);
        PutListsIntoCells();

        m_pVisitList->reset();
        m_pVisitList->setColumnCount(ColumnCount);
    } catch (...) {
        if (!zshared::OneReadFailureMessage::Told())
            messageBox(QStringLiteral("Error in setting up Visit-Info module."));
    }
}

void CFormVisitInfo::SetupID(const QString &patientId)
{
    CancelEdits();
    try {
        if (patientId != m_strPatientId) {
            m_nCurrentRecord = -1;
            m_nRecordCount = 0;
            m_strPatientId = patientId;
            ClearRecord();
        }
        SetupVisitHistory(m_nCurrentRecord);
    } catch (...) {
        // Told by the operation that failed.
    }
    m_shown.markUnchanged();
}

void CFormVisitInfo::AdjustLayout()
{
    // The screen keeps the layout of its template.
}

void CFormVisitInfo::SaveChangesPrompt()
{
    if (!AskToSave())
        KeepScreen();
}

bool CFormVisitInfo::AskToSave()
{
    // A failed save keeps the changes, unsaved.
    return AskToSaveChanges(QStringLiteral("Save changes to Visit information ?"), [this] { return Save(); });
}

// ---- records

void CFormVisitInfo::SetupVisitHistory(int record)
{
    try {
        ReadVisitRecords();
        if (record == -1) {
            m_nCurrentRecord = m_nRecordCount;
            if (m_nRecordCount > 0)
                ShowRecord(m_nRecordCount - 1);
            else
                m_bNewRecord = true;
        } else if (m_nCurrentRecord > 0 && m_nRecordCount > 0) {
            // Records deleted on another workstation meanwhile: the last one left.
            m_nCurrentRecord = std::min(m_nCurrentRecord, m_nRecordCount);
            ShowRecord(m_nCurrentRecord - 1);
        } else if (m_nCurrentRecord > 0) {
            // Every record went on another workstation.
            ClearRecord();
            m_nCurrentRecord = 0;
            m_bNewRecord = true;
        }
        ShowRecordLabel();
        ShowNotes();
    } catch (...) {
        if (!zshared::OneReadFailureMessage::Told())
            messageBox(QStringLiteral("Error in SetupVisitHistory  *** Visit Information *** "));
        throw;
    }
}

void CFormVisitInfo::ShowRecord(int row)
{
    m_strVisitNumber = m_pVisitList->value(row, NumberCell).toString();
    for (int r = 0; r < RecordRowCount; ++r) {
        const QVariant cell = m_pVisitList->value(row, FirstRecordCell + r);
        m_pRecordGrid->setValue(r, 0, isDateRow(r) ? shownDate(cell) : cell);
    }
    for (int r = 0; r < StatusRowCount; ++r)
        m_pStatusGrid->setValue(r, 0, m_pVisitList->value(row, FirstStatusCell + r));
    m_strNotes = m_pVisitList->value(row, NotesCell).toString();
    ShowNotes();
    m_bNewRecord = false;
    // What a save writes over: only the fields typed here go, another
    // workstation's changes in the others stay.
    m_asRead = zshared::RowAsRead(columnNames(), m_readTexts.value(m_strVisitNumber), RecordValues());
}

void CFormVisitInfo::ClearRecord()
{
    m_asRead = zshared::RowAsRead();
    CancelEdits();
    for (int r = 0; r < RecordRowCount; ++r)
        m_pRecordGrid->setValue(r, 0, QString());
    for (int r = 0; r < StatusRowCount; ++r)
        m_pStatusGrid->setValue(r, 0, QString());
    m_strNotes.clear();
    ShowNotes();
}

void CFormVisitInfo::ShowRecordLabel()
{
    m_pRecordLabel->setCaption(QString::asprintf("  Record # %d  of %d ", m_nCurrentRecord, m_nRecordCount));
}

void CFormVisitInfo::ShowNotes()
{
    m_bFillingNotes = true;
    m_pNotes->setPlainText(m_strNotes);
    m_bFillingNotes = false;
}

// ---- the table

QString CFormVisitInfo::MakeVisitNumber(const QString &patientId, qint64 counter)
{
    return patientId + QLatin1Char('-') + QStringLiteral("%1").arg(counter, 6, 10, QLatin1Char('0'));
}

QString CFormVisitInfo::DateToStored(const QVariant &cell)
{
    QDate date;
    if (cell.typeId() == QMetaType::QDate || cell.typeId() == QMetaType::QDateTime)
        date = cell.toDate();
    else if (cell.isValid() && !cell.isNull())
        date = zdb::parseDateText(cell.toString().trimmed()).date();
    if (!date.isValid() || date.year() < 1900)
        return QString();
    return date.toString(QStringLiteral("MM dd yyyy"));
}

void CFormVisitInfo::ReadVisitRecords()
{
    CDlgProgress progress;
    progress.Open(QStringLiteral("Reading Patient database"), CDlgProgress::Showing::WhenWorkIsLong);
    try {
        zdb::Database db = Host()->OpenDatabase();
        zdb::Recordset rows = db.findRows(VisitTable, QStringLiteral("ID"), m_strPatientId);
        m_pVisitList->removeAllRows();
        m_readTexts.clear();
        m_nRecordCount = 0;
        const int total = rows.count();
        m_pVisitList->setRedraw(false);
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            QVariantList cells;
            for (const QString &column : columnNames())
                cells << storedValue(rows.value(column));
            m_pVisitList->addRow(cells);
            m_readTexts.insert(rows.text(QStringLiteral("Number")), zshared::RowAsRead::textsOf(rows, columnNames()));
            ++m_nRecordCount;
            progress.DrawProgress(total, m_nRecordCount);
        }
        m_pVisitList->setRedraw(true);
    } catch (const std::exception &e) {
        m_pVisitList->setRedraw(true);
        // Any other failure goes on to the history's set-up, whose line
        // names it.
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("Error in Getting data Base Info. ***Visit Info*** routine"),
                                    QStringLiteral("Error in SetupVisitHistory  *** Visit Information *** ")},
                                   QStringLiteral("The patient's visit records"), zshared::ChooseThePatientAgain(),
                                   window());
        throw;
    } catch (...) {
        m_pVisitList->setRedraw(true);
        throw;
    }
}

QVariantList CFormVisitInfo::RecordValues() const
{
    QVariantList values{m_strPatientId, m_strVisitNumber};
    for (int r = 0; r < RecordRowCount; ++r) {
        const QVariant cell = m_pRecordGrid->value(r, 0);
        values << (isDateRow(r) ? QVariant(DateToStored(cell)) : storedValue(cell));
    }
    for (int r = 0; r < StatusRowCount; ++r)
        values << storedValue(m_pStatusGrid->value(r, 0));
    values << m_pNotes->toPlainText();
    return values;
}

void CFormVisitInfo::SaveVisitRecord(bool newRecord)
{
    m_strNotes = m_pNotes->toPlainText();
    try {
        QVariantList values = RecordValues();

        zdb::Database db = Host()->OpenDatabase();
        // The number and the row are stored together: a save that fails uses
        // up no number, and two workstations never get the same one. A
        // patient deleted at another workstation gets no visit.
        zdb::Transaction transaction(db);
        zshared::RequirePatient(db, m_strPatientId);
        if (newRecord) {
            const std::optional<qint64> counter = zshared::RaiseInvoiceCount(db);
            if (!counter)
                throw zdb::DbError(zdb::DbError::Unspecified,
                                   QStringLiteral("The Configuration table has no row to number the visit."));
            const QString number = MakeVisitNumber(m_strPatientId, *counter);
            values[NumberCell] = number;
            db.addRow(VisitTable, columnNames(), values);
            transaction.commit();
            m_strVisitNumber = number;
            return;
        }
        // The row of this patient and visit, both compared exactly.
        zdb::Recordset rows = db.findRows(VisitTable, QStringLiteral("Number"), m_strVisitNumber);
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            if (rows.text(QStringLiteral("ID")) == m_strPatientId
                && rows.text(QStringLiteral("Number")) == m_strVisitNumber) {
                m_asRead.write(rows, columnNames(), values, &m_changedElsewhere);
                transaction.commit();
                return;
            }
        }
        throw zdb::DbError(zdb::DbError::RowGone, QStringLiteral("The visit record is no longer in the table."));
    } catch (const zdb::DbError &e) {
        if (dynamic_cast<const zshared::PatientRemovedError *>(&e))
            zshared::ReportFailure(e, QString());
        else if (e.code() == zdb::DbError::RowGone)
            messageBox(QStringLiteral("This visit record was deleted on another workstation.\n"
                                      "The changes were not saved."),
                       MbOk | MbIconExclamation);
        // Any other failure is told once by the save that called.
        throw;
    }
}

void CFormVisitInfo::DeleteVisitRecord()
{
    const QString routine = QStringLiteral("Error in Deleting Patient data ***VisitInfor*** routine");
    try {
        // A new record has neither a row nor a place in the visit list: the
        // number held is that of the record shown before it.
        if (!m_bNewRecord) {
            zdb::Database db = Host()->OpenDatabase();
            zdb::Recordset rows = db.findRows(VisitTable, QStringLiteral("Number"), m_strVisitNumber);
            for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
                if (rows.text(QStringLiteral("ID")) == m_strPatientId
                    && rows.text(QStringLiteral("Number")) == m_strVisitNumber) {
                    try {
                        rows.deleteCurrent();
                    } catch (const zdb::DbError &e) {
                        // Deleted on another workstation meanwhile: gone all the same.
                        if (e.code() != zdb::DbError::RowGone)
                            throw;
                    }
                    break;
                }
            }
            const int listed = m_pVisitList->findInColumn(NumberCell, m_strVisitNumber);
            if (listed >= 0)
                m_pVisitList->removeRow(listed);
        }
        m_nRecordCount = m_pVisitList->rowCount();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, routine);
        throw;
    }
}

// ---- the lists

void CFormVisitInfo::BuildStaffLists()
{
    m_doctors.clear();
    m_consultants.clear();
    if (Host()) {
        m_doctors = LookupList(Host()->Staff().Names(CEmployeeList::Doctors()));
        m_consultants = LookupList(Host()->Staff().Names(CEmployeeList::Consultants()));
    }
}

void CFormVisitInfo::LoadLookupLists()
{
    for (LookupList *list : {&m_statuses, &m_offices, &m_reasons, &m_paymentTypes, &m_diagnoses, &m_procedures})
        list->clear();
    try {
        zdb::Database db = Host()->OpenDatabase();
        const QString description = QStringLiteral("Description");
        m_statuses = LookupList::readValues(db, QStringLiteral("Status"), description);
        m_offices = LookupList::readValues(db, QStringLiteral("Office"), QStringLiteral("Types"));
        m_reasons = LookupList::readValues(db, QStringLiteral("ConsultationReason"), description, description);
        m_paymentTypes = LookupList::readValues(db, QStringLiteral("PaymentType"), description);
        m_diagnoses = LookupList::readCodes(db, QStringLiteral("Diagnosis"));
        m_procedures = LookupList::readCodes(db, QStringLiteral("Procedures"));
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(
            e, zshared::RoutineTexts(QStringLiteral("Error in reading status database (visitinfo)-status ")),
            QStringLiteral("The lists of the visit screen"), zshared::ReadAtTheNextStart(), window());
        throw;
    }
}

void CFormVisitInfo::PutListsIntoCells()
{
    m_pRecordGrid->setCellList(RowOffice, 0, m_offices.listText());
    m_pRecordGrid->setCellList(RowDoctor, 0, m_doctors.listText());
    m_pRecordGrid->setCellList(RowConsultant, 0, m_consultants.listText());
    // A staff list that stays empty says which titles it takes.
    zshared::ShowStaffListHint(m_pRecordGrid, RowDoctor, 0, m_doctors.isEmpty(), CEmployeeList::Doctors());
    zshared::ShowStaffListHint(m_pRecordGrid, RowConsultant, 0, m_consultants.isEmpty(), CEmployeeList::Consultants());
    m_pRecordGrid->setCellList(RowPaymentType, 0, m_paymentTypes.listText());
    m_pRecordGrid->setCellList(RowReason, 0, m_reasons.listText());
    for (int r = RowDiagnosis1; r <= RowDiagnosis5; ++r)
        m_pRecordGrid->setCellList(r, 0, m_diagnoses.listText());
    for (int r = RowProcedure1; r <= RowProcedure5; ++r)
        m_pRecordGrid->setCellList(r, 0, m_procedures.listText());
    m_pStatusGrid->setCellList(RowStatus, 0, m_statuses.listText());
}

void CFormVisitInfo::OnCellEdit(int row, int)
{
    const LookupList *list = nullptr;
    QString message;
    if (row == RowOffice)
        list = &m_offices;
    else if (row == RowPaymentType)
        list = &m_paymentTypes;
    else if (row == RowReason)
        list = &m_reasons;
    else if (row == RowDoctor) {
        list = &m_doctors;
        // An empty list also says which title it takes.
        message = zshared::WithStaffListHint(
            QStringLiteral("Doctors names cannot be modified here.\nPlease go to the Administration leaf and use "
                           "the\n Employees selection to add or modify this information."),
            m_doctors.isEmpty(), CEmployeeList::Doctors());
    } else if (row == RowConsultant) {
        list = &m_consultants;
        message = zshared::WithStaffListHint(
            QStringLiteral("Consultants names cannot be modified here.\nPlease go to the Administration leaf "
                           "and use the\n Employees selection to add or modify this information."),
            m_consultants.isEmpty(), CEmployeeList::Consultants());
    } else if (isDiagnosisRow(row)) {
        list = &m_diagnoses;
        message = QStringLiteral("Diagnosis  cannot be modified here.\nPlease use the Add/Modify Code button.\n");
    } else if (isProcedureRow(row)) {
        list = &m_procedures;
        message = QStringLiteral("Procedures  cannot be modified here.\nPlease use the Add/Modify Code button.\n");
    }
    if (!list)
        return;   // a date cell
    const QString text = m_pRecordGrid->value(row, 0).toString();
    if (text.isEmpty())
        return;
    const QString entry = list->match(text);
    if (!entry.isEmpty()) {
        // The entry's own letters.
        m_pRecordGrid->setValue(row, 0, entry);
        return;
    }
    // Offices, payment types and reasons may be new: they are added at save.
    if (message.isEmpty())
        return;
    // The cell gets back what it held before the edit (never emptied of a
    // doctor or code it had), and the cursor goes back to it.
    m_pRecordGrid->setValue(row, 0, m_pRecordGrid->valueBeforeEdit(row, 0));
    m_pRecordGrid->setCurrentCell(row, 0);
    zui::tellRefusedText(m_pRecordGrid, message);
}

void CFormVisitInfo::SaveDataBaseInfo_Setup()
{
    struct Addition
    {
        DataTable *grid;
        int row;
        LookupList *list;
        QString table;
        QString column;
    };
    const QString description = QStringLiteral("Description");
    const Addition additions[] = {
        {m_pStatusGrid, RowStatus, &m_statuses, QStringLiteral("Status"), description},
        {m_pRecordGrid, RowOffice, &m_offices, QStringLiteral("Office"), QStringLiteral("Types")},
        {m_pRecordGrid, RowPaymentType, &m_paymentTypes, QStringLiteral("PaymentType"), description},
        {m_pRecordGrid, RowReason, &m_reasons, QStringLiteral("ConsultationReason"), description},
    };
    try {
        zdb::Database db = Host()->OpenDatabase();
        for (const Addition &a : additions) {
            const QString value = a.grid->value(a.row, 0).toString();
            // Whole values: a text that is only part of an entry is new.
            if (ztext::withoutTrailingBlanks(value).isEmpty() || a.list->contains(value))
                continue;
            db.addRow(a.table, {a.column}, {value});
            a.list->append(ztext::withoutTrailingBlanks(value));
            a.grid->setCellList(a.row, 0, a.list->listText());
        }
    } catch (const std::exception &) {
        // Told by the save that called.
        throw;
    }
}

// ---- commands

void CFormVisitInfo::CommitEdits()
{
    m_pRecordGrid->commitEdit();
    m_pStatusGrid->commitEdit();
}

void CFormVisitInfo::CancelEdits()
{
    m_pRecordGrid->cancelEdit();
    m_pStatusGrid->cancelEdit();
}

void CFormVisitInfo::OnClickSave()
{
    Save();
}

bool CFormVisitInfo::Save()
{
    CommitEdits();
    if (!HasUnsavedChanges())
        return true;
    // Typing stops at the limit, but a longer note stored elsewhere is shown
    // whole: it is refused, never stored cut, and stays for the user to
    // shorten.
    if (m_pNotes->toPlainText().size() > NotesLimit) {
        messageBox(QStringLiteral("Please enter no more than %1 characters.").arg(NotesLimit), MbOk | MbIconExclamation,
                   QString(), window());
        m_pNotes->setFocus(Qt::OtherFocusReason);
        return false;
    }
    bool recordStored = false;
    m_changedElsewhere.clear();
    try {
        const bool wasNew = m_bNewRecord;
        SaveVisitRecord(m_bNewRecord);
        recordStored = true;
        if (wasNew) {
            // The record has its row now: saving again after a failure below
            // changes that row instead of adding a second one.
            m_bNewRecord = false;
            m_nCurrentRecord = -1;
        }
        SaveDataBaseInfo_Setup();
        // Everything is stored: a history that cannot be read again now
        // tells that itself, once, and is no failed save.
        try {
            const zshared::OneReadFailureMessage once;
            SetupVisitHistory(m_nCurrentRecord);
        } catch (...) {
        }
        m_bNewRecord = false;
        m_shown.markUnchanged();
        Host()->RaiseChangeFlags();
        zshared::TellChangedElsewhere(std::exchange(m_changedElsewhere, {}), window());
        return true;
    } catch (const zshared::PatientRemovedError &) {
        // Told once already: the patient was deleted at another workstation.
        return false;
    } catch (const zdb::DbError &e) {
        // A record deleted at another workstation was told as such.
        if (e.code() != zdb::DbError::RowGone)
            TellSaveFailure(e, recordStored);
        return false;
    } catch (const std::exception &e) {
        TellSaveFailure(e, recordStored);
        return false;
    } catch (...) {
        messageBox(QStringLiteral("Error in saving new visit record ***Visit Info*** routine"));
        return false;
    }
}

void CFormVisitInfo::TellSaveFailure(const std::exception &error, bool recordStored)
{
    // Everything typed stays on the screen, still to be saved: Save writes
    // the record (again) and adds what its lists lack.
    // A database error of the record's write has no line of its own: the
    // save's names it.
    if (!recordStored) {
        zshared::ReportNotSaved(error,
                                {QStringLiteral("Error in saving new visit record ***Visit Info*** routine"),
                                 QStringLiteral("Error in saving visit information record *** visit info *** routine")},
                                QStringLiteral("The visit information"), window());
        return;
    }
    Host()->RaiseChangeFlags();
    messageBox(zshared::WithRoutineLine(
                   error,
                   zshared::RoutineTexts(QStringLiteral("Error in SaveDataBaseInfo_Setup *** visit info *** routine")),
                   QStringLiteral("The visit information was saved, but the new entries of its lists could not be "
                                  "added: %1.\n\nWhat you typed is still here: press Save again to add them.")
                       .arg(zshared::FailureReason(error))),
               MbOk | MbIconExclamation);
}

void CFormVisitInfo::OnClickCancel()
{
    try {
        CommitEdits();
        // A save asked for that failed keeps the screen with the changes.
        if (!PromptToLeave())
            return;
        hide();
    } catch (...) {
    }
}

void CFormVisitInfo::OnClickAddNew()
{
    // The record on show is not emptied away unasked.
    CommitEdits();
    if (!AskToSave())
        return;
    ClearRecord();
    m_bNewRecord = true;
    m_pRecordLabel->setCaption(QStringLiteral(" New Record "));
    m_shown.markUnchanged();
}

void CFormVisitInfo::OnClickDelete()
{
    CommitEdits();
    // The delete tells its own failure (its line first): the command's box
    // is for one nobody told.
    const zshared::OneReadFailureMessage once;
    try {
        if (!Host()->ConfirmErase(this, QStringLiteral("This command will permanently remove this record from the "
                                                       "database.\n\n Need to have Administrative access level to "
                                                       "proceed.")))
            return;
        DeleteVisitRecord();
        ClearRecord();
        if (m_nRecordCount > 0) {
            m_nCurrentRecord = m_nRecordCount;
            ShowRecord(m_nRecordCount - 1);
            ShowRecordLabel();
        } else {
            m_nCurrentRecord = -1;
            m_bNewRecord = true;
            m_pRecordLabel->setCaption(QStringLiteral(" New Record"));
        }
        ShowNotes();
        m_shown.markUnchanged();
        messageBox(QStringLiteral("Record deleted."));
    } catch (...) {
        if (!zshared::OneReadFailureMessage::Told())
            messageBox(QStringLiteral("The visit record could not be deleted."), MbOk | MbIconStop);
    }
}

void CFormVisitInfo::OnClickAddCodes()
{
    try {
        CDlgCodes codes(Host()->DataFolder(), window());
        if (codes.DoModal() == IdCancel)
            return;
        LoadLookupLists();
        PutListsIntoCells();
    } catch (...) {
        // Told by the lists' reading; the shown record stays as it is.
    }
}

void CFormVisitInfo::OnRecordStep(int step)
{
    if (m_nRecordCount <= 0)
        return;
    // Changes of the shown record are not dropped unasked.
    CommitEdits();
    // A save that failed keeps the changes on view.
    if (!AskToSave())
        return;
    try {
        // -1 the next record, up to the last; anything else the previous one, down to the first.
        m_nCurrentRecord = std::clamp(step == -1 ? m_nCurrentRecord + 1 : m_nCurrentRecord - 1, 1, m_nRecordCount);
        ShowRecord(m_nCurrentRecord - 1);
        ShowRecordLabel();
        ShowNotes();
        m_shown.markUnchanged();
    } catch (...) {
        messageBox(QStringLiteral("Error in reading the invoice records **** Charge History ******"));
    }
}

void CFormVisitInfo::OnGridKey(int &keyCode, int)
{
    if (keyCode == VirtualKey::Return || keyCode == VirtualKey::Up || keyCode == VirtualKey::Down)
        keyCode = VirtualKey::Tab;
}
