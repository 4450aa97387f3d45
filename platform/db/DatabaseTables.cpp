#include "platform/db/DatabaseTables.h"

#include "platform/db/Database.h"
#include "platform/db/FileGuard.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"

#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zdb {

namespace {

// Every SQLite database begins with these 16 bytes.
constexpr char Header[] = "SQLite format 3";
constexpr int HeaderSize = 16;
// Bytes 18 and 19 of the header are the versions a program must know to
// write the file and to read it: 1 for a journal beside the file, 2 for a
// write-ahead log. SQLite opens the log by the read version.
constexpr int ReadVersionAt = 19;
constexpr char WriteAheadLog = 2;

// The files SQLite keeps beside a database (its journal, its write-ahead
// log and the log's index) are the business of the programs that change
// it. A look at a database opens none of them: SQLite would make the log
// and its index for a database in write-ahead mode, or for any beside
// which a log lies, and as root it gives every such file it opens to the
// database's owner. So the look goes through a file system of its own
// that opens the database itself, read-only, and nothing else, and
// deletes nothing: a database SQLite cannot read without those is read
// as it lies on the disk (immutable), which needs none of them.
constexpr char LookVfs[] = "zenta-look";

int lookOpen(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *system = static_cast<sqlite3_vfs *>(vfs->pAppData);
    if (!(flags & SQLITE_OPEN_MAIN_DB) || (flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return system->xOpen(system, name, file, flags, outFlags);
}

int lookDelete(sqlite3_vfs *, const char *, int)
{
    return SQLITE_IOERR_DELETE;
}

const char *lookVfs()
{
    static const bool registered = [] {
        static sqlite3_vfs look{};
        sqlite3_vfs *system = ::sqlite3_vfs_find(nullptr);
        if (!system)
            return false;
        look = *system;
        look.pNext = nullptr;
        look.zName = LookVfs;
        look.pAppData = system;
        look.xOpen = lookOpen;
        look.xDelete = lookDelete;
        return ::sqlite3_vfs_register(&look, 0) == SQLITE_OK;
    }();
    return registered ? LookVfs : nullptr;
}

QString reason(int error)
{
    return zos::systemErrorText(error);
}

// Runs the look-up over a connection opened as uri (a "file:" URI); false
// with SQLite's words, and its extended code in *code.
bool readTables(const QByteArray &uri, QStringList *tables, QString *why, int *code)
{
    sqlite3 *db = nullptr;
    guardFileOpens();
    const char *vfs = lookVfs();
    // SQLite's opens are guarded (guardFileOpens above).
    int rc = vfs ? ::sqlite3_open_v2(uri.constData(), &db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, vfs)
                 : SQLITE_CANTOPEN;
    sqlite3_stmt *statement = nullptr;
    if (rc == SQLITE_OK) {
        ::sqlite3_extended_result_codes(db, 1);
        ::sqlite3_busy_timeout(db, Database::busyTimeout());
        rc = ::sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = ::sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            tables->append(QString::fromUtf8(reinterpret_cast<const char *>(::sqlite3_column_text(statement, 0))));
    }
    const bool done = rc == SQLITE_DONE;
    *code = db ? ::sqlite3_extended_errcode(db) : rc;
    if (!done)
        *why = QStringLiteral("an SQLite database that could not be read (%1)")
                   .arg(db ? QString::fromUtf8(::sqlite3_errmsg(db)) : QString::fromUtf8(::sqlite3_errstr(rc)));
    ::sqlite3_finalize(statement);
    ::sqlite3_close(db);
    return done;
}

} // namespace

bool tablesOfFile(const QString &path, QStringList *tables, QString *why, bool *unreadable, bool *locked,
                  int *systemError)
{
    tables->clear();
    if (unreadable)
        *unreadable = false;
    if (locked)
        *locked = false;
    if (systemError)
        *systemError = 0;
    // A file this account may not read; else one the system would not
    // open or read now, which says nothing of what it holds either.
    const auto notRead = [&](int error) {
        *why = QStringLiteral("not readable: ") + reason(error);
        if (error == EACCES || error == EPERM) {
            if (unreadable)
                *unreadable = true;
        } else if (systemError) {
            *systemError = error;
        } else if (unreadable) {
            *unreadable = true;
        }
        return false;
    };
    // Only a file of the folder is looked into: the tables of an outside
    // file a second name or a link leads to decide nothing here.
    const QByteArray native = QFile::encodeName(path);
    const int fd = zos::openFolderFile(AT_FDCWD, native.constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        switch (errno) {
        case ELOOP:
            *why = QStringLiteral("a link");
            return false;
        case EMLINK:
            *why = QStringLiteral("a file with more than one name");
            return false;
        case EISDIR:
        case ENXIO:
            *why = QStringLiteral("no regular file");
            return false;
        default:
            return notRead(errno);
        }
    }
    struct stat st
    {};
    char header[HeaderSize + 4] = {};
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        got = ::pread(fd, header, sizeof header, 0);
    const int readError = errno;
    ::close(fd);
    if (!S_ISREG(st.st_mode)) {
        *why = QStringLiteral("no regular file");
        return false;
    }
    if (st.st_size == 0) {
        *why = QStringLiteral("an empty file");
        return false;
    }
    if (got < 0)
        return notRead(readError);
    if (got < HeaderSize + 4 || std::memcmp(header, Header, HeaderSize) != 0) {
        *why = QStringLiteral("no SQLite database");
        return false;
    }
    // A database kept with a write-ahead log, one beside which a log or a
    // journal lies, or one whose journal must be rolled back, cannot be
    // read read-only as SQLite reads a live file without the files beside
    // it: it is read as it lies on the disk, which opens none of them.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro";
    const bool logged = header[ReadVersionAt] == WriteAheadLog;
    int code = SQLITE_OK;
    takeFileFailure(QString());
    if (!logged && readTables(uri, tables, why, &code))
        return true;
    if (locked)
        *locked = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    if (logged || code == SQLITE_READONLY_ROLLBACK || (code & 0xff) == SQLITE_CANTOPEN) {
        const int live = code;
        tables->clear();
        if (readTables(uri + "&immutable=1", tables, why, &code))
            return true;
        // A change of its tables themselves was cut short: only taking it
        // back tells what they were.
        if (live == SQLITE_READONLY_ROLLBACK)
            *why = QStringLiteral("a database whose last change was cut short and that cannot be read before that is "
                                  "taken back (opening it once with the sqlite3 tool takes it back): %1")
                       .arg(*why);
    }
    // A file SQLite was kept from opening: what stands there, and the cure.
    if (const QString refused = takeRefusedOpen(path); !refused.isEmpty()) {
        *why = refused;
        return false;
    }
    // One the system would not open or read now (SQLite tells only its
    // own few words of it).
    const FileFailure failed = takeFileFailure(path);
    const int primary = code & 0xff;
    if (failed.error != 0 && failed.error != ENOENT && failed.error != EACCES && failed.error != EPERM
        && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_NOMEM))
        return notRead(failed.error);
    return false;
}

} // namespace zdb
