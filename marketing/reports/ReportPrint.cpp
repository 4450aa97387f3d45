#include "marketing/reports/ReportPrint.h"

#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/ReportProgress.h"

#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/MarketingPdf.h"
#include "shared/pdf/ReportFileName.h"
#include "platform/os/BackgroundRelease.h"
#include "platform/ui/DataTable.h"

#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace ReportPrint {

namespace {

QString reportPath(const QString &dataFolder, const QString &name)
{
    return QDir(dataFolder).filePath(QLatin1String(zpdf::ReportFolderName) + QLatin1Char('/') + name);
}

// A date cell as the print shows it: "MM/DD/YY" for a date, the text of a
// text, nothing for an empty cell.
QString dateText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate().toString(QStringLiteral("MM/dd/yy"));
    return value.toString();
}

struct TrackingRow
{
    QStringList texts;
    QDate initial;
};

} // namespace

QString PrintTrackingReport(const QString &dataFolder, const zui::DataTable &report, ReportProgress &progress)
{
    using T = PatientTrackingReport;
    ProgressScope popup(progress, QStringLiteral("Creating Printing Patient Tracking Report... \n(press mouse to cancel)"));
    // A row's twelve texts, for every row of the report: millions of texts
    // in a large one. However the print ends (a click above all), they are
    // let go on the worker, so that the popup goes as soon as the click is
    // seen and not after they are all freed.
    std::vector<TrackingRow> rows;
    QStringList texts;
    const auto letGo = qScopeGuard([&] {
        zos::releaseInBackground(std::move(rows));
        zos::releaseInBackground(std::move(texts));
    });
    try {
        const int count = report.rowCount();
        for (int r = 0; r < count; ++r) {
            TrackingRow row;
            const auto cell = [&](int c) { return report.value(r, c); };
            const QVariant days = cell(T::DaysElapsed);
            row.texts = {QString(),
                         cell(T::PatientName).toString(),
                         cell(T::Office).toString(),
                         cell(T::Doctor).toString(),
                         cell(T::Consultant).toString(),
                         cell(T::Referral).toString(),
                         cell(T::Reason).toString(),
                         dateText(cell(T::InitialDate)),
                         days.isValid() && !days.isNull() ? QString::number(days.toInt()) : QString(),
                         dateText(cell(T::BookingDate)),
                         dateText(cell(T::ProcedureDate)),
                         cell(T::Status).toString()};
            row.initial = zmarketing::storedDate(cell(T::InitialDate));
            rows.push_back(std::move(row));
            if (progress.cancelRequested())
                throw ReportCancelled();
            progress.draw(count, r + 1);
        }
        progress.clear();
        progress.setMessage(QStringLiteral("Sorting Tracking Report... \n"));
        // A click is taken now and then during the sort as well.
        const auto stopped = [&] {
            if (progress.cancelRequested())
                throw ReportCancelled();
        };
        const std::vector<int> order = zmarketing::stableOrder(rows.size(), [&](int left, int right) {
            const TrackingRow &a = rows[size_t(left)];
            const TrackingRow &b = rows[size_t(right)];
            const int status = a.texts.at(zpdf::TrackingStatus).compare(b.texts.at(zpdf::TrackingStatus), Qt::CaseInsensitive);
            if (status != 0)
                return status < 0;
            const int doctor = a.texts.at(zpdf::TrackingDoctor).compare(b.texts.at(zpdf::TrackingDoctor), Qt::CaseInsensitive);
            if (doctor != 0)
                return doctor < 0;
            return a.initial < b.initial;
        }, stopped);
        progress.clear();
        progress.setMessage(QStringLiteral("Printing Tracking Report... \n"));
        // The bar's first half while the texts are collected, its second
        // while the rows are drawn into the document; a click stops both.
        const int total = 2 * std::max(1, int(rows.size()));
        texts.reserve(qsizetype(rows.size()) * zpdf::TrackingTextCount);
        for (size_t j = 0; j < order.size(); ++j) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            progress.draw(total, int(j));
            texts << std::move(rows[size_t(order[j])].texts);
        }
        zos::releaseInBackground(std::exchange(rows, {}));
        const QString path = reportPath(dataFolder, QStringLiteral("Marketing_PatientTracking.pdf"));
        const bool written = CPdfReport(dataFolder).WritePatientTracking(path, texts, [&](int row, int count) {
            if (progress.cancelRequested())
                return false;
            progress.draw(total, count + row);
            return true;
        });
        return written ? path : QString();
    } catch (const ReportCancelled &) {
        return QString();
    }
}

QString PrintCashInvoices(const QString &dataFolder, const zui::DataTable &report, const QString &officeHeader,
                          ReportProgress &progress)
{
    constexpr int First = CashAgingReport::FirstRecordColumn;
    ProgressScope popup(progress, QStringLiteral("Making Invoice list... (press mouse to cancel)"));
    // Thirty-nine texts an invoice, let go on the worker as the print's are.
    QStringList texts;
    const auto letGo = qScopeGuard([&] { zos::releaseInBackground(std::move(texts)); });
    try {
        for (int r = 0; r < report.rowCount(); ++r) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            // The total row is left out by what it is: a build cut short has
            // none, and its last row is then an invoice like the others.
            if (zmarketing::isTotalRow(report, r))
                continue;
            for (int c = First; c <= First + 35; ++c)
                texts << report.text(r, c);
            texts << report.text(r, First + 38) << report.text(r, First + 37) << officeHeader;
        }
        progress.clear();
        progress.setMessage(QStringLiteral("Making PDF Invoices... \nThis may take a few minutes\nPlease wait..."));
        const QString path = reportPath(dataFolder, QStringLiteral("Marketing_AgingCashInvoice.pdf"));
        CPdfReport(dataFolder).WriteInvoiceList(path, texts);
        return path;
    } catch (const ReportCancelled &) {
        return QString();
    }
}

} // namespace ReportPrint
