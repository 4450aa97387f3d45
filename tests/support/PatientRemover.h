#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ztest {

// Another workstation (a process of its own, station) deletes the patient
// as its Delete command does and raises the change flags
// (zenta-test-patient-remover). True once both are done.
bool removePatientElsewhere(const QString &folder, const QString &station, const QString &patientId);
// The same deletion killed when it reaches the moment (a
// zshared::PatientRecords::DeleteMoment): true once it was killed there.
bool removePatientCutElsewhere(const QString &folder, const QString &station, const QString &patientId, int moment);

// Another workstation (a process of its own, station) changes the patient as
// its Save does: each column of changes gets its text, in one write, and
// the change flags are raised (zenta-test-patient-changer). True once both
// are done.
bool changePatientElsewhere(const QString &folder, const QString &station, const QString &patientId,
                            const QList<QPair<QString, QString>> &changes);
// The same for a row of another of the patient's tables, the one whose key
// column holds the key (a visit or a document by its number).
bool changeRowElsewhere(const QString &folder, const QString &station, const QString &patientId, const QString &table,
                        const QString &keyColumn, const QString &key, const QList<QPair<QString, QString>> &changes);
// The same for a row of any table of a database of the data folder
// (database: its file name) that is no patient's own, the first whose key
// column holds the key (a booking, a person of the staff, a list's entry);
// with an empty key column a new row of the changes is added instead.
bool changeTableElsewhere(const QString &folder, const QString &station, const QString &database, const QString &table,
                          const QString &keyColumn, const QString &key, const QList<QPair<QString, QString>> &changes);
// The arguments of the changer (zenta-test-patient-changer) for a change
// that a test starts without waiting for it; an empty table changes the
// patient's own row.
QString patientChangerPath();
QStringList patientChangerArguments(const QString &folder, const QString &station, const QString &patientId,
                                    const QString &table, const QString &keyColumn, const QString &key,
                                    const QList<QPair<QString, QString>> &changes);

// The paths under folder (every depth) whose file name holds text, as
// `find folder -name '*text*'` lists them.
QStringList filesNaming(const QString &folder, const QString &text);

// What a look at an office's data folder finds of its patients: the
// patients' rows of the main database (their identifiers, the count of
// ChargesHistory), the photo rows' patients, and every file of the folder
// but the databases, with its size. Equal before and after a deletion that
// changed nothing.
QString officeState(const QString &folder);

// The patient's printed profile in the data folder's report folder: its
// record (".zta"), which names the patient, and its PDF; their paths, none
// when the record could not be written.
QStringList writePrintedProfile(const QString &folder, const QString &patientId, const QString &lastName,
                                const QString &firstName);

// The notes of work under way, and the files set aside beside them, in the
// data folder ("Images/.saving"): none once all work is done or finished.
QStringList notesAside(const QString &folder);

// The other workstation of these tests.
inline QString otherStation()
{
    return QStringLiteral("02:00:00:00:00:0B");
}

} // namespace ztest
