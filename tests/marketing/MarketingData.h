#pragma once

#include "marketing/reports/ReportContext.h"
#include "platform/db/Database.h"
#include "platform/ui/DataTable.h"
#include "tests/support/TestDataFolder.h"

#include <QVariantMap>

#include <memory>

namespace ztest {

// A data folder for the marketing program's tests with its rows written
// straight into the tables, and the hidden tables a report is built into.
class MarketingData
{
public:
    MarketingData();

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    bool isValid() const { return m_folder.isValid(); }
    zdb::Database mainDb() const;
    zdb::Database schedulerDb() const;

    // One row of a table of the main database from column names and values.
    void add(const QString &table, const QVariantMap &row) const;
    void addScheduler(const QString &table, const QVariantMap &row) const;
    // A patient with an identifier, a name and the further columns given.
    void addPatient(const QString &id, const QString &last, const QString &first, QVariantMap more = {}) const;

    // A context over this folder: the report and procedure tables of this
    // object, the dates given, no popup, the clock fixed at now.
    ReportContext context(const QDate &start, const QDate &end, const QStringList &options = {});

    zui::DataTable report;
    zui::DataTable procedureList;
    SilentProgress progress;
    QDateTime now = QDateTime(QDate(2024, 6, 15), QTime(10, 0));

private:
    TestDataFolder m_folder;
};

// The texts of one row of a table, the row header first.
QStringList rowTexts(const zui::DataTable &table, int row, int columns = -1);

} // namespace ztest
