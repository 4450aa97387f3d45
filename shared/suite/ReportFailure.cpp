#include "shared/suite/ReportFailure.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"

namespace zshared {

bool IsDatabaseError(const std::exception &error)
{
    return dynamic_cast<const zdb::DbError *>(&error) != nullptr;
}

QStringList FailureTexts(const std::exception &error, const QString &onDatabaseError, const QString &onOtherError,
                         int area)
{
    QStringList texts;
    if (const auto *db = dynamic_cast<const zdb::DbError *>(&error)) {
        texts << zdb::ComErrorText(*db, area);
        if (!onDatabaseError.isEmpty())
            texts << onDatabaseError;
    } else if (!onOtherError.isEmpty()) {
        texts << onOtherError;
    }
    return texts;
}

void ReportFailure(const std::exception &error, const QString &onDatabaseError, const QString &onOtherError,
                   int area, QWidget *parent)
{
    for (const QString &text : FailureTexts(error, onDatabaseError, onOtherError, area))
        zui::messageBox(text, zui::MbOk, QString(), parent);
}

void ReportNotRead(const QString &what, QWidget *parent)
{
    ReportNotRead(what, QStringLiteral("this window was opened"),
                  QStringLiteral("Please close this window and open it again."), parent);
}

void ReportNotRead(const QString &what, const QString &readWhen, const QString &readAgain, QWidget *parent)
{
    zui::messageBox(QStringLiteral("%1 could not be read when %2, so nothing was saved: saving would replace what is "
                                   "stored with what is shown here.\n%3")
                        .arg(what, readWhen, readAgain),
                    zui::MbOk | zui::MbIconExclamation, QString(), parent);
}

} // namespace zshared
