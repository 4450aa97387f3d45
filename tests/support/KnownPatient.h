#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace zdb {
class Database;
}

namespace ztest {

// The patient whose profile file is tests/shared/profile/golden/
// known_patient.zta (see make_known_patient.py there): Ann J Smith,
// SA000042, with a primary and a secondary insurance.

// PatientInformation ID to CellPhone, in table order.
const QStringList &knownPatient();
// The golden profile file's path.
QString knownPatientProfileFile();

// Adds one FinancialCompanies row: column c (1 = Type) to value.
void addCompany(zdb::Database &db, const QString &patientId, const QMap<int, QString> &columns);
// Stores the patient and, with insurance, the patient's FinancialCompanies
// rows: secondary before primary, a second primary row that only adds the
// account representative, and rows every writer passes over.
void storeKnownPatient(zdb::Database &db, bool withInsurance = true);

} // namespace ztest
