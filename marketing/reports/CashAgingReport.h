#pragma once

#include <QDate>

struct ReportContext;

// The open balances of the cash invoices: one row per invoice whose first
// service falls in the date range, whose first provider matches the search
// option and whose balance due (carried balances of the patient's earlier
// invoices included) is above $10.00, in one of five age columns by its due
// date, and a total row. Each row carries the whole stored invoice in
// hidden columns 7 to 45 (7 the patient's identifier) for the invoice print
// and the mail dialog.
class CashAgingReport
{
public:
    static constexpr int FirstRecordColumn = 7;

    // The age column (2 to 6) of a balance due on dueDate, read today: the
    // reports' calendar approximation; no valid due date is the oldest.
    static int ageColumn(const QDate &dueDate, const QDate &today);

    // As FinancialReport::BuildFinancialReport for its failures and cancel.
    static void BuildCashAgingReport(ReportContext &context);
};
