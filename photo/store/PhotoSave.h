#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Stores the photos chosen for a patient: each file is copied into the
// patient's folder under the next serial number of the "Usage Count"
// counter, given a 60 x 50 thumbnail, and its row of Photos.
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

// Each picture is read and its thumbnail made in memory first; only then
// does it take its serial number (at once, in a transaction of its own, so
// a serial is never handed out twice), and its copy, its thumbnail and its
// row are written. A picture that fails leaves neither file nor row and
// the others are still stored; at the end one message names every picture
// not stored and why. A database error (told by its routine) stops the
// pictures not yet tried. Returns the paths of the stored photos.
QStringList StorePhotos(const PhotoSaveRequest &request);

// The next serial: "Usage Count" as it stands, which is raised by one.
// A database error is told and thrown on.
qint64 TakeSerial(const QString &dataFolder);

// The Delete command on a thumbnail: the photo's row, then its photo and
// thumbnail files where they lie in the data folder's "Images"
// (zshared::RemovePhotoFile). A file that cannot go shows "Error in
// deleting the photo"; false then (the row is gone already).
bool DeletePhoto(const QString &dataFolder, const PhotoRow &row);

// A patient's photos and their rows go with the patient:
// zshared::PatientRecords::Delete.

} // namespace PhotoSave
