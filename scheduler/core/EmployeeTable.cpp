/*
 * Keeps a copy of the Employees table in memory as rows of text cells and answers staff lists and
 * colours from it, so a change in the database shows only after another read(). Cells are found by
 * position: columnNames() and the Column enum must list the columns in the same order. read() and
 * addRow() both store rows of exactly ColumnCount cells, the colour as decimal text.
 */
#include "scheduler/core/EmployeeTable.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"
#include "scheduler/core/SchedulerReference.h"

const QStringList &EmployeeTable::columnNames()
{
    static const QStringList names = {
        QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Last Name"), QStringLiteral("MI"),
        QStringLiteral("First Name"), QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"),
        QStringLiteral("Zip Code"), QStringLiteral("Zip Code Ext"), QStringLiteral("Phone Number"),
        QStringLiteral("Email"), QStringLiteral("Date of Birth"), QStringLiteral("Social Security Number"),
        QStringLiteral("Driver License"), QStringLiteral("Sex"), QStringLiteral("Marital Status"),
        QStringLiteral("Age"), QStringLiteral("Status"), QStringLiteral("Starting Date"),
        QStringLiteral("Ending Date"), QStringLiteral("Emergency Contact"), QStringLiteral("Color"),
    };
    return names;
}

void EmployeeTable::read(zdb::Database &db)
{
    zdb::Recordset rs = db.openTable(QStringLiteral("Employees"));
    // Filled apart from m_rows, so an exception part-way leaves the earlier rows in place.
    QList<QStringList> rows;
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
        QStringList cells;
        // Color is left out because its cell is converted below; a column the table lacks still
        // gets an empty cell, so later cells keep their positions.
        for (int c = 0; c < Color; ++c) {
            const QString &name = columnNames().at(c);
            cells << (rs.hasColumn(name) ? rs.text(name) : QString());
        }
        const QString colour = columnNames().at(Color);
        cells << QString::number(SchedulerReference::colourOf(rs.hasColumn(colour) ? rs.value(colour) : QVariant()));
        rows << cells;
    }
    m_rows = rows;
}

QString EmployeeTable::GetCellText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount)
        return QString();
    return m_rows.at(row).value(column);
}

long EmployeeTable::rowColour(int row) const
{
    bool ok = false;
    // A cell "255" gives 255, which is red; an empty cell or a row out of range gives no number
    // and so white.
    const long c = GetCellText(row, Color).toLong(&ok);
    return ok ? c : 0xFFFFFF;
}

QStringList EmployeeTable::staffNames() const
{
    QStringList names;
    for (const QStringList &row : m_rows) {
        const QString last = row.value(LastName);
        if (last.isEmpty())
            continue;
        // "Smith", "John" and no MI first make "Smith, John " and then lose the last blank.
        const QString name = ztext::withoutTrailingBlanks(last + QStringLiteral(", ") + row.value(FirstName)
                                                          + QLatin1Char(' ') + row.value(MI));
        if (!names.contains(name))
            names << name;
    }
    return names;
}

void EmployeeTable::addRow(const QStringList &cells)
{
    // Extra cells are cut off and missing ones filled in: two cells given are followed by 21 empty
    // ones.
    QStringList row = cells.mid(0, ColumnCount);
    while (row.size() < ColumnCount)
        row << QString();
    m_rows << row;
}
