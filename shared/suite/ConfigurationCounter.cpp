/*
 * Reads or raises a counter column in the Configuration table's row. The invoice functions only
 * fix the column name, and an empty result, passed on unchanged, tells a missing row from a
 * counter of 0.
 */
#include "shared/suite/ConfigurationCounter.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace zshared {

std::optional<qint64> raiseConfigurationCounter(zdb::Database &db, const QString &column)
{
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    if (config.isEOF())
        return std::nullopt;
    // A stored 41 becomes 42, and 42 is returned; a NULL counter gives 1.
    const qint64 next = config.value(column).toLongLong() + 1;
    config.setValue(column, next);
    config.update();
    return next;
}

std::optional<qint64> RaiseInvoiceCount(zdb::Database &db)
{
    return raiseConfigurationCounter(db, QStringLiteral("nNumber of Invoices"));
}

std::optional<qint64> readConfigurationCounter(zdb::Database &db, const QString &column)
{
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    if (config.isEOF())
        return std::nullopt;
    return config.value(column).toLongLong();
}

std::optional<qint64> ReadInvoiceCount(zdb::Database &db)
{
    return readConfigurationCounter(db, QStringLiteral("nNumber of Invoices"));
}

} // namespace zshared
