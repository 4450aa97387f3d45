#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The long documents' pages straight through libhpdf: the least work that
// makes the same pages (no checks, the library's own file save, which keeps
// every page until the document is saved), the baseline the benchmarks
// set the writers beside.
namespace zbench {

class BenchRows;

// The texts of record i (0 .. count - 1), as the writer's callers list
// them: the eleven of a letter, the ten of a label, the twelve of a row of
// the tracking report.
using RecordTexts = std::function<QStringList(int)>;

// The mass letters' pages, outline and texts.
void bareLetters(const QString &path, int count, const RecordTexts &recipient, const QStringList &body);
// The address label sheets, compressed as the writer's.
void bareLabels(const QString &path, int count, const RecordTexts &label);
// The tracking report's landscape pages, bands and rows, laid out as the
// writer lays them out.
void bareTracking(const QString &path, int count, const RecordTexts &row);
// One letter to one patient (values: 1 name, 2 date, 3 address).
void bareLetter(const QString &path, const QStringList &values, const QStringList &body);

// The thirty lines of the letters' body the benchmarks give.
QStringList benchLetterBody();

// The columns of PatientInformation a letter and a label print, for a
// query's select list.
inline constexpr char AddressColumns[] =
    "LastName, MI, FirstName, HomeAddress, HomeAddressCity, HomeAddressState, HomeAddressZipCode, "
    "HomeAddressZipCodeExtension, HomeAddressCountry";

// The letters and the labels of rows whose first nine columns are
// AddressColumns, as a mailing lists them: the letters dated date, with the
// benchmarks' body.
void bareLettersOfAddresses(const QString &path, const BenchRows &rows, const QString &date);
void bareLabelsOfAddresses(const QString &path, const BenchRows &rows);

// The least work that gives a mailing's result, done by a benchmark's child:
// the rows of sql (its ? bound to params) read from database through the C
// library and kept as bytes, then what the mailing makes of them: for
// "letters" and "labels" the same pages by bare libhpdf (rows whose first
// nine columns are AddressColumns; the letters dated date), for "names" a
// line of tab-separated cells a row, for any other kind nothing (the list
// is all). Tells the time of both, the peak after the read (in place of a
// peak before), the file's size and the rows (printChildFigures).
void bareMailing(const QString &kind, const QString &database, const QString &sql, const QStringList &params,
                 const QString &date);

} // namespace zbench
