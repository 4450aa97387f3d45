#include "platform/db/Database.h"

#include "platform/db/CaseFold.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/db/DateText.h"
#include "platform/db/FileGuard.h"
#include "platform/db/Recordset.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/MemoryReserve.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <atomic>
#include <new>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace zdb {

namespace {
QAtomicInt connectionSerial;
std::atomic<int> busyWait{15000};

Database::StatementObserver &statementObserver()
{
    static Database::StatementObserver observer;
    return observer;
}

// The connections of this thread by file. A connection belongs to the thread
// that opened it (SQLite connections of Qt may not change threads).
thread_local QHash<QString, std::weak_ptr<Database::Impl>> openFiles;

constexpr int StatementCacheSize = 48;

DbError missingFile(const QString &path)
{
    return DbError(DbError::Unspecified,
                   QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(path)));
}

DbError typeMismatch()
{
    return DbError(DbError::TypeMismatch, QStringLiteral("Data type mismatch in criteria expression."));
}

// The entry at the database's name itself (a link put there is not the
// database, whatever it leads to).
bool fileIdentity(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat st;
    if (!zos::folderEntry(QString(), path, &st))
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

QString fileKey(const QString &path)
{
    // The file in its folder as the system reaches the folder (the data
    // folder itself, not a file of the data folder): the file's own name is
    // never followed, so a link put there is never taken for its target.
    const QFileInfo info(path);
    QString canonical;
    if (!info.absoluteDir().canonicalPath().isEmpty())
        canonical = QDir(info.absoluteDir().canonicalPath()).filePath(info.fileName()); // not a file of the data folder
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// SQLite cannot open a database whose path, or its journal's, is longer
// than its limit; its own error says only "unable to open database file".
DbError pathTooLong(const QString &path, qsizetype bytes)
{
    return DbError(DbError::Unspecified,
                   QStringLiteral("The database '%1' cannot be opened: its path is %2 bytes long, and SQLite opens a "
                                  "database only by a path of at most %3 bytes (its journal's, \"%4\" added, at most "
                                  "%5).\nMove the data folder to a shorter path, or mount it at one.")
                       .arg(QDir::toNativeSeparators(path), QString::number(bytes),
                            QString::number(Database::maxPathBytes()), QLatin1String(Database::JournalSuffix),
                            QString::number(Database::pathLimitBytes())));
}

// Yes or no from every spelling the suite's users and files have: a bool,
// a number (not zero is yes), or the texts True/False, Yes/No, On/Off and
// numbers written as text.
std::optional<bool> yesNo(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().raw() != 0;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("off"))
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok)
        return number != 0;
    return std::nullopt;
}

std::optional<bool> cellYesNo(const CellView &cell)
{
    switch (cell.kind) {
    case CellKind::Integer: return cell.integer != 0;
    case CellKind::Real: return cell.real != 0;
    case CellKind::Text: return yesNo(cell.text());
    default: return std::nullopt;
    }
}

// An amount as a file of the given format stores it: ten-thousandths in an
// integer now; whole units (an integer or a floating-point number) in the
// files of earlier versions. A floating-point number is units in both, and
// an amount written as text is read as such.
std::optional<Currency> cellAmount(const CellView &cell, int format)
{
    switch (cell.kind) {
    case CellKind::Integer:
        if (format >= 1)
            return Currency::fromRaw(cell.integer);
        return Currency::fromVariant(QVariant(qlonglong(cell.integer)));
    case CellKind::Real: return Currency::fromDouble(cell.real);
    case CellKind::Text: return Currency::fromText(cell.text());
    default: return std::nullopt;
    }
}

bool isAscii(const char *data, int size)
{
    for (int i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The length of a text without the blanks at its end: spaces, tabs and
// line ends.
bool isTrailingBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

int withoutTrailingBlanks(const char *data, int size)
{
    while (size > 0 && isTrailingBlank(char16_t(static_cast<unsigned char>(data[size - 1]))))
        --size;
    return size;
}

qsizetype withoutTrailingBlanks(const QChar *data, qsizetype size)
{
    while (size > 0 && isTrailingBlank(data[size - 1].unicode()))
        --size;
    return size;
}

// A failure of the file system under SQLite, which SQLite tells only as
// "unable to open database file", "disk I/O error" or "database or disk is
// full", told by its cause with the file named: the file of the database
// whose open failed (the database, its journal), else the database with
// the system's error number of the step that failed. Nothing when neither
// is known.
std::optional<DbError> fileFailure(const QString &path, int sqliteCode, int systemError)
{
    const FileFailure failed = takeFileFailure(path);
    const QString folder = QFileInfo(path).absolutePath();
    const int primary = sqliteCode & 0xff;
    if (failed.error != 0 && (primary == SQLITE_CANTOPEN || systemError == 0 || systemError == failed.error)) {
        const bool reading = !failed.opening
                             && (sqliteCode == SQLITE_IOERR_READ || sqliteCode == SQLITE_IOERR_SHORT_READ);
        return DbError::fileFailure(reading ? zos::fileReadCause(failed.path, failed.error, folder)
                                            : zos::fileWriteCause(failed.path, failed.error, folder),
                                    sqliteCode, failed.error);
    }
    // A disk without room leaves no error number where SQLite saw the
    // write come short.
    if (systemError == 0 && primary == SQLITE_FULL)
        systemError = ENOSPC;
    if (systemError == 0)
        return std::nullopt;
    switch (sqliteCode) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
    case SQLITE_IOERR_FSTAT:
    case SQLITE_IOERR_ACCESS:
    case SQLITE_IOERR_CHECKRESERVEDLOCK:
    case SQLITE_IOERR_RDLOCK:
        return DbError::fileFailure(zos::fileReadCause(path, systemError, folder), sqliteCode, systemError);
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DELETE_NOENT:
        // The journal, which a write removes at its end.
        return DbError::fileFailure(
            zos::fileWriteCause(path + QLatin1String(Database::JournalSuffix), systemError, folder), sqliteCode,
            systemError);
    default:
        return DbError::fileFailure(zos::fileWriteCause(path, systemError, folder), sqliteCode, systemError);
    }
}

QString newConnectionName()
{
    return QStringLiteral("zenta-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
}

// Opens a connection of Qt's SQLite driver to the file under that name and
// gives its SQLite handle. SQLite opens a file this account may not write
// read-only, without a word: the first write then fails.
sqlite3 *openConnection(const QString &name, const QString &path)
{
    guardFileOpens();
    takeRefusedOpen(QString());
    takeFileFailure(QString());
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // Qt's SQLite driver is a library loaded at the first connection: a
    // program near the limit of its memory cannot load it, and Qt says only
    // "Driver not loaded". Where not even the room of a run is left, that
    // is a lack of memory as any other is; else the installation lacks it.
    if (!connection.isValid()) {
        try {
            const zos::MemoryReserve room;
        } catch (const std::bad_alloc &) {
            throw DbError::outOfMemory(QStringLiteral("The database driver could not be loaded."));
        }
    }
    // SQLite's opens are guarded (guardFileOpens above).
    connection.setDatabaseName(path);
    if (!connection.open()) {
        const QSqlError e = connection.lastError();
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        // The driver's number is SQLite's result code: without memory the
        // open is a lack of memory as any step's is (Impl::error).
        bool numbered = false;
        const int rc = e.nativeErrorCode().toInt(&numbered);
        if (numbered && ((rc & 0xff) == SQLITE_NOMEM || rc == SQLITE_IOERR_NOMEM))
            throw DbError::outOfMemory(text);
        if (const QString refused = takeRefusedOpen(path); !refused.isEmpty())
            throw DbError::refusedFile(refused);
        // Opened by this thread just now: whatever failed to open was
        // this database's.
        if (std::optional<DbError> failed = fileFailure(path, numbered ? rc : SQLITE_CANTOPEN, 0))
            throw *failed;
        throw DbError(DbError::Unspecified, text);
    }
    sqlite3 *handle = nullptr;
    const QVariant driverHandle = connection.driver()->handle();
    if (driverHandle.isValid() && qstrcmp(driverHandle.typeName(), "sqlite3*") == 0)
        handle = *static_cast<sqlite3 *const *>(driverHandle.constData());
    if (!handle)
        throw DbError(DbError::Unspecified, QStringLiteral("The SQLite driver gave no connection."));
    return handle;
}

void closeConnection(const QString &name)
{
    {
        QSqlDatabase connection = QSqlDatabase::database(name, false);
        if (connection.isOpen())
            connection.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A write SQLite refused as read-only, told in plain words when this account
// may not write the file or its folder (the folder holds the file's journal
// while a write lasts). Nothing when the cause is another (a file system
// mounted read-only): SQLite's own text then.
std::optional<DbError> notWritable(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // These looks decide only the words of a failure.
    const bool fileRefused = ::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno == EACCES;
    // The same: decides only the words.
    const bool folderRefused = !fileRefused && ::access(QFile::encodeName(folder).constData(), W_OK) != 0
                               && errno == EACCES;
    if (!fileRefused && !folderRefused)
        return std::nullopt;
    const QString nativeFolder = QDir::toNativeSeparators(folder);
    const QString what = fileRefused
                             ? QStringLiteral("\"%1\" in the data folder \"%2\"").arg(file.fileName(), nativeFolder)
                             : QStringLiteral("the data folder \"%1\"").arg(nativeFolder);
    return DbError::notWritable(zos::notWritableByThisAccount(what, folder));
}

void requireOpen(const std::shared_ptr<Database::Impl> &impl)
{
    if (!impl)
        throw DbError(DbError::Unspecified,
                      QStringLiteral("Operation is not allowed when the object is closed."));
}
} // namespace

// ---------------------------------------------------------------------------
// Errors and column types

DbError lockedError(const QString &path)
{
    const QFileInfo file(path);
    const int seconds = (Database::busyTimeout() + 999) / 1000;
    return DbError::locked(
        QStringLiteral("The data folder \"%1\" is in use: another program or workstation has kept "
                       "\"%2\" locked for longer than %3 seconds. Nothing was changed; please try again.")
            .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName())
            .arg(seconds),
        file.fileName(), seconds);
}

DbError noSuchTable(const QString &table)
{
    return DbError(DbError::NoSuchTable,
                   QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.  Make sure it exists and that its name is spelled correctly.")
                       .arg(table));
}

ColumnType typeFromDeclared(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.startsWith(QLatin1String("DATE")) || t == QLatin1String("TIMESTAMP"))
        return ColumnType::DateTime;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return ColumnType::Currency;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BIT") || t == QLatin1String("YESNO"))
        return ColumnType::Boolean;
    if (t.contains(QLatin1String("INT")))
        return ColumnType::Integer;
    if (t == QLatin1String("REAL") || t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT")
        || t == QLatin1String("NUMERIC") || t == QLatin1String("SINGLE"))
        return ColumnType::Real;
    return ColumnType::Text;
}

DbError Database::Impl::error(int rc) const
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return lockedError(path);
    if (primary == SQLITE_READONLY && path != QLatin1String(":memory:"))
        if (std::optional<DbError> refused = notWritable(path))
            return *refused;
    // A journal, log or index SQLite would not open: what stands in its place
    // named, with the cure.
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR)
        if (const QString refused = takeRefusedOpen(path); !refused.isEmpty())
            return DbError::refusedFile(refused);
    QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
    if (text.isEmpty())
        text = QString::fromUtf8(sqlite3_errstr(rc));
    const int extended = handle && (sqlite3_extended_errcode(handle) & 0xff) == primary
                             ? sqlite3_extended_errcode(handle)
                             : rc;
    if (primary == SQLITE_NOMEM || rc == SQLITE_IOERR_NOMEM || extended == SQLITE_IOERR_NOMEM)
        return DbError::outOfMemory(text);
    // A file the system would not open, read or write (the account's
    // limits of open files and of a file's size, a full disk), which SQLite
    // tells only in its own few words: the system's error number is kept by
    // the connection, or (a write of the commit) by the database file.
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL)
        && path != QLatin1String(":memory:")) {
        int fileError = handle ? sqlite3_system_errno(handle) : 0;
        if (fileError == 0 && handle
            && sqlite3_file_control(handle, "main", SQLITE_FCNTL_LAST_ERRNO, &fileError) != SQLITE_OK)
            fileError = 0;
        if (std::optional<DbError> failed = fileFailure(path, extended, fileError))
            return *failed;
    }
    unsigned long code = DbError::Unspecified;
    if (text.contains(QLatin1String("no such table")))
        code = DbError::NoSuchTable;
    else if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
        code = DbError::NoSuchColumn;
    return DbError(code, text);
}

// ---------------------------------------------------------------------------
// Statements

Statement::Statement(Database::Impl &impl, const QString &sql)
    : m_impl(impl)
{
    if (const Database::StatementObserver &observer = statementObserver())
        observer(impl.path, sql);
    for (size_t i = 0; i < impl.statements.size(); ++i) {
        Database::Impl::Cached &c = impl.statements[i];
        if (!c.inUse && c.sql == sql) {
            c.inUse = true;
            c.lastUse = ++impl.statementUses;
            m_stmt = c.stmt;
            m_cached = int(i);
            return;
        }
    }
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(impl.handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        const DbError e = impl.error(rc);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw e;
    }
    if (!m_stmt)
        throw DbError(DbError::Unspecified, QStringLiteral("The statement is empty."));
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(DbError::Unspecified, QStringLiteral("Unable to execute multiple statements at a time."));
    }
    // Kept for the next use; the least recently used one that is not in use
    // makes room.
    if (int(impl.statements.size()) < StatementCacheSize) {
        impl.statements.push_back({sql, m_stmt, true, ++impl.statementUses, {}, 0});
        m_cached = int(impl.statements.size() - 1);
        return;
    }
    int oldest = -1;
    for (size_t i = 0; i < impl.statements.size(); ++i)
        if (!impl.statements[i].inUse
            && (oldest < 0 || impl.statements[i].lastUse < impl.statements[size_t(oldest)].lastUse))
            oldest = int(i);
    if (oldest >= 0) {
        Database::Impl::Cached &c = impl.statements[size_t(oldest)];
        sqlite3_finalize(c.stmt);
        c = {sql, m_stmt, true, ++impl.statementUses, {}, 0};
        m_cached = oldest;
    }
}

Statement::~Statement()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (m_cached >= 0)
        m_impl.statements[size_t(m_cached)].inUse = false;
    else
        sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (value.metaType() == QMetaType::fromType<Currency>()) {
        rc = sqlite3_bind_int64(m_stmt, index, value.value<Currency>().raw());
    } else if (value.metaType() == QMetaType::fromType<RawText>()) {
        m_buffer = value.value<RawText>().bytes;
        rc = sqlite3_bind_text(m_stmt, index, m_buffer.constData(), int(m_buffer.size()), SQLITE_TRANSIENT);
    } else {
        switch (value.typeId()) {
        case QMetaType::QDate:
            m_buffer = value.toDate().toString(Qt::ISODate).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, m_buffer.constData(), int(m_buffer.size()), SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            m_buffer = dateToStored(value.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, m_buffer.constData(), int(m_buffer.size()), SQLITE_TRANSIENT);
            break;
        default: {
            const CellView cell = CellView::fromVariant(value, m_buffer);
            bind(index, cell);
            return;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw m_impl.error(rc);
}

void Statement::bind(int index, const CellView &cell)
{
    int rc = SQLITE_OK;
    switch (cell.kind) {
    case CellKind::Null: rc = sqlite3_bind_null(m_stmt, index); break;
    case CellKind::Integer: rc = sqlite3_bind_int64(m_stmt, index, cell.integer); break;
    case CellKind::Real: rc = sqlite3_bind_double(m_stmt, index, cell.real); break;
    case CellKind::Text:
        rc = sqlite3_bind_text(m_stmt, index, cell.data ? cell.data : "", cell.size, SQLITE_TRANSIENT);
        break;
    case CellKind::Blob: rc = sqlite3_bind_blob(m_stmt, index, cell.data, cell.size, SQLITE_TRANSIENT); break;
    }
    if (rc != SQLITE_OK)
        throw m_impl.error(rc);
}

void Statement::bindAll(const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params.at(i));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw m_impl.error(rc);
}

CellView Statement::column(sqlite3_stmt *stmt, int index)
{
    // One call for the cell, then its parts: each sqlite3_column_ call
    // looks the row and the column up again.
    sqlite3_value *value = sqlite3_column_value(stmt, index);
    CellView c;
    if (!value)
        return c;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        c.kind = CellKind::Integer;
        c.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        c.kind = CellKind::Real;
        c.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
        c.kind = CellKind::Text;
        c.data = reinterpret_cast<const char *>(sqlite3_value_text(value));
        c.size = sqlite3_value_bytes(value);
        break;
    case SQLITE_BLOB:
        c.kind = CellKind::Blob;
        c.data = static_cast<const char *>(sqlite3_value_blob(value));
        c.size = sqlite3_value_bytes(value);
        break;
    default:
        break;
    }
    return c;
}

std::shared_ptr<const ResultColumns> ResultColumns::read(sqlite3_stmt *stmt, int first)
{
    auto set = std::make_shared<ResultColumns>();
    set->first = first;
    const int n = sqlite3_column_count(stmt);
    set->columns.reserve(std::max(0, n - first));
    for (int i = first; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // A column taken straight from a table has its declared kind.
        const char *declared = sqlite3_column_decltype(stmt, i);
        const QString declaredType = declared ? QString::fromUtf8(declared) : QString();
        const int index = int(set->columns.size());
        const QString lower = name.toLower();
        const auto known = set->byLower.constFind(lower);
        const int firstOfName = known != set->byLower.constEnd() ? *known : index;
        if (firstOfName == index)
            set->byLower.insert(lower, index);
        if (!set->byName.contains(name))
            set->byName.insert(name, firstOfName);
        set->columns.append(ColumnInfo{name, typeFromDeclared(declaredType), declaredType});
    }
    return set;
}

std::shared_ptr<const ResultColumns> Statement::resultColumns(int first)
{
    const int reprepares = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    Database::Impl::Cached *cached = m_cached >= 0 ? &m_impl.statements[size_t(m_cached)] : nullptr;
    if (cached && cached->columns && cached->columns->first == first && cached->reprepares == reprepares)
        return cached->columns;
    std::shared_ptr<const ResultColumns> set = ResultColumns::read(m_stmt, first);
    if (cached) {
        cached->columns = set;
        cached->reprepares = reprepares;
    }
    return set;
}

// ---------------------------------------------------------------------------
// The connection

Database::Impl::~Impl()
{
    for (Cached &c : statements)
        sqlite3_finalize(c.stmt);
    statements.clear();
    closeConnection(connectionName);
}

void Database::Impl::reopenIfWritableAgain()
{
    if (!handle || transactionDepth > 0 || path == QLatin1String(":memory:"))
        return;
    if (sqlite3_db_readonly(handle, "main") != 1 || !sqlite3_get_autocommit(handle))
        return;
    // Whether to try at all: the open that follows is guarded.
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return;
    // Nothing of the connection in use: no statement of the cache stepping
    // or handed out, and no statement beside them (one a reader holds).
    if (std::any_of(statements.begin(), statements.end(), [](const Cached &c) { return c.inUse; }))
        return;
    for (sqlite3_stmt *s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) {
        if (sqlite3_stmt_busy(s)
            || std::none_of(statements.begin(), statements.end(), [s](const Cached &c) { return c.stmt == s; }))
            return;
    }
    // The same file: one put in its place is another database, which a
    // new open reaches.
    const auto sameFile = [this] {
        quint64 d = 0, i = 0;
        return fileIdentity(path, &d, &i) && d == device && i == inode;
    };
    if (!sameFile())
        return;
    const QString name = newConnectionName();
    sqlite3 *fresh = nullptr;
    try {
        fresh = openConnection(name, path);
    } catch (const DbError &) {
        closeConnection(name);
        return;
    }
    if (sqlite3_db_readonly(fresh, "main") != 0 || !sameFile()) {
        closeConnection(name);
        return;
    }
    sqlite3_busy_timeout(fresh, busyWait.load());
    for (Cached &c : statements)
        sqlite3_finalize(c.stmt);
    statements.clear();
    closeConnection(connectionName);
    connectionName = name;
    handle = fresh;
}

QSqlDatabase Database::Impl::db() const
{
    return QSqlDatabase::database(connectionName, false);
}

int Database::Impl::exec(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    const sqlite3_int64 before = sqlite3_total_changes64(handle);
    while (st.step()) {
    }
    return int(sqlite3_total_changes64(handle) - before);
}

qint64 Database::Impl::pragma(const QString &name)
{
    Statement st(*this, QStringLiteral("PRAGMA %1").arg(name));
    return st.step() ? sqlite3_column_int64(st.handle(), 0) : 0;
}

const QList<ColumnInfo> &Database::Impl::columns(const QString &table)
{
    // Kept under the name as the callers spell it too, so that a look-up
    // of a table it has seen needs no lowering.
    auto it = columnCache.find(table);
    if (it != columnCache.end())
        return *it;
    const QString key = table.toLower();
    it = columnCache.find(key);
    if (it != columnCache.end()) {
        const QList<ColumnInfo> known = *it;
        return *columnCache.insert(table, known);
    }
    QList<ColumnInfo> list;
    {
        Statement st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quote(table)));
        while (st.step()) {
            const QString declared =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 2)));
            list.append(ColumnInfo{
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 1))),
                typeFromDeclared(declared), declared});
        }
    }
    if (list.isEmpty())
        throw noSuchTable(table);
    columnCache.insert(key, list);
    return *columnCache.insert(table, list);
}

const ColumnInfo *Database::Impl::column(const QString &table, const QString &name)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QList<ColumnInfo> &list = columns(table);
        for (const ColumnInfo &c : list)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        // Another program may have added the column since the list was read
        // (the lists of every spelling of the table's name are read again).
        forgetColumns();
    }
    return nullptr;
}

Database::~Database() = default;
Database::Database(Database &&other) noexcept = default;
Database &Database::operator=(Database &&other) noexcept = default;

Database Database::openPath(const QString &path, bool mayCreate)
{
    const bool memory = path == QLatin1String(":memory:");
    // What stands at the name itself: a link is no database, whatever it
    // leads to (SQLite's own opens refuse one put there later).
    struct stat st
    {};
    const bool there = !memory && zos::folderEntry(QString(), path, &st);
    // Nothing there is a missing file; a name that could not be looked at
    // (the account's limit of open files, a folder it may not pass) is told
    // by its cause, never as a file that is not there.
    if (!memory && !there && errno != ENOENT && errno != ENOTDIR) {
        const int error = errno;
        throw DbError::fileFailure(zos::fileReadCause(path, error, QFileInfo(path).absolutePath()), SQLITE_CANTOPEN,
                                   error);
    }
    if (!memory && !mayCreate && !there)
        throw missingFile(path);
    // Only a regular file of one name is a database: a FIFO in its place
    // would hold the program for good at the first read, a second name may
    // be an outside file's.
    if (there && !(S_ISREG(st.st_mode) && st.st_nlink == 1)) {
        const QString cause = zos::folderFileCause(path);
        if (!cause.isEmpty())
            throw DbError::refusedFile(cause);
        throw DbError(DbError::Unspecified,
                      QStringLiteral("'%1' is not a database file.").arg(QDir::toNativeSeparators(path)));
    }
    const QString key = memory ? QString() : fileKey(path);
    if (!memory && QFile::encodeName(key).size() > maxPathBytes())
        throw pathTooLong(key, QFile::encodeName(key).size());
    if (!memory) {
        for (auto it = openFiles.begin(); it != openFiles.end();)
            it = it.value().expired() ? openFiles.erase(it) : std::next(it);
        if (std::shared_ptr<Impl> shared = openFiles.value(key).lock()) {
            quint64 device = 0, inode = 0;
            // The same file still: not one put in its place since.
            if (fileIdentity(shared->path, &device, &inode) && device == shared->device && inode == shared->inode) {
                shared->reopenIfWritableAgain();
                return Database(shared);
            }
        }
    }

    auto impl = std::make_shared<Impl>();
    impl->connectionName = newConnectionName();
    impl->path = memory ? path : QFileInfo(path).absoluteFilePath();
    impl->handle = openConnection(impl->connectionName, impl->path);
    // Several programs and workstations share the files: wait for a busy
    // file instead of failing at once.
    sqlite3_busy_timeout(impl->handle, busyWait.load());
    if (!memory)
        fileIdentity(impl->path, &impl->device, &impl->inode);

    impl->format = int(impl->pragma(QStringLiteral("user_version")));
    if (mayCreate && impl->format == 0) {
        Statement st(*impl, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        const bool empty = st.step() && sqlite3_column_int64(st.handle(), 0) == 0;
        if (empty) {
            // A new file: written in the current forms from the start.
            impl->exec(QStringLiteral("PRAGMA user_version = %1").arg(CurrentFormat));
            impl->format = CurrentFormat;
        }
    }
    if (!memory)
        openFiles.insert(fileKey(impl->path), impl);
    return Database(std::move(impl));
}

int Database::pathLimitBytes()
{
    // The default file system layer, the one every connection uses.
    if (const sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr))
        return vfs->mxPathname;
    return 512;
}

int Database::maxPathBytes()
{
    return pathLimitBytes() - int(qstrlen(JournalSuffix));
}

Database Database::open(const QString &path)
{
    return openPath(path, false);
}

Database Database::open(const QString &folder, const QString &fileName)
{
    return openPath(QDir(folder).filePath(fileName), false);
}

Database Database::create(const QString &path)
{
    return openPath(path, true);
}

void Database::close()
{
    m_impl.reset();
}

QString Database::path() const
{
    return m_impl ? m_impl->path : QString();
}

QSqlDatabase Database::sql() const
{
    return m_impl ? m_impl->db() : QSqlDatabase();
}

int Database::format() const
{
    requireOpen(m_impl);
    return m_impl->format;
}

void Database::setBusyTimeout(int milliseconds)
{
    busyWait.store(qMax(0, milliseconds));
}

int Database::busyTimeout()
{
    return busyWait.load();
}

void Database::setStatementObserver(StatementObserver observer)
{
    statementObserver() = std::move(observer);
}

void Database::upgradeFormat()
{
    requireOpen(m_impl);
    if (m_impl->format >= CurrentFormat)
        return;
    const int from = m_impl->format;
    Transaction tx(*this);
    for (const QString &table : tables()) {
        for (const ColumnInfo &c : columns(table)) {
            if (c.type != ColumnType::Currency && c.type != ColumnType::Boolean)
                continue;
            // Values that cannot be read as an amount or a yes/no stay as
            // they are: nothing is lost, and they read as their text.
            QList<QPair<qint64, QVariant>> changes;
            {
                Statement st(*m_impl, QStringLiteral("SELECT _rowid_, %1 FROM %2 WHERE %1 IS NOT NULL")
                                          .arg(quote(c.name), quote(table)));
                while (st.step()) {
                    const CellView cell = Statement::column(st.handle(), 1);
                    QVariant value;
                    if (c.type == ColumnType::Currency) {
                        if (const std::optional<Currency> amount = cellAmount(cell, from))
                            value = qlonglong(amount->raw());
                    } else if (const std::optional<bool> yes = cellYesNo(cell)) {
                        value = qlonglong(*yes ? -1 : 0);
                    }
                    if (value.isValid())
                        changes.append({sqlite3_column_int64(st.handle(), 0), value});
                }
            }
            const QString update =
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE _rowid_ = ?").arg(quote(table), quote(c.name));
            for (const auto &change : changes)
                m_impl->exec(update, {change.second, change.first});
        }
    }
    m_impl->exec(QStringLiteral("PRAGMA user_version = %1").arg(CurrentFormat));
    tx.commit();
    m_impl->format = CurrentFormat;
}

QString Database::quote(const QString &identifier)
{
    QString q;
    q.reserve(identifier.size() + 2);
    q += QLatin1Char('"');
    if (identifier.contains(QLatin1Char('"')))
        q += QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\""));
    else
        q += identifier;
    q += QLatin1Char('"');
    return q;
}

// ---------------------------------------------------------------------------
// Values

QVariant storedValue(ColumnType type, const QVariant &value, int format)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    const bool blankText = (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
    switch (type) {
    case ColumnType::DateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QTime)
            dt = QDateTime(dayZero(), value.toTime());
        else {
            if (blankText)
                return QVariant();
            dt = parseDateText(value.toString());
            if (!dt.isValid())
                throw typeMismatch();
        }
        if (!dt.isValid())
            throw typeMismatch();
        return dateToStored(dt);
    }
    case ColumnType::Currency: {
        if (blankText)
            return QVariant();
        const std::optional<Currency> amount = Currency::fromVariant(value);
        if (!amount)
            throw typeMismatch();
        // A file of an earlier version keeps its amounts in units.
        if (format < 1)
            return amount->toDouble();
        return qlonglong(amount->raw());
    }
    case ColumnType::Boolean: {
        if (blankText)
            return QVariant();
        const std::optional<bool> yes = yesNo(value);
        if (!yes)
            throw typeMismatch();
        return qlonglong(*yes ? -1 : 0);
    }
    case ColumnType::Integer:
    case ColumnType::Real:
        if (blankText)
            return QVariant();
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>().toDouble();
        return value;
    case ColumnType::Text:
        if (value.typeId() == QMetaType::QDate)
            return dateToText(QDateTime(value.toDate(), QTime(0, 0)));
        if (value.typeId() == QMetaType::QDateTime)
            return dateToText(value.toDateTime());
        if (value.typeId() == QMetaType::QTime)
            return dateToText(QDateTime(dayZero(), value.toTime()));
        return value.toString();
    }
    return value;
}

QVariant cellValue(ColumnType type, const CellView &cell, int format)
{
    if (cell.isNull())
        return QVariant();
    switch (type) {
    case ColumnType::DateTime:
        if (cell.kind == CellKind::Text) {
            const QDateTime dt = parseDateText(cell.text());
            if (dt.isValid())
                return dt;
        }
        break;
    case ColumnType::Boolean:
        if (const std::optional<bool> yes = cellYesNo(cell))
            return *yes;
        break;
    case ColumnType::Currency:
        if (const std::optional<Currency> amount = cellAmount(cell, format))
            return amount->toVariant();
        break;
    default:
        break;
    }
    return cell.raw();
}

QString cellText(ColumnType type, const CellView &cell, int format)
{
    switch (cell.kind) {
    case CellKind::Null:
        return QString();
    case CellKind::Text:
        if (type == ColumnType::Text)
            return cell.text();
        break;
    default:
        break;
    }
    switch (type) {
    case ColumnType::DateTime:
        if (cell.kind == CellKind::Text) {
            const QDateTime dt = parseDateText(cell.text());
            if (dt.isValid())
                return dateToText(dt);
        }
        break;
    case ColumnType::Boolean:
        if (const std::optional<bool> yes = cellYesNo(cell))
            return *yes ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case ColumnType::Currency:
        if (const std::optional<Currency> amount = cellAmount(cell, format))
            return amount->toString();
        break;
    default:
        break;
    }
    switch (cell.kind) {
    case CellKind::Integer: return QString::number(cell.integer);
    case CellKind::Real: return QString::number(cell.real, 'g', 15);
    case CellKind::Text:
    case CellKind::Blob: return cell.text();
    case CellKind::Null: break;
    }
    return QString();
}

QVariant Database::toStored(ColumnType type, const QVariant &value)
{
    return storedValue(type, value, CurrentFormat);
}

QVariant Database::fromStored(ColumnType type, const QVariant &stored)
{
    QByteArray buffer;
    return cellValue(type, CellView::fromVariant(stored, buffer), CurrentFormat);
}

QString Database::toText(ColumnType type, const QVariant &stored)
{
    QByteArray buffer;
    return cellText(type, CellView::fromVariant(stored, buffer), CurrentFormat);
}

// ---------------------------------------------------------------------------
// The one look-up rule

MatchKey MatchKey::make(ColumnType type, const QVariant &value, int format)
{
    MatchKey key;
    key.type = type;
    key.format = format;
    if (!value.isValid() || value.isNull()) {
        key.never = true;
        return key;
    }
    switch (type) {
    case ColumnType::Text: {
        const QString text = storedValue(ColumnType::Text, value, format).toString();
        if (text.isEmpty()) {
            key.never = true;
            break;
        }
        key.folded = foldCase(text);
        const QByteArray utf8 = key.folded.toUtf8();
        if (isAscii(utf8.constData(), int(utf8.size())))
            key.foldedAscii = utf8;
        break;
    }
    case ColumnType::DateTime:
        try {
            key.storedText = storedValue(type, value, format).toString().toUtf8();
        } catch (const DbError &) {
        }
        key.never = key.storedText.isEmpty();
        break;
    case ColumnType::Integer: {
        bool ok = false;
        qlonglong n = 0;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            ok = d == double(qlonglong(d));
            n = qlonglong(d);
        } else if (value.typeId() == QMetaType::Bool) {
            ok = true;
            n = value.toBool() ? 1 : 0;
        } else {
            n = value.toString().trimmed().toLongLong(&ok);
        }
        key.never = !ok;
        key.stored = n;
        break;
    }
    case ColumnType::Real: {
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        key.never = !ok;
        key.stored = d;
        break;
    }
    case ColumnType::Currency:
        key.amount = Currency::fromVariant(value);
        key.never = !key.amount;
        break;
    case ColumnType::Boolean: {
        const std::optional<bool> yes = yesNo(value);
        key.never = !yes || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
        key.yes = yes.value_or(false);
        break;
    }
    }
    return key;
}

bool MatchKey::matches(const CellView &cell) const
{
    if (never || cell.isNull())
        return false;
    switch (type) {
    case ColumnType::Text: {
        if (cell.kind != CellKind::Text) {
            QString text = cellText(type, cell, format);
            if (ignoreTrailingBlanks)
                text.truncate(withoutTrailingBlanks(text.constData(), text.size()));
            return !text.isEmpty() && foldCase(text) == folded;
        }
        const int size = ignoreTrailingBlanks ? withoutTrailingBlanks(cell.data, cell.size) : cell.size;
        if (size == 0)
            return false;
        if (isAscii(cell.data, size)) {
            // Plain ASCII folds to its lower case: no need to build a text.
            if (foldedAscii.isEmpty() || size != foldedAscii.size())
                return false;
            for (int i = 0; i < size; ++i)
                if (asciiLower(cell.data[i]) != foldedAscii.at(i))
                    return false;
            return true;
        }
        return foldCase(QString::fromUtf8(cell.data, size)) == folded;
    }
    case ColumnType::DateTime:
        return cell.kind == CellKind::Text && cell.size == storedText.size()
               && (cell.size == 0 || std::memcmp(cell.data, storedText.constData(), size_t(cell.size)) == 0);
    case ColumnType::Integer:
        if (cell.kind == CellKind::Integer)
            return cell.integer == stored.toLongLong();
        return cell.kind == CellKind::Real && cell.real == double(stored.toLongLong());
    case ColumnType::Real:
        if (cell.kind == CellKind::Integer)
            return double(cell.integer) == stored.toDouble();
        return cell.kind == CellKind::Real && cell.real == stored.toDouble();
    case ColumnType::Currency: {
        const std::optional<Currency> a = cellAmount(cell, format);
        return a && *a == *amount;
    }
    case ColumnType::Boolean: {
        const std::optional<bool> yes = cellYesNo(cell);
        return yes && *yes == this->yes;
    }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Tables and rows

QList<ColumnInfo> Database::columns(const QString &table)
{
    requireOpen(m_impl);
    return m_impl->columns(table);
}

QStringList Database::tables()
{
    requireOpen(m_impl);
    QStringList names;
    Statement st(*m_impl, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                         "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (st.step())
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 0)));
    return names;
}

bool Database::hasTable(const QString &table)
{
    requireOpen(m_impl);
    Statement st(*m_impl,
                 QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    st.bind(1, table);
    return st.step();
}

// The row ids of the texts of column c of table t that begin with one of
// the forms, in ASCII letter case (the NOCASE index): a part of a look-up.
static void selectBeginningWith(const QString &t, const QString &c, const QStringList &forms, QStringList &parts,
                                QVariantList &params)
{
    for (const QString &form : forms) {
        parts << QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2 >= ? COLLATE NOCASE AND %2 < ? COLLATE NOCASE")
                     .arg(t, c);
        // Past every text that begins with it: no UTF-8 byte is 0xF5.
        QByteArray upper = form.toUtf8();
        upper.append(char(0xF5));
        params << form << QVariant::fromValue(RawText{upper});
    }
}

static QString orderClause(const QString &orderByColumn)
{
    // Rows with equal values (or all rows, without a column) in table order.
    if (orderByColumn.isEmpty())
        return QStringLiteral(" ORDER BY _rowid_");
    return QStringLiteral(" ORDER BY %1 ASC, _rowid_").arg(Database::quote(orderByColumn));
}

Recordset Database::openTable(const QString &table, const QString &orderByColumn)
{
    requireOpen(m_impl);
    m_impl->columns(table); // a missing table is an error
    QString sql = QStringLiteral("SELECT _rowid_, * FROM %1").arg(quote(table));
    if (!orderByColumn.isEmpty())
        sql += orderClause(orderByColumn);
    return Recordset::load(m_impl, table, sql, {});
}

Recordset Database::findRows(const QString &table, const QString &column, const QVariant &value,
                             const QString &orderByColumn)
{
    requireOpen(m_impl);
    const ColumnInfo *info = m_impl->column(table, column);
    if (!info)
        throw DbError(DbError::NoSuchColumn,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)")
                          .arg(column));
    const MatchKey key = MatchKey::make(info->type, value, m_impl->format);
    const QString t = quote(table);
    const QString c = quote(info->name);
    const QString order = orderClause(orderByColumn);
    QString sql;
    QVariantList params;
    // The rows that can match, from an index where the column has one; the
    // rule itself then picks the rows, as Recordset::find does.
    if (key.never) {
        sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE 0").arg(t);
    } else {
        switch (info->type) {
        case ColumnType::Text: {
            // A text without the few letters of special folding folds letter
            // by letter: it matches when it equals, in ASCII letter case,
            // one of the forms of the folded value with its other letters
            // in each of their cases (the NOCASE index). Texts with those
            // letters are taken from the small index that keeps them apart.
            QStringList parts;
            QStringList variants = caseVariants(key.folded, MaxCaseVariants);
            if (!variants.isEmpty() && orderByColumn.isEmpty()) {
                // The two kinds of rows are apart (a form has none of the
                // special letters), so each is read straight from its index
                // and the rows are put in table order as they are kept:
                // no temporary table of row ids for each look-up.
                const QString equal = variants.size() == 1
                                          ? QStringLiteral("%1 = ? COLLATE NOCASE").arg(c)
                                          : QStringLiteral("%1 COLLATE NOCASE IN (%2)")
                                                .arg(c, QStringList(variants.size(), QStringLiteral("?")).join(QLatin1Char(',')));
                for (const QString &v : std::as_const(variants))
                    params << v;
                sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE %2 UNION ALL SELECT _rowid_, * FROM %1 WHERE %3 GLOB '%4'")
                          .arg(t, equal, c, specialFoldingGlob());
                return Recordset::load(m_impl, table, sql, params, &key, info->name, true);
            }
            if (!variants.isEmpty()) {
                QStringList marks;
                for (const QString &v : variants) {
                    marks << QStringLiteral("?");
                    params << v;
                }
                parts << (variants.size() == 1
                              ? QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2 = ? COLLATE NOCASE").arg(t, c)
                              : QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2 COLLATE NOCASE IN (%3)")
                                    .arg(t, c, marks.join(QLatin1Char(','))));
            } else {
                // Too many forms (a long text of letters with cases beyond
                // ASCII): the texts that begin with one of the forms of the
                // longest beginning that has few enough of them.
                variants = caseVariantsOfLongestBeginning(key.folded, MaxCaseVariants);
                selectBeginningWith(t, c, variants, parts, params);
            }
            parts << QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2 GLOB '%3'").arg(t, c, specialFoldingGlob());
            sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE _rowid_ IN (%2)%3")
                      .arg(t, parts.join(QStringLiteral(" UNION ALL ")), order);
            break;
        }
        case ColumnType::DateTime:
            sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE %2 = ?%3").arg(t, c, order);
            params << QString::fromUtf8(key.storedText);
            break;
        case ColumnType::Integer:
        case ColumnType::Real:
            sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE %2 = ?%3").arg(t, c, order);
            params << key.stored;
            break;
        case ColumnType::Currency:
        case ColumnType::Boolean:
            sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE %2 IS NOT NULL%3").arg(t, c, order);
            break;
        }
    }
    return Recordset::load(m_impl, table, sql, params, &key, info->name);
}

Recordset Database::findRowsIgnoringTrailingBlanks(const QString &table, const QString &column, const QString &value)
{
    requireOpen(m_impl);
    const ColumnInfo *info = m_impl->column(table, column);
    if (!info || info->type != ColumnType::Text)
        return findRows(table, column, value);
    MatchKey key = MatchKey::make(ColumnType::Text, value.left(withoutTrailingBlanks(value.constData(), value.size())),
                                  m_impl->format);
    key.ignoreTrailingBlanks = true;
    const QString t = quote(table);
    const QString c = quote(info->name);
    QString sql;
    QVariantList params;
    if (key.never) {
        sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE 0").arg(t);
    } else {
        // The texts that begin with one of the value's forms (the NOCASE
        // index, as findRows reads it), and those with letters of special
        // folding; the rule then keeps those that are the value and blanks.
        QStringList variants = caseVariants(key.folded, MaxCaseVariants);
        if (variants.isEmpty())
            variants = caseVariantsOfLongestBeginning(key.folded, MaxCaseVariants);
        QStringList parts;
        selectBeginningWith(t, c, variants, parts, params);
        parts << QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2 GLOB '%3'").arg(t, c, specialFoldingGlob());
        sql = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE _rowid_ IN (%2)%3")
                  .arg(t, parts.join(QStringLiteral(" UNION ALL ")), orderClause(QString()));
    }
    return Recordset::load(m_impl, table, sql, params, &key, info->name);
}

Recordset Database::query(const QString &sql, const QVariantList &params)
{
    requireOpen(m_impl);
    return Recordset::load(m_impl, QString(), sql, params);
}

int Database::exec(const QString &sql, const QVariantList &params)
{
    requireOpen(m_impl);
    const QString head = sql.trimmed().left(6).toUpper();
    m_impl->reopenIfWritableAgain();
    const int changed = m_impl->exec(sql, params);
    if (head == QLatin1String("CREATE") || head == QLatin1String("ALTER ") || head.startsWith(QLatin1String("DROP")))
        m_impl->forgetColumns();
    return changed;
}

void Database::addRow(const QString &table, const QStringList &columns, const QVariantList &values)
{
    requireOpen(m_impl);
    insertRow(*m_impl, table, columns, values);
}

int Database::deleteRows(const QString &table, const QString &column, const QVariant &value)
{
    requireOpen(m_impl);
    m_impl->columns(table);
    return exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quote(table), quote(column)), {value});
}

// ---------------------------------------------------------------------------
// Transactions

Transaction::Transaction(Database &db)
    : m_impl(db.m_impl)
{
    requireOpen(m_impl);
    const int level = m_impl->transactionDepth + 1;
    if (level == 1)
        m_impl->reopenIfWritableAgain();
    m_impl->exec(level == 1 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT zenta_%1").arg(level));
    m_impl->transactionDepth = level;
    m_level = level;
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    try {
        if (m_level == 1) {
            // An error may have ended the transaction already.
            if (!sqlite3_get_autocommit(m_impl->handle))
                m_impl->exec(QStringLiteral("ROLLBACK"));
        } else {
            m_impl->exec(QStringLiteral("ROLLBACK TO zenta_%1").arg(m_level));
            m_impl->exec(QStringLiteral("RELEASE zenta_%1").arg(m_level));
        }
    } catch (const DbError &) {
    }
    m_impl->transactionDepth = m_level - 1;
}

void Transaction::commit()
{
    if (!m_active)
        return;
    // A commit that fails (the file locked past the wait) leaves the
    // transaction open; the destructor rolls it back, so nothing of it is
    // written.
    m_impl->exec(m_level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE zenta_%1").arg(m_level));
    m_active = false;
    m_impl->transactionDepth = m_level - 1;
}

} // namespace zdb
