#pragma once

#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace zdb {

class Recordset;

// How a column stores its values, from the type it was declared with in
// schema/:
// - DATETIME: ISO-8601 text ("YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"), so
//   dates sort as text and read back as dates; a time of day alone is kept
//   on day zero, 1899-12-30 ("1899-12-30 10:30:00").
// - CURRENCY: an integer count of ten-thousandths (1250.00 is 12500000),
//   read back as a zdb::Currency.
// - BOOLEAN: -1 for yes, 0 for no; read back as a bool, as text "True" or
//   "False".
// Every file stays a plain SQLite database the sqlite3 tool reads and
// writes: no value needs a function or collation of ours.
enum class ColumnType { Text, Integer, Real, Currency, Boolean, DateTime };

struct ColumnInfo
{
    QString name;
    ColumnType type = ColumnType::Text;
    QString declaredType; // as in the table's definition ("TEXT", "CURRENCY")
};

// A database file of the data folder. The files keep the names the suite
// has always used ("ORVO_DataBase.mdb" and so on) and are SQLite databases.
//
// One connection per file and thread: every Database and Recordset of a
// thread that opens the same file shares its connection, so routines that
// each open the database still work inside one transaction (a counter and
// the row that carries it, a table rewritten whole) instead of waiting on
// each other. The connection closes when the last of them is gone. Other
// programs and workstations are waited for (busyTimeout()); a lock that
// outlasts the wait is an error that names the data folder, and nothing of
// the statement or transaction it stopped is written.
class Database
{
public:
    Database() = default;
    ~Database();
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing database. A missing file is an error: nothing here
    // creates a database (the set-up command does).
    static Database open(const QString &path);
    static Database open(const QString &folder, const QString &fileName);
    // For the set-up command only: creates the file when missing.
    static Database create(const QString &path);

    // The longest path, in bytes (UTF-8, links resolved, as the database
    // library counts it), by which SQLite opens a file: a database's path
    // with its journal's ending (JournalSuffix) must not be longer. A
    // database whose path is longer is refused with a message that says so.
    static int pathLimitBytes();
    static constexpr const char *JournalSuffix = "-journal";
    // The longest path a database itself may have: the limit less the
    // journal's ending.
    static int maxPathBytes();

    // The stored forms of the values (currency, yes/no) are those of
    // PRAGMA user_version CurrentFormat. A file of an earlier version is
    // read and written in its own forms until the set-up upgrades it.
    static constexpr int CurrentFormat = 1;
    int format() const;
    // For the set-up command: converts the values of a file of an earlier
    // format to the current stored forms, in one transaction.
    void upgradeFormat();

    // How long a statement waits for another program or workstation that
    // holds the file (milliseconds; 15 s unless changed). Applies to
    // connections opened afterwards.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // Called with every statement the layer prepares (its file and text);
    // for the tests that check that look-ups are served by indexes.
    using StatementObserver = std::function<void(const QString &path, const QString &sql)>;
    static void setStatementObserver(StatementObserver observer);

    bool isOpen() const { return bool(m_impl); }
    void close();
    QString path() const;
    QSqlDatabase sql() const;

    // "SELECT * FROM table" with an optional " ORDER BY column ASC" (rows
    // with equal values in table order).
    Recordset openTable(const QString &table, const QString &orderByColumn = {});
    // The rows of a table whose column equals value by the one look-up rule
    // (what a "column LIKE 'value'" look-up means), in table order or by
    // orderByColumn; Recordset::find applies the same rule:
    // - text: equal after full case folding ("MÜLLER" finds "Müller");
    // - dates: equal as dates and times ("5/1/2024" finds 2024-05-01);
    // - numbers, amounts, yes/no: equal as values of the column's kind.
    // An empty value, an empty or NULL cell and a value that is not of the
    // column's kind match nothing. The value is bound, never part of the
    // statement. Served by the indexes of schema/ where the column has them.
    Recordset findRows(const QString &table, const QString &column, const QVariant &value,
                       const QString &orderByColumn = {});
    // The same rule for a text column whose stored texts may end in blanks
    // that are no part of the value (spaces, tabs, line ends, as a program
    // or a typist left them): they count on neither side, so "JS000012 "
    // is found by "js000012" and by "JS000012\t". In table order.
    Recordset findRowsIgnoringTrailingBlanks(const QString &table, const QString &column, const QString &value);
    // A read-only recordset of any query of ours, values bound in order.
    // Columns taken straight from a table read as that column's kind.
    Recordset query(const QString &sql, const QVariantList &params = {});
    // A statement of ours; returns the number of rows it changed.
    int exec(const QString &sql, const QVariantList &params = {});

    // Adds one row from two arrays of column names and values.
    void addRow(const QString &table, const QStringList &columns, const QVariantList &values);
    // Deletes the rows whose column equals value exactly (with case).
    int deleteRows(const QString &table, const QString &column, const QVariant &value);

    QList<ColumnInfo> columns(const QString &table);
    QStringList tables();
    bool hasTable(const QString &table);

    // Quoted identifier: column names hold blanks, '#', '(' and double blanks.
    static QString quote(const QString &identifier);
    // The value stored for a column of the given type (dates normalised,
    // amounts in ten-thousandths, yes/no as -1 or 0). A value that is not
    // of the column's kind is a DbError::TypeMismatch.
    static QVariant toStored(ColumnType type, const QVariant &value);
    // The value read back for a column of the given type.
    static QVariant fromStored(ColumnType type, const QVariant &stored);
    // The text a value reads as (NULL reads as empty text).
    static QString toText(ColumnType type, const QVariant &stored);

    struct Impl;

private:
    explicit Database(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}
    static Database openPath(const QString &path, bool mayCreate);
    std::shared_ptr<Impl> m_impl;
    friend class Transaction;
    friend class Recordset;
    friend class RowReader;
    friend class MatchingRows;
};

// All or nothing: rolls back when destroyed without commit(). Takes the
// database's write lock at once, so two workstations raising a counter
// one after the other never read the same value. A transaction begun while
// another is open on the same connection (a routine called by a routine
// that began one) is part of it: its commit keeps its changes for the outer
// commit, its roll-back undoes only its own changes.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    std::shared_ptr<Database::Impl> m_impl;
    int m_level = 0;
    bool m_active = false;
};

} // namespace zdb
