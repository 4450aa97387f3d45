#pragma once

#include <QString>
#include <QStringList>

namespace zdb {
class Database;
}

// One drop-down list of a patient screen (offices, doctors, payment types,
// consultation reasons, diagnoses, procedures, statuses, visit types): its
// entries in the order they were read, and the list text a grid cell or a
// combo box takes, every entry followed by a tab. Entries are neither sorted
// nor made unique: the lookup tables are the office's, and the lists show
// them as they stand.
class LookupList
{
public:
    LookupList() = default;
    explicit LookupList(const QStringList &entries);

    // The non-empty values of one column of a lookup table ("SELECT * FROM
    // table", ordered by orderBy when given), trailing blanks removed. A
    // value of blanks only stays as an empty entry: the office typed it.
    static LookupList readValues(zdb::Database &db, const QString &table, const QString &column,
                                 const QString &orderBy = {});
    // The entries of a code list (Diagnosis, Procedures) in code order: the
    // code, " --  " and the description, or the one of them that is not empty.
    static LookupList readCodes(zdb::Database &db, const QString &table);
    // "code --  description" as a code list's entry shows it.
    static QString codeEntry(const QString &code, const QString &description);

    const QStringList &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void clear() { m_items.clear(); }
    void append(const QString &entry) { m_items.append(entry); }

    // Every entry followed by a tab.
    QString listText() const;
    // Whether value, trailing blanks removed, is an entry: whole entries,
    // letter case counts.
    bool contains(const QString &value) const;
    // The entry that reads as text in letters of any case; empty when none.
    QString match(const QString &text) const;

private:
    QStringList m_items;
};
