#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The rows of the photo program's patient lists, from PatientInformation of
// the main database, by last name: one row of ten cells per patient that
// has an identifier, a last and a first name (an empty text counts).
namespace PatientRows {

enum Cell { DisplayName, Id, LastName, MI, FirstName, DateOfBirth, Sex, SSN, Doctor, Spare, CellCount };

// "Last, First MI" (no trailing blank when MI is empty).
QString displayName(const QString &lastName, const QString &firstName, const QString &mi);

// doctor: a doctor's list text ("Last, First MI") compared without regard
// to letter case and trailing blanks, or "all doctors" (any case) for
// every patient. progress: told (rows so far, rows of the table) after
// each table row. A database failure is told with the caller's messages
// and thrown on.
QList<QStringList> Load(const QString &dataFolder, const QString &doctor, const QString &dbMessage,
                        const QString &otherMessage, const std::function<void(int, int)> &progress = {});

} // namespace PatientRows
