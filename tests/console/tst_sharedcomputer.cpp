// An office on a shared computer: two people, each with an account of their
// own in the office's group, logged in at once on one computer, each start
// the console in the one data folder and open one patient in the main
// program. Each console and its programs are a workstation of their own in
// the change-flag file, so what one saves reaches the other's screen at its
// next poll, with nothing typed there.

#include "platform/os/StationIdentity.h"
#include "setup/FolderAccess.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/support/AsAccount.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using ztest::TestLogins;

namespace {

const QString Console = QStringLiteral("Zenta_Console");
const QString Zenta = QStringLiteral("Zenta");
const QString Patient = QStringLiteral("SA000001");

// The main program's patient information screen: Occupation, Save.
constexpr int OccupationBox = 1049;
constexpr int SaveButton = 1052;
// The main view's selector of patients by identifier.
constexpr int ByIdSelector = 1092;

} // namespace

class tst_SharedComputer : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void twoAccountsAtOnceAreTwoWorkstations()
    {
        // office1 and office2: two accounts of the computer, the office's
        // group the first one's own and the second one's by usermod -aG.
        // (The system's answers are overwritten by the next question.)
        const struct passwd *account = ::getpwnam("daemon");
        const uid_t firstUid = account ? account->pw_uid : 0;
        account = ::getpwnam("nobody");
        const uid_t secondUid = account ? account->pw_uid : 0;
        const gid_t secondGid = account ? account->pw_gid : 0;
        const struct group *group = ::getgrnam("daemon");
        const gid_t officeGid = group ? group->gr_gid : 0;
        if (::geteuid() != 0 || !firstUid || !secondUid || !officeGid || ztest::OtherAccount::runner().isEmpty())
            QSKIP("the accounts daemon and nobody, the group daemon and setpriv (util-linux) are the superuser's");
        ztest::OtherAccount office1{firstUid, officeGid, {}, {}, true, {}};
        ztest::OtherAccount office2{secondUid, secondGid, {officeGid}, {}, true, {}};
        // The programs must be where every account may run them, as the
        // administrator's build is (a build in a home closed to others is not).
        for (const ztest::OtherAccount &account : {office1, office2}) {
            QProcess test;
            test.start(ztest::OtherAccount::runner(), account.runnerArguments()
                                                          << QStringLiteral("test") << QStringLiteral("-x")
                                                          << QFileInfo(ztest::programPath(Zenta)).absoluteFilePath());
            if (!test.waitForFinished(ztest::Patience) || test.exitCode() != 0)
                QSKIP(qPrintable(QStringLiteral("the account %1 cannot run the programs in %2")
                                     .arg(account.uid)
                                     .arg(QFileInfo(ztest::programPath(Zenta)).absolutePath())));
        }
        QTemporaryDir homes;
        QVERIFY(::chmod(QFile::encodeName(homes.path()).constData(), 0755) == 0);
        QVERIFY(office1.prepare(homes.path()));
        QVERIFY(office2.prepare(homes.path()));

        ztest::IsolatedRuntime runtime;
        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        const QString folder = QDir(data.path()).canonicalPath();
        const QString database = QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb"));
        ztest::sqlite(database, QStringLiteral("INSERT INTO PatientInformation (ID, LastName, FirstName, Occupation) "
                                               "VALUES ('SA000001', 'Smith', 'Anna', 'Teacher')"));
        // As the set-up leaves it for the office's group.
        QVERIFY(zsetup::restrictToOfficeGroup(folder, officeGid).failures.isEmpty());

        qunsetenv("ZENTA_STATION_ID");
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QVERIFY(driver.openToOtherAccounts());
        const auto ok = [&](qint64 pid, const QString &line) {
            return driver.command(pid, line) == QLatin1String("ok");
        };

        // Each starts the console, then the main program from its button.
        QList<qint64> programs;
        const auto startMain = [&](const ztest::OtherAccount &account) -> qint64 {
            QProcess *process = nullptr;
            const qint64 console = driver.startConsoleAs(account, folder, &process);
            if (!console)
                return 0;
            if (!ok(console, QStringLiteral("click 1005")))
                return 0;
            const qint64 main = driver.waitForNewProgram(Zenta, programs);
            programs << main;
            return main && driver.waitForTitle(main, QStringLiteral("Zenta (")) ? main : 0;
        };
        const qint64 main1 = startMain(office1);
        QVERIFY2(main1, qPrintable(driver.messages().join(QLatin1Char('\n'))));
        const qint64 main2 = startMain(office2);
        QVERIFY2(main2, qPrintable(driver.messages().join(QLatin1Char('\n'))));

        // Each account is a workstation of its own, in a slot of its own.
        const QString computer = zos::computerAddress();
        const QString station1 = zos::accountStation(computer, office1.uid);
        const QString station2 = zos::accountStation(computer, office2.uid);
        QVERIFY(station1 != station2);
        zshared::NetworkMonitorRecord flags;
        QCOMPARE(zshared::NetworkMonitorFile::read(folder, &flags), zshared::NetworkMonitorFile::Access::Done);
        QCOMPARE(flags.stationId(0), station1);
        QCOMPARE(flags.stationId(1), station2);
        QCOMPARE(flags.stationId(2), QString());

        // Both open the patient.
        for (qint64 pid : {main1, main2}) {
            QVERIFY(QTest::qWaitFor([&] { return ok(pid, QStringLiteral("set %1 currentIndex 0").arg(ByIdSelector)); },
                                    ztest::Patience));
            ZENTA_TRY_COMPARE(driver.command(pid, QStringLiteral("property %1 text").arg(OccupationBox)),
                              QStringLiteral("Teacher"));
        }

        // office1 changes the occupation and saves.
        QVERIFY(ok(main1, QStringLiteral("set %1 text Teacher and coach").arg(OccupationBox)));
        QVERIFY(ok(main1, QStringLiteral("click %1").arg(SaveButton)));
        ZENTA_TRY_COMPARE(ztest::sqlite(database, QStringLiteral("SELECT Occupation FROM PatientInformation")),
                          QStringLiteral("Teacher and coach"));

        // office2, with nothing typed, sees it after its program's poll.
        ZENTA_TRY_COMPARE(driver.command(main2, QStringLiteral("property %1 text").arg(OccupationBox)),
                          QStringLiteral("Teacher and coach"));
        QCOMPARE(driver.messages(), QStringList());
    }

    // A log-in that makes no runtime folder (XDG_RUNTIME_DIR not set), on a
    // computer whose temporary folder every account shares: an account
    // outside the office has made there, first, every name a program could
    // take (the folders each account's programs once kept what they share
    // in, as a folder of its own, a link to one, a file; the names Qt would
    // take), and made it again each round with another kind (a fixed seed).
    // root's and office1's consoles start all the same, with their modules,
    // each keeping what its programs share in its own home; a second
    // console of the same account finds the first and ends, told nothing;
    // the temporary folder holds what the outsider made, as it made it, and
    // nothing else. An account without a home it may write is told why its
    // console cannot start, in one message.
    void noAccountDecidesWhetherAConsoleStarts()
    {
        const struct passwd *account = ::getpwnam("daemon");
        const uid_t office1Uid = account ? account->pw_uid : 0;
        account = ::getpwnam("nobody");
        const uid_t outsiderUid = account ? account->pw_uid : 0;
        const gid_t outsiderGid = account ? account->pw_gid : 0;
        const struct group *group = ::getgrnam("daemon");
        const gid_t officeGid = group ? group->gr_gid : 0;
        if (::geteuid() != 0 || !office1Uid || !outsiderUid || !officeGid || ztest::OtherAccount::runner().isEmpty())
            QSKIP("the accounts daemon and nobody, the group daemon and setpriv (util-linux) are the superuser's");
        ztest::OtherAccount office1{office1Uid, officeGid, {}, {}, true, {}};
        {
            QProcess test;
            test.start(ztest::OtherAccount::runner(), office1.runnerArguments()
                                                          << QStringLiteral("test") << QStringLiteral("-x")
                                                          << QFileInfo(ztest::programPath(Zenta)).absoluteFilePath());
            if (!test.waitForFinished(ztest::Patience) || test.exitCode() != 0)
                QSKIP(qPrintable(QStringLiteral("the account %1 cannot run the programs in %2")
                                     .arg(office1.uid)
                                     .arg(QFileInfo(ztest::programPath(Zenta)).absolutePath())));
        }
        const quint32 seed = qEnvironmentVariableIsSet("ZENTA_TMP_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZENTA_TMP_SEED"))
                                 : 95;
        QRandomGenerator random(seed);
        QTemporaryDir top;
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
        // The computer's temporary folder, and root's home.
        const QString temporary = top.filePath(QStringLiteral("tmp"));
        const QString rootHome = top.filePath(QStringLiteral("root"));
        QVERIFY(::mkdir(QFile::encodeName(temporary).constData(), 01777) == 0
                && ::chmod(QFile::encodeName(temporary).constData(), 01777) == 0);
        QVERIFY(::mkdir(QFile::encodeName(rootHome).constData(), 0700) == 0);
        QVERIFY(office1.prepare(top.path()));
        office1.sessionRuntime = false;
        office1.temporaryFolder = temporary;

        QHash<QByteArray, std::optional<QByteArray>> previous;
        for (const char *name : {"XDG_RUNTIME_DIR", "HOME", "TMPDIR"})
            previous[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
        const auto restore = qScopeGuard([&] {
            for (auto it = previous.cbegin(); it != previous.cend(); ++it)
                it.value() ? qputenv(it.key().constData(), *it.value()) : qunsetenv(it.key().constData());
        });

        // What the outsider makes first: each name any of the accounts'
        // programs could take in the temporary folder, as a kind drawn.
        QStringList names;
        for (const uid_t uid : {uid_t(0), office1Uid})
            names << QStringLiteral("zenta-runtime-%1").arg(uid);
        for (const char *user : {"root", "daemon"})
            names << QStringLiteral("runtime-%1").arg(QLatin1String(user));
        const QByteArray outsiders = QFile::encodeName(temporary + QStringLiteral("/outsider's"));
        QStringList kinds;
        for (int i = 0; i < names.size(); ++i)
            kinds << QStringList{QStringLiteral("folder"), QStringLiteral("open folder"), QStringLiteral("link"),
                                 QStringLiteral("dangling link"), QStringLiteral("file")}
                         .at(int(random.bounded(5)));
        // The issue's own: root's a link, office1's the outsider's folder.
        if (seed == 95) {
            kinds[0] = QStringLiteral("link");
            kinds[1] = QStringLiteral("open folder");
        }
        QVERIFY(ztest::asAccount(outsiderUid, outsiderGid, {outsiderGid}, [&] {
            if (::mkdir(outsiders.constData(), 0777) != 0 || ::chmod(outsiders.constData(), 0777) != 0)
                return false;
            for (int i = 0; i < names.size(); ++i) {
                const QByteArray path = QFile::encodeName(temporary + QLatin1Char('/') + names.at(i));
                const QString &kind = kinds.at(i);
                bool made = false;
                if (kind == QLatin1String("folder"))
                    made = ::mkdir(path.constData(), 0700) == 0;
                else if (kind == QLatin1String("open folder"))
                    made = ::mkdir(path.constData(), 0777) == 0 && ::chmod(path.constData(), 0777) == 0
                           && ::mkdir((path + "/zenta").constData(), 0777) == 0
                           && ::chmod((path + "/zenta").constData(), 0777) == 0;
                else if (kind == QLatin1String("link"))
                    made = ::symlink(outsiders.constData(), path.constData()) == 0;
                else if (kind == QLatin1String("dangling link"))
                    made = ::symlink("/nonexistent/zenta", path.constData()) == 0;
                else
                    made = ::close(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666)) == 0;
                if (!made)
                    return false;
            }
            return true;
        }));
        const auto snapshot = [&] {
            QStringList out;
            QDirIterator it(temporary, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                struct stat st
                {};
                ::lstat(QFile::encodeName(path).constData(), &st);
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(path)
                           .arg(st.st_mode, 0, 8)
                           .arg(st.st_uid)
                           .arg(st.st_size)
                           .arg(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
            }
            out.sort();
            return out;
        };
        const QStringList made = snapshot();

        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        const QString folder = QDir(data.path()).canonicalPath();
        // A doctor, whom the scheduler asks for first.
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        QVERIFY(zsetup::restrictToOfficeGroup(folder, officeGid).failures.isEmpty());
        // The test's own folders where they were; the programs' session as
        // the log-in leaves it.
        ztest::ProgramDriver driver;
        QVERIFY(driver.openToOtherAccounts());
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", QFile::encodeName(rootHome));
        qputenv("TMPDIR", QFile::encodeName(temporary));
        qunsetenv("ZENTA_STATION_ID");
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        const auto ok = [&](qint64 pid, const QString &line) {
            return driver.command(pid, line) == QLatin1String("ok");
        };
        const QString told = QStringLiteral("seed %1: %2").arg(seed).arg(kinds.join(QStringLiteral(", ")));

        // root's console and every module.
        QProcess *rootConsole = nullptr;
        const qint64 rootPid = driver.startConsole(folder, &rootConsole);
        QVERIFY2(rootPid, qPrintable(told + QLatin1Char('\n') + driver.messages().join(QLatin1Char('\n'))));
        // Each module comes up with a window (the scheduler's first one, in
        // a home of its own, its set-up).
        const std::pair<int, QString> modules[] = {{1005, Zenta},
                                                   {1001, QStringLiteral("ZentaAppointment")},
                                                   {1002, QStringLiteral("ZentaPhoto")},
                                                   {1006, QStringLiteral("Zenta_Marketing")}};
        for (const auto &[button, program] : modules) {
            QVERIFY(ok(rootPid, QStringLiteral("click %1").arg(button)));
            const qint64 pid = driver.waitForProgram(program);
            QVERIFY2(pid, qPrintable(program + QLatin1Char('\n') + driver.messages().join(QLatin1Char('\n'))));
            ZENTA_TRY_VERIFY2(!driver.activeTitle(pid).isEmpty(), qPrintable(program));
        }
        // office1's console and main program.
        QProcess *office1Console = nullptr;
        const qint64 office1Pid = driver.startConsoleAs(office1, folder, &office1Console);
        QVERIFY2(office1Pid, qPrintable(told + QLatin1Char('\n') + driver.messages().join(QLatin1Char('\n'))));
        const QList<qint64> mains = driver.peersNamed(Zenta);
        QVERIFY(ok(office1Pid, QStringLiteral("click 1005")));
        const qint64 office1Main = driver.waitForNewProgram(Zenta, mains);
        QVERIFY(office1Main);
        QVERIFY(driver.waitForTitle(office1Main, QStringLiteral("Zenta (")));
        QVERIFY2(driver.messages().isEmpty(), qPrintable(driver.messages().join(QLatin1Char('\n'))));

        // A second console of each account finds the first one and ends.
        QProcess *again = driver.start(Console, folder);
        QVERIFY(again->waitForFinished(ztest::Patience));
        QCOMPARE(again->exitCode(), 0);
        again = driver.startAs(office1, Console, folder);
        QVERIFY(again->waitForFinished(ztest::Patience));
        QCOMPARE(again->exitCode(), 0);
        QCOMPARE(driver.messages(), QStringList());
        QCOMPARE(rootConsole->state(), QProcess::Running);
        QCOMPARE(office1Console->state(), QProcess::Running);

        // What the programs share is in each account's home, one folder for
        // this computer; the temporary folder holds the outsider's alone.
        for (const QString &home : {rootHome, office1.home}) {
            const QDir own(home + QStringLiteral("/.zenta-runtime"));
            const QStringList computers = own.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(computers.size(), 1);
            QVERIFY2(QFileInfo::exists(own.filePath(computers.first() + QStringLiteral("/Zenta_Console.instance"))),
                     qPrintable(home));
        }
        QVERIFY2(snapshot() == made, qPrintable(snapshot().join(QLatin1Char('\n')) + QStringLiteral("\n---\n")
                                                + made.join(QLatin1Char('\n'))));

        // office1 with a home it may not write: told, in one message.
        const QString closedHome = top.filePath(QStringLiteral("closed"));
        QVERIFY(::mkdir(QFile::encodeName(closedHome).constData(), 0755) == 0);
        ztest::OtherAccount homeless = office1;
        homeless.home = closedHome;
        const int before = int(driver.messages().size());
        QProcess *refused = driver.startAs(homeless, Console, folder);
        QVERIFY(refused->waitForFinished(ztest::Patience));
        QCOMPARE(refused->exitCode(), 1);
        const QStringList messages = driver.messages().mid(before);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("Zenta Console\tZenta Console could not start.\\n")),
                 qPrintable(messages.first()));
        for (const QString &part :
             {closedHome, QStringLiteral("XDG_RUNTIME_DIR is not set"),
              QStringLiteral("cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(EACCES))),
              QStringLiteral("ask your administrator for a home that only you may write"),
              QStringLiteral("start the console again")})
            QVERIFY2(messages.first().contains(part), qPrintable(messages.first()));

        QVERIFY(ok(rootPid, QStringLiteral("click 1")));
        QVERIFY(ok(office1Pid, QStringLiteral("click 1")));
        QVERIFY(rootConsole->waitForFinished(ztest::Patience));
        QVERIFY(office1Console->waitForFinished(ztest::Patience));
        QCOMPARE(rootConsole->exitCode(), 0);
        QCOMPARE(office1Console->exitCode(), 0);
        QCOMPARE(snapshot(), made);
    }
};

ZENTA_TEST_MAIN(tst_SharedComputer)
#include "tst_sharedcomputer.moc"
