/*
 * Reads the small shared data of the reports from the main database: the choice lists with the
 * office header, the number of patients, and patient names by identifier. Each of the three opens
 * the database for itself, and they differ in how a failure ends. The lists throw it on, the count
 * becomes 0, and the names stay empty so that a report can go on without them. PatientNames keeps
 * what it has read, so one object serves a whole report run with a single read.
 */
#include "marketing/reports/MarketingLookups.h"

#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/db/MatchingRows.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/ui/MessageBox.h"
#include "shared/suite/ReportFailure.h"


#include <exception>

namespace {

const QString Tab = QStringLiteral("\t");

// Needed because the name layouts put a blank before the middle initial even when there is none:
// "Smith, John " becomes "Smith, John". Leading blanks stay.
QString trimRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// "All", then TAB and each value of the column in query order; a NULL value
// adds nothing, any other (an empty text too) one item.
QString listOf(zdb::Database &db, const QString &sql, const QString &column)
{
    QString list = QStringLiteral("All");
    zdb::Recordset rs = db.query(sql);
    for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
        if (!rs.isNull(column))
            list += Tab + rs.text(column);
    return list;
}

} // namespace

QString MarketingLookups::staffName(const QString &last, const QString &first, const QString &mi)
{
    return trimRight(last + QStringLiteral(", ") + first + QLatin1Char(' ') + mi);
}

// Fills the members one after the other, each starting afresh, so a second call replaces the lists
// instead of adding to them.
void MarketingLookups::GetDataBaseSetup(const QString &dataFolder)
{
    try {
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));

        doctors = QStringLiteral("All");
        consultants = QStringLiteral("All");
        zdb::Recordset staff = db.query(QStringLiteral("SELECT * FROM Employees"));
        for (staff.moveFirst(); !staff.isEOF(); staff.moveNext()) {
            // Without a title the person cannot be placed in either list.
            if (staff.isNull(QStringLiteral("Title")))
                continue;
            // The whole title must match apart from letter case: "Surgeon" goes to the doctors,
            // "Assistant Surgeon" to neither list.
            const QString title = staff.text(QStringLiteral("Title")).toLower();
            const QString name = staffName(staff.text(QStringLiteral("Last Name")), staff.text(QStringLiteral("First Name")),
                                           staff.text(QStringLiteral("MI")));
            if (title == QLatin1String("doctor") || title == QLatin1String("surgeon")
                || title == QLatin1String("anesthesiologist"))
                doctors += Tab + name;
            else if (title == QLatin1String("consultant"))
                consultants += Tab + name;
        }

        // Sorted as the office's lists were always shown: without regard to
        // letter case.
        offices = listOf(db, QStringLiteral("SELECT * FROM Office"), QStringLiteral("Types"));
        consultationReasons = listOf(
            db, QStringLiteral("SELECT * FROM ConsultationReason ORDER BY Description COLLATE NOCASE ASC"),
            QStringLiteral("Description"));
        referrals = listOf(db, QStringLiteral("SELECT * FROM Referrals ORDER BY Source COLLATE NOCASE ASC"),
                           QStringLiteral("Source"));
        statuses = listOf(db, QStringLiteral("SELECT * FROM Status ORDER BY Description COLLATE NOCASE ASC"),
                          QStringLiteral("Description"));
        visitTypes = listOf(db, QStringLiteral("SELECT * FROM VisitType ORDER BY Type COLLATE NOCASE ASC"),
                            QStringLiteral("Type"));

        // Cleared first, so that without a Configuration row the header is empty rather than left
        // from an earlier call. Only the first row counts.
        officeHeader.clear();
        zdb::Recordset config = db.query(QStringLiteral("SELECT * FROM Configuration"));
        config.moveFirst();
        if (!config.isEOF()) {
            const QString name = config.text(QStringLiteral("OfficeName"));
            const QString address = config.text(QStringLiteral("OfficeAddress"));
            officeHeader = name;
            // The line break comes only with an address, so a name alone leaves no blank second
            // line.
            if (!address.isEmpty())
                officeHeader += QStringLiteral("\r\n") + address;
        }
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in GetDataBaseSetup"),
                               QStringLiteral("Unhandle exceptions - Error in GetDataBaseSetup-"));
        throw;
    }
}

// A result of 0 stands for an empty table as well as for a failure; the failure is shown here and
// not thrown on.
int CountPatients(const QString &dataFolder)
{
    try {
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset rs = db.query(QStringLiteral("SELECT count(*) FROM PatientInformation"));
        rs.moveFirst();
        return rs.isEOF() ? 0 : rs.value(0).toInt();
    } catch (const std::exception &e) {
        zshared::ReportFailure(e, QStringLiteral("Error in Getting count"), QStringLiteral("Error in Getting count"));
    }
    return 0;
}

// The SQL expression in load() puts names together in the same layout, so the two must be changed
// together.
QString PatientNames::patientName(const QString &last, const QString &first, const QString &mi)
{
    return trimRight(last + QStringLiteral(", ") + first + QLatin1Char(' ') + mi);
}

// Fills the map with either the wanted patients or all of them. The name expression wraps each
// part in coalesce because joining a NULL in SQL makes the whole text NULL, so a missing initial
// would otherwise lose the name.
void PatientNames::load()
{
    // Set before the reading, so that a failure is not tried again, with its message, for every
    // further row of the report.
    m_loaded = true;
    try {
        zdb::Database db = zdb::Database::open(m_dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        // The name is put together by the database: one text a patient
        // instead of three.
        const QString name = QStringLiteral("coalesce(LastName, '') || ', ' || coalesce(FirstName, '') || ' ' || "
                                            "coalesce(MI, '')");
        // The first row of an identifier is the one a look-up finds.
        const auto keep = [this](const QString &key, const zdb::RowReader &row) {
            if (!m_names.contains(key))
                m_names.insert(key, trimRight(row.text(0)));
        };
        // Both ways must store the case-folded identifier as key, since GetPatientName folds what
        // it looks up.
        if (m_onlyWanted) {
            // Only the patients asked for, through the identifier's indexes:
            // a report's time follows the patients it lists, not the office.
            zdb::MatchingRows rows(db, QStringLiteral("PatientInformation"), QStringLiteral("ID"), m_wanted, name);
            while (rows.next())
                keep(rows.key(), rows.row());
        } else {
            // In rowid order, so that of several rows with one identifier the lowest rowid gives
            // the name. Rows without an identifier are passed over.
            zdb::RowReader rows(db, QStringLiteral("SELECT %1, ID FROM PatientInformation ORDER BY rowid").arg(name));
            while (rows.next())
                if (!rows.isNull(1))
                    keep(zdb::foldCase(rows.text(1)), rows);
        }
    } catch (const std::exception &e) {
        // Drops the names read before the failure, so the report shows no names at all rather than
        // a chance few.
        m_names.clear();
        zshared::ReportFailure(e, QStringLiteral("Error in Getting name"), QStringLiteral("Error in Getting name"));
    }
}

// The first identifier that is not empty triggers the read; a run without such identifiers never
// opens the database. If the object was made with a list, an identifier outside it gives an empty
// name even when the patient exists.
QString PatientNames::GetPatientName(const QVariant &identifier)
{
    if (!identifier.isValid() || identifier.isNull())
        return QString();
    const QString id = identifier.toString();
    if (id.isEmpty())
        return QString();
    if (!m_loaded)
        load();
    return m_names.value(zdb::foldCase(id));
}
