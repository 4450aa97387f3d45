#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zshared {

// The files the suite keeps for one patient, all in the data folder and
// named after the patient's identifier (patientFileName) or names:
//   Images/<ID>/...                      the photos, of any extension
//   Images/thumbnails/<ID>-<serial>.bmp  their thumbnails
//   PDFReport/<ID><suffix>               the documents of patientReportSuffixes()
//   PDFReport/<Last>_<First>.zta, ..._Profile.pdf  the printed profile
//   ElectronicForms/<ID>_<MM-dd-yy-HHmm>_HCFAImage.txt  electronic claims
//   ZentaDocuments/zenta_names.txt       the patient's line of the mail-merge
//                                        names file (the file stays)
// Every writer takes its name from here, and the patient's deletion removes
// what these names say and nothing else.

// The suffixes of the documents named after the identifier: the visit
// record, the label, the insurance and cash invoices, the price quote, the
// claim and the letter.
const QStringList &patientReportSuffixes();

// <dataFolder>/PDFReport/<patientFileName(id)><suffix> (zpdf::reportFilePath).
QString patientReportFile(const QString &dataFolder, const QString &patientId, const QString &suffix);

// <dataFolder>/ElectronicForms/<patientFileName(id)>_<MM-dd-yy-HHmm>_HCFAImage.txt
QString electronicClaimFile(const QString &dataFolder, const QString &patientId, const QDateTime &writtenAt);

// What a patient leaves behind besides the names above: the names as stored
// (the profile's files are named by them) and the files the photo rows name.
struct PatientFileSet
{
    QString patientId;
    QString lastName;
    QString firstName;
    QStringList photoFiles;
    // The names were read from a note of work under way (WorkNote), which
    // any account of the office's group can write, not from the patient's
    // row: they are trusted only as far as the printed profile's record
    // names the patient.
    bool namesFromNote = false;
};

// Removes every file of the patient listed above. The printed profile goes
// unless its record names another patient (two patients of the same names
// share its file name), or, for names from a note, unless its record names
// this patient; a photo row's file only where it lies in the data folder's
// "Images". Nothing is reached through a link: a link in the place of one
// of the folders is removed itself, and one in the place of a file
// likewise. What cannot be removed stays without a word.
void RemovePatientFiles(const QString &dataFolder, const PatientFileSet &patient);

// Removes a photo or thumbnail file that a photo row names, where it lies in
// the data folder's "Images" (a path relative to the data folder, or inside
// it), never through a link (a link there goes itself). A path elsewhere is
// not the suite's to delete and is left alone, and so are the notes of work
// under way and the files set aside beside them (WorkNote::Folder), which
// are their programs' own. False only when the file could not be removed.
bool RemovePhotoFile(const QString &dataFolder, const QString &path);

} // namespace zshared
