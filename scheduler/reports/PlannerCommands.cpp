/*
 * Prints the scheduler's planners as PDF files, opens them, and words the print menu entries. The
 * day and week commands choose a builder from the view's staff and rooms flags. A builder reads
 * the appointments of its days, turns each into a PlannerRow, sorts them, and hands the flattened
 * texts to PlannerPdf. The path it returns goes to the desktop's viewer. The view is the shared
 * state: the day command must store the chosen day there before it builds, while weeks are derived
 * from the schedule's first date. Builders report a failure themselves and rethrow, so the
 * commands simply stop.
 */
#include "scheduler/reports/PlannerCommands.h"

#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/dialogs/CDlgPrintDate.h"
#include "scheduler/reports/PlannerPdf.h"

#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/text/PlainText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/schedule/ScheduleControl.h"
#include "shared/pdf/ReportFileName.h"
#include "shared/suite/ReportFailure.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace PlannerCommands {

namespace {

// Stands for every staff member when it is the selected name of a daily planner. A weekly planner
// compares it like an ordinary name.
const QString AllStaff = QStringLiteral("All");
// Compared whole and with case against the stored Personal Name, so it has to stay equal to the
// text in the table.
const QString BusinessCenterName = QStringLiteral("Business Center");

// One appointment taken for a planner: its texts and its sort keys.
struct PlannerRow
{
    QString name;     // Personal Name, or the room
    // Empty in rows made from the personal table, which are sorted by name instead.
    QString room;
    // The date and start are kept as values beside their printed forms in texts, because a long
    // date or a 12-hour time would not sort in time order as text.
    QDate date;
    QTime start;
    // One record for PlannerPdf. The records are joined without separators, so every row of one
    // list needs the same number of texts in the same order, with an empty text where there is no
    // value.
    QStringList texts;
};

// Names and rooms in print order: letters first without case, then with
// it, so the order is the same on every workstation.
int compareNames(const QString &a, const QString &b)
{
    // The second comparison runs on names that differ in case alone: "Room a" and "Room A" tie at
    // first, then "Room A" goes ahead because capitals have lower character codes. Zero therefore
    // means identical text, and rows of such look-alike names do not mix.
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded : a.compare(b);
}

// Gives a three-way result from the less-than operator alone, in the same form as compareNames, so
// that dates, times and names can be chained as sort keys.
template<class T>
int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// The order function returns a negative, zero or positive number, and a row goes first on a
// negative one. The sort is stable, so rows equal on every key stay in the order they were added,
// which for one query is table order.
void sortRows(QList<PlannerRow> &rows, const std::function<int(const PlannerRow &, const PlannerRow &)> &order)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const PlannerRow &a, const PlannerRow &b) { return order(a, b) < 0; });
}

// Loses the row boundaries: three staff rows of 13 texts become one list of 39, which can be split
// again only by the fixed record length.
QStringList flatten(const QList<PlannerRow> &rows)
{
    QStringList texts;
    for (const PlannerRow &row : rows)
        texts << row.texts;
    return texts;
}

QString text(const zdb::Recordset &rs, const QString &column)
{
    return rs.text(column);
}

// The day, or the week from first to last, as a planner names it.
QString periodText(const QDate &first, const QDate &last)
{
    // A DateText argument is converted from QDate to QVariant here, so the heading has the same
    // long date format as the rows. A single day is written once, without a dash.
    return first == last ? DateText(first) : DateText(first) + QStringLiteral(" - ") + DateText(last);
}

// The rows of the table dated from first to last (both included), in
// table order. Dates are stored as ISO text, so the days are a range the
// table's date index serves.
zdb::Recordset rowsBetween(zdb::Database &db, const QString &table, const QDate &first, const QDate &last)
{
    // The upper bound is the day after last, and excluded, so that a stored value with a time part
    // still counts. For 4 to 8 February 2008 the bounds are "2008-02-04" and "2008-02-09", and
    // "2008-02-08T14:00:00" is taken; an upper bound of "2008-02-08" included would lose it.
    return db.query(QStringLiteral("SELECT * FROM %1 WHERE \"Date\" >= ? AND \"Date\" < ? ORDER BY _rowid_")
                        .arg(zdb::Database::quote(table)),
                    {first.toString(Qt::ISODate), last.addDays(1).toString(Qt::ISODate)});
}

// The query compares text, so this checks the day that the value really holds. A value that yields
// no valid day is left out of the planner even if its text falls inside the range.
bool within(const QVariant &stored, const QDate &first, const QDate &last)
{
    const QDate day = zdb::dayOfValue(stored);
    return day.isValid() && day >= first && day <= last;
}

// The path depends on the kind of planner and not on its dates, so printing the same kind again
// goes to the same file.
QString plannerPath(const QString &dataFolder, const char *name)
{
    // The program makes the folder at start; one removed since is told by
    // the writer, never made again here.
    return QDir(dataFolder).filePath(QLatin1String(zpdf::ReportFolderName) + QLatin1Char('/')
                                     + QLatin1String(name));
}

zdb::Database schedulerDatabase(const COrvoAppointmentView *view)
{
    return zdb::Database::open(view->DataFolder(), AppointmentTables::FileName);
}

// The 17 texts are the record of the rooms planner. Personal Name goes into the texts but not into
// the sort keys, which here are the room, the date and the start.
PlannerRow roomRow(const zdb::Recordset &rs)
{
    PlannerRow row;
    row.room = text(rs, QStringLiteral("Room"));
    row.name = row.room;
    row.date = zdb::dayOfValue(rs.value(QStringLiteral("Date")));
    row.start = zdb::timeOfValue(rs.value(QStringLiteral("Start Time")));
    row.texts = {row.room,
                 text(rs, QStringLiteral("Personal Name")),
                 DateText(rs.value(QStringLiteral("Date"))),
                 StartTimeText(rs.value(QStringLiteral("Start Time"))),
                 DurationText(rs.value(QStringLiteral("Duration"))),
                 text(rs, QStringLiteral("Appointment Type")),
                 text(rs, QStringLiteral("Appointment Reason")),
                 text(rs, QStringLiteral("Appointment Name")),
                 text(rs, QStringLiteral("Appointment Phone")),
                 text(rs, QStringLiteral("Appointment Email")),
                 text(rs, QStringLiteral("Age")),
                 text(rs, QStringLiteral("Sex")),
                 text(rs, QStringLiteral("Anesthesiologist")),
                 text(rs, QStringLiteral("Anesthetic Type")),
                 text(rs, QStringLiteral("Comments")),
                 text(rs, QStringLiteral("Name")),
                 text(rs, QStringLiteral("Notes"))};
    return row;
}

// The rooms planner of the days from first to last, every room. onFailure:
// whether the writer tells its failure, or the builder (its line first).
QString buildRooms(COrvoAppointmentView *view, const QDate &first, const QDate &last, bool daily,
                   CPdfReport::OnFailure onFailure)
{
    QList<PlannerRow> rows;
    {
        // The block ends the lives of the recordset and the database before the sorting and the
        // PDF writing, which need just the collected rows.
        zdb::Database db = schedulerDatabase(view);
        for (zdb::Recordset rs = rowsBetween(db, AppointmentTables::OperatingRooms, first, last); !rs.isEOF();
             rs.moveNext()) {
            if (within(rs.value(QStringLiteral("Date")), first, last))
                rows << roomRow(rs);
        }
    }
    sortRows(rows, [](const PlannerRow &a, const PlannerRow &b) {
        // Each key decides only when the ones before it are equal, as a nonzero result returns at
        // once. The planner thus runs day by day, within a day room by room, and within a room by
        // start time.
        if (int c = compareValues(a.date, b.date))
            return c;
        if (int c = compareNames(a.room, b.room))
            return c;
        return compareValues(a.start, b.start);
    });
    const QString path = plannerPath(view->DataFolder(), daily ? DailyRoomsFile : WeeklyRoomsFile);
    PlannerPdf(view->DataFolder(), onFailure)
        .WriteRoomsPlanner(path, flatten(rows), daily, zpdf::editControlFont(), periodText(first, last));
    return path;
}

// Serves both tables of the business centre planner. Each row has nine texts whichever table it
// comes from, with the room last. Without withRoom the Room column is not asked for and that text
// stays empty, which keeps the record length equal.
PlannerRow businessCenterRow(const zdb::Recordset &rs, bool withRoom)
{
    PlannerRow row;
    row.name = text(rs, QStringLiteral("Personal Name"));
    row.room = withRoom ? text(rs, QStringLiteral("Room")) : QString();
    row.date = zdb::dayOfValue(rs.value(QStringLiteral("Date")));
    row.start = zdb::timeOfValue(rs.value(QStringLiteral("Start Time")));
    row.texts = {DateText(rs.value(QStringLiteral("Date"))),
                 StartTimeText(rs.value(QStringLiteral("Start Time"))),
                 DurationText(rs.value(QStringLiteral("Duration"))),
                 text(rs, QStringLiteral("Comments")),
                 row.name,
                 text(rs, QStringLiteral("Confirmation")),
                 text(rs, QStringLiteral("Appointment Type")),
                 text(rs, QStringLiteral("Appointment Reason")),
                 row.room};
    return row;
}

// Opens a written planner; the file stays when no viewer takes it.
void openPlanner(const COrvoAppointmentView *view, const QString &path)
{
    zui::openDocument(path, view->DataFolder(), QStringLiteral("PDF Reader was not found to open the report."));
}

} // namespace

// A day from Monday to Friday gives the working week, Monday to Friday. A Saturday or Sunday gives
// the whole week from Sunday to Saturday around it, so weekend appointments can be printed too.
QPair<QDate, QDate> GetPrintWeekRange(const QDate &day)
{
    // An invalid day comes back as both ends, and a search over such a range finds no rows.
    if (!day.isValid())
        return {day, day};
    // Days back and forward by the day of the week (Monday 1 .. Sunday 7).
    static const int back[8] = {0, 0, 1, 2, 3, 4, 6, 0};
    static const int forward[8] = {0, 4, 3, 2, 1, 0, 0, 6};
    const int weekday = day.dayOfWeek();
    // Wednesday 6 February 2008 is weekday 3, two back and two forward: the 4th to the 8th.
    // Saturday the 9th is weekday 6, six back and none forward: the 3rd to the 9th. Index 0 of the
    // tables is not used, as valid days count from 1.
    return {day.addDays(-back[weekday]), day.addDays(forward[weekday])};
}

// Starts from the first day the schedule shows, not from the view's current date. The weekly
// builders and the menu text share it, so the menu names the same days that are printed.
QPair<QDate, QDate> GetPrintWeekRange(const COrvoAppointmentView *view)
{
    return GetPrintWeekRange(view->Schedule()->FirstDate());
}

QString DateText(const QVariant &stored)
{
    // Uses the workstation's own language and long format. A missing or unreadable date prints as
    // an empty text, which keeps its place in the record.
    const QDate day = zdb::dayOfValue(stored);
    return day.isValid() ? QLocale::system().toString(day, QLocale::LongFormat) : QString();
}

QString StartTimeText(const QVariant &stored)
{
    // The C locale keeps AM and PM in English on every workstation: 13:05 becomes "01:05 PM". A
    // missing time gives an empty text.
    const QTime time = zdb::timeOfValue(stored);
    return time.isValid() ? QLocale::c().toString(time, QStringLiteral("hh:mm AP")) : QString();
}

QString DurationText(const QVariant &minutes)
{
    // No length at all prints as nothing, whereas a stored 0 prints as "00:00". Text that is not a
    // number converts to 0 and prints so too, and the qMax below does the same for negative
    // lengths.
    if (minutes.isNull() || !minutes.isValid() || minutes.toString().trimmed().isEmpty())
        return QString();
    // A length of a day or more keeps counting its hours ("25:30").
    const qlonglong m = qMax<qlonglong>(0, minutes.toLongLong());
    // Two digits are a minimum and not a limit: 90 minutes give "01:30", and 6000 give "100:00".
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

QString BuildStaffPdfData(COrvoAppointmentView *view, const QString &staffName, const QDate &date, bool daily)
{
    try {
        QDate first = date;
        QDate last = date;
        // The date argument counts for a daily planner only. A weekly one replaces both ends with
        // the week of the schedule on show.
        if (!daily) {
            const auto week = GetPrintWeekRange(view);
            first = week.first;
            last = week.second;
        }
        // Trailing blanks are dropped on both sides of the comparison, so a name stored with
        // padding still matches the selected one. Case has to match.
        const QString wanted = ztext::withoutTrailingBlanks(staffName);
        QList<PlannerRow> rows;
        {
            zdb::Database db = schedulerDatabase(view);
            for (zdb::Recordset rs = rowsBetween(db, AppointmentTables::Personal, first, last); !rs.isEOF();
                 rs.moveNext()) {
                if (!within(rs.value(QStringLiteral("Date")), first, last))
                    continue;
                const QString name = ztext::withoutTrailingBlanks(text(rs, QStringLiteral("Personal Name")));
                // "All" is every staff member, for a day only.
                if (name != wanted && !(daily && wanted == AllStaff))
                    continue;
                PlannerRow row;
                row.name = text(rs, QStringLiteral("Personal Name"));
                row.date = zdb::dayOfValue(rs.value(QStringLiteral("Date")));
                row.start = zdb::timeOfValue(rs.value(QStringLiteral("Start Time")));
                row.texts = {row.name,
                             DateText(rs.value(QStringLiteral("Date"))),
                             StartTimeText(rs.value(QStringLiteral("Start Time"))),
                             DurationText(rs.value(QStringLiteral("Duration"))),
                             text(rs, QStringLiteral("Appointment Type")),
                             text(rs, QStringLiteral("Appointment Reason")),
                             text(rs, QStringLiteral("Appointment Name")),
                             text(rs, QStringLiteral("Appointment Phone")),
                             text(rs, QStringLiteral("Appointment Email")),
                             text(rs, QStringLiteral("Comments")),
                             text(rs, QStringLiteral("Age")),
                             text(rs, QStringLiteral("Sex")),
                             text(rs, QStringLiteral("Confirmation"))};
                rows << row;
            }
        }
        sortRows(rows, [](const PlannerRow &a, const PlannerRow &b) {
            if (int c = compareNames(a.name, b.name))
                return c;
            if (int c = compareValues(a.date, b.date))
                return c;
            return compareValues(a.start, b.start);
        });
        const QString path = plannerPath(view->DataFolder(), daily ? DailyStaffFile : WeeklyStaffFile);
        // The builder tells a failure of the writer too: one box, its line
        // first, the writer's words after it.
        PlannerPdf(view->DataFolder(), CPdfReport::OnFailure::PassOn)
            .WriteStaffPlanner(path, flatten(rows), daily, zpdf::editControlFont(), periodText(first, last));
        return path;
    } catch (const std::exception &e) {
        // Done ahead of the report, so the flag is already cleared while the failure is being
        // told. The rethrow below then keeps the caller from opening a planner that was not
        // finished.
        view->m_bNewItem = false;
        zshared::ReportFailure(e, QStringLiteral("Error in setup print table (FormApptPatient)"),
                               QStringLiteral("Unhandle exceptions in setup print table (FormApptPatient)"));
        throw;
    }
}

QString BuildDailyRoomPdfData(COrvoAppointmentView *view, const QDate &date)
{
    try {
        return buildRooms(view, date, date, true, CPdfReport::OnFailure::PassOn);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QStringLiteral("Unhandle exceptions"));
        throw;
    }
}

QString BuildWeeklyRoomPdfData(COrvoAppointmentView *view)
{
    try {
        const auto week = GetPrintWeekRange(view);
        // This builder has no line of its own: the writer tells its failure.
        return buildRooms(view, week.first, week.second, false, CPdfReport::OnFailure::ShowAndPassOn);
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QString());
        throw;
    }
}

QString BuildBusinessCenterPdfData(COrvoAppointmentView *view, const QDate &date)
{
    Q_UNUSED(date); // the caller has just made it the view's current date
    // Callers must set the view's current date first; the date argument has no effect here.
    const QDate day = view->m_dtCurrentDate;
    try {
        QList<PlannerRow> rows;
        QList<PlannerRow> roomRows;
        {
            zdb::Database db = schedulerDatabase(view);
            zdb::Recordset personal = rowsBetween(db, AppointmentTables::Personal, day, day);
            // The business centre's own entries first, then the staff
            // appointments (a row without a name among them).
            for (bool entries : {true, false}) {
                // One query result is walked twice, and moveFirst rewinds it for the second pass.
                // Without it that pass would begin at the end and the staff appointments would be
                // missing.
                for (personal.moveFirst(); !personal.isEOF(); personal.moveNext()) {
                    if (!within(personal.value(QStringLiteral("Date")), day, day))
                        continue;
                    const bool entry = text(personal, QStringLiteral("Personal Name")) == BusinessCenterName;
                    if (entry == entries)
                        rows << businessCenterRow(personal, false);
                }
            }
            for (zdb::Recordset rs = rowsBetween(db, AppointmentTables::OperatingRooms, day, day); !rs.isEOF();
                 rs.moveNext()) {
                if (within(rs.value(QStringLiteral("Date")), day, day))
                    roomRows << businessCenterRow(rs, true);
            }
        }
        // Name is the first key, so this sort settles the final order: the centre's entries stand
        // where "Business Center" falls among the staff names, and rows without a name come before
        // all others. The date is no key, as the rows are of a single day.
        sortRows(rows, [](const PlannerRow &a, const PlannerRow &b) {
            if (int c = compareNames(a.name, b.name))
                return c;
            return compareValues(a.start, b.start);
        });
        sortRows(roomRows, [](const PlannerRow &a, const PlannerRow &b) {
            if (int c = compareNames(a.room, b.room))
                return c;
            return compareValues(a.start, b.start);
        });
        const QString path = plannerPath(view->DataFolder(), BusinessCenterFile);
        PlannerPdf(view->DataFolder()).WriteBusinessCenterPlanner(path, flatten(rows), flatten(roomRows), true,
                                                                  zpdf::editControlFont(), periodText(day, day));
        return path;
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QString(), QString());
        throw;
    }
}

void OnPrintDay(COrvoAppointmentView *view)
{
    CDlgPrintDate dialog(view->window());
    dialog.m_dtDate = view->m_dtCurrentDate;
    if (dialog.DoModal() == zui::IdCancel)
        return;
    // Has to come before the builders, since the business centre one reads its day from the view.
    // The view keeps the new date even if the printing fails; a cancel above leaves it as it was.
    view->m_dtCurrentDate = dialog.m_dtDate;
    QString path;
    try {
        if (view->m_nStaffChecked)
            path = BuildStaffPdfData(view, view->m_strSelectedName, dialog.m_dtDate, true);
        else if (view->m_nRoomsChecked)
            path = BuildDailyRoomPdfData(view, dialog.m_dtDate);
        else
            path = BuildBusinessCenterPdfData(view, dialog.m_dtDate);
    } catch (const std::exception &) {
        return; // told by the builder
    }
    openPlanner(view, path);
}

void OnPrintWeek(COrvoAppointmentView *view)
{
    QString path;
    try {
        // Staff is asked before rooms, as in the daily command and the menu texts, so all three
        // agree on the mode. The date passed on is not used for a week.
        if (view->m_nStaffChecked)
            path = BuildStaffPdfData(view, view->m_strSelectedName, view->m_dtCurrentDate, false);
        else if (view->m_nRoomsChecked)
            path = BuildWeeklyRoomPdfData(view);
        else
            return; // no weekly planner of the business centre
    } catch (const std::exception &) {
        return;
    }
    openPlanner(view, path);
}

QString MenuText(const COrvoAppointmentView *view, int command, bool *enabled)
{
    // Set first, so each return below leaves a defined value, and only the cases that disable a
    // command need to change it. Callers who want just the text may pass null.
    if (enabled)
        *enabled = true;
    if (command == COrvoAppointmentView::ID_FILE_PRINT) {
        if (view->m_nStaffChecked)
            return QStringLiteral("Print Daily Staff Activities: ");
        if (view->m_nRoomsChecked)
            return QStringLiteral("Print Daily Rooms Activities: ");
        return QStringLiteral("Print Daily Business Center Activities: ");
    }
    if (command == COrvoAppointmentView::ID_FILE_PRINT_PREVIEW || command == COrvoAppointmentView::ID_FILE_PRINT_DIRECT) {
        // The print grids hold staff and room appointments only.
        if (enabled)
            *enabled = view->m_nStaffChecked || view->m_nRoomsChecked;
        return QString();
    }
    if (command != COrvoAppointmentView::ID_PRINT_WEEK)
        return QString();
    const auto week = GetPrintWeekRange(view);
    const QLocale locale = QLocale::system();
    const auto shortDay = [&](const QDate &d) {
        return locale.toString(d, QStringLiteral("ddd")) + QLatin1Char(' ') + locale.toString(d, QLocale::ShortFormat);
    };
    // On a US English system this reads like "Mon 2/4/08 to Fri 2/8/08".
    const QString range = shortDay(week.first) + QStringLiteral(" to ") + shortDay(week.second);
    if (view->m_nStaffChecked)
        return QStringLiteral("Print Staff Activities for Week of: ") + range;
    if (view->m_nRoomsChecked)
        return QStringLiteral("Print Rooms Activities for Week of: ") + range;
    // The business centre has no weekly planner: the entry is disabled and its text gives the
    // reason, matching the early return in OnPrintWeek.
    if (enabled)
        *enabled = false;
    return QStringLiteral("Weekly Report is not avialble for Business Center");
}

} // namespace PlannerCommands
