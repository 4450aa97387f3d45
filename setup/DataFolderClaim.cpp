#include "setup/DataFolderClaim.h"

#include "platform/db/FileGuard.h"
#include "platform/os/Accounts.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/NoFollowFolder.h"
#include "platform/os/WriteAll.h"
#include "platform/settings/OfficeGroup.h"
#include "schema/SchemaFiles.h"
#include "shared/suite/DataFolderContents.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/PhotoFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zsetup {

namespace {

QString reason(int error)
{
    return zos::systemErrorText(error);
}

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// The folders inside a data folder the set-up installs files in, and what
// it may make in the photo folder.
const QStringList &installedFolders()
{
    static const QStringList folders{QStringLiteral("orvo_help"), QStringLiteral("ZentaDocuments"),
                                     QLatin1String(zshared::PhotoFolderName)};
    return folders;
}

// The tables of the database that hold what a program stored: a row in a
// table the set-up does not fill itself (a patient, a visit, a booking, a
// photograph). A database that cannot be read, or not as the suite's, is
// taken to hold some (its tables as "?"). Read-only, never through a link.
QStringList tablesWithRecords(const QString &path, const zschema::SchemaFile &file)
{
    static const QRegularExpression seeded(QStringLiteral("INSERT\\s+INTO\\s+\"([^\"]+)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList filled;
    for (QRegularExpressionMatchIterator it = seeded.globalMatch(file.sql); it.hasNext();)
        filled << it.next().captured(1).toLower();
    const QStringList unknown{QStringLiteral("?")};
    struct stat st
    {};
    if (!zos::folderEntry(QString(), path, &st) || !S_ISREG(st.st_mode) || st.st_nlink != 1)
        return S_ISLNK(st.st_mode) ? QStringList() : unknown;
    if (st.st_size == 0)
        return {};
    sqlite3 *db = nullptr;
    zdb::guardFileOpens();
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro";
    // SQLite's opens are guarded (guardFileOpens above).
    int rc = ::sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                               nullptr);
    QStringList tables;
    sqlite3_stmt *statement = nullptr;
    if (rc == SQLITE_OK)
        rc = ::sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = ::sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(::sqlite3_column_text(statement, 0)));
    }
    ::sqlite3_finalize(statement);
    bool read = rc == SQLITE_DONE;
    QStringList held;
    for (const QString &table : std::as_const(tables)) {
        if (!read || filled.contains(table.toLower()) || table.startsWith(QLatin1String("sqlite_")))
            continue;
        const QByteArray sql = "SELECT 1 FROM \"" + table.toUtf8().replace('"', "\"\"") + "\" LIMIT 1";
        statement = nullptr;
        rc = ::sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = ::sqlite3_step(statement);
        ::sqlite3_finalize(statement);
        if (rc == SQLITE_ROW)
            held << table;
        else if (rc != SQLITE_DONE)
            read = false;
    }
    ::sqlite3_close(db);
    return read ? held : unknown;
}

} // namespace

bool DataFolderClaim::isDatabaseWithRecords(const zos::NoFollowFolder &folder, const QString &name,
                                            bool unreadableCounts)
{
    if (name.startsWith(QLatin1String("FTP-")) && name.endsWith(QLatin1String(".mdb")))
        return true;
    for (const zschema::SchemaFile &file : zschema::schemaFiles()) {
        if (file.databaseFile != name)
            continue;
        const QStringList tables = tablesWithRecords(folder.filePath(name), file);
        return !tables.isEmpty() && (unreadableCounts || tables != QStringList{QStringLiteral("?")});
    }
    return false;
}

DataFolderClaim::DataFolderClaim(const QString &folder, const DataFolderCheck &check, gid_t group)
    : m_folder(QDir::cleanPath(folder))
    , m_group(group)
{
    switch (check.kind()) {
    case DataFolderCheck::Kind::Missing:
        m_found.found = zshared::SetUpNote::Found::Missing;
        break;
    case DataFolderCheck::Kind::Empty:
        m_found.found = zshared::SetUpNote::Found::Empty;
        break;
    case DataFolderCheck::Kind::DataFolder:
        m_found.found = zshared::SetUpNote::Found::DataFolder;
        break;
    case DataFolderCheck::Kind::Unfinished: {
        // What the run that began it found is what a failure puts back.
        m_found = check.note();
        m_unfinished = true;
        m_made = m_found.found == zshared::SetUpNote::Found::Missing;
        // The folders that run made above this one, as they are above it
        // now: the nearest one its parent, each the parent of the next (a
        // folder moved since has others above it, which no run made).
        QStringList above;
        for (const QString &parent : zshared::DataFolderPath::above(m_folder)) {
            if (!m_found.madeAbove.contains(parent))
                break;
            above.prepend(parent);
        }
        m_found.madeAbove = above;
        break;
    }
    }
}

DataFolderClaim::~DataFolderClaim()
{
    takeBack();
}

void DataFolderClaim::take()
{
    const QByteArray native = QFile::encodeName(m_folder);
    if (!m_unfinished) {
        m_found.group = m_group;
        if (m_found.found == zshared::SetUpNote::Found::Missing) {
            QStringList above;
            for (const QString &parent : zshared::DataFolderPath::above(m_folder)) {
                // The folders above the data folder, not a file of the data folder.
                if (QFileInfo::exists(parent))
                    break;
                above.prepend(parent);
            }
            m_taken = true;
            // The folders on the way hold nothing but the data folder: the
            // group's other accounts must pass them.
            for (const QString &parent : std::as_const(above)) {
                const QByteArray path = QFile::encodeName(parent);
                // A folder above the data folder, not a file of the data folder.
                if (::mkdir(path.constData(), 0755) != 0)
                    fail(QStringLiteral("cannot make the folder %1: %2").arg(parent, reason(errno)));
                m_found.madeAbove << parent;
                // The same, not a file of the data folder.
                if (::chmod(path.constData(), 0755) != 0)
                    fail(QStringLiteral("cannot open the folder %1 to the group: %2").arg(parent, reason(errno)));
            }
            // The owner's alone until it is the group's: nothing is in it yet
            // (the data folder itself, not a file of the data folder).
            if (::mkdir(native.constData(), S_IRWXU) != 0)
                fail(QStringLiteral("cannot make the data folder %1: %2").arg(m_folder, reason(errno)));
            m_made = true;
        } else {
            struct stat st
            {};
            // The data folder itself, not a file of the data folder.
            if (::stat(native.constData(), &st) != 0)
                fail(QStringLiteral("%1: %2").arg(m_folder, reason(errno)));
            m_found.foundMode = st.st_mode & 07777;
            m_found.foundGroup = st.st_gid;
            const zos::SavedAcl acl = zos::aclOf(m_folder);
            m_found.foundAcl = acl.access;
            m_found.foundDefaultAcl = acl.defaults;
        }
    }
    m_taken = true;

    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    if (!folder.isOpen())
        fail(folder.problem());
    if (m_unfinished) {
        struct stat st
        {};
        if (::fstat(folder.fd(), &st) != 0)
            fail(QStringLiteral("%1: %2").arg(m_folder, reason(errno)));
        m_startMode = st.st_mode & 07777;
        m_startGroup = st.st_gid;
        m_startAcl = zos::aclOf(m_folder);
    }
    // Of a data folder, what is there already stays whatever happens.
    // A folder that could not be listed is not taken for one without
    // entries: a failed run would remove what it did not know was there.
    if (m_found.found == zshared::SetUpNote::Found::DataFolder) {
        int error = 0;
        for (const zos::NoFollowFolder::Entry &entry : folder.entries(&error))
            m_there.insert(entry.name);
        if (error != 0)
            fail(QStringLiteral("%1 cannot be listed: %2").arg(m_folder, reason(error)));
        for (const QString &name : installedFolders()) {
            const zos::NoFollowFolder inside = folder.folder(name);
            const QList<zos::NoFollowFolder::Entry> entries = inside.entries(&error);
            // One missing, or a link in its place, holds nothing of the
            // office's; one the system would not open now may.
            if (error == EMFILE || error == ENFILE || error == ENOMEM || error == EIO)
                fail(QStringLiteral("%1 cannot be listed: %2").arg(inside.path(), reason(error)));
            for (const zos::NoFollowFolder::Entry &entry : entries)
                m_there.insert(name + QLatin1Char('/') + entry.name);
        }
    }
    // The note before anything else: a run stopped from here on leaves a
    // folder the next run knows for its own. Its owner alone ever writes
    // it, from its first byte: the next run does what it says.
    if (!m_unfinished) {
        struct stat st
        {};
        if (::fstat(folder.fd(), &st) != 0
            || !createOwnersFile(folder.fd(), QLatin1String(zshared::SetUpNote::FileName),
                                 m_found.text(st.st_dev, st.st_ino), m_group))
            fail(QStringLiteral("cannot write the set-up's note %1: %2")
                     .arg(folder.filePath(QLatin1String(zshared::SetUpNote::FileName)), reason(errno)));
    }
    AccessChange change;
    QStringList removed;
    QString problem;
    if (!giveToGroup(m_folder, m_group, &change, &removed, &problem))
        fail(QStringLiteral("cannot give the data folder %1 to the group %2 and close it to others: %3")
                 .arg(m_folder, zos::groupName(m_group), problem));
    if (!removed.isEmpty())
        m_notes << aclRemovedNote(m_folder, removed);
    // The note was made before the folder was the group's, with what the
    // folder's lists gave it: every member reads it, nobody else does, and
    // its owner alone writes it.
    const QString note = folder.filePath(QLatin1String(zshared::SetUpNote::FileName));
    QStringList fromFolder;
    if (!giveToGroup(note, m_group, &change, &fromFolder, &problem, true))
        fail(QStringLiteral("cannot give the set-up's note %1 to the group %2: %3")
                 .arg(note, zos::groupName(m_group), problem));
}

void DataFolderClaim::passwordsNotShown(const QStringList &accounts)
{
    if (accounts.isEmpty())
        return;
    QByteArray lines;
    for (const QString &account : accounts)
        lines += zshared::SetUpNote::unshownLine(account);
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    int fd = -1;
    if (folder.isOpen()) {
        // The note this run made, and no FIFO or second name put in its place.
        fd = zos::openFolderFile(folder.fd(), zshared::SetUpNote::FileName, O_WRONLY | O_APPEND | O_CLOEXEC, 0);
    }
    int error = fd < 0 ? errno : zos::writeAll(fd, lines);
    // On the disk before the passwords are: a power cut between the two
    // must not leave them stored and the note without them.
    if (fd >= 0 && error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        fail(QStringLiteral("cannot write the set-up's note %1: %2")
                 .arg(folder.filePath(QLatin1String(zshared::SetUpNote::FileName)), reason(error)));
}

void DataFolderClaim::keepOfficeGroup()
{
    struct stat st
    {};
    // The data folder itself, not a file of the data folder.
    if (::stat(QFile::encodeName(m_folder).constData(), &st) != 0)
        fail(QStringLiteral("%1: %2").arg(m_folder, reason(errno)));
    if (::geteuid() != 0 && ::geteuid() != st.st_uid)
        return;
    FileReplacement file;
    QString error;
    if (!file.replace(m_folder, QLatin1String(zset::OfficeGroup::FileName),
                      zset::OfficeGroup::text(zos::groupName(m_group)), S_IRUSR | S_IWUSR | S_IRGRP, m_group, &error))
        fail(error);
    m_replaced.push_back(std::move(file));
}

bool DataFolderClaim::finish(QString *problem)
{
    m_finished = true;
    for (FileReplacement &file : m_replaced)
        file.keep();
    const QString note = QDir(m_folder).filePath(QLatin1String(zshared::SetUpNote::FileName));
    if (zos::removeFolderEntry(m_folder, note))
        return true;
    *problem = QStringLiteral("%1 could not be removed: %2; until it is, the programs take %3 for a data folder the "
                              "set-up did not finish: remove it")
                   .arg(note, reason(errno), m_folder);
    return false;
}

QStringList DataFolderClaim::officeRecords() const
{
    QStringList held;
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    for (const zos::NoFollowFolder::Entry &entry : folder.entries()) {
        // The main program's statistics copies: no run makes one.
        if (entry.name.startsWith(QLatin1String("FTP-")) && entry.name.endsWith(QLatin1String(".mdb")))
            held << entry.name;
    }
    for (const zschema::SchemaFile &file : zschema::schemaFiles()) {
        zos::NoFollowFolder::Entry entry;
        if (!folder.entry(file.databaseFile, &entry))
            continue;
        const QStringList tables = tablesWithRecords(folder.filePath(file.databaseFile), file);
        if (!tables.isEmpty())
            held << QStringLiteral("%1 (%2)").arg(file.databaseFile, tables.join(QStringLiteral(", ")));
    }
    return held;
}

namespace {

// Why the folder could not be listed, or the entry removed (what stopped
// it); empty when nothing did.
QString notListed(const zos::NoFollowFolder &folder, int error)
{
    if (!folder.isOpen() && !folder.problem().isEmpty())
        return folder.problem();
    return QStringLiteral("%1: %2").arg(folder.path(), zos::systemErrorText(error));
}

QString notRemoved(const zos::NoFollowFolder &folder, const QString &name)
{
    return QStringLiteral("%1: %2").arg(folder.filePath(name), zos::systemErrorText(errno));
}

} // namespace

QString DataFolderClaim::removeSuiteEntries() const
{
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    int error = 0;
    const QList<zos::NoFollowFolder::Entry> entries = folder.entries(&error);
    if (error != 0)
        return notListed(folder, error);
    QString problem;
    for (const zos::NoFollowFolder::Entry &entry : entries)
        if (isSuiteEntry(entry.name) && !folder.removeEntry(entry.name) && problem.isEmpty())
            problem = notRemoved(folder, entry.name);
    return problem;
}

QString DataFolderClaim::removeWhatThisRunMade() const
{
    const zos::NoFollowFolder folder = zos::NoFollowFolder::open(m_folder, QString());
    int error = 0;
    const QList<zos::NoFollowFolder::Entry> entries = folder.entries(&error);
    if (error != 0)
        return notListed(folder, error);
    QString problem;
    const auto remove = [&problem](const zos::NoFollowFolder &in, const QString &name) {
        if (!in.removeEntry(name) && problem.isEmpty())
            problem = notRemoved(in, name);
    };
    for (const zos::NoFollowFolder::Entry &entry : entries)
        if (isSuiteEntry(entry.name) && !m_there.contains(entry.name)
            && !isDatabaseWithRecords(folder, entry.name, m_unfinished))
            remove(folder, entry.name);
    for (const QString &name : installedFolders()) {
        if (!m_there.contains(name))
            continue;
        const zos::NoFollowFolder inside = folder.folder(name);
        const QList<zos::NoFollowFolder::Entry> insideEntries = inside.entries(&error);
        if (error != 0 && problem.isEmpty())
            problem = notListed(inside, error);
        for (const zos::NoFollowFolder::Entry &entry : insideEntries) {
            // Of the photographs' folder, the set-up makes the thumbnails'
            // folder only; the patients' folders are the programs'.
            if (name == QLatin1String(zshared::PhotoFolderName)
                && entry.name != QFileInfo(QLatin1String(zshared::ThumbnailFolderName)).fileName())
                continue;
            if (!m_there.contains(name + QLatin1Char('/') + entry.name))
                remove(inside, entry.name);
        }
    }
    remove(folder, QLatin1String(zshared::SetUpNote::FileName));
    return problem;
}

bool DataFolderClaim::putFolderBack() const
{
    const int fd = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Its lists only where it was found with any.
    zos::SavedAcl acl{!m_found.foundAcl.isEmpty() || !m_found.foundDefaultAcl.isEmpty(), m_found.foundAcl,
                      m_found.foundDefaultAcl};
    gid_t group = m_found.foundGroup;
    mode_t mode = m_found.foundMode;
    // What an earlier run found, which would let in a group, others or a
    // list's entries that this run did not find let in, is not given: the
    // folder gets back what this run found.
    if (m_unfinished
        && (group != m_startGroup || (mode & ~m_startMode & 07777) != 0 || acl.access != m_startAcl.access
            || acl.defaults != m_startAcl.defaults)) {
        group = m_startGroup;
        mode = m_startMode;
        acl = m_startAcl;
        acl.taken = true;
    }
    const bool back = putBackAccess(fd, group, mode, acl);
    ::close(fd);
    return back;
}

QString DataFolderClaim::takeBack()
{
    if (!m_taken || m_finished)
        return {};
    m_taken = false;
    QStringList told = putBack(m_changes);
    // The files written anew after the rights of those they replace were
    // put back, the last first.
    for (auto it = m_replaced.rbegin(); it != m_replaced.rend(); ++it)
        if (!it->putBack())
            told << QStringLiteral("%1, which the run wrote anew, could not be put back as it was: %2")
                        .arg(it->filePath(), zos::systemErrorText(errno));
    m_replaced.clear();
    const QByteArray native = QFile::encodeName(m_folder);
    // No run of the set-up stores a patient, a visit or a booking: a folder
    // that holds one is the office's, whatever an earlier run's note says
    // of it.
    if (m_unfinished && m_found.found != zshared::SetUpNote::Found::DataFolder) {
        const QStringList records = officeRecords();
        if (!records.isEmpty()) {
            told << QStringLiteral("%1 holds what the programs stored (%2): nothing in it was removed")
                        .arg(m_folder, zshared::DataFolderContents::someOf(records));
            told << (putFolderBack() ? QStringLiteral("%1 has the rights it was found with").arg(m_folder)
                                     : QStringLiteral("%1 could not be given back its group and mode").arg(m_folder));
            return told.join(QStringLiteral("\nzenta-setup: "));
        }
    }
    switch (m_found.found) {
    case zshared::SetUpNote::Found::Missing: {
        // The data folder itself and the folders above it the run made: not
        // a file of the data folder.
        QString left;
        if (m_made) {
            left = removeSuiteEntries();
            if (::rmdir(native.constData()) != 0 && left.isEmpty() && errno != ENOTEMPTY // not a file of the data folder
                && errno != EEXIST && errno != ENOENT)
                left = QStringLiteral("%1: %2").arg(m_folder, zos::systemErrorText(errno));
        }
        for (qsizetype i = m_found.madeAbove.size() - 1; i >= 0; --i)
            ::rmdir(QFile::encodeName(m_found.madeAbove.at(i)).constData()); // not a file of the data folder
        // What the set-up made and could not remove, by its cause; what is
        // left else is no one's but whoever put it there.
        told << (!QFileInfo::exists(m_folder) ? QStringLiteral("%1 was not made").arg(m_folder) // decides only the words
                 : !left.isEmpty()
                     ? QStringLiteral("%1 could not be removed again (%2): remove it once that is mended")
                           .arg(m_folder, left)
                     : QStringLiteral("%1 could not be removed again: it holds what the set-up did not make")
                           .arg(m_folder));
        break;
    }
    case zshared::SetUpNote::Found::Empty: {
        const QString left = removeSuiteEntries();
        if (!left.isEmpty())
            told << QStringLiteral("what the set-up made in %1 could not be removed again (%2): empty the folder "
                                   "once that is mended")
                        .arg(m_folder, left);
        told << (putFolderBack() ? left.isEmpty() ? QStringLiteral("%1 is as it was").arg(m_folder)
                                                  : QStringLiteral("%1 has the rights it was found with").arg(m_folder)
                                 : QStringLiteral("%1 could not be given back its group and mode").arg(m_folder));
        break;
    }
    case zshared::SetUpNote::Found::DataFolder: {
        const QString left = removeWhatThisRunMade();
        if (!left.isEmpty())
            told << QStringLiteral("what this run made in %1 could not be removed again (%2)").arg(m_folder, left);
        told << (putFolderBack()
                     ? QStringLiteral("%1 is as it was, but for what this run changed in its databases%2: run the "
                                      "set-up again once the cause is mended")
                           .arg(m_folder, left.isEmpty() ? QString() : QStringLiteral(" and what it made"))
                     : QStringLiteral("%1 could not be given back its group and mode").arg(m_folder));
        break;
    }
    }
    return told.join(QStringLiteral("\nzenta-setup: "));
}

} // namespace zsetup
