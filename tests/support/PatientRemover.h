#pragma once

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

// The paths under folder (every depth) whose file name holds text, as
// `find folder -name '*text*'` lists them.
QStringList filesNaming(const QString &folder, const QString &text);

// The other workstation of these tests.
inline QString otherStation()
{
    return QStringLiteral("02:00:00:00:00:0B");
}

} // namespace ztest
