#pragma once

struct ReportContext;

// One row per procedure: how many cash invoices name it on their first
// service line within the date range, and the sum of their subtotals,
// with a total of the amounts. The invoices counted stay in the procedure
// list table (column 0 the patient's identifier, 4 the procedure), sorted
// by procedure, for the mail merge by procedure.
class ProcedureReport
{
public:
    static void BuildProcedureReport(ReportContext &context);
};
