#include "schema/SchemaFiles.h"

namespace zschema {

// A source of its own: the programs that only name the databases take no
// statements with them.
QStringList databaseFileNames()
{
    return {QStringLiteral("ORVO_DataBase.mdb"),       QStringLiteral("Scheduler_DataBase.mdb"),
            QStringLiteral("ORVO_Photo_DataBase.mdb"), QStringLiteral("NET_DataBase.mdb"),
            QStringLiteral("Reports.mdb"),             QStringLiteral("FTPdata_DataBase.mdb")};
}

} // namespace zschema
