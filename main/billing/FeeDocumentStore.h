#pragma once

#include "main/billing/BillingTables.h"
#include "main/billing/BillingMoney.h"
#include "shared/patients/ChangedElsewhere.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

namespace zdb {
class Database;
}

namespace zbilling {

// The invoice counter could not be read (no Configuration row): no number
// can be given, so nothing is stored.
class CounterUnavailable : public std::runtime_error
{
public:
    CounterUnavailable()
        : std::runtime_error("invoice counter unavailable")
    {
    }
};

// Cash invoice totals: Amount Due = Sub Total + Past Due - Payment.
zdb::Currency amountDue(zdb::Currency subTotal, zdb::Currency pastDue, zdb::Currency payment);

// Cash invoices (ChargesHistory) and price quotes (PriceQuotes): the same
// plan of five service lines, six fees and the totals block, keyed by the
// patient's identifier and the document number. A record is the table's
// columns in order (FeeColumn): texts, dates, and amounts as exact decimal
// texts (zdb::Currency::toVariant); an empty cell is a NULL value.
class FeeDocumentStore
{
public:
    enum Kind { CashInvoices, PriceQuotes };

    explicit FeeDocumentStore(Kind kind)
        : m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    const QString &table() const;
    const QStringList &columns() const;
    int columnCount() const;

    // The number a new document carries while it is not stored: the
    // counter's current value; empty when the counter could not be read.
    QString numberFor(const QString &patientId, qint64 counter) const;

    // The patient's documents (ID equal, letter case ignored), oldest first.
    // Cash invoices are ordered by number and carry the running balance:
    // from the second on, Past Due is the previous invoice's Amount Due and
    // Amount Due = Sub Total + Past Due - Payment (in memory only). Quotes
    // are ordered by their date, then by number. Amount columns read as
    // exact decimal texts.
    // readTexts (when given) receives each document's row as read
    // (zshared::RowAsRead::textsOf of every column), by document number.
    QList<QVariantList> readHistory(zdb::Database &db, const QString &patientId,
                                    QHash<QString, QStringList> *readTexts = nullptr) const;

    // Stores a new document in one transaction: its number is taken from
    // the counter's current value, the counter is raised by one and the row
    // is added; both are stored or neither. Returns the record as stored
    // (with that number, which differs from the one shown while it was new
    // when another workstation took that one meanwhile).
    // Throws CounterUnavailable, zdb::DbError.
    QVariantList addNew(zdb::Database &db, QVariantList record) const;

    // Rewrites the first row whose ID and number equal the record's exactly.
    // False when there is none (deleted on another workstation): nothing is
    // written.
    // asRead (when given): the document as the screen read it, so that a
    // field another workstation changed meanwhile and left alone there
    // keeps what it stored; elsewhere then gets the fields changed at both.
    bool update(zdb::Database &db, const QVariantList &record, const zshared::RowAsRead *asRead = nullptr,
                QList<zshared::FieldChangedElsewhere> *elsewhere = nullptr) const;

    // Deletes the document with that identifier, number and date (exact
    // texts): every such row of a cash invoice, the first such quote.
    // Returns the number of rows deleted.
    int remove(zdb::Database &db, const QString &patientId, const QString &number, const QString &dateText) const;

    // The running balance of cash invoices over an ordered history.
    static void applyRunningBalance(QList<QVariantList> &invoices);

private:
    Kind m_kind;
};

} // namespace zbilling
