#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zschema {

struct SchemaFile
{
    QString databaseFile; // e.g. "ORVO_DataBase.mdb"
    QString sql;          // CREATE TABLE and seed statements
    QStringList tables;   // the names of the tables it makes
};

// The file names of the data folder's databases ("ORVO_DataBase.mdb", ...).
QStringList databaseFileNames();

// Every database of the data folder with the statements that make it.
QList<SchemaFile> schemaFiles();

} // namespace zschema
