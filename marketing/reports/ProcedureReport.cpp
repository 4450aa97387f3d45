#include "marketing/reports/ProcedureReport.h"

#include "marketing/reports/CashInvoiceCopy.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"

#include <QColor>

#include <algorithm>
#include <exception>

namespace {

constexpr int ProcedureListColumns = 37;

void setUpTable(zui::DataTable &t)
{
    t.setRedraw(false);
    t.reset();
    const QStringList titles = {QStringLiteral("Procedure"), QStringLiteral("Patient Count"),
                                QStringLiteral("Total Amount")};
    const QStringList groups = {QStringLiteral("Report Type"), QStringLiteral("Result"), QStringLiteral("Result")};
    const int alignments[] = {zui::DataTable::AlignLeft, zui::DataTable::AlignRight, zui::DataTable::AlignRight};
    const int widths[] = {100, 100, 10};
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
        context.remark = QStringLiteral("Procedure information was extracted from the CASH BILLING page using  \n"
                                        "The Invoice Date, Procedure#1 entry and the subtotal for the entire invoice.");
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        list.setRedraw(false);
        list.reset();
        for (int c = 0; c < ProcedureListColumns; ++c)
            list.addColumn();

        CashInvoiceCopy copy;
        copy.read(db, progress);
        std::vector<const CashInvoiceCopy::Invoice *> kept;
        for (const CashInvoiceCopy::Invoice &inv : copy.invoices())
            if (zmarketing::dateInRange(inv.serviceDate, start, end))
                kept.push_back(&inv);

        progress.setMessage(QStringLiteral("Adjust balances...\n(press mouse to cancel)"));
        progress.clear();
        std::stable_sort(kept.begin(), kept.end(), [](const auto *a, const auto *b) {
            return procedureKey(a->procedure) < procedureKey(b->procedure);
        });
        // The invoices counted, for the mail merge by procedure.
        QList<QVariantList> rows;
        rows.reserve(qsizetype(kept.size()));
        for (const auto *inv : kept) {
            QVariantList row(ProcedureListColumns);
            row[CashInvoiceCopy::Id] = inv->id.isEmpty() ? QVariant() : QVariant(inv->id);
            row[CashInvoiceCopy::InvoiceNumber] = inv->number;
            row[CashInvoiceCopy::Service1Date] = inv->serviceDate;
            row[CashInvoiceCopy::Service1Procedure] = inv->procedure;
            row[CashInvoiceCopy::Service1Doctor] = inv->doctor;
            row[CashInvoiceCopy::SubTotal] = inv->subTotal.toCell();
            rows << row;
        }
        list.addRows(rows);
        list.setRedraw(true);

        Money total;
        size_t r = 0;
        while (r < kept.size()) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            const QString key = procedureKey(kept[r]->procedure);
            const QVariant shown = kept[r]->procedure;
            int count = 0;
            Money sum;
            for (; r < kept.size() && procedureKey(kept[r]->procedure) == key; ++r) {
                ++count;
                sum += kept[r]->subTotal;
            }
            table.addRow({shown.isValid() ? shown : QVariant(QString()), count, sum.toCell()});
            total += sum;
            progress.draw(int(kept.size()), int(r));
        }
        zmarketing::appendTotalRow(table, {2}, {total});
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        list.setRedraw(true);
        table.setRedraw(true);
    } catch (const zdb::DbError &e) {
        list.setRedraw(true);
        table.setRedraw(true);
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(QStringLiteral("Error in Getting data Base Cash charge Info."));
        throw;
    } catch (const std::exception &) {
        list.setRedraw(true);
        table.setRedraw(true);
        zui::messageBox(QStringLiteral("Unhandled Error in Getting data Base Cash charge Info."));
        throw;
    }
}
