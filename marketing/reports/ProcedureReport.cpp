/*
 * Counts the cash invoices of a date range by procedure and adds up their subtotals. The invoices
 * kept are sorted so that those of one procedure stand together, and two tables are filled from
 * that one sorted vector: the list gets a row per invoice, the report a row per procedure and a
 * closing total. Both tables have redrawing switched off while they are filled, and the normal end
 * and both handlers switch it on again.
 */
#include "marketing/reports/ProcedureReport.h"

#include "marketing/reports/CashInvoiceCopy.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <QColor>

#include <algorithm>
#include <exception>

namespace {

// The invoice's first columns, as the mail merge by procedure reads them:
// 0 the patient's identifier ... 4 the procedure.
constexpr int ProcedureListColumns = 5;

// Leaves redrawing off: the caller has to switch it on again on every way out.
void setUpTable(zui::DataTable &t)
{
    t.setRedraw(false);
    t.reset();
    const QStringList titles = {QStringLiteral("Procedure"), QStringLiteral("Patient Count"),
                                QStringLiteral("Total Amount")};
    const QStringList groups = {QStringLiteral("Report Type"), QStringLiteral("Result"), QStringLiteral("Result")};
    const int alignments[] = {zui::DataTable::AlignLeft, zui::DataTable::AlignRight, zui::DataTable::AlignRight};
    const int widths[] = {100, 100, 10};
    // The four lists are read by the same index, so a new column needs an entry in each and a
    // higher bound here.
    for (int c = 0; c < 3; ++c) {
        t.addColumn(titles.at(c), widths[c]);
        t.setColumnGroupHeading(c, groups.at(c));
        t.setColumnAlignment(c, alignments[c]);
    }
    t.setHeadingHeight(45);
    t.setColumnFormat(2, QStringLiteral("$#,##0.00"));
    t.setColumnBackColor(0, QColor(255, 255, 255));
}

// A procedure as the runs are made of it: letter case does not count,
// blanks do.
QString procedureKey(const QVariant &procedure)
{
    // "Peel" and "peel" share a key, while "Peel " gets its own. A missing procedure has the same
    // key as an empty text, and that key sorts first.
    return procedure.isValid() ? procedure.toString().toLower() : QString();
}

} // namespace

void ProcedureReport::BuildProcedureReport(ReportContext &context)
{
    zui::DataTable &table = *context.report;
    zui::DataTable &list = *context.procedureList;
    ReportProgress &progress = *context.progress;
    const QDate start = context.startDate;
    const QDate end = context.endDate;
    ProgressScope popup(progress, QStringLiteral("Reading Charges information...\n(press mouse to cancel)"));
    try {
        setUpTable(table);
        // The invoices counted are this run's alone, from the start: a run
        // that stops before it reads any (the database held elsewhere)
        // leaves none of an earlier run's for the mail by procedure.
        list.setRedraw(false);
        list.reset();
        for (int c = 0; c < ProcedureListColumns; ++c)
            list.addColumn();
        zos::MemoryReserve room;
        context.remark = QStringLiteral("Procedure information was extracted from the CASH BILLING page using  \n"
                                        "The Invoice Date, Procedure#1 entry and the subtotal for the entire invoice.");
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));

        CashInvoiceCopy copy;
        copy.read(db, progress, CashInvoiceCopy::Order::Table, CashInvoiceCopy::Rows::InRange, start, end);
        struct Kept
        {
            // Points into the invoices of copy, which must stay unchanged for as long as kept is
            // used.
            const CashInvoiceCopy::Invoice *invoice;
            QString key;
        };
        std::vector<Kept> kept;
        for (const CashInvoiceCopy::Invoice &inv : copy.invoices())
            if (zmarketing::dateInRange(inv.serviceDate, start, end))
                kept.push_back(Kept{&inv, procedureKey(inv.procedure)});

        progress.setMessage(QStringLiteral("Adjust balances...\n(press mouse to cancel)"));
        progress.clear();
        // Equal keys must be adjacent for the run loop below. Being stable, the sort keeps the
        // read order within a procedure, so the first invoice read decides the spelling shown.
        std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.key < b.key; });
        // The invoices counted, for the mail merge by procedure. The rows
        // are made empty and their cells set: no list of values a row.
        const int first = list.rowCount();
        list.addEmptyRows(int(kept.size()));
        for (size_t i = 0; i < kept.size(); ++i) {
            const CashInvoiceCopy::Invoice *inv = kept[i].invoice;
            const int row = first + int(i);
            // Column 1 gets no value here, nor does column 0 without an identifier, but the row
            // still stands for its invoice.
            if (!inv->id.isEmpty())
                list.setValue(row, 0, inv->id);
            list.setValue(row, 2, inv->number);
            list.setValue(row, 3, inv->serviceDate);
            list.setValue(row, 4, inv->procedure);
        }
        list.setRedraw(true);

        zdb::Currency total;
        size_t r = 0;
        while (r < kept.size()) {
            // Asked only between procedures, so a row in the report always covers its whole run.
            // The list is already full by now, whatever a cancel leaves out of the report.
            if (progress.cancelRequested())
                throw ReportCancelled();
            const QString &key = kept[r].key;
            const QVariant shown = kept[r].invoice->procedure;
            int count = 0;
            zdb::Currency sum;
            // Starts at the run's own first invoice, so r always moves on. Keys "", "peel",
            // "peel", "wax" take r from 0 to 1, 3 and 4 and give counts 1, 2 and 1. Two invoices
            // of one patient count as two.
            for (; r < kept.size() && kept[r].key == key; ++r) {
                ++count;
                sum += kept[r].invoice->subTotal;
            }
            table.addRow({shown.isValid() ? shown : QVariant(QString()), count, zmarketing::amountCell(sum)});
            total += sum;
            // r is already past the run, so the last call passes the full number of invoices.
            progress.draw(int(kept.size()), int(r));
        }
        // Reached only when every procedure has its row: a stopped run shows no total, a range
        // without invoices just this row.
        zmarketing::appendTotalRow(table, {2}, {total});
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        // The stop may have come before the list was filled, with its redrawing still off.
        list.setRedraw(true);
        table.setRedraw(true);
        context.stopped = zshared::StoppedByUser();
    } catch (const std::exception &e) {
        list.setRedraw(true);
        table.setRedraw(true);
        context.stopped = zshared::StopCause(e);
        zshared::ReportFailure(e, QStringLiteral("Error in Getting data Base Cash charge Info."),
                               QStringLiteral("Unhandled Error in Getting data Base Cash charge Info."));
        throw;
    }
}
