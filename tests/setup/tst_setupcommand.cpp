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
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
// dataHome.
SetupRun runSetup(const QString &workingFolder, const QString &dataHome, const QStringList &arguments)
{
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    setup.setProcessEnvironment(env);
    setup.setWorkingDirectory(workingFolder);
    setup.start(ztest::programPath(QStringLiteral("zenta-setup")), arguments);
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
        QTest::newRow("a folder under a file")
            << QStringList{QStringLiteral("plain/Data"), named} << "/plain/Data: Not a directory";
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
