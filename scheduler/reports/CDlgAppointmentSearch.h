#pragma once

#include "scheduler/core/SchedulerWindows.h"

#include "platform/ui/EventTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zdb {
class Recordset;
}
namespace zui {
class DataTable;
class DateEdit;
class PictureButton;
} // namespace zui

// Search > "Missed Appointments...": the appointments of a date range that
// need a follow-up, in the mode of the view's schedule:
//   business centre  the entries that were not checked in;
//   staff            the shown staff member's appointments that were not
//                    checked in (missed, confirmed or canceled);
//   rooms            the not-confirmed and canceled bookings of the shown
//                    room, or of every room ("All Rooms").
// Rows are coloured by their confirmation and sorted with it first; Print
// writes them as a PDF report and opens it with the desktop's viewer.
//
// One modeless window for the program's run: the view makes it on the
// first use of the command, then only shows, hides, re-targets and
// refreshes it. OK and Escape only hide it.
class CDlgAppointmentSearch : public CDlgAppointmentSearchBase
{
    Q_OBJECT

public:
    enum { IDD = 134 };
    enum ControlId { IDC_OK = 1, IDC_GRID = 1013, IDC_STARTING_DATE = 1015, IDC_ENDING_DATE = 1016, IDC_PRINT = 1017 };

    CDlgAppointmentSearch();
    ~CDlgAppointmentSearch() override;

    void SetTarget(const QString &name, int mode) override;
    void Refresh() override;

    void OnDateChanged();
    void OnClickPrint();
    void OnOK();

    // The searches of the three modes: each empties the grid and fills it
    // again for the date range. A failure is told; the rows added so far
    // stay and nothing is passed on, and the list says that it stopped
    // before its end: the caption while it is on show, every page of its
    // report when it is printed.
    void SetupBusinessCenterTable();
    void SetupPersonalTable();
    void SetupORTable();

    // The reports: each writes the grid's rows, in the grid's order, to
    // its file in the data folder's report folder and returns the file's
    // path. A failure is told by the writer and passed on.
    QString PrintMissedBusinessCenter();
    QString PrintMissedStaff();
    QString PrintCanceledRooms();
    // The dates searched, as the reports name them.
    QString SearchedPeriod() const;

    QString TargetName() const { return m_strTargetName; }
    // Why the list on show stopped before its end; empty when it ran to
    // its end (zshared::StopCause).
    QString Stopped() const { return m_strStopped; }
    int Mode() const { return m_nMode; }
    zui::DataTable *Grid() const { return m_pGrid; }

    // The data folder when there is no view (tests); else the view's.
    QString m_strDataFolder;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static const zui::EventTable<CDlgAppointmentSearch> Events;

    enum class Cell { Text, Date, Time };
    struct Column
    {
        QString heading;
        QString tableColumn;
        Cell kind;
    };

    void OnInitDialog();
    void PositionGrid();
    QString DataFolder() const;
    // The common frame: the table's rows of the date range, the grid built
    // for columns, the rows that select takes added and coloured, then
    // sorted on the three keys. Failures are told with the two messages.
    void Search(const QString &table, const QList<Column> &columns, int width, bool formatDateCells,
                const std::function<bool(const zdb::Recordset &)> &select, const int (&sortKeys)[3],
                const QString &onDatabaseError, const QString &onOtherError);
    void FitColumns(int width);
    // The grid's rows as report texts, the grid columns in the given order.
    QStringList ReportTexts(const QList<int> &columns) const;

    zui::DataTable *m_pGrid = nullptr;
    zui::DateEdit *m_pStartingDate = nullptr;
    zui::DateEdit *m_pEndingDate = nullptr;
    zui::PictureButton *m_pPrint = nullptr;
    QString m_strTargetName;
    int m_nMode = -1;
    QString m_strStopped;
    // What kind of value each grid column of the current search holds.
    QList<Cell> m_cells;
};
