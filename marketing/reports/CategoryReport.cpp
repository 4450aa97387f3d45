/*
 * Counts patients by zip code, city, state or referral source and writes one table row per
 * distinct value, with the patients' last names and the share of the total. It reads the values
 * from the database, normalises and sorts them in memory, then walks the sorted rows once and
 * closes a group each time the key changes. The sort and the grouping must use the same key, or
 * one value would be split over several rows. The patient total is not counted here but has to be
 * in the context beforehand.
 */
#include "marketing/reports/CategoryReport.h"

#include "marketing/reports/MarketingReportType.h"
#include "marketing/reports/ReportContext.h"
#include "marketing/reports/ReportFunctions.h"

#include "platform/db/Database.h"
#include "marketing/reports/QueryRows.h"
#include "platform/ui/DataTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/os/MemoryReserve.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StoppedReport.h"

#include <QColor>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// One patient: the normalised group key and the last name, which may be empty.
struct Row
{
    QString key;
    QString lastName;
};

// Has to agree with groupingColumn, as both treat a kind they don't name as the referral report.
QString categoryTitle(int kind)
{
    switch (kind) {
    case ReportZipCode: return QStringLiteral("Zip Code");
    case ReportCity: return QStringLiteral("City");
    case ReportState: return QStringLiteral("State");
    default: return QStringLiteral("Referral");
    }
}

// Switches redraw off and leaves it off; GetDataBaseInfo switches it on again after success and
// after a failure.
void setUpTable(zui::DataTable &t, const QString &title)
{
    t.setRedraw(false);
    t.reset();
    const QStringList titles = {QStringLiteral("Type"), QStringLiteral("Patient Count"), QStringLiteral("Patient list"),
                                QStringLiteral("% of total")};
    const QStringList groups = {QStringLiteral("Report Type"), QStringLiteral("Result"), QStringLiteral("Result"),
                                QStringLiteral("Result")};
    const int alignments[] = {zui::DataTable::AlignLeft, zui::DataTable::AlignRight, zui::DataTable::AlignLeft,
                              zui::DataTable::AlignCenter};
    const int widths[] = {100, 80, 100, 50};
    for (int c = 0; c < 4; ++c) {
        t.addColumn(titles.at(c), widths[c]);
        t.setColumnGroupHeading(c, groups.at(c));
        t.setColumnAlignment(c, alignments[c]);
    }
    t.setHeadingHeight(45);
    t.setColumnBackColor(0, QColor(255, 255, 255));
    // Replaces the general "Type" heading set in the loop with the name of the chosen category.
    t.setColumnHeading(0, title);
}

} // namespace

QString CategoryReport::groupingColumn(int kind)
{
    switch (kind) {
    case ReportZipCode: return QStringLiteral("HomeAddressZipCode");
    case ReportCity: return QStringLiteral("HomeAddressCity");
    case ReportState: return QStringLiteral("HomeAddressState");
    default: return QStringLiteral("ReferralSource");
    }
}

// Makes " Boston" and "BOSTON" the same key, "boston". The original spelling is not kept, so the
// table can show only the key or its upper case form.
QString CategoryReport::groupKey(const QString &value)
{
    return value.trimmed().toLower();
}

void CategoryReport::GetDataBaseInfo(ReportContext &context, int kind)
{
    zui::DataTable &table = *context.report;
    ReportProgress &progress = *context.progress;
    // The popup comes first: the report on show (a patient tracking report
    // of every patient, it may be) is cleared under it.
    ProgressScope popup(progress, QStringLiteral("Making the report table"));
    table.removeAllRows();
    // Keys are in lower case; cities and states are shown in capitals, zip codes and referral
    // sources as the key stands.
    const bool upper = kind == ReportCity || kind == ReportState;
    int written = 0;

    // Writes one finished group. The share is a whole number rounded down, so 1 patient of 3 gives
    // 33 and the shares can add up to less than 100. The multiplication is done in 64 bits to keep
    // a large count from overflowing.
    const auto writeGroup = [&](const QString &key, int count, const QString &names) {
        // No patients at all gives no share rather than a division by zero.
        const int percent = context.patientCount > 0 ? int(qint64(count) * 100 / context.patientCount) : 0;
        const int row = table.addRow({upper ? key.toUpper() : key, count, QString(), percent});
        // The names arrive as one text with a tab after each.
        table.setCellList(row, 2, names);
        table.setCellBar(row, 3, percent, QColor(255, 0, 0));
        ++written;
    };

    try {
        setUpTable(table, categoryTitle(kind));
        zos::MemoryReserve room;
        context.remark = QStringLiteral(
            "Date range does not apply to this report.\nThe report is generated using all the entries.");

        zdb::Database db = zdb::Database::open(context.dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        std::vector<Row> rows;
        QueryRows reader(db, QStringLiteral("SELECT %1, LastName FROM PatientInformation")
                                      .arg(zdb::Database::quote(groupingColumn(kind))));
        while (reader.next()) {
            // A patient without a value belongs to no group.
            if (zmarketing::isBlank(reader.value(0)))
                continue;
            rows.push_back(Row{groupKey(reader.text(0)), reader.isNull(1) ? QString() : reader.text(1)});
        }
        // Sorted on the same key the groups are made of, so each value forms
        // one group whatever its letter case and blanks.
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.key < b.key; });

        QString key;
        QString names;
        // Zero means that no group is open, which is why the key is taken over only then.
        int count = 0;
        const int total = std::max(1, context.patientCount);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            progress.draw(total, int(i + 1));
            // For the sorted keys 10001, 10001, 20002 the third row writes 10001 with a count of
            // 2, resets the count and opens 20002, which is written after the loop.
            if (count > 0 && r.key != key) {
                writeGroup(key, count, names);
                count = 0;
                names.clear();
            }
            if (count == 0)
                key = r.key;
            ++count;
            // A patient without a last name is counted but not listed, so a group can show a
            // higher count than it has names.
            if (!r.lastName.isEmpty())
                names += r.lastName + QLatin1Char('\t');
        }
        // The last group; an empty table still shows one empty row.
        writeGroup(key, count, names);
        table.setRedraw(true);
    } catch (const std::exception &e) {
        // The failure is not thrown on; the caller learns of it from context.stopped. Groups are
        // written only once all patients have been read, so a failed read adds no rows.
        table.setRedraw(true);
        context.stopped = zshared::StopCause(e);
        zshared::ReportFailure(e, QStringLiteral("Error in GetDataBaseInfo (Report)"),
                               QStringLiteral("Unhandled Error in GetDataBaseInfo (Report)"));
    }
}
