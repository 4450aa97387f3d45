#pragma once

#include <QDate>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVariant>

class COrvoAppointmentView;

// File > "Print..." and "Print Week" of the appointment view: the planner
// of the view's mode (staff, rooms or business centre) for a day the user
// picks or for the week the view shows, written as a PDF into "PDFReport"
// of the data folder and opened with the desktop's viewer.
//
// Each builder reads the day's or week's appointments, puts them in print
// order, turns each into its planner texts (PlannerPdf.h) and writes the
// planner; it returns the file's path. A failure is told (the builder's
// messages after the writer's) and passed on; the command then ends
// without opening anything.
namespace PlannerCommands {

// The planners' file names in "PDFReport"; each new planner replaces the
// last one of its kind.
inline constexpr const char *DailyStaffFile = "_DailyStaff.pdf";
inline constexpr const char *WeeklyStaffFile = "_WeeklyStaff.pdf";
inline constexpr const char *DailyRoomsFile = "_DailyOR.pdf";
inline constexpr const char *WeeklyRoomsFile = "_WeeklyOR.pdf";
inline constexpr const char *BusinessCenterFile = "_DailyBusinessCenter.pdf";

// The week "Print Week" takes from the first day the schedule shows:
// Monday to Friday for a weekday, Sunday to Saturday for a weekend day;
// an invalid day is a week of that one day.
QPair<QDate, QDate> GetPrintWeekRange(const QDate &firstShownDay);
QPair<QDate, QDate> GetPrintWeekRange(const COrvoAppointmentView *view);

// The planner texts of stored values: the long date of the locale, the
// start "hh:mm AM", the length in minutes as "HH:MM" (90 is "01:30"); a
// missing value is an empty text.
QString DateText(const QVariant &stored);
QString StartTimeText(const QVariant &stored);
QString DurationText(const QVariant &minutes);

// The staff member's day (every member's for "All") or week; names match
// without their trailing blanks, letter case counting.
QString BuildStaffPdfData(COrvoAppointmentView *view, const QString &staffName, const QDate &date, bool daily);
// Every room's day, or the shown week.
QString BuildDailyRoomPdfData(COrvoAppointmentView *view, const QDate &date);
QString BuildWeeklyRoomPdfData(COrvoAppointmentView *view);
// The business centre's day (the view's current date): its entries and the
// staff appointments, then the operating rooms.
QString BuildBusinessCenterPdfData(COrvoAppointmentView *view, const QDate &date);

// "Print...": asks for the day (the print-date dialog), makes it the view's
// current date and writes and opens that day's planner.
void OnPrintDay(COrvoAppointmentView *view);
// "Print Week": the planner of the shown week (not for the business centre).
void OnPrintWeek(COrvoAppointmentView *view);
// The two commands' menu texts for the view's mode, and their enabling
// (also of printing the shown days, which the business centre has not).
QString MenuText(const COrvoAppointmentView *view, int command, bool *enabled);

} // namespace PlannerCommands
