// Which folder a program takes for the data folder, and whom it lets in:
// a data folder is known by what its databases hold, never by their names,
// and looking writes nothing; one others may reach by its mode, by its
// access control list or on a file system not known to be a server's is
// refused with the command that closes it, naming the office's group; a
// user the folder's group leaves out is told which group and what to do.

#include "platform/db/Database.h"
#include "platform/settings/InstallSettings.h"
#include "platform/settings/OfficeGroup.h"
#include "shared/suite/DataFolderAccess.h"
#include "shared/suite/DataFolderContents.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/ModuleStart.h"
#include "shared/suite/ReportRequestBlock.h"
#include "shared/suite/SetUpNote.h"
#include "tests/support/AccessLists.h"
#include "tests/support/FolderState.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInMountTable.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunner.h"
#include "tests/support/WindowWaits.h"
#include "platform/text/LiteralBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using zshared::DataFolderAccess;
using zshared::DataFolderContents;

namespace {

using Kind = DataFolderContents::Kind;

// The first bytes of a database of Microsoft Access, which is no SQLite.
const QByteArray AccessFile = ztext::bytesOf("\x00\x01\x00\x00Standard Jet DB\x00") + QByteArray(2000, 'x');

// The set-up's note as a run leaves it in the folder; with another
// folder's file number, as a copy of the folder holds it.
void writeNote(const QString &folder, bool copied)
{
    struct stat st
    {};
    ::stat(QFile::encodeName(folder).constData(), &st);
    zshared::SetUpNote note;
    note.found = zshared::SetUpNote::Found::Empty;
    note.foundMode = 0755;
    note.group = ::getgid();
    ztest::writeContent(QDir(folder).filePath(QLatin1String(zshared::SetUpNote::FileName)),
                        note.text(st.st_dev, st.st_ino + (copied ? 1 : 0)));
}

// The suite's database of that name, as a data folder holds it.
void copyDatabase(const QString &name, const QString &to)
{
    static ztest::TestDataFolder suite;
    QDir().mkpath(QFileInfo(to).path());
    QFile::copy(suite.filePath(name), to);
}

// Cuts a save short, as a crash or a power cut does: a sqlite3 process
// begins one that takes more pages than its cache holds (so the file itself
// is written before the save would be committed) and is killed before it
// commits. The journal stays beside the database.
bool cutASaveShort(const QString &database)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database});
    if (!sqlite.waitForStarted(ztest::Patience))
        return false;
    sqlite.write("PRAGMA cache_size = 2;\nBEGIN;\n"
                 "INSERT INTO PatientInformation (ID, LastName) WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL "
                 "SELECT i + 1 FROM r WHERE i < 3000) SELECT 'CU' || i, hex(randomblob(400)) FROM r;\n"
                 "SELECT 'begun';\n");
    QByteArray out;
    const bool begun = QTest::qWaitFor(
        [&] {
            out += sqlite.readAllStandardOutput();
            return out.contains("begun") || sqlite.state() == QProcess::NotRunning;
        },
        ztest::Patience);
    sqlite.kill();
    sqlite.waitForFinished(ztest::Patience);
    return begun && out.contains("begun") && QFileInfo(database + QStringLiteral("-journal")).size() > 0;
}

} // namespace

class tst_DataFolderAccess : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    void dataFolderIsKnownByWhatItHolds_data()
    {
        QTest::addColumn<std::function<void(const QString &)>>("make");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("found");
        using Make = std::function<void(const QString &)>;
        const auto home = [](const QString &folder) {
            ztest::writeContent(QDir(folder).filePath(QStringLiteral(".bashrc")), "alias ll='ls -l'\n");
            ztest::writeContent(QDir(folder).filePath(QStringLiteral(".ssh/authorized_keys")), "ssh-ed25519 AAAA me\n");
        };
        const auto suite = [](const QString &folder) {
            for (const QString &name : zshared::DataFolderPath::databaseFiles())
                copyDatabase(name, QDir(folder).filePath(name));
        };
        QTest::newRow("the suite's") << Make(suite) << int(Kind::DataFolder) << QString();
        QTest::newRow("the suite's main database alone") << Make([](const QString &folder) {
            copyDatabase(DataFolderContents::mainDatabase(), QDir(folder).filePath(DataFolderContents::mainDatabase()));
        }) << int(Kind::Incomplete) << QString();
        QTest::newRow("the suite's, one database missing") << Make([suite](const QString &folder) {
            suite(folder);
            QFile::remove(QDir(folder).filePath(QStringLiteral("Reports.mdb")));
        }) << int(Kind::Incomplete) << QString();
        QTest::newRow("empty") << Make([](const QString &) {}) << int(Kind::Empty) << QString();
        QTest::newRow("a disk's own lost+found")
            << Make([](const QString &folder) { QDir(folder).mkdir(QStringLiteral("lost+found")); }) << int(Kind::Empty)
            << QString();
        QTest::newRow("a home") << Make(home) << int(Kind::Other) << QStringLiteral("it holds .bashrc, .ssh");
        QTest::newRow("a home with an empty file of the main database's name") << Make([home](const QString &folder) {
            home(folder);
            ztest::writeContent(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")), QByteArray());
        }) << int(Kind::Other) << QStringLiteral("ORVO_DataBase.mdb is an empty file");
        QTest::newRow("a home with an Access file of a database's name") << Make([home](const QString &folder) {
            home(folder);
            ztest::writeContent(QDir(folder).filePath(QStringLiteral("Reports.mdb")), AccessFile);
        }) << int(Kind::Other) << QStringLiteral("Reports.mdb is no SQLite database");
        QTest::newRow("another program's database") << Make([](const QString &folder) {
            ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                          QStringLiteral("CREATE TABLE notes (text)"));
        }) << int(Kind::Other) << QStringLiteral("ORVO_DataBase.mdb is an SQLite database without the suite's tables");
        QTest::newRow("an SQLite header over garbage") << Make([](const QString &folder) {
            ztest::writeContent(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                ztext::bytesOf("SQLite format 3\0") + QByteArray(4096, '\x7f'));
        }) << int(Kind::Other) << QStringLiteral("ORVO_DataBase.mdb is an SQLite database that could not be read (");
        QTest::newRow("a database with some of the suite's tables") << Make([](const QString &folder) {
            ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                          QStringLiteral("CREATE TABLE Configuration (x); CREATE TABLE PatientInformation (y)"));
        }) << int(Kind::Other) << QStringLiteral("ORVO_DataBase.mdb lacks the suite's tables ");
        QTest::newRow("the suite's database through a link")
            << Make([](const QString &folder) {
                   copyDatabase(QStringLiteral("ORVO_DataBase.mdb"), folder + QStringLiteral(".elsewhere/db"));
                   QFile::link(folder + QStringLiteral(".elsewhere/db"),
                               QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")));
               })
            << int(Kind::Other)
            << QStringLiteral("ORVO_DataBase.mdb\" is a link, not a file of the data folder (owner ");
        QTest::newRow("a FIFO of the main database's name") << Make([](const QString &folder) {
            ::mkfifo(QFile::encodeName(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb"))).constData(), 0600);
        }) << int(Kind::Other) << QStringLiteral("ORVO_DataBase.mdb\" is no plain file (a FIFO, owner ");
        QTest::newRow("the suite's folders holding a family's files") << Make([](const QString &folder) {
            ztest::writeContent(QDir(folder).filePath(QStringLiteral("Images/family.jpg")), "jpeg");
            ztest::writeContent(QDir(folder).filePath(QStringLiteral("Temp/tax.pdf")), "%PDF");
        }) << int(Kind::Other) << QStringLiteral("it holds Images, Temp");
        QTest::newRow("a database of the suite without the main one") << Make([](const QString &folder) {
            copyDatabase(QStringLiteral("NET_DataBase.mdb"), QDir(folder).filePath(QStringLiteral("NET_DataBase.mdb")));
        }) << int(Kind::Other) << QStringLiteral("and not the suite's main database ORVO_DataBase.mdb");
        QTest::newRow("the suite's with an Access file in the place of one database")
            << Make([suite](const QString &folder) {
                   suite(folder);
                   QFile::remove(QDir(folder).filePath(QStringLiteral("Reports.mdb")));
                   ztest::writeContent(QDir(folder).filePath(QStringLiteral("Reports.mdb")), AccessFile);
               })
            << int(Kind::Other) << QStringLiteral("Reports.mdb is no SQLite database");
        QTest::newRow("begun by the set-up") << Make([](const QString &folder) {
            writeNote(folder, false);
            ztest::writeContent(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")), QByteArray());
        }) << int(Kind::Unfinished) << QString();
        QTest::newRow("a copy of one begun by the set-up")
            << Make([](const QString &folder) { writeNote(folder, true); }) << int(Kind::StrayNote)
            << QStringLiteral("zenta-setup.unfinished, which is no note of the set-up of this folder");
        QTest::newRow("the suite's with a file of the note's name") << Make([suite](const QString &folder) {
            suite(folder);
            ztest::writeContent(QDir(folder).filePath(QLatin1String(zshared::SetUpNote::FileName)), "my notes\n");
        }) << int(Kind::StrayNote) << QStringLiteral("zenta-setup.unfinished, which is no note of the set-up");
        // Every member of the group may write in the folder: a note counts
        // only as an account trusted with the folder wrote it, and nobody
        // else may write it.
        QTest::newRow("the suite's with a note the group may write") << Make([suite](const QString &folder) {
            suite(folder);
            writeNote(folder, false);
            ::chmod(QFile::encodeName(QDir(folder).filePath(QLatin1String(zshared::SetUpNote::FileName))).constData(),
                    0660);
        }) << int(Kind::StrayNote)
           << QStringLiteral("zenta-setup.unfinished, which accounts other than its owner may write (owner ");
        if (::geteuid() == 0 && ::getpwnam("nobody"))
            QTest::newRow("the suite's with a note another member wrote") << Make([suite](const QString &folder) {
                suite(folder);
                writeNote(folder, false);
                ::chown(QFile::encodeName(QDir(folder).filePath(QLatin1String(zshared::SetUpNote::FileName)))
                            .constData(),
                        ::getpwnam("nobody")->pw_uid, gid_t(-1));
            }) << int(Kind::StrayNote)
               << QStringLiteral("zenta-setup.unfinished, which nobody wrote, not the folder's owner root (owner "
                                 "nobody, ");
    }
    void dataFolderIsKnownByWhatItHolds()
    {
        QFETCH(std::function<void(const QString &)>, make);
        QFETCH(int, kind);
        QFETCH(QString, found);
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        make(folder);
        const QStringList before = ztest::folderState(folder);
        const DataFolderContents contents = DataFolderContents::of(folder);
        QCOMPARE(int(contents.kind()), kind);
        QVERIFY2(contents.found().contains(found), qPrintable(contents.found()));
        // Looking writes nothing: no journal, no mode, no time changed.
        QCOMPARE(ztest::folderState(folder), before);
    }

    // A crash or a power cut in the middle of a save leaves the database
    // with its journal beside it: it is still the suite's, read as it lies,
    // and looking takes nothing back (the programs do, when they open it).
    void databaseWhoseLastSaveWasCutShortIsTheSuites()
    {
        ztest::TestDataFolder data;
        QVERIFY(cutASaveShort(data.filePath(QStringLiteral("ORVO_DataBase.mdb"))));
        const QStringList before = ztest::folderState(data.path());
        const DataFolderContents contents = DataFolderContents::of(data.path());
        QCOMPARE(contents.found(), QString());
        QCOMPARE(contents.kind(), Kind::DataFolder);
        QCOMPARE(ztest::folderState(data.path()), before);
        // The save was never committed: an open for writing takes it back.
        QCOMPARE(ztest::sqlite(data.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                               QStringLiteral("SELECT COUNT(*) FROM PatientInformation")),
                 QStringLiteral("0"));
    }

    // A data folder whose database another program or workstation holds
    // locked beyond the wait (a long save, a program that hangs) is not
    // taken for one that is no data folder, with a new one to make inside
    // it: the program is told to start again once the lock is gone.
    void databaseHeldLockedIsNotTakenForAnothers()
    {
        ztest::TestDataFolder data;
        sqlite3 *holder = nullptr;
        QCOMPARE(::sqlite3_open(QFile::encodeName(data.filePath(QStringLiteral("ORVO_DataBase.mdb"))).constData(),
                                &holder),
                 SQLITE_OK);
        QCOMPARE(::sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const int wait = zdb::Database::busyTimeout();
        zdb::Database::setBusyTimeout(50);
        const DataFolderContents held = DataFolderContents::of(data.path());
        const QString told = DataFolderAccess::notADataFolder(data.path());
        zdb::Database::setBusyTimeout(wait);
        ::sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        ::sqlite3_close(holder);
        QCOMPARE(held.kind(), Kind::InUse);
        QCOMPARE(held.inUse(), QStringList{QStringLiteral("ORVO_DataBase.mdb")});
        QVERIFY2(told.startsWith(QStringLiteral("another program or workstation holds its databases "
                                                "ORVO_DataBase.mdb locked, so what they hold cannot be read now.\n")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("zenta-setup")), qPrintable(told));
        // Once it is free, the folder is the suite's again.
        QCOMPARE(DataFolderContents::of(data.path()).kind(), Kind::DataFolder);
    }

    // Looking at a folder makes, removes and re-owns nothing, whatever its
    // databases' headers say and whatever lies beside them: generated
    // headers (every value of the write and the read version, bytes 18 and
    // 19, the other one chosen at random, and the journal and write-ahead
    // kinds with every set of the files SQLite keeps beside a database: a
    // journal, a log, the log's index, empty, of random bytes or beginning
    // as SQLite begins them), looked at as the programs look before they
    // use a folder. As root, in a folder of another account's, with root's
    // own files beside its databases; as an ordinary user in its own.
    void lookingAtAFolderWritesNothing_data()
    {
        QTest::addColumn<bool>("ordinary");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("as root, another account's folder") << false << 1u;
        QTest::newRow("as an ordinary user, its own folder") << true << 2u;
        if (qEnvironmentVariableIsSet("ZENTA_LOOK_SEED"))
            QTest::newRow("as root, seed of ZENTA_LOOK_SEED")
                << false << quint32(qEnvironmentVariableIntValue("ZENTA_LOOK_SEED"));
    }
    void lookingAtAFolderWritesNothing()
    {
        QFETCH(bool, ordinary);
        QFETCH(quint32, seed);
        if (ordinary)
            ZTEST_AS_ORDINARY_USER();
        const struct passwd *nobody = ::getpwnam("nobody");
        if (!ordinary && (::geteuid() != 0 || !nobody))
            QSKIP("a folder is given to another account by the superuser");
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        const QStringList databases = zshared::DataFolderPath::databaseFiles();
        for (const QString &name : databases + QStringList{QStringLiteral("Zenta.ini")})
            copyDatabase(name, QDir(folder).filePath(name));
        if (!ordinary) {
            QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            QStringList entries{folder};
            while (it.hasNext())
                entries << it.next();
            for (const QString &entry : std::as_const(entries))
                QCOMPARE(::lchown(QFile::encodeName(entry).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 02770) == 0);

        QRandomGenerator random(seed);
        struct Case
        {
            char write;
            char read;
            int beside; // bit 0 the journal, 1 the log, 2 its index
        };
        // A version byte: as SQLite writes them, or any.
        const auto version = [&random] {
            return char(random.bounded(2) == 0 ? 1 + random.bounded(2) : random.bounded(256));
        };
        QList<Case> cases;
        for (int value = 0; value < 256; ++value) {
            cases << Case{char(value), version(), int(random.bounded(8))};
            cases << Case{version(), char(value), int(random.bounded(8))};
        }
        for (const char write : {1, 2})
            for (const char read : {1, 2})
                for (int beside = 0; beside < 8; ++beside)
                    cases << Case{write, read, beside};
        const QList<QByteArray> suffixes{"-journal", "-wal", "-shm"};
        // SQLite's own first bytes of a journal, a log and a log's index.
        const QList<QByteArray> magic{QByteArray::fromHex("d9d505f920a163d7"), QByteArray::fromHex("377f0682"),
                                      QByteArray::fromHex("18e22d00")};
        int read = 0;
        int refused = 0;
        for (const Case &c : std::as_const(cases)) {
            const QString database = QDir(folder).filePath(databases.at(random.bounded(databases.size())));
            QFile file(database);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(18));
            const QByteArray versions = file.read(2);
            QVERIFY(file.seek(18));
            QCOMPARE(file.write(QByteArray().append(c.write).append(c.read)), 2);
            file.close();
            QStringList made;
            for (int i = 0; i < suffixes.size(); ++i) {
                if (!(c.beside & (1 << i)))
                    continue;
                QByteArray content;
                switch (random.bounded(3)) {
                case 0:
                    break;
                case 1:
                    content = magic.at(i);
                    Q_FALLTHROUGH();
                default:
                    for (int n = random.bounded(1, 5000); n > 0; --n)
                        content += char(random.bounded(256));
                }
                made << database + QString::fromLatin1(suffixes.at(i));
                // Root's own, for root alone, as a program run as root
                // leaves them.
                ztest::writeContent(made.last(), content, 0600);
            }
            const QString what = QStringLiteral("%1 with bytes 18 and 19 %2 %3 and beside it %4 (seed %5)")
                                     .arg(QFileInfo(database).fileName())
                                     .arg(int(uchar(c.write)))
                                     .arg(int(uchar(c.read)))
                                     .arg(c.beside)
                                     .arg(seed);
            const QStringList before = ztest::folderState(folder);
            const QString problem = DataFolderAccess::problem(folder);
            const QStringList after = ztest::folderState(folder);
            QVERIFY2(after == before, qPrintable(what + QLatin1Char('\n') + ztest::stateDifference(before, after)));
            ++(problem.isEmpty() ? read : refused);
            for (const QString &path : std::as_const(made))
                QVERIFY(QFile::remove(path));
            QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(18) && file.write(versions) == 2);
            file.close();
        }
        // Some looks read every database, others refused the folder.
        QVERIFY2(read > 0 && refused > 0, qPrintable(QStringLiteral("%1 read, %2 refused").arg(read).arg(refused)));
    }

    // Whoever outside the folder's owner and group may reach it, by its
    // mode or its access control list, on any file system but a share whose
    // server decides (and where the mount table cannot tell), keeps every
    // program out of it.
    void folderOthersMayReachIsRefused_data()
    {
        QTest::addColumn<QString>("table"); // the folder's mount: a file system, or how the table fails
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("acl"); // entries of the folder's list beyond its mode
        QTest::addColumn<QString>("told");   // empty: not refused
        const QString everyone = QStringLiteral("every account of this computer may read and enter it (mode 0755)");
        QTest::newRow("own disk") << "ext4 /dev/sda2 rw" << 0755 << QByteArray() << everyone;
        QTest::newRow("closed") << "ext4 /dev/sda2 rw" << 02770 << QByteArray() << QString();
        QTest::newRow("no mount table") << "missing" << 0755 << QByteArray() << everyone;
        QTest::newRow("an empty mount table") << "empty" << 0755 << QByteArray() << everyone;
        QTest::newRow("a mount table of garbage") << "garbage" << 0755 << QByteArray() << everyone;
        QTest::newRow("a FIFO for a mount table") << "fifo" << 0755 << QByteArray() << everyone;
        QTest::newRow("a virtual machine's 9p folder")
            << "9p share rw,trans=virtio" << 0755 << QByteArray() << everyone;
        QTest::newRow("a virtual machine's virtiofs folder") << "virtiofs share rw" << 0755 << QByteArray() << everyone;
        QTest::newRow("an ecryptfs store") << "ecryptfs /home/.ecryptfs/ann rw" << 0755 << QByteArray() << everyone;
        QTest::newRow("a gocryptfs store") << "fuse.gocryptfs /home/ann/.cipher rw" << 0755 << QByteArray() << everyone;
        QTest::newRow("a FAT disk") << "vfat /dev/sdb1 rw,umask=022" << 0755 << QByteArray() << everyone;
        QTest::newRow("NFS share") << "nfs4 fs:/office rw,vers=4.2" << 0755 << QByteArray() << QString();
        QTest::newRow("SMB share") << "cifs //fs/office rw,vers=3.1.1" << 0755 << QByteArray() << QString();
        QTest::newRow("an account outside the group in its list")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("user:54321:r-x,mask::rwx")
            << QStringLiteral("its access control list lets accounts outside its group in (user:54321:r-x)");
        QTest::newRow("another group in its list")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("group:54321:rwx,mask::rwx")
            << QStringLiteral("its access control list lets accounts outside its group in (group:54321:rwx)");
        QTest::newRow("its own group in its list")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("group:OWN:rwx,mask::rwx") << QString();
        // The next chmod, or a mask computed anew, gives it its rights back.
        QTest::newRow("an outsider masked to nothing")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("user:54321:rwx,mask::---")
            << QStringLiteral("its access control list lets accounts outside its group in (user:54321:rwx)");
        QTest::newRow("an outsider with no right")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("user:54321:---,mask::rwx") << QString();
        // What the programs make in the folder later takes its default list.
        QTest::newRow("an outsider in its default list")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("default:user:54321:rwx,default:mask::---")
            << QStringLiteral("its access control list lets accounts outside its group in (default:user:54321:rwx)");
        QTest::newRow("others' rights in its default list")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("default:other::r--")
            << QStringLiteral("its access control list lets accounts outside its group in (default:other::r--)");
        QTest::newRow("an outsider in the thumbnails' folder's default list")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("Images/thumbnails:default:user:54321:rw-,default:mask::rw-")
            << QStringLiteral("the default access control lists of its folders Images/thumbnails "
                              "(default:user:54321:rw-) let accounts outside its group into what is made there");
        QTest::newRow("an outsider in the default list of the pictures set aside")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("Images/.saving:default:other::r--")
            << QStringLiteral("the default access control lists of its folders Images/.saving (default:other::r--) "
                              "let accounts outside its group into what is made there");
        // A patient's folder only takes photos moved in whole
        // (tst_photostore): its list is not looked at, so a start costs
        // the same for any number of them.
        QTest::newRow("an outsider in a patient's photo folder's default list")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("Images/LA000011:default:user:54321:rw-,default:mask::rw-")
            << QString();
        QTest::newRow("an outsider in the report folder's default list")
            << "ext4 /dev/sda2 rw" << 02770 << QByteArray("PDFReport:default:group:54321:r--,default:mask::r--")
            << QStringLiteral("the default access control lists of its folders PDFReport (default:group:54321:r--) "
                              "let accounts outside its group into what is made there");
        QTest::newRow("list entries on a share")
            << "nfs4 fs:/office rw" << 02770 << QByteArray("user:54321:r-x,mask::rwx") << QString();
    }
    void folderOthersMayReachIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(int, mode);
        QFETCH(QByteArray, acl);
        QFETCH(QString, told);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::StandInMountTable mounts;
        if (table == QLatin1String("missing"))
            mounts.missing();
        else if (table == QLatin1String("empty"))
            QVERIFY(mounts.write(QByteArray()));
        else if (table == QLatin1String("garbage"))
            QVERIFY(mounts.write(QByteArray("garbage\n\x01\x02 - - -\n36 22")));
        else if (table == QLatin1String("fifo"))
            QVERIFY(mounts.fifo());
        else
            QVERIFY(mounts.mount(folder, table));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        // The folder's access list, its default list, or a suite folder's
        // default list ("Images/LA000011:default:...").
        QString listed = folder;
        if (!acl.startsWith("default:") && acl.contains(":default:")) {
            listed = QDir(folder).filePath(QString::fromLatin1(acl.left(acl.indexOf(":default:"))));
            acl = acl.mid(acl.indexOf(":default:") + 1);
            QVERIFY(QDir().mkpath(listed));
        }
        // "OWN": the folder's own group, whichever account runs the test.
        acl.replace("OWN", QByteArray::number(uint(::getgid())));
        const bool defaults = acl.startsWith("default:");
        QByteArray entries = QByteArray(acl).replace("default:", "");
        for (const QByteArray &own : {QByteArray("user::rwx"), QByteArray("group::rwx"), QByteArray("other::---")})
            if (!entries.contains(own.left(own.indexOf("::") + 2)))
                entries = own + ',' + entries;
        if (!acl.isEmpty() && !ztest::setAcl(listed, entries, defaults))
            QSKIP("the temporary folder's file system keeps no access control lists");
        // A database others may read by its list is named with its entry.
        if (!acl.isEmpty() || mode == 0755)
            QVERIFY(ztest::setAcl(data.filePath(QStringLiteral("NET_DataBase.mdb")),
                                  "user::rw-,group::rw-,other::---,user:54321:r--,mask::rw-"));

        const QString problem = DataFolderAccess::openToOthers(folder);
        if (told.isEmpty()) {
            QCOMPARE(problem, QString());
            return;
        }
        QVERIFY2(problem.startsWith(told), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("the access control lists of its databases NET_DataBase.mdb "
                                                 "(user:54321:r--) let them in too")),
                 qPrintable(problem));
        // The folder's group, where the set-up stored none.
        QVERIFY2(problem.contains(QStringLiteral("zenta-setup %1 --group %2 (see the administration guide")
                                      .arg(folder, ztest::groupName(::getgid()))),
                 qPrintable(problem));
    }

    // A copy restored by another account has that account's group: the
    // command that closes it names the office's group the set-up kept where
    // only the folder's owner may change it. A group written where any
    // member may write (Zenta.ini, a file of the group's, another account's
    // file) is never named: the command names the folder's own group.
    void cureNamesTheOfficesGroup_data()
    {
        QTest::addColumn<QString>("settings"); // Office/Group in Zenta.ini; empty: none
        QTest::addColumn<QString>("kept");     // the file of the office's group; empty: none
        QTest::addColumn<int>("keptMode");
        QTest::addColumn<QString>("keptBy"); // its owner; empty: the folder's
        QTest::addColumn<bool>("named");      // whether kept is named, else the folder's group
        QTest::newRow("kept by the set-up") << QString() << "daemon" << 0640 << QString() << true;
        QTest::newRow("kept, readable by all") << QString() << "daemon" << 0644 << QString() << true;
        QTest::newRow("a group this computer does not know")
            << QString() << "no-such-group-zenta" << 0640 << QString() << false;
        QTest::newRow("in the settings every member writes") << "daemon" << QString() << 0 << QString() << false;
        QTest::newRow("kept in a file the group may write") << QString() << "daemon" << 0660 << QString() << false;
        QTest::newRow("kept in a file others may write") << QString() << "daemon" << 0646 << QString() << false;
        QTest::newRow("kept by another member") << QString() << "daemon" << 0640 << "nobody" << false;
        QTest::newRow("garbage in its place") << QString() << "daemon\nrm -rf /" << 0640 << QString() << false;
    }
    void cureNamesTheOfficesGroup()
    {
        QFETCH(QString, settings);
        QFETCH(QString, kept);
        QFETCH(int, keptMode);
        QFETCH(QString, keptBy);
        QFETCH(bool, named);
        if (!::getgrnam("daemon"))
            QSKIP("no group daemon");
        if (!keptBy.isEmpty() && (::geteuid() != 0 || !::getpwnam(qPrintable(keptBy))))
            QSKIP("another account's file is the superuser's to make");
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::StandInMountTable mounts;
        QVERIFY(mounts.mount(folder, QStringLiteral("ext4 /dev/sda2 rw")));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const QString file = QDir(folder).filePath(QLatin1String(zset::OfficeGroup::FileName));
        QFile::remove(file);
        if (!settings.isEmpty())
            QVERIFY(zset::InstallSettings(folder).setValue(QLatin1String(zset::InstallSettings::KeyOfficeGroup),
                                                           settings));
        if (!kept.isEmpty()) {
            ztest::writeContent(file, zset::OfficeGroup::text(kept), keptMode);
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(keptMode)) == 0);
            if (!keptBy.isEmpty())
                QVERIFY(::chown(QFile::encodeName(file).constData(), ::getpwnam(qPrintable(keptBy))->pw_uid,
                                gid_t(-1))
                        == 0);
        }
        const QString cure = QStringLiteral("%1 --group %2 (")
                                 .arg(folder, named ? kept : ztest::groupName(QFileInfo(folder).groupId()));
        QVERIFY2(DataFolderAccess::openToOthers(folder).contains(cure), qPrintable(DataFolderAccess::openToOthers(folder)));
    }

    // A data folder given to another group than the office's (a copy
    // restored by another account, a chgrp) is used by no program: every
    // member of that group could read it. Both groups are named, and the
    // set-up commands that give it to either.
    void folderOfAnotherGroupIsRefused()
    {
        const struct group *daemon = ::getgrnam("daemon");
        if (!daemon || daemon->gr_gid == ::getgid())
            QSKIP("no group daemon, or the user's own");
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        const QString own = ztest::groupName(QFileInfo(folder).groupId());
        ztest::StandInMountTable mounts;
        QVERIFY(mounts.mount(folder, QStringLiteral("ext4 /dev/sda2 rw")));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 02770) == 0);
        QCOMPARE(DataFolderAccess::problem(folder), QString());
        // The office's group kept as the folder's own: nothing to tell.
        const QString file = QDir(folder).filePath(QLatin1String(zset::OfficeGroup::FileName));
        QFile::remove(file);
        ztest::writeContent(file, zset::OfficeGroup::text(own), 0640);
        QCOMPARE(DataFolderAccess::problem(folder), QString());
        QFile::remove(file);
        ztest::writeContent(file, zset::OfficeGroup::text(QStringLiteral("daemon")), 0640);
        const QStringList before = ztest::folderState(folder);
        const QString problem = DataFolderAccess::problem(folder);
        const QString setup = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-setup"));
        QVERIFY2(problem.startsWith(QStringLiteral("it belongs to the group %1, and the office's group is daemon (kept "
                                                   "in zenta-office.group, which only the folder's owner ")
                                        .arg(own)),
                 qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("Have it given back to daemon with the set-up: %1 %2 --group daemon. "
                                                 "Where %3 is to be the office's group from now on, the set-up gives "
                                                 "the folder to it: %1 %2 --group %3 (")
                                      .arg(setup, folder, own)),
                 qPrintable(problem));
        QCOMPARE(ztest::folderState(folder), before);
    }

    // A user the folder's group leaves out learns the group, that they are
    // not in it, and what to do; where the folder tells the office's group
    // and it is another, that the folder went to the wrong group. One whose
    // databases keep the user out is told whose they are and who puts
    // their rights right.
    void userTheGroupLeavesOutIsToldWhatToDo_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("group");    // the folder's
        QTest::addColumn<int>("databaseMode"); // the main database's
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("cure"); // the group the set-up command names
        QTest::newRow("closed to the user")
            << 02770 << "root" << 0660
            << "nobody may not read and write it (owner root, group root, mode 2770): nobody is not in the group "
               "root.\nIf root is the office's group, have nobody added to it (usermod -aG root nobody, then log in "
               "again). If it is not, the folder was given to another group: have it given to the office's group "
               "with the set-up: "
            << "GROUP";
        QTest::newRow("readable, the office's group stored")
            << 02775 << "root" << 0660
            << "nobody may not read and write it (owner root, group root, mode 2775), and root is not the office's "
               "group daemon: the folder was given to another group. Have it given back to daemon with the set-up: "
            << "daemon";
        QTest::newRow("the user's group, closed to it by the superuser's mode")
            << 02700 << "nogroup" << 0660
            << "nobody may not read and write it (owner root, group nogroup, mode 2700): the set-up, run by root, "
               "gives it back to the office's group: "
            << "nogroup"; // the stored one cannot be read there
        QTest::newRow("a database closed to the group")
            << 02770 << "nogroup" << 0600
            << "nobody may not read its databases ORVO_DataBase.mdb (ORVO_DataBase.mdb: owner root, group nogroup, "
               "mode 0600).\nHave their rights put right with the set-up, run as root or as their owner: "
            << "daemon";
    }
    void userTheGroupLeavesOutIsToldWhatToDo()
    {
        QFETCH(int, mode);
        QFETCH(QString, group);
        QFETCH(int, databaseMode);
        QFETCH(QString, told);
        QFETCH(QString, cure);
        // Made by the superuser, where the account "nobody" may reach it.
        QTemporaryDir top;
        if (::geteuid() == 0) {
            const struct group *g = ::getgrnam(qPrintable(group));
            const gid_t gid = g ? g->gr_gid : 0;
            if (!g || !::getgrnam("daemon"))
                QSKIP("no group daemon or nogroup");
            ztest::TestDataFolder data;
            const QString folder = top.filePath(QStringLiteral("data"));
            QVERIFY(QDir().rename(data.path(), folder));
            QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
            QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            QStringList entries{folder};
            while (it.hasNext())
                entries << it.next();
            for (const QString &entry : std::as_const(entries))
                QVERIFY(::lchown(QFile::encodeName(entry).constData(), 0, gid) == 0);
            // The office's group kept by the set-up, where the user may read
            // it.
            QFile::remove(QDir(folder).filePath(QLatin1String(zset::OfficeGroup::FileName)));
            ztest::writeContent(QDir(folder).filePath(QLatin1String(zset::OfficeGroup::FileName)),
                                zset::OfficeGroup::text(QStringLiteral("daemon")), 0644);
            QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/ORVO_DataBase.mdb")).constData(),
                            mode_t(databaseMode))
                    == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
            qputenv("ZENTA_TEST_FOLDER", QFile::encodeName(folder));
        }
        ZTEST_AS_ORDINARY_USER();
        const QString folder = qEnvironmentVariable("ZENTA_TEST_FOLDER");
        if (folder.isEmpty())
            QSKIP("the folder the user is left out of is made by the superuser");
        const QString problem = DataFolderAccess::problem(folder);
        QVERIFY2(problem.startsWith(told), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("zenta-setup %1 --group %2").arg(folder, cure)), qPrintable(problem));
    }

    // A module handed a folder that is no data folder writes nothing there.
    void moduleRefusesAFolderThatIsNoDataFolder()
    {
        QTemporaryDir home;
        ztest::writeContent(home.filePath(QStringLiteral(".bashrc")), "alias ll='ls -l'\n");
        ztest::writeContent(home.filePath(QStringLiteral("ORVO_DataBase.mdb")), QByteArray());
        const QStringList before = ztest::folderState(home.path());
        zshared::ReportRequestBlock console;
        QCOMPARE(console.create(home.path()), zshared::ReportRequestBlock::Result::Ok);
        ztest::ScriptedMessages messages;
        zshared::ModuleStart start(QStringLiteral("ZentaPhoto"));
        QVERIFY(!start.open());
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("The data folder %1 cannot be used: it is no data "
                                                               "folder: ORVO_DataBase.mdb is an empty file.\n")
                                                    .arg(home.path())),
                 qPrintable(messages.lastText()));
        QCOMPARE(ztest::folderState(home.path()), before);
    }
};

ZENTA_TEST_CLASS(tst_DataFolderAccess)
#include "tst_datafolderaccess.moc"
