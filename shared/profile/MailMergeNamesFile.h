#pragma once

#include "platform/os/FileLock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace zos {
class ExclusiveFile;
}

namespace zshared {

// "zenta_names.txt", the data source the office's word-processor documents
// merge patients' names and addresses from. The main program writes it for
// the current patient, the marketing program for a group of patients; no
// program reads it. It lies in "ZentaDocuments" beside the templates.
//
// Layout: 8-bit text in the offices' code page (see platform/text/AnsiText.h),
// no byte-order mark; one header line, then one line per patient; fields
// separated by one TAB; every line, the last included, ends with CR LF. No
// quoting and no escaping: a TAB, CR or LF inside a value becomes a blank,
// so each patient stays on one line with every value in its column.
//
// The file is never created here: the set-up makes it, and a word processor
// keeps its data source where it found it. Each export replaces the whole
// content, holding the file for exclusive use while it writes.
class MailMergeNamesFile
{
public:
    static constexpr const char *FileName = "zenta_names.txt";
    static constexpr const char *FolderName = "ZentaDocuments";

    // The eleven fields of a line, in the header's order.
    enum Field { LastName, FirstName, MiddleName, Address, City, State, Zip, Id, Dob, Age, Sex, FieldCount };

    // "Last Name", "First Name", "Middle Name", "Address", "City", "State",
    // "Zip", "ID", "DOB", "Age", "Sex".
    static const QStringList &headerWords();
    static QByteArray headerLine();
    // One patient's line from the eleven values in the header's order (a
    // missing value is empty, values past the eleventh are not written).
    static QByteArray patientLine(const QStringList &values);
    // A header line followed by one line per patient.
    static QByteArray content(const QList<QStringList> &patients);

    // <dataFolder>/ZentaDocuments/zenta_names.txt. Installations whose data
    // folder has no "ZentaDocuments" kept the file in the data folder itself.
    static QString filePath(const QString &dataFolder);

    enum class WriteStatus {
        Ok,
        CannotOpen,   // missing, not writable, or held by another program
        WriteFailed,  // opened, but the content could not be written whole
    };

    // What a write did, and after a failure what the file holds: the
    // documents merge from it until it is written again, so the office is
    // told which list that is.
    struct WriteOutcome
    {
        WriteStatus status = WriteStatus::Ok;
        // Why it could not be opened or written, in plain words
        // (zos::fileWriteCause).
        QString cause;
        // The file holds the list it held before, whole: nothing of it was
        // changed (it could not be opened, the disk had no room for the new
        // list, the list could not be made). Else the header and the first
        // patientsKept of the patients' lines, each whole.
        bool previousKept = true;
        bool headerKept = true;
        int patientsKept = 0;
        int patients = 0;
    };

    // Replaces the content of the existing file of the data folder (where
    // filePath() finds it), reached without following a link: with a link
    // in the place of "ZentaDocuments" or of the file nothing is written
    // (CannotOpen), and what it points to is never touched. The new list is
    // the header and one line per patient, values(i) the eleven values of
    // patient i asked for as the line is written (the list is never held
    // whole). Room on the disk for it is taken before the old list is
    // touched where the file system can say so: a disk without room for it
    // leaves the old list whole. A write that fails after all leaves the
    // header and the patients' lines written so far, never a part of a
    // line, and the file never empty where the old list held a header.
    static WriteOutcome write(const QString &dataFolder, int patients, const std::function<QStringList(int)> &values);
    // The same for a content made beforehand (the header, then whole lines).
    static WriteStatus write(const QString &dataFolder, const QByteArray &content, QString *cause = nullptr);

    // Why the file is not there to be written (missing, a folder in its
    // place), for a caller that looks before it makes the list.
    static QString missingCause(const QString &dataFolder);
    // The one box of a failed write: "zenta_names.txt file was not found."
    // (the file could not be opened) or "zenta_names.txt could not be
    // written.", then the cause.
    static QString failureText(WriteStatus status, const QString &cause);
    // The same, then what the file holds now: the previous list whole, or
    // the header and the patients written before the failure.
    static QString failureText(const WriteOutcome &outcome);

    // Takes the lines of a patient (the ID field exactly the identifier, as
    // written) out of the file, found and held as write() does: the file
    // names the patient and goes with the patient's other files. The header
    // and every other line keep their bytes; a file without such a line is
    // left untouched (Ok). The file stays, for the next export.
    static WriteStatus removePatient(const QString &dataFolder, const QString &patientId);

    // The content without the lines whose ID field is the identifier's
    // bytes (a line cut at LF, its CR LF kept with it); the first line, the
    // header, always stays.
    static QByteArray withoutPatient(const QByteArray &content, const QString &patientId);

private:
    // Writes chunks of whole lines (next gives the next one, empty at the
    // end; bytes in all, lines of them the header's and the patients') over
    // the file held, from its start.
    static WriteOutcome writeLines(const QString &dataFolder, zos::ExclusiveFile &file, qint64 bytes, int patients,
                                   const std::function<QByteArray()> &next);
    static WriteStatus open(const QString &dataFolder, zos::ExclusiveFile *file,
                            zos::FileLock::Status *opened = nullptr);
};

} // namespace zshared
