#pragma once

#include "shared/patients/ChangedElsewhere.h"
#include "shared/patients/PatientFiles.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace zdb {
class Database;
}

namespace zshared {

// The suite's rules for the patients of the table PatientInformation, which
// the main program's patient screen, the scheduler's patient dialog and the
// photo program's patient dialog all write: the duplicate checks before a
// save, a new patient's identifier taken in the transaction that writes its
// row, the update of a row, and the deletion of a patient with everything
// keyed on the identifier. Each operation works on the caller's open
// connection; the caller raises the change flags (ChangeFlags) after a save
// or a delete, and words its own failure messages (ReportFailure).
class PatientRecords
{
public:
    static const QString Table;   // "PatientInformation"

    // The 30 columns of PatientInformation, in table order: every writer
    // passes them in this order, empty fields as empty text (never NULL).
    enum Column {
        ColID, ColLastName, ColMI, ColFirstName, ColHomeAddress, ColCity, ColState, ColZipCode, ColZipExt,
        ColCountry, ColHomePhone, ColDateOfBirth, ColSSN, ColDriverLicense, ColEmail, ColSex, ColMaritalStatus,
        ColAge, ColOccupation, ColEmployer, ColEmployerAddress, ColWorkPhone, ColWorkExt, ColEmergencyContact,
        ColReferralSource, ColDoctor, ColPager, ColCellPhone, ColEntryDate, ColNote,
        ColumnCount
    };
    static const QStringList &columnNames();

    // The list entries of the sex and marital-status fields, and the blank
    // social security mask that stands for no number.
    static const QStringList &sexEntries();
    static const QStringList &maritalEntries();
    static const QString BlankSsn;   // "   -  -    "
    // The entry whose text, upper-cased, is value upper-cased; -1 for none
    // (a stored "female" selects "Female", "F" nothing).
    static int EntryOf(const QStringList &entries, const QString &value);

    // What identifies a patient to the duplicate check: the values as typed,
    // and as they were when the record was loaded or last saved (all empty
    // for a new patient).
    struct Identity
    {
        QString lastName;
        QString mi;
        QString firstName;
        QString dateOfBirth;
        QString ssn;
    };

    enum CheckResult { GoOn = 1001, Declined = 1002, Duplicate = 1003 };

    // The digits of a social security number: "111-22-3333" and "111223333"
    // are the same number; the blank mask has none.
    static QString SsnDigits(const QString &ssn);
    // Told when a number is neither empty nor all nine digits.
    static QString IncompleteSsnText();
    // Told when a doctor's box is left holding a name that is none of its
    // doctors (the doctor chosen before stays).
    static QString NoSuchDoctorText(const QString &typed);
    // Told when a patient list is left holding a text that is no patient's
    // name (the patient chosen before stays).
    static QString NoSuchPatientText(const QString &typed);

    // The duplicate check before every save, of a new or of a loaded patient:
    // 1. A social security number that is not empty and not the loaded one
    //    (digits compared) decides alone: held by another row (the same
    //    digits, stored with the mask's hyphens or without)
    //    "A record with the same social security number already exists" and
    //    Duplicate; else GoOn.
    // 2. Otherwise, when last name, MI, first name and date of birth are all
    //    as loaded, GoOn.
    // 3. Otherwise each row of the same last name (letter case ignored): the
    //    same first name and date of birth (exactly; a NULL never equals a
    //    text) and the same MI is "A record with the same Last, first, MI and
    //    DOB already exists" and Duplicate; another MI asks miQuestion (a
    //    beep, Yes/No, question icon): No is Declined, Yes is GoOn with
    //    *miQuestionYes set (the main program then saves a new patient).
    // Writes nothing. A database error shows its text, then "Error in Add ";
    // any other failure "Unhandle exceptions - Add "; both are passed on.
    static int CheckDuplicates(zdb::Database &db, const Identity &typed, const Identity &loaded,
                               const QString &miQuestion, bool *miQuestionYes = nullptr);

    // How far a caller's duplicate check reaches beyond the rules above.
    struct CheckScope
    {
        // The row of the patient being changed, which never counts as its
        // own duplicate (empty for a new patient).
        QString ownId;
        // A new number that no other row holds does not end the check: the
        // names are compared as well.
        bool namesAfterNewSsn = false;
        // A failure of the check is thrown on untold: the caller (a dialog
        // that stays open) tells it in its own one message.
        bool callerTellsFailure = false;
    };
    static int CheckDuplicates(zdb::Database &db, const Identity &typed, const Identity &loaded,
                               const QString &miQuestion, bool *miQuestionYes, const CheckScope &scope);

    // The questions the programs ask when only the middle initial differs.
    static QString AddAsNewQuestion();     // the main program
    static QString ContinueQuestion();     // the scheduler and the photo program

    // What a patient dialog asks before another patient chosen in it, or a
    // new one, takes the place of changes nobody saved (Yes loses them).
    static QString OtherPatientQuestion();
    static QString NewPatientQuestion();

    // Writes a new patient: in one transaction the patient counter is raised,
    // the identifier made from it (PatientIdentifier::takeNew) and the row
    // added with values (the 30 columns; its ID is replaced by the new
    // identifier, empty texts stay empty texts). Returns the identifier.
    // Nothing is written when a name is missing ("Please enter a Last name",
    // "Please enter a First name") or the counter cannot be read ("Erro in
    // creating new ID"): the result is empty and *problem says what to tell.
    // Throws zdb::DbError.
    // In the same transaction, before the counter is raised, the duplicate
    // rules run once more without questions (loaded and scope as given to
    // CheckDuplicates): a row of the same social security number, or of the
    // same last name, first name, MI and date of birth, stored since the
    // check (at another workstation, while the user answered) refuses the
    // insert with *problem the duplicate's message; a row that differs only
    // in the middle initial passes (the user was asked about those).
    static QString Insert(zdb::Database &db, QVariantList values, QString *problem);
    static QString Insert(zdb::Database &db, QVariantList values, QString *problem, const Identity &loaded,
                          const CheckScope &scope);

    // Rewrites columns of the patient's row (the first whose ID is the
    // identifier) in one transaction. A patient whose row is gone (deleted
    // at another workstation) throws zdb::DbError with code RowGone and
    // nothing is written. Throws zdb::DbError.
    static void Update(zdb::Database &db, const QString &patientId, const QStringList &columns,
                       const QVariantList &values);
    // The same over the row as a screen read it: only the fields typed
    // there are written, and what another workstation stored meanwhile in
    // the others stays (RowAsRead::write; elsewhere gets the fields changed
    // at both).
    static RowAsRead::Written Update(zdb::Database &db, const QString &patientId, const QStringList &columns,
                                     const QVariantList &values, const RowAsRead &asRead,
                                     QList<FieldChangedElsewhere> *elsewhere);

    // What a deletion did: once Delete has returned, the patient's rows are
    // gone, and so are the patient's files. What could not go with them now
    // is left to the next start of the main program or the photo program
    // (at any workstation), which removes it: the photo program's rows of
    // the patient when the photo database could not be written (held by
    // another workstation, say). photoRowsLeft says why, in the user's words
    // (FailureReason); empty when nothing is left.
    struct Deleted
    {
        QString photoRowsLeft;
        bool complete() const { return photoRowsLeft.isEmpty(); }
    };
    // What a screen tells after a deletion: "Record deleted.", and what is
    // left for the next start, if anything.
    static QString DeletedText(const Deleted &deleted);

    // Deletes a patient: every row keyed on the identifier (exactly, with
    // case) of ChargesHistory, PatientFinancial, FinancialCompanies,
    // VisitHistory and VisitInformation, and the patient's first row of
    // PatientInformation, all in one transaction (all go or none); then,
    // that transaction ended, the photo program's rows of the patient
    // (DeletePhotoRows), and every file the suite keeps for the patient
    // (RemovePatientFiles: photos of any kind, thumbnails, the documents and
    // printed profile in the report folder, electronic claims), nothing of
    // another patient. Quotes, past-due rows and appointments stay.
    // No transaction waits for another database: a photo database held at
    // another workstation holds up neither the main database nor the
    // deletion of the patient.
    // Throws zdb::DbError only before the commit of the patient's rows, and
    // then nothing was changed; what comes after it is told in Deleted.
    // Before any row goes, a note of the patient is written beside the
    // photo saves' (zshared::WorkNote): a crash, a kill or a power cut at any
    // moment leaves the patient whole (cut before the transaction's commit)
    // or lets the next start remove the rest (FinishInterruptedDeletes).
    static Deleted Delete(zdb::Database &db, const QString &dataFolder, const QString &patientId);

    // What is left of a patient whose row is gone (deleted at another
    // workstation while this one stored for it, or by a deletion cut on its
    // way): the patient's photo rows (DeletePhotoRows) and every file of the
    // patient (RemovePatientFiles, with the files of those rows). False when
    // the photo rows could not go: they are left for a next try; *held
    // tells whether because another program or workstation held the photo
    // database (a next try now would wait as long).
    static bool RemoveRemains(const QString &dataFolder, PatientFileSet files, bool *held = nullptr);

    // The moments of a deletion between which a crash, a kill or a power
    // cut may stop the program.
    enum class DeleteMoment {
        Noted,              // the note written, no row gone yet
        PatientRowsDeleted, // the rows of the main database gone
        PhotoRowsDeleted,   // the photo rows gone too, no file yet
        FilesRemoved,       // the files gone, the note not yet
        Finished,           // nothing left to finish
    };
    // Told each moment of every deletion of this program (the tests of a
    // kill at that moment); none by default.
    static void WhenReached(std::function<void(DeleteMoment)> told);

    // What deletions cut by a crash or a kill left (a program that still
    // runs, here or at another workstation, holds its own and is left
    // alone): a patient whose row is still there stays whole; of one whose
    // row went, the photo rows and every file go as Delete removes them
    // (RemoveRemains), the note's names taken for the printed profile only
    // where its record names the patient: a note never takes another
    // patient's file. The main program and the photo program run it at
    // every start. Failures are left for the next start, without a word.
    static void FinishInterruptedDeletes(const QString &dataFolder);

    // Deletes the rows of the photo program's table Photos whose ID is the
    // identifier (exactly) in one transaction and returns the photo and
    // thumbnail files they named. A data folder without the photo database
    // has none. Throws zdb::DbError.
    static QStringList DeletePhotoRows(const QString &dataFolder, const QString &patientId);
    static constexpr const char *PhotoDatabase = "ORVO_Photo_DataBase.mdb";

    // The number of rows of PatientInformation.
    static int Count(zdb::Database &db);

    // The patient's photo folder: the identifier, as the file-name rule has
    // it, in the data folder's photo folder (PhotoFolders.h), so never a
    // folder elsewhere; empty for an empty identifier.
    static QString PhotoFolder(const QString &dataFolder, const QString &patientId);
};

} // namespace zshared
