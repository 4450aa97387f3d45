#pragma once

#include <QString>

struct ReportContext;

// The patients grouped by zip code, city, state or referral source: one row
// per value with the number of patients, their last names in the cell's
// drop-down list and their share of all patients. Always over all
// patients; the dates do not apply.
class CategoryReport
{
public:
    // kind: 3 zip code, 4 city, 5 state, 6 referral. A failure shows its
    // messages; the rows written so far stay; nothing goes to the caller.
    static void GetDataBaseInfo(ReportContext &context, int kind);

    // The column of PatientInformation a kind groups by.
    static QString groupingColumn(int kind);
    // A value as the report and the mail dialog key it: trimmed and
    // lower-cased, so "Boston", "boston " and "BOSTON" are one group.
    static QString groupKey(const QString &value);
};
