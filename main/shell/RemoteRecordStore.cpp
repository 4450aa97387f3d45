#include "main/shell/RemoteRecordStore.h"

#include "main/shell/CHalvexApp.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "shared/patients/PatientRecords.h"
#include "shared/suite/ReportFailure.h"

#include <QDateTime>

using zshared::ProfileFile;

namespace {
const QString CompanyTable = QStringLiteral("FinancialCompanies");

// The benefit columns of FinancialCompanies that a profile does not carry;
// a new row gets them as empty text.
const QStringList &benefitColumns()
{
    static const QStringList columns = {
        QStringLiteral("Coverage in Effect Date"), QStringLiteral("Termination Date"),
        QStringLiteral("Individual Deductible"), QStringLiteral("Individual Deductible met"),
        QStringLiteral("Family Deductible"), QStringLiteral("Family Deductible met"),
        QStringLiteral("Maximum out of Pocket"), QStringLiteral("Life time Maximun"),
        QStringLiteral("Provider in Network"), QStringLiteral("Out of Network Benefit"),
        QStringLiteral("Covered Benefit Payable"), QStringLiteral("Provider paid"),
        QStringLiteral("Facility Paid"),
    };
    return columns;
}

// The patient form stores "no number" as the blank mask "   -  -    ": such a
// number is no number, or every patient without one would be a duplicate.
bool isNoNumber(const QString &ssn)
{
    for (const QChar ch : ssn)
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('-'))
            return false;
    return true;
}

// Empty fields are stored as empty text, never as NULL: readers of the
// tables tell the two apart.
QString stored(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// The patient the record names, as the duplicate rules compare it.
zshared::PatientRecords::Identity identity(const ProfileFile &record)
{
    const QString ssn = record.slot(ProfileFile::SocialSecuritySlot);
    return {record.slot(ProfileFile::LastNameSlot), record.slot(ProfileFile::MiSlot),
            record.slot(ProfileFile::FirstNameSlot), record.slot(ProfileFile::DateOfBirthSlot),
            isNoNumber(ssn) ? QString() : ssn};
}

// A new patient from outside: a number no row holds does not spare the
// names their test.
const zshared::PatientRecords::CheckScope RemoteScope{QString(), true};

void addCompanyRow(zdb::Database &db, const QString &patientId, const ProfileFile &record, int base)
{
    QStringList columns{QStringLiteral("Patient ID")};
    QVariantList values{patientId};
    const QStringList &insurance = ProfileFile::insuranceColumns();
    for (int c = 1; c <= ProfileFile::InsuranceColumns; ++c) {
        columns << insurance.at(c - 1);
        values << stored(record.slot(base + c));
    }
    for (const QString &column : benefitColumns()) {
        columns << column;
        values << stored(QString());
    }
    db.addRow(CompanyTable, columns, values);
}
} // namespace

QString RemoteRecordStore::add(const QString &dataFolder, const ProfileFile &record, const QString &note,
                               QWidget *parent, const QDate &entryDate, bool *failed)
{
    if (failed)
        *failed = false;
    try {
        zdb::Database db = zdb::Database::open(dataFolder, QLatin1String(CHalvexApp::MainDatabaseFile));
        using zshared::PatientRecords;
        const PatientRecords::Identity typed = identity(record);
        if (!typed.lastName.isEmpty()
            && PatientRecords::CheckDuplicates(
                   db, typed, PatientRecords::Identity(), PatientRecords::ContinueQuestion(), nullptr,
                   PatientRecords::CheckScope{RemoteScope.ownId, RemoteScope.namesAfterNewSsn, failed != nullptr})
                   != PatientRecords::GoOn)
            return {};

        QVariantList values{QString()};
        for (int s = 1; s < ProfileFile::PatientSlots; ++s)
            values << stored(record.slot(s));
        values << QDateTime(entryDate, QTime(0, 0)) << stored(note);

        // The identifier is taken, and the duplicate rules run again, in the
        // transaction that writes the rows: a failed add leaves neither a
        // row nor a raised counter behind, an identifier is never given to
        // two patients, and a patient stored meanwhile at another
        // workstation is not stored twice.
        QString problem;
        QString patientId;
        {
            zdb::Transaction transaction(db);
            patientId = PatientRecords::Insert(db, values, &problem, PatientRecords::Identity(), RemoteScope);
            if (!patientId.isEmpty()) {
                if (record.kind() != ProfileFile::Kind::WebForm) {
                    addCompanyRow(db, patientId, record, ProfileFile::PrimaryBase);
                    addCompanyRow(db, patientId, record, ProfileFile::SecondaryBase);
                }
                transaction.commit();
            }
        }
        // Told once the transaction has ended: no other workstation's save
        // waits while the user reads why.
        if (patientId.isEmpty())
            zui::messageBox(problem, zui::MbOk, {}, parent);
        return patientId;
    } catch (const std::exception &error) {
        if (failed) {
            *failed = true;
            zshared::ReportNotSaved(error,
                                    {QStringLiteral("Error in Add remote record"),
                                     QStringLiteral("Unhandle exceptions - Add remote record -")},
                                    QStringLiteral("The patient"), parent, QStringLiteral("Add to database"));
        } else {
            zshared::ReportFailure(error, QStringLiteral("Error in Add remote record"),
                                   QStringLiteral("Unhandle exceptions - Add remote record -"), 1000, parent);
        }
    }
    return {};
}
