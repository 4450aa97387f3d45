#pragma once

#include "main/billing/BillingTables.h"
#include "shared/patients/ChangedElsewhere.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zdb {
class Database;
}

namespace zbilling {

// A patient's insurance, finance and credit-card companies
// (FinancialCompanies): one row per patient and company type, found by
// Patient ID and Type compared exactly. The insurance invoices, the claim
// form and the profiles read the rows as written here.
class FinancialCompaniesStore
{
public:
    // The six company types, in the grid's column order; also the Type texts.
    static const QStringList &companyTypes();
    // The captions of the 41 attribute rows (grid rows 0-40).
    static const QStringList &attributeCaptions();
    static constexpr int MaxNameLength = 25;

    // For each company type in order, the 41 attribute values of the
    // patient's row of that type as read (a NULL stays NULL); a type
    // without a row gives 41 empty texts. Of two rows of one type the later
    // one in table order is given.
    // readTexts (when given) receives, by type, the texts of the row shown
    // (zshared::RowAsRead::textsOf of every column), none for a type without one.
    static QList<QVariantList> load(zdb::Database &db, const QString &patientId,
                                    QList<QStringList> *readTexts = nullptr);

    // Writes each type whose company name (attribute 0) is not empty: the
    // first row of the patient and type is rewritten, or a row is added.
    // Types without a name are left as they are. One transaction. Returns
    // the number of companies written. unnamed (when given) receives the
    // types that were not written although something else of them was
    // filled in: the user typed a company without its name.
    // asRead (when given): by type, the row as the screen read it, so that
    // only what was typed there is written over what another workstation
    // stored meanwhile; elsewhere then gets the fields changed at both.
    static int save(zdb::Database &db, const QString &patientId, const QList<QVariantList> &companies,
                    QStringList *unnamed = nullptr, const QList<zshared::RowAsRead> *asRead = nullptr,
                    QList<zshared::FieldChangedElsewhere> *elsewhere = nullptr);
    // Whether a type's attributes hold anything but its name.
    static bool hasDetails(const QVariantList &attributes);

    struct Company
    {
        QString name;
        QString type;
    };
    // The patient's named companies in table order (a row without a name
    // is skipped), for choosing the company an invoice goes to.
    static QList<Company> companiesOf(zdb::Database &db, const QString &patientId);
};

} // namespace zbilling
