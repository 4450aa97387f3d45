/*
 * Lists missed or canceled appointments of one target over a range of days in a grid and prints
 * that list as a PDF. SetTarget stores a name and a mode; Refresh then picks the table, columns,
 * row test and sort keys for the mode and hands them to Search, which refills the grid. Printing
 * reads the grid back instead of the database, so a report holds the rows of the last search.
 * Search also leaves the kind of each column and the cause of a stopped search behind, and the
 * print methods depend on both.
 */
#include "scheduler/reports/CDlgAppointmentSearch.h"

#include "scheduler/core/AppointmentRecord.h"
#include "scheduler/core/COrvoAppointmentView.h"
#include "scheduler/reports/MissedReportPdf.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OpenDocument.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/WindowOwner.h"
#include "shared/pdf/ReportFileName.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <QDir>
#include <QFontMetrics>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>

#include <cmath>
#include <stdexcept>

using zui::ControlKind;

// Template 134; its caption is replaced by every refresh. The grid fills
// the window below the strip of the top row (PositionGrid).
static const zui::DialogResource Search134{
    134,
    QStringLiteral("Missed Appointments"),
    560,
    220,
    {
        {1013, ControlKind::DataTable, QString(), 0, 18, 560, 202, zui::ReadOnly},
        {1015, ControlKind::DateEdit, QString(), 112, 2, 62, 13},
        {1016, ControlKind::DateEdit, QString(), 230, 2, 62, 13},
        {-1, ControlKind::Static, QStringLiteral("Starting Date :"), 58, 5, 52, 8},
        {-1, ControlKind::Static, QStringLiteral("Ending Date: "), 184, 5, 44, 8},
        {1, ControlKind::DefPushButton, QStringLiteral("OK"), 4, 2, 44, 13},
        {1017, ControlKind::PictureButton, QStringLiteral("Print"), 304, 2, 50, 13},
    }};

namespace {

namespace C = AppointmentTables::Column;

// These patterns are for the grid's cells. The report texts use Qt's own patterns (MM/dd/yy, hh:mm
// AP), so the two sets cannot be exchanged.
const QString DateFormat = QStringLiteral("MM/DD/YYYY");
const QString TimeFormat = QStringLiteral("h:mm pm");
// The strip above the grid, in pixels of a 96 dpi screen.
constexpr int GridTop = 30;

// The staff and business-centre searches share this pair; the room search has the next one. Search
// takes a pair as onDatabaseError and onOtherError.
const QString PersonalError = QStringLiteral("Error in SetupPersonalTable (SearchDialog)");
const QString PersonalOther = QStringLiteral("Unhandle exceptions in SetupPersonalTable (SearchDialog)");
const QString RoomsError = QStringLiteral("Error in SetupORTable (SearchDialog)");
const QString RoomsOther = QStringLiteral("Unhandle exceptions in SetupORTable (SearchDialog)");

// The stored status is matched exactly, case included; any other status, an empty one too, gives
// white.
QColor rowColour(const QString &confirmation)
{
    if (confirmation == QLatin1String("Confirmed"))
        return QColor(250, 250, 0);
    if (confirmation == QLatin1String("Canceled"))
        return QColor(255, 100, 100);
    return QColor(255, 255, 255);
}

// CheckedIn as a whole number: no value is 0; a value that is no number is
// a failure of the search.
qlonglong checkedIn(const zdb::Recordset &row)
{
    const QVariant value = row.value(C::CheckedIn);
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    const double number = text.toDouble(&ok);
    // Search calls this inside its row loop, so one such row ends the whole search; the rows added
    // before it stay in the grid.
    if (!ok)
        throw std::runtime_error("CheckedIn holds no number");
    // The fraction is cut off, and the callers test only for 0: "-1" gives -1 and counts as
    // checked in.
    return qlonglong(number);
}

// A staff name as the staff search compares it: without trailing blanks,
// in lower case. A leading blank stays and so makes the name another.
QString staffKey(QString name)
{
    // The empty test must come first, since back() needs at least one character. A name of blanks
    // alone ends as an empty key.
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    return name.toLower();
}

// Turns a stored time into report text, for example 14:05 into "02:05 PM". A value that is neither
// a date-time nor a time leaves the QTime invalid and gives an empty text.
QString reportTime(const QVariant &value)
{
    QTime time;
    if (value.typeId() == QMetaType::QDateTime)
        time = value.toDateTime().time();
    else if (value.typeId() == QMetaType::QTime)
        time = value.toTime();
    if (!time.isValid())
        return QString();
    // The locale is fixed to English so that the AM/PM mark does not follow the workstation's
    // language.
    return QLocale(QLocale::English).toString(time, QStringLiteral("hh:mm AP"));
}

} // namespace

using D = CDlgAppointmentSearch;
const zui::EventTable<D> D::Events{
    {D::IDC_OK, &QPushButton::clicked, &D::OnOK},
    {D::IDC_STARTING_DATE, &zui::DateEdit::changed, &D::OnDateChanged},
    {D::IDC_ENDING_DATE, &zui::DateEdit::changed, &D::OnDateChanged},
    {D::IDC_PRINT, &zui::PictureButton::mouseUp, &D::OnClickPrint},
};

CDlgAppointmentSearch::CDlgAppointmentSearch()
    : CDlgAppointmentSearchBase(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    zui::DialogBuilder::build(this, Search134);
    // The program makes it without a parent: it stays above the
    // scheduler's window all the same.
    zui::keepAboveOwner(this, [this]() -> QWidget * { return m_pView; });
    zui::bindControl(this, IDC_GRID, m_pGrid);
    zui::bindControls<zui::DateEdit>(this, {{IDC_STARTING_DATE, &m_pStartingDate}, {IDC_ENDING_DATE, &m_pEndingDate}});
    zui::bindControl(this, IDC_PRINT, m_pPrint);
    setSizeGripEnabled(true);
    // In template units the Print button ends at 304 + 50 = 354, so a width of 360 keeps the whole
    // top row in view.
    setMinimumSize(zui::DialogBuilder::toPixels(360, 80));
    // The dates are filled in before the events are connected, so setting them does not reach
    // OnDateChanged. A new window therefore searches nothing until Refresh is called or a date
    // changes.
    OnInitDialog();
    zui::connectEvents(this, Events);
}

CDlgAppointmentSearch::~CDlgAppointmentSearch() = default;

void CDlgAppointmentSearch::OnInitDialog()
{
    PositionGrid();
    // A new window covers the last seven days and today.
    const QDate today = QDate::currentDate();
    m_pEndingDate->setValue(today);
    m_pStartingDate->setValue(today.addDays(-7));
}

void CDlgAppointmentSearch::resizeEvent(QResizeEvent *event)
{
    CDlgAppointmentSearchBase::resizeEvent(event);
    PositionGrid();
}

void CDlgAppointmentSearch::showEvent(QShowEvent *event)
{
    CDlgAppointmentSearchBase::showEvent(event);
    // Shown again by the Search command: in front, ready for the keyboard.
    raise();
    activateWindow();
}

void CDlgAppointmentSearch::PositionGrid()
{
    // A resize that arrives before the constructor has bound the grid must do nothing.
    if (!m_pGrid)
        return;
    const int top = int(GridTop * zui::DialogBuilder::scale());
    // The limits at 0 keep the grid's size from going negative when the window is smaller than the
    // strip. At a scale of 1.5 the strip takes 45 pixels.
    m_pGrid->setGeometry(0, top, qMax(0, width() - 2), qMax(0, height() - top));
    m_pGrid->show();
    m_pGrid->raise();
}

QString CDlgAppointmentSearch::DataFolder() const
{
    // The view's folder goes first; the dialog's own m_strDataFolder serves when no view is set.
    return m_pView ? m_pView->DataFolder() : m_strDataFolder;
}

// Only stores the target. Refresh has to follow before printing, because the print methods choose
// column numbers by the mode while the grid still holds the previous search.
void CDlgAppointmentSearch::SetTarget(const QString &name, int mode)
{
    m_strTargetName = name;
    m_nMode = mode;
}

void CDlgAppointmentSearch::Refresh()
{
    switch (m_nMode) {
    case BusinessCenter:
        setWindowTitle(QStringLiteral("Missed/Canceled appointments for :  ") + m_strTargetName);
        SetupBusinessCenterTable();
        break;
    case Staff:
        setWindowTitle(QStringLiteral("Missed/Canceled appointments for :  ") + m_strTargetName);
        SetupPersonalTable();
        break;
    case Rooms:
        setWindowTitle(QStringLiteral("Canceled appointments for :  ") + m_strTargetName);
        SetupORTable();
        break;
    default:
        // No target yet: the list stays as it is.
        setWindowTitle(QString());
        return;
    }
    // Done last, because m_strStopped is known only after the search has run; it is empty when the
    // search reached its end.
    setWindowTitle(zshared::StoppedTitle(windowTitle(), m_strStopped));
}

void CDlgAppointmentSearch::OnDateChanged()
{
    Refresh();
}

void CDlgAppointmentSearch::OnOK()
{
    // The dialog is hidden, not destroyed, so its target, dates and rows are still there when it
    // is shown again.
    hide();
}

// Runs one search for all three modes. Each entry of columns ties a grid column to a table column
// and a kind, select decides which rows of the date range are kept, and sortKeys are grid column
// numbers. A failure is reported here and not thrown on, so the caller carries on with whatever
// rows were read.
void CDlgAppointmentSearch::Search(const QString &table, const QList<Column> &columns, int width, bool formatDateCells,
                                   const std::function<bool(const zdb::Recordset &)> &select, const int (&sortKeys)[3],
                                   const QString &onDatabaseError, const QString &onOtherError)
{
    const QDate from = m_pStartingDate->value();
    const QDate to = m_pEndingDate->value();
    zui::DataTable *grid = m_pGrid;
    // Sorting stays off while the grid is filled: the row number from addRow is used right after
    // it to colour and format that row, and a sort in between could move the row.
    grid->setAutoSort(false);
    grid->setRedraw(false);
    grid->reset();
    m_cells.clear();
    // Cleared for each search, so that a complete one after a stopped one no longer marks the
    // reports.
    m_strStopped.clear();
    int dateColumn = -1;
    int timeColumn = -1;
    for (const Column &column : columns) {
        const int k = grid->addColumn(column.heading, width);
        // The kinds are kept in step with the grid's columns; ReportTexts looks them up by column
        // number to tell dates and times from plain text.
        m_cells << column.kind;
        if (column.kind == Cell::Date)
            dateColumn = k;
        else if (column.kind == Cell::Time)
            timeColumn = k;
    }
    // Without cell-by-cell formats only the time column gets a pattern, and the dates are left to
    // the grid's own form.
    if (!formatDateCells && timeColumn >= 0)
        grid->setColumnFormat(timeColumn, TimeFormat);
    try {
        zos::MemoryReserve room;
        zdb::Database db = zdb::Database::open(DataFolder(), AppointmentTables::FileName);
        // Both days belong to the range. Dates are stored as ISO text, so
        // the range is read through the table's date index; a later start
        // than end, or a cleared field, gives no rows.
        if (from.isValid() && to.isValid() && from <= to) {
            // The upper bound is the day after the last one and is itself excluded. For a range
            // from the 3rd to the 10th it is the 11th, so a stored text with a time of day on the
            // 10th still compares below it. The table name is quoted into the statement because a
            // placeholder can stand only for a value.
            zdb::Recordset rows = db.query(
                QStringLiteral("SELECT * FROM %1 WHERE \"Date\" >= ? AND \"Date\" < ? ORDER BY _rowid_")
                    .arg(zdb::Database::quote(table)),
                {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)});
            for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
                const QVariant date = rows.value(C::Date);
                // A row without a valid date is passed over quietly, whereas a CheckedIn value
                // that is no number stops the search.
                if (date.typeId() != QMetaType::QDateTime || !date.toDateTime().isValid())
                    continue;
                const QDate day = date.toDateTime().date();
                // The parsed day is tested again after the text comparison of the query, and
                // before select, so select sees only rows whose day is in the range.
                if (day < from || day > to || !select(rows))
                    continue;
                QVariantList values;
                for (const Column &column : columns)
                    values << (rows.isNull(column.tableColumn) ? QVariant() : rows.value(column.tableColumn));
                const int r = grid->addRow(values);
                // The colour comes from the table's own status, not from a grid cell, so it does
                // not depend on where the Status column stands.
                grid->setRowBackColor(r, rowColour(rows.text(C::Confirmation)));
                if (formatDateCells) {
                    // A caller that asks for cell formats must list a Date and a Time column;
                    // without them these numbers would still be -1.
                    grid->setCellFormat(r, dateColumn, DateFormat);
                    grid->setCellFormat(r, timeColumn, TimeFormat);
                }
            }
        }
    } catch (const std::exception &e) {
        // Redrawing is turned on before the failure is told, so that the grid can paint while a
        // message is up.
        grid->setRedraw(true);
        // Kept for the caption and for the mark on a printed report, since the rows read before
        // the failure stay in the grid.
        m_strStopped = zshared::StopCause(e);
        // A database that cannot be read is told in plain words, once; a
        // row the search cannot make sense of keeps its routine's message.
        if (zshared::IsDatabaseError(e))
            zshared::ReportReadFailure(e, {onDatabaseError, onOtherError}, QStringLiteral("The appointments"),
                                       QStringLiteral("Please choose the dates again in a moment."), this);
        else
            zshared::ReportFailure(e, onDatabaseError, onOtherError);
    }
    // This and the sorting below also run after a failure, so a partial list is laid out like a
    // full one.
    FitColumns(width);
    // The old keys are replaced while sorting is still off; they are column numbers of the former
    // search and may mean other columns now.
    grid->clearSortKeys();
    for (int key = 0; key < 3; ++key)
        grid->setSortKey(key, sortKeys[key]);
    grid->setAutoSort(true);
    grid->setRedraw(true);
}

void CDlgAppointmentSearch::FitColumns(int width)
{
    // A column is at least its given width, and wide enough for its heading
    // and its texts, so phone numbers and e-mail addresses show whole.
    const QFontMetrics metrics(m_pGrid->font());
    // Column widths are set in units, texts are measured in pixels. If 100 units were 150 pixels,
    // a text of 130 pixels plus the margin of 12 would need 142 / 1.5 = 94.7, rounded up to 95
    // units; with a given width of 80 the column gets 95.
    const double unitsPerPixel = 100.0 / zui::DataTable::toPixels(100);
    for (int c = 0; c < m_pGrid->columnCount(); ++c) {
        int pixels = metrics.horizontalAdvance(m_pGrid->columnHeading(c));
        // The first rows tell the width well enough; a range of years
        // need not measure every one.
        for (int r = 0; r < qMin(m_pGrid->rowCount(), 1000); ++r)
            pixels = qMax(pixels, metrics.horizontalAdvance(m_pGrid->text(r, c)));
        m_pGrid->setColumnWidth(c, qMax(width, int(std::ceil((pixels + 12) * unitsPerPixel))));
    }
}

// The business centre's appointments lie in the Personal table under a fixed PersonalName, so the
// target name serves only the caption. A row is listed when it is not checked in, whatever its
// status, a confirmed one included.
void CDlgAppointmentSearch::SetupBusinessCenterTable()
{
    // These count the columns in the order of the list below. Moving a column there means changing
    // these numbers and those in PrintMissedBusinessCenter.
    static const int sortKeys[3] = {0, 1, 2}; // Status, Date, Time
    Search(
        AppointmentTables::Personal,
        {{QStringLiteral("Status"), C::Confirmation, Cell::Text},
         {QStringLiteral("Date"), C::Date, Cell::Date},
         {QStringLiteral("Time"), C::StartTime, Cell::Time},
         {QStringLiteral("Note"), C::Comments, Cell::Text}},
        100, false,
        [](const zdb::Recordset &row) {
            return row.text(C::PersonalName) == AppointmentTables::BusinessCenter && checkedIn(row) == 0;
        },
        sortKeys, PersonalError, PersonalOther);
}

void CDlgAppointmentSearch::SetupPersonalTable()
{
    static const int sortKeys[3] = {0, 3, 4}; // Status, Phone, Date
    // The key is made once, and the row test may hold it by reference because Search calls the
    // test only before it returns.
    const QString target = staffKey(m_strTargetName);
    Search(
        AppointmentTables::Personal,
        {{QStringLiteral("Status"), C::Confirmation, Cell::Text},
         {QStringLiteral("Doctor"), C::PersonalName, Cell::Text},
         {QStringLiteral("Patient Name"), C::AppointmentName, Cell::Text},
         {QStringLiteral("Phone"), C::AppointmentPhone, Cell::Text},
         {QStringLiteral("Date"), C::Date, Cell::Date},
         {QStringLiteral("Time"), C::StartTime, Cell::Time},
         {QStringLiteral("Appt. Type"), C::AppointmentType, Cell::Text},
         {QStringLiteral("Reason"), C::AppointmentReason, Cell::Text},
         {QStringLiteral("email"), C::AppointmentEmail, Cell::Text}},
        80, true,
        [&target](const zdb::Recordset &row) {
            // Both names go through staffKey, so "Nurse " matches "nurse" but " Nurse" does not.
            // The name is tested first, so a CheckedIn value that is no number stops the search
            // only when it is in a row of this staff member.
            return staffKey(row.text(C::PersonalName)) == target && checkedIn(row) == 0;
        },
        sortKeys, PersonalError, PersonalOther);
}

// Rooms are judged by the status alone and CheckedIn is not read: each status other than exactly
// "Confirmed" is listed, an empty one included.
void CDlgAppointmentSearch::SetupORTable()
{
    static const int sortKeys[3] = {0, 1, 2}; // Status, Room, Date
    const QString target = m_strTargetName;
    Search(
        AppointmentTables::OperatingRooms,
        {{QStringLiteral("Status"), C::Confirmation, Cell::Text},
         {QStringLiteral("Room"), C::Room, Cell::Text},
         {QStringLiteral("Date"), C::Date, Cell::Date},
         {QStringLiteral("Time"), C::StartTime, Cell::Time},
         {QStringLiteral("Doctor"), C::PersonalName, Cell::Text},
         {QStringLiteral("Patient Name"), C::AppointmentName, Cell::Text},
         {QStringLiteral("Procedure"), C::AppointmentReason, Cell::Text},
         {QStringLiteral("Patient Phone"), C::AppointmentPhone, Cell::Text},
         {QStringLiteral("Patient email"), C::AppointmentEmail, Cell::Text}},
        80, true,
        [&target](const zdb::Recordset &row) {
            // The target "All Rooms" stands for every room; any other target must equal the stored
            // room exactly, case included.
            return (target == QLatin1String("All Rooms") || row.text(C::Room) == target)
                   && row.text(C::Confirmation) != QLatin1String("Confirmed");
        },
        sortKeys, RoomsError, RoomsOther);
}

// Lays the chosen columns out row by row in one flat list, in the order given. Counting from 0,
// column n of row r stands at r * columns.size() + n: with nine columns, column 2 of row 2 is
// entry 20. Each cell must add exactly one entry, an empty text where it has no value, or all
// later entries would shift.
QStringList CDlgAppointmentSearch::ReportTexts(const QList<int> &columns) const
{
    QStringList texts;
    for (int r = 0; r < m_pGrid->rowCount(); ++r) {
        for (int c : columns) {
            const QVariant value = m_pGrid->value(r, c);
            const Cell kind = c < m_cells.size() ? m_cells.at(c) : Cell::Text;
            if (!value.isValid() || value.isNull() || value.toString().isEmpty())
                texts << QString();
            else if (kind == Cell::Date)
                texts << (value.typeId() == QMetaType::QDateTime
                              ? value.toDateTime().date().toString(QStringLiteral("MM/dd/yy"))
                              : QString());
            else if (kind == Cell::Time)
                texts << reportTime(value);
            else
                texts << m_pGrid->text(r, c);
        }
    }
    return texts;
}

// The dates searched, as a report names them.
QString CDlgAppointmentSearch::SearchedPeriod() const
{
    const QDate from = m_pStartingDate->value();
    const QDate to = m_pEndingDate->value();
    // With either date cleared there is no period to name, and the report is given an empty one.
    if (!from.isValid() || !to.isValid())
        return QString();
    return QStringLiteral("From %1 to %2")
        .arg(from.toString(QStringLiteral("MM/dd/yy")), to.toString(QStringLiteral("MM/dd/yy")));
}

static QString reportFile(const QString &dataFolder, const QString &name)
{
    // The program makes the folder at start; one removed since is told by
    // the writer.
    return QDir(dataFolder).filePath(QLatin1String(zpdf::ReportFolderName) + QLatin1Char('/') + name);
}

QString CDlgAppointmentSearch::PrintMissedStaff()
{
    // Doctor, Date, Time, Appt. Type, Reason, Patient Name, Phone, email, Status
    const QStringList texts = ReportTexts({1, 4, 5, 6, 7, 2, 3, 8, 0});
    const QString path = reportFile(DataFolder(), QStringLiteral("Report_MissedStaff.pdf"));
    MissedReportPdf report(DataFolder());
    report.SetPeriod(SearchedPeriod());
    // A list cut short by a failure carries a mark, so that the printed report is not taken for
    // the complete one. It has to be set before the report is written.
    if (!m_strStopped.isEmpty())
        report.SetMark(zshared::StoppedReportMark());
    report.WriteMissedStaffReport(path, texts);
    return path;
}

QString CDlgAppointmentSearch::PrintCanceledRooms()
{
    // All nine columns of SetupORTable, in the grid's own order.
    const QStringList texts = ReportTexts({0, 1, 2, 3, 4, 5, 6, 7, 8});
    const QString path = reportFile(DataFolder(), QStringLiteral("Report_CanceledRooms.pdf"));
    MissedReportPdf report(DataFolder());
    report.SetPeriod(SearchedPeriod());
    if (!m_strStopped.isEmpty())
        report.SetMark(zshared::StoppedReportMark());
    report.WriteCanceledRoomsReport(path, texts);
    return path;
}

QString CDlgAppointmentSearch::PrintMissedBusinessCenter()
{
    // The business centre's report has always shared its file with the
    // rooms' report.
    const QStringList texts = ReportTexts({0, 1, 2, 3});
    const QString path = reportFile(DataFolder(), QStringLiteral("Report_CanceledRooms.pdf"));
    MissedReportPdf report(DataFolder());
    report.SetPeriod(SearchedPeriod());
    if (!m_strStopped.isEmpty())
        report.SetMark(zshared::StoppedReportMark());
    report.WriteMissedBusinessCenterReport(path, texts);
    return path;
}

// Prints what the grid holds without searching again. The mode must be the one the grid was filled
// for, as each print method expects its own column layout.
void CDlgAppointmentSearch::OnClickPrint()
{
    QString path;
    try {
        switch (m_nMode) {
        case BusinessCenter:
            path = PrintMissedBusinessCenter();
            break;
        case Staff:
            path = PrintMissedStaff();
            break;
        case Rooms:
            path = PrintCanceledRooms();
            break;
        default:
            // Without a target there is no report, and returning here keeps an empty path from
            // reaching openDocument.
            return;
        }
    } catch (const std::exception &) {
        // The writer told the failure; nothing is opened.
        return;
    }
    zui::openDocument(path, DataFolder(), QStringLiteral("PDF Reader was not found to open the report."), this);
}
