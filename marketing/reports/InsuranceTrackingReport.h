#pragma once

#include "platform/db/Currency.h"

#include <QDate>
#include <QVariant>

#include <vector>

struct ReportContext;
class ReportProgress;

// The insurance invoices (PatientFinancial) whose first service falls in
// the date range: the company billed, the date of service, billed and
// received amounts, the other credits and the remaining balance in one of
// five age columns by the bill's submission date, with a total row.
class InsuranceTrackingReport
{
public:
    struct Invoice
    {
        QVariant patientId;
        QVariant company;
        QVariant serviceDate;     // Service# 1 Date as stored
        QDate billDate;           // Bill Submitted Date
        QVariant billed;          // Bill Submitted Amount as stored
        QVariant received;        // Payment Recieved Amount as stored
        zdb::Currency discount;
        zdb::Currency patientPayment;
    };

    // The insurance invoices whose first service falls between start and
    // end, sorted by invoice number. A failure shows its messages and goes
    // on.
    static std::vector<Invoice> ReadPatientFinancial(const QString &dataFolder, ReportProgress &progress,
                                                     const QDate &start, const QDate &end);

    // Never passes a failure on: a failure or a cancel ends the build where
    // it stands (no total row when that came first).
    static void BuildInsuranceTrackingReport(ReportContext &context);
};
