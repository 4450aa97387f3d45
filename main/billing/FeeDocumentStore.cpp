/*
 * Reads, adds, rewrites and deletes a patient's cash invoices or price quotes, one table row per
 * document, with the kind given at construction choosing table, columns and numbering. A record is
 * a list in column order, so the FeeColumn positions link the rows, the sort rules and the
 * balance. Reading turns the rows into records, sorts them and, for cash invoices only, recomputes
 * the balance. Each method that writes opens its own transaction and commits it last, so leaving
 * early stores nothing. Adding and rewriting also require that the patient still exists.
 */
#include "main/billing/FeeDocumentStore.h"

#include "main/billing/DocumentNumber.h"
#include "shared/suite/ConfigurationCounter.h"

#include "shared/patients/RemovedPatients.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"

#include <algorithm>

using zdb::Currency;

namespace zbilling {

namespace {

bool isAmountColumn(int column)
{
    // Each service line takes four columns in a row, so the distance from the first date modulo 4
    // is the place within a line: distance 7 leaves 3, the last column of the second line.
    if (column >= FeeService1Date && column <= FeeService5Amount)
        return (column - FeeService1Date) % 4 == FeeLineAmount;
    return (column >= FeeSurgeon && column <= FeeSubTotal) || column == FeePaymentAmount || column == FeePastDueAmount
           || column == FeeDueAmount;
}

QString textOf(const QVariant &value)
{
    // Date columns arrive as date-times; they are put into the text form that parseDateText reads
    // back in quoteBefore.
    if (value.typeId() == QMetaType::QDateTime)
        return zdb::dateToText(value.toDateTime());
    return value.toString();
}

// Quotes are listed by their date; two of one day (or a date that is not
// one) by number.
bool quoteBefore(const QVariantList &a, const QVariantList &b)
{
    const QString dateA = textOf(a.at(FeeInvoiceDate));
    const QString dateB = textOf(b.at(FeeInvoiceDate));
    const QDateTime da = zdb::parseDateText(dateA);
    const QDateTime db = zdb::parseDateText(dateB);
    if (da.isValid() && db.isValid()) {
        // Only the days are compared, so quotes of one day with different times still go by
        // number.
        if (da.date() != db.date())
            return da.date() < db.date();
    } else if (dateA != dateB) {
        // When either text is no date the two are compared as plain texts; equal ones fall through
        // to the number.
        return dateA < dateB;
    }
    return compareDocumentNumbers(textOf(a.at(FeeInvoiceNumber)), textOf(b.at(FeeInvoiceNumber))) < 0;
}

bool invoiceBefore(const QVariantList &a, const QVariantList &b)
{
    return compareDocumentNumbers(textOf(a.at(FeeInvoiceNumber)), textOf(b.at(FeeInvoiceNumber))) < 0;
}

} // namespace

// A sub total of 50.00 with 100.00 past due and a payment of 30.00 gives 120.00; a payment above
// the other two gives a negative amount, a credit that the next invoice takes over as its past
// due.
Currency amountDue(Currency subTotal, Currency pastDue, Currency payment)
{
    return subTotal + pastDue - payment;
}

// Table, columns and column count are each chosen by the kind and must agree, since addNew sizes a
// record by the count and stores it under the column names.
const QString &FeeDocumentStore::table() const
{
    return m_kind == CashInvoices ? ChargesHistoryTable : PriceQuotesTable;
}

const QStringList &FeeDocumentStore::columns() const
{
    return m_kind == CashInvoices ? chargesHistoryColumns() : priceQuoteColumns();
}

int FeeDocumentStore::columnCount() const
{
    return m_kind == CashInvoices ? ChargesColumnCount : QuoteColumnCount;
}

QString FeeDocumentStore::numberFor(const QString &patientId, qint64 counter) const
{
    return m_kind == CashInvoices ? cashInvoiceNumber(patientId, counter) : quoteNumber(patientId, counter);
}

QList<QVariantList> FeeDocumentStore::readHistory(zdb::Database &db, const QString &patientId,
                                                  QHash<QString, QStringList> *readTexts) const
{
    if (readTexts)
        readTexts->clear();
    QList<QVariantList> history;
    // Without a patient nothing is looked up; readTexts is already cleared, so no rows of an
    // earlier patient stay in it.
    if (patientId.isEmpty())
        return history;
    const QStringList &names = columns();
    zdb::Recordset rows = db.findRows(table(), QStringLiteral("ID"), patientId);
    // Column positions are looked up once, not for every row; a column the table lacks has a
    // negative position and reads as NULL below.
    QList<int> index;
    for (const QString &name : names)
        index << rows.columnIndex(name);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        QVariantList record;
        record.reserve(names.size());
        for (int c = 0; c < names.size(); ++c) {
            QVariant v = index.at(c) >= 0 ? rows.value(index.at(c)) : QVariant();
            // Null and empty text become the same NULL before the amounts are converted, so an
            // empty amount stays empty and does not become a zero.
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                v = QVariant();
            else if (isAmountColumn(c))
                v = zbilling::amountOf(v).toVariant();
            record << v;
        }
        history << record;
        // These are the stored texts, taken before the balance is recomputed. Of two rows with one
        // number the later read replaces the earlier.
        if (readTexts)
            readTexts->insert(rows.text(QStringLiteral("Invoice Number")), zshared::RowAsRead::textsOf(rows, names));
    }
    if (m_kind == CashInvoices) {
        // The order must be settled before the balance runs, because each invoice takes its past
        // due from the one before it. Rows that compare equal keep the order they were read in.
        std::stable_sort(history.begin(), history.end(), invoiceBefore);
        applyRunningBalance(history);
    } else {
        std::stable_sort(history.begin(), history.end(), quoteBefore);
    }
    return history;
}

// Works from the oldest on, each step using the amount due just computed. With a first due of
// 100.00, a second invoice of 50.00 with 30.00 paid gets past due 100.00 and due 120.00, and the
// third starts from 120.00. The first row keeps its stored amounts; none or one invoice changes
// nothing.
void FeeDocumentStore::applyRunningBalance(QList<QVariantList> &invoices)
{
    for (qsizetype i = 1; i < invoices.size(); ++i) {
        const Currency pastDue = zbilling::amountOf(invoices.at(i - 1).at(FeeDueAmount));
        QVariantList &row = invoices[i];
        row[FeePastDueAmount] = pastDue.toVariant();
        row[FeeDueAmount] = amountDue(zbilling::amountOf(row.at(FeeSubTotal)), pastDue,
                                      zbilling::amountOf(row.at(FeePaymentAmount)))
                                .toVariant();
    }
}

QVariantList FeeDocumentStore::addNew(zdb::Database &db, QVariantList record) const
{
    record.resize(columnCount());
    zdb::Transaction transaction(db);
    // A patient deleted at another workstation gets no document.
    zshared::RequirePatient(db, record.at(FeeId).toString());
    // The counter is raised inside the transaction that adds the row. A counter raised from 41 to
    // 42 gives the document number 41.
    const std::optional<qint64> raised = zshared::RaiseInvoiceCount(db);
    if (!raised)
        throw CounterUnavailable();
    // The number is the counter as it stood: the value the screen showed,
    // unless another document took it first.
    record[FeeInvoiceNumber] = numberFor(record.at(FeeId).toString(), *raised - 1);
    db.addRow(table(), columns(), record);
    transaction.commit();
    return record;
}

bool FeeDocumentStore::update(zdb::Database &db, const QVariantList &record, const zshared::RowAsRead *asRead,
                              QList<zshared::FieldChangedElsewhere> *elsewhere) const
{
    const QString patientId = record.value(FeeId).toString();
    const QString number = record.value(FeeInvoiceNumber).toString();
    if (patientId.isEmpty())
        return false;
    QVariantList values = record;
    values.resize(columnCount());
    zdb::Transaction transaction(db);
    zshared::RequirePatient(db, patientId);
    zdb::Recordset rows = db.findRows(table(), QStringLiteral("ID"), patientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        // The lookup by ID ignores letter case, so identifier and number are compared again
        // exactly before a row is overwritten.
        if (rows.text(QStringLiteral("ID")) == patientId && rows.text(QStringLiteral("Invoice Number")) == number) {
            (asRead ? *asRead : zshared::RowAsRead()).write(rows, columns(), values, elsewhere);
            transaction.commit();
            return true;
        }
    }
    return false;
}

int FeeDocumentStore::remove(zdb::Database &db, const QString &patientId, const QString &number,
                             const QString &dateText) const
{
    if (patientId.isEmpty())
        return 0;
    int deleted = 0;
    zdb::Transaction transaction(db);
    zdb::Recordset rows = db.findRows(table(), QStringLiteral("ID"), patientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        // The date is compared as the text the row gives, so the caller must pass that same form;
        // another spelling of the same day deletes nothing.
        if (rows.text(QStringLiteral("ID")) != patientId || rows.text(QStringLiteral("Invoice Number")) != number
            || rows.text(QStringLiteral("Invoice Date")) != dateText)
            continue;
        rows.deleteCurrent();
        ++deleted;
        if (m_kind == PriceQuotes)
            break;
    }
    transaction.commit();
    return deleted;
}

} // namespace zbilling
