/*
 * Loads and saves the companies that pay for a patient, one table row for each of six fixed types.
 * The position in the type list is the common key: the loaded companies, their texts as read and
 * the lists given to save all use it. Within a company the attributes stand in the order of the
 * table's columns from CompanyFirstAttribute on, with the name first. A screen loads, lets the
 * user edit, and hands the lists back in the same order to be saved in one transaction. A separate
 * query lists just the named companies with their types.
 */
#include "main/billing/FinancialCompaniesStore.h"

#include "shared/patients/RemovedPatients.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace zbilling {

namespace {

const QString PatientIdColumn = QStringLiteral("Patient ID");
const QString TypeColumn = QStringLiteral("Type");

// A type without a row shows as a full set of empty texts, so callers can index each attribute
// without asking whether a row was found.
QVariantList emptyAttributes()
{
    return QVariantList(CompanyAttributeCount, QString());
}

} // namespace

// These texts are also what the Type column stores, and the rows are matched by them exactly.
// Changing a text would leave the rows stored under the old one unfound; changing the order would
// change which company each position means.
const QStringList &FinancialCompaniesStore::companyTypes()
{
    static const QStringList types{QStringLiteral("Primary Insurance"),   QStringLiteral("Secondary Insurance"),
                                   QStringLiteral("Primary Financial"),   QStringLiteral("Secondary Financial"),
                                   QStringLiteral("Primary Credit Card"), QStringLiteral("Secondary Credit Card")};
    return types;
}

// The position of a caption is the position of its attribute, so an entry may be added or moved
// only together with the table's columns. The first is the company name, which save requires.
const QStringList &FinancialCompaniesStore::attributeCaptions()
{
    static const QStringList captions{QStringLiteral("Company Name"),
                                      QStringLiteral("Company Address"),
                                      QStringLiteral("Company Phone"),
                                      QStringLiteral("Company Fax"),
                                      QStringLiteral("Company Email"),
                                      QStringLiteral("Pre-Cert Phone"),
                                      QStringLiteral("Pre-Cert Fax"),
                                      QStringLiteral("Account Rep"),
                                      QStringLiteral("Insured Name"),
                                      QStringLiteral("Insured Address"),
                                      QStringLiteral("Insured City"),
                                      QStringLiteral("Insured State"),
                                      QStringLiteral("Insured ZipCode"),
                                      QStringLiteral("Insured Phone"),
                                      QStringLiteral("Insured Fax"),
                                      QStringLiteral("Insured SSN"),
                                      QStringLiteral("Insured DOB"),
                                      QStringLiteral("Insured Sex"),
                                      QStringLiteral("Relationship to Patient"),
                                      QStringLiteral("Insured Policy#"),
                                      QStringLiteral("Insured Group#"),
                                      QStringLiteral("Insured Plan#"),
                                      QStringLiteral("Insured ID#"),
                                      QStringLiteral("Insurance Plan Name"),
                                      QStringLiteral("Another Health Plan?"),
                                      QStringLiteral("Insured Employer"),
                                      QStringLiteral("Insured Employer\nAddress"),
                                      QStringLiteral("Insured Employer Phone"),
                                      QStringLiteral("Coverage in Effect Date"),
                                      QStringLiteral("Termination Date"),
                                      QStringLiteral("Individual Deductible"),
                                      QStringLiteral("Individual Deductible met?"),
                                      QStringLiteral("Family Deductible"),
                                      QStringLiteral("Family Deductible met?"),
                                      QStringLiteral("Maximum out of Pocket"),
                                      QStringLiteral("Life time Maximum"),
                                      QStringLiteral("Provider in Network"),
                                      QStringLiteral("Out of Network Benefit"),
                                      QStringLiteral("Covered Benefit Payable@"),
                                      QStringLiteral("Provider paid %"),
                                      QStringLiteral("Facility Paid %")};
    return captions;
}

QList<QVariantList> FinancialCompaniesStore::load(zdb::Database &db, const QString &patientId,
                                                  QList<QStringList> *readTexts)
{
    QList<QVariantList> companies(companyTypes().size(), emptyAttributes());
    // Sized to the six types before the check for a patient, so position c is valid even when
    // nothing is read; a type without a row keeps an empty list.
    if (readTexts)
        *readTexts = QList<QStringList>(companyTypes().size());
    if (patientId.isEmpty())
        return companies;
    const QStringList &names = financialCompaniesColumns();
    zdb::Recordset rows = db.findRows(FinancialCompaniesTable, PatientIdColumn, patientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        // The lookup may bring rows whose identifier differs in letter case; only the exact one
        // belongs to this patient.
        if (rows.text(PatientIdColumn) != patientId)
            continue;
        // "Secondary Insurance" gives position 1 and fills the second company. A type that is not
        // in the list gives -1, and the row is passed over.
        const qsizetype type = companyTypes().indexOf(rows.text(TypeColumn));
        if (type < 0)
            continue;
        // A later row of the same type overwrites all attributes of an earlier one, which is why
        // save has to pick the last row as well.
        QVariantList &attributes = companies[type];
        for (int a = 0; a < CompanyAttributeCount; ++a) {
            const QString &column = names.at(CompanyFirstAttribute + a);
            // A column the table does not have yields a NULL attribute, which keeps the later ones
            // at their positions.
            attributes[a] = rows.hasColumn(column) ? rows.value(column) : QVariant();
        }
        // Taken from the same row as the attributes and replaced together with them, so save
        // compares against the row that was shown.
        if (readTexts)
            (*readTexts)[type] = zshared::RowAsRead::textsOf(rows, names);
    }
    return companies;
}

// Starts at 1 to leave out the name; blanks alone do not count. Save uses it to tell an unused
// type from one filled in without a name.
bool FinancialCompaniesStore::hasDetails(const QVariantList &attributes)
{
    for (qsizetype a = 1; a < attributes.size(); ++a)
        if (!attributes.at(a).toString().trimmed().isEmpty())
            return true;
    return false;
}

int FinancialCompaniesStore::save(zdb::Database &db, const QString &patientId, const QList<QVariantList> &companies,
                                  QStringList *unnamed, const QList<zshared::RowAsRead> *asRead,
                                  QList<zshared::FieldChangedElsewhere> *elsewhere)
{
    if (unnamed)
        unnamed->clear();
    int written = 0;
    zdb::Transaction transaction(db);
    // A patient deleted at another workstation gets no companies, nor does
    // a screen without a patient.
    zshared::RequirePatient(db, patientId);
    // The shorter list sets the end: missing companies are left untouched and entries beyond the
    // six types are ignored.
    for (qsizetype c = 0; c < companies.size() && c < companyTypes().size(); ++c) {
        QVariantList attributes = companies.at(c);
        // Pads a short list with NULLs or cuts a long one, so the values below match the table's
        // columns in number.
        attributes.resize(CompanyAttributeCount);
        // Without a name nothing is written for the type, and a row already stored for it stays as
        // it is: an emptied name does not delete the company. If other attributes are filled in,
        // the type is reported in unnamed so the user can be told.
        if (attributes.at(0).toString().isEmpty()) {
            if (unnamed && hasDetails(attributes))
                unnamed->append(companyTypes().at(c));
            continue;
        }
        const QString &type = companyTypes().at(c);
        // Identifier and type go before the attributes, in the order of financialCompaniesColumns;
        // both writing an existing row and adding a new one rely on that.
        const QVariantList values = QVariantList{patientId, type} + attributes;
        // Of two rows of one type the later one is what load shows, so it
        // is the one the save writes: what was typed over it is stored.
        const auto isOfType = [&](const zdb::Recordset &row) {
            return row.text(PatientIdColumn) == patientId && row.text(TypeColumn) == type;
        };
        // The first pass only counts the matching rows, as the last one cannot be known before the
        // end is reached.
        int matches = 0;
        zdb::Recordset rows = db.findRows(FinancialCompaniesTable, PatientIdColumn, patientId);
        for (rows.moveFirst(); !rows.isEOF(); rows.moveNext())
            if (isOfType(rows))
                ++matches;
        int seen = 0;
        // The second pass writes when the running count reaches the total: with two rows of the
        // type the first makes seen 1 and is passed, the second makes it 2 and is written. The
        // loop then ends, and with no match it does not start.
        for (rows.moveFirst(); !rows.isEOF() && seen < matches; rows.moveNext()) {
            if (isOfType(rows) && ++seen == matches) {
                // Without asRead, or when its list is shorter than this position, an empty
                // RowAsRead is used.
                const zshared::RowAsRead read = asRead ? asRead->value(c) : zshared::RowAsRead();
                read.write(rows, financialCompaniesColumns(), values, elsewhere);
            }
        }
        // Only a type without a row gets a new one, so saving again does not add a second.
        if (matches == 0)
            db.addRow(FinancialCompaniesTable, financialCompaniesColumns(), values);
        ++written;
    }
    // Reached only when every company went through; an exception on the way leaves before it, so
    // no part of the set is stored.
    transaction.commit();
    return written;
}

// Unlike load this returns the rows in the order found: two rows of one type both appear, a type
// outside the six is kept, and rows without a name are left out.
QList<FinancialCompaniesStore::Company> FinancialCompaniesStore::companiesOf(zdb::Database &db,
                                                                             const QString &patientId)
{
    QList<Company> companies;
    if (patientId.isEmpty())
        return companies;
    zdb::Recordset rows = db.findRows(FinancialCompaniesTable, PatientIdColumn, patientId);
    for (rows.moveFirst(); !rows.isEOF(); rows.moveNext()) {
        if (rows.text(PatientIdColumn) != patientId)
            continue;
        const QString name = rows.text(QStringLiteral("Company Name"));
        if (!name.isEmpty())
            companies.append({name, rows.text(TypeColumn)});
    }
    return companies;
}

} // namespace zbilling
