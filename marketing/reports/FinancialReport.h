#pragma once

struct ReportContext;

// The cash invoices whose first service falls in the date range, one row
// each with the first provider, the patient, the amount billed, the amount
// paid and the balance, and a total row; for all providers or the one of
// the search option.
class FinancialReport
{
public:
    // A cancel ends quietly (the rows so far, no total row). A failure shows
    // its messages and goes on to the caller (zdb::DbError, or another
    // exception).
    static void BuildFinancialReport(ReportContext &context);
};
