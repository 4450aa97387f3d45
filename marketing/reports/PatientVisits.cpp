#include "marketing/reports/PatientVisits.h"

#include "marketing/reports/ReportFunctions.h"

#include "platform/db/CaseFold.h"
#include "platform/db/Database.h"
#include "platform/db/MatchingRows.h"
#include "marketing/reports/QueryRows.h"
#include "platform/os/BackgroundRelease.h"

#include <QScopeGuard>

#include <algorithm>
#include <numeric>
#include <utility>

namespace PatientVisits {

namespace {

// The patient columns the reports read, by position.
enum PatientColumn { Id, EntryDate, ReferralSource, Doctor, HomeAddress, City, State, ZipCode, Email, PatientColumns };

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

// The address text of the hidden address column, of exactly its length
// (one block a patient, kept as long as the report).
QString addressText(const zdb::RowReader &row)
{
    const QVariant zip = storedValue(row.value(ZipCode));
    if (!zip.isValid())
        return QString();
    QStringList parts;
    const QVariant street = storedValue(row.value(HomeAddress));
    if (street.isValid())
        parts << street.toString() << QStringLiteral("\n");
    for (int c : {City, State}) {
        const QVariant v = storedValue(row.value(c));
        if (v.isValid())
            parts << v.toString() << QStringLiteral(", ");
    }
    parts << zip.toString() << QStringLiteral("  ");
    qsizetype length = 0;
    for (const QString &part : std::as_const(parts))
        length += part.size();
    QString text;
    text.reserve(length);
    for (const QString &part : std::as_const(parts))
        text += part;
    return text;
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
    // A read stopped by a click (or failed) leaves what it read to the
    // worker: freeing the patients of a large office here would hold the
    // stop the user waits for.
    const auto letGo = qScopeGuard([&] {
        zos::releaseInBackground(std::move(patients));
        zos::releaseInBackground(std::move(texts));
    });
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
        p.id = storedValue(id);
        p.referral = texts.shared(storedValue(row.value(ReferralSource)));
        p.doctor = texts.shared(storedValue(row.value(Doctor)));
        p.email = storedValue(row.value(Email));
        p.address = addressText(row);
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
            else if (check)
                check();
    } else {
        zdb::RowReader reader(db, QStringLiteral("SELECT %1 FROM PatientInformation ORDER BY rowid").arg(patientSelectList()));
        while (reader.next())
            take(reader);
    }
    // In identifier order, letter case ignored; the patients of one
    // identifier in table order. Only those in range are sorted. A click
    // is taken now and then during the sort too.
    const std::vector<int> order = zmarketing::stableOrder(
        patients.size(),
        [&](int a, int b) {
            return patients[size_t(a)].id.toString().compare(patients[size_t(b)].id.toString(), Qt::CaseInsensitive)
                   < 0;
        },
        [&] {
            if (check)
                check();
        });
    std::vector<Patient> sorted;
    sorted.reserve(patients.size());
    for (int i : order)
        sorted.push_back(std::move(patients[size_t(i)]));
    if (total)
        *total = count;
    return sorted;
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

void readVisitsOfPatients(zdb::Database &db, const QString &table, const QStringList &columns,
                          std::vector<Patient> &&patients, const ReadStep &check,
                          const std::function<void(const Patient &, const VisitRows &)> &write,
                          const QList<int> &dateColumns, int groupSize)
{
    const size_t groupPatients = size_t(std::max(1, groupSize));
    // The list in groups, each let go once its patients are written.
    std::vector<std::vector<Patient>> groups;
    groups.reserve((patients.size() + groupPatients - 1) / groupPatients);
    for (size_t first = 0; first < patients.size(); first += groupPatients) {
        const auto from = patients.begin() + qsizetype(first);
        const auto to = patients.begin() + qsizetype(std::min(patients.size(), first + groupPatients));
        groups.emplace_back(std::make_move_iterator(from), std::make_move_iterator(to));
    }
    zos::releaseInBackground(std::exchange(patients, {}));

    QStringList quoted;
    for (const QString &c : columns)
        quoted << zdb::Database::quote(c);
    const QString selectList = quoted.join(QStringLiteral(", "));
    const size_t width = size_t(columns.size());
    std::vector<bool> isDate(width, false);
    for (int c : dateColumns)
        if (c >= 0 && size_t(c) < width)
            isDate[size_t(c)] = true;
    SharedTexts texts;

    // A group's rows, in table order: their values (width a row) and the
    // identifier each belongs to; then, by identifier, the rows in order.
    std::vector<QVariant> values;
    // The patients not yet written and the rows in hand, when a click stops
    // the read (or it fails), are freed on the worker, as readPatients'.
    const auto letGo = qScopeGuard([&] {
        zos::releaseInBackground(std::move(groups));
        zos::releaseInBackground(std::move(values));
        zos::releaseInBackground(std::move(texts));
    });
    std::vector<int> owner;
    std::vector<int> byKey;
    std::vector<int> keyStart;
    QHash<QString, int> keys; // folded identifier: its number in the group
    std::vector<int> keyOf;   // by patient of the group
    QStringList ids;
    for (std::vector<Patient> &group : groups) {
        keys.clear();
        keyOf.clear();
        ids.clear();
        for (const Patient &p : group) {
            const QString id = p.id.toString();
            const QString folded = zdb::foldCase(id);
            auto it = keys.constFind(folded);
            if (it == keys.constEnd()) {
                it = keys.insert(folded, int(keys.size()));
                ids << id;
            }
            keyOf.push_back(*it);
        }
        values.clear();
        owner.clear();
        {
            zdb::MatchingRows reader(db, table, QStringLiteral("ID"), ids, selectList);
            while (reader.next()) {
                if (check)
                    check();
                const auto key = keys.constFind(reader.key());
                if (key == keys.constEnd())
                    continue;
                for (size_t c = 0; c < width; ++c) {
                    QVariant v = storedValue(reader.row().value(int(c)));
                    if (isDate[c] && v.isValid()) {
                        const QDate d = zmarketing::storedDate(v);
                        if (d.isValid())
                            v = QVariant(d);
                    }
                    values.push_back(texts.shared(v));
                }
                owner.push_back(*key);
            }
        }
        // The rows by identifier, each identifier's in table order.
        keyStart.assign(size_t(keys.size()) + 1, 0);
        for (int k : owner)
            ++keyStart[size_t(k) + 1];
        for (size_t k = 1; k < keyStart.size(); ++k)
            keyStart[k] += keyStart[k - 1];
        byKey.resize(owner.size());
        {
            std::vector<int> next(keyStart.begin(), keyStart.end() - 1);
            for (size_t r = 0; r < owner.size(); ++r)
                byKey[size_t(next[size_t(owner[r])]++)] = int(r);
        }
        for (size_t i = 0; i < group.size(); ++i) {
            const size_t k = size_t(keyOf[i]);
            write(group[i], VisitRows(values.data(), width, byKey.data() + keyStart[k], keyStart[k + 1] - keyStart[k]));
        }
        group = std::vector<Patient>();
    }
}

} // namespace PatientVisits
