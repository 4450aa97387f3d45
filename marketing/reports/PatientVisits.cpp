#include "marketing/reports/PatientVisits.h"

#include "marketing/reports/ReportFunctions.h"

#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/db/MatchingRows.h"
#include "marketing/reports/QueryRows.h"

#include <algorithm>

namespace PatientVisits {

namespace {

// What a report reads of each patient, in the order of PatientColumn, the
// name last.
const QString &patientSelectList()
{
    static const QString list = QStringLiteral(
        "ID, EntryDate, ReferralSource, Doctor, HomeAddress, HomeAddressCity, HomeAddressState, "
        "HomeAddressZipCode, Email, coalesce(LastName, '') || ', ' || coalesce(FirstName, '') || ' ' || "
        "coalesce(MI, '')");
    return list;
}

// NULL and an empty text both as an invalid QVariant.
QVariant storedValue(QVariant v)
{
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return QVariant();
    return v;
}

} // namespace

std::vector<Patient> readPatients(zdb::Database &db, const QDate &start, const QDate &end, int *total,
                                  const QSet<QString> *only)
{
    std::vector<Patient> patients;
    int count = 0;
    const auto take = [&](const zdb::RowReader &row) {
        ++count;
        const QVariant id = row.value(Id);
        if (!id.isValid() || id.isNull())
            return;
        const QDate entered = zmarketing::storedDate(row.value(EntryDate));
        if (!zmarketing::dateInRange(entered, start, end))
            return;
        Patient p;
        p.entryDate = entered;
        p.name = zmarketing::trimRight(row.text(PatientColumns));
        p.values.reserve(PatientColumns);
        for (int c = 0; c < PatientColumns; ++c)
            p.values << storedValue(row.value(c));
        patients.push_back(std::move(p));
    };
    if (only) {
        // Through the identifier's indexes: the time follows the patients
        // wanted, not the size of the table.
        zdb::MatchingRows reader(db, QStringLiteral("PatientInformation"), QStringLiteral("ID"),
                                 QStringList(only->cbegin(), only->cend()), patientSelectList());
        while (reader.next())
            take(reader.row());
    } else {
        zdb::RowReader reader(db, QStringLiteral("SELECT %1 FROM PatientInformation ORDER BY rowid").arg(patientSelectList()));
        while (reader.next())
            take(reader);
    }
    // In identifier order, letter case ignored; the patients of one
    // identifier in table order. Only those in range are sorted.
    std::stable_sort(patients.begin(), patients.end(), [](const Patient &a, const Patient &b) {
        return a.text(Id).compare(b.text(Id), Qt::CaseInsensitive) < 0;
    });
    if (total)
        *total = count;
    return patients;
}

QSet<QString> identifiersWithRows(zdb::Database &db, const QString &table)
{
    QSet<QString> ids;
    QueryRows reader(db, QStringLiteral("SELECT DISTINCT ID FROM %1 WHERE ID IS NOT NULL").arg(zdb::Database::quote(table)));
    while (reader.next())
        ids.insert(zdb::foldCase(reader.text(0)));
    return ids;
}

QHash<QString, QList<QVariantList>> readVisits(zdb::Database &db, const QString &table, const QStringList &columns,
                                               const QStringList &patientIds)
{
    QHash<QString, QList<QVariantList>> visits;
    if (patientIds.isEmpty())
        return visits;
    QStringList quoted;
    for (const QString &c : columns)
        quoted << zdb::Database::quote(c);
    // Through the identifier's indexes, in table order, so each patient's
    // list is too (no sort needed: the lists are apart by identifier). A
    // patient's rows mostly stand together: the list of the row before
    // serves while the identifier is the same.
    zdb::MatchingRows reader(db, table, QStringLiteral("ID"), patientIds, quoted.join(QStringLiteral(", ")));
    QString lastKey;
    QList<QVariantList> *list = nullptr;
    while (reader.next()) {
        QVariantList row;
        row.reserve(qsizetype(columns.size()));
        for (int c = 0; c < columns.size(); ++c)
            row << storedValue(reader.row().value(c));
        if (!list || reader.key() != lastKey) {
            list = &visits[reader.key()];
            lastKey = reader.key();
        }
        list->append(std::move(row));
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
