#include "shared/patients/PatientIdentifier.h"

#include "shared/suite/ConfigurationCounter.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace zshared {

QString PatientIdentifier::make(const QString &lastName, const QString &firstName, qint64 number)
{
    if (lastName.isEmpty() || firstName.isEmpty())
        return {};
    const QString id = lastName.left(1) + firstName.left(1)
                       + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
    return id.toUpper();
}

std::optional<qint64> PatientIdentifier::raiseCounter(zdb::Database &db)
{
    return raiseConfigurationCounter(db, QStringLiteral("nNumber of Patients"));
}

QString PatientIdentifier::takeNew(zdb::Database &db, const QString &lastName, const QString &firstName)
{
    if (lastName.isEmpty() || firstName.isEmpty())
        return {};
    for (;;) {
        const std::optional<qint64> number = raiseCounter(db);
        if (!number)
            return {};
        const QString id = make(lastName, firstName, *number);
        if (db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("ID"), id).isEmpty())
            return id;
    }
}

} // namespace zshared
