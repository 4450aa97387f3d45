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
// visit rows of a visit table in that table's order.
namespace PatientVisits {

// What a report keeps of a patient: the values its rows show, read once.
struct Patient
{
    QVariant id;       // ID as read
    QVariant referral; // ReferralSource; NULL and empty as invalid, as below
    QVariant doctor;   // Doctor
    QVariant email;    // Email
    // The hidden address column's text: HomeAddress and a line feed,
    // "HomeAddressCity, ", "HomeAddressState, " and "HomeAddressZipCode  ",
    // each part only when present; empty without a zip code.
    QString address;
    QString name; // as the report tables show it
    QDate entryDate;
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
// in it are read. step runs once per patient read (with only given: once
// per patient of it found), check at the other rows passed over and now
// and then during the sort.
std::vector<Patient> readPatients(zdb::Database &db, const QDate &start, const QDate &end, int *total,
                                  const QSet<QString> *only = nullptr, const ReadStep &step = {},
                                  const SortCheck &check = {});

// The case-folded identifiers (zdb::foldCase) that have a row in table,
// read through the identifier's index: a report that lists only patients
// with rows there need not read the others whole. step runs once per
// identifier.
QSet<QString> identifiersWithRows(zdb::Database &db, const QString &table, const ReadStep &step = {});

// One patient's rows of a visit table as read, in the table's order:
// value(r, c) is row r's value of the c-th column asked for. NULL and
// empty values read as invalid QVariants.
class VisitRows
{
public:
    // rows: the patient's rows among those of values, width values each.
    VisitRows(const QVariant *values, size_t width, const int *rows, int count)
        : m_values(values)
        , m_width(width)
        , m_rows(rows)
        , m_count(count)
    {
    }
    int count() const { return m_count; }
    const QVariant &value(int row, int column) const
    {
        return m_values[size_t(m_rows[row]) * m_width + size_t(column)];
    }

private:
    const QVariant *m_values;
    size_t m_width;
    const int *m_rows;
    int m_count;
};

// How many patients readVisitsOfPatients looks up at a time.
inline constexpr int VisitLookupGroup = 2048;

// Hands each patient of the list, in its order, with its rows of the visit
// table (columns as named) to write. A patient's rows are those whose ID
// equals its identifier by the data layer's look-up rule (letter case
// ignored, beyond ASCII too), in table order. The patients go a group at a
// time: the group's rows are looked up through the identifier's indexes,
// handed on and let go, and so is the group, so that what the read holds
// does not grow with the report (the list is taken: it is empty after).
// dateColumns: the columns whose values are kept as dates where they read
// as one (zmarketing::storedDate), else as read. A text that many rows hold
// (an office, a doctor, a status) is kept once and shared by them. check
// runs once per row read (it takes a cancelling click).
void readVisitsOfPatients(zdb::Database &db, const QString &table, const QStringList &columns,
                          std::vector<Patient> &&patients, const ReadStep &check,
                          const std::function<void(const Patient &, const VisitRows &)> &write,
                          const QList<int> &dateColumns = {}, int groupSize = VisitLookupGroup);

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

} // namespace PatientVisits
