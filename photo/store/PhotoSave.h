#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Stores the photos chosen for a patient: each file is copied into the
// patient's folder under the next serial number of the "Usage Count"
// counter, turned into a 60 x 50 thumbnail, and given its row of Photos.
struct PhotoSaveRequest
{
    QString dataFolder;
    QString patientId;
    QString date;
    QString procedure;
    QString doctor;
    QString note;
    QStringList files;
    // Told the progress (total = 4 x the number of files, steps done).
    std::function<void(int total, int done)> progress;
};

struct PhotoRow;

namespace PhotoSave {

// Each file takes its serial number at once, in a transaction of its own,
// before it is copied: a serial is never handed out twice, also when a
// later step fails. A failing step tells the user and throws (PhotoError,
// or zdb::DbError from the rows); what was stored before it stays.
// Returns the paths of the stored photos.
QStringList StorePhotos(const PhotoSaveRequest &request);

// The next serial: "Usage Count" as it stands, which is raised by one.
// A database error is told and thrown on.
qint64 TakeSerial(const QString &dataFolder);

// The Delete command on a thumbnail: the photo's row, then its photo and
// thumbnail files (made writable first). A file that cannot go shows "Error
// in deleting the photo"; false then (the row is gone already).
bool DeletePhoto(const QString &dataFolder, const PhotoRow &row);

// A patient's deletion, before the patient's own row goes: every row of
// Photos of the patient, the patient's photo folder and the thumbnails whose
// names begin with "<ID>-".
void DeletePatientPhotos(const QString &dataFolder, const QString &patientId);

} // namespace PhotoSave
