/*
 * Copies a patient's database rows into the numbered slots of a ProfileFile: the patient row fills
 * the slots from 0, and an insurance row fills the block its Type selects. forPatient runs its own
 * two queries, while applyInsuranceRows walks a recordset the caller supplies and fills the
 * printed sheet alongside. Both pass their rows through applyInsurance, so the block choice and
 * the overwriting rule stay the same.
 */
#include "shared/profile/ProfileFileBuilder.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace zshared {

ProfileFile ProfileFileBuilder::forPatient(zdb::Database &db, const QString &patientId)
{
    ProfileFile record;
    record.setTypeText(ProfileFile::typeTextFull());

    // Identifiers are compared exactly: two patients whose identifiers differ
    // only in letter case are two patients.
    zdb::Recordset patient = db.query(
        QStringLiteral("SELECT * FROM \"PatientInformation\" WHERE \"ID\" = ? ORDER BY \"ID\" ASC"),
        {patientId});
    if (!patient.isEOF())
        setPatient(record, patient);

    // The order decides the result: of two rows with the same Type, the later one wins in each
    // column it fills.
    zdb::Recordset companies = db.query(
        QStringLiteral("SELECT * FROM \"FinancialCompanies\" WHERE \"Patient ID\" = ? ORDER BY _rowid_"),
        {patientId});
    for (companies.moveFirst(); !companies.isEOF(); companies.moveNext())
        applyInsurance(record, companies);
    return record;
}

void ProfileFileBuilder::setPatient(ProfileFile &record, const zdb::Recordset &row)
{
    const QStringList &columns = ProfileFile::patientColumns();
    for (int s = 0; s < ProfileFile::PatientSlots; ++s)
        record.setSlot(s, row.text(columns.at(s)));
}

bool ProfileFileBuilder::applyInsurance(ProfileFile &record, const zdb::Recordset &row)
{
    const QString type = row.text(QStringLiteral("Type"));
    int base;
    if (type == ProfileFile::primaryInsuranceType())
        base = ProfileFile::PrimaryBase;
    else if (type == ProfileFile::secondaryInsuranceType())
        base = ProfileFile::SecondaryBase;
    else
        return false;
    const QStringList &columns = ProfileFile::insuranceColumns();
    // Block slots count from 1 but the column list from 0, so the first column, at(0), lands in
    // base + 1.
    for (int c = 1; c <= ProfileFile::InsuranceColumns; ++c) {
        const QString value = row.text(columns.at(c - 1));
        if (!value.isEmpty())
            record.setSlot(base + c, value);
    }
    return true;
}

void ProfileFileBuilder::applyInsuranceRows(ProfileFile &record, QStringList &sheet, zdb::Recordset &companies,
                                            int primaryBase, int secondaryBase)
{
    const QStringList &columns = ProfileFile::insuranceColumns();
    for (companies.moveFirst(); !companies.isEOF(); companies.moveNext()) {
        if (!applyInsurance(record, companies))
            continue;
        const int base =
            companies.text(QStringLiteral("Type")) == ProfileFile::primaryInsuranceType() ? primaryBase : secondaryBase;
        // Entries are assigned by index, not appended, so the caller's sheet must already reach
        // base + InsuranceColumns.
        for (int c = 1; c <= ProfileFile::InsuranceColumns; ++c) {
            const QString value = companies.text(columns.at(c - 1));
            if (!value.isEmpty())
                sheet[base + c] = value;
        }
    }
}

} // namespace zshared
