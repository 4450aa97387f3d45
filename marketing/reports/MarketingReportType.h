#pragma once

// The report kinds of the marketing main dialog. The value decides the
// builder, the table layout, the print writer and what the mail dialog
// offers; 0 until the first report is built.
enum MarketingReportType : int {
    ReportNone = 0,
    ReportZipCode = 3,
    ReportCity = 4,
    ReportState = 5,
    ReportReferral = 6,
    ReportProcedures = 7,
    ReportInsuranceTracking = 9,
    ReportPatientTracking = 10,    // the visit history in a general medical office
    ReportCashAging = 12,
    ReportFinancial = 13,
    ReportScheduled = 14,
};

// The reports by sort category (zip code, city, state, referral).
inline bool isCategoryReport(int type)
{
    return type >= ReportZipCode && type <= ReportReferral;
}

// The column of the report table that holds each row's patient identifier,
// for the reports whose rows are patients; -1 for the others.
inline int patientIdColumn(int type)
{
    if (type == ReportPatientTracking)
        return 16;
    if (type == ReportCashAging)
        return 7;
    return -1;
}
