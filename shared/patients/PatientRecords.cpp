#include "shared/patients/PatientRecords.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/FolderFile.h"
#include "platform/ui/MessageBox.h"
#include "shared/patients/PatientFiles.h"
#include "shared/patients/PatientIdentifier.h"
#include "shared/patients/RemovedPatients.h"
#include "shared/profile/ProfileFile.h"
#include "shared/suite/PhotoFolders.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/WorkNote.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace zshared {

namespace {

// Empty fields are written as empty text, never as NULL.
void emptyTextForNull(QVariantList &values)
{
    for (QVariant &value : values)
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
            value = QStringLiteral("");
}

} // namespace

const QString PatientRecords::Table = QStringLiteral("PatientInformation");
const QString PatientRecords::BlankSsn = QStringLiteral("   -  -    ");

const QStringList &PatientRecords::columnNames()
{
    // The profile file carries the first 28 columns in the same order.
    static const QStringList names =
        ProfileFile::patientColumns() + QStringList{QStringLiteral("EntryDate"), QStringLiteral("Note")};
    return names;
}

const QStringList &PatientRecords::sexEntries()
{
    static const QStringList entries{QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unknown")};
    return entries;
}

const QStringList &PatientRecords::maritalEntries()
{
    static const QStringList entries{QStringLiteral("Single"),   QStringLiteral("Married"),
                                     QStringLiteral("Divorced"), QStringLiteral("Legally Seperated"),
                                     QStringLiteral("Widowed"),  QStringLiteral("Other")};
    return entries;
}

int PatientRecords::EntryOf(const QStringList &entries, const QString &value)
{
    const QString wanted = value.toUpper();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).toUpper() == wanted)
            return i;
    return -1;
}

QString PatientRecords::AddAsNewQuestion()
{
    return QStringLiteral("A record with the same Last, first,and DOB already exists.\nThe new record is only "
                          "different in MI.\nDo you wish to Add in as a new patient ?");
}

QString PatientRecords::ContinueQuestion()
{
    return QStringLiteral("A record with the same Last, first,and DOB already exists.\nThe new record is only "
                          "different in MI.\nDo you wish to continue ?");
}

QString PatientRecords::OtherPatientQuestion()
{
    return QStringLiteral("The changes made to this patient are not saved.\nShow another patient and lose them ?");
}

QString PatientRecords::NewPatientQuestion()
{
    return QStringLiteral("The changes made to this patient are not saved.\nStart a new patient and lose them ?");
}

QString PatientRecords::NoSuchDoctorText(const QString &typed)
{
    return QStringLiteral("\"%1\" is none of the doctors of the list: choose one from it.").arg(typed.trimmed());
}

QString PatientRecords::NoSuchPatientText(const QString &typed)
{
    return QStringLiteral("\"%1\" is none of the patients of the list: choose one from it.").arg(typed.trimmed());
}

QString PatientRecords::IncompleteSsnText()
{
    return QStringLiteral("Incomplete social security number entered. Please enter all 9 digits or leave it empty.");
}

QString PatientRecords::SsnDigits(const QString &ssn)
{
    QString digits;
    for (const QChar c : ssn)
        if (c.isDigit())
            digits += c;
    return digits;
}

int PatientRecords::CheckDuplicates(zdb::Database &db, const Identity &typed, const Identity &loaded,
                                    const QString &miQuestion, bool *miQuestionYes)
{
    return CheckDuplicates(db, typed, loaded, miQuestion, miQuestionYes, CheckScope());
}

namespace {

const QString SameSsnText = QStringLiteral("A record with the same social security number already exists");
const QString SameNamesText = QStringLiteral("A record with the same Last, first, MI and DOB already exists");

// The duplicate rules of CheckDuplicates. Asking (asks) shows the messages
// and the middle-initial question; otherwise nothing is shown, a row that
// differs only in the middle initial passes (the question was answered
// before the write began) and *problem names a duplicate.
int findDuplicate(zdb::Database &db, const PatientRecords::Identity &typed, const PatientRecords::Identity &loaded,
                  const QString &miQuestion, bool *miQuestionYes, const PatientRecords::CheckScope &scope,
                  bool asks, QString *problem)
{
    const auto isOwn = [&scope](const zdb::Recordset &row) {
        return !scope.ownId.isEmpty() && row.text(QStringLiteral("ID")) == scope.ownId;
    };
    const auto duplicate = [&](const QString &text) {
        if (asks)
            zui::messageBox(text);
        if (problem)
            *problem = text;
        return int(PatientRecords::Duplicate);
    };
    const QString digits = PatientRecords::SsnDigits(typed.ssn);
    if (!digits.isEmpty() && digits != PatientRecords::SsnDigits(loaded.ssn)) {
        // A new number decides alone, unless the caller asks for both tests.
        // The programs have stored numbers with the mask's hyphens and
        // without them: a number is the same number in either form.
        QStringList forms{typed.ssn, digits};
        if (digits.size() == 9)
            forms << digits.left(3) + QLatin1Char('-') + digits.mid(3, 2) + QLatin1Char('-') + digits.mid(5);
        forms.removeDuplicates();
        for (const QString &form : std::as_const(forms)) {
            zdb::Recordset holders = db.findRows(PatientRecords::Table, QStringLiteral("SocialSecurityNumber"), form);
            for (holders.moveFirst(); !holders.isEOF(); holders.moveNext())
                if (!isOwn(holders)
                    && PatientRecords::SsnDigits(holders.text(QStringLiteral("SocialSecurityNumber"))) == digits)
                    return duplicate(SameSsnText);
        }
        if (!scope.namesAfterNewSsn)
            return PatientRecords::GoOn;
    }
    if (typed.lastName == loaded.lastName && typed.mi == loaded.mi && typed.firstName == loaded.firstName
        && typed.dateOfBirth == loaded.dateOfBirth)
        return PatientRecords::GoOn;

    // Only the rows of the one last name (an indexed look-up), and of them
    // those of the same first name and date of birth; one of the same middle
    // initial as well is a duplicate wherever it stands among them.
    const QString first = QStringLiteral("FirstName");
    const QString birth = QStringLiteral("DateofBirth");
    zdb::Recordset rows = db.findRows(PatientRecords::Table, QStringLiteral("LastName"), typed.lastName,
                                      QStringLiteral("LastName"));
    bool otherMi = false;
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (isOwn(rows))
            continue;
        if (rows.isNull(first) || rows.isNull(birth) || rows.text(first) != typed.firstName
            || rows.text(birth) != typed.dateOfBirth)
            continue;
        if (rows.text(QStringLiteral("MI")) == typed.mi)
            return duplicate(SameNamesText);
        otherMi = true;
    }
    if (!otherMi || !asks)
        return PatientRecords::GoOn;
    QApplication::beep();
    if (zui::messageBox(miQuestion, zui::MbYesNo | zui::MbIconQuestion) != zui::IdYes)
        return PatientRecords::Declined;
    if (miQuestionYes)
        *miQuestionYes = true;
    return PatientRecords::GoOn;
}

} // namespace

int PatientRecords::CheckDuplicates(zdb::Database &db, const Identity &typed, const Identity &loaded,
                                    const QString &miQuestion, bool *miQuestionYes, const CheckScope &scope)
{
    if (miQuestionYes)
        *miQuestionYes = false;
    try {
        return findDuplicate(db, typed, loaded, miQuestion, miQuestionYes, scope, true, nullptr);
    } catch (const std::exception &e) {
        if (!scope.callerTellsFailure)
            ReportFailure(e, QStringLiteral("Error in Add "), QStringLiteral("Unhandle exceptions - Add "));
        throw;
    }
}

QString PatientRecords::Insert(zdb::Database &db, QVariantList values, QString *problem)
{
    return Insert(db, std::move(values), problem, Identity(), CheckScope());
}

QString PatientRecords::Insert(zdb::Database &db, QVariantList values, QString *problem, const Identity &loaded,
                               const CheckScope &scope)
{
    problem->clear();
    const QString last = values.value(ColLastName).toString();
    const QString firstName = values.value(ColFirstName).toString();
    if (last.isEmpty()) {
        *problem = QStringLiteral("Please enter a Last name");
        return {};
    }
    if (firstName.isEmpty()) {
        *problem = QStringLiteral("Please enter a First name");
        return {};
    }
    while (values.size() < ColumnCount)
        values << QString();
    emptyTextForNull(values);
    // The raised counter and the row are stored together or not at all: no
    // other workstation can take the same number meanwhile.
    zdb::Transaction transaction(db);
    // The duplicate rules once more, now that no other workstation can write
    // until this row is stored: a patient added meanwhile (while the user
    // read a question, or at the same moment) is not stored twice.
    const Identity typed{last, values.value(ColMI).toString(), firstName, values.value(ColDateOfBirth).toString(),
                         values.value(ColSSN).toString() == BlankSsn ? QString() : values.value(ColSSN).toString()};
    if (findDuplicate(db, typed, loaded, QString(), nullptr, scope, false, problem) == Duplicate)
        return {};
    const QString id = PatientIdentifier::takeNew(db, last, firstName);
    if (id.isEmpty()) {
        *problem = QStringLiteral("Erro in creating new ID");
        return {};
    }
    values[ColID] = id;
    db.addRow(Table, columnNames(), values);
    transaction.commit();
    return id;
}

void PatientRecords::Update(zdb::Database &db, const QString &patientId, const QStringList &columns,
                            const QVariantList &values)
{
    Update(db, patientId, columns, values, RowAsRead(), nullptr);
}

RowAsRead::Written PatientRecords::Update(zdb::Database &db, const QString &patientId, const QStringList &columns,
                                          const QVariantList &values, const RowAsRead &asRead,
                                          QList<FieldChangedElsewhere> *elsewhere)
{
    QVariantList stored = values;
    emptyTextForNull(stored);
    zdb::Transaction transaction(db);
    zdb::Recordset row = db.findRows(Table, QStringLiteral("ID"), patientId);
    if (patientId.isEmpty())
        throw zdb::DbError(zdb::DbError::RowGone, QStringLiteral("The patient's row was not found."));
    // Deleted at another workstation: the one refusal every writer gives.
    if (row.isEOF())
        throw PatientRemovedError(patientId);
    const RowAsRead::Written written = asRead.write(row, columns, stored, elsewhere);
    transaction.commit();
    return written;
}

QString PatientRecords::PhotoFolder(const QString &dataFolder, const QString &patientId)
{
    if (patientId.isEmpty())
        return {};
    return patientPhotoFolder(dataFolder, patientId);
}

namespace {

// The notes of the patients' deletions (zshared::WorkNote).
const QString DeleteNoteEnding = QStringLiteral(".patient");

std::function<void(PatientRecords::DeleteMoment)> &deleteHook()
{
    static std::function<void(PatientRecords::DeleteMoment)> hook;
    return hook;
}

void reach(PatientRecords::DeleteMoment moment)
{
    if (deleteHook())
        deleteHook()(moment);
}

// The photo and thumbnail files the patient's photo rows name.
QStringList photoRowFiles(zdb::Database &photos, const QString &patientId)
{
    QStringList files;
    zdb::Recordset rows = photos.query(
        QStringLiteral("SELECT \"Photo\", \"ThumbNail\" FROM \"Photos\" WHERE \"ID\" = ?"), {patientId});
    for (; !rows.isEOF(); rows.moveNext())
        for (int column = 0; column < 2; ++column)
            if (!rows.text(column).isEmpty())
                files << rows.text(column);
    return files;
}

QString photoDatabasePath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QLatin1String(PatientRecords::PhotoDatabase));
}

// A deletion's note: whose files go, by what names. The photo files are
// not noted: the rows that name them are read again where they are
// deleted, and a note, which any account of the office may write, never
// names a file for a deletion to take.
QByteArray deleteNoteText(const PatientFileSet &files)
{
    QJsonObject note;
    note.insert(QStringLiteral("patient"), files.patientId);
    note.insert(QStringLiteral("lastName"), files.lastName);
    note.insert(QStringLiteral("firstName"), files.firstName);
    return QJsonDocument(note).toJson(QJsonDocument::Compact);
}

// False for a note cut while it was written (before any row went).
bool readDeleteNote(const QByteArray &text, PatientFileSet *files)
{
    const QJsonObject note = QJsonDocument::fromJson(text).object();
    files->patientId = note.value(QStringLiteral("patient")).toString();
    files->lastName = note.value(QStringLiteral("lastName")).toString();
    files->firstName = note.value(QStringLiteral("firstName")).toString();
    files->namesFromNote = true;
    return !files->patientId.isEmpty();
}

// What a deletion does once the patient's rows are gone: the photo rows,
// then the files, the moments told when tell. The failure of the photo
// rows, null when they went.
std::exception_ptr removeRemains(const QString &dataFolder, PatientFileSet files, bool tell)
{
    std::exception_ptr photoRowsFailed;
    try {
        files.photoFiles += PatientRecords::DeletePhotoRows(dataFolder, files.patientId);
    } catch (const std::exception &) {
        photoRowsFailed = std::current_exception();
    }
    if (tell)
        reach(PatientRecords::DeleteMoment::PhotoRowsDeleted);
    // The files only once the rows are gone for good: a document written
    // for the patient at another workstation meanwhile goes with them.
    RemovePatientFiles(dataFolder, files);
    if (tell)
        reach(PatientRecords::DeleteMoment::FilesRemoved);
    return photoRowsFailed;
}

} // namespace

void PatientRecords::WhenReached(std::function<void(DeleteMoment)> told)
{
    deleteHook() = std::move(told);
}

QString PatientRecords::DeletedText(const Deleted &deleted)
{
    QString text = QStringLiteral("Record deleted.");
    if (!deleted.complete())
        text += QStringLiteral("\n\nThe patient's photo records could not be removed yet: %1. The next start of "
                               "Zenta or ZentaPhoto, at any workstation, removes them; nothing else needs to be "
                               "done.")
                    .arg(deleted.photoRowsLeft);
    return text;
}

PatientRecords::Deleted PatientRecords::Delete(zdb::Database &db, const QString &dataFolder, const QString &patientId)
{
    Deleted deleted;
    if (patientId.isEmpty())
        return deleted;
    PatientFileSet files{patientId, {}, {}, {}};
    // The patient's rows go in one transaction, the photo rows and the files
    // after it: a kill between them would leave photo rows of nobody and
    // the patient's pictures and documents without a row, unseen and never
    // removed. The note says what the commit leaves to do, for the next
    // start when this program does not live to do it.
    WorkNote note(DeleteNoteEnding);
    {
        // Every row of the patient goes, or none does. Nothing in it waits
        // for another database: the other workstations' saves wait for this
        // transaction alone.
        zdb::Transaction transaction(db);
        // The profile written for the patient lies in the report folder
        // under the patient's names: it goes with the patient.
        zdb::Recordset names = db.query(QStringLiteral("SELECT \"LastName\", \"FirstName\" FROM \"PatientInformation\" "
                                                       "WHERE \"ID\" = ? ORDER BY _rowid_ LIMIT 1"),
                                        {patientId});
        if (!names.isEOF()) {
            files.lastName = names.text(0);
            files.firstName = names.text(1);
        }
        // Noted while no other workstation can change the patient's row. A
        // note that cannot be written does not stop the deletion.
        int error = 0;
        if (note.begin(dataFolder, &error) && note.write(deleteNoteText(files)) != 0)
            note.end();
        reach(DeleteMoment::Noted);
        db.deleteRows(QStringLiteral("ChargesHistory"), QStringLiteral("ID"), patientId);
        db.deleteRows(QStringLiteral("PatientFinancial"), QStringLiteral("Patient ID"), patientId);
        db.deleteRows(QStringLiteral("FinancialCompanies"), QStringLiteral("Patient ID"), patientId);
        db.deleteRows(QStringLiteral("VisitHistory"), QStringLiteral("ID"), patientId);
        db.deleteRows(QStringLiteral("VisitInformation"), QStringLiteral("ID"), patientId);
        db.exec(QStringLiteral("DELETE FROM \"PatientInformation\" WHERE _rowid_ = (SELECT _rowid_ FROM "
                               "\"PatientInformation\" WHERE \"ID\" = ? ORDER BY _rowid_ LIMIT 1)"),
                {patientId});
        transaction.commit();
    }
    reach(DeleteMoment::PatientRowsDeleted);
    // The patient is deleted: what fails from here on is told as left for
    // the next start, never as a deletion that did not happen.
    if (const std::exception_ptr failed = removeRemains(dataFolder, files, true)) {
        note.leave();
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception &e) {
            deleted.photoRowsLeft = FailureReason(e);
        }
        return deleted;
    }
    note.end();
    reach(DeleteMoment::Finished);
    return deleted;
}

bool PatientRecords::RemoveRemains(const QString &dataFolder, PatientFileSet files, bool *held)
{
    if (held)
        *held = false;
    const std::exception_ptr failed = removeRemains(dataFolder, std::move(files), false);
    if (!failed)
        return true;
    try {
        std::rethrow_exception(failed);
    } catch (const zdb::DbError &e) {
        if (held)
            *held = e.isLocked();
    } catch (const std::exception &) {
    }
    return false;
}

QStringList PatientRecords::DeletePhotoRows(const QString &dataFolder, const QString &patientId)
{
    const QString path = photoDatabasePath(dataFolder);
    // An office without the photo program's database has no photo rows.
    if (patientId.isEmpty() || !zos::isFolderFileAt(dataFolder, path))
        return {};
    zdb::Database photos = zdb::Database::open(path);
    zdb::Transaction transaction(photos);
    const QStringList files = photoRowFiles(photos, patientId);
    photos.exec(QStringLiteral("DELETE FROM \"Photos\" WHERE \"ID\" = ?"), {patientId});
    transaction.commit();
    return files;
}

void PatientRecords::FinishInterruptedDeletes(const QString &dataFolder)
{
    using Outcome = WorkNote::Outcome;
    const auto finish = [&](const zos::NoFollowFolder &, const QString &, const QByteArray &text) {
        PatientFileSet files;
        // Cut while its note was written: nothing had gone.
        if (!readDeleteNote(text, &files))
            return Outcome::Done;
        try {
            zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
            // Cut before the commit: the patient stays whole.
            if (PatientExists(db, files.patientId))
                return Outcome::Done;
        } catch (const std::exception &) {
            return Outcome::StopAll; // the next start
        }
        // What Delete does after its commit. A photo database held
        // elsewhere would hold up every other note as long: they all wait
        // for the next start.
        bool held = false;
        if (RemoveRemains(dataFolder, files, &held))
            return Outcome::Done;
        return held ? Outcome::StopAll : Outcome::Later;
    };
    WorkNote::FinishCut(dataFolder, DeleteNoteEnding, finish);
}

int PatientRecords::Count(zdb::Database &db)
{
    zdb::Recordset count = db.query(QStringLiteral("SELECT COUNT(*) FROM \"PatientInformation\""));
    return count.value(0).toInt();
}

} // namespace zshared
