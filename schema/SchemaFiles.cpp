#include "schema/SchemaFiles.h"

#include <QFile>
#include <QFileInfo>

// Resources of a static library must be brought in by name.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace zschema {

QList<SchemaFile> schemaFiles()
{
    initSchemaResource();
    QList<SchemaFile> out;
    for (const QString &name : databaseFileNames()) {
        // "ORVO_DataBase.mdb" is made by ":/schema/ORVO_DataBase.sql".
        QFile f(QStringLiteral(":/schema/%1.sql").arg(QFileInfo(name).completeBaseName()));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        out.append(SchemaFile{name, QString::fromUtf8(f.readAll())});
    }
    return out;
}

} // namespace zschema
