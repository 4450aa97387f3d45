#pragma once

#include <QDate>
#include <QString>

namespace zshared {
class ReportRequestBlock;
}

// One day of the schedule handed to the report program: the day's
// appointments copied into the staging tables of Reports.mdb ("Personal"
// for a staff member's day, report "Schedule_Office"; "OperatingRooms" for
// every room's day, report "Schedule_OR"), the request written into the
// suite's block and the report program started.
//
// A staging table always holds one whole export: it is emptied and filled
// in one transaction from the rows of that day only, so a failure (told to
// the user) leaves the previous export in place.
class ScheduleExport
{
public:
    enum class Mode { BusinessCenter, Staff, Rooms };

    // The staff member's appointments of the day (names compared without
    // case and blanks). Returns the rows staged; a failure is told and
    // passed on.
    static int ExportStaffToReportsDb(const QString &dataFolder, const QDate &day, const QString &staffName);
    // Every room's appointments of the day.
    static int ExportRoomsToReportsDb(const QString &dataFolder, const QDate &day);

    // The whole command: the export of the mode, the request (left as it
    // is for the business centre) and the report program's start. False
    // when the export failed: then neither the block nor the program is
    // touched.
    static bool SendDay(const QString &dataFolder, zshared::ReportRequestBlock *block, Mode mode, const QDate &day,
                        const QString &staffName);

    // The report program's start; the tests put their own starter here
    // (nullptr puts the real one back).
    using Starter = bool (*)(const QString &program, const QString &workingFolder);
    static void SetStarter(Starter starter);
};
