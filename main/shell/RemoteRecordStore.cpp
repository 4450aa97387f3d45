#include "main/shell/RemoteRecordStore.h"

#include "main/shell/CHalvexApp.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "shared/patients/PatientIdentifier.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>
#include <QDateTime>

using zshared::ProfileFile;

namespace {
const QString PatientTable = QStringLiteral("PatientInformation");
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

// A stored value equals the record's exactly; a NULL cell equals nothing.
bool same(const zdb::Recordset &row, const QString &column, const QString &value)
{
    return !row.isNull(column) && row.text(column) == value;
}

enum class Check { Clear, Refused };

Check checkDuplicates(zdb::Database &db, const ProfileFile &record, QWidget *parent)
{
    zdb::Recordset patients = db.openTable(PatientTable, QStringLiteral("LastName"));
    if (patients.isEmpty())
        return Check::Clear;

    const QString ssn = record.slot(ProfileFile::SocialSecuritySlot);
    if (!isNoNumber(ssn) && patients.find(QStringLiteral("SocialSecurityNumber"), ssn)) {
        zui::messageBox(QStringLiteral("A record with the same social security number already exists"),
                        zui::MbOk | zui::MbIconExclamation, {}, parent);
        return Check::Refused;
    }

    const QString last = record.slot(ProfileFile::LastNameSlot);
    if (last.isEmpty())
        return Check::Clear;
    const QString mi = record.slot(ProfileFile::MiSlot);
    const QString first = record.slot(ProfileFile::FirstNameSlot);
    const QString dob = record.slot(ProfileFile::DateOfBirthSlot);
    const QString lastColumn = QStringLiteral("LastName");

    patients.moveFirst();
    for (bool hit = patients.find(lastColumn, last); hit; hit = patients.find(lastColumn, last, true)) {
        if (same(patients, QStringLiteral("MI"), mi) && same(patients, QStringLiteral("FirstName"), first)
            && same(patients, QStringLiteral("DateofBirth"), dob)) {
            zui::messageBox(QStringLiteral("A record with the same Last, first, MI and DOB already exists"),
                            zui::MbOk | zui::MbIconExclamation, {}, parent);
            return Check::Refused;
        }
    }
    patients.moveFirst();
    for (bool hit = patients.find(lastColumn, last); hit; hit = patients.find(lastColumn, last, true)) {
        if (same(patients, QStringLiteral("FirstName"), first)
            && same(patients, QStringLiteral("DateofBirth"), dob)) {
            QApplication::beep();
            const int answer = zui::messageBox(
                QStringLiteral("A record with the same Last, first,and DOB already exists.\n"
                               "The new record is only different in MI.\nDo you wish to continue ?"),
                zui::MbYesNo | zui::MbIconQuestion, {}, parent);
            return answer == zui::IdYes ? Check::Clear : Check::Refused;
        }
    }
    return Check::Clear;
}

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

QString RemoteRecordStore::add(const QString &dataFolder, const ProfileFile &record,
                               const QString &note, QWidget *parent, const QDate &entryDate)
{
    try {
        zdb::Database db = zdb::Database::open(dataFolder, QLatin1String(CHalvexApp::MainDatabaseFile));
        if (checkDuplicates(db, record, parent) == Check::Refused)
            return {};

        const QString last = record.slot(ProfileFile::LastNameSlot);
        const QString first = record.slot(ProfileFile::FirstNameSlot);
        if (last.isEmpty()) {
            zui::messageBox(QStringLiteral("Please enter a Last name"), zui::MbOk, {}, parent);
            return {};
        }
        if (first.isEmpty()) {
            zui::messageBox(QStringLiteral("Please enter a First name"), zui::MbOk, {}, parent);
            return {};
        }

        // The identifier is taken in the transaction that writes the rows: a
        // failed add leaves neither a row nor a raised counter behind, and an
        // identifier is never given to two patients.
        zdb::Transaction transaction(db);
        const QString patientId = zshared::PatientIdentifier::takeNew(db, last, first);
        if (patientId.isEmpty()) {
            zui::messageBox(QStringLiteral("Erro in creating new ID"), zui::MbOk, {}, parent);
            return {};
        }

        QStringList columns = ProfileFile::patientColumns();
        QVariantList values{patientId};
        for (int s = 1; s < ProfileFile::PatientSlots; ++s)
            values << stored(record.slot(s));
        columns << QStringLiteral("EntryDate") << QStringLiteral("Note");
        values << QDateTime(entryDate, QTime(0, 0)) << stored(note);
        db.addRow(PatientTable, columns, values);

        if (record.kind() != ProfileFile::Kind::WebForm) {
            addCompanyRow(db, patientId, record, ProfileFile::PrimaryBase);
            addCompanyRow(db, patientId, record, ProfileFile::SecondaryBase);
        }
        transaction.commit();
        return patientId;
    } catch (const std::exception &error) {
        zshared::ReportFailure(error, QStringLiteral("Error in Add remote record"),
                               QStringLiteral("Unhandle exceptions - Add remote record -"), 1000, parent);
    }
    return {};
}
