#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CEmployeeList;

namespace zdb {
class Database;
}

// What the billing screens read of the patient, the office and the code
// lists besides their own tables.
namespace zbilling {

// The bill-to text of a patient's cash invoice: "Last, First", " MI." when
// the middle initial is set, then the home address and "City, State, Zip"
// on lines of their own (CR LF). Empty when the patient is not found.
QString defaultBillTo(zdb::Database &db, const QString &patientId);

// The "Bill from" text of the invoice: the office's name, then its address
// on the next line when it has one.
QString officeHeader(zdb::Database &db);

struct PatientName
{
    QString last;
    QString middle;
    QString first;
};
// The patient's name parts, empty when the patient is not found.
PatientName patientName(zdb::Database &db, const QString &patientId);

// One entry of a code list (Diagnosis, Procedures) as the code selectors
// show it: the code and its description, trailing blanks removed.
struct CodeEntry
{
    QString code;
    QString description;
};
// The table's rows in code order; a row with neither code nor description
// is left out.
QList<CodeEntry> readCodeEntries(zdb::Database &db, const QString &table);

// The procedure list of the charges grids: per row of Procedures in code
// order, the code, " --  " and the description, or the one of them that is
// not empty.
QStringList procedureEntries(zdb::Database &db);
// The doctors the charges grids offer: the staff titled doctor, surgeon or
// anesthesiologist (letter case ignored), as "Last, First MI".
QStringList chargeProviders(const CEmployeeList &staff);

} // namespace zbilling
