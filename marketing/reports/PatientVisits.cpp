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

QVariant SharedTexts::shared(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    return QVariant(shared(value.toString()));
}

QString SharedTexts::shared(const QString &text)
{
    const auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd())
        return *it;
    if (m_texts.size() < Limit)
        m_texts.insert(text);
    return text;
}

qint64 tableRows(zdb::Database &db, const QString &table)
{
    QueryRows count(db, QStringLiteral("SELECT count(*) FROM %1").arg(zdb::Database::quote(table)));
    return count.next() ? count.integer(0) : 0;
}

std::vector<Patient> readPatients(zdb::Database &db, const QDate &start, const QDate &end, int *total,
                                  const QSet<QString> *only, const ReadStep &step, const SortCheck &check)
{
    std::vector<Patient> patients;
    SharedTexts texts;
    int count = 0;
    const auto take = [&](const zdb::RowReader &row) {
        ++count;
        if (step)
            step();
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
        for (int c = 0; c < PatientColumns; ++c) {
            const bool many = c == ReferralSource || c == Doctor || c == City || c == State;
            if (c == EntryDate)
                p.values << QVariant(entered); // the date read, no text kept
            else
                p.values << (many ? texts.shared(storedValue(row.value(c))) : storedValue(row.value(c)));
        }
        patients.push_back(std::move(p));
    };
    if (only && qint64(only->size()) * 4 < tableRows(db, QStringLiteral("PatientInformation"))) {
        // Through the identifier's indexes, a few hundred patients at a
        // time: the time follows the patients wanted, not the size of the
        // table, and no single look-up holds the run.
        constexpr qsizetype Group = 512;
        const QStringList ids(only->cbegin(), only->cend());
        for (qsizetype first = 0; first < ids.size(); first += Group) {
            zdb::MatchingRows reader(db, QStringLiteral("PatientInformation"), QStringLiteral("ID"),
                                     ids.mid(first, Group), patientSelectList());
            while (reader.next())
                take(reader.row());
        }
    } else if (only) {
        // Most patients are wanted: one pass over the table, each
        // identifier folded as the look-up folds it.
        zdb::RowReader reader(
            db, QStringLiteral("SELECT %1 FROM PatientInformation ORDER BY rowid").arg(patientSelectList()));
        while (reader.next())
            if (only->contains(zdb::foldCase(reader.text(Id))))
                take(reader);
            else if (step)
                step();
    } else {
        zdb::RowReader reader(db, QStringLiteral("SELECT %1 FROM PatientInformation ORDER BY rowid").arg(patientSelectList()));
        while (reader.next())
            take(reader);
    }
    // In identifier order, letter case ignored; the patients of one
    // identifier in table order. Only those in range are sorted. A click
    // is taken now and then during the sort too (a cancel leaves the
    // patients in some order, and the caller drops them).
    quint32 comparisons = 0;
    std::stable_sort(patients.begin(), patients.end(), [&](const Patient &a, const Patient &b) {
        if (check && (++comparisons & 0xFFF) == 0)
            check();
        return a.text(Id).compare(b.text(Id), Qt::CaseInsensitive) < 0;
    });
    if (total)
        *total = count;
    return patients;
}

QSet<QString> identifiersWithRows(zdb::Database &db, const QString &table, const ReadStep &step)
{
    QSet<QString> ids;
    QueryRows reader(db, QStringLiteral("SELECT DISTINCT ID FROM %1 WHERE ID IS NOT NULL").arg(zdb::Database::quote(table)));
    while (reader.next()) {
        if (step)
            step();
        ids.insert(zdb::foldCase(reader.text(0)));
    }
    return ids;
}

QHash<QString, QList<QVariantList>> readVisits(zdb::Database &db, const QString &table, const QStringList &columns,
                                               const QStringList &patientIds, const ReadStep &step)
{
    QHash<QString, QList<QVariantList>> visits;
    if (patientIds.isEmpty())
        return visits;
    QStringList quoted;
    for (const QString &c : columns)
        quoted << zdb::Database::quote(c);
    const QString selectList = quoted.join(QStringLiteral(", "));
    SharedTexts texts;
    // A patient's rows mostly stand together: the list of the row before
    // serves while the identifier is the same.
    QString lastKey;
    QList<QVariantList> *list = nullptr;
    const auto take = [&](const zdb::RowReader &row, const QString &key) {
        QVariantList values;
        values.reserve(qsizetype(columns.size()));
        for (int c = 0; c < columns.size(); ++c)
            values << texts.shared(storedValue(row.value(c)));
        if (!list || key != lastKey) {
            list = &visits[key];
            lastKey = key;
        }
        list->append(std::move(values));
    };

    QSet<QString> wanted;
    wanted.reserve(patientIds.size());
    for (const QString &id : patientIds)
        if (!id.isEmpty())
            wanted.insert(zdb::foldCase(id));
    if (qint64(wanted.size()) * 4 >= tableRows(db, table)) {
        // Many of the table's rows are wanted: one pass over the table in
        // its order, each row's identifier folded as the look-up folds it.
        zdb::RowReader reader(
            db, QStringLiteral("SELECT %1, ID FROM %2 ORDER BY rowid").arg(selectList, zdb::Database::quote(table)));
        const int keyColumn = int(columns.size());
        while (reader.next()) {
            if (step)
                step();
            const QByteArrayView bytes = reader.utf8(keyColumn);
            if (bytes.isEmpty())
                continue;
            const QString key = zdb::foldCase(QString::fromUtf8(bytes));
            if (wanted.contains(key))
                take(reader, key);
        }
        return visits;
    }
    // Through the identifier's indexes, in table order within each group
    // of patients, so each patient's list is too (a patient's rows all come
    // with its group).
    constexpr qsizetype Group = 512;
    const QStringList ids(wanted.cbegin(), wanted.cend());
    for (qsizetype first = 0; first < ids.size(); first += Group) {
        zdb::MatchingRows reader(db, table, QStringLiteral("ID"), ids.mid(first, Group), selectList);
        while (reader.next()) {
            if (step)
                step();
            take(reader.row(), reader.key());
        }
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
