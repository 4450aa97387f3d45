#pragma once

#include "platform/os/FileLock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace zos {
class ExclusiveFile;
class NoFollowFolder;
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
// file, holding it for exclusive use meanwhile: the new list is written
// beside it and then takes its place (zos::replaceFile), so a program
// stopped at any moment (killed, a crash, a power cut) leaves the earlier
// list or the new one, each whole, never a mix of the two.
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

    // What a write did: after a failure the file holds the list it held
    // before, whole (the documents merge from it until it is written again,
    // and the office is told so).
    struct WriteOutcome
    {
        WriteStatus status = WriteStatus::Ok;
        // Why it could not be opened or written, in plain words
        // (zos::fileWriteCause).
        QString cause;
        int patients = 0;
    };

    // Replaces the existing file of the data folder (where filePath() finds
    // it), reached without following a link: with a link in the place of
    // "ZentaDocuments" or of the file nothing is written (CannotOpen), and
    // what it points to is never touched. The new list is the header and
    // one line per patient, values(i) the eleven values of patient i asked
    // for as the line is written (the list is never held whole). It is
    // written in full under a temporary name beside the file, put on the
    // disk, and then given the file's name; any failure before that (no
    // room, a size limit, values() throwing) leaves the earlier list whole
    // and no temporary file. The new file is one this account made: its
    // own, the office's group (the data folder's) and the data folder's
    // mode, 0660, whatever the earlier file had (a member may have put a
    // file of its own in its place).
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
    // The same, then, where it was opened, that it still holds the list it
    // held before.
    static QString failureText(const WriteOutcome &outcome);

    // Takes the lines of a patient (the ID field exactly the identifier, as
    // written) out of the file, found, held and replaced as write() does:
    // the file names the patient and goes with the patient's other files.
    // The header and every other line keep their bytes; a file without such
    // a line is left untouched (Ok). The file stays, for the next export.
    static WriteStatus removePatient(const QString &dataFolder, const QString &patientId);

    // The content without the lines whose ID field is the identifier's
    // bytes (a line cut at LF, its CR LF kept with it); the first line, the
    // header, always stays.
    static QByteArray withoutPatient(const QByteArray &content, const QString &patientId);

    // The temporary files of the names file's folder whose writers were
    // killed or crashed (zos::removeCutTemporaryFiles): the programs that
    // write it remove them as they start. One another workstation is still
    // writing stays. Returns the names removed.
    static QStringList removeCutTemporaryFiles(const QString &dataFolder);

private:
    // The folder that holds the file, reached as filePath() finds it.
    static zos::NoFollowFolder folderOf(const QString &dataFolder);
    // The file of that folder held for exclusive use: the one that has the
    // name once the lock is taken, never an earlier one another writer has
    // put a new list in the place of meanwhile.
    static WriteStatus open(const zos::NoFollowFolder &folder, zos::ExclusiveFile *file,
                            zos::FileLock::Status *opened = nullptr);
    // Puts the list that write gives (handed the temporary file's
    // descriptor; 0 or the error number that stopped it) in the place of the
    // file the caller holds. A std::exception thrown by write is a failure
    // too, told by its reason.
    static WriteOutcome replace(const QString &dataFolder, const zos::NoFollowFolder &folder, int patients,
                                const std::function<int(int fd)> &write);
};

} // namespace zshared
