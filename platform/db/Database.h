#pragma once

#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace zdb {

class Recordset;

// How a column stores its values, from the type it was declared with in
// schema/. Dates are kept as ISO-8601 text ("YYYY-MM-DD" or
// "YYYY-MM-DD HH:MM:SS") so they sort as text and read back as dates.
enum class ColumnType { Text, Integer, Real, Currency, Boolean, DateTime };

struct ColumnInfo
{
    QString name;
    ColumnType type = ColumnType::Text;
};

// One connection to one database file of the data folder. The files keep the
// names the suite has always used ("ORVO_DataBase.mdb" and so on) and are
// SQLite databases. Every routine opens its own connection and closes it
// when it returns; the object closes the connection when it is destroyed.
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

    bool isOpen() const { return bool(m_impl); }
    void close();
    QString path() const;
    QSqlDatabase sql() const;

    // "SELECT * FROM table" with an optional " ORDER BY column ASC".
    Recordset openTable(const QString &table, const QString &orderByColumn = {});
    // The rows of a table whose column equals value, letter case ignored
    // (what a "column LIKE 'value'" look-up means). The value is bound; an
    // empty value matches nothing.
    Recordset findRows(const QString &table, const QString &column, const QVariant &value,
                       const QString &orderByColumn = {});
    // A read-only recordset of any query of ours, values bound in order.
    Recordset query(const QString &sql, const QVariantList &params = {});
    // A statement of ours; returns the number of rows it changed.
    int exec(const QString &sql, const QVariantList &params = {});

    // Adds one row from two arrays of column names and values.
    void addRow(const QString &table, const QStringList &columns, const QVariantList &values);
    // Deletes the rows whose column equals value exactly (with case).
    int deleteRows(const QString &table, const QString &column, const QVariant &value);

    QList<ColumnInfo> columns(const QString &table);
    bool hasTable(const QString &table);

    // Quoted identifier: column names hold blanks, '#', '(' and double blanks.
    static QString quote(const QString &identifier);
    // The value stored for a column of the given type (dates normalised).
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
};

// All or nothing: rolls back when destroyed without commit(). Takes the
// database's write lock at once, so two workstations raising a counter
// one after the other never read the same value.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_active = false;
};

} // namespace zdb
