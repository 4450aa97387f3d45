#pragma once

struct ReportContext;

// Each patient entered in the date range, followed from the initial
// consultation to the booked and performed procedure: one row per visit
// record that passes the six search options (Status, Consultation Reason,
// Doctor, Consultant, Referral, Office), or one row for a patient without
// any visit record, with the days elapsed and the four summary figures.
// Column 16 holds each row's patient identifier.
class PatientTrackingReport
{
public:
    enum Column {
        Status, PatientName, Reason, Doctor, Consultant, InitialDate, BookingDate, ProcedureDate, DaysElapsed,
        Referral, Office, FirstFollowUp, SecondFollowUp, ThirdFollowUp, Address, Email, PatientId, ColumnCount
    };

    // A cancel ends quietly; a failure shows its messages and goes on to
    // the caller. Either way the rows written stay, and the summary counts
    // them.
    static void BuildPatientTrackingReport(ReportContext &context);
};
