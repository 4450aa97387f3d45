#pragma once

struct ReportContext;

// The scheduler's operating-room bookings whose date falls in the date
// range, in the order of the table: doctor, patient, procedure and date,
// for all doctors or the one of the search option.
class ScheduledReport
{
public:
    static void BuildScheduledReport(ReportContext &context);
};
