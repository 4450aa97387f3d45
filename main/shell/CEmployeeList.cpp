/*
 * Keeps the staff table in memory as rows of text cells and answers questions from it without
 * going back to the database. AddRow copies the wanted columns of a recordset row in a fixed
 * order, and GetCellText and NamesWithTitle find the cells again by that position. The staff lists
 * by title are shared constants, made on first use.
 */
#include "main/shell/CEmployeeList.h"

#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"

const QStringList &CEmployeeList::columnNames()
{
    // The order must stay that of the Column enumeration, because cells are stored in this order
    // and read by those numbers.
    static const QStringList names = {
        QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("MI"),
        QStringLiteral("First Name"), QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"),
        QStringLiteral("Zip Code"), QStringLiteral("Zip Code Ext"), QStringLiteral("Phone Number"),
        QStringLiteral("Email"), QStringLiteral("Date of Birth"), QStringLiteral("Social Security Number"),
        QStringLiteral("Driver License"), QStringLiteral("Sex"), QStringLiteral("Marital Status"),
        QStringLiteral("Age"), QStringLiteral("Status"), QStringLiteral("Starting Date"),
        QStringLiteral("Ending Date"), QStringLiteral("Emergency Contact"),
    };
    return names;
}

namespace {

zshared::StaffList mainProgramList(const char *name, const QStringList &titles)
{
    return {QString::fromLatin1(name), titles, zshared::SuiteProgram::Main};
}

} // namespace

const zshared::StaffList &CEmployeeList::Doctors()
{
    static const zshared::StaffList list = mainProgramList("doctor", {QStringLiteral("Doctor")});
    return list;
}

const zshared::StaffList &CEmployeeList::Consultants()
{
    static const zshared::StaffList list = mainProgramList("consultant", {QStringLiteral("Consultant")});
    return list;
}

const zshared::StaffList &CEmployeeList::Surgeons()
{
    static const zshared::StaffList list =
        mainProgramList("doctor", {QStringLiteral("Doctor"), QStringLiteral("Surgeon")});
    return list;
}

const zshared::StaffList &CEmployeeList::Providers()
{
    static const zshared::StaffList list = mainProgramList(
        "doctor", {QStringLiteral("Doctor"), QStringLiteral("Surgeon"), QStringLiteral("Anesthesiologist")});
    return list;
}

// A row or column out of range gives an empty text, the same answer as for an empty cell.
QString CEmployeeList::GetCellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount)
        return QString();
    return m_rows.at(row).at(column);
}

// Only the row's title is lower-cased, so titles must already be in lower case: "Doctor" passed
// here would match nothing. With no MI, "Smith, Ann " becomes "Smith, Ann".
QStringList CEmployeeList::NamesWithTitle(const QStringList &titles) const
{
    QStringList names;
    for (const QStringList &row : m_rows) {
        if (!titles.contains(row.at(Title).toLower()))
            continue;
        names << ztext::withoutTrailingBlanks(row.at(LastName) + QStringLiteral(", ") + row.at(FirstName)
                                              + QLatin1Char(' ') + row.at(MI));
    }
    return names;
}

void CEmployeeList::AddRow(const zdb::Recordset &row)
{
    QStringList cells;
    // A column the recordset lacks still adds an empty cell, which keeps the later cells in their
    // places and lets readers index a row unchecked.
    for (const QString &column : columnNames())
        cells << (row.hasColumn(column) ? row.text(column) : QString());
    m_rows << cells;
}
