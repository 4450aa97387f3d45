/*
 * Moves the claim form setup between the struct's fields and the one row of its table. Load and
 * Save both go through columnNames(), so a column's text is written in one place; Column gives
 * Load its position in that list, while Save relies on the list's order alone. Load merges the row
 * over what the fields already hold, whereas Save overwrites all twelve columns.
 */
#include "main/billing/HCFASettings.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace {

// Positions in columnNames(), counted from 0: FederalTaxId is 2 and so reads m_str25FederalTaxID.
// A column inserted in one list must go to the same place in the other, and in Save's values.
enum Column {
    PatientSignature,
    InsuredSignature,
    FederalTaxId,
    PhysicianSignature,
    Facility,
    BillingPhysician,
    Pin,
    Group,
    TaxIdSsn,
    TaxIdEin,
    XMargin,
    YMargin,
};

} // namespace

const QStringList &HCFASettings::columnNames()
{
    static const QStringList names = {
        QStringLiteral("m_str12PatientSignature"),
        QStringLiteral("m_str13InsuredSignature"),
        QStringLiteral("m_str25FederalTaxID"),
        QStringLiteral("m_str31Signature"),
        QStringLiteral("m_str32FacultyNameAddress"),
        QStringLiteral("m_str33PhysicianNameAddress"),
        QStringLiteral("m_str33PIN"),
        QStringLiteral("m_str33GBP"),
        QStringLiteral("m_n25FedTaxID_SSN"),
        QStringLiteral("m_n25FedTaxID_EIN"),
        QStringLiteral("m_dXMargin"),
        QStringLiteral("m_dYMargin"),
    };
    return names;
}

bool HCFASettings::Load(zdb::Database &db)
{
    zdb::Recordset row = db.openTable(table());
    row.moveFirst();
    if (row.isEOF())
        return false;
    const auto given = [&row](Column c) {
        const QString &name = columnNames().at(c);
        return !row.isNull(name) && !row.text(name).isEmpty();
    };
    const auto text = [&](Column c, QString &field) {
        if (given(c))
            field = row.text(columnNames().at(c));
    };
    text(PatientSignature, m_str12PatientSignature);
    text(InsuredSignature, m_str13InsuredSignature);
    text(FederalTaxId, m_str25FederalTaxID);
    text(PhysicianSignature, m_str31Signature);
    text(Facility, m_str32FacultyNameAddress);
    text(BillingPhysician, m_str33PhysicianNameAddress);
    text(Pin, m_str33PIN);
    text(Group, m_str33GBP);
    if (given(TaxIdSsn))
        m_n25FedTaxID_SSN = row.value(columnNames().at(TaxIdSsn)).toInt();
    if (given(TaxIdEin))
        m_n25FedTaxID_EIN = row.value(columnNames().at(TaxIdEin)).toInt();
    if (given(XMargin))
        m_dXMargin = row.value(columnNames().at(XMargin)).toDouble();
    if (given(YMargin))
        m_dYMargin = row.value(columnNames().at(YMargin)).toDouble();
    return true;
}

void HCFASettings::Save(zdb::Database &db) const
{
    // Save edits the row it finds and never adds one, so an empty table has to stop it before
    // setValues.
    zdb::Recordset row = db.openTable(table());
    row.moveFirst();
    if (row.isEOF())
        throw zdb::DbError(zdb::DbError::NoCurrentRecord,
                           QStringLiteral("The table HCFA has no row for the claim form setup."));
    // Values pair with columnNames() by position; swapping two of the same kind, such as the SSN
    // and EIN flags, would still compile and store them in each other's column.
    row.setValues(columnNames(), {m_str12PatientSignature, m_str13InsuredSignature, m_str25FederalTaxID,
                                  m_str31Signature, m_str32FacultyNameAddress, m_str33PhysicianNameAddress, m_str33PIN,
                                  m_str33GBP, m_n25FedTaxID_SSN, m_n25FedTaxID_EIN, m_dXMargin, m_dYMargin});
    row.update();
}
