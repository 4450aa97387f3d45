#include "marketing/reports/FinancialReport.h"

#include "marketing/reports/CashInvoiceCopy.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"

#include <exception>

namespace {

constexpr int ColumnCount = 42;
constexpr int FirstRecordColumn = 7;   // procedure-list columns 0 to 34 from here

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
    for (int c = 5; c < ColumnCount; ++c)
        t.setColumnHidden(c, true);
    // The carried invoice values keep their own look in the hidden columns.
    for (int k = 0; k <= 34; ++k)
        if (CashInvoiceCopy::isDateColumn(k))
            t.setColumnFormat(FirstRecordColumn + k, zmarketing::DateFormat);
}

} // namespace

void FinancialReport::BuildFinancialReport(ReportContext &context)
{
    zui::DataTable &table = *context.report;
    ReportProgress &progress = *context.progress;
    const QDate start = context.startDate;
    const QDate end = context.endDate;
    ProgressScope popup(progress, QStringLiteral("Reading Charges information...\n(press mouse to cancel)"));
    try {
        setUpTable(table);
        context.remark = QStringLiteral("Financial Performance information was extracted from the CASH BILLING page,\n"
                                        "Using the FIRST Provider's Service Date as selector");
        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        CashInvoiceCopy copy;
        copy.read(db, progress);

        progress.setMessage(QStringLiteral("Adjust the invoice balances...\n(press mouse to cancel)"));
        progress.clear();
        copy.adjustBalances(progress);

        progress.setMessage(QStringLiteral("Setup report table...\n(press mouse to cancel)"));
        progress.clear();
        const QString provider = context.option(0);
        std::vector<const CashInvoiceCopy::Invoice *> listed;
        const auto &invoices = copy.invoices();
        for (size_t r = 0; r < invoices.size(); ++r) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            const CashInvoiceCopy::Invoice &inv = invoices[r];
            if (!zmarketing::dateInRange(inv.serviceDate, start, end))
                continue;
            if (!inv.doctor.isValid())
                continue;
            // Letter case and trailing blanks of the provider do not count;
            // leading ones do.
            if (provider != QLatin1String("all") && provider != zmarketing::compareKey(inv.doctor.toString()))
                continue;
            listed.push_back(&inv);
        }

        std::vector<qint64> ids;
        ids.reserve(listed.size());
        for (const auto *inv : listed)
            ids.push_back(inv->rowId);
        const QHash<qint64, QVariantList> records = CashInvoiceCopy::records(db, ids);
        PatientNames names(context.dataFolder);
        Money billedSum, paidSum, balanceSum;
        QVariantList values;
        for (size_t i = 0; i < listed.size(); ++i) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            const CashInvoiceCopy::Invoice &inv = *listed[i];
            QVariantList record = records.value(inv.rowId);
            record.resize(CashInvoiceCopy::ColumnCount);
            record[CashInvoiceCopy::PastDueAmount] = inv.pastDue.toCell();
            record[CashInvoiceCopy::DueAmount] = inv.due.toCell();
            const Money balance = inv.subTotal - inv.payment;
            values.clear();
            values << inv.doctor << names.GetPatientName(record.value(CashInvoiceCopy::Id))
                   << inv.subTotal.toCell() << inv.payment.toCell() << balance.toCell() << QVariant() << QVariant();
            for (int k = 0; k <= 34; ++k)
                values << record.value(k);
            table.addRow(values);
            billedSum += inv.subTotal;
            paidSum += inv.payment;
            balanceSum += balance;
            progress.draw(int(listed.size()), int(i + 1));
        }
        zmarketing::appendTotalRow(table, {2, 3, 4}, {billedSum, paidSum, balanceSum});
        table.setRedraw(true);
    } catch (const ReportCancelled &) {
        table.setRedraw(true);
    } catch (const zdb::DbError &e) {
        table.setRedraw(true);
        zui::messageBox(zdb::ComErrorText(e));
        zui::messageBox(QStringLiteral("Error in Getting data Base Cash charge Info."));
        throw;
    } catch (const std::exception &) {
        table.setRedraw(true);
        zui::messageBox(QStringLiteral("Unhandled Error in Getting data Base Cash charge Info."));
        throw;
    }
}
