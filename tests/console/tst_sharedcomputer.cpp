// An office on a shared computer: two people, each with an account of their
// own in the office's group, logged in at once on one computer, each start
// the console in the one data folder and open one patient in the main
// program. Each console and its programs are a workstation of their own in
// the change-flag file, so what one saves reaches the other's screen at its
// next poll, with nothing typed there.

#include "platform/os/StationIdentity.h"
#include "setup/FolderAccess.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
        ztest::OtherAccount office1{firstUid, officeGid, {}, {}};
        ztest::OtherAccount office2{secondUid, secondGid, {officeGid}, {}};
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
};

ZENTA_TEST_MAIN(tst_SharedComputer)
#include "tst_sharedcomputer.moc"
