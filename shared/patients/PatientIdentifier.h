#pragma once

#include <QString>

#include <optional>

namespace zdb {
class Database;
}

namespace zshared {

// The patient identifier (PatientId) every program that adds a patient
// makes: the initials of the last and the first name and the raised patient
// counter in six digits padded with '0', upper-cased (SA000042). It keys
// every patient table and names the patient's photo folder.
class PatientIdentifier
{
public:
    // The identifier for a counter value already raised. Empty when a name is
    // empty: no row may be written without an identifier.
    static QString make(const QString &lastName, const QString &firstName, qint64 number);

    // Raises "nNumber of Patients" of the one Configuration row by one and
    // returns the new value, which the caller's new identifier carries. Run it
    // inside the transaction that writes the patient's row, so that the
    // counter and the row are stored together or not at all and no number is
    // handed out twice. A NULL counter counts as 0. Without a Configuration row
    // nothing is stored and the result is empty. Throws zdb::DbError.
    static std::optional<qint64> raiseCounter(zdb::Database &db);

    // The identifier of a new patient, taken inside the caller's transaction
    // that then writes the patient's row: the counter is raised, and raised
    // again while the identifier it gives is already held by a row of
    // PatientInformation (a counter set back, say by a restored Configuration
    // row, never hands a patient's identifier to another). Empty when a name
    // is empty (nothing raised) or without a Configuration row. Throws
    // zdb::DbError.
    static QString takeNew(zdb::Database &db, const QString &lastName, const QString &firstName);
};

} // namespace zshared
