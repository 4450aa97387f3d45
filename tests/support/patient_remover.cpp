// Another workstation that deletes a patient as its Delete command does:
// every row and file of the patient go (the suite's one delete), then the
// change flags of the other workstations and programs are raised.
//
//   zenta-test-patient-remover <data folder> <station id> <patient id> [moment]
//
// Prints "deleted" once both are done ("deleted, photo rows left" when the
// photo rows were left to the next start). Given a moment (a
// PatientRecords::DeleteMoment by its number), the deletion is cut there
// as a crash or a power cut cuts it: "at <moment>" is printed and the
// process kills itself (SIGKILL: nothing of its own is tidied).

#include "platform/db/Database.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ChangeFlags.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: zenta-test-patient-remover FOLDER STATION PATIENT [MOMENT]\n");
        return 2;
    }
    const QString &folder = args.at(1);
    if (args.size() == 5) {
        const int moment = args.at(4).toInt();
        zshared::PatientRecords::WhenReached([moment](zshared::PatientRecords::DeleteMoment reached) {
            if (int(reached) != moment)
                return;
            std::printf("at %d\n", moment);
            std::fflush(stdout);
            std::raise(SIGKILL);
        });
    }
    zshared::PatientRecords::Deleted deleted;
    try {
        zdb::Database db = zdb::Database::open(folder, QStringLiteral("ORVO_DataBase.mdb"));
        deleted = zshared::PatientRecords::Delete(db, folder, args.at(3));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    zshared::ChangeFlags(folder, args.at(2), zshared::PatientChangeMain).RaisePatientChange();
    std::printf(deleted.complete() ? "deleted\n" : "deleted, photo rows left\n");
    return 0;
}
