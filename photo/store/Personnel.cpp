/*
 * Loads the personnel table into a grid of texts and saves the edited grid back. Cells are reached
 * by position, in the order of columnNames. Save first checks the new rows, then works on a copy
 * inside one transaction: it leaves out blank rows, gives new people an ID not yet in use and
 * hands the result to the caller's TableAsRead, which writes it. The caller's grid and row count
 * change only after the commit.
 */
#include "photo/store/Personnel.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"

#include <QSet>

#include <algorithm>

namespace Personnel {

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QString Table = QStringLiteral("Employees");

bool isNewRow(const QStringList &row)
{
    // A single blank counts as no ID as well; any other text marks a person who already has one.
    const QString id = row.value(ID);
    return id.isEmpty() || id == QLatin1String(" ");
}

} // namespace

const QStringList &columnNames()
{
    static const QStringList names{
        QStringLiteral("ID"),           QStringLiteral("Title"),          QStringLiteral("Last Name"),
        QStringLiteral("MI"),           QStringLiteral("First Name"),     QStringLiteral("Address"),
        QStringLiteral("City"),         QStringLiteral("State"),          QStringLiteral("Zip Code"),
        QStringLiteral("Zip Code Ext"), QStringLiteral("Phone Number"),   QStringLiteral("Email"),
        QStringLiteral("Date of Birth"), QStringLiteral("Social Security Number"), QStringLiteral("Driver License"),
        QStringLiteral("Sex"),          QStringLiteral("Marital Status"), QStringLiteral("Age"),
        QStringLiteral("Status"),       QStringLiteral("Starting Date"),  QStringLiteral("Ending Date"),
        QStringLiteral("Emergency Contact")};
    return names;
}

bool Load(const QString &dataFolder, QList<QStringList> &rows)
{
    rows.clear();
    try {
        zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
        zdb::Recordset rs = db.openTable(Table);
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
            QStringList row;
            for (const QString &column : columnNames())
                row << rs.text(column);
            rows << row;
        }
        return true;
    } catch (const std::exception &e) {
        // Rows read before the failure stay in the list, so callers have to go by the result and
        // not by what rows holds.
        zshared::ReportReadFailure(e, {QStringLiteral("Error in Save routine"), QString()},
                                   QStringLiteral("The personnel table"), zshared::OpenTheWindowAgain());
    }
    return false;
}

// Smith, Ann and 42 give SA000042. Uniqueness is not checked here; Save does that.
QString MakeId(const QString &lastName, const QString &firstName, qint64 number)
{
    return (lastName.left(1) + firstName.left(1) + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'))).toUpper();
}

namespace {
// A row added and left blank: no person, left out of the save. A row that
// holds anything is a person, whose names are asked for.
bool isBlankRow(const QStringList &row)
{
    for (const QString &cell : row)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

bool Save(const QString &dataFolder, QList<QStringList> &grid, int &knownRows, const zshared::TableAsRead &asRead,
          QList<zshared::FieldChangedElsewhere> *elsewhere)
{
    // The checks first, so that a refused save changes nothing.
    for (const QStringList &row : std::as_const(grid)) {
        // Only new rows with some content must have a title and both names; a person who already
        // has an ID passes without these checks.
        if (!isNewRow(row) || isBlankRow(row))
            continue;
        if (row.value(Title).isEmpty()) {
            zui::messageBox(QStringLiteral("Please enter a Title"));
            return false;
        }
        if (row.value(LastName).isEmpty()) {
            zui::messageBox(QStringLiteral("Please enter a Last name"));
            return false;
        }
        if (row.value(FirstName).isEmpty()) {
            zui::messageBox(QStringLiteral("Please enter a First name"));
            return false;
        }
    }

    QList<QStringList> result = grid;
    int known = knownRows;
    {
        zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
        zdb::Transaction transaction(db);
        // IDs taken in the table and in the grid, in upper case because MakeId returns them so.
        // The table is read again since another workstation may have added people.
        QSet<QString> used;
        for (zdb::Recordset rs = db.query(QStringLiteral("SELECT ID FROM Employees")); !rs.isEOF(); rs.moveNext())
            used.insert(rs.text(0).toUpper());
        for (const QStringList &row : std::as_const(result))
            if (!isNewRow(row))
                used.insert(row.value(ID).toUpper());

        QList<QVariantList> shown;
        // No step in the loop head: removing a blank row moves the next one to the same index.
        for (qsizetype i = 0; i < result.size();) {
            QStringList &row = result[i];
            // Short rows are padded so that row[ID] below has a cell to assign to.
            while (row.size() < ColumnCount)
                row << QString();
            if (isNewRow(row)) {
                if (isBlankRow(row)) {
                    result.removeAt(i);
                    continue;
                }
                // With known at 5 and SA000005 taken, SA000006 is tried; if it is free, known ends
                // at 7 for the next new row.
                QString id = MakeId(row.value(LastName), row.value(FirstName), known);
                while (used.contains(id))
                    id = MakeId(row.value(LastName), row.value(FirstName), ++known);
                row[ID] = id;
                used.insert(id);
                ++known;
            }
            QVariantList values;
            for (int c = 0; c < ColumnCount; ++c)
                values << row.value(c);
            shown << values;
            ++i;
        }
        // Over the table as stored now: what was changed here; the people
        // another workstation added meanwhile stay, those removed here go.
        const zshared::TableAsRead::Written written = asRead.write(db, Table, shown, elsewhere);
        // Deletions lower the number the next ID starts from, so it may meet IDs still in use; the
        // search above steps past them.
        known = std::max(0, known - written.deleted);
        transaction.commit();
    }
    grid = result;
    knownRows = known;
    return true;
}

} // namespace Personnel
