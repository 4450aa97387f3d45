/*
 * Fills a set of callbacks through which the window side can search, export and print without
 * naming the classes that do the work. The callbacks translate mode and command numbers into the
 * matching calls, so registration must come before their first use.
 */
#include "scheduler/reports/SchedulerReports.h"

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/reports/CDlgAppointmentSearch.h"
#include "scheduler/reports/PlannerCommands.h"
#include "scheduler/reports/ScheduleExport.h"
#include "scheduler/reports/SchedulePrinting.h"

void RegisterSchedulerReports(CSchedulerWindows &windows)
{
    windows.makeAppointmentSearch = [] { return new CDlgAppointmentSearch; };
    windows.sendDay = [](const QString &dataFolder, zshared::ReportRequestBlock *block, int mode, const QDate &day,
                         const QString &staffName) {
        // Any mode other than staff or rooms becomes BusinessCenter, which stages nothing and
        // leaves the request block alone.
        const ScheduleExport::Mode exportMode = mode == CSchedulerWindows::StaffMode ? ScheduleExport::Mode::Staff
                                                : mode == CSchedulerWindows::RoomsMode
                                                    ? ScheduleExport::Mode::Rooms
                                                    : ScheduleExport::Mode::BusinessCenter;
        return ScheduleExport::SendDay(dataFolder, block, exportMode, day, staffName);
    };
    windows.printCommand = [](COrvoAppointmentView *view, int command) {
        using V = COrvoAppointmentView;
        switch (command) {
        case V::ID_FILE_PRINT: PlannerCommands::OnPrintDay(view); break;
        case V::ID_PRINT_WEEK: PlannerCommands::OnPrintWeek(view); break;
        case V::ID_FILE_PRINT_DIRECT: SchedulePrinting::OnFilePrintDirect(view); break;
        case V::ID_FILE_PRINT_PREVIEW: SchedulePrinting::OnFilePrintPreview(view); break;
        // An unknown command is ignored without a message.
        default: break;
        }
    };
    windows.printMenu = &PlannerCommands::MenuText;
}
