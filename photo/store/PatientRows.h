#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CComboRows;

// The rows of the photo program's patient lists, from PatientInformation of
// the main database, by last name: one row of ten cells per patient that
// has an identifier, a last and a first name (an empty text counts).
namespace PatientRows {

enum Cell { DisplayName, Id, LastName, MI, FirstName, DateOfBirth, Sex, SSN, Doctor, Spare, CellCount };

// "Last, First MI" (no trailing blank when MI is empty).
QString displayName(const QString &lastName, const QString &firstName, const QString &mi);

// doctor: a doctor's list text ("Last, First MI") compared without regard
// to letter case and trailing blanks, or "all doctors" (any case) for
// every patient. progress: told (rows so far, rows of the table) every few
// hundred table rows and after the last. A database failure is told with
// the caller's messages and thrown on.
//
// The rows are kept as the lists keep them (CComboRows, UTF-8, a row up to
// its last cell that holds a text), read with only the columns they show:
// the patient lists of a large office cost their text, not a string object
// per cell. leading: rows put before the patients (the search list's empty
// row and "All Patients").
std::shared_ptr<CComboRows> Load(const QString &dataFolder, const QString &doctor, const QString &dbMessage,
                                 const QString &otherMessage, const std::function<void(int, int)> &progress = {},
                                 const QList<QStringList> &leading = {});

} // namespace PatientRows
