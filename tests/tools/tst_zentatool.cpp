// tools/zenta as a new office runs it: "start" builds what it starts (the
// console, the four programs it starts and the set-up), makes the data
// folder for the office's group and starts the console there. Run here with
// stand-ins for the package manager, CMake and the programs, which note what
// they were asked.

#include "tests/support/FolderState.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A checkout's tools/zenta run with stand-ins: every package installed, a
// build folder configured before, a CMake that notes its arguments and the
// job count it was given in its environment and "builds" the set-up and the
// console as programs that note theirs (a given set-up program, the real
// one say, is run after the note), a CTest that notes its own.
class ToolRun
{
public:
    explicit ToolRun(const QString &setupProgram = QString())
    {
        QVERIFY(QDir().mkpath(tools()) && QDir().mkpath(build() + QStringLiteral("/bin")));
        ztest::writeFile(build() + QStringLiteral("/CMakeCache.txt"));
        ztest::writeScript(tools() + QStringLiteral("/dpkg-query"), QStringLiteral("printf 'install ok installed'"));
        ztest::writeScript(tools() + QStringLiteral("/apt-get"),
                           QStringLiteral("echo \"apt-get $*\" >> '%1'").arg(log()));
        const QString then = setupProgram.isEmpty() ? QString() : QStringLiteral("exec '%1' \"$@\"").arg(setupProgram);
        ztest::writeScript(tools() + QStringLiteral("/make-setup"),
                           QStringLiteral("cat > \"$1\" <<'END'\n#!/bin/sh\necho \"zenta-setup $* in $(pwd)\" >> "
                                          "'%1'\n%2\nEND\nchmod +x \"$1\"")
                               .arg(log(), then));
        ztest::writeScript(tools() + QStringLiteral("/make-console"),
                           QStringLiteral("cat > \"$1\" <<'END'\n#!/bin/sh\necho \"Zenta_Console $* in $(pwd)\" >> "
                                          "'%1'\nEND\nchmod +x \"$1\"")
                               .arg(log()));
        ztest::writeScript(tools() + QStringLiteral("/cmake"),
                           QStringLiteral("echo \"cmake $* (jobs ${CMAKE_BUILD_PARALLEL_LEVEL:-unset})\" >> '%1'\n"
                                          "'%2/make-setup' '%3/bin/zenta-setup'\n"
                                          "'%2/make-console' '%3/bin/Zenta_Console'")
                               .arg(log(), tools(), build()));
        ztest::writeScript(
            tools() + QStringLiteral("/ctest"),
            QStringLiteral("echo \"ctest $* (jobs ${CTEST_PARALLEL_LEVEL:-unset})\" >> '%1'").arg(log()));
    }

    QString tools() const { return m_work.filePath(QStringLiteral("stand-ins")); }
    QString build() const { return m_work.filePath(QStringLiteral("build")); }
    QString log() const { return m_work.filePath(QStringLiteral("log")); }
    QString home() const { return m_work.filePath(QStringLiteral("home")); }

    // Runs tools/zenta with these arguments and these variables besides
    // the caller's (a null value: the variable unset); its exit code, -1
    // when it did not end. The console it starts needs no display.
    int run(const QStringList &arguments, const QMap<QString, QString> &variables = {})
    {
        QProcess zenta;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PATH"), tools() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("ZENTA_BUILD_DIR"), build());
        // The real set-up tells the desktop of profile files: this run's own.
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
        env.remove(QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL"));
        env.remove(QStringLiteral("CTEST_PARALLEL_LEVEL"));
        env.remove(QStringLiteral("DEBIAN_FRONTEND"));
        for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
            if (it.value().isNull())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        zenta.setProcessEnvironment(env);
        zenta.start(QStringLiteral("bash"),
                    QStringList{QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("tools/zenta"))}
                        + arguments);
        if (!zenta.waitForFinished(ztest::Patience))
            return -1;
        m_told = QString::fromUtf8(zenta.readAllStandardError());
        m_said = QString::fromUtf8(zenta.readAllStandardOutput());
        return zenta.exitCode();
    }

    QStringList lines() const { return readAll(log()).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // What the run wrote on its standard error, and on its standard output.
    QString told() const { return m_told; }
    QString said() const { return m_said; }

private:
    QTemporaryDir m_work;
    QString m_told;
    QString m_said;
};

// How many test jobs the memory available now holds, at the room tools/zenta
// gives each (a test, the programs and the X server it starts).
int testJobsTheMemoryHolds()
{
    constexpr int JobMiB = 300;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : meminfo.readAll().split('\n'))
        if (line.startsWith("MemAvailable:"))
            return int(line.mid(13).trimmed().split(' ').first().toLongLong() / 1024 / JobMiB);
    return 0;
}

// Whether the account "nobody", in this group only, may enter and list the folder.
bool otherAccountEnters(const QString &folder, gid_t group)
{
    QProcess other;
    other.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=%1").arg(group),
                                            QStringLiteral("--clear-groups"), QStringLiteral("ls"), folder});
    return other.waitForFinished(ztest::Patience) && other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0
           && other.readAllStandardOutput().contains("ORVO_DataBase.mdb");
}

} // namespace

class tst_ZentaTool : public QObject
{
    Q_OBJECT

private slots:
    void startBuildsOnlyWhatItStarts()
    {
        ToolRun tool;
        QTemporaryDir work;
        const QString data = QDir(work.path()).filePath(QStringLiteral("Office Data"));
        QVERIFY(QDir().mkpath(data));
        QCOMPARE(tool.run({QStringLiteral("start"), data}), 0);

        const QStringList lines = tool.lines();
        QCOMPARE(lines.size(), 3);
        // One build of the six programs, and nothing else.
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("cmake --build %1 ").arg(tool.build())),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(0).contains(QStringLiteral(
                     " --target Zenta_Console Zenta ZentaAppointment Zenta_Marketing ZentaPhoto zenta-setup ")),
                 qPrintable(lines.at(0)));
        // The set-up makes the data folder, then the console starts in it.
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("zenta-setup %1 in ").arg(data)), qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), QStringLiteral("Zenta_Console  in %1").arg(QDir(data).canonicalPath()));
    }

    // A set-up that made the folder and its passwords, then failed (the
    // desktop's files it could not install): the passwords it printed are
    // shown all the same, the start ends with its status and starts no
    // console.
    void startShowsThePasswordsOfASetUpThatFailedAfterThem()
    {
        QTemporaryDir work;
        const QString setup = work.filePath(QStringLiteral("failing-setup"));
        ztest::writeScript(setup, QStringLiteral("echo 'Data folder ready: '\"$1\"\n"
                                                 "echo 'Administrator log-in name: admin, password: Xy7-made-up'\n"
                                                 "echo 'zenta-setup: the desktop was not told' >&2\n"
                                                 "exit 1"));
        ToolRun tool(setup);
        const QString data = work.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        QCOMPARE(tool.run({QStringLiteral("start"), data}), 1);
        QVERIFY2(tool.said().contains(QStringLiteral("Administrator log-in name: admin, password: Xy7-made-up")),
                 qPrintable(tool.said()));
        QVERIFY2(tool.told().contains(QStringLiteral("the desktop was not told")), qPrintable(tool.told()));
        for (const QString &line : tool.lines())
            QVERIFY2(!line.startsWith(QStringLiteral("Zenta_Console")), qPrintable(line));
    }

    // The user's job count is CMake's and CTest's own variable; without it
    // the build runs as many jobs as processors, the tests (which mostly
    // wait) three a processor, as many as the memory available holds
    // (%TESTJOBS).
    void buildHonoursTheJobCount_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // the first line noted
        // As many as the computer gives this user, as nproc tells.
        QProcess nproc;
        nproc.start(QStringLiteral("nproc"), QStringList());
        QVERIFY(nproc.waitForFinished(ztest::Patience));
        const QString all = QString::fromLatin1(nproc.readAllStandardOutput()).trimmed();
        const QString programs = QStringLiteral(
            "Zenta_Console Zenta ZentaAppointment Zenta_Marketing ZentaPhoto zenta-setup");
        QTest::newRow("start, no count")
            << QStringList{QStringLiteral("start")} << QString() << QString()
            << QStringLiteral("cmake --build %BUILD --parallel %1 --target %2 (jobs unset)").arg(all, programs);
        QTest::newRow("start, the user's count")
            << QStringList{QStringLiteral("start")} << QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL")
            << QStringLiteral("2") << QStringLiteral("cmake --build %BUILD --target %1 (jobs 2)").arg(programs);
        // The administrator's build for every account: the programs, and
        // nothing is made or started.
        QTest::newRow("build, no count")
            << QStringList{QStringLiteral("build")} << QString() << QString()
            << QStringLiteral("cmake --build %BUILD --parallel %1 --target %2 (jobs unset)").arg(all, programs);
        QTest::newRow("build, the user's count")
            << QStringList{QStringLiteral("build")} << QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL")
            << QStringLiteral("2") << QStringLiteral("cmake --build %BUILD --target %1 (jobs 2)").arg(programs);
        QTest::newRow("test, no count") << QStringList{QStringLiteral("test")} << QString() << QString()
                                        << QStringLiteral("cmake --build %BUILD --parallel %1 (jobs unset)").arg(all);
        QTest::newRow("test, the user's count")
            << QStringList{QStringLiteral("test")} << QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL")
            << QStringLiteral("3") << QStringLiteral("cmake --build %BUILD (jobs 3)");
        QTest::newRow("test, the user's test count")
            << QStringList{QStringLiteral("test"), QStringLiteral("-R"), QStringLiteral("tst_x")}
            << QStringLiteral("CTEST_PARALLEL_LEVEL") << QStringLiteral("2")
            << QStringLiteral(
                   "cmake --build %BUILD --parallel %1 (jobs unset)\nctest --output-on-failure -R tst_x (jobs 2)")
                   .arg(all);
        QTest::newRow("test, no test count")
            << QStringList{QStringLiteral("test")} << QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL")
            << QStringLiteral("3")
            << QStringLiteral("cmake --build %BUILD (jobs 3)\nctest --output-on-failure --parallel %TESTJOBS (jobs unset)");
    }
    void buildHonoursTheJobCount()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        ToolRun tool;
        QTemporaryDir data;
        if (arguments.first() == QLatin1String("start"))
            arguments << data.path();
        QMap<QString, QString> variables;
        if (!variable.isEmpty())
            variables.insert(variable, value);
        const int roomBefore = testJobsTheMemoryHolds();
        QCOMPARE(tool.run(arguments, variables), 0);
        const int roomAfter = testJobsTheMemoryHolds();
        if (expected.contains(QLatin1String("%TESTJOBS"))) {
            // Three a processor, fewer where the memory available (read
            // before the run and after it) holds fewer.
            QProcess nproc;
            nproc.start(QStringLiteral("nproc"), QStringList());
            QVERIFY(nproc.waitForFinished(ztest::Patience));
            const int three = 3 * nproc.readAllStandardOutput().trimmed().toInt();
            QVERIFY(three >= 3);
            const QString line = tool.lines().value(1);
            const int jobs = line.section(QLatin1Char(' '), 3, 3).toInt();
            const int least = std::max(1, std::min(three, std::min(roomBefore, roomAfter)));
            const int most = std::max(1, std::min(three, std::max(roomBefore, roomAfter)));
            QVERIFY2(jobs >= least && jobs <= most, qPrintable(QStringLiteral("%1: not within %2 to %3 jobs")
                                                                   .arg(line)
                                                                   .arg(least)
                                                                   .arg(most)));
            expected.replace(QStringLiteral("%TESTJOBS"), QString::number(jobs));
        }
        const QStringList wanted = expected.replace(QStringLiteral("%BUILD"), tool.build()).split(QLatin1Char('\n'));
        QCOMPARE(tool.lines().mid(0, wanted.size()), wanted);
        if (arguments.first() == QLatin1String("build")) {
            QCOMPARE(tool.lines(), wanted);
            QVERIFY2(tool.said().startsWith(QStringLiteral("The programs are in %1/bin (").arg(tool.build())),
                     qPrintable(tool.said()));
        }
    }

    // Missing packages are installed by root itself, by another account
    // through sudo where the computer has it and lets the account use it;
    // else the run names them and the one command root runs to install
    // them, and stops before the build.
    void missingPackagesAreInstalledOrNamed_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("sudo"); // "none": the computer has none; "refuses", "allows"
        QTest::addColumn<QString>("why");  // what the run tells before the command; empty: it installs
        QTest::newRow("root") << true << QStringLiteral("none") << QString();
        QTest::newRow("an account sudo lets install") << false << QStringLiteral("allows") << QString();
        QTest::newRow("no sudo") << false << QStringLiteral("none") << QStringLiteral("this computer has no sudo");
        QTest::newRow("an account sudo refuses")
            << false << QStringLiteral("refuses") << QStringLiteral("sudo does not let office2 install them");
    }
    void missingPackagesAreInstalledOrNamed()
    {
        QFETCH(bool, root);
        QFETCH(QString, sudo);
        QFETCH(QString, why);
        ToolRun tool;
        // Two of the packages are missing.
        ztest::writeScript(tool.tools() + QStringLiteral("/dpkg-query"),
                           QStringLiteral("case \"$3\" in qpdf|msmtp) exit 1 ;; esac\nprintf 'install ok installed'"));
        ztest::writeScript(tool.tools() + QStringLiteral("/apt-get"),
                           QStringLiteral("echo \"apt-get $* (frontend ${DEBIAN_FRONTEND:-unset}, as $(id -un))\" >> "
                                          "'%1'")
                               .arg(tool.log()));
        ztest::writeScript(tool.tools() + QStringLiteral("/id"),
                           QStringLiteral("case \"$*\" in\n"
                                          "  -u) echo %1 ;;\n"
                                          "  -un) echo %2 ;;\n"
                                          "  *) exec /usr/bin/id \"$@\" ;;\n"
                                          "esac")
                               .arg(root ? 0 : 1001)
                               .arg(root ? QStringLiteral("root") : QStringLiteral("office2")));
        if (sudo == QLatin1String("allows"))
            // sudo passes on none of the caller's variables.
            ztest::writeScript(tool.tools() + QStringLiteral("/sudo"),
                               QStringLiteral("echo \"sudo $*\" >> '%1'\n"
                                              "[ \"$1\" = -v ] && exit 0\n"
                                              "exec env -u DEBIAN_FRONTEND PATH=\"$PATH\" \"$@\"")
                                   .arg(tool.log()));
        else if (sudo == QLatin1String("refuses"))
            ztest::writeScript(tool.tools() + QStringLiteral("/sudo"),
                               QStringLiteral("echo \"sudo $*\" >> '%1'\n"
                                              "echo 'Sorry, user office2 may not run sudo on this computer.' >&2\n"
                                              "exit 1")
                                   .arg(tool.log()));
        // The system's programs but sudo, where the computer has one.
        QTemporaryDir system;
        for (const QString &folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
            for (const QFileInfo &program : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
                if (program.fileName() != QLatin1String("sudo"))
                    QFile::link(program.absoluteFilePath(), system.filePath(program.fileName()));

        const int status = tool.run({QStringLiteral("build")},
                                    {{QStringLiteral("PATH"), tool.tools() + QLatin1Char(':') + system.path()}});
        QStringList wanted;
        if (sudo != QLatin1String("none"))
            wanted << QStringLiteral("sudo -v");
        if (why.isEmpty()) {
            const QString as = root ? QStringLiteral("root") : QStringLiteral("office2");
            const QString via = sudo == QLatin1String("allows") ? QStringLiteral("sudo ") : QString();
            if (!via.isEmpty())
                wanted << QStringLiteral("sudo apt-get update -qq");
            wanted << QStringLiteral("apt-get update -qq (frontend unset, as %1)").arg(as);
            if (!via.isEmpty())
                wanted << QStringLiteral(
                    "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qpdf msmtp");
            wanted << QStringLiteral(
                          "apt-get install -y -qq --no-install-recommends qpdf msmtp (frontend noninteractive, as %1)")
                          .arg(as);
        }
        const QStringList lines = tool.lines();
        QCOMPARE(lines.mid(0, wanted.size()), wanted);
        if (why.isEmpty()) {
            QCOMPARE(status, 0);
            // Then the build.
            QVERIFY2(lines.value(wanted.size()).startsWith(QStringLiteral("cmake --build ")),
                     qPrintable(lines.join(QLatin1Char('\n'))));
            return;
        }
        // Nothing installed or built; the packages and root's command named.
        QCOMPARE(status, 1);
        QCOMPARE(lines, wanted);
        QVERIFY2(tool.told().contains(QStringLiteral("zenta: these packages are missing: qpdf msmtp\n%1: have root "
                                                     "run\n    apt-get install --no-install-recommends qpdf msmtp\n"
                                                     "then run this again.\n")
                                          .arg(why)),
                 qPrintable(tool.told()));
        QCOMPARE(tool.said(), QString());
    }

    // The office's group goes to the set-up, which gives it the folder: another
    // account of that group enters it, one of another group does not. A
    // folder on the way that closes it to them is told.
    void startGivesTheFolderToTheGroup()
    {
        QString group = QStringLiteral("daemon");
        if (::getuid() != 0) {
            // Without the administrator's rights only a group of one's own.
            gid_t groups[64];
            const int n = ::getgroups(64, groups);
            if (n < 2)
                QSKIP("the user has only one group");
            group = QString::fromLocal8Bit(::getgrgid(groups[groups[0] == ::getgid() ? 1 : 0])->gr_name);
        }
        const struct group *office = ::getgrnam(group.toLocal8Bit().constData());
        QVERIFY(office);
        const gid_t officeGid = office->gr_gid;
        ToolRun tool(QDir(qEnvironmentVariable("ZENTA_BIN_DIR")).filePath(QStringLiteral("zenta-setup")));
        QTemporaryDir work; // closed to everyone else, as a home folder may be
        const QString data = QDir(work.path()).filePath(QStringLiteral("Office Data"));

        // A folder on the way that keeps the group's other accounts out is
        // told before anything is built or made.
        const QString full = QDir(QDir(work.path()).canonicalPath()).filePath(QStringLiteral("Office Data"));
        QCOMPARE(tool.run({QStringLiteral("start"), QStringLiteral("--group"), group, data}), 2);
        QVERIFY2(tool.told().contains(QStringLiteral("the other accounts of the group %1 cannot reach %2: they may not "
                                                     "pass %3 (mode 700)")
                                          .arg(group, full, QDir(work.path()).canonicalPath())),
                 qPrintable(tool.told()));
        QCOMPARE(tool.lines(), QStringList());
        QVERIFY(!QFileInfo::exists(data));

        // The way open to the group: the folder is made, and its accounts
        // enter it.
        QVERIFY(QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ExeGroup | QFile::ExeOther));
        QCOMPARE(tool.run({QStringLiteral("start"), QStringLiteral("--group"), group, data}), 0);
        QVERIFY2(tool.lines().value(1).startsWith(QStringLiteral("zenta-setup %1 --group %2 in ").arg(data, group)),
                 qPrintable(tool.lines().join(QLatin1Char('\n'))));
        struct stat st
        {};
        QCOMPARE(::stat(QFile::encodeName(data).constData(), &st), 0);
        QCOMPARE(st.st_gid, officeGid);
        QCOMPARE(int(st.st_mode & 07777), 02770);
        // It ends with the log-ins the set-up made, where the programs are
        // and that the console starts.
        const QStringList said = tool.said().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(said.size(), 7);
        QCOMPARE(said.at(0), QStringLiteral("Data folder ready: ") + data);
        QVERIFY2(said.at(1).startsWith(QStringLiteral("Administrator log-in name: admin, password: ")),
                 qPrintable(said.at(1)));
        QVERIFY2(said.at(2).startsWith(QStringLiteral("User log-in name: user, password: ")), qPrintable(said.at(2)));
        QVERIFY2(said.at(3).startsWith(QStringLiteral("Record-erase password: ")), qPrintable(said.at(3)));
        QCOMPARE(said.at(4), QStringLiteral("Passwords set: Administrator, User, Record-erase"));
        QVERIFY2(said.at(5).startsWith(QStringLiteral("The programs are in %1/bin (Zenta_Console, ").arg(tool.build())),
                 qPrintable(said.at(5)));
        QVERIFY2(said.at(6).startsWith(QStringLiteral("Starting the console in ") + data), qPrintable(said.at(6)));
        QVERIFY2(!tool.told().contains(QStringLiteral("cannot reach")), qPrintable(tool.told()));
        if (::getuid() != 0)
            return;
        QVERIFY(otherAccountEnters(data, officeGid));
        QVERIFY(!otherAccountEnters(data, 65534));

        // Without the option a re-run keeps the office's group: its
        // accounts still enter.
        QCOMPARE(tool.run({QStringLiteral("start"), data}), 0);
        QCOMPARE(::stat(QFile::encodeName(data).constData(), &st), 0);
        QCOMPARE(st.st_gid, officeGid);
        QVERIFY(otherAccountEnters(data, officeGid));
    }

    // What would stop the set-up once the programs are built is told before
    // the packages and the build, which take minutes, and nothing is made:
    // the office's group and this account's place in it, the folders on the
    // way (those the account may not pass, and those on which another
    // account may rename or replace what they hold) and the data folder's
    // own place. "DATA" stands for the data folder, "ABOVE" for the folder
    // it is made in, "ME" for the account
    // that runs it (the superuser's run: "nobody", see OrdinaryUser.h) and
    // "MYGROUP" for that account's group, which the folders it made have.
    void startRefusesBeforeTheBuild_data()
    {
        QTest::addColumn<bool>("ordinary");  // run as an ordinary account: its file modes bind
        QTest::addColumn<QString>("group");  // --group
        QTest::addColumn<QString>("listed"); // the group database lists the account in the group
        QTest::addColumn<QString>("place");  // what stands where the data folder is to be
        QTest::addColumn<QString>("told");
        const auto row = [](const char *name, bool ordinary, const char *group, const char *listed, const char *place,
                            const char *told) {
            QTest::newRow(name) << ordinary << QString::fromLatin1(group) << QString::fromLatin1(listed)
                                << QString::fromLatin1(place) << QString::fromLatin1(told);
        };
        row("no such group", false, "no-such-group-zenta", "", "new", "there is no group no-such-group-zenta");
        row("a group the account is not in", false, "daemon", "", "new",
            "office2 is not in the group daemon: have root add it (usermod -aG daemon office2), then log in again");
        row("a group added after the session began", false, "daemon", "daemon", "new",
            "office2 was added to the group daemon after this session began, which keeps the groups it began "
            "with: log out and in again");
        row("a file in the folder's place", false, "", "", "file",
            "DATA is not a folder: choose a new or empty folder");
        row("a folder of other files", false, "", "", "others",
            "DATA is not empty and holds no data folder (it holds .bashrc, letter.odt): choose a new or empty "
            "folder");
        row("a place the account may not make a folder in", true, "", "", "closed above",
            "DATA cannot be made: ME may not make a folder in ABOVE (owner ME, group MYGROUP, mode 0555): "
            "choose a place where ME may, or have ABOVE's owner make DATA and give it to ME");
        row("a folder the account may not write", true, "", "", "closed",
            "ME may not read and write the folder DATA (owner ME, group MYGROUP, mode 0555)");
        row("a folder on the way the account may not pass", true, "", "", "no way",
            "ME may not pass ABOVE (owner ME, group MYGROUP, mode 0600) on the way to DATA");
        row("a folder on the way every account may write", false, "", "", "open above",
            "DATA lies below ABOVE (owner ME, group MYGROUP, mode 0777), where every account may rename or replace "
            "DATA: close it (chmod o-w ABOVE)");
        // The console it would start at the end cannot start without one.
        row("no graphical session", false, "", "", "no display",
            "the console needs a graphical session, and this one has none (neither DISPLAY nor WAYLAND_DISPLAY is "
            "set)");
    }
    void startRefusesBeforeTheBuild()
    {
        QFETCH(bool, ordinary);
        QFETCH(QString, group);
        QFETCH(QString, listed);
        QFETCH(QString, place);
        QFETCH(QString, told);
        if (ordinary)
            ZTEST_AS_ORDINARY_USER();
        if (!group.isEmpty() && group != QLatin1String("no-such-group-zenta") && !::getgrnam(qPrintable(group)))
            QSKIP("no such group on this computer");
        ToolRun tool;
        if (!group.isEmpty())
            // An ordinary account of the office, whose session has its own
            // group only.
            ztest::writeScript(tool.tools() + QStringLiteral("/id"),
                               QStringLiteral("case \"$*\" in\n"
                                              "  -un) echo office2 ;;\n"
                                              "  -u) echo 1001 ;;\n"
                                              "  -G) echo 1001 ;;\n"
                                              "  '-Gn office2') echo office2 %1 ;;\n"
                                              "  *) exec /usr/bin/id \"$@\" ;;\n"
                                              "esac")
                                   .arg(listed));
        QTemporaryDir work;
        const QString top = QDir(work.path()).canonicalPath();
        const QString &above = top;
        QString data = QDir(top).filePath(QStringLiteral("Office Data"));
        const QByteArray aboveNative = QFile::encodeName(above);
        if (place == QLatin1String("file")) {
            ztest::writeFile(data);
        } else if (place == QLatin1String("others")) {
            ztest::writeContent(QDir(data).filePath(QStringLiteral(".bashrc")), "alias ll='ls -l'\n");
            ztest::writeContent(QDir(data).filePath(QStringLiteral("letter.odt")), "PK");
        } else if (place == QLatin1String("closed above")) {
            QCOMPARE(::chmod(aboveNative.constData(), 0555), 0);
        } else if (place == QLatin1String("closed")) {
            QVERIFY(QDir().mkpath(data));
            QCOMPARE(::chmod(QFile::encodeName(data).constData(), 0555), 0);
        } else if (place == QLatin1String("open above")) {
            QCOMPARE(::chmod(aboveNative.constData(), 0777), 0);
        } else if (place == QLatin1String("no way")) {
            data = QDir(top).filePath(QStringLiteral("sub/Office Data"));
            QCOMPARE(::chmod(aboveNative.constData(), 0600), 0);
        }
        QMap<QString, QString> variables;
        if (place == QLatin1String("no display")) {
            // Qt's own platform, which needs a display, and none.
            for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                variables.insert(QString::fromLatin1(name), QString());
        }
        const QStringList before = ztest::folderState(top);
        QStringList arguments{QStringLiteral("start")};
        if (!group.isEmpty())
            arguments << QStringLiteral("--group") << group;
        const int status = tool.run(arguments << data, variables);
        const QStringList after = ztest::folderState(top);
        ::chmod(aboveNative.constData(), 0700);
        QCOMPARE(status, 2);
        told.replace(QStringLiteral("ME"), ztest::accountName())
            .replace(QStringLiteral("MYGROUP"), ztest::groupName(::getegid()))
            .replace(QStringLiteral("DATA"), data)
            .replace(QStringLiteral("ABOVE"), above);
        QVERIFY2(tool.told().contains(told), qPrintable(tool.told()));
        // Nothing installed, built, run or made.
        QCOMPARE(tool.lines(), QStringList());
        QCOMPARE(after, before);
    }

    // The real console started where no display can be opened says so in
    // its own words and ends with a failure's status, in place of Qt's
    // abort and its advice to reinstall the program; it writes nothing in
    // the folder it was started in, nor in the temporary folder of a log-in
    // that made no session runtime folder.
    void theConsoleWithoutADisplaySaysSo_data()
    {
        QTest::addColumn<QString>("display"); // DISPLAY; empty: not set
        QTest::addColumn<QString>("told");
        QTest::newRow("no display") << QString()
                                    << QStringLiteral("Zenta_Console: the console needs a graphical session, and "
                                                      "this one has none (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        // A display of no server: the first number no X server of this
        // computer has taken (its socket and its lock are missing).
        int free = 600;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(free))
               || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(free)))
            ++free;
        const QString none = QStringLiteral(":%1").arg(free);
        QTest::newRow("a display that does not answer")
            << none
            << QStringLiteral("Zenta_Console: the console needs a graphical session, and the display it was given "
                              "could not be opened (DISPLAY %1, WAYLAND_DISPLAY not set)")
                   .arg(none);
    }
    void theConsoleWithoutADisplaySaysSo()
    {
        QFETCH(QString, display);
        QFETCH(QString, told);
        QTemporaryDir folder;
        QTemporaryDir temporary;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's own choice of platform, as a desktop's session makes it.
        for (const char *name :
             {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("TMPDIR"), temporary.path());
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess console;
        console.setProcessEnvironment(env);
        console.setWorkingDirectory(folder.path());
        console.start(QDir(qEnvironmentVariable("ZENTA_BIN_DIR")).filePath(QStringLiteral("Zenta_Console")),
                      QStringList());
        QVERIFY2(console.waitForFinished(ztest::Patience), "the console did not end");
        const QString said = QString::fromLocal8Bit(console.readAllStandardError());
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QVERIFY2(console.exitCode() == 1, qPrintable(said));
        QVERIFY2(said.contains(told), qPrintable(said));
        for (const QString &empty : {folder.path(), temporary.path()})
            QCOMPARE(QDir(empty).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                     QStringList());
    }
};

ZENTA_TEST_MAIN(tst_ZentaTool)
#include "tst_zentatool.moc"
