/*
 * Lists insurance invoices with what is still owed on them, sorted into age columns.
 * ReadPatientFinancial first loads the invoices in range into memory; BuildInsuranceTrackingReport
 * then works out balance and age for each, appends a row and keeps the column sums for the total
 * row. The reader shows its own failure and throws it on, while the builder catches it and only
 * records the cause in the context. The column numbers set up for the table, the age column chosen
 * for a row and the index into the sums depend on each other and must change together.
 */
#include "marketing/reports/InsuranceTrackingReport.h"

#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "marketing/reports/QueryRows.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace {

// Empties the table and lays out ten columns: 0 and 1 identify the invoice, 2 to 4 hold amounts, 5
// to 9 are the age columns the builder picks from. The patient's name goes into the row heading,
// not into a column. Redraw stays off until the builder turns it on.
void setUpTable(zui::DataTable &t)
{
    t.setRedraw(false);
    t.reset();
    const QStringList groups = {QStringLiteral("Account Information"), QStringLiteral("Account Information"),
                                QStringLiteral("Account Information"), QStringLiteral("Payment"),
                                QStringLiteral("Payment"),             QStringLiteral("Balance"),
                                QStringLiteral("Balance"),             QStringLiteral("Balance"),
                                QStringLiteral("Balance"),             QStringLiteral("Balance")};
    const QStringList titles = {QStringLiteral("Company"),  QStringLiteral("Date of Service"),
                                QStringLiteral("Billed Amount"), QStringLiteral("Recieved"),
                                QStringLiteral("Others"),   QStringLiteral("30 days"),
                                QStringLiteral("60 days"),  QStringLiteral("90 days"),
                                QStringLiteral("120 days"), QStringLiteral(">120 days")};
    for (int c = 0; c < 10; ++c) {
        t.addColumn(titles.at(c));
        t.setColumnGroupHeading(c, groups.at(c));
        if (c >= 2) {
            t.setColumnAlignment(c, zui::DataTable::AlignRight);
            t.setColumnFormat(c, zmarketing::MoneyFormat);
            t.setColumnWidth(c, 100);
        }
    }
    t.setColumnAlignment(0, zui::DataTable::AlignLeft);
    t.setColumnAlignment(1, zui::DataTable::AlignCenter);
    t.setColumnFormat(1, zmarketing::DateFormat);
    t.setHeadingHeight(45);
    t.setRowHeadingTitle(QStringLiteral("Patient Name"));
    t.setRowHeadingWidth(120);
}

} // namespace

// Returns the whole list or throws; a half-read list never reaches the caller. Amounts and dates
// shown in cells are kept as stored, while the bill date and the two credits are converted here
// because the builder only calculates with them.
std::vector<InsuranceTrackingReport::Invoice> InsuranceTrackingReport::ReadPatientFinancial(const QString &dataFolder,
                                                                                            ReportProgress &progress,
                                                                                            const QDate &start,
                                                                                            const QDate &end)
{
    std::vector<Invoice> invoices;
    ProgressScope popup(progress, QStringLiteral("Reading Charges information"));
    try {
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        // Counts the whole table, not just the date range, so the progress may end early: with
        // 1000 rows stored and 200 in range it stops at 200 of 1000. The lower limit of 1 keeps
        // the total above zero for an empty table.
        QueryRows count(db, QStringLiteral("SELECT count(*) FROM PatientFinancial"));
        const int total = count.next() ? std::max(1, count.value(0).toInt()) : 1;
        // The loop below takes the columns by position, so a change to this list must change the
        // indexes too. The unary plus makes the sort term an expression, which SQLite does not
        // match to an index on the plain column, so the sort does not steer it away from the date
        // condition. The rowid settles the order of equal invoice numbers.
        QueryRows reader(
            db, QStringLiteral("SELECT \"Patient ID\", \"Invoice Number\", \"Company Name\", CAST(\"Service# 1 Date\" AS TEXT), "
                               "CAST(\"Bill Submitted Date\" AS TEXT), \"Bill Submitted Amount\", \"Payment Recieved Amount\", "
                               "\"Applied Discount Amount\", \"Patient Payment Amount\" FROM PatientFinancial WHERE %1 "
                               "ORDER BY +\"Invoice Number\" COLLATE NOCASE, rowid")
                .arg(zmarketing::storedDateRangeSql(QStringLiteral("Service# 1 Date"))),
            zmarketing::storedDateRangeValues(start, end));
        while (reader.next()) {
            Invoice inv;
            inv.patientId = reader.stored(0);
            inv.company = reader.stored(2);
            inv.serviceDate = reader.stored(3);
            inv.billDate = zmarketing::storedDate(reader.value(4));
            inv.billed = reader.stored(5);
            inv.received = reader.stored(6);
            inv.discount = zmarketing::amountOf(reader.value(7));
            inv.patientPayment = zmarketing::amountOf(reader.value(8));
            invoices.push_back(std::move(inv));
            progress.draw(total, int(invoices.size()));
        }
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Getting charge history data Base Info. ***Reports*** "),
                               QStringLiteral("Unhandled Error in Getting charge history data Base Info. ***Reports*** "));
        // Thrown on so that the builder stops here instead of adding up a list that is not
        // complete.
        throw;
    }
    return invoices;
}

void InsuranceTrackingReport::BuildInsuranceTrackingReport(ReportContext &context)
{
    zui::DataTable &table = *context.report;
    ReportProgress &progress = *context.progress;
    // Taken once, so that all invoices are aged against the same day even if the build runs past
    // midnight.
    const QDate today = context.now().date();
    try {
        // The report on show goes first: whatever happens next, the table
        // holds this report, and its memory is free for it.
        setUpTable(table);
        zos::MemoryReserve room;
        context.remark = QStringLiteral("Invoice Tracking information was extracted from the INSURANCE BILLING page,\n"
                                        "Using the first service date and its amount.");
        const std::vector<Invoice> invoices = ReadPatientFinancial(context.dataFolder, progress, context.startDate, context.endDate);
        ProgressScope popup(progress, QStringLiteral("Setup report table...\n(press mouse to cancel)"));
        // Collected before the loop so that the names of these patients alone are read, in one go
        // at the first look-up.
        QStringList ids;
        for (const Invoice &inv : invoices)
            ids << inv.patientId.toString();
        PatientNames names(context.dataFolder, ids);
        // Sums 0 to 2 are billed, received and others; sums 3 to 7 belong to the age columns 5 to
        // 9, which is why a bucket is stored at its column number less 2.
        zdb::Currency sums[8];
        bool cancelled = false;
        for (size_t i = 0; i < invoices.size(); ++i) {
            if (progress.cancelRequested()) {
                cancelled = true;
                break;
            }
            const Invoice &inv = invoices[i];
            if (context.inRange(zmarketing::storedDate(inv.serviceDate))) {
                const zdb::Currency billed = zmarketing::amountOf(inv.billed);
                const zdb::Currency received = zmarketing::amountOf(inv.received);
                // Billed 1000.00, received 600.00, discount 100.00 and patient payment 50.00 give
                // others of 150.00 and a balance of 250.00.
                const zdb::Currency others = inv.discount + inv.patientPayment;
                const zdb::Currency balance = billed - received - others;
                // No valid bill date is as old as can be.
                const int age = inv.billDate.isValid() ? zmarketing::approxDays(inv.billDate, today) : INT_MAX;
                // The result is a table column, and the upper limits are inclusive: 30 days gives
                // column 5, 31 gives column 6, 120 gives column 8 and 121 gives column 9. A bill
                // dated after today has an age below zero and falls into column 5; a missing bill
                // date falls into column 9.
                const int bucket = age <= 30 ? 5 : age <= 60 ? 6 : age <= 90 ? 7 : age <= 120 ? 8 : 9;
                // Only the chosen age column gets the balance; the row names no value for the
                // other four.
                const int row = zmarketing::appendRow(table, {{0, inv.company},
                                                              {1, inv.serviceDate},
                                                              {2, inv.billed},
                                                              {3, inv.received},
                                                              {4, zmarketing::amountCell(others)},
                                                              {bucket, zmarketing::amountCell(balance)}});
                table.setRowHeading(row, names.GetPatientName(inv.patientId));
                sums[0] += billed;
                sums[1] += received;
                sums[2] += others;
                // A balance in column 6 goes to sums[4], the fifth entry below, which the total
                // row writes to column 6.
                sums[bucket - 2] += balance;
            }
            progress.draw(int(invoices.size()), int(i));
        }
        if (cancelled)
            throw ReportCancelled();
        // Columns and sums are paired by position, so both lists must keep the same order and
        // length.
        zmarketing::appendTotalRow(table, {2, 3, 4, 5, 6, 7, 8, 9},
                                   {sums[0], sums[1], sums[2], sums[3], sums[4], sums[5], sums[6], sums[7]});
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        table.setRedraw(true);
        context.stopped = zshared::StoppedByUser();
    } catch (const std::exception &e) {
        // Stops quietly where it stood; the reader has said what failed,
        // and the report says that it stopped.
        table.setRedraw(true);
        // Not thrown on: the caller learns of the failure from this field alone.
        context.stopped = zshared::StopCause(e);
    }
}
