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

} // namespace zbench
