#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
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
    QVariantList values; // PatientColumn order; NULL and empty as invalid; EntryDate as its date
    QDate entryDate;
    QString name;            // as the report tables show it
    QString text(int column) const { return values.value(column).toString(); }
    bool has(int column) const { return values.value(column).isValid(); }
};

// What a long read does at each row (and now and then while it sorts):
// moves the progress bar and takes the user's cancelling click, which it
// throws out of the read (ReportCancelled). Empty: nothing.
using ReadStep = std::function<void()>;
// What a read does while it sorts, every so many comparisons: takes the
// cancelling click only.
using SortCheck = std::function<void()>;

// The patients entered between start and end (both included), in
// identifier order (letter case ignored); total receives the number of all
// patients read. A patient without an identifier is left out. With only
// given, only the patients whose case-folded identifier (zdb::foldCase) is
// in it are read, through the identifier's indexes. step runs once per
// patient read, check now and then during the sort.
std::vector<Patient> readPatients(zdb::Database &db, const QDate &start, const QDate &end, int *total,
                                  const QSet<QString> *only = nullptr, const ReadStep &step = {},
                                  const SortCheck &check = {});

// The case-folded identifiers (zdb::foldCase) that have a row in table,
// read through the identifier's index: a report that lists only patients
// with rows there need not read the others whole. step runs once per
// identifier.
QSet<QString> identifiersWithRows(zdb::Database &db, const QString &table, const ReadStep &step = {});

// The rows of the visit table (columns as named) of the given patients, by
// case-folded identifier (zdb::foldCase), each patient's rows in table
// order. Identifiers match by the data layer's look-up rule (letter case
// ignored, beyond ASCII too). NULL and empty values read as invalid
// QVariants. A text that many rows hold (an office, a doctor, a status) is
// kept once and shared by them. step runs once per row read: every row of
// the table when the patients are many of the table's rows (one pass over
// it), else only their rows (looked up through the identifier's indexes, a
// few hundred patients at a time, so that no single look-up holds the run).
QHash<QString, QList<QVariantList>> readVisits(zdb::Database &db, const QString &table, const QStringList &columns,
                                               const QStringList &patientIds, const ReadStep &step = {});

// The number of rows of a table: a read's progress total.
qint64 tableRows(zdb::Database &db, const QString &table);

// Texts that many rows share, kept once: the pool hands out the copy it
// holds of an equal text (one allocation however many cells show it). It
// keeps at most Limit texts: a column of texts that differ row by row does
// not make it grow with the report.
class SharedTexts
{
public:
    static constexpr int Limit = 65536;
    QVariant shared(const QVariant &value);
    QString shared(const QString &text);

private:
    QSet<QString> m_texts;
};

// The address text of the hidden address column: street, a line feed,
// "city, ", "state, " and "zip  ", each part only when present; empty when
// the patient has no zip code.
QString addressText(const Patient &patient);

} // namespace PatientVisits
