#include "platform/db/Database.h"

#include "platform/db/DatabaseImpl.h"
#include "platform/db/DateText.h"
#include "platform/db/Recordset.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

namespace zdb {

namespace {
QAtomicInt connectionSerial;

DbError missingFile(const QString &path)
{
    return DbError(DbError::Unspecified,
                   QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(path)));
}
} // namespace

DbError errorFrom(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    unsigned long code = DbError::Unspecified;
    if (text.contains(QLatin1String("no such table")))
        code = DbError::NoSuchTable;
    else if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
        code = DbError::NoSuchColumn;
    return DbError(code, text);
}

ColumnType typeFromDeclared(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.startsWith(QLatin1String("DATE")) || t == QLatin1String("TIMESTAMP"))
        return ColumnType::DateTime;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return ColumnType::Currency;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BIT") || t == QLatin1String("YESNO"))
        return ColumnType::Boolean;
    if (t.contains(QLatin1String("INT")))
        return ColumnType::Integer;
    if (t == QLatin1String("REAL") || t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT")
        || t == QLatin1String("NUMERIC") || t == QLatin1String("SINGLE"))
        return ColumnType::Real;
    return ColumnType::Text;
}

Database::Impl::~Impl()
{
    {
        QSqlDatabase handle = QSqlDatabase::database(connectionName, false);
        if (handle.isOpen())
            handle.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlDatabase Database::Impl::db() const
{
    return QSqlDatabase::database(connectionName, false);
}

const QList<ColumnInfo> &Database::Impl::columns(const QString &table)
{
    auto it = columnCache.find(table.toLower());
    if (it != columnCache.end())
        return *it;
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quote(table))))
        throw errorFrom(q.lastError());
    QList<ColumnInfo> list;
    while (q.next())
        list.append(ColumnInfo{q.value(1).toString(), typeFromDeclared(q.value(2).toString())});
    if (list.isEmpty())
        throw DbError(DbError::NoSuchTable,
                      QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.  Make sure it exists and that its name is spelled correctly.")
                          .arg(table));
    return *columnCache.insert(table.toLower(), list);
}

QSqlQuery Database::Impl::prepare(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw errorFrom(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    return q;
}

void Database::Impl::run(QSqlQuery &query)
{
    if (!query.exec())
        throw errorFrom(query.lastError());
}

Database::~Database() = default;
Database::Database(Database &&other) noexcept = default;
Database &Database::operator=(Database &&other) noexcept = default;

Database Database::openPath(const QString &path, bool mayCreate)
{
    if (!mayCreate && !QFileInfo::exists(path))
        throw missingFile(path);
    auto impl = std::make_shared<Impl>();
    impl->connectionName = QStringLiteral("zenta-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    impl->path = path == QLatin1String(":memory:") ? path : QFileInfo(path).absoluteFilePath();
    {
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), impl->connectionName);
        handle.setDatabaseName(impl->path);
        // Several programs and workstations share the files: wait for a busy
        // database instead of failing at once.
        handle.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        if (!handle.open())
            throw errorFrom(handle.lastError());
    }
    return Database(std::move(impl));
}

Database Database::open(const QString &path)
{
    return openPath(path, false);
}

Database Database::open(const QString &folder, const QString &fileName)
{
    return openPath(QDir(folder).filePath(fileName), false);
}

Database Database::create(const QString &path)
{
    return openPath(path, true);
}

void Database::close()
{
    m_impl.reset();
}

QString Database::path() const
{
    return m_impl ? m_impl->path : QString();
}

QSqlDatabase Database::sql() const
{
    return m_impl ? m_impl->db() : QSqlDatabase();
}

static void requireOpen(const std::shared_ptr<Database::Impl> &impl)
{
    if (!impl)
        throw DbError(DbError::Unspecified,
                      QStringLiteral("Operation is not allowed when the object is closed."));
}

QString Database::quote(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QVariant Database::toStored(ColumnType type, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (type) {
    case ColumnType::DateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            dt = parseDateText(text);
            if (!dt.isValid())
                throw DbError(DbError::TypeMismatch,
                              QStringLiteral("Data type mismatch in criteria expression."));
        }
        return dateToStored(dt);
    }
    case ColumnType::Integer:
    case ColumnType::Boolean:
    case ColumnType::Real:
    case ColumnType::Currency:
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        return value;
    case ColumnType::Text:
        if (value.typeId() == QMetaType::QDate)
            return dateToText(QDateTime(value.toDate(), QTime(0, 0)));
        if (value.typeId() == QMetaType::QDateTime)
            return dateToText(value.toDateTime());
        return value.toString();
    }
    return value;
}

QVariant Database::fromStored(ColumnType type, const QVariant &stored)
{
    if (stored.isNull())
        return QVariant();
    if (type == ColumnType::DateTime) {
        const QDateTime dt = parseDateText(stored.toString());
        return dt.isValid() ? QVariant(dt) : stored;
    }
    if (type == ColumnType::Boolean)
        return stored.toInt() != 0;
    return stored;
}

QString Database::toText(ColumnType type, const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return QString();
    if (type == ColumnType::DateTime) {
        const QDateTime dt = parseDateText(stored.toString());
        if (dt.isValid())
            return dateToText(dt);
    }
    if (type == ColumnType::Boolean)
        return stored.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (stored.typeId() == QMetaType::Double)
        return QString::number(stored.toDouble(), 'g', 15);
    return stored.toString();
}

QList<ColumnInfo> Database::columns(const QString &table)
{
    requireOpen(m_impl);
    return m_impl->columns(table);
}

bool Database::hasTable(const QString &table)
{
    requireOpen(m_impl);
    QSqlQuery q = m_impl->prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
        {table});
    m_impl->run(q);
    return q.next();
}

Recordset Database::openTable(const QString &table, const QString &orderByColumn)
{
    requireOpen(m_impl);
    m_impl->columns(table); // a missing table is an error
    QString sql = QStringLiteral("SELECT _rowid_, * FROM %1").arg(quote(table));
    if (!orderByColumn.isEmpty())
        sql += QStringLiteral(" ORDER BY %1 ASC").arg(quote(orderByColumn));
    return Recordset::load(m_impl, table, sql, {});
}

Recordset Database::findRows(const QString &table, const QString &column, const QVariant &value,
                             const QString &orderByColumn)
{
    requireOpen(m_impl);
    m_impl->columns(table);
    QString sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE %2 = ? COLLATE NOCASE AND %2 <> ''")
                      .arg(quote(table), quote(column));
    if (!orderByColumn.isEmpty())
        sql += QStringLiteral(" ORDER BY %1 ASC").arg(quote(orderByColumn));
    return Recordset::load(m_impl, table, sql, {value});
}

Recordset Database::query(const QString &sql, const QVariantList &params)
{
    requireOpen(m_impl);
    return Recordset::load(m_impl, QString(), sql, params);
}

int Database::exec(const QString &sql, const QVariantList &params)
{
    requireOpen(m_impl);
    QSqlQuery q = m_impl->prepare(sql, params);
    m_impl->run(q);
    return q.numRowsAffected();
}

void Database::addRow(const QString &table, const QStringList &columns, const QVariantList &values)
{
    requireOpen(m_impl);
    insertRow(*m_impl, table, columns, values);
}

int Database::deleteRows(const QString &table, const QString &column, const QVariant &value)
{
    requireOpen(m_impl);
    m_impl->columns(table);
    return exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quote(table), quote(column)), {value});
}

Transaction::Transaction(Database &db)
    : m_db(db)
{
    requireOpen(db.m_impl);
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active && m_db.m_impl) {
        QSqlQuery q(m_db.m_impl->db());
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    if (!m_active)
        return;
    m_db.exec(QStringLiteral("COMMIT"));
    m_active = false;
}

} // namespace zdb
