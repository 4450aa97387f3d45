#include "schema/SchemaFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
        SchemaFile file{name, QString::fromUtf8(f.readAll()), {}};
        // Every table is made by a statement of its own, at a line's start.
        static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+\"([^\"]+)\""),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::MultilineOption);
        for (QRegularExpressionMatchIterator it = create.globalMatch(file.sql); it.hasNext();)
            file.tables << it.next().captured(1);
        out.append(file);
    }
    return out;
}

} // namespace zschema
