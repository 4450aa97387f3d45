#include "platform/db/RowReader.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace zdb {

namespace {

sqlite3 *handleOf(const Database &db)
{
    const QVariant v = db.sql().driver() ? db.sql().driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

DbError errorOf(sqlite3 *handle)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
    unsigned long code = DbError::Unspecified;
    if (text.contains(QLatin1String("no such table")))
        code = DbError::NoSuchTable;
    else if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
        code = DbError::NoSuchColumn;
    return DbError(code, text);
}

} // namespace

RowReader::RowReader(Database &db, const QString &sql, const QVariantList &params)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        throw DbError(DbError::Unspecified, QStringLiteral("The database is not open."));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        throw errorOf(handle);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        int rc;
        if (!p.isValid() || p.isNull())
            rc = sqlite3_bind_null(m_statement, i + 1);
        else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong)
            rc = sqlite3_bind_int64(m_statement, i + 1, p.toLongLong());
        else if (p.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(m_statement, i + 1, p.toDouble());
        else {
            const QByteArray bytes = p.toString().toUtf8();
            rc = sqlite3_bind_text(m_statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            const DbError e = errorOf(handle);
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            throw e;
        }
    }
}

RowReader::~RowReader()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

bool RowReader::next()
{
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc == SQLITE_DONE)
        return false;
    throw errorOf(sqlite3_db_handle(m_statement));
}

bool RowReader::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QVariant RowReader::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    default:
        return text(column);
    }
}

QString RowReader::text(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!bytes)
        return QString();
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

qint64 RowReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

int RowReader::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

} // namespace zdb
