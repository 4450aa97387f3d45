#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// A picture that a save did not store, and why: the routine's own message
// (the office's words for the step that failed) and the cause in plain words.
struct PhotoNotStored
{
    QString file;
    QString routine;
    QString cause;
};

// The moments of a photo's save and deletion between which a crash, a kill
// or a power cut may stop the program. Whatever the moment, no file is left
// without its row and no row without its files once the next start of the
// photo program has finished what was cut (FinishInterruptedSaves).
enum class PhotoSaveMoment {
    PicturesRead,     // every picture read and its thumbnail made, in memory
    SerialsTaken,     // "Usage Count" raised for the pictures
    CopyOpened,       // a copy's file made, nothing in it yet
    CopyWritten,      // a copy written whole, its thumbnail not yet
    ThumbnailWritten, // a picture's copy and thumbnail written, set aside
    Noted,            // where the files go (or come from) noted for the next start
    RowsStored,       // the rows written (a deletion: the files' second names made)
    PhotoPlaced,      // a copy under its own name
    ThumbnailPlaced,  // a thumbnail under its own name
    RowDeleted,       // a deletion: the photo's row gone
    Finished,         // nothing left to finish
};

namespace PhotoSave {

// A save of pictures in two steps, so that the patient's row can be written
// between them. Prepare reads each picture and makes its thumbnail in memory,
// takes the serial numbers and writes the copies and thumbnails set aside
// under names of their own in the folder "Images/.saving", held for this
// save alone. Store then writes the rows of the pictures prepared in one
// transaction, and only then do the files take their own names. Nothing of
// a picture that failed stays behind; what one save prepared and did not
// store goes with the object. A kill at any moment leaves the files set
// aside with a note of where they go, which the next start finishes or takes
// back (FinishInterruptedSaves).
class Batch
{
public:
    // The request's patient is not used: Store is told the patient.
    explicit Batch(PhotoSaveRequest request);
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    void Prepare();
    // The photo paths stored for the patient.
    QStringList Store(const QString &patientId);
    // The same for a patient of PatientInformation, as the photo program
    // stores them (zshared::WritePatientFiles): refused with
    // zshared::PatientRemovedError (zshared::NoPatientError for an empty
    // identifier) when the patient is gone before; when the patient went
    // while the photos were stored, every photo row and file of the patient
    // goes (zshared::PatientRecords::RemoveRemains) and PatientRemovedError
    // is thrown. The save's note names the patient and lasts until the
    // patient was looked at again, so a kill in between, or a look that
    // cannot be made (the main database held elsewhere), leaves the same to
    // the next start. Other failures as Store.
    QStringList StoreForPatient(const QString &patientId);

    // How many pictures Prepare made ready (and Store has not yet stored).
    int prepared() const;
    // The pictures not stored, in the order chosen, with why.
    const QList<PhotoNotStored> &notStored() const;
    QStringList notStoredFiles() const;
    // The one message about the pictures not stored, empty when there are
    // none: the first line the routine's message, the cause after it, then
    // the pictures.
    QString FailureText() const;

private:
    // Store, the note kept for the caller to end.
    QStringList storeKeepingNote(const QString &patientId);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Both steps for the request's patient; one message names every picture not
// stored and why. Returns the paths of the stored photos.
QStringList StorePhotos(const PhotoSaveRequest &request);

// What a save or deletion cut by a crash or a kill left set aside (a program
// that still runs holds its own and is left alone): files whose row was
// written take their own names; the others go, and so do the files of a
// photo whose row was deleted. A save for a patient who is no longer in
// PatientInformation leaves nothing of the patient: its rows and files go
// (zshared::PatientRecords::RemoveRemains). Then what a patient's deletion left
// (zshared::PatientRecords::FinishInterruptedDeletes). The photo program
// runs it at every start. Failures are left for the next start, without a
// word.
void FinishInterruptedSaves(const QString &dataFolder);

// Told each moment of every save and deletion of this program (the tests of
// a kill at that moment); none by default.
void WhenReached(std::function<void(PhotoSaveMoment)> told);

// The next serial: "Usage Count" as it stands, which is raised by one.
// A database error is told and thrown on.
qint64 TakeSerial(const QString &dataFolder);

// The Delete command on a thumbnail: the photo's row, then its photo and
// thumbnail files where they lie in the data folder's "Images"
// (zshared::RemovePhotoFile). A file that cannot go shows "Error in
// deleting the photo"; false then (the row is gone already). The files get
// a second name beside a note before the row goes, so that a kill never
// leaves them without their row.
bool DeletePhoto(const QString &dataFolder, const PhotoRow &row);

// A patient's photos and their rows go with the patient:
// zshared::PatientRecords::Delete.

} // namespace PhotoSave
