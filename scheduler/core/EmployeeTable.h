#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zdb {
class Database;
}

// The office's staff as the appointment view read them (table Employees,
// every row in table order): 23 text cells per row, a NULL column an empty
// cell, and in the last cell the row's colour as a number (0x00BBGGRR;
// white when the stored Color is missing or below 100). The appointment
// dialogs and the reports take their doctor lists and staff colours from it.
class EmployeeTable
{
public:
    enum Column {
        ID, Title, LastName, MI, FirstName, Address, City, State, ZipCode, ZipCodeExt, PhoneNumber, Email,
        DateOfBirth, SocialSecurityNumber, DriverLicense, Sex, MaritalStatus, Age, Status, StartingDate,
        EndingDate, EmergencyContact, Color,
        ColumnCount
    };
    // The column names of Employees, in the order of Column.
    static const QStringList &columnNames();

    // Reads every row of Employees (zdb::DbError on failure); the rows read
    // before replace what the table held.
    void read(zdb::Database &db);

    int GetRowCount() const { return int(m_rows.size()); }
    // Empty for a row or column out of range.
    QString GetCellText(int row, int column) const;
    // The colour of a row (white when none).
    long rowColour(int row) const;

    // "Last, First MI" without trailing blanks, for every row with a last
    // name, in table order, each name once: the staff selector's list.
    QStringList staffNames() const;

    void clear() { m_rows.clear(); }
    void addRow(const QStringList &cells);

private:
    QList<QStringList> m_rows;
};
