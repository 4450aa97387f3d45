#include "platform/db/RowReader.h"

#include "platform/db/DatabaseImpl.h"

#include <QSqlRecord>

namespace zdb {

RowReader::RowReader(Database &db, const QString &sql, const QVariantList &params)
    : m_query(db.sql())
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw errorFrom(m_query.lastError());
    for (const QVariant &p : params)
        m_query.addBindValue(p);
    if (!m_query.exec())
        throw errorFrom(m_query.lastError());
}

bool RowReader::next()
{
    if (m_query.next())
        return true;
    if (m_query.lastError().isValid())
        throw errorFrom(m_query.lastError());
    return false;
}

int RowReader::columnCount() const
{
    return m_query.record().count();
}

} // namespace zdb
