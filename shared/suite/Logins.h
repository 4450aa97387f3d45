#pragma once

#include "shared/suite/ErasePassword.h"

#include <QString>

class QWidget;

namespace zshared {

// The log-in accounts of the suite, kept in the one Configuration row of the
// main database ("ORVO_DataBase.mdb" in the data folder) and shared by every
// program: an administrator (Password1 name, Password2 password), a user
// (Password3, Password4), a hidden low-level administrator (Password5,
// Password6, which play no part in a log-in) and the record-erase password
// (Password10). Passwords are stored salted and hashed; names in the clear.
//
// A program keeps one Logins for its run: the log-in at start, the erase
// password it read there, and the accounts set-up of its Settings menu.
class Logins
{
public:
    // The access levels CheckLogin returns (the empty text: no log-in).
    static const QString Administrator;
    static const QString User;

    explicit Logins(const QString &dataFolder = QString());

    QString dataFolder() const { return m_dataFolder; }
    void setDataFolder(const QString &folder) { m_dataFolder = folder; }

    // The access level of a log-in: Administrator when the name is Password1
    // and the password Password2's, else User for Password3 and Password4,
    // else empty. Names are compared exactly (case and blanks count); an empty
    // stored password matches nothing, so an empty pair never logs in. A
    // stored hash is checked with the settings it was made with; one made
    // with other settings than new hashes get is replaced, after the log-in
    // succeeded, by a new hash of the typed password. Reads
    // the record-erase password as a side effect. A database error shows its
    // text, then "Data base connection could not be establised"; any other
    // failure "** Unhandled Exception in CheckLogin ***\nData base connection
    // could not be establised"; both are passed on. A password the hash found
    // no memory to check is no log-in and no refusal: PasswordNotCheckedText
    // is shown and zsec::PasswordMemoryError passed on.
    QString CheckLogin(const QString &userName, const QString &password);

    // The log-in of a program's start: the log-in dialog ("Enter user and
    // password to login (case sensitive)") after a beep, as often as the
    // user likes, "Need a proper user name and password to login." after a
    // refused try; after a password that could not be checked (told by
    // CheckLogin) the dialog comes back as well. False when the user
    // cancels. Other failures of CheckLogin are passed on.
    bool LogIn(QWidget *parent = nullptr);

    // The accounts set-up (Login Setup, Settings > Log in...): an
    // administrator log-in first ("Need administartor access to continue.",
    // "Need a proper Administrator user name and password to access." after
    // a refused try; a user account is refused), then the user-accounts
    // dialog with the stored names; its password fields open empty, and a
    // field left empty keeps the stored hash while a typed password is
    // stored hashed (a hash without memory stores nothing and is told as a
    // failed save). On Save the seven values go back into the row and the
    // kept erase password becomes the new one; Cancel writes nothing. A
    // database error shows its text, then "Data base connection could not be
    // establised"; any other failure "** Unhandled Exception in SaveLogin
    // ***\nData base connection could not be establised"; nothing is passed
    // on. True when the accounts were saved.
    bool SaveLogin(QWidget *parent = nullptr);

    // The record-erase password as CheckLogin or SaveLogin last read it.
    const ErasePassword &erasePassword() const { return m_erase; }
    void setErasePassword(const ErasePassword &password) { m_erase = password; }

private:
    QString m_dataFolder;
    ErasePassword m_erase;
};

} // namespace zshared
