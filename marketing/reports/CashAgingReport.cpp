/*
 * Builds the table of open cash balances by age. It loads the whole invoice table through a
 * CashInvoiceCopy, has the balances recomputed per patient, then picks the invoices to list by
 * date, balance and provider. Each one gets a row with its balance in a single age column, and a
 * second query adds its full stored record. The steps depend on their order: the balance filter
 * needs adjustBalances to have run, and the computed amounts must be written after the stored
 * ones. Remark and stop cause go back through the context.
 */
#include "marketing/reports/CashAgingReport.h"

#include "marketing/reports/CashInvoiceCopy.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <exception>

namespace {

// Seven visible columns (0 to 6) and the 39 stored ones from column 7 on; it has to change
// together with CashInvoiceCopy::ColumnCount.
constexpr int ColumnCount = 46;
// A balance must be above this to be listed: exactly 10.00 is left out, 10.01 is shown.
const zdb::Currency Threshold = zdb::Currency::fromUnits(10);

// Leaves redraw switched off, so the caller has to switch it on again on each way out, failures
// included.
void setUpTable(zui::DataTable &t)
{
    t.setRedraw(false);
    t.reset();
    for (int c = 0; c < ColumnCount; ++c)
        t.addColumn();
    t.setHeadingHeight(20);
    t.setColumnAlignment(0, zui::DataTable::AlignLeft);
    t.setColumnAlignment(1, zui::DataTable::AlignLeft);
    for (int c = 2; c <= 6; ++c) {
        t.setColumnAlignment(c, zui::DataTable::AlignRight);
        t.setColumnFormat(c, zmarketing::MoneyFormat);
        t.setColumnWidth(c, 100);
    }
    // The invoice's own values read as dates and amounts in their cells.
    for (int k = 0; k < CashInvoiceCopy::ColumnCount; ++k) {
        // k counts the stored columns from 0, so Due Amount (35) is formatted in table column 42.
        if (CashInvoiceCopy::isDateColumn(k))
            t.setColumnFormat(CashAgingReport::FirstRecordColumn + k, zmarketing::DateFormat);
        else if (CashInvoiceCopy::isMoneyColumn(k))
            t.setColumnFormat(CashAgingReport::FirstRecordColumn + k, zmarketing::MoneyFormat);
    }
    const QStringList titles = {QStringLiteral("Provider"), QStringLiteral("Patient Name"), QStringLiteral("30 days"),
                                QStringLiteral("60 days"),  QStringLiteral("90 days"),      QStringLiteral("120 days"),
                                QStringLiteral(">120 days")};
    for (int c = 0; c < titles.size(); ++c)
        t.setColumnHeading(c, titles.at(c));
    t.setColumnWidth(0, 120);
    t.setColumnWidth(1, 120);
    for (int c = CashAgingReport::FirstRecordColumn; c < ColumnCount; ++c)
        t.setColumnHidden(c, true);
}

} // namespace

// The upper limits are inclusive: an age of 30 gives column 2, 31 gives column 3, 120 gives column
// 5 and 121 gives column 6. An age of zero or less also ends in column 2.
int CashAgingReport::ageColumn(const QDate &dueDate, const QDate &today)
{
    // A missing due date is as old as can be.
    if (!dueDate.isValid())
        return 6;
    const int age = zmarketing::approxDays(dueDate, today);
    if (age <= 30)
        return 2;
    if (age <= 60)
        return 3;
    if (age <= 90)
        return 4;
    if (age <= 120)
        return 5;
    return 6;
}

void CashAgingReport::BuildCashAgingReport(ReportContext &context)
{
    zui::DataTable &table = *context.report;
    ReportProgress &progress = *context.progress;
    const QDate today = context.now().date();
    const QDate start = context.startDate;
    const QDate end = context.endDate;
    ProgressScope popup(progress, QStringLiteral("Reading Charges information...\n(press mouse to cancel)"));
    try {
        setUpTable(table);
        zos::MemoryReserve room;
        context.remark = QStringLiteral("Cash Invoice Aging is generated from the CASH BILLING page,\n"
                                        "Using the FIRST Provider, it's Service Date and Amount over $10");
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        CashInvoiceCopy copy;
        // All rows are read, not just those in range, because an unpaid invoice from before the
        // start date still adds to the balance of a later one that is listed.
        copy.read(db, progress, CashInvoiceCopy::Order::InvoiceNumber, CashInvoiceCopy::Rows::All, start, end);

        progress.setMessage(QStringLiteral("Adjust the invoice balances...\n(press mouse to cancel)"));
        progress.clear();
        copy.adjustBalances(progress);

        progress.setMessage(QStringLiteral("Setup report table...\n(press mouse to cancel)"));
        progress.clear();
        const QString provider = context.option(0);
        // These point into the vector inside copy, so copy must outlive them and must not read
        // again while they are in use.
        std::vector<const CashInvoiceCopy::Invoice *> listed;
        for (const CashInvoiceCopy::Invoice &inv : copy.invoices()) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            // Tested before the provider, which read() fills in only for invoices in the same date
            // range.
            if (!zmarketing::dateInRange(inv.serviceDate, start, end))
                continue;
            if (inv.due <= Threshold)
                continue;
            if (!inv.doctor.isValid())
                continue;
            // The option is compared with the provider's comparison key, so it has to arrive in
            // that form; "all" lets every provider through.
            if (provider != QLatin1String("all") && provider != zmarketing::compareKey(inv.doctor.toString()))
                continue;
            listed.push_back(&inv);
        }

        QStringList patientIds;
        for (const auto *inv : listed)
            patientIds << inv->id;
        PatientNames names(context.dataFolder, patientIds);
        // One sum per age column, starting at column 2: a balance in column 4 goes to sums[2].
        zdb::Currency sums[5];
        std::vector<qint64> ids;
        ids.reserve(listed.size());
        // Finds the table row of an invoice again, since the full records are matched by row id
        // and not by position.
        QHash<qint64, int> rowOf;
        bool cancelled = false;
        // The rows are made empty and their cells set one by one: a row of
        // values put together first would cost as much again.
        const int first = table.rowCount();
        for (size_t i = 0; i < listed.size(); ++i) {
            if (progress.cancelRequested()) {
                // Only noted here, so that the rows already made still get their full records
                // below before the cancel is thrown.
                cancelled = true;
                break;
            }
            const CashInvoiceCopy::Invoice &inv = *listed[i];
            const int bucket = ageColumn(inv.dueDate, today);
            const int r = first + int(i);
            table.addEmptyRows(1);
            table.setValue(r, 0, inv.doctor);
            table.setValue(r, 1, names.GetPatientName(inv.id));
            table.setValue(r, bucket, zmarketing::amountCell(inv.due));
            rowOf.insert(inv.rowId, r);
            ids.push_back(inv.rowId);
            sums[bucket - 2] += inv.due;
            progress.draw(int(listed.size()), int(i + 1));
        }
        // Each row carries its whole invoice, with the balances as the
        // report computed them.
        CashInvoiceCopy::readRecords(db, ids, [&](qint64 rowId, const QVariantList &record) {
            const int r = rowOf.value(rowId, -1);
            if (r < 0)
                return;
            for (int k = 0; k < CashInvoiceCopy::ColumnCount; ++k)
                table.setValue(r, FirstRecordColumn + k, record.at(k));
        });
        // Must follow readRecords, which has just put the stored amounts into these two columns.
        // The loop runs over ids, not listed, because a cancel can leave fewer rows than invoices
        // picked.
        for (int i = 0; i < int(ids.size()); ++i) {
            const CashInvoiceCopy::Invoice &inv = *listed[size_t(i)];
            table.setValue(first + i, FirstRecordColumn + CashInvoiceCopy::PastDueAmount, zmarketing::amountCell(inv.pastDue));
            table.setValue(first + i, FirstRecordColumn + CashInvoiceCopy::DueAmount, zmarketing::amountCell(inv.due));
        }
        // A cancelled report keeps its finished rows but gets no total row.
        if (cancelled)
            throw ReportCancelled();
        const int total = zmarketing::appendTotalRow(table, {2, 3, 4, 5, 6},
                                                     {sums[0], sums[1], sums[2], sums[3], sums[4]});
        table.setValue(total, 0, QString());
        table.setValue(total, 1, QString());
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        // A cancel ends here as a normal return with the cause set; other failures are reported
        // below and thrown on to the caller.
        table.setRedraw(true);
        context.stopped = zshared::StoppedByUser();
    } catch (const std::exception &e) {
        table.setRedraw(true);
        context.stopped = zshared::StopCause(e);
        zshared::ReportFailure(e, QStringLiteral("Error in Getting data Base Cash charge Info."),
                               QStringLiteral("Unhandled Error in Getting data Base Cash charge Info."));
        throw;
    }
}
