#include "marketing/reports/PatientVisits.h"

#include "platform/db/Database.h"
#include "platform/db/RowReader.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace PatientVisits {

namespace {

QVariant stored(const zdb::RowReader &reader, int column)
{
    const QVariant v = reader.value(column);
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return QVariant();
    return v;
}

} // namespace

std::vector<Patient> readPatients(zdb::Database &db)
{
    std::vector<Patient> patients;
    zdb::RowReader reader(db, QStringLiteral("SELECT ID, EntryDate, ReferralSource, Doctor, HomeAddress, HomeAddressCity, "
                                             "HomeAddressState, HomeAddressZipCode, Email FROM PatientInformation "
                                             "ORDER BY ID COLLATE NOCASE, rowid"));
    while (reader.next()) {
        Patient p;
        p.values.reserve(PatientColumns);
        for (int c = 0; c < PatientColumns; ++c)
            p.values << stored(reader, c);
        patients.push_back(std::move(p));
    }
    return patients;
}

QHash<QString, QList<QVariantList>> readVisits(zdb::Database &db, const QString &table, const QStringList &columns,
                                               const QStringList &patientIds)
{
    QHash<QString, QList<QVariantList>> visits;
    if (patientIds.isEmpty())
        return visits;
    QJsonArray ids;
    for (const QString &id : patientIds)
        ids.append(id.toLower());
    QStringList quoted;
    for (const QString &c : columns)
        quoted << zdb::Database::quote(c);
    zdb::RowReader reader(db, QStringLiteral("SELECT ID, %1 FROM %2 WHERE lower(ID) IN (SELECT value FROM json_each(?)) "
                                             "ORDER BY ID COLLATE NOCASE, rowid")
                                  .arg(quoted.join(QStringLiteral(", ")), zdb::Database::quote(table)),
                          {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    while (reader.next()) {
        QVariantList row;
        row.reserve(qsizetype(columns.size()));
        for (int c = 0; c < columns.size(); ++c)
            row << stored(reader, c + 1);
        visits[reader.text(0).toLower()].append(row);
    }
    return visits;
}

QString addressText(const Patient &patient)
{
    if (!patient.has(ZipCode))
        return QString();
    QString text;
    if (patient.has(HomeAddress))
        text += patient.text(HomeAddress) + QLatin1Char('\n');
    if (patient.has(City))
        text += patient.text(City) + QStringLiteral(", ");
    if (patient.has(State))
        text += patient.text(State) + QStringLiteral(", ");
    text += patient.text(ZipCode) + QStringLiteral("  ");
    return text;
}

} // namespace PatientVisits
