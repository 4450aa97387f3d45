/*
 * Fills the report table with the operating-room bookings that lie in the date range and match the
 * chosen doctor. The table is emptied and given its four columns with redrawing switched off, then
 * the database rows pass one by one through the date, doctor and blank-text checks before they are
 * appended. A normal end, a cancel and a failure all switch redrawing on again. The last two also
 * record their cause in context.stopped, and a failure is thrown on to the caller.
 */
#include "marketing/reports/ScheduledReport.h"

#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "marketing/reports/QueryRows.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <exception>

namespace {

void setUpTable(zui::DataTable &t)
{
    // Redrawing stays off after this function returns; the builder must switch it on again on
    // every way out, or the table would stay frozen.
    t.setRedraw(false);
    t.reset();
    for (int c = 0; c < 4; ++c)
        t.addColumn();
    t.setHeadingHeight(20);
    for (int c = 0; c < 3; ++c)
        t.setColumnAlignment(c, zui::DataTable::AlignLeft);
    t.setColumnAlignment(3, zui::DataTable::AlignCenter);
    const QStringList titles = {QStringLiteral("Doctor"), QStringLiteral("Patient Name"), QStringLiteral("Procedure"),
                                QStringLiteral("Date")};
    for (int c = 0; c < 4; ++c)
        t.setColumnHeading(c, titles.at(c));
    t.setColumnWidth(0, 120);
    t.setColumnWidth(1, 120);
    t.setColumnWidth(2, 150);
    t.setColumnFormat(3, zmarketing::DateFormat);
}

} // namespace

void ScheduledReport::BuildScheduledReport(ReportContext &context)
{
    zui::DataTable &table = *context.report;
    ReportProgress &progress = *context.progress;
    ProgressScope popup(progress, QStringLiteral("Building report table...\n(press mouse to cancel)"));
    try {
        setUpTable(table);
        zos::MemoryReserve room;
        context.remark = QStringLiteral("Report is extracted from the scheduled dates\n \n");
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("Scheduler_DataBase.mdb"));
        QueryRows count(db, QStringLiteral("SELECT count(*) FROM OperatingRooms"));
        // The total covers the whole table, not just the range, and is at least 1, so an empty
        // table never gives the progress bar a total of zero.
        const int total = count.next() ? std::max(1, count.value(0).toInt()) : 1;
        QueryRows reader(
            db,
            QStringLiteral("SELECT \"Personal Name\", \"Appointment Name\", \"Appointment Reason\", CAST(\"Date\" AS TEXT) "
                           "FROM OperatingRooms WHERE %1 ORDER BY rowid")
                .arg(zmarketing::storedDateRangeSql(QStringLiteral("Date"))),
            zmarketing::storedDateRangeValues(context.startDate, context.endDate));
        const QString doctor = context.option(0);
        int done = 0;
        while (reader.next()) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            // Counted before the checks below, so rows that are passed over move the bar too.
            progress.draw(total, done++);
            // The time of day of a booking does not count against the range.
            const QDateTime when = zmarketing::storedDateTime(reader.value(3));
            if (!context.inRange(when.date()))
                continue;
            const QString person = reader.text(0);
            if (person.isEmpty())
                continue;
            // Only the name from the database is turned into its compare key, so the option must
            // already be in that form.
            if (doctor != QLatin1String("all") && doctor != zmarketing::compareKey(person))
                continue;
            const QString patient = reader.text(1);
            const QString reason = reader.text(2);
            if (patient.isEmpty() || reason.isEmpty())
                continue;
            zmarketing::appendRow(table, {{0, person}, {1, patient}, {2, reason}, {3, when}});
        }
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        table.setRedraw(true);
        context.stopped = zshared::StoppedByUser();
    } catch (const std::exception &e) {
        table.setRedraw(true);
        context.stopped = zshared::StopCause(e);
        zshared::ReportFailure(e, QStringLiteral("Error in Getting Scheduler information"),
                               QStringLiteral("Unhandled Error in Getting Scheduler information"));
        // The caller still sees the failure after the message has been shown.
        throw;
    }
}
