#include "schema/SchemaFiles.h"

#include <QFile>

// Resources of a static library must be brought in by name.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace zschema {

QList<SchemaFile> schemaFiles()
{
    static const char *const names[][2] = {
        {"ORVO_DataBase.mdb", ":/schema/ORVO_DataBase.sql"},
        {"Scheduler_DataBase.mdb", ":/schema/Scheduler_DataBase.sql"},
        {"ORVO_Photo_DataBase.mdb", ":/schema/ORVO_Photo_DataBase.sql"},
        {"NET_DataBase.mdb", ":/schema/NET_DataBase.sql"},
        {"Reports.mdb", ":/schema/Reports.sql"},
        {"FTPdata_DataBase.mdb", ":/schema/FTPdata_DataBase.sql"},
    };
    initSchemaResource();
    QList<SchemaFile> out;
    for (const auto &n : names) {
        QFile f(QString::fromLatin1(n[1]));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        out.append(SchemaFile{QString::fromLatin1(n[0]), QString::fromUtf8(f.readAll())});
    }
    return out;
}

} // namespace zschema
