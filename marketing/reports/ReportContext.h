#pragma once

#include "marketing/reports/MarketingLookups.h"
#include "platform/db/Currency.h"
#include "marketing/reports/ReportProgress.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

namespace zui {
class DataTable;
}

// The four figures of the patient tracking report.
struct TrackingSummary
{
    int listed = 0;   // rows listed ("Initial Consultation")
    int booked = 0;   // listed visits with a booking date ("Procedures Booked")

    int undecided() const { return listed - booked; }
    // booked x 100 / listed; 0 when nothing is listed.
    double scheduledPercent() const { return listed > 0 ? booked * 100.0 / listed : 0.0; }
};

// What a report builder of the marketing main dialog reads and where it
// leaves its result. The dialog fills it from its controls just before a
// build (the dates and the search options as they stand at that moment)
// and shows the remark and the summary afterwards.
struct ReportContext
{
    QString dataFolder;
    zui::DataTable *report = nullptr;          // the report table the dialog shows
    zui::DataTable *procedureList = nullptr;   // hidden: the procedure report's invoices
    QDate startDate;                           // empty date: no row is in range
    QDate endDate;
    QStringList options;                       // texts of the search-option cells of row 0
    MarketingLookups lookups;
    int patientCount = 0;                      // read when the dialog opened
    int officeType = 1;                        // 1 surgical, 2 general medical office
    ReportProgress *progress = nullptr;
    // The date and time a report counts ages from; the current one unless
    // a test fixes it.
    std::function<QDateTime()> clock;

    // Results besides the report table.
    QString remark;
    // Why the build stopped before its end, in the user's words
    // (zshared::StopCause); empty when it ran to its end. A stopped build
    // leaves the rows it wrote until then.
    QString stopped;
    std::optional<TrackingSummary> summary;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    // Search option c as the builders compare it: lower-cased, trailing
    // blanks removed ("all": no filter).
    QString option(int c) const;
    bool inRange(const QDate &date) const;
};
