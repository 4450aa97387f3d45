#pragma once

struct CSchedulerWindows;

// Hands the program's window maker what this folder does for the view: the
// export of a day's schedule for the report program.
void RegisterSchedulerReports(CSchedulerWindows &windows);
