// zenta-test-photo-saver: the photo program's save or deletion of photos,
// stopped at a chosen moment as a crash, a kill or a power cut stops it.
//
//   zenta-test-photo-saver FOLDER MOMENT COUNT kill|hold save PATIENT FILE...
//   zenta-test-photo-saver FOLDER MOMENT COUNT kill|hold delete PATIENT PHOTO THUMBNAIL
//   zenta-test-photo-saver FOLDER MOMENT COUNT kill|hold patient PATIENT
//
// The last deletes the patient as every program does
// (zshared::PatientRecords::Delete). At the COUNT-th time the work reaches
// MOMENT (a PhotoSaveMoment by its number; for a patient's deletion a
// PatientRecords::DeleteMoment) it prints "at MOMENT" and then either kills itself (SIGKILL:
// nothing of its own is tidied) or holds there until its standard input
// closes, and goes on. Prints "done" when the work ends, "removed" (exit
// code 3) when the patient of a save was deleted before it or meanwhile.
// A save stores as the photo program does, for a patient on file
// (PhotoSave::Batch::StoreForPatient).

#include "photo/store/PhotoRecords.h"
#include "photo/store/PhotoSave.h"
#include "platform/db/Database.h"
#include "shared/patients/PatientRecords.h"
#include "shared/patients/RemovedPatients.h"

#include <QApplication>
#include <QDate>

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 7) {
        std::fprintf(stderr,
                     "usage: zenta-test-photo-saver FOLDER MOMENT COUNT kill|hold save|delete|patient PATIENT ...\n");
        return 2;
    }
    const QString &folder = args.at(1);
    const int moment = args.at(2).toInt();
    const bool kill = args.at(4) == QLatin1String("kill");
    int left = args.at(3).toInt();
    const auto reach = [&](int reached) {
        if (reached != moment || --left != 0)
            return;
        std::printf("at %d\n", moment);
        std::fflush(stdout);
        if (kill)
            std::raise(SIGKILL);
        while (std::getchar() != EOF) {
        }
    };
    const bool patient = args.at(5) == QLatin1String("patient");
    if (patient)
        zshared::PatientRecords::WhenReached([&](zshared::PatientRecords::DeleteMoment m) { reach(int(m)); });
    else
        PhotoSave::WhenReached([&](PhotoSaveMoment m) { reach(int(m)); });
    try {
        if (patient) {
            zdb::Database db = zdb::Database::open(folder, QStringLiteral("ORVO_DataBase.mdb"));
            zshared::PatientRecords::Delete(db, folder, args.at(6));
        } else if (args.at(5) == QLatin1String("save")) {
            PhotoSaveRequest request;
            request.dataFolder = folder;
            request.patientId = args.at(6);
            request.date = QStringLiteral("3/15/2007");
            request.procedure = QStringLiteral("Rhinoplasty");
            request.doctor = QStringLiteral("Jones, Bob");
            request.files = args.mid(7);
            // As the photo program stores them: for a patient on file, who
            // takes the photos along when deleted meanwhile.
            PhotoSave::Batch batch(request);
            batch.Prepare();
            if (batch.StoreForPatient(request.patientId).size() != request.files.size())
                return 1;
        } else if (args.size() == 9) {
            PhotoRow row;
            row.id = args.at(6);
            row.date = QStringLiteral("3/15/2007");
            row.procedure = QStringLiteral("Rhinoplasty");
            row.photo = args.at(7);
            row.thumbnail = args.at(8);
            if (!PhotoSave::DeletePhoto(folder, row))
                return 1;
        } else {
            return 2;
        }
    } catch (const zshared::PatientRemovedError &) {
        std::printf("removed\n");
        return 3;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
