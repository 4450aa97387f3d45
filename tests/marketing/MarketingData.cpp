/*
 * Writes test rows into the databases of a data folder and makes the context a report is built
 * from. Each add opens its database by folder and file name for that one call. Rows go in first,
 * then the context is made, and rowTexts reads a built table back.
 */
#include "tests/marketing/MarketingData.h"

#include "marketing/reports/MarketingLookups.h"

namespace ztest {

MarketingData::MarketingData() = default;

zdb::Database MarketingData::mainDb() const
{
    return zdb::Database::open(path(), QStringLiteral("ORVO_DataBase.mdb"));
}

zdb::Database MarketingData::schedulerDb() const
{
    return zdb::Database::open(path(), QStringLiteral("Scheduler_DataBase.mdb"));
}

void MarketingData::add(const QString &table, const QVariantMap &row) const
{
    zdb::Database db = mainDb();
    // Both lists come in the map's key order, so names and values pair up.
    db.addRow(table, row.keys(), row.values());
}

void MarketingData::addScheduler(const QString &table, const QVariantMap &row) const
{
    zdb::Database db = schedulerDb();
    db.addRow(table, row.keys(), row.values());
}

void MarketingData::addPatient(const QString &id, const QString &last, const QString &first, QVariantMap more) const
{
    // Replaces an "ID" already in the further columns.
    more.insert(QStringLiteral("ID"), id);
    more.insert(QStringLiteral("LastName"), last);
    more.insert(QStringLiteral("FirstName"), first);
    add(QStringLiteral("PatientInformation"), more);
}

ReportContext MarketingData::context(const QDate &start, const QDate &end, const QStringList &options)
{
    ReportContext c;
    c.dataFolder = path();
    // Points into this object, which must outlive the context.
    c.report = &report;
    c.procedureList = &procedureList;
    c.startDate = start;
    c.endDate = end;
    c.options = options;
    c.patientCount = CountPatients(path());
    c.progress = &progress;
    // Copied, so changing now later leaves this context's clock alone.
    const QDateTime fixed = now;
    c.clock = [fixed] { return fixed; };
    return c;
}

QStringList rowTexts(const zui::DataTable &table, int row, int columns)
{
    QStringList out{table.rowHeading(row)};
    // With columns 2 the list has three texts: heading, column 0, column 1.
    const int n = columns < 0 ? table.columnCount() : columns;
    for (int c = 0; c < n; ++c)
        out << table.text(row, c);
    return out;
}

} // namespace ztest
