#pragma once

#include <QString>

#include <optional>

namespace zdb {
class Database;
}

// The document counter "nNumber of Invoices" of the one Configuration row.
// It numbers cash and insurance invoices, price quotes, visit records and
// progress notes alike, so the numbers of one kind of record rise but are
// not consecutive.
class InvoiceCounter
{
public:
    // Raises the counter by one and returns the new value, which the
    // caller's new record carries. Run it inside the transaction that writes
    // the record, so that the counter and the record are stored together or
    // not at all and no number is handed out twice, even to two workstations
    // saving at the same moment. A NULL counter counts as 0. Without a
    // Configuration row nothing is stored and the result is empty. Throws
    // zdb::DbError.
    static std::optional<qint64> raise(zdb::Database &db);
};
