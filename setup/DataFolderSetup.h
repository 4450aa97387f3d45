#pragma once

#include "setup/FileReplacement.h"
#include "setup/FolderAccess.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>


namespace zsetup {

// The logins the set-up command stores. An empty field means "not given":
// a new installation then gets a generated password, an existing one keeps
// what it has.
struct Logins
{
    QString adminUser;
    QString adminPassword;
    QString user;
    QString userPassword;
    QString erasePassword;
    // The passwords (Administrator, User, Record-erase) an earlier run made
    // up and stored but never showed: nobody knows them, so they are set
    // anew (the given one, else a generated one) as if none were stored.
    QStringList renew;
};

// The passwords' names as the set-up tells them and notes them.
namespace Account {
inline const QString Administrator = QStringLiteral("Administrator");
inline const QString User = QStringLiteral("User");
inline const QString RecordErase = QStringLiteral("Record-erase");
} // namespace Account

// What a run of the set-up changes of the stored log-ins, each as Account
// names it: the accounts whose password it sets (given, or made up where
// none is stored) and those whose log-in name it sets.
struct LoginChanges
{
    QStringList passwords;
    QStringList names;
    // No password was stored before, not even one the set-up does not take
    // for its own: the run sets the first ones.
    bool first = false;

    bool isEmpty() const { return passwords.isEmpty() && names.isEmpty(); }
    // "the Administrator password, the User log-in name": what changes, in
    // words for a sentence.
    QString described() const;
};

// The office as its printed cash invoices name it under "Bill from:": the
// name and the address lines. An empty field means "not given".
struct Office
{
    QString name;
    QStringList addressLines;
};

// Makes or brings up to date a data folder: the databases (an existing
// database is never replaced; missing tables, columns and indexes are
// added, and amounts and yes/no values stored by an earlier version are
// converted to today's forms), the
// folders the programs use, the installation settings and files, and the
// logins (stored hashed).
class DataFolderSetup
{
public:
    explicit DataFolderSetup(const QString &folder);

    // Runs every step, the folder given to the user's own group. Throws
    // zdb::DbError or std::runtime_error.
    void run(const Logins &logins);

    // Every step throws zdb::DbError or std::runtime_error, with the cause,
    // when something it must write cannot be written: the set-up is then
    // not finished.
    void applySchema();
    // Each returns a line for everything it left as it was (a link removed
    // or not written through).
    QStringList makeFolders();
    // Writes the office's settings (Zenta.ini): the defaults of what is
    // missing; what an earlier version kept there and no longer reads
    // goes. The file is put in place whole, only where it changed; the
    // lines also tell of programs it still names, which are not run. With
    // replaced, the file it replaced is kept there until the caller keeps
    // or puts it back; else it goes at once.
    QStringList writeSettings(FileReplacement *replaced = nullptr);
    void installFiles();
    // Stores the given logins; returns lines that tell each account's
    // log-in name, with its password beside it where one was generated
    // (to be shown once, never stored in the clear), and a generated
    // record-erase password. beforeStoring, where given, is told the
    // passwords (as Account names them) that were made up, before they are
    // stored; it may throw to store nothing.
    QStringList storeLogins(const Logins &logins,
                            const std::function<void(const QStringList &madeUp)> &beforeStoring = {});
    // Gives the folder and everything in it to the office's group and
    // closes it to others (FolderAccess.h). The notes tell of each entry
    // inside that stayed as it was, and of access control list entries
    // removed; the changes, what each entry was. Throws
    // std::runtime_error, having put back what it changed, when an entry
    // could not be changed.
    FolderAccessResult restrictAccess(gid_t group);
    // True while the installation has no stored logins yet.
    bool needsLogins() const;
    // What storeLogins would change with these logins, read from what is
    // stored now (nothing is written): every log-in where the database is
    // not there or cannot be read.
    LoginChanges loginChanges(const Logins &logins) const;
    // What the last storeLogins changed.
    LoginChanges storedChanges() const { return m_changes; }
    // Stores the office's name and address where the invoices read them
    // (Configuration's OfficeName and OfficeAddress, the fields of the
    // main program's Administration, General Setup). What is not given
    // stays as it is stored.
    void storeOffice(const Office &office);
    // True while no office name is stored.
    bool needsOffice() const;

    // "User password: ...", one line for each password generated.
    QStringList generatedPasswords() const { return m_generated; }
    // What run() left as it was, one line each.
    QStringList problems() const { return m_problems; }

private:
    QString m_folder;
    QStringList m_generated;
    QStringList m_problems;
    LoginChanges m_changes;
};

// Splits a file of SQL statements at the semicolons that end them (not
// those inside quotes or comments).
QStringList splitStatements(const QString &sql);

} // namespace zsetup
