/*
 * Names the counter column; the shared helper does the actual raising.
 */
#include "main/patients/InvoiceCounter.h"

#include "shared/suite/ConfigurationCounter.h"

std::optional<qint64> InvoiceCounter::raise(zdb::Database &db)
{
    return zshared::raiseConfigurationCounter(db, QStringLiteral("nNumber of Invoices"));
}
