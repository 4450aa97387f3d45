/*
 * Builds the table of cash invoices in three passes: it reads the invoices, gathers their patient
 * identifiers for the name look-up, then walks the invoices once to append rows and add up the
 * totals. Dates, folder, provider choice and target table come in through the ReportContext, which
 * also takes back the remark and the reason for a stop. Redrawing is off from the table's set-up
 * until the build is done, cancelled or failed, and each of these ends turns it on again.
 */
#include "marketing/reports/FinancialReport.h"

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

// Doctor, patient, billed, paid and balance. (No reader takes an invoice
// from this report, so it carries none in hidden columns.)
constexpr int ColumnCount = 5;

// Empties the table and lays out its five columns, leaving redraw off for the caller to turn on
// again. The titles stand in column order, so their number must stay equal to ColumnCount.
void setUpTable(zui::DataTable &t)
{
    t.setRedraw(false);
    t.reset();
    for (int c = 0; c < ColumnCount; ++c)
        t.addColumn();
    t.setColumnAlignment(0, zui::DataTable::AlignLeft);
    t.setColumnAlignment(1, zui::DataTable::AlignLeft);
    for (int c = 2; c < ColumnCount; ++c) {
        t.setColumnAlignment(c, zui::DataTable::AlignRight);
        t.setColumnFormat(c, zmarketing::MoneyFormat);
        t.setColumnWidth(c, 100);
    }
    t.setHeadingHeight(20);
    const QStringList titles = {QStringLiteral("Doctor"), QStringLiteral("Patient Name"),
                                QStringLiteral("Amount Billed"), QStringLiteral("Amount Paid"),
                                QStringLiteral("Balance")};
    for (int c = 0; c < titles.size(); ++c)
        t.setColumnHeading(c, titles.at(c));
    t.setColumnWidth(0, 120);
    t.setColumnWidth(1, 120);
}

} // namespace

void FinancialReport::BuildFinancialReport(ReportContext &context)
{
    zui::DataTable &table = *context.report;
    ReportProgress &progress = *context.progress;
    const QDate start = context.startDate;
    const QDate end = context.endDate;
    // Declared before the try, so it is still alive while a handler below runs.
    ProgressScope popup(progress, QStringLiteral("Reading Charges information...\n(press mouse to cancel)"));
    try {
        setUpTable(table);
        zos::MemoryReserve room;
        context.remark = QStringLiteral("Financial Performance information was extracted from the CASH BILLING page,\n"
                                        "Using the FIRST Provider's Service Date as selector");
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        // By invoice number, so each patient's invoices stand together. The
        // balance of a row is its own invoice's: nothing carried enters it.
        CashInvoiceCopy copy;
        copy.read(db, progress, CashInvoiceCopy::Order::InvoiceNumber, CashInvoiceCopy::Rows::InRange, start, end);

        progress.setMessage(QStringLiteral("Setup report table...\n(press mouse to cancel)"));
        progress.clear();
        // Compared below as it stands with the key form of the doctor, so the option has to arrive
        // in that form already. Only the exact text "all" turns the filter off.
        const QString provider = context.option(0);
        // Gathered up front so that PatientNames reads just these patients, once, at the first
        // look-up.
        QStringList patientIds;
        for (const CashInvoiceCopy::Invoice &inv : copy.invoices())
            patientIds << inv.id;
        PatientNames names(context.dataFolder, patientIds);
        zdb::Currency billedSum, paidSum, balanceSum;
        bool cancelled = false;
        const auto &invoices = copy.invoices();
        for (size_t r = 0; r < invoices.size(); ++r) {
            if (progress.cancelRequested()) {
                cancelled = true;
                break;
            }
            const CashInvoiceCopy::Invoice &inv = invoices[r];
            // An invoice without a valid doctor value gets no row and enters no total, even when
            // all providers are wanted.
            if (!zmarketing::dateInRange(inv.serviceDate, start, end) || !inv.doctor.isValid())
                continue;
            // Letter case and trailing blanks of the provider do not count;
            // leading ones do.
            if (provider != QLatin1String("all") && provider != zmarketing::compareKey(inv.doctor.toString()))
                continue;
            // Billed 500.00 with 180.00 paid leaves 320.00. The sums below take the same three
            // amounts as the row, so the total row agrees with the rows above it.
            const zdb::Currency balance = inv.subTotal - inv.payment;
            zmarketing::appendRow(table, {{0, inv.doctor},
                                          {1, names.GetPatientName(inv.id)},
                                          {2, zmarketing::amountCell(inv.subTotal)},
                                          {3, zmarketing::amountCell(inv.payment)},
                                          {4, zmarketing::amountCell(balance)}});
            billedSum += inv.subTotal;
            paidSum += inv.payment;
            balanceSum += balance;
            progress.draw(int(invoices.size()), int(r + 1));
        }
        // Thrown only after the loop, so the rows so far stay in the table and the total row is
        // skipped.
        if (cancelled)
            throw ReportCancelled();
        zmarketing::appendTotalRow(table, {2, 3, 4}, {billedSum, paidSum, balanceSum});
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        table.setRedraw(true);
        context.stopped = zshared::StoppedByUser();
    } catch (const std::exception &e) {
        table.setRedraw(true);
        // The cause is noted in the context before the exception goes on, so the report is marked
        // as stopped whatever the caller does with it.
        context.stopped = zshared::StopCause(e);
        zshared::ReportFailure(e, QStringLiteral("Error in Getting data Base Cash charge Info."),
                               QStringLiteral("Unhandled Error in Getting data Base Cash charge Info."));
        throw;
    }
}
