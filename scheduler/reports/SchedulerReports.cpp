#include "scheduler/reports/SchedulerReports.h"

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/reports/CDlgAppointmentSearch.h"
#include "scheduler/reports/ScheduleExport.h"

void RegisterSchedulerReports(CSchedulerWindows &windows)
{
    windows.makeAppointmentSearch = [] { return new CDlgAppointmentSearch; };
    windows.sendDay = [](const QString &dataFolder, zshared::ReportRequestBlock *block, int mode, const QDate &day,
                         const QString &staffName) {
        const ScheduleExport::Mode exportMode = mode == CSchedulerWindows::StaffMode ? ScheduleExport::Mode::Staff
                                                : mode == CSchedulerWindows::RoomsMode
                                                    ? ScheduleExport::Mode::Rooms
                                                    : ScheduleExport::Mode::BusinessCenter;
        return ScheduleExport::SendDay(dataFolder, block, exportMode, day, staffName);
    };
}
