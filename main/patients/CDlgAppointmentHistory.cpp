#include "main/patients/CDlgAppointmentHistory.h"


#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/EventTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgProgress.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <QVariantList>
#include <QDateTime>
#include <QPushButton>

#include <functional>

using zui::ControlKind;

// Template 178; its caption is replaced when the dialog opens. The date
// pickers, the print button and the patient list are not used here.
static const zui::DialogResource History178{
    178, QStringLiteral("Missed Appointments"), 460, 201,
    {
        {-1, ControlKind::Static, QStringLiteral("Office:"), 0, 1, 22, 8},
        {1031, ControlKind::DataTable, QString(), 0, 10, 457, 81, zui::ReadOnly},
        {-1, ControlKind::Static, QStringLiteral("Performed Procedures"), 0, 96, 77, 8},
        {1032, ControlKind::DataTable, QString(), 0, 105, 457, 80, zui::ReadOnly},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 391, 189, 65, 12},
        {-1, ControlKind::Static, QStringLiteral("Starting Date :"), 290, 2, 45, 8, zui::Hidden},
        {1015, ControlKind::DateEdit, QString(), 336, 0, 52, 11, zui::Hidden},
        {-1, ControlKind::Static, QStringLiteral("Ending Date: "), 345, 2, 45, 8, zui::Hidden},
        {1016, ControlKind::DateEdit, QString(), 391, 0, 52, 11, zui::Hidden},
        {1017, ControlKind::PictureButton, QStringLiteral("Print"), 410, 0, 50, 15, zui::Hidden},
        {-1, ControlKind::Static, QStringLiteral("Select a Patient:  "), 160, 2, 55, 8, zui::Hidden},
        {1112, ControlKind::PvComboBox, QString(), 217, 0, 161, 11, zui::Hidden},
    }};

namespace {

const QColor Confirmed(250, 250, 0);
const QColor Canceled(255, 100, 100);

// Runs once through a table of the scheduler's database under the progress
// popup, handing every row to take. A failure is told and the grid keeps
// the rows taken so far; returns why it stopped before its end (empty when
// it ran to its end).
QString readScheduleTable(const QString &dataFolder, const QString &table, const QString &message,
                          const std::function<void(const zdb::Recordset &)> &take)
{
    try {
        // Room to tell a lack of memory and show what was read.
        zos::MemoryReserve room;
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("Scheduler_DataBase.mdb"));
        zdb::Recordset rows = db.openTable(table);
        CDlgProgress progress;
        progress.Open(message);
        const int total = rows.count();
        int done = 0;
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
            progress.DrawProgress(total, ++done);
            take(rows);
        }
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e,
                                   {QStringLiteral("Error in SetupPersonalTable (SearchDialog)"),
                                    QStringLiteral("Unhandle exceptions in SetupPersonalTable (SearchDialog)")},
                                   QStringLiteral("The appointments"), zshared::OpenTheWindowAgain());
        return zshared::StopCause(e);
    }
    return QString();
}

// The row's Date as a date value; an invalid one when it has none.
QDateTime appointmentDate(const zdb::Recordset &row)
{
    const QVariant date = row.value(QStringLiteral("Date"));
    return date.typeId() == QMetaType::QDateTime ? date.toDateTime() : QDateTime();
}

// Exact, with case; a NULL never matches.
bool holds(const zdb::Recordset &row, const QString &column, const QString &text)
{
    return !row.isNull(column) && row.text(column) == text;
}

} // namespace

// What the dialog listens to: control, event, handler.
const zui::EventTable<CDlgAppointmentHistory> CDlgAppointmentHistory::Events{
    {zui::IdOk, &QPushButton::clicked, &QDialog::accept},
};

CDlgAppointmentHistory::CDlgAppointmentHistory(QWidget *parent)
    : QDialog(parent)
{
    zui::DialogBuilder::build(this, History178);
    zui::bindControl(this, IDC_OFFICE, m_pOffice);
    zui::bindControl(this, IDC_PROCEDURES, m_pProcedures);
    zui::connectEvents(this, Events);

    zui::DataTable *office = officeGrid();
    office->addColumn(QStringLiteral("Status"), 95);
    office->addColumn(QStringLiteral("Date"), 85);
    office->addColumn(QStringLiteral("Doctor"), 160);
    office->addColumn(QStringLiteral("Appt. Type"), 140);
    office->addColumn(QStringLiteral("Reason"), 180);
    office->setColumnFormat(1, QStringLiteral("MM/DD/YYYY"));

    zui::DataTable *procedures = proceduresGrid();
    procedures->addColumn(QStringLiteral("Date"), 85);
    procedures->addColumn(QStringLiteral("Doctor"), 200);
    procedures->addColumn(QStringLiteral("Procedure"), 375);
    procedures->setColumnFormat(0, QStringLiteral("MM/DD/YYYY"));
}

CDlgAppointmentHistory::~CDlgAppointmentHistory() = default;


int CDlgAppointmentHistory::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? zui::IdOk : zui::IdCancel;
}

bool CDlgAppointmentHistory::OnInitDialog()
{
    // Both tables are in one file: one message when it cannot be read.
    const zshared::OneReadFailureMessage once;
    m_strStopped.clear();
    try {
        SetupPersonalTable(m_strPatientId, m_strPatientName);
        ReadORAppointments(m_strPatientId, m_strPatientName);
    } catch (...) {
        // The dialog opens with what it has.
    }
    // A history that stopped before its end says so for as long as it is
    // open: the appointments it lacks are not taken for none.
    setWindowTitle(zshared::StoppedTitle(QStringLiteral("Appointment History for: ") + m_strPatientName, m_strStopped));
    return true;
}

void CDlgAppointmentHistory::SetupPersonalTable(const QString &patientId, const QString &patientName)
{
    zui::DataTable *grid = officeGrid();
    // Without a name or an identifier nothing is the patient's.
    const bool anyone = !patientId.isEmpty() && !patientName.isEmpty();
    keepStop(readScheduleTable(m_strDataFolder, QStringLiteral("Personal"), QStringLiteral("Reading Patient database"),
                               [&](const zdb::Recordset &row) {
                                   const QDateTime date = appointmentDate(row);
                                   if (!anyone || !holds(row, QStringLiteral("Name"), patientId) || !date.isValid())
                                       return;
                                   const QString status = row.text(QStringLiteral("Confirmation"));
                                   const int r = grid->addRow({status, date, row.text(QStringLiteral("Personal Name")),
                                                               row.text(QStringLiteral("Appointment Type")),
                                                               row.text(QStringLiteral("Appointment Reason"))});
                                   grid->setRowBackColor(r, status == QLatin1String("Confirmed")  ? Confirmed
                                                            : status == QLatin1String("Canceled") ? Canceled
                                                                                                  : QColor(Qt::white));
                               }));
}

void CDlgAppointmentHistory::ReadORAppointments(const QString &patientId, const QString &patientName)
{
    zui::DataTable *grid = proceduresGrid();
    keepStop(readScheduleTable(m_strDataFolder, QStringLiteral("OperatingRooms"),
                               QStringLiteral("Reading OR Appointment database"), [&](const zdb::Recordset &row) {
                                   const QDateTime date = appointmentDate(row);
                                   if (patientId.isEmpty() || !holds(row, QStringLiteral("Name"), patientId)
                                       || !holds(row, QStringLiteral("Appointment Name"), patientName)
                                       || !date.isValid())
                                       return;
                                   grid->addRow({date, row.text(QStringLiteral("Personal Name")),
                                                 row.text(QStringLiteral("Appointment Reason"))});
                               }));
}

void CDlgAppointmentHistory::keepStop(const QString &cause)
{
    // The first cause says it: the reads that follow fail for the same one.
    if (m_strStopped.isEmpty())
        m_strStopped = cause;
}
