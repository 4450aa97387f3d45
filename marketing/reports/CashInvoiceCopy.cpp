/*
 * Reads cash invoices into memory in a short form, works out the running balance of each patient
 * and fetches complete records on demand. For balances the calls go in order: read() with all rows
 * by invoice number, then adjustBalances(), which works on the vector that read() filled.
 * readRecords() is independent of that vector and needs only row ids. The column list and the two
 * column tests share one numbering, which the reports also use to place the stored values in their
 * tables.
 */
#include "marketing/reports/CashInvoiceCopy.h"

#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/ReportProgress.h"

#include "platform/db/Database.h"
#include "marketing/reports/QueryRows.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

// Built once, on the first call. The position of a name is its Column number: 3 leading names, 5
// services of 4 parts (3 to 22) and 16 more make 39, so an insertion shifts the enum and both
// column tests.
const QStringList &CashInvoiceCopy::columnNames()
{
    static const QStringList names = [] {
        QStringList n = {QStringLiteral("ID"), QStringLiteral("Invoice Date"), QStringLiteral("Invoice Number")};
        for (int s = 1; s <= 5; ++s)
            for (const char *part : {"Date", "Procedure", "Doctor", "Amount"})
                n << QStringLiteral("Service%1 %2").arg(s).arg(QLatin1String(part));
        n << QStringLiteral("Surgeon Fee") << QStringLiteral("OR Fee") << QStringLiteral("Anesthesia Fee")
          << QStringLiteral("Implants") << QStringLiteral("Laboratory") << QStringLiteral("Others")
          << QStringLiteral("SubTotal") << QStringLiteral("Payment Date") << QStringLiteral("Payment Amount")
          << QStringLiteral("Past Due Date") << QStringLiteral("Past Due Amount") << QStringLiteral("Due Date")
          << QStringLiteral("Due Amount") << QStringLiteral("Notes") << QStringLiteral("BillTo")
          << QStringLiteral("NotesInvoice");
        return n;
    }();
    return names;
}

// The services repeat every four columns from 3 on with the date first, so the dates are 3, 7, 11,
// 15 and 19. For k = 11, (11 - 3) % 4 is 0, the date of service 3.
bool CashInvoiceCopy::isDateColumn(int k)
{
    return k == InvoiceDate || (k >= 3 && k <= 22 && (k - 3) % 4 == 0) || k == PaymentDate || k == PastDueDate
           || k == DueDate;
}

// The amount is the fourth part of each service: 6, 10, 14, 18 and 22. Columns 23 to 29 are the
// fees up to and including SubTotal.
bool CashInvoiceCopy::isMoneyColumn(int k)
{
    return (k >= 3 && k <= 22 && (k - 3) % 4 == 3) || (k >= 23 && k <= 29) || k == PaymentAmount
           || k == PastDueAmount || k == DueAmount;
}

void CashInvoiceCopy::read(zdb::Database &db, ReportProgress &progress, Order order, Rows rows, const QDate &start,
                           const QDate &end)
{
    m_invoices.clear();
    const auto q = [](const char *name) { return zdb::Database::quote(QLatin1String(name)); };
    // Dates in their stored form, read without the date parser.
    const auto stored = [&q](const char *name) { return QStringLiteral("CAST(%1 AS TEXT)").arg(q(name)); };
    QueryRows count(db, QStringLiteral("SELECT count(*) FROM ChargesHistory"));
    // Counts the whole table even when only a range is read, so it serves as an upper estimate for
    // the reserve and the progress. At least 1, also for an empty table.
    const int total = count.next() ? std::max<int>(1, int(count.integer(0))) : 1;
    const bool inRangeOnly = rows == Rows::InRange;
    // The reading below goes by position: 0 is the row id and 1 to 8 follow the order of the names
    // given here. The date condition and its bound values depend on the same flag and must stay
    // paired.
    QueryRows reader(db,
                          QStringLiteral("SELECT rowid, %1, %2, %3, %4, %5, %6, %7, %8 FROM ChargesHistory %9 ORDER BY %10")
                              .arg(q("ID"), q("Invoice Number"), stored("Service1 Date"), q("Service1 Doctor"),
                                   q("Service1 Procedure"), stored("Due Date"), q("SubTotal"), q("Payment Amount"),
                                   inRangeOnly ? QStringLiteral("WHERE ") + zmarketing::storedDateRangeSql(
                                                     QStringLiteral("Service1 Date"))
                                               : QString(),
                                   // Sorted after the rows are picked (the "+" keeps the
                                   // database from walking the whole index in order).
                                   order == Order::InvoiceNumber
                                       ? QStringLiteral("+") + q("Invoice Number") + QStringLiteral(" COLLATE NOCASE, rowid")
                                       : QStringLiteral("rowid")),
                          inRangeOnly ? zmarketing::storedDateRangeValues(start, end) : QVariantList());
    m_invoices.reserve(size_t(total));
    while (reader.next()) {
        if (progress.cancelRequested())
            throw ReportCancelled();
        Invoice inv;
        inv.rowId = reader.integer(0);
        inv.id = reader.text(1);
        inv.serviceDate = zmarketing::storedDate(reader.value(3));
        // Invoices outside the range keep these fields empty, but their amounts are still read
        // below because the balances need them.
        if (zmarketing::dateInRange(inv.serviceDate, start, end)) {
            inv.number = reader.text(2);
            inv.doctor = reader.stored(4);
            inv.procedure = reader.stored(5);
            inv.dueDate = zmarketing::storedDate(reader.value(6));
        }
        inv.subTotal = zmarketing::amountOf(reader.value(7));
        inv.payment = zmarketing::amountOf(reader.value(8));
        m_invoices.push_back(std::move(inv));
        progress.draw(total, int(m_invoices.size()));
    }
}

// Relies on each patient's invoices standing together: an identifier that turned up again later
// would start with nothing carried. Running it again gives the same result, as it starts from
// subTotal and payment only.
void CashInvoiceCopy::adjustBalances(ReportProgress &progress)
{
    const int total = std::max<int>(1, int(m_invoices.size()));
    size_t i = 0;
    while (i < m_invoices.size()) {
        if (progress.cancelRequested())
            throw ReportCancelled();
        // One patient's invoices, oldest first: each carries what the one
        // before it left due.
        const QString id = m_invoices[i].id;
        zdb::Currency carried;
        for (; i < m_invoices.size() && m_invoices[i].id.compare(id, Qt::CaseInsensitive) == 0; ++i) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            Invoice &inv = m_invoices[i];
            inv.pastDue = carried;
            // With 100 billed and 40 paid, 60 is due; a next invoice of 50 with no payment then
            // has 60 past due and 110 due. An overpayment makes the balance negative and is
            // carried on as a credit.
            inv.due = inv.subTotal + carried - inv.payment;
            carried = inv.due;
        }
        progress.draw(total, int(i));
    }
}

// Records come in whatever order the database yields them, and a row id given twice is delivered
// once, so take must go by the row id it receives.
void CashInvoiceCopy::readRecords(zdb::Database &db, const std::vector<qint64> &rowIds,
                                  const std::function<void(qint64, const QVariantList &)> &take)
{
    if (rowIds.empty())
        return;
    // The ids travel as one JSON text in a single bound value, so the length of the list does not
    // run into the limit on query parameters.
    QJsonArray ids;
    for (qint64 id : rowIds)
        ids.append(id);
    QStringList columns;
    for (int k = 0; k < ColumnCount; ++k) {
        const QString name = zdb::Database::quote(columnNames().at(k));
        // Dates in their stored form, which the table shows as dates.
        columns << (isDateColumn(k) ? QStringLiteral("CAST(%1 AS TEXT)").arg(name) : name);
    }
    QueryRows reader(db,
                          QStringLiteral("SELECT rowid, %1 FROM ChargesHistory WHERE rowid IN (SELECT value FROM json_each(?))")
                              .arg(columns.join(QStringLiteral(", "))),
                          {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    // The same list is refilled for each record; take has to copy what it wants to keep.
    QVariantList values(ColumnCount);
    while (reader.next()) {
        // Shifted by one because the row id comes first in the query.
        for (int k = 0; k < ColumnCount; ++k)
            values[k] = reader.stored(k + 1);
        take(reader.integer(0), values);
    }
}
