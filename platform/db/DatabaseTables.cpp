#include "platform/db/DatabaseTables.h"

#include "platform/db/Database.h"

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
// Byte 18 of the header: 1 for a journal beside the file, 2 for a
// write-ahead log.
constexpr int WriteVersionAt = 18;

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Runs the look-up over a connection opened as uri (a "file:" URI); false
// with SQLite's words, and its extended code in *code.
bool readTables(const QByteArray &uri, QStringList *tables, QString *why, int *code)
{
    sqlite3 *db = nullptr;
    int rc = ::sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                               nullptr);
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

bool tablesOfFile(const QString &path, QStringList *tables, QString *why, bool *unreadable, bool *locked)
{
    tables->clear();
    if (unreadable)
        *unreadable = false;
    if (locked)
        *locked = false;
    const auto notRead = [&](int error) {
        *why = QStringLiteral("not readable: ") + reason(error);
        if (unreadable)
            *unreadable = true;
        return false;
    };
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno != ELOOP)
            return notRead(errno);
        *why = QStringLiteral("a link");
        return false;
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
    // A database kept with a write-ahead log, or one whose journal must
    // be rolled back, cannot be read read-only as SQLite reads a live
    // file: it is read as it lies on the disk, which writes nothing.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro";
    int code = SQLITE_OK;
    if (header[WriteVersionAt] != 2 && readTables(uri, tables, why, &code))
        return true;
    if (locked)
        *locked = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    if (header[WriteVersionAt] == 2 || code == SQLITE_READONLY_ROLLBACK) {
        tables->clear();
        if (readTables(uri + "&immutable=1", tables, why, &code))
            return true;
        // A change of its tables themselves was cut short: only taking it
        // back tells what they were.
        if (header[WriteVersionAt] != 2)
            *why = QStringLiteral("a database whose last change was cut short and that cannot be read before that is "
                                  "taken back (opening it once with the sqlite3 tool takes it back): %1")
                       .arg(*why);
    }
    return false;
}

} // namespace zdb
