#pragma once

struct CSchedulerWindows;

// Hands the program's window maker the dialogs of this folder: the staff,
// operating-room and business-centre appointments, the first-available
// search and the scheduler setup.
void RegisterSchedulerDialogs(CSchedulerWindows &windows);
