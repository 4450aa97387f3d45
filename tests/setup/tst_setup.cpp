#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/Accounts.h"
#include "platform/security/Password.h"
#include "platform/settings/InstallSettings.h"
#include "platform/settings/OfficeGroup.h"
#include "setup/DataFolderSetup.h"
#include "setup/FolderAccess.h"
#include "setup/InstallationFiles.h"
#include "shared/suite/DataFolderContents.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/LoadBitmapFile.h"
#include "shared/suite/SetUpNote.h"
#include "tests/support/AccessLists.h"
#include "tests/support/FolderState.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/ProcessActivity.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"
#include "platform/text/LiteralBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <functional>

#include <csignal>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The set-up command with the desktop's data folder of the user in dataHome
// (it registers the profile files there).
static void startSetup(QProcess &setup, const QString &dataHome, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    setup.setProcessEnvironment(env);
    setup.start(ztest::programPath(QStringLiteral("zenta-setup")), arguments);
}

static struct stat statOf(const QString &path)
{
    struct stat st
    {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

static QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One run of the set-up command to its end: what it said, and how it ended.
struct SetupRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the set-up to its end; with fileLimit, no file it writes may grow
// beyond that many KiB (the writes then fail, as on a full disk); input is
// its standard input.
static SetupRun runSetup(const QString &dataHome, const QStringList &arguments, int fileLimit = 0,
                         const QByteArray &input = QByteArray())
{
    QProcess setup;
    if (fileLimit) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        setup.setProcessEnvironment(env);
        // A limit of a file's size, as an administrator sets one; the
        // signal the system sends at it is the set-up's own to ignore.
        setup.start(QStringLiteral("prlimit"),
                    QStringList{QStringLiteral("--fsize=%1").arg(qint64(fileLimit) * 1024), QStringLiteral("--"),
                                ztest::programPath(QStringLiteral("zenta-setup"))}
                        + arguments);
    } else {
        startSetup(setup, dataHome, arguments);
    }
    setup.write(input);
    setup.closeWriteChannel();
    SetupRun run;
    // As long as it works: it syncs every file it writes, which a busy disk
    // stretches to minutes.
    if (!ztest::waitForEnd(setup))
        return run;
    run.exitCode = setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1;
    run.out = QString::fromUtf8(setup.readAllStandardOutput());
    run.err = QString::fromUtf8(setup.readAllStandardError());
    return run;
}

// A data folder as the set-up command makes it, at path (its parent made
// as the command makes it, where missing): for a case that needs a data
// folder made, not the making itself. The command's folder is made once
// in a run of this program and copied with its rights (cp -a) for each such
// case: the command syncs every file it writes, and beside other work on
// the same disk one run takes minutes.
static bool madeDataFolder(const QString &path)
{
    static QTemporaryDir made;
    static const bool ready = [] {
        QTemporaryDir dataHome;
        return made.isValid()
               && runSetup(dataHome.path(), {made.filePath(QStringLiteral("Data")), QStringLiteral("--no-prompt")})
                          .exitCode
                      == 0;
    }();
    if (!ready || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QProcess copy;
    // The folder itself too where it stands already (empty): -T.
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("-T"), QStringLiteral("--"),
                                      made.filePath(QStringLiteral("Data")), path});
    return ztest::waitForEnd(copy) && copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
}

// The mode the set-up gives an entry of the data folder: folders 2770,
// files 0660, the office's group it keeps 0640 (its owner's alone to write).
static int wantedMode(const QString &folder, const QString &entry, const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return 02770;
    return entry == QDir(folder).filePath(QLatin1String(zset::OfficeGroup::FileName)) ? 0640 : 0660;
}

// The entries of a data folder that do not have the office's rights
// (wantedMode, the group's) or whose access control lists let
// others in; the office's own files at its top (not the suite's) are left
// out.
static QStringList strayRights(const QString &folder, gid_t group)
{
    QStringList stray;
    QStringList entries{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (zsetup::isSuiteEntry(QDir(folder).relativeFilePath(entry).section(QLatin1Char('/'), 0, 0)))
            entries << entry;
    }
    for (const QString &entry : std::as_const(entries)) {
        const struct stat st = statOf(entry);
        if (S_ISLNK(st.st_mode))
            continue;
        const int wanted = wantedMode(folder, entry, st);
        if (int(st.st_mode & 07777) != wanted || st.st_gid != group
            || !zos::aclEntriesLettingOthersIn(entry, st.st_uid, group).isEmpty())
            stray << QStringLiteral("%1: %2").arg(entry).arg(st.st_mode & 07777, 0, 8);
    }
    return stray;
}

// The entries at the top of a folder that are not the suite's (a disk's
// lost+found aside).
static QStringList otherThanTheSuites(const QString &folder)
{
    QStringList others;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (!zsetup::isSuiteEntry(name) && name != QLatin1String("lost+found"))
            others << name;
    return others;
}

// The passwords a run showed: for each of "Administrator", "User" and
// "Record-erase", every one it told.
static QMultiHash<QString, QString> shownPasswords(const QString &out)
{
    QMultiHash<QString, QString> shown;
    static const QRegularExpression told(
        QStringLiteral("^(Administrator|User) log-in name: .*, password: (\\S+)$|^(Record-erase) password: (\\S+)$"),
        QRegularExpression::MultilineOption);
    for (QRegularExpressionMatchIterator it = told.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.hasCaptured(1))
            shown.insert(m.captured(1), m.captured(2));
        else
            shown.insert(m.captured(3), m.captured(4));
    }
    return shown;
}

// Whether every password stored in the folder is one a run showed: none
// is stored that nobody was told.
static QString passwordsNobodyWasTold(const QString &folder, const QMultiHash<QString, QString> &shown)
{
    const QStringList stored =
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("SELECT Password2 || char(10) || Password4 || char(10) || Password10 FROM "
                                     "Configuration"))
            .split(QLatin1Char('\n'));
    QStringList untold;
    const QStringList accounts{QStringLiteral("Administrator"), QStringLiteral("User"), QStringLiteral("Record-erase")};
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        bool known = false;
        for (const QString &password : shown.values(accounts.at(i)))
            known = known || zsec::checkPassword(stored.value(i), password);
        if (!known)
            untold << accounts.at(i);
    }
    return untold.join(QStringLiteral(", "));
}

// Every row of every database of the data folder, counted by table: "ORVO_DataBase.mdb
// PatientInformation 2".
static QStringList rowCounts(const QString &folder)
{
    QStringList counts;
    for (const QString &name : zshared::DataFolderPath::databaseFiles()) {
        const QString file = QDir(folder).filePath(name);
        if (!QFileInfo(file).isFile())
            continue;
        const QStringList tables =
            ztest::sqlite(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QString count;
        for (const QString &table : tables)
            count += QStringLiteral("SELECT '%1 ' || COUNT(*) FROM \"%1\";").arg(table);
        for (const QString &line : ztest::sqlite(file, count).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            counts << name + QLatin1Char(' ') + line;
    }
    return counts;
}

// Stores a patient, a visit and a booking, as the programs would.
static void storeOfficeRecords(const QString &folder)
{
    ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                  QStringLiteral("INSERT INTO PatientInformation (ID, LastName) VALUES ('SM000001', 'Smith');"
                                 "INSERT INTO VisitHistory (ID) VALUES ('SM000001')"));
    ztest::sqlite(QDir(folder).filePath(QStringLiteral("Scheduler_DataBase.mdb")),
                  QStringLiteral("INSERT INTO Personal (\"Personal Name\", Date) VALUES ('Miller, Ann', '2024-05-01')"));
}

// A first byte of a database of Microsoft Access, which is no SQLite.
static const QByteArray AccessFile = ztext::bytesOf("\x00\x01\x00\x00Standard Jet DB\x00") + QByteArray(3000, 'j');

class tst_Setup : public QObject
{
    Q_OBJECT

private slots:
    void commandMakesTheDataFolder()
    {
        QTemporaryDir dir;
        QTemporaryDir dataHome;
        QProcess setup;
        startSetup(setup, dataHome.path(),
                   {dir.path(), QStringLiteral("--admin-user"), QStringLiteral("Boss"), QStringLiteral("--user"),
                    QStringLiteral("Desk"), QStringLiteral("--passwords-from-stdin")});
        setup.write("admin-password=B0ss-pw\n");
        setup.closeWriteChannel();
        QVERIFY(setup.waitForFinished(ztest::Patience));
        QCOMPARE(setup.exitCode(), 0);
        const QString out = QString::fromUtf8(setup.readAllStandardOutput());
        // Passwords not given are generated and told once, beside the
        // log-in names, once the folder is ready.
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("Data folder ready: ") + dir.path());
        QCOMPARE(lines.at(1), QStringLiteral("Administrator log-in name: Boss"));
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("User log-in name: Desk, password: ")), qPrintable(out));
        QVERIFY2(lines.at(3).startsWith(QStringLiteral("Record-erase password: ")), qPrintable(out));
        // Which passwords the run set, never the one given.
        QCOMPARE(lines.at(4), QStringLiteral("Passwords set: Administrator, User, Record-erase"));
        for (const char *name :
             {"ORVO_DataBase.mdb", "Scheduler_DataBase.mdb", "ORVO_Photo_DataBase.mdb", "NET_DataBase.mdb",
              "Reports.mdb", "FTPdata_DataBase.mdb", "Zenta.ini", "PDFReport", "ZentaDocuments", "orvo_help/index.htm",
              "HCFA1500.jpg", "console_bkg.bmp", "zenta_bkg.bmp", "hcfa.bmp", "zenta_bkg_appoint.bmp",
              "zenta_bkg_photos.bmp", "marketing_bkg.bmp", "orvo_help/ASAbstract.pdf", "Images/thumbnails"})
            QVERIFY2(QFile::exists(dir.filePath(QLatin1String(name))), name);

        const QString config = ztest::sqlite(dir.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                      QStringLiteral("SELECT Password1, Password2, Password3 FROM Configuration"));
        QVERIFY(config.startsWith(QStringLiteral("Boss|$argon2id$")));
        QVERIFY(!config.contains(QStringLiteral("B0ss-pw")));
    }

    // The first day: the office's name and address, which head the cash
    // invoices, are taken by the set-up; a later run keeps them.
    void officeNameAndAddressAreTakenByTheSetUp()
    {
        QTemporaryDir dir;
        QTemporaryDir dataHome;
        const auto run = [&](const QStringList &more) {
            QProcess setup;
            startSetup(setup, dataHome.path(), QStringList{dir.path(), QStringLiteral("--no-prompt")} + more);
            setup.closeWriteChannel();
            QVERIFY(setup.waitForFinished(ztest::Patience));
            QCOMPARE(setup.exitCode(), 0);
        };
        const QString db = dir.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString query = QStringLiteral("SELECT OfficeName || '|' || replace(OfficeAddress, char(10), '/') "
                                             "FROM Configuration");
        run({QStringLiteral("--office-name"), QStringLiteral("Lakeside Surgery"), QStringLiteral("--office-address"),
             QStringLiteral("1 Lake Rd"), QStringLiteral("--office-address"), QStringLiteral("Springfield, IL 62704")});
        QCOMPARE(ztest::sqlite(db, query), QStringLiteral("Lakeside Surgery|1 Lake Rd/Springfield, IL 62704"));
        run({});
        QCOMPARE(ztest::sqlite(db, query), QStringLiteral("Lakeside Surgery|1 Lake Rd/Springfield, IL 62704"));
    }

    void passwordsNeverOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");  // after the folder; "@": the passwords file
        QTest::addColumn<QByteArray>("input");       // standard input, or the file's content
        QTest::addColumn<int>("fileMode");           // the passwords file's; 0: none
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");          // part of what the command says; empty: nothing
        const QByteArray all = "admin-password=B0ss pw=1\r\n# the desk\nuser-password=D3sk-pw\n\nerase-password=Er4se\n";
        const QStringList stdinOption{QStringLiteral("--passwords-from-stdin")};
        const QStringList fileOption{QStringLiteral("--passwords-file"), QStringLiteral("@")};
        QTest::newRow("standard input") << stdinOption << all << 0 << 0 << QString();
        QTest::newRow("file only the owner reads") << fileOption << all << 0600 << 0 << QString();
        QTest::newRow("file the group may read") << fileOption << all << 0640 << 2 << "only its owner may";
        QTest::newRow("file anyone may read") << fileOption << all << 0644 << 2 << "only its owner may";
        // The system's words for the cause, in the run's language.
        QTest::newRow("missing file") << fileOption << all << 0 << 2 << QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("unknown line") << stdinOption << QByteArray("admin-password=a\nsecret\n") << 0 << 2
                                      << "line 2 is not";
        QTest::newRow("password option") << QStringList{QStringLiteral("--admin-password"), QStringLiteral("B0ss pw=1")}
                                         << QByteArray() << 0 << 2 << "passwords are not taken on the command line";
        QTest::newRow("erase password option") << QStringList{QStringLiteral("--erase-password=Er4se")} << QByteArray()
                                               << 0 << 2 << "use --passwords-from-stdin or --passwords-file";
    }
    void passwordsNeverOnTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, fileMode);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir dir, dataHome, secrets;
        const QString file = secrets.filePath(QStringLiteral("passwords"));
        if (fileMode) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(input);
            f.close();
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
        }
        arguments.replaceInStrings(QStringLiteral("@"), file);
        QProcess setup;
        startSetup(setup, dataHome.path(), QStringList{dir.path()} + arguments);
        if (!arguments.contains(QStringLiteral("--passwords-file")))
            setup.write(input);
        setup.closeWriteChannel();
        QVERIFY(setup.waitForFinished(ztest::Patience));
        const QString out = QString::fromUtf8(setup.readAllStandardOutput());
        const QString err = QString::fromUtf8(setup.readAllStandardError());
        QCOMPARE(setup.exitCode(), exitCode);
        QVERIFY2(err.contains(error), qPrintable(err));
        // A password is never repeated, nor told as generated.
        for (const char *secret : {"B0ss pw=1", "D3sk-pw", "Er4se", "secret"}) {
            QVERIFY(!out.contains(QLatin1String(secret)));
            QVERIFY(!err.contains(QLatin1String(secret)));
        }
        if (exitCode != 0) {
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ORVO_DataBase.mdb"))));
            return;
        }
        QVERIFY2(!out.contains(QStringLiteral(" password: ")), qPrintable(out));
        zdb::Database db = zdb::Database::open(dir.path(), QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        QVERIFY(zsec::checkPassword(config.text(QStringLiteral("Password2")), QStringLiteral("B0ss pw=1")));
        QVERIFY(zsec::checkPassword(config.text(QStringLiteral("Password4")), QStringLiteral("D3sk-pw")));
        QVERIFY(zsec::checkPassword(config.text(QStringLiteral("Password10")), QStringLiteral("Er4se")));
    }

    void dataFolderIsClosedToOthers_data()
    {
        QTest::addColumn<QString>("group");   // --group; empty: the user's own
        QTest::newRow("the user's own group") << QString();
        QTest::newRow("the office's group") << QStringLiteral("daemon");
    }
    void dataFolderIsClosedToOthers()
    {
        QFETCH(QString, group);
        if (!group.isEmpty() && ::getuid() != 0) {
            // Without the administrator's rights only a group of one's own.
            gid_t groups[64];
            const int n = ::getgroups(64, groups);
            if (n < 2)
                QSKIP("the user has only one group");
            group = QString::fromLocal8Bit(::getgrgid(groups[groups[0] == ::getgid() ? 1 : 0])->gr_name);
        }
        const gid_t gid = group.isEmpty() ? ::getgid() : ::getgrnam(group.toLocal8Bit().constData())->gr_gid;
        QTemporaryDir dir, dataHome, outside;
        QProcess first;
        startSetup(first, dataHome.path(), {dir.path(), QStringLiteral("--no-prompt")});
        QVERIFY(first.waitForFinished(ztest::Patience));
        QCOMPARE(first.exitCode(), 0);
        // The folder opened to everyone since (a "chmod -R 755"), and a
        // photo added under a session's usual mask.
        QProcess open;
        open.start(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("755"), dir.path()});
        QVERIFY(open.waitForFinished(ztest::Patience));
        QCOMPARE(open.exitCode(), 0);
        ztest::writeFile(dir.filePath(QStringLiteral("Images/SJ000001/SJ000001-1.jpg")),
                         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // What the office keeps there of its own stays as it is: its
        // credit-card program, and a link to a file elsewhere.
        const QString program = ztest::writeScript(dir.filePath(QStringLiteral("xcharge.sh")), QStringLiteral("true"));
        const QString elsewhere = outside.filePath(QStringLiteral("notes.txt"));
        ztest::writeFile(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(QFile::link(elsewhere, dir.filePath(QStringLiteral("notes.txt"))));
        const struct stat programBefore = statOf(program);
        // An earlier set-up named the programs in Zenta.ini: its defaults
        // go, the office's own program stays there (and is not run).
        {
            zset::InstallSettings old(dir.path());
            old.setValue(QLatin1String(zset::InstallSettings::KeyCreditCardProgram), program);
            old.setValue(QLatin1String(zset::InstallSettings::KeyReportProgram), QString());
            old.setValue(QLatin1String(zset::InstallSettings::KeySendmailPath),
                         QLatin1String(zset::InstallSettings::DefaultSendmailPath));
        }
        QProcess setup;
        QStringList arguments{dir.path(), QStringLiteral("--no-prompt")};
        if (!group.isEmpty())
            arguments << QStringLiteral("--group") << group;
        startSetup(setup, dataHome.path(), arguments);
        QVERIFY(setup.waitForFinished(ztest::Patience));
        QCOMPARE(setup.exitCode(), 0);

        QStringList entries{dir.path()};
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        QVERIFY(entries.contains(dir.filePath(QStringLiteral("NET_DataBase.mdb"))));
        QVERIFY(entries.contains(dir.filePath(QStringLiteral("PDFReport"))));
        QVERIFY(entries.contains(dir.filePath(QStringLiteral("Images/SJ000001/SJ000001-1.jpg"))));
        for (const QString &entry : entries) {
            const struct stat st = statOf(entry);
            if (S_ISLNK(st.st_mode) || entry == program)
                continue;
            const int mode = int(st.st_mode & 07777);
            QVERIFY2(mode == wantedMode(dir.path(), entry, st),
                     qPrintable(entry + QStringLiteral(": %1").arg(mode, 0, 8)));
            QVERIFY2(st.st_gid == gid, qPrintable(entry));
        }
        QCOMPARE(statOf(program).st_mode, programBefore.st_mode);
        QCOMPARE(statOf(program).st_gid, programBefore.st_gid);
        QCOMPARE(int(statOf(elsewhere).st_mode & 07777), 0644);
        QCOMPARE(statOf(elsewhere).st_gid, statOf(outside.path()).st_gid);
        const QString told = QString::fromUtf8(setup.readAllStandardError());
        QVERIFY2(
            told.contains(QStringLiteral("CreditCard/Program in Zenta.ini names %1, which is not run").arg(program)),
            qPrintable(told));
        const QSettings ini(zset::InstallSettings(dir.path()).filePath(), QSettings::IniFormat);
        QCOMPARE(ini.value(QLatin1String(zset::InstallSettings::KeyCreditCardProgram)).toString(), program);
        QVERIFY(!ini.contains(QLatin1String(zset::InstallSettings::KeyReportProgram)));
        QVERIFY(!ini.contains(QLatin1String(zset::InstallSettings::KeySendmailPath)));

        // Another user of the computer, in none of these groups, sees nothing.
        if (::getuid() == 0) {
            QProcess other;
            other.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                    QStringLiteral("--clear-groups"), QStringLiteral("cat"),
                                                    dir.filePath(QStringLiteral("NET_DataBase.mdb"))});
            QVERIFY(other.waitForFinished(ztest::Patience));
            QVERIFY(other.exitCode() != 0);
            QVERIFY(other.readAllStandardOutput().isEmpty());
        }

        QProcess unknown;
        startSetup(unknown, dataHome.path(), {dir.path(), QStringLiteral("--no-prompt"), QStringLiteral("--group"),
                                              QStringLiteral("no-such-group-zenta")});
        QVERIFY(unknown.waitForFinished(ztest::Patience));
        QCOMPARE(unknown.exitCode(), 2);
        QVERIFY(unknown.readAllStandardError().contains("there is no group no-such-group-zenta"));
    }

    // A folder that holds someone's own files is no data folder: the
    // set-up would hand them to the group. Nothing of it is touched.
    void folderOfOtherFilesIsRefused_data()
    {
        QTest::addColumn<QString>("group"); // --group; empty: the user's own
        QTest::newRow("the user's own group") << QString();
        QTest::newRow("the office's group") << QStringLiteral("daemon");
    }
    void folderOfOtherFilesIsRefused()
    {
        QFETCH(QString, group);
        if (!group.isEmpty() && ::getuid() != 0)
            QSKIP("another group is the administrator's to give");
        QTemporaryDir home, dataHome;
        const QString key = home.filePath(QStringLiteral(".ssh/id_ed25519"));
        const QString letter = home.filePath(QStringLiteral("letter.txt"));
        ztest::writeFile(key, QFile::ReadOwner | QFile::WriteOwner);
        ztest::writeFile(letter, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(::chmod(QFile::encodeName(home.filePath(QStringLiteral(".ssh"))).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);
        const QStringList paths{home.path(), home.filePath(QStringLiteral(".ssh")), key, letter};
        QList<struct stat> before;
        for (const QString &path : paths)
            before << statOf(path);

        QProcess setup;
        QStringList arguments{home.path(), QStringLiteral("--no-prompt")};
        if (!group.isEmpty())
            arguments << QStringLiteral("--group") << group;
        startSetup(setup, dataHome.path(), arguments);
        QVERIFY(setup.waitForFinished(ztest::Patience));
        QCOMPARE(setup.exitCode(), 2);
        const QString told = QString::fromUtf8(setup.readAllStandardError());
        QVERIFY2(told.contains(QStringLiteral("zenta-setup: %1 is not empty and holds no data folder (it holds .ssh, "
                                              "letter.txt): choose a new or empty folder\n")
                                   .arg(home.path())),
                 qPrintable(told));
        QCOMPARE(setup.readAllStandardOutput(), QByteArray());
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const struct stat after = statOf(paths.at(i));
            QCOMPARE(after.st_mode, before.at(i).st_mode);
            QCOMPARE(after.st_gid, before.at(i).st_gid);
        }
        QCOMPARE(readText(key), QStringLiteral("old"));
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral(".ssh"), QStringLiteral("letter.txt")}));
    }

    // A copy of the databases that no set-up made, holding what is not
    // the suite's beside them (a home), is not given to the group: every
    // member could then rename or replace what it holds. Nothing of it
    // changes. One the group was given first by hand is set up, and what
    // is kept there stays as it is.
    void dataFolderWithOthersFilesIsNotHandedOver_data()
    {
        QTest::addColumn<QString>("group"); // of the folder: empty, the user's own
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a home with a copy of the databases") << QString() << 0700 << true;
        QTest::newRow("a home open to all with a copy") << QString() << 0755 << true;
        QTest::newRow("the group's, closed to it") << QStringLiteral("daemon") << 0700 << true;
        QTest::newRow("given to the group by hand") << QStringLiteral("daemon") << 0750 << false;
    }
    void dataFolderWithOthersFilesIsNotHandedOver()
    {
        QFETCH(QString, group);
        QFETCH(int, mode);
        QFETCH(bool, refused);
        if (::geteuid() != 0)
            QSKIP("another group is the administrator's to give");
        static ztest::TestDataFolder suite;
        QTemporaryDir home, dataHome;
        ztest::writeContent(home.filePath(QStringLiteral(".bashrc")), "alias ls=ls", 0644);
        ztest::writeContent(home.filePath(QStringLiteral(".ssh/authorized_keys")), "ssh-ed25519 AAAA", 0600);
        ztest::writeContent(home.filePath(QStringLiteral("Temp/tax.pdf")), "%PDF-1.4 tax", 0600);
        QVERIFY(QFile::copy(suite.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                            home.filePath(QStringLiteral("ORVO_DataBase.mdb"))));
        if (!group.isEmpty())
            QVERIFY(::chown(QFile::encodeName(home.path()).constData(), uid_t(-1),
                            ::getgrnam(group.toLocal8Bit().constData())->gr_gid)
                    == 0);
        QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), mode_t(mode)) == 0);
        const QStringList before = ztest::folderState(home.path());

        const SetupRun run = runSetup(dataHome.path(), {home.path(), QStringLiteral("--no-prompt"),
                                                        QStringLiteral("--group"), QStringLiteral("daemon")});
        const QStringList after = ztest::folderState(home.path());
        if (refused) {
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(QStringLiteral("zenta-setup: %1 (owner root, group %2, mode %3) holds .bashrc, "
                                                     ".ssh beside a copy of the suite's databases: given to the group daemon")
                                          .arg(home.path(), group.isEmpty() ? zos::groupName(::getgid()) : group)
                                          .arg(mode, 4, 8, QLatin1Char('0'))),
                     qPrintable(run.err));
            QCOMPARE(run.out, QString());
            QVERIFY2(after == before, qPrintable(ztest::stateDifference(before, after)));
            return;
        }
        QCOMPARE(run.exitCode, 0);
        for (const QString &line : before)
            if (line.startsWith(QLatin1String(".bashrc ")) || line.startsWith(QLatin1String(".ssh")))
                QVERIFY2(after.contains(line), qPrintable(ztest::stateDifference(before, after)));
    }

    // A set-up that cannot finish leaves nothing that others could read,
    // and tells no password: one that knows beforehand that it cannot
    // (its account is not in the group it names) writes nothing; one whose
    // writing fails half way (a file past the account's limit of a file's
    // size) takes back what it made and says why.
    void failedSetUpLeavesNothing_data()
    {
        QTest::addColumn<bool>("folderThere"); // an empty folder; else a new one
        QTest::addColumn<QString>("group");    // --group
        QTest::addColumn<int>("fileLimit");    // the largest file it may write (KiB); 0: no limit
        QTest::addColumn<QString>("told");
        // %2: the account the run is made by.
        const QString outside = QStringLiteral("zenta-setup: %2 is not in the group daemon: add it with usermod "
                                               "-aG daemon %2, then log in again\n");
        QTest::newRow("new folder, outside its group") << false << "daemon" << 0 << outside;
        QTest::newRow("empty folder, outside its group") << true << "daemon" << 0 << outside;
        QTest::newRow("new folder, writing fails") << false << QString() << 64 << "%1 was not made";
        QTest::newRow("empty folder, writing fails") << true << QString() << 64 << "%1 is as it was";
    }
    void failedSetUpLeavesNothing()
    {
        QFETCH(bool, folderThere);
        QFETCH(QString, group);
        QFETCH(int, fileLimit);
        QFETCH(QString, told);
        ZTEST_AS_ORDINARY_USER();
        // The run is made by an account outside the group it names.
        const struct group *named = group.isEmpty() ? nullptr : ::getgrnam(qPrintable(group));
        if (!group.isEmpty() && !named)
            QSKIP(qPrintable(QStringLiteral("no group %1").arg(group)));
        if (named && zos::accountInGroup(::geteuid(), named->gr_gid))
            QSKIP(qPrintable(QStringLiteral("%1 is in the group %2").arg(ztest::accountName(), group)));
        told.replace(QLatin1String("%2"), ztest::accountName());
        QTemporaryDir work, dataHome;
        const QString data = folderThere ? work.filePath(QStringLiteral("Data"))
                                         : work.filePath(QStringLiteral("Office/Data"));
        if (folderThere) {
            QVERIFY(QDir().mkpath(data));
            QVERIFY(::chmod(QFile::encodeName(data).constData(), 0755) == 0);
        }
        QStringList arguments{data, QStringLiteral("--no-prompt")};
        if (!group.isEmpty())
            arguments << QStringLiteral("--group") << group;
        // With a limit: a disk that fills while the databases are written.
        const SetupRun setup = runSetup(dataHome.path(), arguments, fileLimit);
        if (folderThere) {
            QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
            QCOMPARE(int(statOf(data).st_mode & 07777), 0755);
        } else {
            // Nor the folder made above it.
            QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
        }
        QVERIFY2(!setup.out.contains(QStringLiteral("password")) && !setup.err.contains(QStringLiteral("password")),
                 qPrintable(setup.out + setup.err));
        QVERIFY2(!setup.out.contains(QStringLiteral("ready")), qPrintable(setup.out));
        QCOMPARE(setup.exitCode, fileLimit ? 1 : 2);
        QVERIFY2(setup.err.contains(told.arg(data)), qPrintable(setup.err));
        // Why, where a file would have grown past the limit.
        if (fileLimit)
            QVERIFY2(setup.err.contains(QStringLiteral("the file would be larger than this account may write")),
                     qPrintable(setup.err));
    }

    void mainViewHeaderShowsEveryButton_data()
    {
        // Where the main view lays its caption-less buttons (left, top,
        // right, bottom).
        QTest::addColumn<QRect>("button");
        QTest::newRow("Patient") << QRect(QPoint(15, 30), QPoint(59, 69));
        QTest::newRow("Billing") << QRect(QPoint(65, 30), QPoint(109, 69));
        QTest::newRow("Send Mail") << QRect(QPoint(115, 30), QPoint(159, 69));
        QTest::newRow("Start Word") << QRect(QPoint(165, 30), QPoint(209, 69));
        QTest::newRow("Group Mail") << QRect(QPoint(215, 30), QPoint(259, 69));
        QTest::newRow("Print") << QRect(QPoint(265, 30), QPoint(309, 69));
        QTest::newRow("Administration") << QRect(QPoint(530, 5), QPoint(634, 44));
        QTest::newRow("Web") << QRect(QPoint(550, 47), QPoint(654, 79));
        QTest::newRow("Help") << QRect(QPoint(512, 90), QPoint(576, 119));
        QTest::newRow("Close") << QRect(QPoint(592, 90), QPoint(656, 119));
    }
    void mainViewHeaderShowsEveryButton()
    {
        QFETCH(QRect, button);
        ztest::TestDataFolder folder;
        // The installed file, as the main view reads it.
        QPixmap header;
        QVERIFY(zshared::LoadBitmapFile(folder.filePath(QStringLiteral("zenta_bkg.bmp")), &header));
        const QImage image = header.toImage();
        QVERIFY(image.width() >= 657);
        QVERIFY(image.height() >= 124);
        // A picture and its label: many colours where a plain header has few.
        QSet<QRgb> colours;
        for (int y = button.top(); y <= button.bottom(); ++y)
            for (int x = button.left(); x <= button.right(); ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 40, qPrintable(QString::number(colours.size())));
    }

    void installationFileIsWhatItsNameSays_data()
    {
        // What the file tool (an outside reader) makes of each file the
        // programs load from the data folder.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("claim screen") << QStringLiteral("hcfa.bmp")
                                      << QStringLiteral("PC bitmap, Windows 3.x format, 770 x 960 x 24");
        QTest::newRow("scheduler") << QStringLiteral("zenta_bkg_appoint.bmp")
                                   << QStringLiteral("PC bitmap, Windows 3.x format, 1920 x 130 x 24");
        QTest::newRow("photos") << QStringLiteral("zenta_bkg_photos.bmp")
                                << QStringLiteral("PC bitmap, Windows 3.x format, 1920 x 130 x 24");
        QTest::newRow("marketing") << QStringLiteral("marketing_bkg.bmp")
                                   << QStringLiteral("PC bitmap, Windows 3.x format, 1920 x 240 x 24");
        QTest::newRow("main view") << QStringLiteral("zenta_bkg.bmp")
                                   << QStringLiteral("PC bitmap, Windows 3.x format, 1920 x 130 x 24");
        QTest::newRow("console") << QStringLiteral("console_bkg.bmp")
                                 << QStringLiteral("PC bitmap, Windows 3.x format, 506 x 140 x 24");
        QTest::newRow("claim paper") << QStringLiteral("HCFA1500.jpg")
                                     << QStringLiteral("JPEG image data, JFIF standard");
        QTest::newRow("abstract help") << QStringLiteral("orvo_help/ASAbstract.pdf") << QStringLiteral("PDF document");
    }
    void installationFileIsWhatItsNameSays()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        ztest::TestDataFolder folder;
        QProcess tool;
        tool.start(QStringLiteral("file"), {QStringLiteral("-b"), folder.filePath(file)});
        QVERIFY(tool.waitForFinished(ztest::Patience));
        const QString said = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(said.startsWith(kind), qPrintable(said));
    }

    void abstractHelpExplainsTheForm()
    {
        ztest::TestDataFolder folder;
        const QString path = folder.filePath(QStringLiteral("orvo_help/ASAbstract.pdf"));
        QCOMPARE(ztest::qpdfProblems(path), QString());
        const QString text = ztest::pdfText(path).simplified();
        for (const char *words : {"A. Facility ID", "B Abstract Record", "1. DOB", "2. Sex", "3. Race", "4. Ethnicity",
                                  "5. Zip Code", "6. SSN", "7. Service Date", "14. Disposition of Patient", "Diagnosis",
                                  "E-Code", "Procedure", "National Provider ID", "Save to File...", "Clear",
                                  "Setup/Add/Modify All Codes...", "384 characters", "373 - 382"})
            QVERIFY2(text.contains(QLatin1String(words)), words);
        QVERIFY(text.contains(QStringLiteral("15. Expected Source of")));
        // The form reads its code lists and identifiers itself when it
        // opens: no step before the first abstract, no empty lists.
        QVERIFY(text.contains(QStringLiteral("The form reads the office's code lists")));
        QVERIFY(!text.contains(QStringLiteral("once after starting the program")));
        QVERIFY(!text.contains(QStringLiteral("have no drop-down lists")));
        // A cancelled file dialog adds nothing anywhere, as the form does.
        QVERIFY(text.contains(QStringLiteral("If you cancel the file dialog, nothing is written")));
        QVERIFY(!text.contains(QStringLiteral("added to the file chosen before")));
        ztest::pdfPagePng(path, 1, QStringLiteral("setup_asabstract"), 60);
    }

    void mailTypesAreReadyWithTheirTexts()
    {
        ztest::TestDataFolder folder;
        const QString db = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QStringList rows =
            ztest::sqlite(db, QStringLiteral("SELECT Types, length(Body) FROM MailTypes")).split(QLatin1Char('\n'));
        QVERIFY(rows.size() >= 8);
        QSet<QString> names;
        for (const QString &row : rows) {
            const QString name = row.section(QLatin1Char('|'), 0, 0);
            QVERIFY2(!name.isEmpty(), qPrintable(row));
            QVERIFY2(row.section(QLatin1Char('|'), 1).toInt() > 100, qPrintable(row));
            names.insert(name);
        }
        QCOMPARE(names.size(), rows.size());
        QVERIFY(names.contains(QStringLiteral("Appointment Reminder")));
        // Lines of a body keep their breaks.
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT instr(Body, char(10) || '- ') > 0 FROM MailTypes "
                                                  "WHERE Types = 'Surgery Preparation'")),
                 QStringLiteral("1"));
    }

    // The office rewrites a body; a second run of the set-up adds no row
    // and keeps what the office wrote.
    void secondRunKeepsTheOfficesMailTexts()
    {
        ztest::TestDataFolder folder;
        const QString db = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString count = ztest::sqlite(db, QStringLiteral("SELECT COUNT(*) FROM MailTypes"));
        ztest::sqlite(db, QStringLiteral("UPDATE MailTypes SET Body = 'Our own words.' "
                                         "WHERE Types = 'Appointment Reminder'"));
        zsetup::DataFolderSetup(folder.path()).run({});
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT COUNT(*) FROM MailTypes")), count);
        QCOMPARE(ztest::sqlite(db, QStringLiteral("SELECT Body FROM MailTypes WHERE Types = 'Appointment Reminder'")),
                 QStringLiteral("Our own words."));
    }

    void officesOwnFilesAreKept_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("installer");
        QTest::newRow("main view") << "zenta_bkg.bmp" << 0;
        QTest::newRow("claim screen") << "hcfa.bmp" << 1;
        QTest::newRow("scheduler") << "zenta_bkg_appoint.bmp" << 2;
        QTest::newRow("photos") << "zenta_bkg_photos.bmp" << 3;
        QTest::newRow("marketing") << "marketing_bkg.bmp" << 4;
        QTest::newRow("abstract help") << "orvo_help/ASAbstract.pdf" << 5;
    }
    void officesOwnFilesAreKept()
    {
        QFETCH(QString, file);
        QFETCH(int, installer);
        using Installer = void (*)(const QString &);
        const Installer installers[] = {zsetup::installMainViewHeader,      zsetup::installClaimScreenPicture,
                                        zsetup::installSchedulerBackground, zsetup::installPhotoBackground,
                                        zsetup::installMarketingBackground, zsetup::installAbstractHelp};
        ztest::TestDataFolder folder;
        const QString path = folder.filePath(file);
        QVERIFY(QFile::remove(path));
        ztest::writeFile(path);
        const QByteArray own = readText(path).toUtf8();
        installers[installer](folder.path());
        QCOMPARE(readText(path).toUtf8(), own);
    }

    void setUpNeverWritesThroughALink()
    {
        QTemporaryDir dir, dataHome, outside;
        QProcess first;
        startSetup(first, dataHome.path(), {dir.path(), QStringLiteral("--no-prompt")});
        QVERIFY(first.waitForFinished(ztest::Patience));
        QCOMPARE(first.exitCode(), 0);
        for (const char *name : {"PDFReport", "orvo_help"})
            QVERIFY(QDir(dir.filePath(QLatin1String(name))).removeRecursively());
        for (const char *name : {"zenta_bkg.bmp", "Zenta.ini"})
            QVERIFY(QFile::remove(dir.filePath(QLatin1String(name))));
        // A colleague's links where the suite's folders and files belong,
        // leading to what the set-up would otherwise fill or create.
        ztest::writeFile(outside.filePath(QStringLiteral("reports/keep.pdf")));
        ztest::writeFile(outside.filePath(QStringLiteral("settings.ini")));
        QDir(outside.path()).mkpath(QStringLiteral("help"));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("reports")), dir.filePath(QStringLiteral("PDFReport"))));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("help")), dir.filePath(QStringLiteral("orvo_help"))));
        QVERIFY(
            QFile::link(outside.filePath(QStringLiteral("header.bmp")), dir.filePath(QStringLiteral("zenta_bkg.bmp"))));
        QVERIFY(
            QFile::link(outside.filePath(QStringLiteral("settings.ini")), dir.filePath(QStringLiteral("Zenta.ini"))));
        QProcess setup;
        startSetup(setup, dataHome.path(), {dir.path(), QStringLiteral("--no-prompt")});
        QVERIFY(setup.waitForFinished(ztest::Patience));
        QCOMPARE(setup.exitCode(), 0);
        const QString said = QString::fromUtf8(setup.readAllStandardError());

        // Nothing was written where the links lead.
        QCOMPARE(readText(outside.filePath(QStringLiteral("reports/keep.pdf"))), QStringLiteral("old"));
        QCOMPARE(readText(outside.filePath(QStringLiteral("settings.ini"))), QStringLiteral("old"));
        QCOMPARE(QDir(outside.filePath(QStringLiteral("help"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("header.bmp"))));
        // The folders are the data folder's own now, and filled; the links
        // in the place of files stay as they are. The set-up said so.
        for (const char *folder : {"PDFReport", "orvo_help"}) {
            const QFileInfo made(dir.filePath(QLatin1String(folder)));
            QVERIFY2(made.isDir() && !made.isSymLink(), folder);
            QVERIFY2(said.contains(dir.filePath(QLatin1String(folder)) + QStringLiteral(": a link where a folder")),
                     qPrintable(said));
        }
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("orvo_help/index.htm"))));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("zenta_bkg.bmp"))).isSymLink());
        QVERIFY(said.contains(dir.filePath(QStringLiteral("Zenta.ini"))
                              + QStringLiteral(": a link or not a file, not written")));

        // A database in the place of which a link stands is refused before
        // anything is written.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("Reports.mdb"))));
        QVERIFY(
            QFile::link(outside.filePath(QStringLiteral("settings.ini")), dir.filePath(QStringLiteral("Reports.mdb"))));
        QProcess again;
        startSetup(again, dataHome.path(), {dir.path(), QStringLiteral("--no-prompt")});
        QVERIFY(again.waitForFinished(ztest::Patience));
        QCOMPARE(again.exitCode(), 2);
        // Named whole, with its owner and the cure.
        const QString refused = QString::fromUtf8(again.readAllStandardError());
        QVERIFY2(refused.contains(QStringLiteral("\"%1\" is a link, not a file of the data folder (owner ")
                                      .arg(dir.filePath(QStringLiteral("Reports.mdb"))))
                     && refused.contains(QStringLiteral("remove it")),
                 qPrintable(refused));
        QCOMPARE(readText(outside.filePath(QStringLiteral("settings.ini"))), QStringLiteral("old"));
    }

    void patientTableColumnsInOrder()
    {
        ztest::TestDataFolder folder;
        const QString info = ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                                    QStringLiteral("pragma table_info(PatientInformation)"));
        QStringList names;
        for (const QString &line : info.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << line.section(QLatin1Char('|'), 1, 1);
        QCOMPARE(names.size(), 30);
        QCOMPARE(names.first(), QStringLiteral("ID"));
    }

    void everyTableOfEveryDatabaseExists_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table");
        const QList<QPair<const char *, const char *>> tables = {
            {"ORVO_DataBase.mdb", "PatientInformation"}, {"ORVO_DataBase.mdb", "Configuration"},
            {"ORVO_DataBase.mdb", "VisitInformation"}, {"ORVO_DataBase.mdb", "VisitHistory"},
            {"ORVO_DataBase.mdb", "ChargesHistory"}, {"ORVO_DataBase.mdb", "PatientFinancial"},
            {"ORVO_DataBase.mdb", "FinancialCompanies"}, {"ORVO_DataBase.mdb", "Employees"},
            {"ORVO_DataBase.mdb", "HCFA"}, {"ORVO_DataBase.mdb", "Referrals"},
            {"Scheduler_DataBase.mdb", "Personal"}, {"Scheduler_DataBase.mdb", "OperatingRooms"},
            {"ORVO_Photo_DataBase.mdb", "Photos"}, {"NET_DataBase.mdb", "Configuration"},
        };
        for (const auto &t : tables)
            QTest::newRow(t.second) << QString::fromLatin1(t.first) << QString::fromLatin1(t.second);
    }
    void everyTableOfEveryDatabaseExists()
    {
        QFETCH(QString, database);
        QFETCH(QString, table);
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), database);
        QVERIFY(db.hasTable(table));
    }

    void secondRunKeepsRowsAndAddsMissingColumns()
    {
        ztest::TestDataFolder folder;
        {
            zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
            db.addRow(QStringLiteral("PatientInformation"), {"ID", "LastName"}, {"SM000001", "Smith"});
            zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
            config.setValue(QStringLiteral("nNumber of Patients"), 41);
            config.update();
            // An older installation lacked a column.
            db.exec(QStringLiteral("ALTER TABLE \"Referrals\" RENAME TO \"Referrals_old\""));
            db.exec(QStringLiteral("CREATE TABLE \"Referrals\" (\"Other\" TEXT)"));
        }
        zsetup::DataFolderSetup setup(folder.path());
        setup.run({});
        QVERIFY(setup.generatedPasswords().isEmpty()); // stored logins kept
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        QCOMPARE(db.openTable(QStringLiteral("PatientInformation")).count(), 1);
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        QCOMPARE(config.count(), 1);
        QCOMPARE(config.text(QStringLiteral("nNumber of Patients")), QStringLiteral("41"));
        QVERIFY(zsec::checkPassword(config.text(QStringLiteral("Password2")), ztest::TestLogins::AdminPassword));
        QVERIFY(db.openTable(QStringLiteral("Referrals")).hasColumn(QStringLiteral("Source")));
    }

    void secondRunUpgradesAnEarlierDataFolder()
    {
        // A data folder as an earlier version left it: no indexes, amounts in
        // units, yes/no as 1, no format mark.
        ztest::TestDataFolder folder;
        const QString orvo = folder.filePath(QStringLiteral("ORVO_DataBase.mdb"));
        const QString scheduler = folder.filePath(QStringLiteral("Scheduler_DataBase.mdb"));
        const auto indexes = [](const QString &file) {
            return ztest::sqlite(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'")).toInt();
        };
        const int orvoIndexes = indexes(orvo);
        const int schedulerIndexes = indexes(scheduler);
        QVERIFY(orvoIndexes > 20);
        QVERIFY(schedulerIndexes > 5);
        for (const QString &file : {orvo, scheduler}) {
            const QStringList names =
                ztest::sqlite(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")).split(QLatin1Char('\n'));
            QString drop = QStringLiteral("PRAGMA user_version = 0;");
            for (const QString &name : names)
                drop += QStringLiteral("DROP INDEX \"%1\";").arg(name);
            ztest::sqlite(file, drop);
            QCOMPARE(indexes(file), 0);
        }
        ztest::sqlite(orvo, QStringLiteral(
            "INSERT INTO PatientInformation (ID, LastName) VALUES ('SM000001', 'Smith'), ('MU000002', 'Müller');"
            "INSERT INTO ChargesHistory (ID, \"Invoice Number\", \"Surgeon Fee\", SubTotal) "
            "VALUES ('SM000001', 'SM000001-INV7', 1250.5, 1300)"));
        ztest::sqlite(scheduler, QStringLiteral(
            "INSERT INTO Personal (\"Personal Name\", Date, Alarm, Event) VALUES ('Miller, Ann', '2024-05-01', 1, 0)"));

        for (int run = 0; run < 2; ++run) { // the second run changes nothing more
            QTemporaryDir dataHome;
            QProcess setup;
            startSetup(setup, dataHome.path(), {folder.path(), QStringLiteral("--no-prompt")});
            QVERIFY(setup.waitForFinished(ztest::Patience));
            QCOMPARE(setup.exitCode(), 0);

            QCOMPARE(indexes(orvo), orvoIndexes);
            QCOMPARE(indexes(scheduler), schedulerIndexes);
            QCOMPARE(ztest::sqlite(orvo, QStringLiteral("SELECT ID, LastName FROM PatientInformation ORDER BY rowid")),
                     QStringLiteral("SM000001|Smith\nMU000002|Müller"));
            QCOMPARE(ztest::sqlite(orvo, QStringLiteral("SELECT \"Surgeon Fee\", SubTotal FROM ChargesHistory")),
                     QStringLiteral("12505000|13000000"));
            QCOMPARE(ztest::sqlite(scheduler, QStringLiteral("SELECT Alarm, Event FROM Personal")), QStringLiteral("-1|0"));
            for (const QString &file : {orvo, scheduler})
                QCOMPARE(ztest::sqlite(file, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        }
        zdb::Database db = zdb::Database::open(orvo);
        zdb::Recordset charges = db.openTable(QStringLiteral("ChargesHistory"));
        QCOMPARE(charges.text(QStringLiteral("Surgeon Fee")), QStringLiteral("1250.5"));
        QCOMPARE(db.findRows(QStringLiteral("PatientInformation"), QStringLiteral("LastName"), QStringLiteral("MÜLLER")).count(), 1);
    }

    void noPasswordInTheClear()
    {
        ztest::TestDataFolder folder;
        zdb::Database db = zdb::Database::open(folder.path(), QStringLiteral("ORVO_DataBase.mdb"));
        zdb::Recordset config = db.openTable(QStringLiteral("Configuration"));
        for (const char *column : {"Password2", "Password4", "Password10"}) {
            const QString stored = config.text(QLatin1String(column));
            QVERIFY2(zsec::isPasswordHash(stored), column);
        }
        const QString dump = ztest::sqlite(folder.filePath(QStringLiteral("ORVO_DataBase.mdb")), QStringLiteral(".dump"));
        for (const QString &secret : {ztest::TestLogins::AdminPassword, ztest::TestLogins::UserPassword,
                                      ztest::TestLogins::ErasePassword})
            QVERIFY(!dump.contains(secret));
    }

    // Whatever folder the set-up is given, it changes nothing it did not
    // make: folders of random foreign content (files and folders of the
    // suite's names, empty and foreign databases, links, access control
    // list entries, private modes) are refused before anything is written,
    // and stay as they were, the folder itself included; a data folder
    // holding the office's own files beside the suite's, and an empty
    // folder, are set up, and what the office keeps there stays as it was.
    void foreignFoldersAreLeftAsTheyWere_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {7u, 72u, 1977u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void foreignFoldersAreLeftAsTheyWere()
    {
        QFETCH(quint32, seed);
        if (::geteuid() != 0)
            QSKIP("other groups and access control list entries are the superuser's to give");
        QRandomGenerator random(seed);
        static ztest::TestDataFolder suite;
        QTemporaryDir work, dataHome, outside;
        // What links and second names in the folders lead to.
        ztest::writeContent(outside.filePath(QStringLiteral("tax-2024.pdf")), "%PDF-1.4 tax", 0600);
        ztest::writeContent(outside.filePath(QStringLiteral("photos/family.jpg")), "JFIF family", 0640);
        QVERIFY(QFile::copy(suite.filePath(QStringLiteral("ORVO_DataBase.mdb")),
                            outside.filePath(QStringLiteral("ORVO_DataBase.mdb"))));
        const QStringList outsideBefore = ztest::folderState(outside.path());
        const QStringList databases = zshared::DataFolderPath::databaseFiles();
        const auto pick = [&random](const QStringList &from) { return from.at(random.bounded(int(from.size()))); };
        const auto mode = [&random](std::initializer_list<int> modes) {
            return mode_t(*(modes.begin() + random.bounded(int(modes.size()))));
        };
        // Each item is made in a place of its own: never through a link
        // another put there (which would change what it leads to).
        const auto taken = [](const QString &path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); };
        const auto blob = [&random](int most) {
            QByteArray bytes;
            for (int n = random.bounded(1, most); n > 0; --n)
                bytes += char(random.bounded(256));
            return bytes;
        };
        // The office's own: names the suite does not use.
        const QList<std::function<void(const QString &)>> own{
            [&](const QString &f) {
                if (!taken(f + QStringLiteral("/.bashrc")))
                    ztest::writeContent(f + QStringLiteral("/.bashrc"), blob(200), mode({0600, 0644}));
            },
            [&](const QString &f) {
                if (taken(f + QStringLiteral("/.ssh")))
                    return;
                ztest::writeContent(f + QStringLiteral("/.ssh/authorized_keys"), blob(100), 0600);
                ::chmod(QFile::encodeName(f + QStringLiteral("/.ssh")).constData(), 0700);
            },
            [&](const QString &f) {
                if (!taken(f + QStringLiteral("/Documents")))
                    ztest::writeContent(f + QStringLiteral("/Documents/letter.odt"), blob(300),
                                        mode({0600, 0640, 0664}));
            },
            [&](const QString &f) {
                QFile::link(outside.filePath(QStringLiteral("tax-2024.pdf")), f + QStringLiteral("/tax.pdf"));
            },
            [&](const QString &f) { QFile::link(f + QStringLiteral("/gone"), f + QStringLiteral("/old-link")); },
            [&](const QString &f) {
                ::link(QFile::encodeName(outside.filePath(QStringLiteral("photos/family.jpg"))).constData(),
                       QFile::encodeName(f + QStringLiteral("/family.jpg")).constData());
            },
            [&](const QString &f) {
                if (taken(f + QStringLiteral("/notes.txt")))
                    return;
                ztest::writeContent(f + QStringLiteral("/notes.txt"), blob(50), 0644);
                ztest::setAcl(f + QStringLiteral("/notes.txt"),
                              "user::rw-,group::r--,other::r--,user:54321:rw-,mask::rw-");
            },
        };
        // What a folder holds that makes it no data folder, under the
        // suite's names.
        const QList<std::function<void(const QString &)>> foreign{
            [&](const QString &f) {
                const QString folder = pick({QStringLiteral("Images"), QStringLiteral("Temp"),
                                             QStringLiteral("PDFReport"), QStringLiteral("ZentaDocuments"),
                                             QStringLiteral("orvo_help")});
                if (QFileInfo(f + QLatin1Char('/') + folder).isSymLink())
                    return;
                ztest::writeContent(
                    QStringLiteral("%1/%2/%3")
                        .arg(f, folder, pick({QStringLiteral("family.jpg"), QStringLiteral("tax.pdf")})),
                    blob(400), mode({0600, 0644}));
                ::chmod(QFile::encodeName(f + QLatin1Char('/') + folder).constData(), mode({0700, 0755, 0750}));
            },
            [&](const QString &f) {
                const QString name = f + QLatin1Char('/')
                                     + pick({QStringLiteral("Zenta.ini"), QStringLiteral("zenta_bkg.bmp"),
                                             QStringLiteral("NetworkMonitor.net"), QStringLiteral("update.ini")});
                if (!taken(name))
                    ztest::writeContent(name, blob(300), mode({0600, 0644, 0664}));
            },
            [&](const QString &f) {
                const QString name = f + QLatin1Char('/') + pick(databases);
                if (taken(name))
                    return;
                switch (random.bounded(8)) {
                case 0: // an empty file
                    ztest::writeContent(name, QByteArray(), mode({0600, 0644}));
                    break;
                case 1: // an Access file
                    ztest::writeContent(name, AccessFile, mode({0600, 0644}));
                    break;
                case 2: // another program's database
                    ztest::sqlite(name, QStringLiteral("CREATE TABLE notes (text); INSERT INTO notes VALUES ('x')"));
                    break;
                case 3: // one with some of the suite's tables
                    ztest::sqlite(name, QStringLiteral("CREATE TABLE Configuration (Password1); CREATE TABLE "
                                                       "Personal (x); CREATE TABLE MainData (y)"));
                    break;
                case 4: // the suite's, through a link
                    QFile::link(outside.filePath(QStringLiteral("ORVO_DataBase.mdb")), name);
                    break;
                case 5:
                    ::mkfifo(QFile::encodeName(name).constData(), 0600);
                    break;
                case 6: // a folder of a database's name
                    ztest::writeContent(name + QStringLiteral("/inside"), blob(20), 0600);
                    break;
                default: // the suite's own, but not the main one
                    if (QFileInfo(name).fileName() != zshared::DataFolderContents::mainDatabase())
                        QFile::copy(suite.filePath(QFileInfo(name).fileName()), name);
                    else
                        ztest::writeContent(name, QByteArray(), 0644);
                }
            },
            [&](const QString &f) {
                ztest::writeContent(f + QLatin1Char('/') + QLatin1String(zshared::SetUpNote::FileName),
                                    "Zenta set-up unfinished\n" + blob(40), 0644);
            },
            [&](const QString &f) {
                if (!taken(f + QStringLiteral("/Images")))
                    QFile::link(outside.filePath(QStringLiteral("photos")), f + QStringLiteral("/Images"));
            },
        };

        for (int round = 0; round < 12; ++round) {
            const QString folder = work.filePath(QStringLiteral("folder%1").arg(round));
            QVERIFY(QDir().mkpath(folder));
            // The first two of each seed a data folder and an empty folder,
            // then one of the three in ten a data folder.
            const int base = round < 2 ? round : random.bounded(10) < 3 ? 0 : 2;
            if (base == 0) {
                for (const QString &name : databases)
                    QVERIFY(QFile::copy(suite.filePath(name), QDir(folder).filePath(name)));
            }
            if (base == 1 && random.bounded(2))
                QVERIFY(QDir(folder).mkdir(QStringLiteral("lost+found")));
            if (base != 1) {
                for (int n = random.bounded(0, 3); n > 0; --n)
                    own.at(random.bounded(int(own.size())))(folder);
            }
            if (base == 2) {
                for (int n = random.bounded(1, 4); n > 0; --n)
                    foreign.at(random.bounded(int(foreign.size())))(folder);
            }
            ::chmod(QFile::encodeName(folder).constData(), mode({0700, 0750, 0755, 0775}));
            if (random.bounded(3) == 0)
                ztest::setAcl(folder, "user::rwx,group::r-x,other::---,user:54321:r-x,mask::r-x", random.bounded(2));
            const QStringList before = ztest::folderState(folder);
            QStringList arguments{folder, QStringLiteral("--no-prompt")};
            const bool daemon = random.bounded(2);
            if (daemon)
                arguments << QStringLiteral("--group") << QStringLiteral("daemon");
            // A copy of the databases (no set-up ran there: no settings)
            // that the run would give to the group first, and that holds
            // what is not the suite's, would hand that over too.
            const struct stat found = statOf(folder);
            const QFileInfo settings(QDir(folder).filePath(QStringLiteral("Zenta.ini")));
            const bool handedOver = base == 0 && !(settings.isFile() && !settings.isSymLink())
                                    && (found.st_gid != (daemon ? ::getgrnam("daemon")->gr_gid : ::getgid())
                                        || !(found.st_mode & S_IRWXG))
                                    && !otherThanTheSuites(folder).isEmpty();
            const SetupRun run = runSetup(dataHome.path(), arguments);
            const QStringList after = ztest::folderState(folder);
            const QString context = QStringLiteral("round %1 (%2):\n%3\n%4")
                                        .arg(round)
                                        .arg(base)
                                        .arg(run.err, before.join(QLatin1Char('\n')));
            const QStringList outsideAfter = ztest::folderState(outside.path());
            QVERIFY2(outsideAfter == outsideBefore,
                     qPrintable(context + QStringLiteral("\n") + ztest::stateDifference(outsideBefore, outsideAfter)));
            if (base == 2 || handedOver) {
                // Refused before the first write, naming what it found.
                QVERIFY2(run.exitCode == 2, qPrintable(context));
                QVERIFY2(run.err.contains(QStringLiteral("is no data folder ("))
                             || run.err.contains(QStringLiteral("holds no data folder ("))
                             || run.err.contains(QStringLiteral(" holds zenta-setup.unfinished, which "))
                             || (handedOver && run.err.contains(QStringLiteral(" beside a copy of the suite's databases: "))),
                         qPrintable(context));
                QVERIFY2(after == before,
                         qPrintable(context + QStringLiteral("\n") + ztest::stateDifference(before, after)));
                continue;
            }
            QVERIFY2(run.exitCode == 0, qPrintable(context));
            QVERIFY2(run.out.startsWith(QStringLiteral("Data folder ready: ")), qPrintable(run.out));
            // The office's own entries beside the suite's are as they were.
            for (const QString &line : before) {
                const QString top = line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), 0, 0);
                if (top != QLatin1String(".") && !zsetup::isSuiteEntry(top))
                    QVERIFY2(after.contains(line),
                             qPrintable(line + QStringLiteral("\n") + ztest::stateDifference(before, after)));
            }
            QCOMPARE(zshared::DataFolderContents::of(folder).kind(), zshared::DataFolderContents::Kind::DataFolder);
        }
    }

    // A set-up stopped at any moment (killed, a power cut) leaves a folder
    // the next run finishes: it is then a data folder with the office's
    // rights throughout, and every password stored is one some run showed.
    void killedSetUpIsFinishedByTheNextRun_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {3u, 60u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void killedSetUpIsFinishedByTheNextRun()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        QTemporaryDir work, dataHome;
        // How long a whole run takes on this machine, now.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(
            runSetup(dataHome.path(), {work.filePath(QStringLiteral("whole")), QStringLiteral("--no-prompt")}).exitCode,
            0);
        const int span = int(clock.elapsed()) + 1;
        for (int kill = 0; kill < 15; ++kill) {
            // A new folder (with one above it), or an empty one.
            const QString data = work.filePath(kill % 2 ? QStringLiteral("k%1/Data").arg(kill)
                                                        : QStringLiteral("k%1").arg(kill));
            if (kill % 2 == 0)
                QVERIFY(QDir().mkpath(data));
            QProcess setup;
            startSetup(setup, dataHome.path(), {data, QStringLiteral("--no-prompt")});
            QVERIFY(setup.waitForStarted(ztest::Patience));
            // The moment of the kill is what the test is about: any one in
            // the run's span.
            QTest::qSleep(random.bounded(span));
            ::kill(pid_t(setup.processId()), SIGKILL);
            QVERIFY(setup.waitForFinished(ztest::Patience));
            const QString killedOut = QString::fromUtf8(setup.readAllStandardOutput());

            const QStringList stopped = QFileInfo::exists(data) ? ztest::folderState(data) : QStringList();
            SetupRun again = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")});
            QMultiHash<QString, QString> shown = shownPasswords(killedOut);
            // Stopped after it stored passwords it made up and before it
            // showed them: nobody knows them, and the next run sets new
            // ones only where they are given, having written nothing.
            if (again.exitCode == 2 && again.err.contains(QStringLiteral("nobody knows them"))) {
                QVERIFY2(again.err.contains(QStringLiteral("Nothing was written.")), qPrintable(again.err));
                QCOMPARE(ztest::folderState(data), stopped);
                again = runSetup(dataHome.path(), {data, QStringLiteral("--passwords-from-stdin")}, 0,
                                 "admin-password=A-given-1\nuser-password=U-given-1\nerase-password=E-given-1\n");
                shown.insert(QStringLiteral("Administrator"), QStringLiteral("A-given-1"));
                shown.insert(QStringLiteral("User"), QStringLiteral("U-given-1"));
                shown.insert(QStringLiteral("Record-erase"), QStringLiteral("E-given-1"));
            }
            const QString context = QStringLiteral("kill %1 after %2: %3").arg(kill).arg(killedOut, again.err);
            QVERIFY2(again.exitCode == 0, qPrintable(context));
            QVERIFY2(again.out.startsWith(QStringLiteral("Data folder ready: ")), qPrintable(context));
            QCOMPARE(zshared::DataFolderContents::of(data).kind(), zshared::DataFolderContents::Kind::DataFolder);
            QVERIFY(!QFileInfo::exists(QDir(data).filePath(QLatin1String(zshared::SetUpNote::FileName))));
            const QStringList stray = strayRights(data, ::getgid());
            QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1Char('\n'))));
            shown.unite(shownPasswords(again.out));
            const QString untold = passwordsNobodyWasTold(data, shown);
            QVERIFY2(untold.isEmpty(), qPrintable(untold + QStringLiteral(": ") + context + again.out));
            QDir(work.filePath(QStringLiteral("k%1").arg(kill))).removeRecursively();
        }
    }

    // A run stopped after it stored the passwords it made up, before it
    // showed them: nobody knows them. The next run says so, and sets new
    // ones only where they are given or, asked on a terminal, the
    // administrator agrees (those left empty made up and shown at its end);
    // else it writes nothing and says how.
    void passwordsNeverShownAreSetAnew_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Standard input, or the lines typed on the terminal, each once its
        // question is there (the office's name, asked last, left empty).
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("told"); // empty: set anew
        const QString ask = QStringLiteral("new ones are set only when they are given or you agree: give them with "
                                           "--passwords-from-stdin or --passwords-file (%1), or run the set-up on a "
                                           "terminal, which asks. Nothing was written.");
        QTest::newRow("none given, nobody asked")
            << QStringList{QStringLiteral("--no-prompt")} << QByteArray() << false
            << ask.arg(QStringLiteral("admin-password=..., erase-password=..."));
        QTest::newRow("one given, the other not")
            << QStringList{QStringLiteral("--passwords-from-stdin")} << QByteArray("admin-password=New-admin-1\n")
            << false << ask.arg(QStringLiteral("erase-password=..."));
        QTest::newRow("both given") << QStringList{QStringLiteral("--passwords-from-stdin")}
                                    << QByteArray("admin-password=New-admin-1\nerase-password=New-erase-1\n") << false
                                    << QString();
        QTest::newRow("agreed on a terminal, made up")
            << QStringList() << QByteArray("y\n\n\n\n") << true << QString();
        QTest::newRow("agreed on a terminal, typed")
            << QStringList() << QByteArray("yes\nNew-admin-1\nNew-erase-1\n\n") << true << QString();
        QTest::newRow("declined on a terminal")
            << QStringList() << QByteArray("n\n") << true << ask.arg(QStringLiteral("admin-password=..., "
                                                                                     "erase-password=..."));
    }
    void passwordsNeverShownAreSetAnew()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(bool, terminal);
        QFETCH(QString, told);
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (terminal && script.isEmpty())
            QSKIP("no script (util-linux) to give the set-up a terminal");
        QTemporaryDir work, dataHome;
        const QString data = work.filePath(QStringLiteral("Data"));
        const SetupRun first = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")});
        QCOMPARE(first.exitCode, 0);
        // The note as the stopped run left it.
        struct stat st = statOf(data);
        zshared::SetUpNote note;
        note.found = zshared::SetUpNote::Found::Missing;
        note.group = ::getgid();
        note.unshown = QStringList{QStringLiteral("Administrator"), QStringLiteral("Record-erase")};
        ztest::writeContent(QDir(data).filePath(QLatin1String(zshared::SetUpNote::FileName)),
                            note.text(st.st_dev, st.st_ino), 0640);
        const QMultiHash<QString, QString> before = shownPasswords(first.out);
        const QStringList state = ztest::folderState(data);

        SetupRun again;
        if (terminal) {
            // The set-up on a terminal of its own, the answers typed there.
            QProcess setup;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
            setup.setProcessEnvironment(env);
            setup.start(script, {QStringLiteral("-qec"),
                                 QStringLiteral("'%1' '%2'").arg(ztest::programPath(QStringLiteral("zenta-setup")), data),
                                 QStringLiteral("/dev/null")});
            QByteArray out;
            QList<QByteArray> lines = input.split('\n');
            lines.removeLast();
            qsizetype asked = 0;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    out += setup.readAllStandardOutput();
                    // The questions asked so far.
                    static const QRegularExpression question(
                        QStringLiteral("\\[y/N\\]: |\\(empty: generate\\): |General Setup\\): "));
                    qsizetype questions = 0;
                    for (QRegularExpressionMatchIterator m = question.globalMatch(QString::fromUtf8(out)); m.hasNext();
                         m.next())
                        ++questions;
                    while (asked < questions && !lines.isEmpty()) {
                        ++asked;
                        setup.write(lines.takeFirst() + '\n');
                    }
                    return setup.state() == QProcess::NotRunning;
                },
                ztest::Patience));
            out += setup.readAllStandardOutput();
            again.exitCode = setup.exitCode();
            again.out = QString::fromUtf8(out).remove(QLatin1Char('\r'));
            again.err = again.out;
        } else {
            again = runSetup(dataHome.path(), QStringList{data} + arguments, 0, input);
        }
        QVERIFY2(again.err.contains(QStringLiteral("an earlier run of the set-up made up the passwords of "
                                                   "Administrator, Record-erase and stored them, and ended before it "
                                                   "showed them: nobody knows them.")),
                 qPrintable(again.err));
        if (!told.isEmpty()) {
            QCOMPARE(again.exitCode, 2);
            QVERIFY2(again.err.contains(told), qPrintable(again.err));
            QCOMPARE(ztest::folderState(data), state);
            return;
        }
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QMultiHash<QString, QString> known = shownPasswords(again.out);
        // Those typed or given are never shown; those made up are, once.
        const bool madeUp = input.startsWith("y\n");
        QCOMPARE(known.count(QStringLiteral("Administrator")), madeUp ? 1 : 0);
        QCOMPARE(known.count(QStringLiteral("Record-erase")), madeUp ? 1 : 0);
        QVERIFY(!again.out.contains(QStringLiteral("New-admin-1")));
        if (!madeUp) {
            known.insert(QStringLiteral("Administrator"), QStringLiteral("New-admin-1"));
            known.insert(QStringLiteral("Record-erase"), QStringLiteral("New-erase-1"));
        }
        // The user's, shown before, stays.
        QCOMPARE(known.count(QStringLiteral("User")), 0);
        known.insert(QStringLiteral("User"), before.value(QStringLiteral("User")));
        QCOMPARE(passwordsNobodyWasTold(data, known), QString());
        QVERIFY(!QFileInfo::exists(QDir(data).filePath(QLatin1String(zshared::SetUpNote::FileName))));
    }

    // A re-run writes the settings anew only where they change, whole; what
    // an earlier version kept there and nothing reads any more goes (the
    // office's group, which every member may write there); a file the
    // programs cannot read as settings is left as it is, and told.
    void settingsAreWrittenAnewOnlyWhereTheyChange_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: as the set-up left them
        QTest::addColumn<QByteArray>("after");    // empty: the same file, untouched
        QTest::addColumn<QString>("told");
        QTest::newRow("as the set-up left them") << QByteArray() << QByteArray() << QString();
        QTest::newRow("an earlier version's office's group")
            << QByteArray("[Office]\nGroup=root\nOfficeType=2\nInstallationId=TEST42\n")
            << QByteArray("[Office]\nInstallationId=TEST42\nOfficeType=2\n") << QString();
        QTest::newRow("no settings at all") << ztext::bytesOf("\x01\x02\xff[[[\x00garbage") << QByteArray()
                                            << "Zenta.ini: not a settings file the programs can read, left as it is";
    }
    void settingsAreWrittenAnewOnlyWhereTheyChange()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, after);
        QFETCH(QString, told);
        QTemporaryDir work, dataHome;
        const QString data = work.filePath(QStringLiteral("Data"));
        QVERIFY(madeDataFolder(data));
        const QString file = QDir(data).filePath(QStringLiteral("Zenta.ini"));
        if (!settings.isEmpty())
            ztest::writeContent(file, settings, 0660);
        const QStringList before = ztest::folderState(data).filter(QRegularExpression(QStringLiteral("^Zenta\\.ini ")));
        const ino_t number = statOf(file).st_ino;

        const SetupRun run = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(told), qPrintable(run.err));
        if (after.isEmpty()) {
            QCOMPARE(statOf(file).st_ino, number);
            QCOMPARE(ztest::folderState(data).filter(QRegularExpression(QStringLiteral("^Zenta\\.ini "))), before);
            return;
        }
        QVERIFY(readText(file).toUtf8().startsWith(after));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".set-up")));
        QCOMPARE(int(statOf(file).st_mode & 07777), 0660);
    }

    // A file of the note's name that the set-up did not write for this
    // folder, or that someone other than an account trusted with the folder
    // could have written, stops the set-up before it writes anything: that
    // file is named as the cause, with its cure, and orders nothing.
    void noteThatDoesNotCountIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<QByteArray>("content"); // "@": the note of this folder, found empty
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("writer"); // empty: this account
        QTest::addColumn<QString>("told");   // %1 the folder, %2 the owner, group and mode of the file
        const QString notOurs = QStringLiteral("%1 holds zenta-setup.unfinished, which is no note of the set-up of "
                                               "this folder. The set-up did not write it for this folder, or any "
                                               "member of the office's group could have changed it since: remove "
                                               "that file and run the set-up again. Nothing was written.");
        QTest::newRow("a file of its name") << QByteArray("my notes\n") << 0640 << QString() << notOurs;
        QTest::newRow("orders without the folder's numbers")
            << QByteArray("Zenta set-up unfinished\nfound empty 0777 4242\ngroup 4242\n") << 0640 << QString()
            << notOurs;
        QTest::newRow("a folder above named relative")
            << QByteArray("@above ../../outside\n") << 0640 << QString() << notOurs;
        QTest::newRow("one the group may write")
            << QByteArray("@") << 0660 << QString()
            << QStringLiteral("%1 holds zenta-setup.unfinished, which accounts other than its owner may write (%2). "
                              "The set-up did not write it");
        QTest::newRow("one another member wrote")
            << QByteArray("@") << 0640 << QStringLiteral("nobody")
            << QStringLiteral("%1 holds zenta-setup.unfinished, which nobody wrote, not the folder's owner root (%2). "
                              "Every member of the office's group may write in the data folder, so the set-up's note "
                              "counts only where the account that reads it, the folder's owner or root wrote it. If a "
                              "run of the set-up by nobody was stopped there, have nobody run it again; else remove "
                              "that file and run the set-up again. Nothing was written.");
    }
    void noteThatDoesNotCountIsRefusedBeforeWriting()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QString, writer);
        QFETCH(QString, told);
        if (::geteuid() != 0)
            QSKIP("another account's note is the superuser's to make");
        QTemporaryDir work, dataHome;
        const QString data = work.filePath(QStringLiteral("Data"));
        QVERIFY(madeDataFolder(data));
        storeOfficeRecords(data);
        const QString note = QDir(data).filePath(QLatin1String(zshared::SetUpNote::FileName));
        if (content.startsWith('@')) {
            const struct stat st = statOf(data);
            zshared::SetUpNote orders;
            orders.found = zshared::SetUpNote::Found::Empty;
            orders.foundMode = 0777;
            orders.group = ::getgid();
            content = orders.text(st.st_dev, st.st_ino) + content.mid(1);
        }
        ztest::writeContent(note, content, mode);
        QVERIFY(::chmod(QFile::encodeName(note).constData(), mode_t(mode)) == 0);
        if (!writer.isEmpty())
            QVERIFY(::chown(QFile::encodeName(note).constData(), ::getpwnam(qPrintable(writer))->pw_uid, gid_t(-1))
                    == 0);
        const QStringList before = ztest::folderState(data);
        const QStringList rows = rowCounts(data);

        const SetupRun run = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("zenta-setup: ")
                                  + QString(told).replace(QStringLiteral("%2"), zos::ownerGroupMode(statOf(note)))
                                        .arg(data)),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("holds no data folder")), qPrintable(run.err));
        QCOMPARE(ztest::folderState(data), before);
        QCOMPARE(rowCounts(data), rows);
    }

    // Even a note that counts (an earlier run of the folder's owner's
    // stopped half way, its note kept aside and put back later) orders only
    // what a run of the set-up makes: a run that fails after it never
    // removes a database holding what the programs stored, nor a folder
    // outside, and never opens the folder wider than it found it.
    void earlierRunsNoteOrdersOnlyWhatARunMakes_data()
    {
        QTest::addColumn<bool>("records"); // the office's patients, visits and bookings stored
        QTest::addColumn<int>("found");    // SetUpNote::Found
        QTest::newRow("found empty, open to all, the office's records there") << true << int(zshared::SetUpNote::Found::Empty);
        QTest::newRow("found missing, the office's records there") << true << int(zshared::SetUpNote::Found::Missing);
        QTest::newRow("found empty, open to all, nothing stored yet") << false << int(zshared::SetUpNote::Found::Empty);
        QTest::newRow("found missing, nothing stored yet") << false << int(zshared::SetUpNote::Found::Missing);
    }
    void earlierRunsNoteOrdersOnlyWhatARunMakes()
    {
        QFETCH(bool, records);
        QFETCH(int, found);
        if (::geteuid() != 0)
            QSKIP("another group and access control list entries are the superuser's to give");
        QTemporaryDir work, dataHome;
        const QString outside = work.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/empty")));
        ztest::writeContent(outside + QStringLiteral("/letter.txt"), "ours", 0640);
        const QString data = work.filePath(QStringLiteral("Office/Data"));
        QVERIFY(madeDataFolder(data));
        if (records)
            storeOfficeRecords(data);
        const struct stat st = statOf(data);
        zshared::SetUpNote orders;
        orders.found = zshared::SetUpNote::Found(found);
        orders.foundMode = 0777;
        orders.foundGroup = 4242;
        orders.foundAcl = "user::rwx,user:65534:rwx,group::rwx,mask::rwx,other::rwx";
        orders.foundDefaultAcl = orders.foundAcl;
        orders.group = ::getgid();
        orders.madeAbove = QStringList{outside + QStringLiteral("/empty"), work.path(), work.filePath(QStringLiteral("Office"))};
        ztest::writeContent(QDir(data).filePath(QLatin1String(zshared::SetUpNote::FileName)),
                            orders.text(st.st_dev, st.st_ino), 0640);
        // A file where an empty folder of the suite's stood: the run fails.
        QVERIFY(QDir(data).rmdir(QStringLiteral("ElectronicForms")));
        ztest::writeContent(QDir(data).filePath(QStringLiteral("ElectronicForms")), "in the way", 0640);
        const QStringList outsideBefore = ztest::folderState(outside);
        const QStringList rows = rowCounts(data);
        const QByteArray acl = ztest::aclText(data);
        const QByteArray defaults = ztest::aclText(data, true);

        const SetupRun run = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("cannot make the folder %1/ElectronicForms").arg(data)),
                 qPrintable(run.err));
        QVERIFY(!run.out.contains(QStringLiteral("ready")));
        // Nothing outside the data folder changed, the folders above it
        // stay (they hold it), and it is open no wider than it was found.
        QCOMPARE(ztest::folderState(outside), outsideBefore);
        QCOMPARE(QFileInfo(work.filePath(QStringLiteral("Office"))).isDir(), QFileInfo::exists(data));
        if (records) {
            QVERIFY2(run.err.contains(QStringLiteral("zenta-setup: %1 holds what the programs stored ("
                                                     "ORVO_DataBase.mdb (PatientInformation, VisitHistory), "
                                                     "Scheduler_DataBase.mdb (Personal)): nothing in it was removed")
                                          .arg(data)),
                     qPrintable(run.err));
            QCOMPARE(rowCounts(data), rows);
        }
        if (QFileInfo::exists(data)) {
            const struct stat after = statOf(data);
            QCOMPARE(int(after.st_mode & 07777), int(st.st_mode & 07777));
            QCOMPARE(after.st_gid, st.st_gid);
            QCOMPARE(ztest::aclText(data), acl);
            QCOMPARE(ztest::aclText(data, true), defaults);
        } else {
            // A folder that held nothing a program stored, made by the run
            // the note tells of, goes, with the one above it that run made.
            QVERIFY(!records && found == int(zshared::SetUpNote::Found::Missing));
        }
    }

    // The set-up under each limit an account or its disk sets, swept from
    // the least it starts under up to the first it finishes under, so that
    // the limit meets every step of its run in turn (a new folder; a re-run
    // that stores passwords): each run finishes, or names what it could not
    // write or undo and the cause in the suite's words (never a right only
    // root has, nor SQLite's "disk I/O error"), and leaves the folder as it
    // found it, or says what of it could not be put back and why.
    void setUpUnderALimit_data()
    {
        QTest::addColumn<bool>("dataFolder"); // a re-run on a data folder; else a new folder
        QTest::addColumn<QString>("limit");   // "open files", "file size" or "full disk"
        for (const char *limit : {"open files", "file size", "full disk"}) {
            QTest::addRow("new folder, %s", limit) << false << QString::fromLatin1(limit);
            QTest::addRow("re-run, %s", limit) << true << QString::fromLatin1(limit);
        }
    }
    void setUpUnderALimit()
    {
        QFETCH(bool, dataFolder);
        QFETCH(QString, limit);
        if (ZTEST_UNDEFINED_SANITIZER && limit == QLatin1String("open files"))
            QSKIP(ZTEST_NO_FILES_LEFT_UNDER_UBSAN);
        QTemporaryDir work, dataHome;
        const QString disk = work.filePath(QStringLiteral("disk"));
        std::unique_ptr<ztest::FullDisk> full;
        if (limit == QLatin1String("full disk")) {
            full = std::make_unique<ztest::FullDisk>(disk, 24 * 1024);
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
        }
        QVERIFY(QDir().mkpath(disk));
        const QString data = QDir(disk).filePath(QStringLiteral("Data"));
        const QByteArray passwords("admin-password=Admin-pass9\nuser-password=Clerk-pass9\n"
                                   "erase-password=Erase-pass9\n");
        if (dataFolder)
            QCOMPARE(runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")}).exitCode, 0);
        // What a failed run must leave: the same entries with the same
        // content and rights (a database a failed write rolled back keeps
        // its bytes, not its time of change).
        static const QRegularExpression changed(QStringLiteral("changed [0-9.]+ "));
        const auto state = [&data] {
            QStringList lines = ztest::folderState(data);
            for (QString &line : lines)
                line.remove(changed);
            return lines;
        };
        const QStringList before = dataFolder ? state() : QStringList();
        const QString words = limit == QLatin1String("open files")
                                  ? QStringLiteral("too many open files for this account")
                              : limit == QLatin1String("file size")
                                  ? QStringLiteral("the file would be larger than this account may write")
                                  : QStringLiteral("is full");
        // The steps of the sweep: descriptors, KiB a file may hold, KiB left
        // on the disk.
        QList<int> steps;
        if (limit == QLatin1String("open files"))
            for (int n = 3; n <= 32; ++n)
                steps << n;
        else
            for (int kib = 0; kib <= 16 * 1024; kib = kib ? kib * 2 : 1)
                steps << kib;
        bool started = false;
        bool finished = false;
        for (const int step : std::as_const(steps)) {
            if (full) {
                full->makeRoom();
                QVERIFY(full->fill(step));
            }
            QProcess setup;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
            setup.setProcessEnvironment(env);
            QStringList arguments{data, dataFolder ? QStringLiteral("--passwords-from-stdin")
                                                   : QStringLiteral("--no-prompt")};
            if (limit == QLatin1String("open files"))
                arguments.prepend(QStringLiteral("--nofile=%1").arg(step));
            else if (limit == QLatin1String("file size"))
                arguments.prepend(QStringLiteral("--fsize=%1").arg(qint64(step) * 1024));
            if (!full)
                arguments = QStringList{arguments.takeFirst(), QStringLiteral("--"),
                                        ztest::programPath(QStringLiteral("zenta-setup"))}
                            + arguments;
            if (full)
                setup.start(ztest::programPath(QStringLiteral("zenta-setup")), arguments);
            else
                setup.start(QStringLiteral("prlimit"), arguments);
            setup.write(dataFolder ? passwords : QByteArray());
            setup.closeWriteChannel();
            QVERIFY(setup.waitForFinished(ztest::Patience));
            const QString out = QString::fromUtf8(setup.readAllStandardOutput());
            const QString err = QString::fromUtf8(setup.readAllStandardError());
            const QString run = QStringLiteral("%1 %2: exit %3\n%4%5")
                                    .arg(limit)
                                    .arg(step)
                                    .arg(setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1)
                                    .arg(out, err);
            // Below what the set-up needs to start at all (the descriptors
            // of the library's first steps), it never began.
            static const QRegularExpression said(QStringLiteral("^zenta-setup: "), QRegularExpression::MultilineOption);
            const bool ownWords = said.match(err).hasMatch() || out.contains(QLatin1String("ready"));
            if (!ownWords && !started) {
                QVERIFY2(limit == QLatin1String("open files"), qPrintable(run));
                continue;
            }
            started = true;
            QVERIFY2(setup.exitStatus() == QProcess::NormalExit, qPrintable(run));
            if (setup.exitCode() == 0) {
                QVERIFY2(out.contains(QStringLiteral("Data folder ready: ")), qPrintable(run));
                finished = true;
                break;
            }
            // What the set-up itself says (a library's own warning line may
            // come before it).
            QStringList own;
            for (const QString &line : err.split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("zenta-setup: ")))
                    own << line;
            const QString told = own.join(QLatin1Char('\n'));
            // Neither SQLite's nor the system's words (in the run's language).
            QStringList wrong{QStringLiteral("disk I/O error"), QStringLiteral("run the set-up as root"),
                              QStringLiteral("only their owners"), QStringLiteral("unable to open")};
            for (const int error : {EMFILE, EFBIG, ENOSPC})
                wrong << QString::fromLocal8Bit(std::strerror(error));
            for (const QString &words : std::as_const(wrong))
                QVERIFY2(!told.contains(words), qPrintable(run));
            QVERIFY2(told.contains(words), qPrintable(run));
            if (out.contains(QStringLiteral("Data folder ready: "))) {
                // The folder done, the desktop's files for profile files
                // (outside it) met the limit: told by their file and cause.
                QVERIFY2(told.contains(QStringLiteral("the desktop was not told"))
                             && told.contains(QStringLiteral("The data folder is ready")),
                         qPrintable(run));
                continue;
            }
            // Told by its cause, with the file or folder of the data folder
            // it met it at, in the suite's words only.
            QVERIFY2(told.contains(data + QLatin1Char('/')) || told.contains(data + QLatin1Char(':')),
                     qPrintable(run));
            QVERIFY2(!out.contains(QStringLiteral("password")), qPrintable(run));
            if (dataFolder) {
                const QStringList after = state();
                QVERIFY2(after == before || err.contains(QStringLiteral("could not be")),
                         qPrintable(run + ztest::stateDifference(before, after)));
                continue;
            }
            // A new folder is gone again, or what kept it is told.
            QVERIFY2(!QFileInfo::exists(data) || err.contains(QStringLiteral("could not be removed again (")),
                     qPrintable(run));
            QDir(data).removeRecursively();
        }
        QVERIFY2(finished, "no run finished");
    }

    // A run that fails puts back what it found as it was: an empty folder
    // its mode, group and access control lists; a data folder the same, with
    // what the run added taken away. On a full disk no run says "ready".
    void failedRunPutsBackWhatItFound_data()
    {
        QTest::addColumn<bool>("dataFolder"); // else an empty folder
        QTest::addColumn<bool>("fullDisk");   // else files may not grow beyond 512 KiB
        QTest::addColumn<int>("room");        // on the full disk, KiB; -1: for the databases, not the pictures
        QTest::newRow("empty folder, pictures too large") << false << false << -1;
        QTest::newRow("data folder, pictures too large") << true << false << -1;
        QTest::newRow("empty folder, full disk") << false << true << -1;
        QTest::newRow("data folder, full disk") << true << true << -1;
        QTest::newRow("empty folder, no room at all") << false << true << 0;
        QTest::newRow("data folder, no room at all") << true << true << 0;
    }
    void failedRunPutsBackWhatItFound()
    {
        QFETCH(bool, dataFolder);
        QFETCH(bool, fullDisk);
        QFETCH(int, room);
        if (fullDisk)
            ZTEST_WHERE_DISKS_MOUNT();
        QTemporaryDir work, dataHome;
        const QString disk = work.filePath(QStringLiteral("disk"));
        std::unique_ptr<ztest::FullDisk> full;
        if (fullDisk) {
            full = std::make_unique<ztest::FullDisk>(disk, 9000);
            if (!full->isAvailable())
                QSKIP(qPrintable(full->why()));
        }
        const QString data = QDir(disk).filePath(QStringLiteral("Data"));
        QVERIFY(QDir().mkpath(data));
        if (dataFolder) {
            QVERIFY(madeDataFolder(data));
            // Without its pictures and help, which the next run installs.
            for (const char *name : {"zenta_bkg.bmp", "console_bkg.bmp", "HCFA1500.jpg", "hcfa.bmp",
                                     "zenta_bkg_appoint.bmp", "zenta_bkg_photos.bmp", "marketing_bkg.bmp"})
                QVERIFY(QFile::remove(QDir(data).filePath(QLatin1String(name))));
            QVERIFY(QDir(QDir(data).filePath(QStringLiteral("orvo_help"))).removeRecursively());
            // An earlier version named the office's group in the settings:
            // the run writes them anew without it.
            QVERIFY(zset::InstallSettings(data).setValue(QLatin1String(zset::InstallSettings::KeyOfficeGroup),
                                                         ztest::groupName(::getgid())));
        }
        const QString settings = QDir(data).filePath(QStringLiteral("Zenta.ini"));
        const ino_t settingsFile = statOf(settings).st_ino;
        // Room for the databases and the set-up's small files, not for the
        // pictures.
        if (full)
            QVERIFY(full->fill(room >= 0 ? room : dataFolder ? 300 : 800));
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0750) == 0);
        const bool listed = ztest::setAcl(data, "user::rwx,group::r-x,other::---,user:54321:r-x,mask::r-x")
                            && ztest::setAcl(data, "user::rwx,group::rwx,other::r-x", true);
        const QStringList before = ztest::folderState(data);

        const SetupRun run = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")}, fullDisk ? 0 : 512);
        QCOMPARE(run.exitCode, 1);
        // The file that could not be written, named once, and the cause.
        const QRegularExpression cause(
            QStringLiteral("^zenta-setup: cannot write (the set-up's note )?%1/[^:\\n]+: %2$")
                .arg(QRegularExpression::escape(data), fullDisk ? QStringLiteral("the disk is full")
                                                                : QStringLiteral("the file would be larger than "
                                                                                 "this account may write")),
            QRegularExpression::MultilineOption);
        QVERIFY2(cause.match(run.err).hasMatch(), qPrintable(run.err));
        QVERIFY2(!run.out.contains(QStringLiteral("ready")) && !run.out.contains(QStringLiteral("password")),
                 qPrintable(run.out));
        const QStringList after = ztest::folderState(data);
        QVERIFY2(after == before, qPrintable(ztest::stateDifference(before, after)));
        QVERIFY(!listed || after.constFirst().contains(QStringLiteral("user:54321:r-x")));
        // The settings it found are back, the very file (its number).
        if (dataFolder)
            QCOMPARE(statOf(settings).st_ino, settingsFile);
    }

    // The set-up takes out of the suite's own files and folders the access
    // control list entries that let in anyone outside the office's group,
    // and names them; what the office keeps there of its own keeps its list.
    void setUpClosesTheSuitesAccessControlLists()
    {
        QTemporaryDir work, dataHome;
        const QString data = work.filePath(QStringLiteral("Data"));
        QVERIFY(madeDataFolder(data));
        const QByteArray outsider = "user::rwx,group::rwx,other::---,user:54321:r-x,mask::rwx";
        if (!ztest::setAcl(data, outsider))
            QSKIP("the temporary folder's file system keeps no access control lists");
        QVERIFY(ztest::setAcl(QDir(data).filePath(QStringLiteral("NET_DataBase.mdb")),
                              "user::rw-,group::rw-,other::---,user:54321:r--,mask::rw-"));
        QVERIFY(QDir().mkpath(QDir(data).filePath(QStringLiteral("Images/LA000011"))));
        QVERIFY(ztest::setAcl(QDir(data).filePath(QStringLiteral("Images")),
                              "user::rwx,group::rwx,other::r-x,user:54321:rwx,mask::rwx", true));
        // Hidden by the mask today, in force again at the next chmod.
        QVERIFY(ztest::setAcl(QDir(data).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                              "user::rw-,group::rw-,other::---,user:54321:r--,mask::---"));
        QVERIFY(ztest::setAcl(QDir(data).filePath(QStringLiteral("Images/LA000011")),
                              "user::rwx,group::rwx,other::---,group:54321:rwx,mask::---", true));
        const QString own = QDir(data).filePath(QStringLiteral("office-notes.txt"));
        ztest::writeContent(own, "ours", 0640);
        QVERIFY(ztest::setAcl(own, "user::rw-,group::r--,other::---,user:54321:r--,mask::r--"));
        const QStringList ownBefore = ztest::folderState(data).filter(QStringLiteral("office-notes.txt"));

        const SetupRun run = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")});
        QCOMPARE(run.exitCode, 0);
        for (const QString &told :
             {QStringLiteral("%1: the access control list entries user:54321:r-x, which let in accounts outside the "
                             "group, removed")
                  .arg(data),
              QStringLiteral("%1/NET_DataBase.mdb: the access control list entries user:54321:r--, which").arg(data),
              QStringLiteral("%1/Images: the access control list entries default:user:54321:rwx, "
                             "default:other::r-x, which")
                  .arg(data),
              QStringLiteral("%1/ORVO_DataBase.mdb: the access control list entries user:54321:r--, which").arg(data),
              QStringLiteral("%1/Images/LA000011: the access control list entries default:group:54321:rwx, which")
                  .arg(data)})
            QVERIFY2(run.err.contains(told), qPrintable(run.err));
        const QStringList stray = strayRights(data, ::getgid());
        QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1Char('\n'))));
        QCOMPARE(ztest::folderState(data).filter(QStringLiteral("office-notes.txt")), ownBefore);
    }

    // A member of the office makes the data folder in an empty folder
    // another account owns and has given to the group already: nothing of
    // the folder needs its owner, and a run that fails leaves it as it was
    // and says so.
    void memberMakesTheDataFolderInAFolderAnotherOwns_data()
    {
        QTest::addColumn<int>("fileLimit"); // the largest file it may write (KiB); 0: no limit
        QTest::newRow("made") << 0;
        QTest::newRow("writing fails") << 16;
    }
    void memberMakesTheDataFolderInAFolderAnotherOwns()
    {
        QFETCH(int, fileLimit);
        QTemporaryDir top;
        if (::geteuid() == 0) {
            const struct passwd *nobody = ::getpwnam("nobody");
            if (!nobody)
                QSKIP("no account nobody");
            const QString data = top.filePath(QStringLiteral("Data"));
            QVERIFY(QDir().mkpath(data));
            QVERIFY(::chown(QFile::encodeName(data).constData(), 0, nobody->pw_gid) == 0);
            QVERIFY(::chmod(QFile::encodeName(data).constData(), 02770) == 0);
            QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
            qputenv("ZENTA_TEST_FOLDER", QFile::encodeName(data));
        }
        ZTEST_AS_ORDINARY_USER();
        const QString data = qEnvironmentVariable("ZENTA_TEST_FOLDER");
        if (data.isEmpty())
            QSKIP("the folder of another account is made by the superuser");
        QTemporaryDir dataHome;
        const QStringList before = ztest::folderState(data);
        const SetupRun run = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")}, fileLimit);
        QCOMPARE(run.exitCode, fileLimit ? 1 : 0);
        QCOMPARE(ztest::folderState(data).constFirst(), before.constFirst());
        if (fileLimit) {
            QVERIFY2(run.err.contains(QStringLiteral("zenta-setup: %1 is as it was\n").arg(data)), qPrintable(run.err));
            QCOMPARE(ztest::folderState(data), before);
        } else {
            QVERIFY2(run.out.contains(QStringLiteral("Data folder ready: ") + data), qPrintable(run.out + run.err));
        }
    }

    // A member of the office who may not change the rights of a file of the
    // suite another member owns, or the access control list of the folder
    // itself, is told so before the set-up writes anything, and what to do;
    // nothing is changed.
    void memberWhoMayNotChangeAFileIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<bool>("folderListed"); // the folder root's, with an entry for another account
        QTest::addColumn<QString>("told");
        QTest::newRow("a file another's") << false
                                          << "nobody cannot give the group %1 the rights of %2/zenta_bkg.bmp "
                                             "(owner root, group %1, mode 0644): only their owners (or root) "
                                             "can: run the set-up as root, or as their owner";
        QTest::newRow("the folder's list") << true
                                           << "%2 (owner root, group %1, mode 2770) can be given to the group %1 "
                                              "and closed to others by its owner only: run the set-up as root";
    }
    void memberWhoMayNotChangeAFileIsRefusedBeforeWriting()
    {
        QFETCH(bool, folderListed);
        QFETCH(QString, told);
        QTemporaryDir top;
        if (::geteuid() == 0) {
            // A data folder of the account "nobody", one file of it another's;
            // the office's group is nobody's.
            const struct passwd *nobody = ::getpwnam("nobody");
            if (!nobody)
                QSKIP("no account nobody");
            QTemporaryDir dataHome;
            const QString data = top.filePath(QStringLiteral("Data"));
            QCOMPARE(runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt"), QStringLiteral("--group"),
                                                ztest::groupName(nobody->pw_gid)})
                         .exitCode,
                     0);
            QDirIterator it(data, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            QStringList entries{data};
            while (it.hasNext())
                entries << it.next();
            for (const QString &entry : std::as_const(entries)) {
                QVERIFY(::lchown(QFile::encodeName(entry).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
                ::chmod(QFile::encodeName(entry).constData(), statOf(entry).st_mode & 07777);
            }
            if (folderListed) {
                QVERIFY(::chown(QFile::encodeName(data).constData(), 0, nobody->pw_gid) == 0);
                QVERIFY(::chmod(QFile::encodeName(data).constData(), 02770) == 0);
                if (!ztest::setAcl(data, "user::rwx,group::rwx,other::---,user:54321:r-x,mask::rwx"))
                    QSKIP("no access control lists on this file system");
            } else {
                const QString header = QDir(data).filePath(QStringLiteral("zenta_bkg.bmp"));
                QVERIFY(::chown(QFile::encodeName(header).constData(), 0, nobody->pw_gid) == 0);
                QVERIFY(::chmod(QFile::encodeName(header).constData(), 0644) == 0);
            }
            QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
            qputenv("ZENTA_TEST_FOLDER", QFile::encodeName(data));
        }
        ZTEST_AS_ORDINARY_USER();
        const QString data = qEnvironmentVariable("ZENTA_TEST_FOLDER");
        if (data.isEmpty())
            QSKIP("the folder of another account is made by the superuser");
        QTemporaryDir dataHome;
        const QStringList before = ztest::folderState(data);
        const SetupRun run = runSetup(dataHome.path(), {data, QStringLiteral("--no-prompt")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(told.arg(ztest::groupName(::getgid()), data)), qPrintable(run.err));
        QVERIFY(!run.out.contains(QStringLiteral("ready")));
        QCOMPARE(ztest::folderState(data), before);
    }
};

ZENTA_TEST_MAIN(tst_Setup)
#include "tst_setup.moc"
