#pragma once

#include "platform/db/Currency.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace zdb {
class Database;
}
class ReportProgress;

// The office's cash invoices (ChargesHistory) as the invoice reports work
// on them: every invoice read once, sorted by invoice number so that each
// patient's invoices stand together, with the balance each one carries
// from the patient's earlier invoices. The full stored record is read only
// for the invoices a report lists.
class CashInvoiceCopy
{
public:
    // The stored columns in the order the reports number them: 0 ID ...
    // 36 Notes, 37 BillTo, 38 NotesInvoice.
    enum Column {
        Id = 0,
        InvoiceDate = 1,
        InvoiceNumber = 2,
        Service1Date = 3,
        Service1Procedure = 4,
        Service1Doctor = 5,
        SubTotal = 29,
        PaymentDate = 30,
        PaymentAmount = 31,
        PastDueDate = 32,
        PastDueAmount = 33,
        DueDate = 34,
        DueAmount = 35,
        Notes = 36,
        BillTo = 37,
        NotesInvoice = 38,
        ColumnCount = 39,
    };
    static const QStringList &columnNames();
    // Whether column k holds a date or an amount (for the tables' formats).
    static bool isDateColumn(int k);
    static bool isMoneyColumn(int k);

    struct Invoice
    {
        qint64 rowId = 0;
        QString id;
        QString number;
        QDate serviceDate;
        QVariant doctor;          // Service1 Doctor as stored
        QVariant procedure;       // Service1 Procedure as stored
        QDate dueDate;
        zdb::Currency subTotal;
        zdb::Currency payment;
        zdb::Currency pastDue;            // carried from the patient's earlier invoices
        zdb::Currency due;                // subTotal + pastDue - payment
    };

    enum class Order { Table, InvoiceNumber };
    enum class Rows { All, InRange };
    // Reads the invoices, in table order or by invoice number (letter case
    // ignored, ties in table order): every one, or those whose first service
    // falls between start and end. The provider, procedure and due date are
    // read only for the latter. The user's click stops the read
    // (ReportCancelled).
    void read(zdb::Database &db, ReportProgress &progress, Order order, Rows rows, const QDate &start,
              const QDate &end);
    // Recomputes each invoice's carried and due balance per patient, over
    // invoices read by invoice number.
    void adjustBalances(ReportProgress &progress);

    std::vector<Invoice> &invoices() { return m_invoices; }
    const std::vector<Invoice> &invoices() const { return m_invoices; }

    // Reads the full stored records of the given invoices: for each, its
    // row id and its 39 values (column k as stored; NULL and empty values
    // as an invalid QVariant).
    static void readRecords(zdb::Database &db, const std::vector<qint64> &rowIds,
                            const std::function<void(qint64 rowId, const QVariantList &values)> &take);

private:
    std::vector<Invoice> m_invoices;
};
