#pragma once

#include "platform/os/FileLock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // Replaces the content of the existing file of the data folder (where
    // filePath() finds it), reached without following a link: with a link
    // in the place of "ZentaDocuments" or of the file nothing is written
    // (CannotOpen), and what it points to is never touched. cause, when
    // given, receives why it could not be opened or written, in plain words
    // (zos::fileWriteCause).
    static WriteStatus write(const QString &dataFolder, const QByteArray &content, QString *cause = nullptr);

    // Why the file is not there to be written (missing, a folder in its
    // place), for a caller that looks before it makes the list.
    static QString missingCause(const QString &dataFolder);
    // The one box of a failed write: "zenta_names.txt file was not found."
    // (the file could not be opened) or "zenta_names.txt could not be
    // written.", then the cause.
    static QString failureText(WriteStatus status, const QString &cause);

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
    static WriteStatus open(const QString &dataFolder, zos::ExclusiveFile *file,
                            zos::FileLock::Status *opened = nullptr);
};

} // namespace zshared
