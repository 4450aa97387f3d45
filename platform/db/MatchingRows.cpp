#include "platform/db/MatchingRows.h"

#include "platform/db/CaseFold.h"
#include "platform/db/DatabaseImpl.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zdb {

namespace {

// A text after every text that begins with prefix in the order of a NOCASE
// index (ASCII letters lowered, then UTF-8 bytes, which is the order of the
// letters): the prefix with its ASCII letters lowered and its last letter
// the next one. Empty when there is none (a prefix of U+10FFFF only).
QString pastEveryTextBeginningWith(const QString &prefix)
{
    QList<char32_t> letters;
    for (const char32_t c : prefix.toUcs4())
        letters.append(c >= 'A' && c <= 'Z' ? c + 32 : c);
    while (!letters.isEmpty()) {
        char32_t next = letters.takeLast() + 1;
        if (next == 0xD800)
            next = 0xE000;
        if (next > 0x10FFFF)
            continue;
        letters.append(next);
        QString out;
        for (const char32_t c : std::as_const(letters))
            appendCodePoint(out, c);
        return out;
    }
    return QString();
}

QString jsonOf(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

MatchingRows::MatchingRows(Database &db, const QString &table, const QString &column, const QStringList &values,
                           const QString &selectList)
{
    if (!db.m_impl)
        throw DbError(DbError::Unspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    const ColumnInfo *info = db.m_impl->column(table, column);
    if (!info)
        throw DbError(DbError::NoSuchColumn,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)")
                          .arg(column));
    const QString t = Database::quote(table);
    const QString c = Database::quote(info->name);

    // The rows that can match, as Database::findRows finds them for one
    // value, for all values at once: the forms of each folded value that
    // differ only in ASCII letter case are asked of the NOCASE index as one
    // list; a value with too many forms by the ranges of the forms of its
    // longest beginning that has few enough; texts with letters of special
    // folding from their own small index. The rule itself then picks the
    // rows (next()).
    QJsonArray forms;
    QJsonArray ranges;
    bool everyRow = false;
    m_wanted.reserve(values.size());
    for (const QString &value : values) {
        if (value.isEmpty())
            continue;
        const QString folded = foldCase(value);
        if (m_wanted.contains(folded))
            continue;
        m_wanted.insert(folded);
        const QStringList variants = caseVariants(folded, MaxCaseVariants);
        if (!variants.isEmpty()) {
            for (const QString &v : variants)
                forms.append(v);
            continue;
        }
        const QStringList beginnings = caseVariantsOfLongestBeginning(folded, MaxCaseVariants);
        for (const QString &v : std::as_const(beginnings)) {
            const QString past = pastEveryTextBeginningWith(v);
            if (v.isEmpty() || past.isEmpty())
                everyRow = true;
            else
                ranges.append(QJsonArray{v, past});
        }
        if (beginnings.isEmpty())
            everyRow = true;
    }

    QStringList parts;
    QVariantList params;
    parts << QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2 COLLATE NOCASE IN (SELECT value FROM json_each(?))")
                 .arg(t, c);
    params << jsonOf(forms);
    if (!ranges.isEmpty()) {
        parts << QStringLiteral("SELECT z._rowid_ FROM json_each(?) AS r JOIN %1 AS z ON z.%2 >= "
                                "json_extract(r.value, '$[0]') COLLATE NOCASE AND z.%2 < "
                                "json_extract(r.value, '$[1]') COLLATE NOCASE")
                     .arg(t, c);
        params << jsonOf(ranges);
    }
    if (everyRow)
        parts << QStringLiteral("SELECT _rowid_ FROM %1").arg(t);
    parts << QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2 GLOB '%3'").arg(t, c, specialFoldingGlob());
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE _rowid_ IN (%4) ORDER BY _rowid_")
                            .arg(selectList, c, t, parts.join(QStringLiteral(" UNION ALL ")));
    m_rows = std::make_unique<RowReader>(db, sql, params);
    m_keyColumn = m_rows->columnCount() - 1;
}

MatchingRows::~MatchingRows() = default;

bool MatchingRows::next()
{
    while (m_rows->next()) {
        const QByteArrayView bytes = m_rows->utf8(m_keyColumn);
        if (bytes.isEmpty())
            continue;
        m_key = foldCase(QString::fromUtf8(bytes));
        if (m_wanted.contains(m_key))
            return true;
    }
    m_key.clear();
    return false;
}

} // namespace zdb
