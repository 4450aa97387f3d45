// The real programs on a data folder that every user of the office group
// may write: links a colleague put where the suite's folders and files
// belong, a FIFO dropped as a profile, documents another workstation made
// a moment ago, and a share whose locks stay on one workstation.

#include "platform/settings/InstallSettings.h"
#include "platform/settings/OfficeGroup.h"
#include "shared/suite/ReportRequestBlock.h"
#include "shared/suite/SetUpNote.h"
#include "tests/support/FolderState.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/StandInMountTable.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using zshared::ReportRequestBlock;
using ztest::TestLogins;

namespace {

const QString Console = QStringLiteral("Zenta_Console");

// The console as the modules see it: its block, held by another process.
struct ConsoleBlock
{
    ztest::IsolatedRuntime runtime;
    ztest::HolderProcess holder;
    bool up = false;

    ConsoleBlock() { up = holder.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size); }
};

// Whether the program's first window after the log-in came: its main
// window, or for the scheduler of an office without staff its set-up.
bool waitForMainWindow(ztest::ProgramDriver &driver, const QString &program, qint64 pid)
{
    const QString title = program == QLatin1String("Zenta")              ? QStringLiteral("Zenta (")
                          : program == QLatin1String("ZentaAppointment") ? QStringLiteral("ZentaAppointment\t")
                                                                         : QStringLiteral("Zenta Marketing -2007.1\t");
    QString last;
    const bool up = driver.waitFor(pid, [&] {
        last = driver.command(pid, QStringLiteral("window"));
        return last.startsWith(title)
               || (program == QLatin1String("ZentaAppointment") && last.startsWith(QStringLiteral("Setup\t")));
    });
    if (!up)
        qWarning("%s: %s", qPrintable(program), qPrintable(last));
    return up;
}

// Starts a module of the suite under the console's block, logged in, and
// waits for its main window: its process id, 0 when it did not come.
qint64 startModule(ztest::ProgramDriver &driver, const QString &program, const QString &folder)
{
    qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
    driver.start(program, folder);
    const qint64 pid = driver.waitForProgram(program);
    qunsetenv("ZENTA_LOGIN");
    return pid && waitForMainWindow(driver, program, pid) ? pid : 0;
}

// Closes the program's windows one after the other until it has ended.
bool closeModule(ztest::ProgramDriver &driver, const QString &program, qint64 pid)
{
    return QTest::qWaitFor(
        [&] {
            if (ztest::runningProcesses(program).isEmpty())
                return true;
            driver.command(pid, QStringLiteral("close"), 2000);
            return false;
        },
        ztest::Patience);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

QString statisticsCopy()
{
    return QStringLiteral("FTP-TEST42") + QDate::currentDate().toString(QStringLiteral("-MM-dd-yyyy"))
           + QStringLiteral(".mdb");
}

bool isFifo(const QString &path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

class tst_SharedFolder : public QObject
{
    Q_OBJECT

private slots:
    void startAndExitNeverFollowALink_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("folderMade");
        QTest::newRow("main program's start: reports") << "Zenta"
                                                       << "PDFReport" << true;
        QTest::newRow("scheduler's start: reports") << "ZentaAppointment"
                                                    << "PDFReport" << true;
        QTest::newRow("marketing program's start: reports") << "Zenta_Marketing"
                                                            << "PDFReport" << true;
        QTest::newRow("main program's statistics copy") << "Zenta" << statisticsCopy() << false;
        QTest::newRow("console's exit: report pages") << "Zenta_Console"
                                                      << "ReportsHtml" << false;
        QTest::newRow("console's start: temporary files") << "Zenta_Console"
                                                          << "Temp" << true;
        QTest::newRow("console's start: photographs") << "Zenta_Console"
                                                      << "Images" << true;
        QTest::newRow("console's start: claims") << "Zenta_Console"
                                                 << "ElectronicForms" << true;
        QTest::newRow("console's start: change flags") << "Zenta_Console"
                                                       << "NetworkMonitor.net" << false;
    }
    void startAndExitNeverFollowALink()
    {
        QFETCH(QString, program);
        QFETCH(QString, link);
        QFETCH(bool, folderMade);
        ConsoleBlock block;
        if (program != Console)
            QVERIFY(block.up);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        zset::InstallSettings(folder).setValue(QLatin1String(zset::InstallSettings::KeyInstallationId),
                                               QStringLiteral("TEST42"));
        // What a colleague's link leads to: a folder of old files, or one
        // file of theirs, old enough for every clean-up.
        QTemporaryDir outside;
        const QStringList theirs{QStringLiteral("keep.pdf"), QStringLiteral("sub/deep.pdf"), QStringLiteral("secret")};
        for (const QString &name : theirs) {
            ztest::writeFile(outside.filePath(name));
            QVERIFY(ztest::makeOld(outside.filePath(name)));
        }
        const bool toFolder = folderMade || link == QLatin1String("ReportsHtml");
        QDir(data.filePath(link)).removeRecursively();
        QFile::remove(data.filePath(link));
        QVERIFY(
            QFile::link(toFolder ? outside.path() : outside.filePath(QStringLiteral("secret")), data.filePath(link)));

        ztest::ProgramDriver driver;
        if (program == Console) {
            QProcess *console = nullptr;
            const qint64 pid = driver.startConsole(folder, &console);
            QVERIFY(pid);
            QCOMPARE(driver.command(pid, QStringLiteral("click 1")), QStringLiteral("ok"));
            QVERIFY(console->waitForFinished(ztest::Patience));
        } else {
            const qint64 pid = startModule(driver, program, folder);
            QVERIFY(pid);
            if (link == statisticsCopy()) {
                // The copy is the program's own file now.
                const QFileInfo copy(data.filePath(link));
                QVERIFY(copy.isFile() && !copy.isSymLink());
            }
            QVERIFY(closeModule(driver, program, pid));
        }

        for (const QString &name : theirs)
            QCOMPARE(contentOf(outside.filePath(name)), QByteArray("old"));
        const QFileInfo after(data.filePath(link));
        QVERIFY(!after.isSymLink());
        if (folderMade)
            QVERIFY(after.isDir());
        if (link == QLatin1String("NetworkMonitor.net"))
            QCOMPARE(after.size(), 7104);
        // An office without staff is asked for a doctor, and told nothing else.
        QStringList told;
        if (program == QLatin1String("ZentaAppointment"))
            told << QStringLiteral("ZentaAppointment\tThere are no doctors name in the database.\\nIn the following "
                                   "setup table, please enter at least\\none doctor name.");
        QCOMPARE(driver.messages(), told);
    }

    void fifoDroppedWhileTheMainProgramRuns()
    {
        ConsoleBlock block;
        QVERIFY(block.up);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        ztest::ProgramDriver driver;
        const qint64 pid = startModule(driver, QStringLiteral("Zenta"), folder);
        QVERIFY(pid);

        // A FIFO named like a profile: opening it would wait for a writer
        // that never comes.
        QCOMPARE(::mkfifo(QFile::encodeName(data.filePath(QStringLiteral("x.zta"))).constData(), 0660), 0);
        const QString rejected = QDir(folder).filePath(QStringLiteral("Rejected"));
        const bool told = driver.waitForMessage(
            QStringLiteral("This file is not a proper Zenta Profile or email file.\n\nx.zta is not a proper "
                           "Zenta Profile; it was moved to the folder %1 and will not be offered again.")
                .arg(rejected));
        if (!told)
            qWarning() << driver.messages() << QDir(folder).entryList(QDir::AllEntries | QDir::System)
                       << driver.command(pid, QStringLiteral("window"));
        QVERIFY(told);
        QVERIFY(isFifo(QDir(rejected).filePath(QStringLiteral("x.zta"))));
        QVERIFY(!QFileInfo(data.filePath(QStringLiteral("x.zta"))).exists());
        // The program still answers.
        QVERIFY(driver.command(pid, QStringLiteral("window")).startsWith(QStringLiteral("Zenta (")));
        QVERIFY(closeModule(driver, QStringLiteral("Zenta"), pid));
    }

    void documentsOfAnotherWorkstationSurviveTheStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("main program") << "Zenta";
        QTest::newRow("scheduler") << "ZentaAppointment";
        QTest::newRow("marketing program") << "Zenta_Marketing";
    }
    void documentsOfAnotherWorkstationSurviveTheStart()
    {
        QFETCH(QString, program);
        ConsoleBlock block;
        QVERIFY(block.up);
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        // Made a moment ago at another workstation, open in its viewer or
        // about to be sent; and what nobody has touched for days.
        const QStringList fresh{QStringLiteral("PDFReport/SA000042_cashInvoice.pdf"),
                                QStringLiteral("PDFReport/SA000042_Label.pdf"),
                                QStringLiteral("PDFReport/Smith_Ann.zta")};
        const QStringList old{QStringLiteral("PDFReport/BC000007_Visit.pdf"),
                              QStringLiteral("PDFReport/2006/12/Baker_Carl_Profile.pdf")};
        for (const QString &name : fresh)
            ztest::writeFile(data.filePath(name));
        for (const QString &name : old) {
            ztest::writeFile(data.filePath(name), QFile::ReadOwner);
            QVERIFY(ztest::makeOld(data.filePath(name)));
        }
        ztest::ProgramDriver driver;
        const qint64 pid = startModule(driver, program, folder);
        QVERIFY(pid);
        for (const QString &name : fresh)
            QVERIFY2(QFileInfo::exists(data.filePath(name)), qPrintable(name));
        for (const QString &name : old)
            QVERIFY2(!QFileInfo::exists(data.filePath(name)), qPrintable(name));
        QVERIFY(closeModule(driver, program, pid));
    }

    void consoleRefusesAShareWhoseLocksStayLocal_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("why");
        QTest::newRow("NFS without the lock manager") << "nfs fs:/office rw,vers=3,nolock,local_lock=all"
                                                      << "NFS mounted with nolock";
        QTest::newRow("NFS 4 with local locks") << "nfs4 fs:/office rw,vers=4.2,local_lock=all"
                                                << "NFS mounted with local_lock=all";
        QTest::newRow("SMB without byte-range locks") << "cifs //fs/office rw,vers=3.1.1,nobrl"
                                                      << "SMB mounted with nobrl";
        QTest::newRow("sshfs") << "fuse.sshfs me@fs:/office rw"
                               << "sshfs, which does not pass locks to the server";
        QTest::newRow("NFS 4 with locking") << "nfs4 fs:/office rw,vers=4.2,local_lock=none"
                                            << "";
        QTest::newRow("SMB 3 with byte-range locks") << "cifs //fs/office rw,vers=3.1.1"
                                                     << "";
    }
    void consoleRefusesAShareWhoseLocksStayLocal()
    {
        QFETCH(QString, fileSystem);
        QFETCH(QString, why);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        QFile::remove(data.filePath(QStringLiteral("NetworkMonitor.net")));
        // The system's table as it would read with the data folder on that share.
        ztest::StandInMountTable table;
        QVERIFY(table.mount(folder, fileSystem));

        ztest::ProgramDriver driver;
        if (why.isEmpty()) {
            QProcess *console = nullptr;
            const qint64 pid = driver.startConsole(folder, &console);
            QVERIFY(pid);
            QCOMPARE(driver.command(pid, QStringLiteral("click 1")), QStringLiteral("ok"));
            QVERIFY(console->waitForFinished(ztest::Patience));
            QCOMPARE(driver.messages(), QStringList());
            return;
        }
        QProcess *console = driver.start(Console, folder);
        QVERIFY(console->waitForFinished(ztest::Patience));
        // Whoever started it learns from the exit status that nothing started.
        QVERIFY(console->exitCode() != 0);
        QCOMPARE(driver.messages().size(), 1);
        const QString message = driver.messages().constFirst();
        // Told as every reason the console cannot start.
        QVERIFY2(message.startsWith(QStringLiteral("Zenta Console\tZenta Console could not start.\\n")),
                 qPrintable(message));
        QVERIFY2(message.contains(why) && message.contains(folder)
                     && message.contains(QStringLiteral("cannot be started")),
                 qPrintable(message));
        // Nothing was written and no program can start.
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("NetworkMonitor.net"))));
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Missing);
    }

    // A data folder every account of the computer may read (a copy made
    // with "cp -r", a "chmod -R 755"): on this computer's own disk, where
    // the modes decide, no program uses it until the set-up has closed it
    // again; on a share the server decides.
    void folderOthersMayReadIsRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("stored"); // the office's group the set-up kept; empty: none
        QTest::newRow("console, own disk") << Console << "ext4 /dev/sda2 rw" << true << QString();
        QTest::newRow("photo program, own disk") << "ZentaPhoto"
                                                 << "ext4 /dev/sda2 rw" << true << QString();
        QTest::newRow("console, SMB share") << Console << "cifs //fs/office rw,vers=3.1.1" << false << QString();
        // Restored with "cp -r" by an account whose own group it now has:
        // the cure gives it back to the office's.
        QTest::newRow("console, a copy restored under another group")
            << Console << "ext4 /dev/sda2 rw" << true << "daemon";
    }
    void folderOthersMayReadIsRefused()
    {
        QFETCH(QString, program);
        QFETCH(QString, fileSystem);
        QFETCH(bool, refused);
        QFETCH(QString, stored);
        if (!stored.isEmpty() && (::geteuid() != 0 || !::getgrnam(qPrintable(stored))))
            QSKIP("another group is the superuser's to give");
        // A module's console: its block, held by another process.
        ztest::IsolatedRuntime runtime;
        ztest::HolderProcess holder;
        if (program != Console)
            QVERIFY(holder.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size));
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        QFile::remove(data.filePath(QStringLiteral("NetworkMonitor.net")));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        if (!stored.isEmpty())
            ztest::writeContent(QDir(folder).filePath(QLatin1String(zset::OfficeGroup::FileName)),
                                zset::OfficeGroup::text(stored), 0640);
        for (const char *database : {"ORVO_DataBase.mdb", "NET_DataBase.mdb"})
            QVERIFY(::chmod(QFile::encodeName(data.filePath(QLatin1String(database))).constData(), 0644) == 0);
        ztest::StandInMountTable table;
        QVERIFY(table.mount(folder, fileSystem));

        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        if (!refused) {
            QVERIFY(driver.startConsole(folder, &console));
            QCOMPARE(driver.messages(), QStringList());
            return;
        }
        QProcess *started = driver.start(program, folder);
        QVERIFY(started->waitForFinished(ztest::Patience));
        QVERIFY(started->exitCode() != 0);
        QCOMPARE(driver.messages().size(), 1);
        const QString message = driver.messages().constFirst();
        const QString setup = ztest::programPath(QStringLiteral("zenta-setup"));
        QVERIFY2(message.contains(QStringLiteral("The data folder %1 cannot be used: every account of this computer "
                                                 "may read and enter it (mode 0755), and read its databases ")
                                      .arg(folder))
                     && message.contains(QStringLiteral("ORVO_DataBase.mdb, NET_DataBase.mdb"))
                     && message.contains(QStringLiteral("with the set-up: %1 %2 --group %3 (see the administration "
                                                        "guide")
                                             .arg(QFileInfo(setup).canonicalFilePath(), folder,
                                                  stored.isEmpty() ? ztest::groupName(::getgid()) : stored)),
                 qPrintable(message));
        // Nothing was written.
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral("NetworkMonitor.net"))));
        if (program != Console)
            return;

        // The set-up closes it, given to the group named, and the console
        // starts.
        QProcess mend;
        QStringList arguments{folder, QStringLiteral("--no-prompt")};
        if (!stored.isEmpty())
            arguments << QStringLiteral("--group") << stored;
        mend.start(setup, arguments);
        QVERIFY(mend.waitForFinished(ztest::Patience));
        QCOMPARE(mend.exitCode(), 0);
        struct stat st
        {};
        QVERIFY(::stat(QFile::encodeName(folder).constData(), &st) == 0);
        QCOMPARE(ztest::groupName(st.st_gid), stored.isEmpty() ? ztest::groupName(::getgid()) : stored);
        QVERIFY(driver.startConsole(folder, &console));
        QCOMPARE(driver.messages().size(), 1);
    }

    // A data folder given to another group than the office's (a "chgrp -R",
    // a copy restored by another account) is used by no program, even by
    // an account in both groups: every member of the other group may read
    // it. The console names both groups, writes nothing, and starts once
    // the set-up has given the folder back.
    void folderOfAnotherGroupIsRefused()
    {
        if (::geteuid() != 0 || !::getgrnam("daemon"))
            QSKIP("another group is the superuser's to give");
        ztest::IsolatedRuntime runtime;
        QTemporaryDir top;
        const QString folder = QDir(top.path()).canonicalPath() + QStringLiteral("/data");
        const QString setup = QFileInfo(ztest::programPath(QStringLiteral("zenta-setup"))).canonicalFilePath();
        const QStringList arguments{folder, QStringLiteral("--no-prompt"), QStringLiteral("--group"),
                                    QStringLiteral("daemon")};
        QProcess made;
        made.start(setup, arguments);
        QVERIFY(made.waitForFinished(ztest::Patience));
        QCOMPARE(made.exitCode(), 0);
        QProcess chgrp;
        chgrp.start(QStringLiteral("chgrp"), {QStringLiteral("-R"), QStringLiteral("root"), folder});
        QVERIFY(chgrp.waitForFinished(ztest::Patience));
        QCOMPARE(chgrp.exitCode(), 0);
        ztest::StandInMountTable table;
        QVERIFY(table.mount(folder, QStringLiteral("ext4 /dev/sda2 rw")));
        const QStringList before = ztest::folderState(folder);

        ztest::ProgramDriver driver;
        QProcess *console = driver.start(Console, folder);
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(console->exitCode() != 0);
        QCOMPARE(driver.messages().size(), 1);
        const QString message = driver.messages().constFirst();
        QVERIFY2(message.contains(QStringLiteral("The data folder %1 cannot be used: it belongs to the group root, and "
                                                 "the office's group is daemon (")
                                      .arg(folder))
                     && message.contains(QStringLiteral("Have it given back to daemon with the set-up: %1 %2 --group "
                                                        "daemon.")
                                             .arg(setup, folder)),
                 qPrintable(message));
        QCOMPARE(ztest::folderState(folder), before);

        QProcess mend;
        mend.start(setup, arguments);
        QVERIFY(mend.waitForFinished(ztest::Patience));
        QCOMPARE(mend.exitCode(), 0);
        QVERIFY(driver.startConsole(folder));
        QCOMPARE(driver.messages().size(), 1);
    }

    // The console started in a folder that is no data folder (a home, an
    // empty folder, one whose set-up did not finish) writes nothing there,
    // says in which folder it was started and how to make a data folder
    // there or elsewhere, and ends with a failure status.
    void consoleInAFolderThatIsNoDataFolderWritesNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("told"); // %1 the folder, %2 the set-up command
        QTest::newRow("a home")
            << "home"
            << "It was started in %1, and it is no data folder: it holds .bashrc, .profile, .ssh, Documents.\nStart "
               "the console in the data folder, or make one with the set-up in a new or empty folder (one that holds "
               "other files never becomes one), such as %1/ZentaData: %2 %1/ZentaData --group GROUP, GROUP the "
               "office's group (see the administration guide, \"The first day\").";
        QTest::newRow("an empty folder")
            << "empty"
            << "It was started in %1, and it is no data folder yet: it is empty.\nMake one there with the set-up: %2 "
               "%1 --group GROUP, GROUP the office's group (see the administration guide, \"The first day\").";
        QTest::newRow("a set-up that did not finish")
            << "unfinished"
            << "It was started in %1, and it is no data folder yet: the set-up began to make one there and did not "
               "finish.\nRun it again: %2 %1 --group %3 (see the administration guide, \"The first day\").";
        // A data folder with a file of the note's name that no set-up wrote
        // for it: that file is told as the cause, with its cure.
        QTest::newRow("a file of the set-up's note's name")
            << "stray"
            << "It was started in %1, and it holds zenta-setup.unfinished, which is no note of the set-up of this "
               "folder.\nThe set-up did not write it for this folder, or any member of the office's group could "
               "have changed it since: remove that file and start the console again (see the administration guide, "
               "\"A run that fails, and one that was stopped\").";
    }
    void consoleInAFolderThatIsNoDataFolderWritesNothing()
    {
        QFETCH(QString, folder);
        QFETCH(QString, told);
        ztest::IsolatedRuntime runtime;
        QTemporaryDir top;
        const QString path = QDir(top.path()).canonicalPath() + QStringLiteral("/") + folder;
        QVERIFY(QDir().mkpath(path));
        if (folder == QLatin1String("home")) {
            for (const char *name : {".bashrc", ".profile", ".ssh/authorized_keys", "Documents/tax.pdf"})
                ztest::writeFile(QDir(path).filePath(QLatin1String(name)), QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0700) == 0);
        }
        if (folder == QLatin1String("stray")) {
            QProcess setup;
            setup.start(ztest::programPath(QStringLiteral("zenta-setup")), {path, QStringLiteral("--no-prompt")});
            QVERIFY(setup.waitForFinished(ztest::Patience));
            QCOMPARE(setup.exitCode(), 0);
            ztest::writeContent(QDir(path).filePath(QLatin1String(zshared::SetUpNote::FileName)),
                                "Zenta set-up unfinished\nfound empty 0777 4242\n", 0640);
        }
        if (folder == QLatin1String("unfinished")) {
            // As a set-up killed while it made the databases leaves it.
            QProcess setup;
            setup.start(ztest::programPath(QStringLiteral("zenta-setup")), {path, QStringLiteral("--no-prompt")});
            QVERIFY(setup.waitForFinished(ztest::Patience));
            QCOMPARE(setup.exitCode(), 0);
            struct stat st
            {};
            QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
            zshared::SetUpNote note;
            note.found = zshared::SetUpNote::Found::Empty;
            note.group = ::getgid();
            QFile file(QDir(path).filePath(QLatin1String(zshared::SetUpNote::FileName)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(note.text(st.st_dev, st.st_ino));
            file.close();
            QVERIFY(QFile::resize(QDir(path).filePath(QStringLiteral("Scheduler_DataBase.mdb")), 0));
        }
        const QStringList before = ztest::folderState(path);

        ztest::ProgramDriver driver;
        QProcess *console = driver.start(Console, path);
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(console->exitCode() != 0);
        QCOMPARE(driver.messages().size(), 1);
        const QString setup = QFileInfo(ztest::programPath(QStringLiteral("zenta-setup"))).canonicalFilePath();
        const QString expected =
            QStringLiteral("Zenta Console\tZenta Console could not start.\n")
            + QString(told).replace(QStringLiteral("%3"), ztest::groupName(::getgid())).arg(path, setup);
        QCOMPARE(driver.messages().constFirst(), QString(expected).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
        QCOMPARE(ztest::folderState(path), before);
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Missing);
    }
};

ZENTA_TEST_MAIN(tst_SharedFolder)
#include "tst_sharedfolder.moc"
