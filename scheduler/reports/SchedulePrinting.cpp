/*
 * Prints the days a view shows by filling one of its print grids for a day, printing the grid as a
 * page and going on to the next day. Direct print and preview both end in PrintShownDays, which
 * picks the staff or the rooms grid from the view's flags and calls the matching setup function.
 * The same grids serve day after day, so each setup first clears the old rows. A setup that fails
 * reports it and throws, and the loop then skips that day.
 */
#include "scheduler/reports/SchedulePrinting.h"

#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/COrvoAppointmentView.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace SchedulePrinting {

namespace {

// Compared with the selected name exactly, case included; a match turns off the staff filter and
// adds the name column.
const QString AllStaff = QStringLiteral("All");
// Character 13 separates the lines of a joined cell, as the grid keeps them.
const QString CellBreak = QStringLiteral("\r");

// The view's date box lends its display text for the day and always gets
// its own value back.
class BorrowedDateBox
{
public:
    BorrowedDateBox(zui::DateEdit *box, const QDate &day)
        : m_box(box)
        , m_value(box->value())
    {
        // The text is taken while the box holds the day and is kept as a copy, so text() stays
        // right whatever the box shows later.
        m_box->setValue(day);
        m_text = m_box->text();
    }
    // Runs also when a setup function throws, so a failed page does not leave the printed day in
    // the view's box.
    ~BorrowedDateBox() { m_box->setValue(m_value); }
    BorrowedDateBox(const BorrowedDateBox &) = delete;
    BorrowedDateBox &operator=(const BorrowedDateBox &) = delete;

    QString text() const { return m_text; }

private:
    zui::DateEdit *m_box;
    QDate m_value;
    QString m_text;
};

zdb::Recordset dayRows(const COrvoAppointmentView *view, const QString &table, const QDate &day)
{
    zdb::Database db = zdb::Database::open(view->DataFolder(), AppointmentTables::FileName);
    return db.query(QStringLiteral("SELECT * FROM %1 WHERE \"Date\" >= ? AND \"Date\" < ? ORDER BY _rowid_")
                        .arg(zdb::Database::quote(table)),
                    {day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate)});
}

bool isPrintable(const COrvoAppointmentView *view)
{
    // If both flags are set, the staff grid is printed, because PrintShownDays tests that flag
    // first.
    return view->m_nStaffChecked || view->m_nRoomsChecked;
}

int shownDayCount(const COrvoAppointmentView *view)
{
    // The smaller of the two keeps a page number within the list of days: a count of 7 with 5 days
    // listed gives 5.
    return std::min<int>(view->m_nShownDayCount, int(view->m_ShownDays.size()));
}

void preparePrinter(QPrinter &printer)
{
    // The grids are wider than a portrait page.
    printer.setPageOrientation(QPageLayout::Landscape);
}

} // namespace

void SetupStaffPrintTable(COrvoAppointmentView *view, const QString &staffName, const QDate &day)
{
    const BorrowedDateBox dateBox(view->PrintDateBox(), day);
    try {
        zui::DataTable *grid = view->PrintTable(COrvoAppointmentView::IDC_PRINT_STAFF);
        grid->removeAllRows();
        // Sorting waits until all rows are in, since the index from addRow is used at once to set
        // that row's height.
        grid->setAutoSort(false);
        // The grid keeps its column count from the call before, so both directions are handled:
        // six columns for "All", five for one staff member.
        const bool all = staffName == AllStaff;
        // The staff member's column, without a heading, only for everyone's day.
        if (all && grid->columnCount() < 6)
            grid->addColumn(QString(), 120);
        else if (!all && grid->columnCount() > 5)
            grid->setColumnCount(5);
        for (zdb::Recordset rs = dayRows(view, AppointmentTables::Personal, day); !rs.isEOF(); rs.moveNext()) {
            if (zdb::dayOfValue(rs.value(QStringLiteral("Date"))) != day)
                continue;
            const QString name = rs.text(QStringLiteral("Personal Name"));
            const bool own = name == staffName;
            if (!own && !all)
                continue;
            QVariantList values{rs.value(QStringLiteral("Start Time")), rs.value(QStringLiteral("Appointment Name")),
                                rs.value(QStringLiteral("Appointment Phone")),
                                rs.value(QStringLiteral("Appointment Type")),
                                rs.value(QStringLiteral("Appointment Reason"))};
            // Goes into the sixth column. A row that does not match staffName gets this far only
            // for "All", when that column exists.
            if (!own)
                values << name;
            const int row = grid->addRow(values);
            if (own) {
                const int reason = int(rs.text(QStringLiteral("Appointment Reason")).size());
                // At least 20, otherwise four fifths of the text length: 25 characters still give
                // 20, 60 give 48.
                grid->setRowHeight(row, std::max(20, 4 * reason / 5));
            }
        }
        grid->setSortKey(0, 0, zui::DataTable::Ascending, zui::DataTable::SortByValue);
        grid->setAutoSort(true);
        const QString heading =
            QStringLiteral("Appointments for Dr. ") + staffName + QStringLiteral("   on ") + dateBox.text();
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnGroupHeading(c, heading);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in setup print table (FormApptPatient)"),
                               QStringLiteral("Unhandle exceptions in setup print table (FormApptPatient)"));
        // Rethrown so that PrintShownDays leaves the page out instead of printing a half-filled
        // grid.
        throw;
    }
}

void SetupRoomPrintTable(COrvoAppointmentView *view, const QDate &day)
{
    const BorrowedDateBox dateBox(view->PrintDateBox(), day);
    try {
        zui::DataTable *grid = view->PrintTable(COrvoAppointmentView::IDC_PRINT_ROOMS);
        grid->removeAllRows();
        grid->setAutoSort(false);
        grid->setWordWrap(true);
        for (zdb::Recordset rs = dayRows(view, AppointmentTables::OperatingRooms, day); !rs.isEOF(); rs.moveNext()) {
            if (zdb::dayOfValue(rs.value(QStringLiteral("Date"))) != day)
                continue;
            // An empty field still takes its line in the cell, so the phone number stays on the
            // fourth.
            const QString patient = QStringList{rs.text(QStringLiteral("Appointment Name")),
                                                rs.text(QStringLiteral("Age")), rs.text(QStringLiteral("Sex")),
                                                rs.text(QStringLiteral("Appointment Phone"))}
                                        .join(CellBreak);
            const QString anesthesia =
                rs.text(QStringLiteral("Anesthesiologist")) + CellBreak + rs.text(QStringLiteral("Anesthetic Type"));
            const int row = grid->addRow({rs.value(QStringLiteral("Room")), rs.value(QStringLiteral("Start Time")),
                                          rs.value(QStringLiteral("Duration")), patient,
                                          rs.value(QStringLiteral("Appointment Reason")),
                                          rs.value(QStringLiteral("Personal Name")), anesthesia,
                                          rs.value(QStringLiteral("Comments"))});
            // The minimum of 100 covers comments of up to 50 characters; beyond that the height
            // follows the length, so 120 characters give 170.
            grid->setRowHeight(row, std::max(100, int(rs.text(QStringLiteral("Comments")).size()) + 50));
        }
        // Column 6 is the anesthesia cell in the order of the values added above; a change of that
        // order must be followed here.
        grid->setColumnHeading(6, QStringLiteral("Anesthesiologist\n& Type"));
        // Rows are ordered by room, then by start time within a room.
        grid->setSortKey(0, 0, zui::DataTable::Ascending, zui::DataTable::SortByValue);
        grid->setSortKey(1, 1, zui::DataTable::Ascending, zui::DataTable::SortByValue);
        grid->setAutoSort(true);
        const QString heading = QStringLiteral("Daily Operating Rooms Schedule for ") + dateBox.text();
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnGroupHeading(c, heading);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in setup print table OR (FormApptPatient)"),
                               QStringLiteral("Unhandle exceptions in setup print table OR (FormApptPatient)"));
        throw;
    }
}

int PrintShownDays(COrvoAppointmentView *view, QPrinter *printer, int fromPage, int toPage)
{
    if (!printer || !isPrintable(view))
        return 0;
    // With 5 days shown, toPage 0 and toPage 9 both end at 5. The loop raises a fromPage of 0 to
    // 1, and one beyond the last day prints nothing.
    const int last = toPage <= 0 ? shownDayCount(view) : std::min(toPage, shownDayCount(view));
    QPainter painter;
    int printed = 0;
    for (int page = std::max(1, fromPage); page <= last; ++page) {
        const QDate day = view->ShownDay(page);
        zui::DataTable *grid = nullptr;
        try {
            if (view->m_nStaffChecked) {
                const QString title = view->m_strSelectedName;
                SetupStaffPrintTable(view, title, day);
                grid = view->PrintTable(COrvoAppointmentView::IDC_PRINT_STAFF);
            } else {
                SetupRoomPrintTable(view, day);
                grid = view->PrintTable(COrvoAppointmentView::IDC_PRINT_ROOMS);
            }
        } catch (const std::exception &) {
            continue; // told; the day's page is left out
        }
        // The painter starts only when the first grid is ready, so a run in which every day fails
        // opens no print job. Testing the printed count instead of the page number keeps a skipped
        // day from leaving an empty sheet.
        if (printed == 0) {
            if (!painter.begin(printer))
                return 0;
        } else {
            printer->newPage();
        }
        zui::DataTable::PrintOptions options;
        options.rowHeadings = false;
        options.columnHeadings = true;
        options.gridLines = true;
        grid->print(painter, printer, QString(), QString(), options);
        ++printed;
    }
    if (printed > 0)
        painter.end();
    return printed;
}

void OnFilePrintDirect(COrvoAppointmentView *view)
{
    if (QPrinterInfo::defaultPrinter().isNull()) {
        zui::messageBox(QStringLiteral("No printer is installed.\nPlease install a printer and print again."));
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    preparePrinter(printer);
    // The default range, 1 to 0, takes in every shown day.
    PrintShownDays(view, &printer);
}

void OnFilePrintPreview(COrvoAppointmentView *view)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is made, so that the first pages it asks for are already landscape.
    preparePrinter(printer);
    QPrintPreviewDialog preview(&printer, view->window());
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    // The dialog can ask for its pages more than once, for example after a change of page setup,
    // and the grids are refilled each time. With no range chosen QPrinter gives 0 for both ends,
    // which PrintShownDays takes as all days.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, view,
                     [view](QPrinter *target) { PrintShownDays(view, target, target->fromPage(), target->toPage()); });
    preview.exec();
}

} // namespace SchedulePrinting
