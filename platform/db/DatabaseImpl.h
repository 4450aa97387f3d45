#pragma once

// Private to platform/db.

#include "platform/db/Database.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace zdb {

struct Database::Impl
{
    QString connectionName;
    QString path;
    QHash<QString, QList<ColumnInfo>> columnCache;

    ~Impl();
    QSqlDatabase db() const;
    const QList<ColumnInfo> &columns(const QString &table);
    QSqlQuery prepare(const QString &sql, const QVariantList &params);
    void run(QSqlQuery &query);
};

DbError errorFrom(const QSqlError &error);
// Inserts one row (values converted for their columns); returns its row id.
qint64 insertRow(Database::Impl &impl, const QString &table, const QStringList &columns,
                 const QVariantList &values);
ColumnType typeFromDeclared(const QString &declared);

} // namespace zdb
