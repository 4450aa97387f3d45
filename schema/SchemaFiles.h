#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zschema {

struct SchemaFile
{
    QString databaseFile; // e.g. "ORVO_DataBase.mdb"
    QString sql;          // CREATE TABLE and seed statements
};

// The file names of the data folder's databases ("ORVO_DataBase.mdb", ...).
QStringList databaseFileNames();

// Every database of the data folder with the statements that make it.
QList<SchemaFile> schemaFiles();

} // namespace zschema
