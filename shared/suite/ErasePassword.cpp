/*
 * Guards the erasing of a record with a password prompt. A caller gets an ErasePassword from Read,
 * or builds one from a hash it already holds, and passes it to AskErasePassword, which runs the
 * modal dialog and reports the outcome as an EraseAnswer. No record is touched here; the caller
 * acts on that answer. A check that ran out of memory arrives as PasswordMemoryError and is kept
 * apart from a wrong password throughout.
 */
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
        // Rethrown with its original type, so a failed read cannot pass for an installation that
        // has no erase password.
        throw;
    }
}

QString WrongErasePasswordText()
{
    return QStringLiteral("Need a proper password to proceed.");
}

QString PasswordNotCheckedText(const std::exception &error)
{
    return QStringLiteral("The password could not be checked: %1.\n\nPlease try again.").arg(FailureReason(error));
}

void ReportPasswordNotChecked(const std::exception &error, QWidget *parent)
{
    zui::messageBox(PasswordNotCheckedText(error), zui::MbOk | zui::MbIconExclamation, QString(), parent);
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
        // The dialog itself turns a wrong password away and stays open; one
        // it could not check is told, and it stays open as well.
        dialog.SetCheck([&password, &dialog](const QString &typed) -> std::optional<bool> {
            try {
                return password.Matches(typed);
            } catch (const zsec::PasswordMemoryError &e) {
                ReportPasswordNotChecked(e, &dialog);
                return std::nullopt;
            }
        });
        // The check holds password and dialog by reference, which works because DoModal returns
        // before either goes away. IdOk is taken as the check's approval, so nothing is compared
        // again here.
        return dialog.DoModal() == zui::IdOk ? EraseAnswer::Confirmed : EraseAnswer::Cancelled;
    }
    if (dialog.DoModal() != zui::IdOk)
        return EraseAnswer::Cancelled;
    try {
        if (!password.Matches(dialog.m_strPassword)) {
            zui::messageBox(WrongErasePasswordText(), zui::MbOk, QString(), parent);
            return EraseAnswer::Refused;
        }
    } catch (const zsec::PasswordMemoryError &e) {
        // Other exceptions from the check are not caught and reach the caller without an answer.
        ReportPasswordNotChecked(e, parent);
        return EraseAnswer::NotChecked;
    }
    return EraseAnswer::Confirmed;
}

} // namespace zshared
