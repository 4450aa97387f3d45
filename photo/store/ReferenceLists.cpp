/*
 * Reads the doctor and procedure lists from the main database and writes edited procedures back.
 * Each call that touches the data opens the database anew, so no list is cached between calls. The
 * two loading functions run inside one wrapper that tells a failure and throws it on, while the
 * procedures dialog's pair differs: its read tells a failure itself, its write leaves that to the
 * caller. What that read returned has to be kept unedited, because the write needs it as the
 * baseline beside the edited list.
 */
#include "photo/store/ReferenceLists.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/patients/TableAsRead.h"
#include "shared/suite/ReportFailure.h"

#include <QHash>
#include <QSet>

#include <array>

namespace ReferenceLists {

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");

// Returns whatever work returns. A failure is told first and the same exception then goes on, so
// callers get no half-built list and still have to catch. Exceptions not derived from
// std::exception pass through untold.
template<typename Work>
auto reported(const QString &dbMessage, const QString &otherMessage, Work &&work)
{
    try {
        return std::forward<Work>(work)();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, dbMessage, otherMessage);
        throw;
    }
}

// Steps back from the end over blanks; a text of blanks only comes out empty. Leading blanks stay.
QString trimmedRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// SaveProcedures hands these to the write with one empty string for each, so the values follow the
// length of this list.
const QStringList ExtraCodes{QStringLiteral("Code1"), QStringLiteral("Code2"), QStringLiteral("Code3"),
                             QStringLiteral("Code4"), QStringLiteral("Code5")};

} // namespace

const zshared::StaffList &Doctors()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const zshared::StaffList list{QStringLiteral("doctor"),
                                         {QStringLiteral("Doctor"), QStringLiteral("Surgeon")},
                                         zshared::SuiteProgram::Photo};
    return list;
}

DoctorList LoadDoctors(const QString &dataFolder)
{
    return reported(QStringLiteral("Error in Employee data base (MainView)"),
                    QStringLiteral("Unhandle exceptions - Error in Employee data base (MainView)-"), [&] {
                        DoctorList list;
                        zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
                        zdb::Recordset rs = db.openTable(QStringLiteral("Employees"));
                        // An empty table gives no rows at all. Staff without a doctor or surgeon
                        // gives the single row "All Doctors" and haveDoctors stays false.
                        if (rs.isEmpty())
                            return list;
                        list.rows << QStringLiteral("All Doctors");
                        const QStringList titles = Doctors().lookedFor();
                        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
                            // Only the employee's title is lowered here, so an entry of titles has
                            // to be in lower case to match.
                            if (!titles.contains(rs.text(QStringLiteral("Title")).toLower()))
                                continue;
                            // The blank before MI is added even when MI is empty: "Last, First "
                            // is then cut to "Last, First".
                            list.rows << trimmedRight(rs.text(QStringLiteral("Last Name")) + QStringLiteral(", ")
                                                      + rs.text(QStringLiteral("First Name")) + QLatin1Char(' ')
                                                      + rs.text(QStringLiteral("MI")));
                            list.haveDoctors = true;
                        }
                        return list;
                    });
}

QStringList LoadProcedures(const QString &dataFolder)
{
    return reported(QStringLiteral("Unhandle exceptions - building the procedure list (MainView)"),
                    QStringLiteral("Unhandle exceptions - building the procedure list (MainView)"), [&] {
                        // The first row is there before the table is read, so a table without
                        // usable descriptions still gives "All Procedures".
                        QStringList rows{QStringLiteral("All Procedures")};
                        QSet<QString> seen;
                        zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
                        zdb::Recordset rs = db.openTable(QStringLiteral("Procedures"), QStringLiteral("Code"));
                        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext()) {
                            if (rs.isNull(QStringLiteral("Description")))
                                continue;
                            const QString description = rs.text(QStringLiteral("Description"));
                            if (description.isEmpty() || seen.contains(description))
                                continue;
                            // The text goes in as stored, before trimming, just as the check above
                            // looks it up. Of equal descriptions the first in Code order is kept.
                            seen.insert(description);
                            rows << trimmedRight(description);
                        }
                        return rows;
                    });
}

QList<Procedure> ReadProcedures(const QString &dataFolder, const zshared::RoutineTexts &failure)
{
    try {
        QList<Procedure> procedures;
        zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
        zdb::Recordset rs = db.openTable(QStringLiteral("Procedures"), QStringLiteral("Code"));
        // Unlike LoadProcedures, this keeps rows with empty or repeated descriptions:
        // SaveProcedures goes by code and needs every row as its baseline.
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
            procedures.append({rs.text(QStringLiteral("Code")), rs.text(QStringLiteral("Description"))});
        return procedures;
    } catch (const std::exception &e) {
        zshared::ReportReadFailure(e, failure, QStringLiteral("The procedure list"), zshared::OpenTheWindowAgain());
        throw;
    }
}

void SaveProcedures(const QString &dataFolder, const QList<Procedure> &read, const QList<Procedure> &procedures,
                    QList<zshared::FieldChangedElsewhere> *elsewhere)
{
    const QStringList columns{QStringLiteral("Code"), QStringLiteral("Description")};
    zshared::TableAsRead asRead(columns);
    for (const Procedure &p : read)
        asRead.addRead({p.code, p.description}, {p.code, p.description});
    QList<QVariantList> rows;
    for (const Procedure &p : procedures)
        rows.append({p.code, p.description});
    zdb::Database db = zdb::Database::open(dataFolder, MainDatabase);
    // An exception from the write skips the commit below and leaves the function with the
    // transaction uncommitted.
    zdb::Transaction transaction(db);
    // Over the table as stored now, each procedure by its code: a procedure
    // another workstation added meanwhile stays, and a code keeps its Code1
    // to Code5; a new one has them empty.
    asRead.write(db, QStringLiteral("Procedures"), rows, elsewhere, ExtraCodes,
                 QVariantList(ExtraCodes.size(), QStringLiteral("")));
    transaction.commit();
}

} // namespace ReferenceLists
