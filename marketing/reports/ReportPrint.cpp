#include "marketing/reports/ReportPrint.h"

#include "marketing/reports/CashAgingReport.h"
#include "marketing/reports/PatientTrackingReport.h"
#include "marketing/reports/ReportFunctions.h"
#include "marketing/reports/ReportProgress.h"

#include "shared/pdf/CPdfReport.h"
#include "shared/pdf/MarketingPdf.h"
#include "shared/pdf/ReportFileName.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/StoppedReport.h"

#include <QDir>
#include <QHash>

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

// The twelve texts of a row of the tracking report as the print shows it.
QStringList trackingTexts(const zui::DataTable &report, int r)
{
    using T = PatientTrackingReport;
    const auto cell = [&](int c) { return report.value(r, c); };
    const QVariant days = cell(T::DaysElapsed);
    return {QString(),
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
}

// Texts that compare equal without letter case (QString::compare's rule)
// share a rank, and a lower rank sorts first: a row's status and doctor are
// kept as their ranks, which sort the rows as their texts do, and the
// texts are made for each row only when the writer draws it.
class TextRanks
{
public:
    int idOf(const QString &text)
    {
        const auto it = m_ids.constFind(text);
        if (it != m_ids.cend())
            return it.value();
        const int id = int(m_texts.size());
        m_ids.insert(text, id);
        m_texts << text;
        return id;
    }
    // The rank of each id, once every text has been seen.
    std::vector<int> ranks() const
    {
        std::vector<int> order(size_t(m_texts.size()));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [this](int a, int b) { return m_texts.at(a).compare(m_texts.at(b), Qt::CaseInsensitive) < 0; });
        std::vector<int> rank(order.size());
        int next = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && m_texts.at(order[i - 1]).compare(m_texts.at(order[i]), Qt::CaseInsensitive) != 0)
                ++next;
            rank[size_t(order[i])] = next;
        }
        return rank;
    }

private:
    QHash<QString, int> m_ids;
    QStringList m_texts;
};

struct TrackingKey
{
    int status;     // the status's text, then its rank
    int doctor;     // the doctor's, the same
    qint64 initial; // the initial consultation date's day (none first)
};

// A failure before the writer had the rows (no memory for the print's
// keys) is told as the writer tells its own.
void tellPrintFailure(const std::exception &error)
{
    zui::messageBox(CPdfReport::FailureMessage(error), zui::MbOk | zui::MbIconExclamation);
}

} // namespace

QString StoppedInvoicesText(const QString &stopped)
{
    return QStringLiteral("The invoices of this report are not printed: it stopped before its end (%1), so it does "
                          "not list every open invoice, and patients would be left without theirs.\nPress Cash to "
                          "build it again (for fewer dates or one provider when memory ran short), then Print.")
        .arg(stopped);
}

QString PrintTrackingReport(const QString &dataFolder, const zui::DataTable &report, ReportProgress &progress,
                            const QString &stopped)
{
    using T = PatientTrackingReport;
    ProgressScope popup(progress,
                        QStringLiteral("Creating Printing Patient Tracking Report... \n(press mouse to cancel)"));
    std::vector<int> order;
    try {
        // What the sort needs of each row: some twenty bytes a row, where
        // the row's twelve texts were some six hundred (a report of every
        // patient of a large office has hundreds of thousands of rows).
        const int count = report.rowCount();
        std::vector<TrackingKey> keys;
        keys.reserve(size_t(count));
        TextRanks statuses;
        TextRanks doctors;
        for (int r = 0; r < count; ++r) {
            keys.push_back({statuses.idOf(report.value(r, T::Status).toString()),
                            doctors.idOf(report.value(r, T::Doctor).toString()),
                            zmarketing::storedDate(report.value(r, T::InitialDate)).toJulianDay()});
            if (progress.cancelRequested())
                throw ReportCancelled();
            progress.draw(count, r + 1);
        }
        const std::vector<int> statusRank = statuses.ranks();
        const std::vector<int> doctorRank = doctors.ranks();
        for (TrackingKey &k : keys) {
            k.status = statusRank[size_t(k.status)];
            k.doctor = doctorRank[size_t(k.doctor)];
        }
        progress.clear();
        progress.setMessage(QStringLiteral("Sorting Tracking Report... \n"));
        // A click is taken now and then during the sort as well.
        const auto clicked = [&] {
            if (progress.cancelRequested())
                throw ReportCancelled();
        };
        const auto less = [&](int left, int right) {
            const TrackingKey &a = keys[size_t(left)];
            const TrackingKey &b = keys[size_t(right)];
            if (a.status != b.status)
                return a.status < b.status;
            if (a.doctor != b.doctor)
                return a.doctor < b.doctor;
            return a.initial < b.initial;
        };
        order = zmarketing::stableOrder(keys.size(), less, clicked);
    } catch (const ReportCancelled &) {
        return QString();
    } catch (const std::exception &e) {
        tellPrintFailure(e);
        throw;
    }
    progress.clear();
    progress.setMessage(QStringLiteral("Printing Tracking Report... \n"));
    // Each row's texts as the writer comes to it; the bar follows the rows
    // drawn, and a click stops the print. The writer tells its failures.
    const QString path = reportPath(dataFolder, QStringLiteral("Marketing_PatientTracking.pdf"));
    const zpdf::PdfRecords rows(int(order.size()), [&](int j) { return trackingTexts(report, order[size_t(j)]); });
    const auto beforeRow = [&](int row, int count) {
        if (progress.cancelRequested())
            return false;
        progress.draw(count, row);
        return true;
    };
    const QString mark = stopped.isEmpty() ? QString() : zshared::StoppedReportMark();
    return CPdfReport(dataFolder).WritePatientTracking(path, rows, beforeRow, mark) ? path : QString();
}

QString PrintCashInvoices(const QString &dataFolder, const zui::DataTable &report, const QString &officeHeader,
                          ReportProgress &progress, const QString &stopped)
{
    constexpr int First = CashAgingReport::FirstRecordColumn;
    if (!stopped.isEmpty()) {
        zui::messageBox(StoppedInvoicesText(stopped), zui::MbOk | zui::MbIconExclamation);
        return QString();
    }
    ProgressScope popup(progress, QStringLiteral("Making Invoice list... (press mouse to cancel)"));
    std::vector<int> invoices;
    try {
        // The rows that are invoices; each one's thirty-nine texts are made
        // when the writer comes to it.
        for (int r = 0; r < report.rowCount(); ++r) {
            if (progress.cancelRequested())
                throw ReportCancelled();
            // The total row is left out by what it is, wherever it stands.
            if (!zmarketing::isTotalRow(report, r))
                invoices.push_back(r);
        }
    } catch (const ReportCancelled &) {
        return QString();
    } catch (const std::exception &e) {
        tellPrintFailure(e);
        throw;
    }
    progress.clear();
    progress.setMessage(QStringLiteral("Making PDF Invoices... \nThis may take a few minutes\nPlease wait..."));
    const QString path = reportPath(dataFolder, QStringLiteral("Marketing_AgingCashInvoice.pdf"));
    const zpdf::PdfRecords texts(int(invoices.size()), [&](int n) {
        const int r = invoices[size_t(n)];
        QStringList invoice;
        invoice.reserve(39);
        for (int c = First; c <= First + 35; ++c)
            invoice << report.text(r, c);
        return invoice << report.text(r, First + 38) << report.text(r, First + 37) << officeHeader;
    });
    CPdfReport(dataFolder).WriteInvoiceList(path, texts);
    return path;
}

} // namespace ReportPrint
