#include "shared/suite/Logins.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/security/Password.h"
#include "platform/ui/MessageBox.h"
#include "shared/dialogs/CDlgLogIn.h"
#include "shared/dialogs/CDlgUserAccounts.h"
#include "shared/suite/ReportFailure.h"

#include <QApplication>
#include <QStringList>
#include <QVariantList>

namespace zshared {

namespace {

const QString MainDatabase = QStringLiteral("ORVO_DataBase.mdb");
const QString NoConnection = QStringLiteral("Data base connection could not be establised");

// The seven columns of the accounts set-up, in the order they are written.
const QStringList &accountColumns()
{
    static const QStringList columns{QStringLiteral("Password1"), QStringLiteral("Password2"),
                                     QStringLiteral("Password3"), QStringLiteral("Password4"),
                                     QStringLiteral("Password5"), QStringLiteral("Password6"),
                                     QStringLiteral("Password10")};
    return columns;
}

// A hash made with other settings than new ones get (an older, slower
// cost) was checked with its own; the password just typed replaces it with
// one of today's cost. Only the hash is written. When the row cannot be
// written now (another program holds the database), the log-in still
// stands and the next one tries again.
void rehash(zdb::Recordset &config, const QString &column, const QString &password)
{
    try {
        config.setValue(column, zsec::hashPassword(password));
        config.update();
    } catch (const zdb::DbError &) {
    } catch (const std::bad_alloc &) {
        // No memory for the new hash: the old one stays, and checks.
    }
}

} // namespace

const QString Logins::Administrator = QStringLiteral("Administrator");
const QString Logins::User = QStringLiteral("User");

Logins::Logins(const QString &dataFolder)
    : m_dataFolder(dataFolder)
{
}

QString Logins::CheckLogin(const QString &userName, const QString &password)
{
    try {
        zdb::Database db = zdb::Database::open(m_dataFolder, MainDatabase);
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        const auto column = [&config](const char *name) { return config.text(QLatin1String(name)); };
        QString level;
        const char *passwordColumn = nullptr;
        if (userName == column("Password1") && zsec::checkPassword(column("Password2"), password)) {
            level = Administrator;
            passwordColumn = "Password2";
        }
        if (level.isEmpty() && userName == column("Password3") && zsec::checkPassword(column("Password4"), password)) {
            level = User;
            passwordColumn = "Password4";
        }
        m_erase = ErasePassword(column("Password10"));
        if (passwordColumn && zsec::passwordNeedsRehash(column(passwordColumn)))
            rehash(config, QLatin1String(passwordColumn), password);
        return level;
    } catch (const zsec::PasswordMemoryError &e) {
        // Neither right nor wrong: the database was read, the password not
        // checked.
        ReportPasswordNotChecked(e);
        throw;
    } catch (const std::exception &e) {
        ReportFailure(e, NoConnection, QStringLiteral("** Unhandled Exception in CheckLogin ***\n") + NoConnection);
        throw;
    }
}

bool Logins::LogIn(QWidget *parent)
{
    CDlgLogIn dialog(parent);
    dialog.m_strUserName.clear();
    dialog.m_strPassword.clear();
    dialog.m_strMessage = QStringLiteral("Enter user and password to login (case sensitive)");
    QApplication::beep();
    if (dialog.DoModal() != zui::IdOk)
        return false;
    // As often as the user likes; the dialog comes back with what was typed.
    for (;;) {
        try {
            const QString level = CheckLogin(dialog.m_strUserName, dialog.m_strPassword);
            if (level == Administrator || level == User)
                return true;
            zui::messageBox(QStringLiteral("Need a proper user name and password to login."), zui::MbOk, QString(),
                            parent);
        } catch (const zsec::PasswordMemoryError &) {
            // Told by the check; the user may close other programs and try
            // again.
        }
        if (dialog.DoModal() != zui::IdOk)
            return false;
    }
}

bool Logins::SaveLogin(QWidget *parent)
{
    CDlgLogIn login(parent);
    login.m_strUserName.clear();
    login.m_strPassword.clear();
    login.m_strMessage = QStringLiteral("Need administartor access to continue.");
    QApplication::beep();
    try {
        for (;;) {
            if (login.DoModal() != zui::IdOk)
                return false;
            QString level;
            try {
                level = CheckLogin(login.m_strUserName, login.m_strPassword);
            } catch (const std::exception &) {
                return false; // told by the check, its line first
            }
            if (level == Administrator)
                break;
            zui::messageBox(QStringLiteral("Need a proper Administrator user name and password to access."),
                            zui::MbOk, QString(), parent);
        }

        QStringList stored;
        {
            zdb::Database db = zdb::Database::open(m_dataFolder, MainDatabase);
            zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
            for (const QString &column : accountColumns())
                stored << config.text(column);
        }

        // The dialog is given the stored values and hands back the same value
        // for a password field left empty, or what was typed; passwords are
        // never shown.
        CDlgUserAccounts accounts(parent);
        accounts.m_strAdminName = stored.at(0);
        accounts.m_strAdminPassword = stored.at(1);
        accounts.m_strUserName = stored.at(2);
        accounts.m_strUserPassword = stored.at(3);
        accounts.m_strLowAdminName = stored.at(4);
        accounts.m_strLowAdminPassword = stored.at(5);
        accounts.m_strErasePassword = stored.at(6);
        // Stored by the dialog's Save, before it closes: a save that fails
        // keeps the dialog open with what was typed.
        accounts.store = [&] {
            const auto password = [](const QString &given, const QString &before) {
                return given == before ? before : zsec::hashPassword(given);
            };
            QStringList values;
            try {
                // A hash that finds no memory stores nothing, as a write
                // that fails does.
                values = {accounts.m_strAdminName,
                          password(accounts.m_strAdminPassword, stored.at(1)),
                          accounts.m_strUserName,
                          password(accounts.m_strUserPassword, stored.at(3)),
                          accounts.m_strLowAdminName,
                          password(accounts.m_strLowAdminPassword, stored.at(5)),
                          password(accounts.m_strErasePassword, stored.at(6))};
                zdb::Database write = zdb::Database::open(m_dataFolder, MainDatabase);
                zdb::Recordset row = write.openTable(QStringLiteral("Configuration"));
                row.setValues(accountColumns(), QVariantList(values.cbegin(), values.cend()));
                row.update();
            } catch (const std::exception &e) {
                ReportNotSaved(
                    e, {NoConnection, QStringLiteral("** Unhandled Exception in SaveLogin ***\n") + NoConnection},
                    QStringLiteral("The user accounts"), &accounts);
                return false;
            }
            m_erase = ErasePassword(values.at(6));
            return true;
        };
        QApplication::beep();
        return accounts.DoModal() == zui::IdOk;
    } catch (const std::exception &e) {
        ReportFailure(e, NoConnection, QStringLiteral("** Unhandled Exception in SaveLogin ***\n") + NoConnection);
        return false;
    }
}

} // namespace zshared
