#pragma once

#include <QDate>
#include <QString>

class COrvoAppointmentView;
class QPrinter;

// The shown schedule printed through the view's two hidden print grids, one
// page for each day the view shows: in staff mode grid 1150 with the
// selected staff member's appointments of the day (every member's for
// "All"), in rooms mode grid 1151 with every room's; nothing in
// business-centre mode. The grid prints itself under its group heading.
namespace SchedulePrinting {

// Fill the grids for one day; a failure is told ("Error in setup print
// table ..." after a database error's text) and passed on. The view's date
// box 1000 lends its display text for the heading and gets its value back.
void SetupStaffPrintTable(COrvoAppointmentView *view, const QString &staffName, const QDate &day);
void SetupRoomPrintTable(COrvoAppointmentView *view, const QDate &day);

// Prints the shown days fromPage to toPage (from 1; 0 for the last) on the
// printer, each day starting a page; a day whose grid could not be filled
// is left out. Returns the number of days printed.
int PrintShownDays(COrvoAppointmentView *view, QPrinter *printer, int fromPage = 1, int toPage = 0);

// Print without a dialog (the default printer) and print preview.
void OnFilePrintDirect(COrvoAppointmentView *view);
void OnFilePrintPreview(COrvoAppointmentView *view);

} // namespace SchedulePrinting
