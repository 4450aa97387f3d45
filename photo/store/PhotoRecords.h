#pragma once

#include "shared/patients/ChangedElsewhere.h"

#include <QDate>
#include <QList>
#include <QString>

// One row of the table Photos of "ORVO_Photo_DataBase.mdb": a stored photo
// of a patient. Photo (the stored file's path) identifies the row.
struct PhotoRow
{
    QString id;
    QString date;
    QString procedure;
    QString photo;
    QString thumbnail;
    QString doctor;
    QString note;
    bool operator==(const PhotoRow &) const = default;
};

// What the thumbnail list shows: the photos of a patient, procedure and
// doctor taken within a date range. "All Patients", "All Procedures" and
// "All Doctors" (any letter case) match every value; the others match
// without regard to letter case, the doctor also without trailing blanks.
struct PhotoSearch
{
    QString patientId;
    QString procedure;
    QString doctor;
    QDate from;
    QDate to;
};

// The photo program's routines on the table Photos. Each opens and closes
// its own connection; a failure is told to the user in one box (the
// routine's message, then the cause) and thrown on.
namespace PhotoRecords {

inline constexpr const char *DatabaseFile = "ORVO_Photo_DataBase.mdb";

// Adds one row.
void SavePhotoRecords(const QString &dataFolder, const PhotoRow &row);
// Deletes the first row whose ID, Date, Procedure, Photo and ThumbNail equal
// the row's exactly (an empty value matches a column without one).
void DeletePhotoRecord(const QString &dataFolder, const PhotoRow &row);
// Deletes every row of the patient (identifier compared exactly).
void DeletePhotoRecords(const QString &dataFolder, const QString &patientId);

// The rows that match, in the table's order, with the bounds of the date
// range included. Rows whose date cannot be read, or without a photo or
// thumbnail path, are left out.
QList<PhotoRow> Find(const QString &dataFolder, const PhotoSearch &search);

// The note of the photo's row (empty when it has none or there is no row);
// found is set when the row exists.
QString ReadNote(const QString &dataFolder, const QString &photoPath, bool *found = nullptr);
// Stores the note in the photo's row; false when there is no such row.
// Over the note as read (asRead, of NoteColumn: the note read and as the
// dialog showed it), a note another workstation changed meanwhile is
// replaced and added to elsewhere, with what it had stored. Failures are
// thrown on untold: the profile dialog tells them.
bool WriteNote(const QString &dataFolder, const QString &photoPath, const QString &note,
               const zshared::RowAsRead &asRead = {}, QList<zshared::FieldChangedElsewhere> *elsewhere = nullptr);
// "Note".
const QString &NoteColumn();

} // namespace PhotoRecords
