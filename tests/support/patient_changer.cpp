// Another workstation that changes a patient as its Save does: the columns
// given are written to the patient's row in one transaction, then the change
// flags of the other workstations and programs are raised.
//
//   zenta-test-patient-changer <data folder> <station id> <patient id> <column> <value> [<column> <value>...]
//
// Prints "changed" once both are done.

#include "platform/db/Database.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ChangeFlags.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6 || (args.size() - 4) % 2 != 0) {
        std::fprintf(stderr, "usage: zenta-test-patient-changer FOLDER STATION PATIENT COLUMN VALUE...\n");
        return 2;
    }
    const QString folder = args.at(1);
    QStringList columns;
    QVariantList values;
    for (qsizetype i = 4; i + 1 < args.size(); i += 2) {
        columns << args.at(i);
        values << args.at(i + 1);
    }
    try {
        zdb::Database db = zdb::Database::open(folder, QStringLiteral("ORVO_DataBase.mdb"));
        zshared::PatientRecords::Update(db, args.at(3), columns, values);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    zshared::ChangeFlags(folder, args.at(2), zshared::PatientChangeMain).RaisePatientChange();
    std::printf("changed\n");
    return 0;
}
