#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace zdb {
class Database;
}
class ReportProgress;

// The patients that the tracking and visit history reports follow, with
// their visit records: the patients in identifier order, and for each the
// visit rows of a visit table in that table's identifier order.
namespace PatientVisits {

// The patient columns both reports read, by position.
enum PatientColumn { Id, EntryDate, ReferralSource, Doctor, HomeAddress, City, State, ZipCode, Email, PatientColumns };

struct Patient
{
    QVariantList values;     // PatientColumn order; NULL and empty as invalid
    QDate entryDate;
    QString name;            // as the report tables show it
    QString text(int column) const { return values.value(column).toString(); }
    bool has(int column) const { return values.value(column).isValid(); }
};

// The patients entered between start and end (both included), in
// identifier order (letter case ignored); total receives the number of all
// patients read. A patient without an identifier is left out. With only
// given, only the patients whose case-folded identifier (zdb::foldCase) is
// in it are read, through the identifier's indexes.
std::vector<Patient> readPatients(zdb::Database &db, const QDate &start, const QDate &end, int *total,
                                  const QSet<QString> *only = nullptr);

// The case-folded identifiers (zdb::foldCase) that have a row in table,
// read through the identifier's index: a report that lists only patients
// with rows there need not read the others whole.
QSet<QString> identifiersWithRows(zdb::Database &db, const QString &table);

// The rows of the visit table (columns as named) of the given patients, by
// case-folded identifier (zdb::foldCase), each patient's rows in table
// order. Identifiers match by the data layer's look-up rule (letter case
// ignored, beyond ASCII too). NULL and empty values read as invalid
// QVariants.
QHash<QString, QList<QVariantList>> readVisits(zdb::Database &db, const QString &table, const QStringList &columns,
                                               const QStringList &patientIds);

// The address text of the hidden address column: street, a line feed,
// "city, ", "state, " and "zip  ", each part only when present; empty when
// the patient has no zip code.
QString addressText(const Patient &patient);

} // namespace PatientVisits
