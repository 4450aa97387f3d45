#include "setup/DataFolderSetup.h"

#include "setup/FileReplacement.h"
#include "setup/FolderAccess.h"
#include "setup/InstallationFiles.h"

#include "platform/os/FolderFile.h"
#include "platform/os/Accounts.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/WriteAll.h"
#include "platform/security/Password.h"
#include "platform/settings/AdminSettings.h"
#include "platform/settings/InstallSettings.h"
#include "schema/SchemaFiles.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/PhotoFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zsetup {

namespace {

struct TableStatements
{
    QString name;
    QString create;
    QStringList seeds;
};

struct SchemaStatements
{
    QList<TableStatements> tables;
    QStringList indexes;
};

SchemaStatements statementsOf(const QString &sql)
{
    static const QRegularExpression createRe(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+\"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insertRe(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression indexRe(QStringLiteral("^\\s*CREATE\\s+INDEX\\s+IF\\s+NOT\\s+EXISTS\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    SchemaStatements out;
    QList<TableStatements> &tables = out.tables;
    QHash<QString, int> index;
    for (const QString &statement : splitStatements(sql)) {
        QRegularExpressionMatch m = createRe.match(statement);
        if (m.hasMatch()) {
            index.insert(m.captured(1).toLower(), int(tables.size()));
            tables.append(TableStatements{m.captured(1), statement, {}});
            continue;
        }
        m = insertRe.match(statement);
        if (m.hasMatch() && index.contains(m.captured(1).toLower())) {
            tables[index.value(m.captured(1).toLower())].seeds.append(statement);
            continue;
        }
        if (indexRe.match(statement).hasMatch())
            out.indexes.append(statement);
    }
    return out;
}
} // namespace

QStringList splitStatements(const QString &sql)
{
    QStringList out;
    QString current;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (quote.isNull() && c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                out.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        out.append(current.trimmed());
    return out;
}

DataFolderSetup::DataFolderSetup(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
{
}

void DataFolderSetup::run(const Logins &logins)
{
    // The data folder itself, not a file of the data folder.
    if (!QDir().mkpath(m_folder))
        throw std::runtime_error(("cannot create the data folder " + m_folder).toStdString());
    applySchema();
    m_problems = makeFolders();
    m_problems += writeSettings();
    installFiles();
    const FolderAccessResult access = restrictAccess(::getgid());
    m_problems += access.notes + access.aclRemoved;
    storeLogins(logins);
}

FolderAccessResult DataFolderSetup::restrictAccess(gid_t group)
{
    const FolderAccessResult result = restrictToOfficeGroup(m_folder, group);
    if (!result.failures.isEmpty()) {
        putBack(result.changes);
        throw std::runtime_error(QStringLiteral("cannot give %1 to the group %2 and close it to others: %3")
                                     .arg(m_folder, zos::groupName(group), result.failures.join(QStringLiteral("; ")))
                                     .toStdString());
    }
    return result;
}

void DataFolderSetup::applySchema()
{
    for (const zschema::SchemaFile &file : zschema::schemaFiles()) {
        // The wanted tables, made in memory first so their columns can be
        // compared with what an existing database has.
        zdb::Database wanted = zdb::Database::create(QStringLiteral(":memory:"));
        const SchemaStatements statements = statementsOf(file.sql);
        const QList<TableStatements> &tables = statements.tables;
        for (const TableStatements &t : tables)
            wanted.exec(t.create);

        // A database is written where it lies, never through a link put in
        // its place (the file it points to would receive the tables).
        const QString path = QDir(m_folder).filePath(file.databaseFile);
        struct stat there
        {};
        if (zos::folderEntry(m_folder, path, &there) && S_ISLNK(there.st_mode))
            throw std::runtime_error((path
                                      + QStringLiteral(" is a link, not a database of the data folder; remove it "
                                                       "or put the database itself there"))
                                         .toStdString());
        // A new database is the office's from its first byte: made with
        // the data folder's rights (and, in its folder, its group) before
        // SQLite writes into it.
        const int made = zos::openFolderFileIn(m_folder, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                               S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
        if (made >= 0)
            ::close(made);
        else if (errno != EEXIST)
            throw std::runtime_error(QStringLiteral("cannot make %1: %2")
                                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                                         .toStdString());
        zdb::Database db = zdb::Database::create(path);
        zdb::Transaction tx(db);
        for (const TableStatements &t : tables) {
            if (!db.hasTable(t.name)) {
                db.exec(t.create);
            } else {
                QStringList have;
                for (const zdb::ColumnInfo &c : db.columns(t.name))
                    have << c.name.toLower();
                for (const zdb::ColumnInfo &c : wanted.columns(t.name))
                    if (!have.contains(c.name.toLower()))
                        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                    .arg(zdb::Database::quote(t.name), zdb::Database::quote(c.name),
                                         c.declaredType.isEmpty() ? QStringLiteral("TEXT") : c.declaredType));
            }
            // Seed rows (the one row of the set-up tables) go only into an
            // empty table, so a second run keeps what the office stored.
            if (!t.seeds.isEmpty()) {
                zdb::Recordset rows = db.query(
                    QStringLiteral("SELECT COUNT(*) FROM %1").arg(zdb::Database::quote(t.name)));
                if (rows.value(0).toInt() == 0)
                    for (const QString &seed : t.seeds)
                        db.exec(seed);
            }
        }
        // The indexes, made where missing: a data folder of an earlier
        // version gets them on the next run.
        for (const QString &index : statements.indexes)
            db.exec(index);
        tx.commit();
        // Amounts and yes/no values of an earlier version in today's forms.
        db.upgradeFormat();
    }
}

QStringList DataFolderSetup::makeFolders()
{
    // The programs empty and delete in these folders and write into them:
    // each must be a folder of the data folder itself. A link in the place
    // of one is removed (what it points to stays as it is) and a folder made
    // there, as every program does; the set-up says so.
    QStringList problems;
    for (const char *name : {"PDFReport", "Temp", zshared::PhotoFolderName, zshared::ThumbnailFolderName,
                             "ElectronicForms", "ReportsHtml", "ZentaDocuments", "orvo_help"}) {
        const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QLatin1String(name),
                                                                     zos::NoFollowFolder::Missing::Create);
        for (const QString &link : folder.linksRemoved())
            problems << QStringLiteral("%1: a link where a folder of the suite belongs, removed (what it pointed to "
                                       "is left as it is)")
                            .arg(link);
        // The programs cannot work without it.
        if (!folder.isOpen())
            throw std::runtime_error(QStringLiteral("cannot make the folder %1: %2")
                                         .arg(QDir(m_folder).filePath(QLatin1String(name)), folder.problem())
                                         .toStdString());
    }
    return problems;
}

namespace {

// Writes content to a new file of this account's own: 0 or the system's
// error number.
int writeOwnFile(const QString &path, const QByteArray &content)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); // not a file of the data folder
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    int code = zos::writeAll(fd, content);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    return code;
}

// Why a file that a writer telling no cause (QSettings) failed to write in
// its folder could not be written, as far as can be seen: the files it
// holds open at once (the file, a new one beside it, a lock) may not be
// opened, the disk is full; else its words for no cause known.
QString whyNotWritten(const QString &path)
{
    int held[3] = {-1, -1, -1};
    int error = 0;
    // The folder of this account's own copy: not a file of the data folder.
    held[0] = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held[0] < 0)
        error = errno;
    for (int i = 1; i < 3 && error == 0; ++i)
        if ((held[i] = ::fcntl(held[0], F_DUPFD_CLOEXEC, 0)) < 0)
            error = errno;
    struct statvfs disk
    {};
    const bool full = error == 0 && ::fstatvfs(held[0], &disk) == 0 && disk.f_bavail == 0;
    for (const int fd : held)
        if (fd >= 0)
            ::close(fd);
    if (error != 0)
        return zos::systemErrorText(error);
    return full ? zos::systemErrorText(ENOSPC) : QStringLiteral("the settings could not be written");
}

} // namespace

QStringList DataFolderSetup::writeSettings(FileReplacement *replaced)
{
    zset::InstallSettings settings(m_folder);
    // Never through a link in the file's place: that is left, and told.
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    // A folder that could not be opened says nothing of the settings in it:
    // never taken for one without them, whose settings would be written anew.
    if (!folder.isOpen())
        throw std::runtime_error(
            QStringLiteral("cannot read %1: %2").arg(settings.filePath(), folder.problem()).toStdString());
    zos::NoFollowFolder::Entry entry;
    const bool there = folder.entry(QLatin1String(zset::InstallSettings::FileName), &entry);
    if (there && entry.kind != zos::NoFollowFolder::Entry::File)
        return {QStringLiteral("%1: a link or not a file, not written").arg(settings.filePath())};
    QByteArray before;
    if (there
        && !readRegularFile(folder.fd(), QFile::encodeName(QLatin1String(zset::InstallSettings::FileName)), &before)) {
        // A second name of another file (one only root may read, say), or a
        // link or a FIFO put there since the look: never read, left as it
        // is, and told, as a link found there is.
        const int error = errno;
        if (error == ELOOP || error == EMLINK || error == ENXIO || error == EISDIR) {
            const QString cause = zos::folderFileCause(settings.filePath(), error);
            return {cause.isEmpty() ? QStringLiteral("%1: a link or not a file, not written").arg(settings.filePath())
                                    : cause};
        }
        throw std::runtime_error(QStringLiteral("cannot read %1: %2")
                                     .arg(settings.filePath(), zos::systemErrorText(error))
                                     .toStdString());
    }
    // The settings are changed in a copy of this account's own, and the
    // file is put in place whole, only where it changed: a run that fails
    // puts the one it found back as it was.
    QTemporaryDir own;
    const QString copy = own.filePath(QLatin1String(zset::InstallSettings::FileName));
    const auto noCopy = [&](const QString &why) {
        return std::runtime_error(QStringLiteral("cannot write a copy of %1 in %2: %3")
                                      .arg(settings.filePath(), QDir::tempPath(), why)
                                      .toStdString());
    };
    if (!own.isValid())
        throw noCopy(own.errorString());
    if (const int code = writeOwnFile(copy, before); code != 0)
        throw noCopy(zos::systemErrorText(code));
    QSettings edit(copy, QSettings::IniFormat); // the copy, not a file of the data folder
    // A file the settings' reader cannot make out is left as it is: what
    // it holds is the office's to mend.
    const QString unreadable =
        QStringLiteral("%1: not a settings file the programs can read, left as it is").arg(settings.filePath());
    edit.allKeys();
    if (edit.status() == QSettings::FormatError)
        return {unreadable};
    const auto keep = [&edit](const char *key, const QVariant &value) {
        if (!edit.value(QLatin1String(key)).isValid())
            edit.setValue(QLatin1String(key), value);
    };
    keep(zset::InstallSettings::KeyOfficeType, 1);
    keep(zset::InstallSettings::KeyInstallationId, QString());
    keep(zset::InstallSettings::KeyReportHeaderText, QStringLiteral("Zenta"));
    keep(zset::InstallSettings::KeyProductWebSite, QLatin1String(zset::InstallSettings::DefaultProductWebSite));
    keep(zset::InstallSettings::KeyOnlineHelpPage, QLatin1String(zset::InstallSettings::DefaultOnlineHelpPage));
    keep(zset::InstallSettings::KeyElectronicClaimsPage,
         QLatin1String(zset::InstallSettings::DefaultElectronicClaimsPage));
    // The upgrade's key and setup program were once named here; they are
    // the installation's own now, and a stale entry must not suggest
    // otherwise. So was the office's group, which every member could
    // change here: the set-up keeps it where only the folder's owner may
    // (zset::OfficeGroup).
    // Only what is there goes: a file nothing changed in stays as it is.
    const auto drop = [&edit](const QString &key) {
        const QStringList keys = edit.allKeys();
        if (std::any_of(keys.cbegin(), keys.cend(), [&key](const QString &k) {
                return k == key || k.startsWith(key + QLatin1Char('/'));
            }))
            edit.remove(key);
    };
    drop(QStringLiteral("Upgrade"));
    drop(QLatin1String(zset::InstallSettings::KeyOfficeGroup));
    // So are the programs the suite runs (zset::AdminSettings). What an
    // earlier set-up wrote as their defaults goes; a program the office
    // named stays (not run: the programs tell the user, and so does this).
    QStringList notes;
    const QString adminFile = zset::AdminSettings().filePath();
    const std::pair<const char *, QString> programs[] = {
        {zset::InstallSettings::KeyCreditCardProgram, QLatin1String(zset::InstallSettings::DefaultCreditCardProgram)},
        {zset::InstallSettings::KeyReportProgram, QString()},
        {zset::InstallSettings::KeySendmailPath, QLatin1String(zset::InstallSettings::DefaultSendmailPath)},
    };
    for (const auto &[key, fallback] : programs) {
        const QString named = edit.value(QLatin1String(key)).toString().trimmed();
        if (named.isEmpty() || named == fallback)
            drop(QLatin1String(key));
        else
            notes << QStringLiteral("%1 in Zenta.ini names %2, which is not run: every office account may change "
                                    "that file. Name it in %3.")
                         .arg(QLatin1String(key), named, adminFile);
    }
    // An identifier the main program takes for no name of a file: told
    // here too, where the office sets the folder up.
    const QString refused = zshared::DataFolderPath::installationIdRefusal(
        m_folder, edit.value(QLatin1String(zset::InstallSettings::KeyInstallationId)).toString());
    if (!refused.isEmpty())
        notes << QString(refused).replace(QLatin1Char('\n'), QLatin1Char(' '));
    edit.sync();
    if (edit.status() == QSettings::FormatError)
        return {unreadable};
    QByteArray after;
    QFile written(copy);
    // The settings' writer tells no cause: the likely ones looked at.
    if (edit.status() != QSettings::NoError)
        throw noCopy(whyNotWritten(copy));
    if (!written.open(QIODevice::ReadOnly)) // the copy, not a file of the data folder
        throw noCopy(written.errorString());
    after = written.readAll();
    if (there && after == before)
        return notes;
    FileReplacement file;
    QString error;
    if (!file.replace(m_folder, QLatin1String(zset::InstallSettings::FileName), after,
                      S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP, gid_t(-1), &error))
        throw std::runtime_error(error.toStdString());
    if (replaced)
        *replaced = std::move(file);
    else
        file.keep();
    return notes;
}

void DataFolderSetup::installFiles()
{
    installHelp(m_folder);
    installAbstractHelp(m_folder);
    installHcfaForm(m_folder);
    installClaimScreenPicture(m_folder);
    installConsoleBackground(m_folder);
    installMainViewHeader(m_folder);
    installSchedulerBackground(m_folder);
    installPhotoBackground(m_folder);
    installMarketingBackground(m_folder);
    installMailMergeDocuments(m_folder);
    installProfileText(m_folder);
}

bool DataFolderSetup::needsLogins() const
{
    zdb::Database db = zdb::Database::open(m_folder, QStringLiteral("ORVO_DataBase.mdb"));
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    return config.isEOF() || !zsec::isPasswordHash(config.text(QStringLiteral("Password2")));
}

bool DataFolderSetup::needsOffice() const
{
    zdb::Database db = zdb::Database::open(m_folder, QStringLiteral("ORVO_DataBase.mdb"));
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    return config.isEOF() || config.text(QStringLiteral("OfficeName")).trimmed().isEmpty();
}

void DataFolderSetup::storeOffice(const Office &office)
{
    const QString name = office.name.trimmed();
    QStringList lines;
    for (const QString &line : office.addressLines)
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    if (name.isEmpty() && lines.isEmpty())
        return;
    zdb::Database db = zdb::Database::open(m_folder, QStringLiteral("ORVO_DataBase.mdb"));
    zdb::Transaction tx(db);
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    if (config.isEOF())
        throw std::runtime_error("the Configuration table of ORVO_DataBase.mdb has no row");
    if (!name.isEmpty())
        config.setValue(QStringLiteral("OfficeName"), name);
    // One line each, as the General Setup screen keeps the address (it
    // holds 500 characters).
    if (!lines.isEmpty())
        config.setValue(QStringLiteral("OfficeAddress"), lines.join(QLatin1Char('\n')).left(500));
    config.update();
    tx.commit();
}

namespace {

// The columns of Configuration that hold the log-ins, in the order of the
// accounts.
struct LoginColumns
{
    const char *name; // none for the record-erase password
    const char *password;
    const QString &account;
    const char *fallbackName;
};

const LoginColumns Columns[] = {
    {"Password1", "Password2", Account::Administrator, "admin"},
    {"Password3", "Password4", Account::User, "user"},
    {nullptr, "Password10", Account::RecordErase, nullptr},
};

QString givenPassword(const Logins &logins, const QString &account)
{
    return account == Account::Administrator ? logins.adminPassword
           : account == Account::User        ? logins.userPassword
                                             : logins.erasePassword;
}

QString givenName(const Logins &logins, const QString &account)
{
    return account == Account::Administrator ? logins.adminUser : logins.user;
}

// What storing the logins changes of what is stored (stored: the columns'
// texts by name).
LoginChanges changesOf(const Logins &logins, const std::function<QString(const char *column)> &stored)
{
    LoginChanges changes;
    changes.first = true;
    for (const LoginColumns &c : Columns)
        changes.first = changes.first && stored(c.password).isEmpty();
    for (const LoginColumns &c : Columns) {
        if (c.name) {
            const QString given = givenName(logins, c.account);
            const QString now = stored(c.name);
            if ((!given.isEmpty() && given != now) || (given.isEmpty() && now.isEmpty()))
                changes.names << c.account;
        }
        // One an earlier run made up and never showed counts as none.
        if (!givenPassword(logins, c.account).isEmpty() || !zsec::isPasswordHash(stored(c.password))
            || logins.renew.contains(c.account))
            changes.passwords << c.account;
    }
    return changes;
}

} // namespace

QString LoginChanges::described() const
{
    QStringList parts;
    for (const QString &account : passwords)
        parts << QStringLiteral("the %1 password").arg(account);
    for (const QString &account : names)
        parts << QStringLiteral("the %1 log-in name").arg(account);
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

LoginChanges DataFolderSetup::loginChanges(const Logins &logins) const
{
    QHash<QString, QString> stored;
    try {
        const QString path = QDir(m_folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        if (QFileInfo::exists(path)) { // the open that follows is guarded
            zdb::Database db = zdb::Database::open(m_folder, QStringLiteral("ORVO_DataBase.mdb"));
            zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
            if (!config.isEOF())
                for (const LoginColumns &c : Columns) {
                    if (c.name)
                        stored.insert(QLatin1String(c.name), config.text(QLatin1String(c.name)));
                    stored.insert(QLatin1String(c.password), config.text(QLatin1String(c.password)));
                }
        }
    } catch (const std::exception &) {
        stored.clear(); // an earlier version's database: every log-in is set
    }
    return changesOf(logins, [&stored](const char *column) { return stored.value(QLatin1String(column)); });
}

QStringList DataFolderSetup::storeLogins(const Logins &logins,
                                         const std::function<void(const QStringList &madeUp)> &beforeStoring)
{
    zdb::Database db = zdb::Database::open(m_folder, QStringLiteral("ORVO_DataBase.mdb"));
    zdb::Transaction tx(db);
    zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
    if (config.isEOF())
        throw std::runtime_error("the Configuration table of ORVO_DataBase.mdb has no row");
    const LoginChanges changes = changesOf(
        logins, [&config](const char *column) { return config.text(QLatin1String(column)); });

    // Each account's log-in name, with the password beside it where one
    // was made up: the names are needed at every first log-in as well.
    QStringList lines;
    QStringList madeUp;
    for (const LoginColumns &c : Columns) {
        QString generated;
        if (changes.passwords.contains(c.account)) {
            QString password = givenPassword(logins, c.account);
            if (password.isEmpty())
                password = generated = zsec::generatePassword();
            config.setValue(QLatin1String(c.password), zsec::hashPassword(password));
        }
        if (c.name) {
            if (changes.names.contains(c.account)) {
                const QString given = givenName(logins, c.account);
                config.setValue(QLatin1String(c.name), given.isEmpty() ? QLatin1String(c.fallbackName) : given);
            }
            QString line = QStringLiteral("%1 log-in name: %2").arg(c.account, config.text(QLatin1String(c.name)));
            if (!generated.isEmpty()) {
                line += QStringLiteral(", password: ") + generated;
                m_generated << QStringLiteral("%1 password: %2").arg(c.account, generated);
            }
            lines << line;
        } else if (!generated.isEmpty()) {
            lines << c.account + QStringLiteral(" password: ") + generated;
            m_generated << lines.constLast();
        }
        if (!generated.isEmpty())
            madeUp << c.account;
    }
    config.update();
    if (beforeStoring)
        beforeStoring(madeUp);
    tx.commit();
    m_changes = changes;
    return lines;
}

} // namespace zsetup
