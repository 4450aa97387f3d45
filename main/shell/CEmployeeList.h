#pragma once

#include "shared/suite/StaffTitles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zdb {
class Recordset;
}

// The office's staff as the main view read them at start (table Employees,
// every row in the order the table gives them): 22 text cells per row, a
// NULL or empty column an empty cell. The screens build their doctor,
// surgeon, anesthesiologist and consultant lists from it and never change it.
class CEmployeeList
{
public:
    enum Column {
        ID, Title, LastName, MI, FirstName, Address, City, State, ZipCode, ZipCodeExt, PhoneNumber, Email,
        DateOfBirth, SocialSecurityNumber, DriverLicense, Sex, MaritalStatus, Age, Status, StartingDate,
        EndingDate, EmergencyContact,
        ColumnCount
    };
    // The column names of Employees, in the order of Column.
    static const QStringList &columnNames();

    int GetRowCount() const { return int(m_rows.size()); }
    QString GetCellText(int row, int column) const;

    // "Last, First MI" (trailing blanks removed) of every row whose Title,
    // lower-cased, is one of titles ("doctor", "surgeon", "consultant", ...),
    // in list order.
    QStringList NamesWithTitle(const QStringList &titles) const;
    QStringList NamesWithTitle(const QString &title) const { return NamesWithTitle(QStringList{title}); }

    // The main program's lists of staff filled by title: the titles each
    // takes and what it says while no staff member has one of them.
    static const zshared::StaffList &Doctors();      // Doctor
    static const zshared::StaffList &Consultants();  // Consultant
    static const zshared::StaffList &Surgeons();     // Doctor or Surgeon (surgery dates)
    static const zshared::StaffList &Providers();    // Doctor, Surgeon or Anesthesiologist (charges)
    // The names of the list's staff, as NamesWithTitle gives them.
    QStringList Names(const zshared::StaffList &list) const { return NamesWithTitle(list.lookedFor()); }

    void RemoveAll() { m_rows.clear(); }
    // Appends the current row of a recordset of Employees.
    void AddRow(const zdb::Recordset &row);

private:
    QList<QStringList> m_rows;
};
