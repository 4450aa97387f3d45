/*
 * Supplies one fixed patient both as the path of a stored profile file and as rows written to a
 * database. storeKnownPatient() pairs the values of knownPatient() with the profile's patient
 * columns by position, then adds the insurance rows through addCompany().
 */
#include "tests/support/KnownPatient.h"

#include "platform/db/Database.h"
#include "shared/profile/ProfileFile.h"

#include <QDir>

namespace ztest {

const QStringList &knownPatient()
{
    // The values are matched to column names by position, so an empty entry keeps the place of a
    // column without a value and must stay.
    static const QStringList patient = {
        "SA000042", "Smith", "J", "Ann", "12 Oak Street", "Springfield", "IL", "62704", "1234",
        "", "(217) 555-0134", "07/04/1965", "123-45-6789", "S12345678", "ann.smith@example.com",
        "Female", "Married", "60", "Teacher", "Springfield School District", "1 School Road",
        "(217) 555-0199", "12", "John Smith", "Newspaper", QString::fromUtf8("Dr. Ren\u00e9e Dupont"), "",
        "(217) 555-0177",
    };
    return patient;
}

QString knownPatientProfileFile()
{
    return QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/shared/profile/golden/known_patient.zta"));
}

void addCompany(zdb::Database &db, const QString &patientId, const QMap<int, QString> &columns)
{
    QStringList names{QStringLiteral("Patient ID")};
    QVariantList values{patientId};
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        // Keys count from 1 and the list from 0: key 10 takes the name at index 9. A key of 0 or
        // past the end of the list would read outside it.
        names << zshared::ProfileFile::insuranceColumns().at(it.key() - 1);
        values << it.value();
    }
    db.addRow(QStringLiteral("FinancialCompanies"), names, values);
}

void storeKnownPatient(zdb::Database &db, bool withInsurance)
{
    QStringList names = zshared::ProfileFile::patientColumns();
    QVariantList values;
    for (const QString &v : knownPatient())
        values << v;
    names << QStringLiteral("EntryDate") << QStringLiteral("Note");
    values << QStringLiteral("7/1/2024") << QStringLiteral("a note that profiles do not carry");
    db.addRow(QStringLiteral("PatientInformation"), names, values);
    if (!withInsurance)
        return;

    addCompany(db, "SA000042", {{1, "Secondary Insurance"}, {2, "Aetna"}, {3, "151 Farmington Ave"},
                                {10, "John Smith"}, {20, "Spouse"}, {21, "AET-5521"},
                                {29, "(217) 555-0111"}});
    addCompany(db, "SA000042", {{1, "Primary Insurance"}, {2, "Blue Shield"},
                                {3, "PO Box 100, Chicago IL"}, {4, "(800) 555-0100"},
                                {10, "Ann Smith"}, {17, "123-45-6789"}, {18, "07/04/1965"},
                                {19, "Female"}, {20, "Self"}, {21, "POL-778"}, {22, "GRP-12"}});
    addCompany(db, "SA000042", {{1, "Primary Insurance"}, {9, QString::fromUtf8("Mary Rep \u2013 East")}});
    addCompany(db, "SA000042", {{1, "Primary Financial"}, {2, "Easy Credit"}});
    // The type here and the patient ID in the next row differ from the real ones in case only, so
    // a reader that ignored case would take these rows too.
    addCompany(db, "SA000042", {{1, "primary insurance"}, {2, "Wrong Case Type"}});
    addCompany(db, "sa000042", {{1, "Primary Insurance"}, {2, "Other Patient"}});
}

} // namespace ztest
