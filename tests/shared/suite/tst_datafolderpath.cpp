// The longest data folder the programs can work in, as SQLite itself counts
// it: in a folder of the limit every database of the installation opens and
// takes a write, its journal beside it; one byte more and the longest of
// them no longer opens, and the folder is refused by its limit.

#include "platform/db/Database.h"
#include "platform/settings/InstallSettings.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/ModuleStart.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

using zshared::DataFolderPath;

namespace {

qsizetype bytesOf(const QString &text)
{
    return QFile::encodeName(text).size();
}

// A folder inside top whose path is exactly that many bytes long, made of
// folders of at most 200 bytes each, the last in Greek (two bytes a letter)
// as far as it goes.
QString folderOfBytes(const QString &top, int bytes)
{
    if (!QDir().mkpath(top))
        return QString();
    QString path = QDir(top).canonicalPath();
    while (bytesOf(path) + 1 + 200 + 1 + 20 < bytes)
        path += QLatin1Char('/') + QString(100, QChar(0x03A9));
    const int rest = bytes - int(bytesOf(path)) - 1;
    path += QLatin1Char('/') + QString(rest / 2, QChar(0x03A9)) + QString(rest % 2, QLatin1Char('d'));
    return QDir().mkpath(path) ? path : QString();
}

// What SQLite itself says of a database at that path: it is made, takes a
// table and, in a transaction, a row, while its journal stands beside it.
// "ok", or SQLite's error.
QString writeThroughSqlite(const QString &path)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    QString result;
    const auto step = [&](const char *sql) {
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK;
    };
    if (step("CREATE TABLE IF NOT EXISTS t (a); INSERT INTO t VALUES (1)") && step("BEGIN; INSERT INTO t VALUES (2)")) {
        if (!QFileInfo::exists(path + QLatin1String(zdb::Database::JournalSuffix)))
            result = QStringLiteral("no journal beside it");
        step("COMMIT");
    }
    if (rc != SQLITE_OK)
        result = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return result.isEmpty() ? QStringLiteral("ok") : result;
}

} // namespace

class tst_DataFolderPath : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    void databasesAreTheSchemasFiles()
    {
        // SQLite's limit of the unix file system layer, and its journal's
        // ending.
        QCOMPARE(zdb::Database::pathLimitBytes(), 512);
        QCOMPARE(zdb::Database::maxPathBytes(), 504);
        QCOMPARE(DataFolderPath::longestDatabaseName(QString()), QStringLiteral("ORVO_Photo_DataBase.mdb"));
        // The figure the README and the administration guide give.
        QCOMPARE(DataFolderPath::maxBytes(), 480);
        QCOMPARE(DataFolderPath::maxBytes(QStringLiteral("TEST")), 480);
        QCOMPARE(DataFolderPath::statisticsCopyName(QStringLiteral("TEST42"), QDate(2025, 3, 9)),
                 QStringLiteral("FTP-TEST42-03-09-2025.mdb"));
        QCOMPARE(DataFolderPath::maxBytes(QStringLiteral("TEST42")), 478);
    }

    // Every office account may write the installation identifier: it names
    // the statistics copy only where that is one plain name of a file of
    // the folder, with room for its journal's name; any other names none,
    // counts for no limit of the folder's path, and is told in plain words.
    void installationIdNamesOnlyAPlainFile_data()
    {
        QTest::addColumn<QString>("installationId");
        QTest::addColumn<QString>("problem"); // empty: taken
        const int most = DataFolderPath::installationIdMaxBytes();
        QTest::newRow("letters and digits") << QStringLiteral("TEST42") << QString();
        QTest::newRow("any language, blanks") << QStringLiteral("Praxis Ωmega 数据 0042") << QString();
        QTest::newRow("two dots") << QStringLiteral("..") << QString();
        QTest::newRow("blanks and a dot in front") << QStringLiteral(" .x ") << QString();
        QTest::newRow("beyond the first plane") << QStringLiteral("Office 😀") << QString();
        QTest::newRow("the longest") << QString(most, QLatin1Char('A')) << QString();
        QTest::newRow("a byte too long")
            << QString(most + 1, QLatin1Char('A'))
            << QStringLiteral("it is %1 bytes long, and the name of the statistics copy leaves it at most %2")
                   .arg(most + 1)
                   .arg(most);
        QTest::newRow("a slash") << QStringLiteral("/../../victim/pwn")
                                 << QStringLiteral("it holds \"/\", which no name of a file may hold");
        QTest::newRow("a backslash") << QStringLiteral("a\\b")
                                     << QStringLiteral("it holds \"\\\", which no name of a file may hold");
        QTest::newRow("a line break") << QStringLiteral("a\nb")
                                      << QStringLiteral("it holds \"\\u{a}\", which no name of a file may hold");
        QTest::newRow("a NUL") << QString(QChar(0))
                               << QStringLiteral("it holds \"\\u{0}\", which no name of a file may hold");
        QTest::newRow("a right-to-left override")
            << QStringLiteral("abc\u202E")
            << QStringLiteral("it holds \"\\u{202e}\", which no name of a file may hold");
        QTest::newRow("half a pair") << QString(QChar(0xD800))
                                     << QStringLiteral("it holds \"\\u{d800}\", which no name of a file may hold");
    }
    void installationIdNamesOnlyAPlainFile()
    {
        QFETCH(QString, installationId);
        QFETCH(QString, problem);
        QCOMPARE(DataFolderPath::installationIdProblem(installationId), problem);
        const QString copy = DataFolderPath::statisticsCopyName(installationId, QDate(2026, 12, 17));
        if (!problem.isEmpty()) {
            QCOMPARE(copy, QString());
            QCOMPARE(DataFolderPath::maxBytes(installationId), DataFolderPath::maxBytes());
            const QString told = DataFolderPath::installationIdRefusal(QStringLiteral("/srv/zenta"), installationId);
            QVERIFY2(told.startsWith(QStringLiteral("InstallationId in /srv/zenta/Zenta.ini is \"")), qPrintable(told));
            QVERIFY2(told.contains(problem
                                   + QStringLiteral(": no statistics copy is made.\nCorrect InstallationId "
                                                    "there: ")),
                     qPrintable(told));
            return;
        }
        QCOMPARE(copy, QStringLiteral("FTP-") + installationId + QStringLiteral("-12-17-2026.mdb"));
        QVERIFY(!copy.contains(QLatin1Char('/')));
        QVERIFY(QFile::encodeName(copy + QStringLiteral("-journal")).size() <= 255);
        QCOMPARE(DataFolderPath::installationIdRefusal(QStringLiteral("/srv/zenta"), installationId), QString());
    }

    void limitIsWhereSqliteStops_data()
    {
        QTest::addColumn<QString>("installationId");
        QTest::newRow("no installation identifier") << QString();
        QTest::newRow("short identifier") << QStringLiteral("TEST");
        QTest::newRow("long identifier") << QStringLiteral("Praxis-Ωmega-Zürich-0042");
    }
    void limitIsWhereSqliteStops()
    {
        QFETCH(QString, installationId);
        const int most = DataFolderPath::maxBytes(installationId);
        const QString longest = DataFolderPath::longestDatabaseName(installationId);
        QStringList names = DataFolderPath::databaseFiles();
        if (!installationId.isEmpty())
            names << DataFolderPath::statisticsCopyName(installationId, QDate::currentDate());
        QTemporaryDir top;
        for (const int extra : {0, 1}) {
            const QString folder = folderOfBytes(top.filePath(QString::number(extra)), most + extra);
            QCOMPARE(bytesOf(folder), qsizetype(most + extra));
            if (!installationId.isEmpty())
                QVERIFY(zset::InstallSettings(folder).setValue(QLatin1String(zset::InstallSettings::KeyInstallationId),
                                                               installationId));
            for (const QString &name : std::as_const(names)) {
                const QString path = QDir(folder).filePath(name);
                const bool tooLong = extra > 0 && bytesOf(name) == bytesOf(longest);
                // SQLite's own word, the oracle of the limit.
                QCOMPARE(writeThroughSqlite(path),
                         tooLong ? QStringLiteral("unable to open database file") : QStringLiteral("ok"));
                // The data layer says why, in plain words.
                if (tooLong) {
                    QVERIFY_THROWS_EXCEPTION(zdb::DbError, zdb::Database::create(path));
                    try {
                        zdb::Database::create(path);
                    } catch (const zdb::DbError &e) {
                        QVERIFY2(e.description().contains(QStringLiteral("its path is %1 bytes long, and SQLite opens "
                                                                         "a database only by a path of at most 504 "
                                                                         "bytes")
                                                              .arg(bytesOf(path))),
                                 qPrintable(e.description()));
                    }
                } else {
                    zdb::Database db = zdb::Database::create(path);
                    QCOMPARE(db.exec(QStringLiteral("INSERT INTO t VALUES (3)")), 1);
                }
            }
            const QString problem = DataFolderPath::problem(folder);
            if (extra == 0) {
                QCOMPARE(problem, QString());
                continue;
            }
            QVERIFY2(problem.startsWith(QStringLiteral("its path is %1 bytes long, and the programs can open their "
                                                       "databases only in a folder of at most %2 bytes: SQLite opens "
                                                       "a file by a path of at most 512 bytes, and the longest the "
                                                       "programs open there is \"%3-journal\"")
                                            .arg(most + 1)
                                            .arg(most)
                                            .arg(longest)),
                     qPrintable(problem));
            QVERIFY(problem.contains(QStringLiteral("Move the data folder to a shorter path")));
            QCOMPARE(problem.contains(QStringLiteral("InstallationId=")), longest.startsWith(QLatin1String("FTP-")));
        }
    }

    // SQLite counts the path with its links resolved: a short link to a
    // long folder is the long folder, and the part still to be made counts
    // as given.
    void linksCountAsTheirTargets()
    {
        QTemporaryDir top;
        const QString target = folderOfBytes(top.filePath(QStringLiteral("long")), DataFolderPath::maxBytes() - 10);
        const QString link = top.filePath(QStringLiteral("l"));
        QVERIFY(QFile::link(target, link));
        QCOMPARE(DataFolderPath::resolved(link), target);
        QCOMPARE(DataFolderPath::problem(DataFolderPath::resolved(link)), QString());
        // Short as given, over the limit as reached.
        const QString deeper = link + QStringLiteral("/new/Data-folder");
        QVERIFY(bytesOf(deeper) < 100);
        QCOMPARE(DataFolderPath::resolved(deeper), target + QStringLiteral("/new/Data-folder"));
        QVERIFY(DataFolderPath::problem(DataFolderPath::resolved(deeper))
                    .startsWith(QStringLiteral("its path is %1 bytes long").arg(bytesOf(target) + 16)));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("/new")));
        QCOMPARE(DataFolderPath::resolved(top.filePath(QStringLiteral("a/../b/./c"))),
                 QDir(top.path()).canonicalPath() + QStringLiteral("/b/c"));
    }

    // Every walk up a path ends at "/", whatever the name: one that names
    // no folder ("" of a variable that is not set) resolves to none, and a
    // name of blanks or control characters is told, never taken for the
    // current folder.
    void everyNameEndsWithAnAnswer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resolved"); // "<cwd>" stands for the current folder
        QTest::addColumn<QStringList>("above");
        QTest::addColumn<QString>("problem"); // a part of nameProblem; empty: none
        QTest::newRow("empty") << QString() << QString() << QStringList() << "the name is empty";
        QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral("<cwd>/  ") << QStringList()
                                << "the name is only blanks";
        QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("<cwd>/a\nb") << QStringList()
                                    << "control character";
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/") << QStringList() << QString();
        QTest::newRow("slashes") << QStringLiteral("///") << QStringLiteral("/") << QStringList() << QString();
        QTest::newRow("missing, deep") << QStringLiteral("/no-such-top/a//b/../c/")
                                       << QStringLiteral("/no-such-top/a/c")
                                       << QStringList{QStringLiteral("/no-such-top/a"), QStringLiteral("/no-such-top"),
                                                      QStringLiteral("/")}
                                       << QString();
        QTest::newRow("relative") << QStringLiteral("x/y") << QStringLiteral("<cwd>/x/y") << QStringList() << QString();
    }
    void everyNameEndsWithAnAnswer()
    {
        QFETCH(QString, name);
        QFETCH(QString, resolved);
        QFETCH(QStringList, above);
        QFETCH(QString, problem);
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd.path()));
        const QString got = DataFolderPath::resolved(name);
        QDir::setCurrent(before);
        QCOMPARE(got, QString(resolved).replace(QStringLiteral("<cwd>"), QDir(cwd.path()).canonicalPath()));
        QCOMPARE(DataFolderPath::above(QDir::cleanPath(name)), above);
        const QString told = DataFolderPath::nameProblem(name);
        if (problem.isEmpty())
            QCOMPARE(told, QString());
        else
            QVERIFY2(told.contains(problem), qPrintable(told));
    }

    // A module takes the folder from the console's block: one the databases
    // cannot be opened in is told, and the module does not start.
    void moduleRefusesAFolderOverTheLimit()
    {
        QTemporaryDir top;
        const QString folder = folderOfBytes(top.path(), DataFolderPath::maxBytes() + 1);
        zshared::ReportRequestBlock console;
        QCOMPARE(console.create(QStringLiteral("/d")), zshared::ReportRequestBlock::Result::Ok);
        console.setDataFolder(folder);
        ztest::ScriptedMessages messages;
        const QString before = QDir::currentPath();
        zshared::ModuleStart start(QStringLiteral("ZentaPhoto"));
        QVERIFY(!start.open());
        QCOMPARE(QDir::currentPath(), before);
        QCOMPARE(messages.texts(),
                 QStringList{zshared::DataFolderPath::refusal(folder, zshared::DataFolderPath::problem(folder))});
        QVERIFY(messages.texts().constFirst().contains(QStringLiteral("at most 480 bytes")));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
};

ZENTA_TEST_CLASS(tst_DataFolderPath)
#include "tst_datafolderpath.moc"
