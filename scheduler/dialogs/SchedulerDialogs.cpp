/*
 * Fills five creator slots of the window maker, one for each dialog of this folder. Registering
 * builds no dialog: each call of a slot makes a new one with new and hands the caller the bare
 * pointer.
 */
#include "scheduler/dialogs/SchedulerDialogs.h"

#include "scheduler/core/SchedulerWindows.h"
#include "scheduler/dialogs/CDlgBusinessAppointment.h"
#include "scheduler/dialogs/CDlgFindAvailable.h"
#include "scheduler/dialogs/CDlgRoomAppointment.h"
#include "scheduler/dialogs/CDlgSchedulerSetup.h"
#include "scheduler/dialogs/CDlgStaffAppointment.h"

void RegisterSchedulerDialogs(CSchedulerWindows &windows)
{
    windows.makeStaffDialog = [] { return new CDlgStaffAppointment; };
    windows.makeRoomDialog = [] { return new CDlgRoomAppointment; };
    windows.makeBusinessDialog = [] { return new CDlgBusinessAppointment; };
    windows.makeFindAvailable = [] { return new CDlgFindAvailable; };
    windows.makeSchedulerSetup = [] { return new CDlgSchedulerSetup; };
}
