#pragma once

// Private to platform/db.

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/RowStore.h"

#include <QHash>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

namespace zdb {

// The columns of a statement's rows from a first column on: their names and
// kinds, and a look-up by name (letter case ignored; of two names that differ
// only in case, the first). Made once for a prepared statement and shared by
// every recordset and reader of it, so a query run again and again does not
// read its column names each time.
struct ResultColumns
{
    QList<ColumnInfo> columns;
    int first = 0;
    QHash<QString, int> byName;  // each name as the statement gives it
    QHash<QString, int> byLower; // lower-cased

    static std::shared_ptr<const ResultColumns> read(sqlite3_stmt *stmt, int first);
    // The column of that name; -1 when absent. The names as the statement
    // gives them (what callers mostly ask for) are found without lowering.
    int indexOf(const QString &name) const
    {
        const auto it = byName.constFind(name);
        if (it != byName.constEnd())
            return *it;
        return byLower.value(name.toLower(), -1);
    }
};

struct Database::Impl
{
    QString connectionName;
    QString path;
    sqlite3 *handle = nullptr;
    quint64 device = 0; // the file the connection has open, to notice a file
    quint64 inode = 0;  // replaced under the same name
    int format = Database::CurrentFormat;
    int transactionDepth = 0;
    QHash<QString, QList<ColumnInfo>> columnCache;

    // Prepared statements kept for reuse, the most recently used last.
    struct Cached
    {
        QString sql;
        sqlite3_stmt *stmt = nullptr;
        bool inUse = false;
        quint64 lastUse = 0;
        // Its result columns, read at its first use; read again when SQLite
        // has prepared it again (the schema changed).
        std::shared_ptr<const ResultColumns> columns;
        int reprepares = 0;
    };
    std::vector<Cached> statements;
    quint64 statementUses = 0;

    Impl() = default;
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;
    ~Impl();

    QSqlDatabase db() const;
    // Before a write that begins a transaction or stands alone: a connection
    // SQLite opened read-only (the file was not writable by this account
    // then) is opened again once the file is writable, so that the write
    // does not fail for good. Only while nothing of the connection is in
    // use (no transaction, no statement stepping); otherwise, and when the
    // file is still not writable, the connection stays as it is and the
    // write fails with the layer's error.
    void reopenIfWritableAgain();
    // The table's columns; a missing table is DbError::NoSuchTable.
    const QList<ColumnInfo> &columns(const QString &table);
    // The column of the table by name (letter case ignored), read again from
    // the file once when the cached list lacks it; nullptr when absent.
    const ColumnInfo *column(const QString &table, const QString &name);
    void forgetColumns() { columnCache.clear(); }
    DbError error(int rc) const;
    // Runs a statement to its end; returns the number of rows it changed.
    int exec(const QString &sql, const QVariantList &params = {});
    qint64 pragma(const QString &name);
};

// A text bound as these exact bytes (which need not be valid UTF-8).
struct RawText
{
    QByteArray bytes;
};

// One statement on a connection: prepared (or taken from the connection's
// cache), bound, stepped, and reset when destroyed, so no statement keeps a
// lock on the file.
class Statement
{
public:
    Statement(Database::Impl &impl, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *handle() const { return m_stmt; }
    void bind(int index, const QVariant &value); // index from 1
    void bind(int index, const CellView &cell);
    void bindAll(const QVariantList &params);
    // Steps once: true with a row, false at the end; an error throws.
    bool step();
    static CellView column(sqlite3_stmt *stmt, int index);
    // The statement's result columns from first on, kept with the cached
    // statement for its next use.
    std::shared_ptr<const ResultColumns> resultColumns(int first);

private:
    Database::Impl &m_impl;
    sqlite3_stmt *m_stmt = nullptr;
    int m_cached = -1;
    QByteArray m_buffer;
};

// The error for a file another program or workstation kept locked past the
// busy wait: it names the data folder and the file.
DbError lockedError(const QString &path);
DbError noSuchTable(const QString &table);
ColumnType typeFromDeclared(const QString &declared);
// Inserts one row (values converted for their columns); returns its row id.
qint64 insertRow(Database::Impl &impl, const QString &table, const QStringList &columns,
                 const QVariantList &values);

// The stored value for a column of a file of the given format.
QVariant storedValue(ColumnType type, const QVariant &value, int format);
// What a stored cell reads as, for a column of a file of the given format.
QVariant cellValue(ColumnType type, const CellView &cell, int format);
QString cellText(ColumnType type, const CellView &cell, int format);

// The most forms of a folded text a look-up asks the index for one by one.
constexpr int MaxCaseVariants = 64;

// The one look-up rule (Database::findRows, Recordset::find): the wanted
// value prepared once for a column, then matched against stored cells.
struct MatchKey
{
    ColumnType type = ColumnType::Text;
    int format = Database::CurrentFormat;
    bool never = false;     // empty, or not a value of the column's kind
    QString folded;         // text: the value after full case folding
    QByteArray foldedAscii; // the same when all of it is ASCII, else empty
    QVariant stored;        // numbers: the stored form
    QByteArray storedText;  // dates: the stored form
    std::optional<Currency> amount;
    bool yes = false;
    bool ignoreTrailingBlanks = false; // text: blanks at a stored text's end do not count

    static MatchKey make(ColumnType type, const QVariant &value, int format);
    bool matches(const CellView &cell) const;
};

} // namespace zdb

Q_DECLARE_METATYPE(zdb::RawText)
