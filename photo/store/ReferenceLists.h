#pragma once

#include "shared/patients/ChangedElsewhere.h"
#include "shared/suite/ReportFailure.h"
#include "shared/suite/StaffTitles.h"

#include <QList>
#include <QString>
#include <QStringList>

// The doctor and procedure lists of the photo program, from the tables
// Employees and Procedures of the main database, and the procedures as the
// procedures dialog edits them. A database failure is told (its text, then
// the routine's message) and thrown on.
namespace ReferenceLists {

struct DoctorList
{
    // "All Doctors" first, then "Last, First MI" of each employee whose
    // title is doctor or surgeon (letter case ignored, nothing else
    // trimmed). Empty when Employees has no row at all.
    QStringList rows;
    bool haveDoctors = false;
};
DoctorList LoadDoctors(const QString &dataFolder);
// The doctor list's titles, Doctor and Surgeon, and what it says while no
// staff member has one of them.
const zshared::StaffList &Doctors();

// "All Procedures", then each procedure description once, in Code order,
// trailing blanks removed; empty descriptions are left out. The shared
// table itself is not changed: the main program keeps it too.
QStringList LoadProcedures(const QString &dataFolder);

struct Procedure
{
    QString code;
    QString description;
    bool operator==(const Procedure &) const = default;
};
// The rows of Procedures in Code order, for the procedures dialog and the
// Add/Modify dialog's list. A failure is told in plain words, the reading
// window's line first, and thrown on.
QList<Procedure> ReadProcedures(const QString &dataFolder, const zshared::RoutineTexts &failure);
// Writes procedures (what the dialog shows) over the rows of Procedures as
// stored now, in one transaction, each by its code: read is what the
// dialog read (ReadProcedures). The procedures added and removed there and
// the descriptions changed there are written; a procedure another
// workstation added meanwhile stays, and a description both changed goes
// to elsewhere. A code keeps its Code1 to Code5 (the main program's).
// Failures (nothing stored) are thrown on untold: the dialog tells them.
void SaveProcedures(const QString &dataFolder, const QList<Procedure> &read, const QList<Procedure> &procedures,
                    QList<zshared::FieldChangedElsewhere> *elsewhere = nullptr);

} // namespace ReferenceLists
