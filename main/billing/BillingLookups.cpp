/*
 * Reads patient, office and code rows from the database and turns them into texts and lists for
 * billing. The patient and office lookups take the first row found and give an empty result when
 * there is none. The code list walks its whole table, and the procedure list is built on top of
 * it. No result is kept here between calls.
 */
#include "main/billing/BillingLookups.h"

#include "main/shell/CEmployeeList.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/PlainText.h"

namespace zbilling {

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

QString defaultBillTo(zdb::Database &db, const QString &patientId)
{
    // An empty ID ends here, before any query, so it can't match a row whose ID is empty.
    if (patientId.isEmpty())
        return {};
    zdb::Recordset rows = db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), patientId);
    rows.moveFirst();
    if (rows.isEOF())
        return {};
    const auto text = [&](const char *column) { return rows.text(QLatin1String(column)); };
    QString billTo = text("LastName") + QStringLiteral(", ") + text("FirstName");
    // Last name "Doe", first name "Jane" and MI "A" give "Doe, Jane A."; without an MI the blank
    // and the full stop are both left out.
    if (!text("MI").isEmpty())
        billTo += QLatin1Char(' ') + text("MI") + QLatin1Char('.');
    // The separators are fixed: with city, state and zip code all empty, the last line still reads
    // ", , ".
    billTo += CrLf + text("HomeAddress") + CrLf + text("HomeAddressCity") + QStringLiteral(", ")
              + text("HomeAddressState") + QStringLiteral(", ") + text("HomeAddressZipCode");
    return billTo;
}

QString officeHeader(zdb::Database &db)
{
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    config.moveFirst();
    // Only the first Configuration row is used; a table without rows gives an empty header.
    if (config.isEOF())
        return {};
    QString header = config.text(QStringLiteral("OfficeName"));
    const QString address = config.text(QStringLiteral("OfficeAddress"));
    if (!address.isEmpty())
        header += CrLf + address;
    return header;
}

PatientName patientName(zdb::Database &db, const QString &patientId)
{
    if (patientId.isEmpty())
        return {};
    zdb::Recordset rows = db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), patientId);
    rows.moveFirst();
    if (rows.isEOF())
        return {};
    return {rows.text(QStringLiteral("LastName")), rows.text(QStringLiteral("MI")),
            rows.text(QStringLiteral("FirstName"))};
}

QList<CodeEntry> readCodeEntries(zdb::Database &db, const QString &table)
{
    QList<CodeEntry> entries;
    zdb::Recordset rows = db.openTable(table, QStringLiteral("Code"));
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        CodeEntry entry{ztext::withoutTrailingBlanks(rows.text(QStringLiteral("Code"))),
                        ztext::withoutTrailingBlanks(rows.text(QStringLiteral("Description")))};
        // Trailing blanks are already gone, so a row holding nothing but blanks counts as empty
        // here too.
        if (!entry.code.isEmpty() || !entry.description.isEmpty())
            entries.append(entry);
    }
    return entries;
}

QStringList procedureEntries(zdb::Database &db)
{
    QStringList entries;
    for (const CodeEntry &e : readCodeEntries(db, QStringLiteral("Procedures"))) {
        // When one part is empty, joining both without the separator yields just the other.
        // readCodeEntries has dropped rows with neither, so no entry comes out blank.
        if (!e.code.isEmpty() && !e.description.isEmpty())
            entries << e.code + QStringLiteral(" --  ") + e.description;
        else
            entries << e.code + e.description;
    }
    return entries;
}

QStringList chargeProviders(const CEmployeeList &staff)
{
    return staff.Names(CEmployeeList::Providers());
}

} // namespace zbilling
