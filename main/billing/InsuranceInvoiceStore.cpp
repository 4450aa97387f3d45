/*
 * Reads, adds, rewrites and deletes insurance invoices, and carries the balance of a saved one
 * into the patient's past-due row. Records travel as lists indexed by InsuranceColumn, in the
 * order of patientFinancialColumns(). Reading normalizes the cells, sorts by invoice number and
 * only then chains the balances, each step needing the one before. Adding and updating write the
 * invoice and the past-due row inside one transaction, committed last, so an exception on the way
 * leaves neither changed.
 */
#include "main/billing/InsuranceInvoiceStore.h"

#include "main/billing/DocumentNumber.h"
#include "main/billing/FeeDocumentStore.h"
#include "shared/suite/ConfigurationCounter.h"

#include "shared/patients/RemovedPatients.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"

#include <algorithm>

using zdb::Currency;

namespace zbilling {

namespace {

// Tells amounts from the other columns by position alone, so it depends on the order of
// InsuranceColumn.
bool isAmountColumn(int column)
{
    // The service columns repeat in groups of four with the amount last: offsets 3, 7, 11 and so
    // on from InsService1Date.
    if (column >= InsService1Date && column < InsBillSubmittedDate)
        return (column - InsService1Date) % 4 == 3;
    // From InsBillSubmittedDate on, date and amount alternate, so the odd offsets are amounts.
    return column >= InsBillSubmittedDate && column <= InsBalanceDueAmount && (column - InsBillSubmittedDate) % 2 == 1;
}

// A date as the tracking grid shows it.
QString shownDate(const QVariant &value)
{
    // NULL gives an empty text, and a text that cannot be read as a date is returned unchanged
    // rather than lost. March 5, 2024 becomes "03/05/2024".
    if (value.isNull())
        return {};
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else
        date = zdb::parseDateText(value.toString()).date();
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : value.toString();
}

// All three parts must be equal, since one invoice number may stand under different companies.
bool matches(const zdb::Recordset &rows, const QString &patientId, const QString &number, const QString &company)
{
    return rows.text(QStringLiteral("Patient ID")) == patientId && rows.text(QStringLiteral("Invoice Number")) == number
           && rows.text(QStringLiteral("Company Name")) == company;
}

} // namespace

// For example 200 submitted, 120 received, 30 discount, 50 previous and 20 from the patient leave
// 200 - 120 - 30 + 50 - 20 = 80. An overpayment gives a negative balance.
Currency balanceDue(Currency billSubmitted, Currency paymentReceived, Currency appliedDiscount,
                    Currency previousBalance, Currency patientPayment)
{
    return billSubmitted - paymentReceived - appliedDiscount + previousBalance - patientPayment;
}

Currency balanceDueOf(const QVariantList &record)
{
    const auto amount = [&](int column) { return zbilling::amountOf(record.value(column)); };
    return balanceDue(amount(InsBillSubmittedAmount), amount(InsPaymentReceivedAmount),
                      amount(InsAppliedDiscountAmount), amount(InsPreviousBalanceAmount),
                      amount(InsPatientPaymentAmount));
}

QList<QVariantList> InsuranceInvoiceStore::readHistory(zdb::Database &db, const QString &patientId,
                                                       QHash<QString, QStringList> *readTexts)
{
    // Cleared before the check for an empty patient, so the caller is not left with the texts of
    // an earlier call.
    if (readTexts)
        readTexts->clear();
    QList<QVariantList> history;
    if (patientId.isEmpty())
        return history;
    const QStringList &names = patientFinancialColumns();
    zdb::Recordset rows = db.findRows(PatientFinancialTable, QStringLiteral("Patient ID"), patientId);
    QList<int> index;
    // Looked up once for all rows. A negative index marks a column the table lacks, which then
    // reads as NULL.
    for (const QString &name : names)
        index << rows.columnIndex(name);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (rows.text(QStringLiteral("Patient ID")) != patientId)
            continue;
        QVariantList record;
        record.reserve(names.size());
        for (int c = 0; c < names.size(); ++c) {
            QVariant v = index.at(c) >= 0 ? rows.value(index.at(c)) : QVariant();
            // Empty texts and NULLs become the same invalid QVariant, so callers have one kind of
            // empty cell to test for.
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                v = QVariant();
            else if (isAmountColumn(c))
                v = zbilling::amountOf(v).toVariant();
            record << v;
        }
        history << record;
        // Taken from the row itself, before the running balance alters the record, because
        // update() needs the values as stored to see what has changed.
        if (readTexts)
            readTexts->insert(rows.text(QStringLiteral("Invoice Number")), zshared::RowAsRead::textsOf(rows, names));
    }
    // The stable sort keeps invoices with equal numbers in table order, so the balances chained
    // through them do not depend on the sort's whim.
    std::stable_sort(history.begin(), history.end(), [](const QVariantList &a, const QVariantList &b) {
        return compareDocumentNumbers(a.at(InsInvoiceNumber).toString(), b.at(InsInvoiceNumber).toString()) < 0;
    });
    applyRunningBalance(history);
    return history;
}

// The first invoice keeps its stored balance. If that is 100 and the next has 80 submitted and 30
// received, the next gets 100 as previous balance and 80 - 30 + 100 = 150 as balance due.
void InsuranceInvoiceStore::applyRunningBalance(QList<QVariantList> &invoices)
{
    for (qsizetype i = 1; i < invoices.size(); ++i) {
        QVariantList &row = invoices[i];
        // The invoice before has already been recomputed here, which is why the loop must run
        // upward. The new previous balance must also be set before balanceDueOf reads the row.
        row[InsPreviousBalanceAmount] = invoices.at(i - 1).at(InsBalanceDueAmount);
        row[InsBalanceDueAmount] = balanceDueOf(row).toVariant();
    }
}

QVariantList InsuranceInvoiceStore::addNew(zdb::Database &db, QVariantList record)
{
    // Pads a short record with NULLs, so that the at() calls below are in range and the values
    // match the column names in number.
    record.resize(InsuranceColumnCount);
    zdb::Transaction transaction(db);
    // A patient deleted at another workstation gets no invoice.
    zshared::RequirePatient(db, record.at(InsPatientId).toString());
    // Raised inside the transaction, so a number is not used up when adding the row fails.
    const std::optional<qint64> number = zshared::RaiseInvoiceCount(db);
    if (!number)
        throw CounterUnavailable();
    // Replaces any number the caller passed; the returned record is how the caller learns the new
    // one.
    record[InsInvoiceNumber] = insuranceInvoiceNumber(record.at(InsPatientId).toString(), *number);
    db.addRow(PatientFinancialTable, patientFinancialColumns(), record);
    writePastDue(db, record);
    transaction.commit();
    return record;
}

bool InsuranceInvoiceStore::update(zdb::Database &db, const QVariantList &record, const zshared::RowAsRead *asRead,
                                   QList<zshared::FieldChangedElsewhere> *elsewhere)
{
    // Works on a copy padded to full length; the caller's record stays as it was.
    QVariantList values = record;
    values.resize(InsuranceColumnCount);
    const QString patientId = values.at(InsPatientId).toString();
    if (patientId.isEmpty())
        return false;
    zdb::Transaction transaction(db);
    zshared::RequirePatient(db, patientId);
    zdb::Recordset rows = db.findRows(PatientFinancialTable, QStringLiteral("Patient ID"), patientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (!matches(rows, patientId, values.at(InsInvoiceNumber).toString(), values.at(InsCompanyName).toString()))
            continue;
        (asRead ? *asRead : zshared::RowAsRead()).write(rows, patientFinancialColumns(), values, elsewhere);
        writePastDue(db, values);
        transaction.commit();
        return true;
    }
    // Reached without a commit when no row matched; the past-due row has not been touched either.
    return false;
}

int InsuranceInvoiceStore::remove(zdb::Database &db, const QString &patientId, const QString &number,
                                  const QString &companyName)
{
    if (patientId.isEmpty())
        return 0;
    zdb::Transaction transaction(db);
    zdb::Recordset rows = db.findRows(PatientFinancialTable, QStringLiteral("Patient ID"), patientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (!matches(rows, patientId, number, companyName))
            continue;
        // Only the first match goes; further rows with the same key would stay.
        rows.deleteCurrent();
        transaction.commit();
        return 1;
    }
    return 0;
}

// Opens no transaction of its own: addNew and update call it within theirs, so the balance is
// stored together with the invoice.
void InsuranceInvoiceStore::writePastDue(zdb::Database &db, const QVariantList &record)
{
    const QString patientId = record.value(InsPatientId).toString();
    const QString amount = zbilling::moneyText(zbilling::amountOf(record.value(InsBalanceDueAmount)));
    // Compares the amount as shown, so the date is dropped exactly when the stored text reads
    // "$0.00".
    const QString date = amount == QLatin1String("$0.00") ? QString() : shownDate(record.value(InsBalanceDueDate));
    zdb::Recordset rows = db.findRows(PastDueTable, QStringLiteral("ID"), patientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (rows.text(QStringLiteral("ID")) != patientId)
            continue;
        // Sets only the two company columns, leaving the row's cash base and its date alone.
        rows.setValues({QStringLiteral("Company Base Amount"), QStringLiteral("Company Base Date")}, {amount, date});
        rows.update();
        return;
    }
    // Values follow the order of pastDueColumns(): patient, cash base, cash date, company amount,
    // company date.
    db.addRow(PastDueTable, pastDueColumns(), {patientId, QStringLiteral("0"), QString(), amount, date});
}

} // namespace zbilling
