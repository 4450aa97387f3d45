#pragma once

#include <QString>

class ReportProgress;
namespace zui {
class DataTable;
}

// The PDF prints of the two reports that have one. Each collects the rows
// of the report table as it stands, writes "PDFReport/<name>.pdf" in the
// data folder (overwriting the last print) and returns its full path; an
// empty path when the user cancelled (nothing written). A failure shows its
// message (the writer's words: a lack of memory, a file that cannot be
// written) and goes on to the caller.
//
// stopped: why the report's build stopped before its end (empty when it ran
// to its end, zshared::StopCause); each print does with such a report what
// an office expects of it.
namespace ReportPrint {

// The patient tracking report: rows sorted by status, doctor and initial
// consultation date, under their bands, on landscape pages. A report that
// stopped is printed with what it holds, every page marked so: the office
// follows its patients with it, and the patients it lists are as true as
// in a whole one.
QString PrintTrackingReport(const QString &dataFolder, const zui::DataTable &report, ReportProgress &progress,
                            const QString &stopped = QString());

// Every invoice the cash aging report lists, one per page. The total row
// is no invoice, wherever it stands. A report that stopped is not printed:
// its invoices go to the patients, where no mark could stand, and the
// office sending what such a report lists would leave patients without
// theirs; the user is told why and what to do (StoppedInvoicesText), and
// nothing is written.
QString PrintCashInvoices(const QString &dataFolder, const zui::DataTable &report, const QString &officeHeader,
                          ReportProgress &progress, const QString &stopped = QString());
QString StoppedInvoicesText(const QString &stopped);

} // namespace ReportPrint
