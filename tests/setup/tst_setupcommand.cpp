// What the set-up command takes and keeps: every argument ends with an
// answer (a name that names no folder, an option left empty, is refused
// before anything is written); a run that names no group keeps the office's
// group of a data folder, and one that names another says so; a database
// the running account may not read is told with its owner and the cure,
// never as a folder to leave for a new one.

#include "platform/settings/InstallSettings.h"
#include "platform/settings/OfficeGroup.h"
#include "shared/suite/DataFolderPath.h"
#include "tests/support/FolderState.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SetupRun
{
    int exitCode = -1; // -1: it did not end within the wait, or crashed
    QString out;
    QString err;
};

// Runs the set-up in a working folder to its end, its desktop data in
// dataHome; as another account where given (in its session), given input.
SetupRun runSetup(const QString &workingFolder, const QString &dataHome, const QStringList &arguments,
                  const ztest::OtherAccount *as = nullptr, const QByteArray &input = {})
{
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    if (as)
        as->addTo(&env);
    setup.setProcessEnvironment(env);
    setup.setWorkingDirectory(workingFolder);
    if (as)
        setup.start(ztest::OtherAccount::runner(),
                    as->runnerArguments() << ztest::programPath(QStringLiteral("zenta-setup")) << arguments);
    else
        setup.start(ztest::programPath(QStringLiteral("zenta-setup")), arguments);
    setup.write(input);
    setup.closeWriteChannel();
    SetupRun run;
    if (!setup.waitForFinished(ztest::Patience)) {
        setup.kill();
        setup.waitForFinished(ztest::Patience);
        return run;
    }
    run.exitCode = setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1;
    run.out = QString::fromUtf8(setup.readAllStandardOutput());
    run.err = QString::fromUtf8(setup.readAllStandardError());
    return run;
}

gid_t groupId(const QString &name)
{
    const struct group *g = ::getgrnam(name.toLocal8Bit().constData());
    return g ? g->gr_gid : gid_t(-1);
}

// The entries of the suite in the folder (the folder itself among them)
// whose group is not that one.
QStringList entriesOfAnotherGroup(const QString &folder, gid_t group)
{
    QStringList entries{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    QStringList other;
    for (const QString &entry : std::as_const(entries)) {
        struct stat st
        {};
        if (::lstat(QFile::encodeName(entry).constData(), &st) == 0 && !S_ISLNK(st.st_mode) && st.st_gid != group)
            other << entry;
    }
    return other;
}

} // namespace

class tst_SetupCommand : public QObject
{
    Q_OBJECT

private slots:
    // A folder name that names none (a variable that is not set: "$DIR"),
    // or an option given an empty value, is refused at once, with the
    // reason: nothing is written, in the current folder nor anywhere.
    void everyArgumentEndsWithAnAnswer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("told");
        const QString named = QStringLiteral("--no-prompt");
        QTest::newRow("empty folder name") << QStringList{QString(), named}
                                           << "the data folder \"\" cannot be used: no folder is named: the name is "
                                              "empty (a variable that is not set?). Nothing was written.";
        QTest::newRow("empty folder name, a group named")
            << QStringList{QString(), QStringLiteral("--group"), ztest::groupName(::getgid()), named}
            << "no folder is named: the name is empty";
        QTest::newRow("blanks") << QStringList{QStringLiteral("   "), named} << "the name is only blanks";
        QTest::newRow("a line break") << QStringList{QStringLiteral("Data\nfolder"), named}
                                      << "its name holds a control character";
        QTest::newRow("a tab") << QStringList{QStringLiteral("Data\tfolder"), named}
                               << "its name holds a control character";
        // A file of the office's, "plain", lies in the current folder.
        QTest::newRow("a file") << QStringList{QStringLiteral("plain"), named} << "/plain is not a folder";
        // The system's words for the cause, in the run's language.
        QTest::newRow("a folder under a file")
            << QStringList{QStringLiteral("plain/Data"), named}
            << QStringLiteral("/plain/Data: %1").arg(QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        for (const char *option : {"group", "admin-user", "user", "passwords-file", "upgrade-public-key"})
            QTest::newRow(qPrintable(QStringLiteral("empty --%1").arg(QLatin1String(option))))
                << QStringList{QStringLiteral("Data"), QStringLiteral("--%1").arg(QLatin1String(option)), QString(),
                               named}
                << QStringLiteral("--%1 was given an empty value: give it one, or leave the option out. Nothing was "
                                  "written.")
                       .arg(QLatin1String(option));
    }
    void everyArgumentEndsWithAnAnswer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        QTemporaryDir work, dataHome;
        ztest::writeContent(work.filePath(QStringLiteral("plain")), "the office's own\n");
        const QStringList before = ztest::folderState(work.path());
        const SetupRun run = runSetup(work.path(), dataHome.path(), arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(told) && (QLatin1Char('\n') + run.err).contains(QStringLiteral("\nzenta-setup: ")),
                 qPrintable(run.err));
        QCOMPARE(run.out, QString());
        const QStringList after = ztest::folderState(work.path());
        QVERIFY2(after == before, qPrintable(ztest::stateDifference(before, after)));
    }

    // A run that names no group (an upgrade, a repair) keeps the office's
    // group of a data folder: the one kept in its file, or, in a folder an
    // earlier version set up (which named it in Zenta.ini, where every
    // member may write), the folder's own. One that names another gives
    // the folder to it, and says so.
    void rerunKeepsTheOfficesGroup_data()
    {
        QTest::addColumn<bool>("earlierVersion"); // no zenta-office.group; Office/Group in Zenta.ini
        QTest::addColumn<QString>("group");       // --group of the second run; empty: none
        QTest::newRow("kept in its file") << false << QString();
        QTest::newRow("an earlier version's folder") << true << QString();
        QTest::newRow("another named") << false << QStringLiteral("adm");
        QTest::newRow("another named, an earlier version's folder") << true << QStringLiteral("adm");
        QTest::newRow("the same named") << false << QStringLiteral("daemon");
    }
    void rerunKeepsTheOfficesGroup()
    {
        QFETCH(bool, earlierVersion);
        QFETCH(QString, group);
        if (::geteuid() != 0)
            QSKIP("another group than the account's own is the administrator's to give");
        const QString office = QStringLiteral("daemon");
        if (groupId(office) == gid_t(-1) || groupId(QStringLiteral("adm")) == gid_t(-1)
            || ::getgid() == groupId(office))
            QSKIP("the groups daemon and adm are needed, the account in neither");
        QTemporaryDir work, dataHome;
        const QString data = work.filePath(QStringLiteral("Data"));
        QCOMPARE(runSetup(work.path(), dataHome.path(),
                          {data, QStringLiteral("--no-prompt"), QStringLiteral("--group"), office})
                     .exitCode,
                 0);
        const QString keptFile = QDir(data).filePath(QLatin1String(zset::OfficeGroup::FileName));
        if (earlierVersion) {
            QVERIFY(QFile::remove(keptFile));
            QVERIFY(zset::InstallSettings(data).setValue(QLatin1String(zset::InstallSettings::KeyOfficeGroup), office));
        }
        QStringList arguments{data, QStringLiteral("--no-prompt")};
        if (!group.isEmpty())
            arguments << QStringLiteral("--group") << group;
        const SetupRun run = runSetup(work.path(), dataHome.path(), arguments);
        QCOMPARE(run.exitCode, 0);
        const QString now = group.isEmpty() ? office : group;
        const QStringList stray = entriesOfAnotherGroup(data, groupId(now));
        QVERIFY2(stray.isEmpty(), qPrintable(stray.join(QLatin1Char('\n'))));
        QCOMPARE(zset::OfficeGroup::stored(data), now);
        QVERIFY(!zset::InstallSettings(data).value(QLatin1String(zset::InstallSettings::KeyOfficeGroup)).isValid());
        // Handed to another group only where named, and never unseen.
        const QString told = QStringLiteral("zenta-setup: the office's group of %1 is %2 (%3): as --group %4 tells, "
                                            "the folder and the suite's files in it are given to the group %4 now")
                                 .arg(data, office,
                                      earlierVersion ? QStringLiteral("the folder's own group")
                                                     : QStringLiteral("kept in zenta-office.group"),
                                      group);
        QVERIFY2(run.err.contains(told) == (now != office), qPrintable(run.err));
    }

    // A data folder named through a link, the installation's own (made by
    // this account), is the folder the link leads to: made there on the
    // first day, run again there later, the link left as it is and nothing
    // written beside it. A link another account made (a member, where the
    // group may write) is refused before anything is written.
    void aFolderNamedThroughALink_data()
    {
        QTest::addColumn<bool>("dataFolder"); // the link leads to a data folder already, else to an empty folder
        QTest::addColumn<bool>("othersLink"); // the link is another account's
        QTest::newRow("the first day, an empty folder") << false << false;
        QTest::newRow("run again, a data folder") << true << false;
        QTest::newRow("another account's link to an empty folder") << false << true;
        QTest::newRow("another account's link to a data folder") << true << true;
    }
    void aFolderNamedThroughALink()
    {
        QFETCH(bool, dataFolder);
        QFETCH(bool, othersLink);
        const struct passwd *nobody = ::getpwnam("nobody");
        if (othersLink && (::geteuid() != 0 || !nobody))
            QSKIP("a link another account made is the superuser's to make (and needs the account nobody)");
        QTemporaryDir work, dataHome;
        const QString target = work.filePath(QStringLiteral("srv/zenta"));
        QVERIFY(QDir().mkpath(target));
        const QString group = ztest::groupName(::getgid());
        if (dataFolder)
            QCOMPARE(runSetup(work.path(), dataHome.path(),
                              {target, QStringLiteral("--no-prompt"), QStringLiteral("--group"), group})
                         .exitCode,
                     0);
        const QString link = work.filePath(QStringLiteral("zenta"));
        QVERIFY(QFile::link(target, link));
        if (othersLink)
            QVERIFY(::lchown(QFile::encodeName(link).constData(), nobody->pw_uid, gid_t(-1)) == 0);
        const QStringList before = ztest::folderState(work.path());
        const QStringList targetBefore = ztest::folderState(target);

        const SetupRun run = runSetup(work.path(), dataHome.path(),
                                      {link, QStringLiteral("--no-prompt"), QStringLiteral("--group"), group});
        const QString context = run.out + run.err;
        const QStringList after = ztest::folderState(work.path());
        if (othersLink) {
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(QStringLiteral("zenta-setup: the data folder %1 is reached through %1, a link "
                                                     "nobody made (")
                                          .arg(link)),
                     qPrintable(context));
            QVERIFY2(run.err.contains(QStringLiteral("Name the folder itself, or have root make the link. Nothing was "
                                                     "written.")),
                     qPrintable(context));
            QVERIFY2(after == before, qPrintable(ztest::stateDifference(before, after)));
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(context));
        QVERIFY2(!context.contains(QStringLiteral("Bad file descriptor")), qPrintable(context));
        QVERIFY2(run.out.startsWith(QStringLiteral("Data folder ready: ") + link), qPrintable(context));
        // The link as it was, leading where it did.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFile::symLinkTarget(link), target);
        // The folder it leads to is the data folder, whole.
        for (const char *name : {"ORVO_DataBase.mdb", "Zenta.ini", "HCFA1500.jpg", "ProfileText.txt",
                                 "orvo_help/index.htm", "ZentaDocuments/zenta_names.txt", "Images/thumbnails"})
            QVERIFY2(QFileInfo::exists(QDir(target).filePath(QLatin1String(name))), name);
        // Nothing but the data folder changed: beside it, nothing was made.
        QStringList outside = after;
        QStringList outsideBefore = before;
        for (QStringList *lines : {&outside, &outsideBefore})
            lines->erase(std::remove_if(lines->begin(), lines->end(),
                                        [](const QString &line) {
                                            return line.startsWith(QLatin1String("srv/zenta/"))
                                                   || line.startsWith(QLatin1String("srv/zenta "));
                                        }),
                         lines->end());
        QVERIFY2(outside == outsideBefore, qPrintable(ztest::stateDifference(outsideBefore, outside)));
        if (dataFolder) {
            // Run again, its files were kept (the databases as they were).
            const QStringList targetAfter = ztest::folderState(target);
            for (const char *name : {"ORVO_DataBase.mdb", "HCFA1500.jpg", "ProfileText.txt"}) {
                const auto line = [name](const QStringList &lines) {
                    for (const QString &l : lines)
                        if (l.startsWith(QLatin1String(name) + QLatin1Char(' ')))
                            return l;
                    return QString();
                };
                QCOMPARE(line(targetAfter), line(targetBefore));
            }
        }
    }

    // Only the data folder's owner (or root) changes the office's log-ins
    // with the set-up: a member of the office's group who runs it on the
    // folder root made is refused before anything is written, whatever
    // log-in the run would change (a password given, one it would make up,
    // a log-in name); a member's run that changes none goes on. Every run
    // says which passwords it changed, never the passwords.
    void onlyTheOwnerChangesTheLogIns_data()
    {
        QTest::addColumn<QByteArray>("input");     // the member's standard input
        QTest::addColumn<QStringList>("more");     // the member's further arguments
        QTest::addColumn<QString>("storedBefore"); // SQL run on the main database before
        QTest::addColumn<QString>("changes");      // what the refusal names; empty: the run goes on
        QTest::newRow("the administrator's password") << QByteArray("admin-password=Member-pass1\n") << QStringList()
                                                      << QString() << "the Administrator password";
        QTest::newRow("every password")
            << QByteArray("admin-password=Member-pass1\nuser-password=Member-pass2\nerase-password=Member-pass3\n")
            << QStringList() << QString()
            << "the Administrator password, the User password and the Record-erase password";
        QTest::newRow("the record-erase password")
            << QByteArray("erase-password=Member-pass3\n") << QStringList() << QString() << "the Record-erase password";
        QTest::newRow("the administrator's log-in name")
            << QByteArray() << QStringList{QStringLiteral("--admin-user"), QStringLiteral("office2")} << QString()
            << "the Administrator log-in name";
        QTest::newRow("a password it would make up")
            << QByteArray() << QStringList() << QStringLiteral("UPDATE Configuration SET Password4 = ''")
            << "the User password";
        QTest::newRow("nothing to change") << QByteArray() << QStringList() << QString() << QString();
        QTest::newRow("the log-in names as they are")
            << QByteArray() << QStringList{QStringLiteral("--admin-user"), QStringLiteral("admin")} << QString()
            << QString();
    }
    void onlyTheOwnerChangesTheLogIns()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, more);
        QFETCH(QString, storedBefore);
        QFETCH(QString, changes);
        const struct passwd *account = ::getpwnam("nobody");
        const struct group *office = ::getgrnam("daemon");
        if (::geteuid() != 0 || !account || !office || ztest::OtherAccount::runner().isEmpty())
            QSKIP("a member of the office's group is the superuser's to run as (the account nobody, the group daemon "
                  "and setpriv of util-linux)");
        const gid_t officeGid = office->gr_gid;
        ztest::OtherAccount member;
        member.uid = account->pw_uid;
        member.gid = account->pw_gid;
        member.groups = {unsigned(officeGid)};
        QTemporaryDir top, dataHome;
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
        QVERIFY(member.prepare(top.filePath(QStringLiteral("homes"))));
        QVERIFY(::chmod(QFile::encodeName(top.filePath(QStringLiteral("homes"))).constData(), 0755) == 0);
        // Root's folder for the office.
        const QString data = top.filePath(QStringLiteral("Data"));
        const QByteArray passwords =
            "admin-password=Admin-pass1\nuser-password=Clerk-pass1\nerase-password=Erase-pass1\n";
        const SetupRun made = runSetup(
            top.path(), dataHome.path(),
            {data, QStringLiteral("--group"), QStringLiteral("daemon"), QStringLiteral("--passwords-from-stdin")},
            nullptr, passwords);
        QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));
        QVERIFY2(made.out.contains(QStringLiteral("\nPasswords set: Administrator, User, Record-erase\n")),
                 qPrintable(made.out));
        const QString database = QDir(data).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        if (!storedBefore.isEmpty())
            ztest::sqlite(database, storedBefore);
        const QString query = QStringLiteral("SELECT Password1, Password2, Password3, Password4, Password10 FROM "
                                             "Configuration");
        const QString logins = ztest::sqlite(database, query);
        const QStringList before = ztest::folderState(data);

        const SetupRun run = runSetup(member.home, member.home + QStringLiteral("/data"),
                                      QStringList{data, QStringLiteral("--passwords-from-stdin")} + more, &member,
                                      input);
        const QString context = run.out + run.err;
        if (changes.isEmpty()) {
            QVERIFY2(run.exitCode == 0, qPrintable(context));
            QVERIFY2(run.out.contains(QStringLiteral("\nPasswords changed: none\n")), qPrintable(context));
            QCOMPARE(ztest::sqlite(database, query), logins);
            return;
        }
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("zenta-setup: only the owner of %1 (root) or root changes its log-ins "
                                                 "with the set-up, and this run as nobody would set %2. Nothing was "
                                                 "written: have root run the set-up")
                                      .arg(data, changes)),
                 qPrintable(context));
        QVERIFY2(!context.contains(QStringLiteral("Member-pass")), qPrintable(context));
        QCOMPARE(run.out, QString());
        QCOMPARE(ztest::sqlite(database, query), logins);
        const QStringList after = ztest::folderState(data);
        QVERIFY2(after == before, qPrintable(ztest::stateDifference(before, after)));

        // The owner's own run changes them, and says which.
        const SetupRun owners = runSetup(top.path(), dataHome.path(),
                                         QStringList{data, QStringLiteral("--passwords-from-stdin")} + more, nullptr,
                                         input);
        QVERIFY2(owners.exitCode == 0, qPrintable(owners.out + owners.err));
        QVERIFY(ztest::sqlite(database, query) != logins);
        QVERIFY2(!owners.out.contains(QStringLiteral("Member-pass")), qPrintable(owners.out));
        if (!input.isEmpty() || !storedBefore.isEmpty())
            QVERIFY2(owners.out.contains(QStringLiteral("\nPasswords changed: ")), qPrintable(owners.out));
        else
            QVERIFY2(owners.out.contains(QStringLiteral("\nPasswords changed: none\nLog-in names changed: "
                                                        "Administrator\n")),
                     qPrintable(owners.out));
    }

    // Every run tells which passwords it set or changed, by the accounts'
    // names alone.
    void everyRunTellsWhichPasswordsItChanged()
    {
        QTemporaryDir work, dataHome;
        const QString data = work.filePath(QStringLiteral("Data"));
        const auto run = [&](const QByteArray &input) {
            return runSetup(work.path(), dataHome.path(), {data, QStringLiteral("--passwords-from-stdin")}, nullptr,
                            input);
        };
        SetupRun told = run("user-password=Clerk-pass1\n");
        QVERIFY2(told.exitCode == 0, qPrintable(told.err));
        QVERIFY2(told.out.endsWith(QStringLiteral("\nPasswords set: Administrator, User, Record-erase\n")),
                 qPrintable(told.out));
        told = run("erase-password=Erase-pass2\nadmin-password=Admin-pass2\n");
        QVERIFY2(told.out.endsWith(QStringLiteral("\nPasswords changed: Administrator, Record-erase\n")),
                 qPrintable(told.out));
        QVERIFY2(!told.out.contains(QStringLiteral("-pass2")), qPrintable(told.out));
        told = run(QByteArray());
        QVERIFY2(told.out.endsWith(QStringLiteral("\nPasswords changed: none\n")), qPrintable(told.out));
    }

    // A database of the suite the running account may not read (a member
    // replaced it with a copy of its own, mode 0600) leaves the folder the
    // office's data folder: the set-up names the database, its owner and
    // the cure (the set-up run as root or as that owner), writes nothing,
    // and never sends the office to a new or empty folder.
    void databaseItMayNotReadNamesItsOwnerAndTheCure()
    {
        QTemporaryDir top;
        if (::geteuid() == 0) {
            // A data folder of the account "nobody", its scheduler database
            // replaced with another account's own copy.
            // Each account's ids taken at once: the next look-up reuses its buffer.
            const struct passwd *account = ::getpwnam("nobody");
            const std::pair<uid_t, gid_t> nobody = account ? std::pair(account->pw_uid, account->pw_gid)
                                                           : std::pair(uid_t(0), gid_t(0));
            account = ::getpwnam("daemon");
            const std::pair<uid_t, gid_t> daemon = account ? std::pair(account->pw_uid, account->pw_gid)
                                                           : std::pair(uid_t(0), gid_t(0));
            if (!nobody.first || !daemon.first)
                QSKIP("the accounts nobody and daemon are needed");
            QTemporaryDir dataHome;
            const QString data = top.filePath(QStringLiteral("Data"));
            QCOMPARE(runSetup(top.path(), dataHome.path(),
                              {data, QStringLiteral("--no-prompt"), QStringLiteral("--group"),
                               ztest::groupName(nobody.second)})
                         .exitCode,
                     0);
            QDirIterator it(data, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            QStringList entries{data};
            while (it.hasNext())
                entries << it.next();
            for (const QString &entry : std::as_const(entries)) {
                struct stat st
                {};
                ::lstat(QFile::encodeName(entry).constData(), &st);
                QVERIFY(::lchown(QFile::encodeName(entry).constData(), nobody.first, nobody.second) == 0);
                if (!S_ISLNK(st.st_mode))
                    ::chmod(QFile::encodeName(entry).constData(), st.st_mode & 07777);
            }
            const QByteArray scheduler = QFile::encodeName(
                QDir(data).filePath(QStringLiteral("Scheduler_DataBase.mdb")));
            QVERIFY(::chown(scheduler.constData(), daemon.first, daemon.second) == 0);
            QVERIFY(::chmod(scheduler.constData(), 0600) == 0);
            QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
            qputenv("ZENTA_TEST_FOLDER", QFile::encodeName(data));
        }
        ZTEST_AS_ORDINARY_USER();
        const QString data = qEnvironmentVariable("ZENTA_TEST_FOLDER");
        if (data.isEmpty())
            QSKIP("the database of another account is made by the superuser");
        QTemporaryDir work, dataHome;
        const QStringList before = ztest::folderState(data);
        const SetupRun run = runSetup(work.path(), dataHome.path(), {data, QStringLiteral("--no-prompt")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("zenta-setup: %1 holds the suite's databases, and %2 may not read "
                                                 "Scheduler_DataBase.mdb (Scheduler_DataBase.mdb: owner daemon, group ")
                                      .arg(data, ztest::accountName())),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("mode 0600): it is left as it is. Run the set-up as root or as their "
                                                 "owner daemon, which puts their rights right: ")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral(" --group %1").arg(ztest::groupName(::getgid()))),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("new or empty folder")), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QCOMPARE(ztest::folderState(data), before);
    }
};

QTEST_MAIN(tst_SetupCommand)
#include "tst_setupcommand.moc"
