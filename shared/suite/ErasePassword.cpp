#include "shared/suite/ErasePassword.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgPassword.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>

namespace zshared {

bool ErasePassword::Matches(const QString &typed) const
{
    return zsec::checkPassword(m_stored, typed);
}

ErasePassword ErasePassword::Read(const QString &dataFolder)
{
    try {
        zdb::Database db = zdb::Database::open(dataFolder, QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        return ErasePassword(config.text(QStringLiteral("Password10")));
    } catch (const std::exception &e) {
        ReportFailure(e, QString(), QStringLiteral("** Unhandled Exception in GetPassword ***"));
        throw;
    }
}

QString WrongErasePasswordText()
{
    return QStringLiteral("Need a proper password to proceed.");
}

EraseAnswer AskErasePassword(QWidget *parent, const QString &warning, const ErasePassword &password,
                             WrongErasePassword wrong, const QString &prompt)
{
    QApplication::beep();
    CDlgPassword dialog(parent);
    if (!prompt.isEmpty())
        dialog.SetPrompt(prompt);
    dialog.m_strMessage = warning;
    dialog.m_strPassword.clear();
    if (wrong == WrongErasePassword::AsksAgain) {
        // The dialog itself turns a wrong password away and stays open.
        dialog.SetCheck([&password](const QString &typed) { return password.Matches(typed); });
        return dialog.DoModal() == zui::IdOk ? EraseAnswer::Confirmed : EraseAnswer::Cancelled;
    }
    if (dialog.DoModal() != zui::IdOk)
        return EraseAnswer::Cancelled;
    if (!password.Matches(dialog.m_strPassword)) {
        zui::messageBox(WrongErasePasswordText(), zui::MbOk, QString(), parent);
        return EraseAnswer::Refused;
    }
    return EraseAnswer::Confirmed;
}

} // namespace zshared
