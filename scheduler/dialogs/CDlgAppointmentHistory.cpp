/*
 * Lists one patient's stored appointments in two grids, read afresh from the scheduler's tables at
 * each choice in the patient list. The constructor builds and binds the controls, DoModal fills
 * the list and runs the window, and a choice goes through OnSelChangePatient to one read for each
 * grid. Both reads pass a row filter to the same table walk, which returns a cause when it stops
 * early. The first such cause is kept in m_strStopped and passed on for the window title. The view
 * or m_strDataFolder has to be set before DoModal, which looks up the folder while building the
 * list.
 */
#include "scheduler/dialogs/CDlgAppointmentHistory.h"

#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/AppointmentLists.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/PvComboBox.h"
#include "platform/ui/WindowOwner.h"
#include "shared/dialogs/CDlgProgress.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <QDateTime>
#include <QResizeEvent>
#include <QLabel>
#include <QPushButton>

#include <functional>

using zui::ControlKind;

// Template 175; its caption is replaced when the dialog opens. The date
// pickers and the print button are kept hidden: there is no date filter
// and no printing here.
static const zui::DialogResource History175{
    175, QStringLiteral("Missed Appointments"), 460, 215,
    {
        {-1, ControlKind::Static, QStringLiteral("Select a Patient:  "), 4, 5, 60, 8},
        {1039, ControlKind::PvComboBox, QString(), 66, 3, 180, 12, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Office:"), 4, 19, 40, 8},
        {1031, ControlKind::DataTable, QString(), 4, 28, 452, 81, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Performed Procedures:"), 4, 113, 90, 8},
        {1032, ControlKind::DataTable, QString(), 4, 122, 452, 73, zui::ReadOnly},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 391, 199, 65, 14},
        {-1, ControlKind::Static, QStringLiteral("Starting Date :"), 250, 3, 45, 8, zui::Hidden},
        {1015, ControlKind::DateEdit, QString(), 296, 1, 52, 11, zui::Hidden},
        {-1, ControlKind::Static, QStringLiteral("Ending Date: "), 350, 3, 40, 8, zui::Hidden},
        {1016, ControlKind::DateEdit, QString(), 391, 1, 52, 11, zui::Hidden},
        {1017, ControlKind::PictureButton, QStringLiteral("Print"), 410, 199, 50, 15, zui::Hidden},
    }};

namespace {

// Row colours of the upper grid, chosen in SetupPersonalTable by the stored status text; rows with
// another status are white.
const QColor Confirmed(250, 250, 0);
const QColor Canceled(255, 100, 100);

// One walk through a table of the scheduler's database under the progress
// popup, handing every row to take. A failure is told; the grid keeps the
// rows taken so far and nothing is passed on. Returns why it stopped before
// its end (empty when it ran to its end).
QString readScheduleTable(const QString &dataFolder, const QString &table, const QString &message,
                          const std::function<void(const zdb::Recordset &)> &take)
{
    // The reserve, the database objects and the popup are locals of this block, so they are
    // destroyed before the handler below runs and the message is not shown over a popup still
    // open.
    try {
        // Room to tell a lack of memory and show what was read.
        zos::MemoryReserve room;
        zdb::Database db = zdb::Database::open(dataFolder, AppointmentTables::FileName);
        zdb::Recordset rows = db.openTable(table);
        CDlgProgress progress;
        progress.Open(message);
        // The count is taken once before the walk, and done goes up for rows that take leaves out
        // as well. With 200 records of which 3 are the patient's, the last call is
        // DrawProgress(200, 200).
        const int total = rows.count();
        int done = 0;
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            take(rows);
            progress.DrawProgress(total, ++done);
        }
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("Error in SetupPersonalTable (SearchDialog)"),
                                    QStringLiteral("Unhandle exceptions in SetupPersonalTable (SearchDialog)")},
                                   QStringLiteral("The appointments"), zshared::OpenTheWindowAgain());
        // The callers hand this text to keepStop, where an empty string means that the table was
        // read to its end.
        return zshared::StopCause(e);
    }
    return QString();
}

// The row's Date as a date value; an invalid one when it has none.
QDateTime appointmentDate(const zdb::Recordset &row)
{
    // The type is checked before converting, so a null or a value of another type gives an invalid
    // QDateTime. Both grid reads test isValid() and leave such rows out.
    const QVariant date = row.value(AppointmentTables::Column::Date);
    return date.typeId() == QMetaType::QDateTime ? date.toDateTime() : QDateTime();
}

// The row belongs to the patient: its Name is the identifier, exactly.
bool isPatients(const zdb::Recordset &row, const QString &patientId, const QString &patientName)
{
    // An empty identifier or name matches no row, so without a chosen patient both grids end up
    // empty. The name is only tested for being there; the comparison is on the identifier and
    // respects letter case.
    return !patientId.isEmpty() && !patientName.isEmpty() && !row.isNull(AppointmentTables::Column::Name)
           && row.text(AppointmentTables::Column::Name) == patientId;
}

} // namespace

using D = CDlgAppointmentHistory;
const zui::EventTable<D> D::Events{
    {D::IDC_OK, &QPushButton::clicked, &QDialog::accept},
    {D::IDC_PATIENT, &zui::PvComboBox::selectionChanged, &D::OnSelChangePatient},
};

// The order matters: the template has to be built before the controls can be bound by number, and
// the events are connected to the bound controls. The sizes are recorded last, as the layout that
// resizeEvent works from.
CDlgAppointmentHistory::CDlgAppointmentHistory(QWidget *parent)
    : CDlgModalBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    zui::DialogBuilder::build(this, History175);
    // The program makes it without a parent: it stays above the
    // scheduler's window all the same.
    if (!parent)
        zui::keepAboveOwner(this, [this]() -> QWidget * { return m_pView; });
    zui::bindControl(this, IDC_PATIENT, m_pPatient);
    zui::bindControls<zui::DataTable>(this, {{IDC_OFFICE, &m_pOffice}, {IDC_PROCEDURES, &m_pProcedures}});
    zui::connectEvents(this, Events);

    // Column positions are used by number: setColumnFormat here and the value lists passed to
    // addRow in SetupPersonalTable and ReadORAppointments follow this order. A column moved here
    // has to be moved there too.
    m_pOffice->addColumn(QStringLiteral("Status"), 95);
    m_pOffice->addColumn(QStringLiteral("Date"), 85);
    m_pOffice->addColumn(QStringLiteral("Doctor"), 160);
    m_pOffice->addColumn(QStringLiteral("Appt. Type"), 140);
    m_pOffice->addColumn(QStringLiteral("Reason"), 180);
    m_pOffice->setColumnFormat(1, QStringLiteral("MM/DD/YYYY"));
    m_pProcedures->addColumn(QStringLiteral("Date"), 85);
    m_pProcedures->addColumn(QStringLiteral("Doctor"), 200);
    m_pProcedures->addColumn(QStringLiteral("Procedure"), 375);
    m_pProcedures->setColumnFormat(0, QStringLiteral("MM/DD/YYYY"));
    // The grids take what the window grows by.
    setMinimumSize(size());
    // The size and the rectangles as built are kept for good. Each resize is computed from them
    // and not from the current layout, so rounding does not add up over many resizes.
    m_baseSize = size();
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        m_baseGeometry.insert(w, w->geometry());
    // The label has no number of its own in the template (-1), so it is found by its caption. If
    // the caption is changed there but not here, the pointer stays null and the label no longer
    // moves with the lower grid.
    m_pProceduresLabel = nullptr;
    for (auto *label : findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->text() == QLatin1String("Performed Procedures:"))
            m_pProceduresLabel = label;
    setSizeGripEnabled(true);
}

// Shares the added height between the two grids and gives both the whole added width. With a
// window 100 wider and 41 higher, top is 20: the upper grid grows by 20, the label and the lower
// grid move down by 20, the lower grid grows by the remaining 21, and OK moves by 100 and 41.
void CDlgAppointmentHistory::resizeEvent(QResizeEvent *event)
{
    CDlgModalBase::resizeEvent(event);
    // A resize that arrives before the constructor has recorded the rectangles has nothing to
    // start from and is left to the base class.
    if (m_baseGeometry.isEmpty())
        return;
    const int dw = qMax(0, width() - m_baseSize.width());
    const int dh = qMax(0, height() - m_baseSize.height());
    const int top = dh / 2;
    const auto place = [&](QWidget *w, int dx, int dy, int grow, int growHeight) {
        // Covers the label that was not found and a control that is not a direct child of the
        // window, whose rectangle was never recorded.
        if (!w || !m_baseGeometry.contains(w))
            return;
        const QRect r = m_baseGeometry.value(w);
        w->setGeometry(r.x() + dx, r.y() + dy, r.width() + grow, r.height() + growHeight);
    };
    place(m_pOffice, 0, 0, dw, top);
    place(m_pProceduresLabel, 0, top, 0, 0);
    place(m_pProcedures, 0, top, dw, dh - top);
    place(findChild<QWidget *>(QString::number(IDC_OK)), dw, dh, 0, 0);
}

CDlgAppointmentHistory::~CDlgAppointmentHistory() = default;

QString CDlgAppointmentHistory::DataFolder() const
{
    return m_pView ? m_pView->DataFolder() : m_strDataFolder;
}

int CDlgAppointmentHistory::DoModal()
{
    // The list is filled before exec() shows the window, so the patients are there when it
    // appears.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CDlgAppointmentHistory::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Appointment History"));
    try {
        BuildPatientList();
    } catch (const std::exception &) {
        // Told by the build; the dialog opens with what the list has.
    }
    return true;
}

void CDlgAppointmentHistory::BuildPatientList()
{
    // Declared outside the try block so that the handler can still show the patients read before a
    // failure.
    QList<AppointmentLists::PatientListRow> rows;
    try {
        AppointmentLists::readPatientRows(DataFolder(), QStringLiteral("Building Patient List..."), rows);
    } catch (const std::exception &e) {
        AppointmentLists::fillPatientList(m_pPatient, rows);
        m_pPatient->setCurrentIndex(-1);
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("Error in building the patient list (New/Modify)"),
                                    QStringLiteral("Unhandle exceptions - building the patient list (New/Modify)")},
                                   QStringLiteral("The patient list"), zshared::OpenTheWindowAgain(), this);
        // The failure has been told at this point. OnInitDialog catches it and opens the window
        // anyway; another caller has to be ready for the exception.
        throw;
    }
    // Holds back the list's signals until the method returns. Otherwise a selection change made by
    // the filling could reach OnSelChangePatient and start both table reads.
    const QSignalBlocker quiet(m_pPatient);
    AppointmentLists::fillPatientList(m_pPatient, rows);
    m_pPatient->setCurrentIndex(-1);
}

void CDlgAppointmentHistory::OnSelChangePatient()
{
    // Both tables are in one file: one message when it cannot be read.
    const zshared::OneReadFailureMessage once;
    const AppointmentLists::PatientListRow p = AppointmentLists::patientRow(m_pPatient, m_pPatient->currentIndex());
    // Cleared before the two reads, because keepStop does not replace a cause it already holds;
    // the last patient's cause would otherwise stay in the title.
    m_strStopped.clear();
    SetupPersonalTable(p.id, p.name);
    ReadORAppointments(p.id, p.name);
    // A history that stopped before its end says so while it is on show:
    // the appointments it lacks are not taken for none.
    setWindowTitle(zshared::StoppedTitle(QStringLiteral("Appointment History"), m_strStopped));
}

void CDlgAppointmentHistory::keepStop(const QString &cause)
{
    // The first cause says it: the reads that follow fail for the same one.
    if (m_strStopped.isEmpty())
        m_strStopped = cause;
}

// Fills the upper grid. The whole table is walked and the lambda picks out the patient's dated
// rows, so the time taken depends on the size of the table and not on the patient's number of
// appointments.
void CDlgAppointmentHistory::SetupPersonalTable(const QString &patientId, const QString &patientName)
{
    namespace C = AppointmentTables::Column;
    zui::DataTable *grid = m_pOffice;
    grid->setAutoSort(false);
    // The old rows go before the read starts, so a read that fails midway leaves only rows of the
    // patient now chosen.
    grid->removeAllRows();
    keepStop(readScheduleTable(DataFolder(), AppointmentTables::Personal,
                               QStringLiteral("Setup Personal History Report"), [&](const zdb::Recordset &row) {
                                   const QDateTime date = appointmentDate(row);
                                   if (!isPatients(row, patientId, patientName) || !date.isValid())
                                       return;
                                   const QString status = row.text(C::Confirmation);
                                   const int r = grid->addRow({status, date, row.text(C::PersonalName),
                                                               row.text(C::AppointmentType),
                                                               row.text(C::AppointmentReason)});
                                   // The two words are compared exactly, capitals included;
                                   // another status or an empty one gives white. The index is the
                                   // one addRow has just returned, used while automatic sorting is
                                   // still off.
                                   grid->setRowBackColor(r, status == QLatin1String("Confirmed")  ? Confirmed
                                                            : status == QLatin1String("Canceled") ? Canceled
                                                                                                  : QColor(Qt::white));
                               }));
    grid->clearSortKeys();
    grid->setSortKey(0, 0);
    grid->setSortKey(1, 3);
    grid->setSortKey(2, 4);
    grid->setAutoSort(true);
}

// Fills the lower grid in the same way from the operating-room table, with three columns and no
// colours. It runs second, so its cause is kept only when the first read reached its end.
void CDlgAppointmentHistory::ReadORAppointments(const QString &patientId, const QString &patientName)
{
    namespace C = AppointmentTables::Column;
    zui::DataTable *grid = m_pProcedures;
    grid->setAutoSort(false);
    grid->removeAllRows();
    keepStop(readScheduleTable(DataFolder(), AppointmentTables::OperatingRooms,
                               QStringLiteral("Setup OR History Report"), [&](const zdb::Recordset &row) {
                                   const QDateTime date = appointmentDate(row);
                                   if (!isPatients(row, patientId, patientName) || !date.isValid())
                                       return;
                                   grid->addRow({date, row.text(C::PersonalName), row.text(C::AppointmentReason)});
                               }));
    // The keys are set anew after each fill, and sorting is turned on only once the rows are in.
    grid->clearSortKeys();
    grid->setSortKey(0, 0);
    grid->setAutoSort(true);
}
