#pragma once

#include "main/billing/BillingTables.h"
#include "main/billing/BillingMoney.h"
#include "shared/patients/ChangedElsewhere.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace zdb {
class Database;
}

namespace zbilling {

// The insurance invoice's balance: Bill Submitted - Payment Received -
// Applied Discount + Previous Balance - Patient Payment. The patient's
// responsibility (deductible) is recorded only and does not enter it.
zdb::Currency balanceDue(zdb::Currency billSubmitted, zdb::Currency paymentReceived, zdb::Currency appliedDiscount,
                         zdb::Currency previousBalance, zdb::Currency patientPayment);
// The same of a stored record (InsuranceColumn).
zdb::Currency balanceDueOf(const QVariantList &record);

// Insurance invoices (PatientFinancial), keyed by patient, invoice number
// and company, and the patient's company balance in PastDue. A record is
// the table's 67 columns in order (InsuranceColumn): texts, dates, and
// amounts as exact decimal texts; an empty cell is a NULL value.
class InsuranceInvoiceStore
{
public:
    // The patient's invoices (Patient ID equal exactly), ordered by number,
    // with the running balance across them (and across companies): from the
    // second on, Previous Balance is the invoice before's Balance Due and
    // Balance Due is recomputed with it (in memory only).
    // readTexts (when given) receives each invoice's row as read
    // (zshared::RowAsRead::textsOf of every column), by invoice number.
    static QList<QVariantList> readHistory(zdb::Database &db, const QString &patientId,
                                           QHash<QString, QStringList> *readTexts = nullptr);
    static void applyRunningBalance(QList<QVariantList> &invoices);

    // Stores a new invoice in one transaction: the invoice counter is raised
    // by one, the new value numbers the invoice (insuranceInvoiceNumber),
    // the row is added and the patient's PastDue row is written. All of it
    // is stored or none. Returns the record as stored.
    // Throws CounterUnavailable, zdb::DbError.
    static QVariantList addNew(zdb::Database &db, QVariantList record);

    // Rewrites the first row whose Patient ID, Invoice Number and Company
    // Name equal the record's exactly, and the PastDue row, in one
    // transaction. False when there is no such row: nothing is written.
    // asRead (when given): the invoice as the screen read it, so that a
    // field another workstation changed meanwhile and left alone there
    // keeps what it stored; elsewhere then gets the fields changed at both.
    static bool update(zdb::Database &db, const QVariantList &record, const zshared::RowAsRead *asRead = nullptr,
                       QList<zshared::FieldChangedElsewhere> *elsewhere = nullptr);

    // Deletes the first row with that patient, number and company (exact).
    // Returns the number of rows deleted (0 or 1). PastDue stays.
    static int remove(zdb::Database &db, const QString &patientId, const QString &number, const QString &companyName);

    // The patient's PastDue row from the invoice just saved: Company Base
    // Amount the Balance Due as shown ("$1,250.00"), Company Base Date its
    // date as shown ("MM/DD/YYYY"), or empty when the amount is $0.00. A
    // missing row is added with a cash base of "0" and no date.
    static void writePastDue(zdb::Database &db, const QVariantList &record);
};

} // namespace zbilling
