#pragma once

#include <QList>
#include <QString>

namespace zschema {

struct SchemaFile
{
    QString databaseFile; // e.g. "ORVO_DataBase.mdb"
    QString sql;          // CREATE TABLE and seed statements
};

// Every database of the data folder with the statements that make it.
QList<SchemaFile> schemaFiles();

} // namespace zschema
