#pragma once

#include <QString>

#include <optional>

namespace zdb {
class Database;
}

namespace zshared {

// Raises a counter of the one Configuration row ("nNumber of Patients",
// "nNumber of Invoices") by one, stores it and returns the new value. Run it
// inside the transaction that writes the record carrying the number, so
// that both are stored together or not at all and no number is handed out
// twice. A NULL counter counts as 0. Without a Configuration row nothing is
// stored and the result is empty. Throws zdb::DbError.
std::optional<qint64> raiseConfigurationCounter(zdb::Database &db, const QString &column);

// "nNumber of Invoices": the number of the next cash or insurance invoice,
// quote, visit record or progress note, raised as above.
std::optional<qint64> RaiseInvoiceCount(zdb::Database &db);

// The counter's current value, read only (a NULL counter reads 0); empty
// without a Configuration row. Throws zdb::DbError.
std::optional<qint64> readConfigurationCounter(zdb::Database &db, const QString &column);
std::optional<qint64> ReadInvoiceCount(zdb::Database &db);

} // namespace zshared
