#pragma once

struct ReportContext;

// The progress-note visits (VisitHistory) of every patient entered in the
// date range that pass the five search options (Office, Doctor, Referral,
// Visit Type, Visit Reason): the Tracking report of a general medical
// office. Column 16 holds each row's patient identifier.
class VisitHistoryReport
{
public:
    enum Column { Office, Doctor, VisitDate, Referral, VisitType, VisitReason, Address = 14, Email, PatientId,
                  ColumnCount };

    // A cancel ends quietly; a failure shows its messages and goes on.
    static void BuildVisitReport(ReportContext &context);
};
