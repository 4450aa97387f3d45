/*
 * Copies one day's appointments from the scheduler database into a staging table of the reports
 * database, then fills in the report request and starts the report program. Both exports share one
 * routine, which reads and filters the day's rows into memory before it opens the reports database
 * and replaces the staging table. SendDay runs the export first, so that no request is written for
 * a failed one. The program starter is process-wide state that SetStarter exchanges.
 */
#include "scheduler/reports/ScheduleExport.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/settings/OutsidePrograms.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace {

const QString ReportsDatabase = QStringLiteral("Reports.mdb");
const QString SchedulerDatabase = QStringLiteral("Scheduler_DataBase.mdb");

// The list builds the SELECT, and the values read by index are written back under the same list,
// so each name must exist in both the scheduler table and its staging table.
const QStringList StaffColumns{
    QStringLiteral("Personal Name"), QStringLiteral("Date"), QStringLiteral("Start Time"),
    QStringLiteral("Duration"), QStringLiteral("Appointment Type"), QStringLiteral("Appointment Reason"),
    QStringLiteral("Appointment Name"), QStringLiteral("Appointment Phone"), QStringLiteral("Comments"),
    QStringLiteral("Age"), QStringLiteral("Sex"), QStringLiteral("Name"), QStringLiteral("Notes")};

const QStringList RoomColumns{
    QStringLiteral("Room"), QStringLiteral("Personal Name"), QStringLiteral("Date"), QStringLiteral("Start Time"),
    QStringLiteral("Duration"), QStringLiteral("Appointment Type"), QStringLiteral("Appointment Reason"),
    QStringLiteral("Appointment Name"), QStringLiteral("Appointment Phone"), QStringLiteral("Appointment Email"),
    QStringLiteral("Age"), QStringLiteral("Sex"), QStringLiteral("Anesthesiologist"),
    QStringLiteral("Anesthetic Type"), QStringLiteral("Comments"), QStringLiteral("Name"), QStringLiteral("Notes")};

bool startReportProgram(const QString &program, const QString &folder)
{
    return zos::startProgram(program, folder);
}

ScheduleExport::Starter &starter()
{
    // A function-local static returned by reference: it is made at the first use, and an
    // assignment through it lasts for the whole process.
    static ScheduleExport::Starter start = &startReportProgram;
    return start;
}

// A name as the staff match sees it: no case, no blanks anywhere.
QString matchKey(const QString &name)
{
    // "Dr. Ann Lee" and "dr.annlee " both become "dr.annlee"; punctuation stays, so "Dr Ann Lee"
    // does not match them.
    return name.toLower().remove(QRegularExpression(QStringLiteral("\\s")));
}

// The rows of a scheduler table on the day; dates are stored as ISO text,
// so the day is a range that the table's date index serves.
zdb::Recordset dayRows(zdb::Database &scheduler, const QString &table, const QStringList &columns, const QDate &day)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << zdb::Database::quote(column);
    // The bounds are compared as text: for 5 March 2024 they are 2024-03-05 and 2024-03-06, and a
    // stored "2024-03-05 09:30" lies between them because a longer text sorts after its own
    // prefix.
    return scheduler.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"Date\" >= ? AND \"Date\" < ? ORDER BY _rowid_")
                               .arg(quoted.join(QStringLiteral(", ")), zdb::Database::quote(table)),
                           {day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate)});
}

// A type of its own lets stage tell this failure, already shown, from those it still has to
// report; as a runtime_error it is still caught by SendDay.
struct BlankStaffName : std::runtime_error
{
    BlankStaffName() : std::runtime_error("blank staff name") {}
};

// A null staffName switches the filter off and takes every row of the day. A return of 0 is a
// success that leaves the staging table empty.
int stage(const QString &dataFolder, const QString &table, const QStringList &columns, const QDate &day,
          const QString *staffName)
{
    try {
        zdb::Database scheduler = zdb::Database::open(dataFolder, SchedulerDatabase);
        zdb::Recordset rows = dayRows(scheduler, table, columns, day);
        QList<QVariantList> staged;
        // Looked up by name because the position differs: 0 in StaffColumns, 1 in RoomColumns.
        const int nameColumn = int(columns.indexOf(QStringLiteral("Personal Name")));
        for (; !rows.isEOF(); rows.moveNext()) {
            if (staffName) {
                // Tested before the names are compared, so a null name in any staff member's row
                // of the day fails the whole export; without a staffName such a row is copied as
                // it is.
                if (rows.isNull(QStringLiteral("Personal Name"))) {
                    zui::messageBox(QStringLiteral("Error in getting the doctor's name. The filed is blank"));
                    throw BlankStaffName();
                }
                if (matchKey(rows.text(nameColumn)) != matchKey(*staffName))
                    continue;
            }
            QVariantList values;
            for (int c = 0; c < columns.size(); ++c)
                values << rows.value(c);
            staged << values;
        }
        zdb::Database reports = zdb::Database::open(dataFolder, ReportsDatabase);
        // Must begin before the DELETE: an exception from addRow skips the commit, and then the
        // DELETE does not last either.
        zdb::Transaction transaction(reports);
        reports.exec(QStringLiteral("DELETE FROM %1").arg(zdb::Database::quote(table)));
        for (const QVariantList &values : staged)
            reports.addRow(table, columns, values);
        transaction.commit();
        return int(staged.size());
    } catch (const BlankStaffName &) {
        // Told by its own box: one message for the failure.
        throw;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"));
        throw;
    }
}

} // namespace

int ScheduleExport::ExportStaffToReportsDb(const QString &dataFolder, const QDate &day, const QString &staffName)
{
    return stage(dataFolder, QStringLiteral("Personal"), StaffColumns, day, &staffName);
}

int ScheduleExport::ExportRoomsToReportsDb(const QString &dataFolder, const QDate &day)
{
    return stage(dataFolder, QStringLiteral("OperatingRooms"), RoomColumns, day, nullptr);
}

void ScheduleExport::SetStarter(Starter start)
{
    // No starter of the caller's: the real start again.
    starter() = start ? start : &startReportProgram;
}

// True means only that the export did not fail; the messages about the report program below still
// end in true.
bool ScheduleExport::SendDay(const QString &dataFolder, zshared::ReportRequestBlock *block, Mode mode,
                             const QDate &day, const QString &staffName)
{
    try {
        if (mode == Mode::Staff)
            ExportStaffToReportsDb(dataFolder, day, staffName);
        else if (mode == Mode::Rooms)
            ExportRoomsToReportsDb(dataFolder, day);
    } catch (const std::exception &) {
        return false; // told by the export
    }
    if (block && mode != Mode::BusinessCenter) {
        block->setReportDatabase(ReportsDatabase);
        block->setReportName(mode == Mode::Staff ? QStringLiteral("Schedule_Office") : QStringLiteral("Schedule_OR"));
    }
    const zset::OutsideProgram program = zset::reportProgram(dataFolder);
    // At most one message appears, and the start is tried only when the three conditions before it
    // are clear. The empty path is tested first, so the starter is not called with one.
    if (!program.notRead.isEmpty())
        zui::messageBox(program.notReadMessage(), zui::MbOk | zui::MbIconExclamation);
    else if (program.namedInPassedOver)
        zui::messageBox(program.passedOverMessage(), zui::MbOk | zui::MbIconExclamation);
    else if (!program.notRun.isEmpty())
        zui::messageBox(program.notRunMessage(), zui::MbOk | zui::MbIconExclamation);
    else if (program.path.isEmpty() || !starter()(program.path, dataFolder))
        zui::messageBox(QStringLiteral("Tabrix application could not be found"));
    return true;
}
