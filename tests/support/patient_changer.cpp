// Another workstation that changes a patient as its Save does: the columns
// given are written to the patient's row in one transaction, then the change
// flags of the other workstations and programs are raised.
//
//   zenta-test-patient-changer <data folder> <station id> <patient id> [--database <file>]
//                              [--row <table> <key column> <key> | --add <table>]
//                              <column> <value> [<column> <value>...]
//
// With --row the columns go to the row of another of the patient's tables
// whose key column holds the key (a visit by its number, a document by its
// number), as that screen's Save writes it; with --add they make a new row
// of the table. --database names another database of the data folder (the
// scheduler's, the photo program's) than the main one. A patient id "-"
// changes a row of no patient's (a list of the set-up, a person of the
// staff). Prints "changed" once both are done.

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/patients/PatientRecords.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/suite/ChangeFlags.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString database = QStringLiteral("ORVO_DataBase.mdb");
    QString table;
    QString keyColumn;
    QString key;
    bool add = false;
    if (args.size() > 5 && args.at(4) == QLatin1String("--database")) {
        database = args.at(5);
        args.remove(4, 2);
    }
    if (args.size() > 7 && args.at(4) == QLatin1String("--row")) {
        table = args.at(5);
        keyColumn = args.at(6);
        key = args.at(7);
        args.remove(4, 4);
    } else if (args.size() > 5 && args.at(4) == QLatin1String("--add")) {
        table = args.at(5);
        add = true;
        args.remove(4, 2);
    }
    if (args.size() < 6 || (args.size() - 4) % 2 != 0) {
        std::fprintf(stderr, "usage: zenta-test-patient-changer FOLDER STATION PATIENT [--database FILE] "
                             "[--row TABLE KEYCOLUMN KEY | --add TABLE] COLUMN VALUE...\n");
        return 2;
    }
    const bool ofPatient = args.at(3) != QLatin1String("-");
    const QString folder = args.at(1);
    QStringList columns;
    QVariantList values;
    for (qsizetype i = 4; i + 1 < args.size(); i += 2) {
        columns << args.at(i);
        values << args.at(i + 1);
    }
    try {
        zdb::Database db = zdb::Database::open(folder, database);
        if (table.isEmpty()) {
            zshared::PatientRecords::Update(db, args.at(3), columns, values);
        } else if (add) {
            db.addRow(table, columns, values);
        } else {
            zdb::Transaction transaction(db);
            if (ofPatient)
                zshared::RequirePatient(db, args.at(3));
            zdb::Recordset rows = db.findRows(table, keyColumn, key);
            for (rows.moveFirst(); !rows.isEOF() && rows.text(keyColumn) != key;)
                rows.moveNext();
            if (rows.isEOF()) {
                std::fprintf(stderr, "no row of %s with %s %s\n", qPrintable(table), qPrintable(keyColumn),
                             qPrintable(key));
                return 1;
            }
            rows.setValues(columns, values);
            rows.update();
            transaction.commit();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    zshared::ChangeFlags(folder, args.at(2), zshared::PatientChangeMain).RaisePatientChange();
    std::printf("changed\n");
    return 0;
}
