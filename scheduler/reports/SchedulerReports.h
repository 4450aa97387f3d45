#pragma once

struct CSchedulerWindows;

// Hands the program's window maker what this folder does for the view: the
// export of a day's schedule for the report program, the planners of File >
// "Print..." and "Print Week" with their menu texts, and the printing of the
// shown days.
void RegisterSchedulerReports(CSchedulerWindows &windows);
