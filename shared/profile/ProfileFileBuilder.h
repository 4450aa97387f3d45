#pragma once

#include "shared/profile/ProfileFile.h"

namespace zdb {
class Database;
class Recordset;
} // namespace zdb

namespace zshared {

// Fills a profile record from the main database the way every writer of
// profile files does (the main program's profile print, the scheduler's
// profile view), so that both write the same bytes for the same patient.
class ProfileFileBuilder
{
public:
    // The record of one patient: type text "Zenta Profile   ", slots 0 to
    // 27 from the PatientInformation row whose ID equals patientId exactly
    // (letter case included), and the insurance blocks from the patient's
    // FinancialCompanies rows. A patient that is not found leaves the patient
    // part empty. Throws zdb::DbError.
    static ProfileFile forPatient(zdb::Database &db, const QString &patientId);

    // Slots 0 to 27 from the current row of a PatientInformation recordset;
    // empty and NULL columns leave their slot empty.
    static void setPatient(ProfileFile &record, const zdb::Recordset &row);

    // Adds the current row of a FinancialCompanies recordset when its Type is
    // exactly "Primary Insurance" or "Secondary Insurance": each non-empty
    // column goes into its slot of that block, so a later row of the same type
    // overwrites column by column. Returns false (and changes nothing) for
    // rows of other types.
    static bool applyInsurance(ProfileFile &record, const zdb::Recordset &row);

    // Every row of a FinancialCompanies recordset through applyInsurance; each
    // row taken also puts its non-empty columns into the printed sheet's list,
    // at primaryBase + 1.. for the primary insurance, secondaryBase + 1.. for
    // the secondary one.
    static void applyInsuranceRows(ProfileFile &record, QStringList &sheet, zdb::Recordset &companies,
                                   int primaryBase, int secondaryBase);
};

} // namespace zshared
