#include "shared/suite/ReportFailure.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"

namespace zshared {

bool IsDatabaseError(const std::exception &error)
{
    return dynamic_cast<const zdb::DbError *>(&error) != nullptr;
}

void ReportFailure(const std::exception &error, const QString &onDatabaseError, const QString &onOtherError,
                   int area, QWidget *parent)
{
    if (const auto *db = dynamic_cast<const zdb::DbError *>(&error)) {
        zui::messageBox(zdb::ComErrorText(*db, area), zui::MbOk, QString(), parent);
        if (!onDatabaseError.isEmpty())
            zui::messageBox(onDatabaseError, zui::MbOk, QString(), parent);
        return;
    }
    if (!onOtherError.isEmpty())
        zui::messageBox(onOtherError, zui::MbOk, QString(), parent);
}

} // namespace zshared
