#pragma once

#include <QString>

class ReportProgress;
namespace zui {
class DataTable;
}

// The PDF prints of the two reports that have one. Each collects the rows
// of the report table as it stands, writes "PDFReport/<name>.pdf" in the
// data folder (overwriting the last print) and returns its full path; an
// empty path when the user cancelled (nothing written). A writer's failure
// shows its message and goes on to the caller.
namespace ReportPrint {

// The patient tracking report: rows sorted by status, doctor and initial
// consultation date, under their bands, on landscape pages.
QString PrintTrackingReport(const QString &dataFolder, const zui::DataTable &report, ReportProgress &progress);

// Every invoice the cash aging report lists, one per page. The total row
// is no invoice, wherever it stands.
QString PrintCashInvoices(const QString &dataFolder, const zui::DataTable &report, const QString &officeHeader,
                          ReportProgress &progress);

} // namespace ReportPrint
