// The real console and module programs, started as an office starts them:
// the console in the data folder, the modules from its buttons.

#include "platform/os/Accounts.h"
#include "platform/os/StationIdentity.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/NetworkFlags.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using zshared::ReportRequestBlock;

static const QString kConsole = QStringLiteral("Zenta_Console");

static QString canonical(const QString &path)
{
    return QDir(path).canonicalPath();
}

static void killProcess(qint64 pid)
{
    ::kill(pid_t(pid), SIGKILL);
}

// Gone for good: its files are closed (and its locks dropped) once it is a
// zombie or has been collected.
static bool waitUntilGone(qint64 pid)
{
    return QTest::qWaitFor(
        [&] { return ztest::processGone(pid); },
        ztest::Patience);
}

// The kernel may close the last files of a killed program a moment after it
// has become a zombie (the final close of a mapped file is handed to a
// worker of its own), and its lock on the shared block stands until then: a
// module started at that moment still finds the console's block held.
static bool waitUntilBlockReleased()
{
    return QTest::qWaitFor(
        [] {
            ReportRequestBlock block;
            return block.open() == ReportRequestBlock::Result::Missing;
        },
        ztest::Patience);
}

// What a database or settings file of the folder looks like, to see that
// nothing was touched.
static QStringList folderState(const QString &folder)
{
    QStringList state;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        state << f.fileName() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ')
                     + f.lastModified().toString(Qt::ISODateWithMs);
    return state;
}

// The names, sizes and times of the entries of a folder given by the bytes
// of its path (whose name Qt may not be able to hold).
static QList<QByteArray> nativeState(const QByteArray &folder)
{
    QList<QByteArray> state;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return state;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st
        {};
        ::lstat((folder + '/' + name).constData(), &st);
        state << name + ' ' + QByteArray::number(qint64(st.st_size)) + ' '
                     + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
                     + QByteArray::number(qint64(st.st_mtim.tv_nsec));
    }
    ::closedir(dir);
    std::sort(state.begin(), state.end());
    return state;
}

class tst_Console : public QObject
{
    Q_OBJECT

private slots:
    void consoleStartsAModuleWithItsDataFolder()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = canonical(data.path());
        ztest::writeFile(data.filePath(QStringLiteral("update.ini")));
        ztest::writeFile(data.filePath(QStringLiteral("ZentaSetup.exe")));
        ztest::writeFile(data.filePath(QStringLiteral("ZentaSetup.exe.sig")));
        ztest::writeFile(data.filePath(QStringLiteral("ReportsHtml/old.htm")));
        ztest::writeFile(data.filePath(QStringLiteral("ReportsHtml/img/chart.png")), QFile::ReadOwner);
        for (const char *name : {"Temp", "Images", "ElectronicForms"})
            QDir(folder).rmdir(QLatin1String(name));

        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 consolePid = driver.startConsole(folder, &console);
        QVERIFY(consolePid);

        // The console has prepared the data folder.
        QVERIFY(!QFile::exists(data.filePath(QStringLiteral("update.ini"))));
        QVERIFY(!QFile::exists(data.filePath(QStringLiteral("ZentaSetup.exe"))));
        QVERIFY(!QFile::exists(data.filePath(QStringLiteral("ZentaSetup.exe.sig"))));
        for (const char *name : {"Temp", "Images", "ElectronicForms"})
            QVERIFY2(QFileInfo(data.filePath(QLatin1String(name))).isDir(), name);
        zshared::NetworkMonitorRecord flags;
        QCOMPARE(zshared::NetworkMonitorFile::read(folder, &flags), zshared::NetworkMonitorFile::Access::Done);
        QCOMPARE(QFileInfo(data.filePath(QStringLiteral("NetworkMonitor.net"))).size(), 7104);
        QCOMPARE(flags.version(), QStringLiteral("2007.1"));
        QCOMPARE(flags.stationId(0), zos::stationIdentity());
        {
            ReportRequestBlock block;
            QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
            QCOMPARE(block.dataFolder(), folder);
            QCOMPARE(block.closeRequest(), 0);
        }

        // The scheduler's button starts the scheduler in the console's folder.
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1001")), QStringLiteral("ok"));
        const qint64 scheduler = driver.waitForProgram(QStringLiteral("ZentaAppointment"));
        QVERIFY(scheduler);
        QVERIFY(ztest::runningProcesses(QStringLiteral("ZentaAppointment")).contains(scheduler));
        QCOMPARE(ztest::processFolder(scheduler), folder);

        // Close: the console ends and asks every module to close.
        QCOMPARE(driver.command(consolePid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QCOMPARE(console->exitCode(), 0);
        QVERIFY(ztest::runningProcesses(QStringLiteral("ZentaAppointment")).contains(scheduler));
        {
            ReportRequestBlock block;
            QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
            QCOMPARE(block.closeRequest(), 1);
            QCOMPARE(block.dataFolder(), folder);
        }
        // Its reports are gone, the folder stays.
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("ReportsHtml"))).isDir());
        QCOMPARE(QDir(data.filePath(QStringLiteral("ReportsHtml"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(driver.messages(), QStringList());

        // When the last holder dies, crash or not, the block is gone.
        killProcess(scheduler);
        QVERIFY(waitUntilGone(scheduler));
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Missing);
    }

    void moduleTakesTheDataFolderFromTheBlock()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        QTemporaryDir elsewhere;
        ztest::ProgramDriver driver;
        const qint64 consolePid = driver.startConsole(data.path());
        QVERIFY(consolePid);
        // Started from another folder, the photo program still works in the console's.
        driver.start(QStringLiteral("ZentaPhoto"), elsewhere.path());
        const qint64 photo = driver.waitForProgram(QStringLiteral("ZentaPhoto"));
        QVERIFY(photo);
        // The program connects to the driver before its start-up has moved it into the data folder.
        ZENTA_TRY_COMPARE(ztest::processFolder(photo), canonical(data.path()));

        // A stray Escape leaves the console alone; closing its window (the
        // desktop's close, Alt+F4) ends it and leaves the modules running.
        QCOMPARE(driver.command(consolePid, QStringLiteral("key Escape")), QStringLiteral("ok"));
        QTest::qWait(300);
        QVERIFY(ztest::runningProcesses(QStringLiteral("Zenta_Console")).contains(consolePid));
        QCOMPARE(driver.command(consolePid, QStringLiteral("close")), QStringLiteral("ok"));
        QVERIFY(waitUntilGone(consolePid));
        QVERIFY(ztest::runningProcesses(QStringLiteral("ZentaPhoto")).contains(photo));
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
        QCOMPARE(block.closeRequest(), 0);
    }

    void moduleWithoutConsoleShowsItsMessageAndEnds_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("module");
        QTest::newRow("main program") << QStringLiteral("Zenta") << QStringLiteral("Zenta");
        QTest::newRow("scheduler") << QStringLiteral("ZentaAppointment") << QStringLiteral("ZentaAppointment");
        QTest::newRow("marketing") << QStringLiteral("Zenta_Marketing") << QStringLiteral("ZentaMarketing");
        QTest::newRow("photo") << QStringLiteral("ZentaPhoto") << QStringLiteral("ZentaPhoto");
    }
    void moduleWithoutConsoleShowsItsMessageAndEnds()
    {
        QFETCH(QString, program);
        QFETCH(QString, module);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QStringList before = folderState(data.path());
        ztest::ProgramDriver driver;
        QProcess *p = driver.start(program, data.path());
        QVERIFY(p->waitForFinished(ztest::Patience));
        QCOMPARE(driver.messages().size(), 1);
        QVERIFY(driver.waitForMessage(
            module + QStringLiteral(" module cannot be started directly.\nPlease use ZentaConsole to start and stop this module.")));
        QVERIFY(p->exitCode() != 0);
        QCOMPARE(folderState(data.path()), before);
    }

    void moduleAfterTheConsoleCrashedShowsItsMessage()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        ztest::ProgramDriver driver;
        const qint64 consolePid = driver.startConsole(data.path());
        QVERIFY(consolePid);
        killProcess(consolePid);
        QVERIFY(waitUntilGone(consolePid));
        QVERIFY(waitUntilBlockReleased());
        QProcess *scheduler = driver.start(QStringLiteral("ZentaAppointment"), data.path());
        QVERIFY(scheduler->waitForFinished(ztest::Patience));
        QVERIFY(driver.waitForMessage(QStringLiteral(
            "ZentaAppointment module cannot be started directly.\nPlease use ZentaConsole to start and stop this module.")));
    }

    // A second start in the desktop session of the running console brings
    // that one to the front; one in another session of the same account (a
    // remote desktop beside the screen) is told where the console runs, as
    // the account's programs are one workstation and run in one session.
    // Neither touches a file.
    void secondConsoleHandsOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("first"); // XDG_SESSION_ID, DISPLAY
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("elsewhere"); // how the message names the first one's session; empty: none
        QTest::newRow("the same session") << QStringList{"3", ":0"} << QStringList{"3", ":0"} << QString();
        QTest::newRow("the same session, nothing known") << QStringList{"", ""} << QStringList{"", ""} << QString();
        QTest::newRow("a terminal without a display") << QStringList{"3", ":0"} << QStringList{"3", ""} << QString();
        QTest::newRow("a remote desktop of the account")
            << QStringList{"3", ":0"} << QStringList{"7", ":10"} << QStringLiteral("display :0");
        QTest::newRow("another log-in of the account without a display")
            << QStringList{"c2", ""} << QStringList{"c5", ""} << QStringLiteral("log-in session c2");
    }
    void secondConsoleHandsOverAndEnds()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, elsewhere);
        const QByteArray display = qgetenv("DISPLAY"), session = qgetenv("XDG_SESSION_ID");
        const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY"),
                   hadSession = qEnvironmentVariableIsSet("XDG_SESSION_ID");
        const auto enter = [](const QStringList &s) {
            qputenv("XDG_SESSION_ID", s.at(0).toUtf8());
            qputenv("DISPLAY", s.at(1).toUtf8());
        };
        const auto restore = qScopeGuard([&] {
            hadDisplay ? qputenv("DISPLAY", display) : qunsetenv("DISPLAY");
            hadSession ? qputenv("XDG_SESSION_ID", session) : qunsetenv("XDG_SESSION_ID");
        });
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        ztest::ProgramDriver driver;
        enter(first);
        const qint64 running = driver.startConsole(data.path());
        QVERIFY(running);
        const QString flagFile = data.filePath(QStringLiteral("NetworkMonitor.net"));
        const QDateTime written = QFileInfo(flagFile).lastModified();
        ztest::writeFile(data.filePath(QStringLiteral("update.ini")));

        enter(second);
        QProcess *later = driver.start(kConsole, data.path());
        QVERIFY(later->waitForFinished(ztest::Patience));
        // It touched no file; the first one runs on.
        QVERIFY(QFile::exists(data.filePath(QStringLiteral("update.ini"))));
        QCOMPARE(QFileInfo(flagFile).lastModified(), written);
        QVERIFY(ztest::runningProcesses(kConsole).contains(running));
        if (elsewhere.isEmpty()) {
            QCOMPARE(later->exitCode(), 0);
            QCOMPARE(driver.messages(), QStringList());
        } else {
            QCOMPARE(later->exitCode(), 1);
            QCOMPARE(
                driver.messages(),
                QStringList{QStringLiteral("Zenta Console\tZenta Console could not start.\\nIt already runs for the "
                                           "account %1 on this computer, in another desktop session (%2): the "
                                           "programs of one account on one computer are one workstation, and "
                                           "run in one session at a time.\\nUse them in that session, or end "
                                           "them there with the console's Close button and start the console "
                                           "here again.")
                                .arg(zos::userName(::getuid()), elsewhere)});
        }
        QCOMPARE(driver.command(running, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(waitUntilGone(running));
    }

    // The console and every program it runs are one workstation: a module
    // takes the identity the console registered, whatever it would take
    // itself (the adapters may have changed since the console started).
    void modulesAreTheConsolesWorkstation()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = canonical(data.path());
        const QString station = QStringLiteral("02:C0:11:22:33:44");
        ztest::ProgramDriver driver;
        qputenv("ZENTA_STATION_ID", station.toUtf8());
        const qint64 console = driver.startConsole(folder);
        qunsetenv("ZENTA_STATION_ID");
        QVERIFY(console);
        zshared::NetworkMonitorRecord flags;
        QCOMPARE(zshared::NetworkMonitorFile::read(folder, &flags), zshared::NetworkMonitorFile::Access::Done);
        QCOMPARE(flags.stationId(0), station);
        QVERIFY(station != zos::stationIdentity());
        // A change pending for the main program of the console's workstation.
        QCOMPARE(zshared::NetworkMonitorFile::raise(folder, station, {zshared::PatientChangeMain}, {}),
                 zshared::NetworkMonitorFile::Access::Done);

        // The main program, without an identity given, clears it as it starts.
        qputenv("ZENTA_LOGIN", (ztest::TestLogins::User + QLatin1Char(':') + ztest::TestLogins::UserPassword).toUtf8());
        driver.start(QStringLiteral("Zenta"), folder);
        qunsetenv("ZENTA_LOGIN");
        const qint64 main = driver.waitForProgram(QStringLiteral("Zenta"));
        QVERIFY(main);
        QVERIFY(driver.waitForTitle(main, QStringLiteral("Zenta (")));
        ZENTA_TRY_COMPARE(([&] {
                              QString flag;
                              zshared::NetworkMonitorFile::readFlag(folder, station, zshared::PatientChangeMain, &flag);
                              return flag;
                          }()),
                          QStringLiteral("0"));
        QCOMPARE(driver.command(console, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(waitUntilGone(console));
    }

    // Something in the place of the report pages' folder is no folder to
    // empty: the console tells it as it ends, the routine's line first and
    // why after it, and leaves the thing alone.
    void reportFolderInTheWayIsToldAtTheEnd()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString folder = canonical(data.path());
        QVERIFY(QDir(data.filePath(QStringLiteral("ReportsHtml"))).removeRecursively());
        ztest::writeFile(data.filePath(QStringLiteral("ReportsHtml")));
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("ReportsHtml"))).isFile());
        ztest::ProgramDriver driver;
        QProcess *console = nullptr;
        const qint64 pid = driver.startConsole(folder, &console);
        QVERIFY(pid);
        QCOMPARE(driver.messages(), QStringList());
        QCOMPARE(driver.command(pid, QStringLiteral("click 1")), QStringLiteral("ok"));
        QVERIFY(console->waitForFinished(ztest::Patience));
        QCOMPARE(console->exitCode(), 0);
        const QStringList told = driver.messages();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().section(QLatin1Char('\t'), 1),
                 QStringLiteral("Error in creating or emptying the report folder\\n\\n\"%1\" is a file, not a folder.")
                     .arg(QDir(folder).filePath(QStringLiteral("ReportsHtml"))));
        QVERIFY(QFileInfo(data.filePath(QStringLiteral("ReportsHtml"))).isFile());
    }

    void closeRequestOfAnEarlierConsoleIsCleared()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        // A module of an earlier console still holds the block, closed.
        ztest::HolderProcess oldModule;
        QVERIFY(oldModule.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size));
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Ok);
        block.setCloseRequest(1);
        block.setReportName(QStringLiteral("Schedule_OR"));

        ztest::ProgramDriver driver;
        const qint64 console = driver.startConsole(data.path());
        QVERIFY(console);
        ZENTA_TRY_COMPARE(block.dataFolder(), canonical(data.path()));
        QCOMPARE(block.closeRequest(), 0);
        QCOMPARE(block.reportName(), QStringLiteral("Schedule_OR"));
        QCOMPARE(driver.command(console, QStringLiteral("close")), QStringLiteral("ok"));
        QVERIFY(waitUntilGone(console));
    }

    // A workstation identity asked for that is no hardware address (an IP
    // address, say) is refused with a message: the program stops before
    // it joins the flag file as this machine in disguise.
    void identityThatIsNoHardwareAddressStopsTheProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("console");   // else a module of a running console
        QTest::newRow("console") << kConsole << true;
        QTest::newRow("main program") << QStringLiteral("Zenta") << false;
        QTest::newRow("scheduler") << QStringLiteral("ZentaAppointment") << false;
        QTest::newRow("photo") << QStringLiteral("ZentaPhoto") << false;
    }
    void identityThatIsNoHardwareAddressStopsTheProgram()
    {
        QFETCH(QString, program);
        QFETCH(bool, console);
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        ztest::HolderProcess runningConsole;
        if (!console)
            QVERIFY(runningConsole.holdBlock(QLatin1String(ReportRequestBlock::Name), ReportRequestBlock::Size));
        const QStringList before = folderState(data.path());
        qputenv("ZENTA_STATION_ID", "10.0.0.1");
        ztest::ProgramDriver driver;
        QProcess *p = driver.start(program, data.path());
        qunsetenv("ZENTA_STATION_ID");
        QVERIFY(p->waitForFinished(ztest::Patience));
        // Whoever started it (a desktop session, a script) learns that it
        // did not run.
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QVERIFY2(p->exitCode() != 0, qPrintable(QString::number(p->exitCode())));
        QCOMPARE(driver.messages().size(), 1);
        // The console tells it as every reason it cannot start.
        const QString refused = zshared::StationIdRefusedText(QStringLiteral("10.0.0.1"));
        QVERIFY(
            driver.waitForMessage(console ? QStringLiteral("Zenta Console could not start.\n") + refused : refused));
        QVERIFY(driver.messages().constFirst().contains(QStringLiteral("ZENTA_STATION_ID=\"10.0.0.1\" is not a hardware")));
        QCOMPARE(folderState(data.path()), before);
        if (console) {
            ReportRequestBlock block;
            QCOMPARE(block.open(), ReportRequestBlock::Result::Missing);
        }
    }

    // Whatever makes the start fail, no program is run in its place: not a
    // "ZentaClient.exe" a colleague put into the data folder (every office
    // account may write there), nor any other. The user is told what failed
    // and what to do, and whoever started the console learns from its exit
    // status that it did not run.
    void failedStartRunsNothingAndTells_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told");   // a part of the message
        QTest::addColumn<bool>("untouched"); // nothing written in the data folder
        QTest::newRow("runtime folder is a file") << "runtime file"
                                                  << "it is a file, not a folder" << true;
        QTest::newRow("runtime folder open to others") << "runtime open"
                                                       << "others may enter or change it (mode 0777" << true;
        // The session's runtime folder itself: whoever may write it may
        // rename the programs' folder in it while they run and put one of
        // their own in its place.
        QTest::newRow("runtime folder itself open to others")
            << "session open"
            << "the runtime folder XDG_RUNTIME_DIR names, and that folder cannot be used: others may enter or change "
               "it (mode 0777"
            << true;
        QTest::newRow("runtime folder of another user") << "session other"
                                                        << "the runtime folder of another user (user id " << true;
        QTest::newRow("shared block cannot be made")
            << "block folder"
            << "The block of memory the console shares with the other programs could not be made" << false;
        QTest::newRow("data folder path over 600 bytes")
            << "long path"
            << "bytes long, and the programs can open their databases only in a folder of at most 480 bytes" << true;
        QTest::newRow("data folder name not UTF-8") << "latin1 name"
                                                    << "no UTF-8 text" << true;
        // A home holding a copy of the main database alone: nothing of the
        // suite's is made beside its files, and the set-up is the cure.
        QTest::newRow("a home with the main database alone")
            << "home"
            << "it is no data folder: it lacks the suite's databases FTPdata_DataBase.mdb, NET_DataBase.mdb, "
               "ORVO_Photo_DataBase.mdb, Reports.mdb and 1 more (it holds .bashrc, ORVO_DataBase.mdb, ZentaClient, "
               "ZentaClient.exe).\\nStart the console in the data folder; where this folder is the office's data "
               "folder, have the set-up make what it lacks: "
            << true;
    }
    void failedStartRunsNothingAndTells()
    {
        QFETCH(QString, cause);
        QFETCH(QString, told);
        QFETCH(bool, untouched);
        ztest::IsolatedRuntime runtime;
        QTemporaryDir outer;
        QString folder = outer.filePath(QStringLiteral("data"));
        if (cause == QLatin1String("long path")) {
            while (QFile::encodeName(folder).size() < 600)
                folder += QLatin1Char('/') + QString(120, QChar(0x03A9));
        }
        QVERIFY(QDir().mkpath(folder));
        // Closed to others, as the set-up leaves a data folder, and holding
        // the suite's databases (a home: the main one alone, beside its own
        // files).
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
        {
            ztest::TestDataFolder data;
            const bool home = cause == QLatin1String("home");
            const QStringList databases = home ? QStringList{QStringLiteral("ORVO_DataBase.mdb")}
                                               : zshared::DataFolderPath::databaseFiles();
            for (const QString &name : databases)
                QVERIFY(QFile::copy(data.filePath(name), QDir(folder).filePath(name)));
            if (home)
                ztest::writeContent(QDir(folder).filePath(QStringLiteral(".bashrc")), "alias ll='ls -l'\n");
        }
        if (cause == QLatin1String("runtime file"))
            ztest::writeFile(QDir(runtime.path()).filePath(QStringLiteral("zenta")));
        if (cause == QLatin1String("runtime open")) {
            QVERIFY(QDir(runtime.path()).mkdir(QStringLiteral("zenta")));
            QVERIFY(::chmod(QFile::encodeName(QDir(runtime.path()).filePath(QStringLiteral("zenta"))).constData(), 0777)
                    == 0);
        }
        if (cause == QLatin1String("session open"))
            QCOMPARE(::chmod(QFile::encodeName(runtime.path()).constData(), 0777), 0);
        if (cause == QLatin1String("session other")) {
            // Another account's folder (made so by the superuser, as CI runs
            // the tests), closed to others as a session's own is.
            const struct passwd *other = ::getpwnam("nobody");
            if (::geteuid() != 0 || !other)
                QSKIP("making a folder another user's takes the superuser and an account \"nobody\"");
            QCOMPARE(::chown(QFile::encodeName(runtime.path()).constData(), other->pw_uid, other->pw_gid), 0);
        }
        if (cause == QLatin1String("block folder")) {
            // A folder where the block's file belongs, in a runtime folder
            // that is right.
            const QByteArray zenta = QFile::encodeName(QDir(runtime.path()).filePath(QStringLiteral("zenta")));
            QCOMPARE(::mkdir(zenta.constData(), 0700), 0);
            QCOMPARE(::mkdir((zenta + '/' + ReportRequestBlock::Name).constData(), 0700), 0);
        }

        // A colleague's program, named as the console once ran it on a
        // failed start, and the same without the ending.
        const QString ran = outer.filePath(QStringLiteral("ran"));
        for (const char *name : {"ZentaClient.exe", "ZentaClient"}) {
            const QString planted = ztest::writeScript(QDir(folder).filePath(QLatin1String(name)),
                                                       QStringLiteral("echo ran >> '%1'").arg(ran));
            QVERIFY(::chmod(QFile::encodeName(planted).constData(), 0755) == 0);
        }
        QByteArray nativeFolder = QFile::encodeName(folder);
        if (cause == QLatin1String("latin1 name")) {
            // A name given on a system of another character set: "Café" in
            // Latin-1, a byte that is no UTF-8.
            nativeFolder = QFile::encodeName(outer.path()) + "/Caf\xe9 Praxis";
            QCOMPARE(::rename(QFile::encodeName(folder).constData(), nativeFolder.constData()), 0);
        }
        // Back under a name Qt can remove.
        const auto renameBack = qScopeGuard([&] {
            if (nativeFolder != QFile::encodeName(folder))
                ::rename(nativeFolder.constData(), QFile::encodeName(folder).constData());
        });
        const QList<QByteArray> before = nativeState(nativeFolder);
        QVERIFY(before.size() >= 3);

        ztest::ProgramDriver driver;
        // Started in the folder by a shell, as a desktop starts it: the
        // shell reaches a folder of any name.
        auto *console = new QProcess(&driver);
        console->setProcessEnvironment(driver.environment());
        console->setProcessChannelMode(QProcess::ForwardedChannels);
        QString octal;
        for (const char byte : nativeFolder)
            octal += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
        console->start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("cd \"$(printf '%1')\" && exec \"$0\"").arg(octal),
                        ztest::programPath(kConsole)});
        QVERIFY(console->waitForFinished(ztest::Patience));
        QCOMPARE(console->exitStatus(), QProcess::NormalExit);
        QVERIFY2(console->exitCode() != 0, qPrintable(QString::number(console->exitCode())));
        // Nothing was run, and the user was told once, what and why.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(ran));
        const QStringList messages = driver.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.constFirst().startsWith(QStringLiteral("Zenta Console\tZenta Console could not start.\\n")),
                 qPrintable(messages.constFirst()));
        QVERIFY2(messages.constFirst().contains(told), qPrintable(messages.constFirst()));
        if (untouched)
            QCOMPARE(nativeState(nativeFolder), before);
        ReportRequestBlock block;
        QVERIFY(block.open() != ReportRequestBlock::Result::Ok);
    }

    void flagFileHeldElsewhereStopsTheConsole()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        const QString flagFile = data.filePath(QStringLiteral("NetworkMonitor.net"));
        ztest::writeFile(flagFile);
        ztest::HolderProcess otherWorkstation;
        QVERIFY(otherWorkstation.holdFile(flagFile));
        ztest::ProgramDriver driver;
        QProcess *console = driver.start(kConsole, data.path());
        QVERIFY(console->waitForFinished(ztest::Patience));
        QVERIFY(console->exitCode() != 0);
        // The file, and why, on a line of its own; no word of rights,
        // which are not the cause.
        QVERIFY(driver.waitForMessage(
            QStringLiteral("Failed to read or create setup files.\nAnother program or workstation is using \"%1\".")
                .arg(QDir::toNativeSeparators(QFileInfo(flagFile).absoluteFilePath()))));
        ReportRequestBlock block;
        QCOMPARE(block.open(), ReportRequestBlock::Result::Missing);
    }

    // The console whose picture is missing says it failed to start, and
    // whoever started it learns so from its exit status.
    void consoleWithoutItsPictureEndsWithFailure()
    {
        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        QVERIFY(QFile::remove(data.filePath(QStringLiteral("console_bkg.bmp"))));
        ztest::ProgramDriver driver;
        QProcess *console = driver.start(kConsole, data.path());
        QVERIFY(console->waitForFinished(ztest::Patience));
        QCOMPARE(console->exitStatus(), QProcess::NormalExit);
        QVERIFY2(console->exitCode() != 0, qPrintable(QString::number(console->exitCode())));
        QVERIFY(driver.waitForMessage(QStringLiteral(
            "ZentaConsole failed to start properly. \n Please reinstall the application and start again.")));
    }
};

ZENTA_TEST_MAIN(tst_Console)
#include "tst_console.moc"
