#pragma once

#include "shared/patients/TableAsRead.h"

#include <QList>
#include <QString>
#include <QStringList>

// The staff table Employees as the photo program's set-up dialog edits it:
// one row of 22 texts per employee, in the table's column order.
namespace Personnel {

enum Column {
    ID, Title, LastName, MI, FirstName, Address, City, State, ZipCode, ZipCodeExt, PhoneNumber, Email,
    DateOfBirth, SocialSecurityNumber, DriverLicense, Sex, MaritalStatus, Age, Status, StartingDate,
    EndingDate, EmergencyContact, ColumnCount
};

// The table's column names, in Column order.
const QStringList &columnNames();

// Every row of Employees. False (after one message in plain words) when
// the table cannot be read; rows then holds what was read so far.
bool Load(const QString &dataFolder, QList<QStringList> &rows);

// An employee's identifier: the initials of the last and the first name and
// the number in six digits, upper-cased (SA000012).
QString MakeId(const QString &lastName, const QString &firstName, qint64 number);

// Writes the grid over the table, in one transaction, by the rows as read
// (asRead: Load's rows, with what the grid showed of them; the identifier
// is the key). knownRows: the number of rows the table had when the grid
// was loaded; it numbers new identifiers, and is raised past any number
// whose identifier a row already holds, so no identifier is given twice.
// Of a row read, the fields changed in the grid are written over the row
// as stored then (what another workstation stored in the others stays; a
// field both changed goes to elsewhere); new rows (no identifier) without
// names are taken out of the grid, the others need a title, a last and a
// first name ("Please enter a Title", "Please enter a Last name", "Please
// enter a First name"), get their identifier written into the grid and are
// added; rows read that the grid no longer holds are deleted, rows another
// workstation added meanwhile stay. False, with nothing stored and the grid
// as it was, when a check refuses a row (told to the user); a failure of
// the database (nothing stored, the grid as it was) is thrown on untold.
bool Save(const QString &dataFolder, QList<QStringList> &grid, int &knownRows, const zshared::TableAsRead &asRead,
          QList<zshared::FieldChangedElsewhere> *elsewhere = nullptr);

} // namespace Personnel
