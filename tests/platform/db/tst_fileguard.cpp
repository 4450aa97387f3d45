// SQLite's own opens of the data folder's files (platform/db/FileGuard), met
// with what a member of the office's group put at a name after every look
// the suite takes first: SQLite is opened here directly on the name, as the
// programs' connections reach it once their start has looked. A link in the
// place of a database leads nowhere (SQLite follows every link of a path
// before it opens it, and only a link to a folder is followed); a link, a
// second name or a FIFO beside a database (its journal) is neither opened
// nor waited on. Nothing outside is opened, read or written.

#include "platform/db/FileGuard.h"
#include "tests/support/FileWatch.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A database with one row, made with SQLite itself.
bool makeDatabase(const QString &path, const char *row)
{
    sqlite3 *db = nullptr;
    const QByteArray sql = QByteArray("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('") + row + "');";
    const bool made = ::sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                      && ::sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ::sqlite3_close(db);
    return made;
}

// What SQLite, opened on path to read and write, reads of the table, and
// whether a write went in: "row" / "row, written", or "refused: why".
QString throughSqlite(const QString &path)
{
    sqlite3 *db = nullptr;
    int rc = ::sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QString out;
    sqlite3_stmt *statement = nullptr;
    if (rc == SQLITE_OK)
        rc = ::sqlite3_prepare_v2(db, "SELECT x FROM t", -1, &statement, nullptr);
    if (rc == SQLITE_OK && ::sqlite3_step(statement) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char *>(::sqlite3_column_text(statement, 0)));
    ::sqlite3_finalize(statement);
    if (!out.isEmpty()
        && ::sqlite3_exec(db, "INSERT INTO t VALUES ('written')", nullptr, nullptr, nullptr) == SQLITE_OK)
        out += QStringLiteral(", written");
    if (out.isEmpty())
        out = QStringLiteral("refused: ") + QString::fromUtf8(db ? ::sqlite3_errmsg(db) : ::sqlite3_errstr(rc));
    ::sqlite3_close(db);
    return out;
}

} // namespace

class tst_FileGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { zdb::guardFileOpens(); }

    void sqliteMeetsWhatAMemberPutAtAName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("the database, a link to an outside database")
            << QStringLiteral("ORVO_DataBase.mdb") << QStringLiteral("link");
        QTest::newRow("the database, a link to a link to it")
            << QStringLiteral("ORVO_DataBase.mdb") << QStringLiteral("link to link");
        QTest::newRow("the journal, a link") << QStringLiteral("ORVO_DataBase.mdb-journal") << QStringLiteral("link");
        QTest::newRow("the journal, a second name")
            << QStringLiteral("ORVO_DataBase.mdb-journal") << QStringLiteral("second name");
        QTest::newRow("the journal, a FIFO") << QStringLiteral("ORVO_DataBase.mdb-journal") << QStringLiteral("FIFO");
    }
    void sqliteMeetsWhatAMemberPutAtAName()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QTemporaryDir data, outside;
        const QString database = data.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString theirs = outside.filePath(QStringLiteral("secret.mdb"));
        QVERIFY(makeDatabase(theirs, "outside"));
        const QString placed = data.filePath(name);
        if (name != QLatin1String("ORVO_DataBase.mdb"))
            QVERIFY(makeDatabase(database, "inside"));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(theirs, placed));
        } else if (kind == QLatin1String("link to link")) {
            QVERIFY(QFile::link(theirs, outside.filePath(QStringLiteral("step"))));
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("step")), placed));
        } else if (kind == QLatin1String("second name")) {
            QCOMPARE(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(placed).constData()), 0);
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(placed).constData(), 0660), 0);
        }
        const QByteArray before = contentOf(theirs);
        ztest::FileWatch watch;
        QVERIFY(watch.watch(theirs));
        QVERIFY(watch.watch(outside.path()));

        QString seen;
        QString cause;
        QString told;
        // The refusal's words are kept for the thread that met it.
        QVERIFY2(ztest::endsWithoutWaitingOnAFifo(
                     [&] {
                         seen = throughSqlite(database);
                         cause = zdb::takeRefusedOpen(database);
                     },
                     placed, &told),
                 qPrintable(told));
        // The outside database is never opened, let alone read or written,
        // and nothing is made beside it.
        QCOMPARE(watch.events(), QStringList());
        QCOMPARE(contentOf(theirs), before);
        QVERIFY(!QFileInfo::exists(theirs + QStringLiteral("-journal")));
        if (name == QLatin1String("ORVO_DataBase.mdb")) {
            QVERIFY2(seen.startsWith(QLatin1String("refused")), qPrintable(seen));
            // Told in the office's words, naming the link.
            QVERIFY2(cause.contains(QLatin1String("is a link")), qPrintable(cause));
        } else {
            // Nothing is written without the journal (SQLite takes a
            // journal it cannot open for one to play back, and reads
            // nothing either), and the journal is named.
            QVERIFY2(!seen.contains(QLatin1String("written")), qPrintable(seen));
            QVERIFY2(cause.contains(QLatin1String("-journal")), qPrintable(seen + QLatin1Char('\n') + cause));
        }
    }

    // The data folder reached through a link of the installation's (a link
    // to the folder itself, or to a folder above it) is followed.
    void aLinkToTheFolderIsFollowed()
    {
        QTemporaryDir top;
        const QString real = top.filePath(QStringLiteral("office"));
        QVERIFY(QDir().mkdir(real));
        QVERIFY(makeDatabase(real + QStringLiteral("/ORVO_DataBase.mdb"), "inside"));
        QVERIFY(QFile::link(real, top.filePath(QStringLiteral("data"))));
        QCOMPARE(throughSqlite(top.filePath(QStringLiteral("data/ORVO_DataBase.mdb"))),
                 QStringLiteral("inside, written"));
    }
};

ZENTA_TEST_MAIN(tst_FileGuard)
#include "tst_fileguard.moc"
