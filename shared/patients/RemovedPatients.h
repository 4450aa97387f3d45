#pragma once

#include "platform/db/DbError.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace zdb {
class Database;
}

namespace zshared {

// A patient deleted at another workstation (or by another program of this
// one) while a window here still shows it. Every program keeps one rule:
//
// - Its reload after a change flag calls PatientWatch::CheckShownPatients:
//   each window that shows a patient who is no longer in PatientInformation
//   empties itself (its unsaved changes too: there is no patient left to
//   store them for; a window of several patients only of that one), and
//   the user is told once (PatientRemovedText).
// - Every writer of a patient's rows calls RequirePatient inside its own
//   transaction, which holds the main database's write lock as the delete's
//   does: a delete that came first refuses the write whole
//   (PatientRemovedError); a delete that comes later waits for the commit
//   and removes the rows with the rest of the patient's.
// - A document written for the patient (a PDF, a names file, a claim image)
//   goes through WritePatientFiles: refused when the patient is gone, and
//   removed again when the patient went while it was being written. A
//   document of several patients leaves out those deleted before it was
//   written, told once: the marketing program's names file looks again
//   once written (GonePatients) and takes out the part of those gone
//   meanwhile; letters and labels go through WritePatientsDocument; an
//   e-mail looks (GonePatients) right before it is handed on.
// - A command for a patient that has none (an empty identifier: nothing
//   chosen, or a window whose load found the patient gone and emptied
//   itself) is refused the same way (NoPatientError): an empty identifier is
//   never a document or a row of nobody. A command that a patient is
//   optional for (a room held without one) asks only when it has one.
// - ReportFailure and ReportNotSaved word a PatientRemovedError as that one
//   message (told once) and have the patient's windows emptied; a
//   NoPatientError as NoPatientText (told each time).

// Thrown by the checks below: nothing was written for the patient. It is a
// data-layer error of the kind a row deleted elsewhere raises (RowGone), so
// the callers that handle that handle this too.
class PatientRemovedError : public zdb::DbError
{
public:
    explicit PatientRemovedError(const QString &patientId);
    QString patientId() const { return m_patientId; }

private:
    QString m_patientId;
};

// Thrown by the checks below for an empty identifier: the command has no
// patient, and nothing was written. A PatientRemovedError whose patientId()
// is empty, so that every writer's handling of the one handles the other.
class NoPatientError : public PatientRemovedError
{
public:
    NoPatientError();
};

// The one message about it.
QString PatientRemovedText(const QString &patientId);
// The one message about several of them (PatientRemovedText for one).
QString PatientsRemovedText(const QStringList &patientIds);
// The message of a command for a patient given none.
QString NoPatientText();

// Whether PatientInformation has a row of this identifier (exactly as
// stored). An empty identifier has none. Throws zdb::DbError.
bool PatientExists(zdb::Database &db, const QString &patientId);

// PatientRemovedError unless the patient exists. Writers call it inside
// their transaction (zdb::Transaction on the main database), before the
// first row is written. An empty identifier (a screen without a patient)
// throws NoPatientError. Throws zdb::DbError too.
void RequirePatient(zdb::Database &db, const QString &patientId);
// The same on the data folder's main database ("ORVO_DataBase.mdb"), for
// the writers of the other databases and files.
void RequirePatient(const QString &dataFolder, const QString &patientId);

// Writes files of the patient: write makes them and returns their paths.
// Refused (PatientRemovedError, NoPatientError for an empty identifier)
// when the patient is gone before; when the
// patient went while they were written, the files are removed again (and
// undo, when given, takes back what write stored besides them) and
// PatientRemovedError is thrown. A delete that came after the second look
// removes them itself. Returns what write returned. *lookedAgain, when
// given, is false when that second look could not be made (the main
// database out of reach): the files stay, and a caller that keeps a note of
// its work leaves the look to the next start.
QStringList WritePatientFiles(const QString &dataFolder, const QString &patientId,
                              const std::function<QStringList()> &write, const std::function<void()> &undo = {},
                              bool *lookedAgain = nullptr);

// Of the patients a document of several patients was written for (a
// mail-merge list), those no longer in PatientInformation, each once, in
// the order of their first place: deleted while it was written, their part
// goes again. Empty identifiers are none. Throws zdb::DbError. The second
// form asks for the identifiers one at a time (count of them,
// patientId(i) for i from 0), for a caller that keeps them compactly: a
// long list costs about what its identifiers' text does.
QStringList GonePatients(const QString &dataFolder, const QStringList &patientIds);
QStringList GonePatients(const QString &dataFolder, int count, const std::function<QString(int)> &patientId);

// Writes a document of several patients (letters, labels) to path: write
// makes it whole for the patients at the positions it is handed (count of
// them, patientId(i) the identifier of the one at position i, asked as
// GonePatients asks), and throws when it cannot (after its own message).
// Patients gone before are left out; once written it looks again, and when
// some went while it was written it is written again without them (and the
// file at path removed, should that fail: it holds them). A delete after
// the last look came after the document. The patients left out are told
// once (PatientWatch::PatientsGone), also when write failed; they are
// returned. A database that cannot be read leaves the patients in: they
// were there a moment ago.
QStringList WritePatientsDocument(const QString &dataFolder, const QString &path, int count,
                                  const std::function<QString(int)> &patientId,
                                  const std::function<void(const QList<int> &kept)> &write, QWidget *parent = nullptr);

// The windows of a program that show a patient, and what happens to them
// when the patient goes. Each window registers once; it is forgotten when
// it is destroyed.
class PatientWatch
{
public:
    // shownPatient: the identifier the window shows now (empty: none).
    // empty: the window forgets that patient and what was typed for it,
    // and shows no patient; a dialog of that patient may close instead.
    static void Watch(QObject *window, const std::function<QString()> &shownPatient,
                      const std::function<void()> &empty);
    // A window that shows several patients at once (the photos of every
    // patient): shownPatients lists them, emptyOf takes the one patient out
    // and leaves the others on view.
    static void WatchSeveral(QObject *window, const std::function<QStringList()> &shownPatients,
                             const std::function<void(const QString &patientId)> &emptyOf);

    // The reload after a change flag: every patient a window shows is looked
    // up; the windows of those gone are emptied, then the user is told of
    // those on view in one box, each patient once. The patients gone (empty when none, or when the database
    // could not be read: the reload's own read tells that).
    static QStringList CheckShownPatients(const QString &dataFolder, QWidget *parent = nullptr);
    // The same for patients the caller found gone (its own lookup): one box
    // names all of those not told of before (PatientsRemovedText).
    static void PatientsGone(const QStringList &patientIds, QWidget *parent = nullptr);

    // A writer found the patient gone (PatientRemovedError): the user is
    // told once, and the patient's windows are emptied as soon as the
    // writer's own work has returned (never under its feet). An empty
    // identifier (NoPatientError) is told as NoPatientText, every time.
    static void Removed(const QString &patientId, QWidget *parent = nullptr);

    // Whether the user was told about this patient in this program.
    static bool WasTold(const QString &patientId);
    // The patients shown by the watched windows.
    static QStringList ShownPatients();

private:
    static void EmptyWindowsOf(const QString &patientId);
    static void Tell(const QString &patientId, QWidget *parent);
    // One box naming those of the patients not told of before
    // (PatientsRemovedText; Tell's box for one).
    static void TellAll(const QStringList &patientIds, QWidget *parent);
};

} // namespace zshared
