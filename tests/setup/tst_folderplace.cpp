// Where the data folder lies decides whether its path names one folder for
// a whole run: the set-up, the console and every module take the folder by
// its path again and again, so a path on which another account may rename
// or replace an entry (the data folder in the folder holding it, a folder
// above it, a link on the way) is refused before anything is read or
// written, naming the entry, who could change it and the cure.
//
// The rule through the real programs, one layout a row: the set-up on an
// empty folder there and again on a data folder there, the console started
// in it and a module handed its path. Then a member of the office's group
// who may rename such an entry exchanges it with a link to a folder of
// root's (renameat2's exchange, over and over) while root's set-up, console
// and a module start there: nothing of root's folder may be opened, read,
// written, re-owned, re-moded or removed (inotify on it), and every run
// shows the refusal. Generated from fixed seeds: how fast the member
// exchanges. ZENTA_RACE_ROUNDS=N runs N rounds a layout (seeds 41, 42, ...).

#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/AccessLists.h"
#include "tests/support/AsAccount.h"
#include "tests/support/FileWatch.h"
#include "tests/support/FolderState.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <new>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const QByteArray Passwords = "admin-password=Admin-pass1\nuser-password=Clerk-pass1\nerase-password=Erase-pass1\n";

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A folder's entry by its path: owner, group and mode set (-1: as it is).
bool setEntry(const QString &path, int mode, uid_t owner = uid_t(-1), gid_t group = gid_t(-1))
{
    const QByteArray native = QFile::encodeName(path);
    return (owner == uid_t(-1) && group == gid_t(-1) ? true : ::lchown(native.constData(), owner, group) == 0)
           && (mode < 0 || ::chmod(native.constData(), mode_t(mode)) == 0);
}

// The accounts (other than root and this one) whose own group it is or
// who were added to it.
bool othersIn(gid_t group)
{
    bool others = false;
    ::setpwent();
    while (const struct passwd *account = ::getpwent())
        others = others || (account->pw_gid == group && account->pw_uid != 0 && account->pw_uid != ::geteuid());
    ::endpwent();
    if (const struct group *g = ::getgrgid(group))
        for (char **name = g->gr_mem; name && *name; ++name)
            if (const struct passwd *account = ::getpwnam(*name))
                others = others || (account->pw_uid != 0 && account->pw_uid != ::geteuid());
    return others;
}

// Shared with the member's process: how many exchanges it made, and when
// to stop.
struct ExchangeCount
{
    std::atomic<quint64> exchanges{0};
    std::atomic<int> stop{0};
};

} // namespace

class tst_FolderPlace : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;
    QTemporaryDir m_work;
    QString m_template;    // a data folder the set-up made, copied for every row
    QString m_desktop;     // where root's set-up puts the desktop's files
    uid_t m_daemon = 0;    // an office account that owns folders of its own
    gid_t m_office = 0;    // the office's group in the race
    uid_t m_nobody = 0;    // the member, and an account with nothing of its own
    gid_t m_nogroup = 0;

    Run runSetup(const QStringList &arguments)
    {
        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), m_desktop);
        setup.setProcessEnvironment(env);
        setup.setWorkingDirectory(m_work.path());
        setup.start(ztest::programPath(QStringLiteral("zenta-setup")),
                    QStringList(arguments) << QStringLiteral("--passwords-from-stdin") << QStringLiteral("--admin-user")
                                           << QStringLiteral("Admin") << QStringLiteral("--user")
                                           << QStringLiteral("Clerk"));
        setup.write(Passwords);
        setup.closeWriteChannel();
        Run run;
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

    // A copy of the template data folder at path (made with the folders
    // above it), owned as the template.
    bool copyDataFolder(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), m_template, path});
        return copy.waitForFinished(ztest::Patience) && copy.exitCode() == 0;
    }

    // Waits until the process has ended; false when it went on.
    static bool ended(QProcess *process)
    {
        return QTest::qWaitFor([&] { return process->state() == QProcess::NotRunning; }, ztest::Patience);
    }

    // A module (the main program) started as the console starts it, with
    // the path in the shared block (held here), until it shows its log-in or
    // ends: its messages, and whether it came up.
    bool startModule(const QString &folder, QString *told)
    {
        zshared::ReportRequestBlock block;
        if (block.create(folder) != zshared::ReportRequestBlock::Result::Ok) {
            *told = QStringLiteral("the block could not be made: %1").arg(block.errorString());
            return false;
        }
        qunsetenv("ZENTA_LOGIN");
        ztest::ProgramDriver driver;
        QProcess *process = driver.start(QStringLiteral("Zenta"), m_work.path());
        bool up = false;
        (void)QTest::qWaitFor(
            [&] {
                const qint64 pid = driver.waitForProgram(QStringLiteral("Zenta"), 0);
                up = pid && driver.activeTitle(pid).startsWith(QLatin1String("Log In"));
                return up || process->state() == QProcess::NotRunning;
            },
            ztest::Patience);
        *told = driver.messages().join(QLatin1Char('\n'));
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(ztest::Patience);
        }
        return up;
    }

    // The console started in the folder (its working folder: the path,
    // or a folder held), until its dialog is up or it ended; closed as the
    // desktop ends it (SIGTERM, which runs its close) where it came up.
    bool startConsole(const QString &workingFolder, QString *told)
    {
        ztest::ProgramDriver driver;
        QProcess *process = nullptr;
        const qint64 pid = driver.startConsole(workingFolder, &process);
        if (pid) {
            process->terminate();
            if (!process->waitForFinished(ztest::Patience))
                process->kill();
        } else if (process && !ended(process)) {
            process->kill();
        }
        if (process)
            process->waitForFinished(ztest::Patience);
        *told = driver.messages().join(QLatin1Char('\n'));
        return pid != 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // Other accounts pass through to what the rows give them.
        QVERIFY(setEntry(m_work.path(), 0755));
        m_desktop = m_work.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(m_desktop));
        m_template = m_work.filePath(QStringLiteral("template"));
        const Run made = runSetup({m_template, QStringLiteral("--no-prompt")});
        QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));
        if (const struct passwd *account = ::getpwnam("daemon"))
            m_daemon = account->pw_uid;
        if (const struct passwd *account = ::getpwnam("nobody")) {
            m_nobody = account->pw_uid;
            m_nogroup = account->pw_gid;
        }
        if (const struct group *group = ::getgrnam("daemon"))
            m_office = group->gr_gid;
    }

    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    // One layout a row, below a folder of this account's: top/above/parent
    // holds the data folder Data. given: the path the set-up and the module
    // are handed, relative to top; refused: the entry the refusal names
    // (relative to top; empty where the layout is good) and cure a part of
    // its cure. The console is started in the folder itself (its current
    // folder has no link on the way): refusedHere tells whether its own
    // path is refused too.
    void theWayToTheDataFolder_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("cure");
        QTest::addColumn<bool>("refusedHere");
        QTest::addColumn<bool>("root"); // the layout gives entries to other accounts

        const QString data = QStringLiteral("above/parent/Data");
        // Good places.
        QTest::newRow("a folder only this account may change, as root's /srv or a home")
            << "plain" << data << QString() << QString() << false << false;
        QTest::newRow("the parent open to its group, which holds this account alone")
            << "own group" << data << QString() << QString() << false << false;
        QTest::newRow("a sticky parent every account may write, the folder this account's (as /tmp)")
            << "sticky" << data << QString() << QString() << false << false;
        QTest::newRow("an access control list entry that its mask keeps from writing")
            << "masked list" << data << QString() << QString() << false << false;
        QTest::newRow("a link of this account's on the way") << "own link" << QStringLiteral("link/parent/Data")
                                                             << QString() << QString() << false << false;
        // Places another account may change.
        QTest::newRow("the parent open to a group of other accounts")
            << "office group" << data << "above/parent" << "chmod g-w" << true << true;
        QTest::newRow("the parent open to every account")
            << "open" << data << "above/parent" << "chmod o-w" << true << false;
        QTest::newRow("a folder above the parent open to every account")
            << "open above" << data << "above" << "chmod o-w" << true << false;
        QTest::newRow("a sticky parent, the folder another account's")
            << "sticky, another's" << data << "above/parent" << "chown" << true << true;
        QTest::newRow("an access control list entry lets another account write the parent")
            << "list" << data << "above/parent" << "setfacl -x user:nobody" << true << false;
        QTest::newRow("the parent another account's")
            << "owner" << data << "above/parent" << "run this as daemon" << true << true;
        QTest::newRow("the parent of the account nobody of this computer")
            << "nobody's" << data << "above/parent" << "run this as nobody" << true << true;
        QTest::newRow("a link another account made on the way")
            << "member's link" << QStringLiteral("link/parent/Data") << "link" << "have root make the link" << false
            << true;
        QTest::newRow("a link of this account's in a folder every account may write")
            << "link in the open" << QStringLiteral("open/link/parent/Data") << "open" << "chmod o-w" << false
            << false;
        QTest::newRow("a link of this account's that leads through a folder every account may write")
            << "link into the open" << QStringLiteral("link/parent/Data") << "above" << "chmod o-w" << true << false;
    }
    void theWayToTheDataFolder()
    {
        QFETCH(QString, layout);
        QFETCH(QString, given);
        QFETCH(QString, refused);
        QFETCH(QString, cure);
        QFETCH(bool, refusedHere);
        QFETCH(bool, root);
        if (root && (::geteuid() != 0 || !m_daemon || !m_nobody || !m_office))
            QSKIP("giving a folder to another account (daemon, nobody) or to a group of other accounts is the "
                  "superuser's");
        QTemporaryDir topDir(m_work.filePath(QStringLiteral("row-XXXXXX")));
        QVERIFY(topDir.isValid());
        const QString top = QDir(topDir.path()).canonicalPath();
        QVERIFY(setEntry(top, 0755));
        const QString above = top + QStringLiteral("/above");
        const QString parent = above + QStringLiteral("/parent");
        const QString folder = parent + QStringLiteral("/Data");
        QVERIFY(copyDataFolder(folder));
        // An empty folder beside it, for the set-up's first day.
        const QString empty = parent + QStringLiteral("/New");
        QVERIFY(QDir().mkpath(empty));
        QVERIFY(setEntry(above, 0755) && setEntry(parent, 0755));

        const auto link = [&](const QString &name, const QString &target) {
            return QFile::link(target, top + QLatin1Char('/') + name);
        };
        if (layout == QLatin1String("own group")) {
            if (othersIn(::getegid()))
                QSKIP("this account's own group holds other accounts too");
            QVERIFY(setEntry(parent, 0775, uid_t(-1), ::getegid()));
        } else if (layout == QLatin1String("sticky")) {
            QVERIFY(setEntry(parent, 01777));
        } else if (layout == QLatin1String("masked list") || layout == QLatin1String("list")) {
            if (!m_nobody)
                QSKIP("needs the account nobody");
            const QByteArray mask = layout == QLatin1String("list") ? "rwx" : "r-x";
            if (!ztest::setAcl(parent, "user::rwx,group::r-x,other::r-x,user:" + QByteArray::number(m_nobody)
                                           + ":rwx,mask::" + mask))
                QSKIP("the temporary folder's file system keeps no access control lists");
        } else if (layout == QLatin1String("own link")) {
            QVERIFY(link(QStringLiteral("link"), above));
        } else if (layout == QLatin1String("office group")) {
            QVERIFY(setEntry(parent, 02775, uid_t(-1), m_office));
        } else if (layout == QLatin1String("open")) {
            QVERIFY(setEntry(parent, 0777));
        } else if (layout == QLatin1String("open above")) {
            QVERIFY(setEntry(above, 0777));
        } else if (layout == QLatin1String("sticky, another's")) {
            QVERIFY(setEntry(parent, 01777));
            QVERIFY(setEntry(folder, -1, m_daemon) && setEntry(empty, -1, m_daemon));
        } else if (layout == QLatin1String("owner")) {
            QVERIFY(setEntry(parent, -1, m_daemon, m_office));
        } else if (layout == QLatin1String("nobody's")) {
            QVERIFY(setEntry(parent, -1, m_nobody, m_nogroup));
        } else if (layout == QLatin1String("member's link")) {
            QVERIFY(link(QStringLiteral("link"), above));
            QVERIFY(setEntry(top + QStringLiteral("/link"), -1, m_nobody, m_nogroup));
        } else if (layout == QLatin1String("link in the open")) {
            QVERIFY(QDir().mkpath(top + QStringLiteral("/open")) && setEntry(top + QStringLiteral("/open"), 0777));
            QVERIFY(link(QStringLiteral("open/link"), above));
        } else if (layout == QLatin1String("link into the open")) {
            QVERIFY(link(QStringLiteral("link"), above));
            QVERIFY(setEntry(above, 0777));
        } else {
            QVERIFY(layout == QLatin1String("plain"));
        }
        const QString givenFolder = top + QLatin1Char('/') + given;
        const QString givenEmpty = givenFolder.left(givenFolder.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/New");
        const QString entry = top + QLatin1Char('/') + refused;
        const QStringList before = ztest::folderState(top);
        // The entry is named as the folder holding the one another account
        // may change ("... lies in /x/above (owner ..."), or as the link
        // another account made.
        const auto refusedFor = [&](const QString &told, const QString &named) {
            return told.contains(named)
                   && (told.contains(entry + QStringLiteral(" (owner ")) || told.contains(entry + QStringLiteral(", a link ")))
                   && told.contains(cure);
        };

        // The set-up on the first day, in an empty folder, and again on the
        // data folder.
        for (const QString &path : {givenEmpty, givenFolder}) {
            const Run run = runSetup({path, QStringLiteral("--no-prompt")});
            const QString said = run.out + run.err;
            if (refused.isEmpty()) {
                QVERIFY2(run.exitCode == 0 && run.out.startsWith(QStringLiteral("Data folder ready: ") + path),
                         qPrintable(said));
                continue;
            }
            QVERIFY2(run.exitCode == 2, qPrintable(said));
            QVERIFY2(refusedFor(run.err, QStringLiteral("zenta-setup: the data folder %1 ").arg(path)),
                     qPrintable(said));
            QVERIFY2(run.err.trimmed().endsWith(QLatin1String("Nothing was written.")), qPrintable(said));
            QVERIFY2(!said.contains(QLatin1String("Data folder ready")), qPrintable(said));
        }
        if (!refused.isEmpty()) {
            const QStringList after = ztest::folderState(top);
            QVERIFY2(after == before, qPrintable(ztest::stateDifference(before, after)));
        }

        // A module handed the path, as the console hands it.
        QString told;
        const bool moduleUp = startModule(givenFolder, &told);
        if (refused.isEmpty()) {
            QVERIFY2(moduleUp, qPrintable(told));
        } else {
            QVERIFY2(!moduleUp, qPrintable(told));
            QVERIFY2(refusedFor(told, QStringLiteral("The data folder %1 cannot be used: it ").arg(givenFolder)),
                     qPrintable(told));
        }

        // The console, started in the folder itself.
        const bool consoleUp = startConsole(folder, &told);
        if (!refusedHere) {
            QVERIFY2(consoleUp, qPrintable(told));
        } else {
            QVERIFY2(!consoleUp, qPrintable(told));
            QVERIFY2(refusedFor(told, QStringLiteral("Zenta Console could not start.\\nThe data folder %1 cannot be "
                                                     "used: it ")
                                          .arg(folder)),
                     qPrintable(told));
        }
        if (!refused.isEmpty() && refusedHere) {
            const QStringList after = ztest::folderState(top);
            QVERIFY2(after == before, qPrintable(ztest::stateDifference(before, after)));
        }
    }

    // A member of the office's group who may rename an entry on the way
    // exchanges it with a link to a folder of root's while root's set-up
    // (on a data folder, and on the first day on an empty folder), root's
    // console (started in the folder, then closed as the desktop ends it)
    // and a module handed the path start: every run is refused, and nothing
    // of root's folders is opened, read, written, re-owned, re-moded or
    // removed. The console is started where root stood before the member
    // began (its current folder held, whatever the member does with names),
    // as an administrator's shell stands in the folder.
    void aMemberExchangingTheWayReachesNothingOfRoots_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<quint32>("seed");
        const int rounds = qMax(1, qEnvironmentVariableIntValue("ZENTA_RACE_ROUNDS"));
        for (const char *layout : {"a parent root:office 2775 holding office1's folder",
                                   "a folder of the member's own holding root's folder",
                                   "a parent root:office 2775 holding a folder above root's folder"})
            for (int round = 0; round < rounds; ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, seed %2").arg(QLatin1String(layout)).arg(41 + round)))
                    << QString::fromLatin1(layout) << quint32(41 + round);
    }
    void aMemberExchangingTheWayReachesNothingOfRoots()
    {
        QFETCH(QString, layout);
        QFETCH(quint32, seed);
        if (::geteuid() != 0 || !m_daemon || !m_nobody || !m_office)
            QSKIP("the member (nobody in the group daemon) and folders of other accounts are the superuser's to "
                  "make");
        QTemporaryDir topDir(m_work.filePath(QStringLiteral("race-XXXXXX")));
        QVERIFY(topDir.isValid());
        const QString top = QDir(topDir.path()).canonicalPath();
        QVERIFY(setEntry(top, 0755));

        // Root's own: a data folder of root's alone, with a report only
        // root may read in its report folder, and an empty folder.
        const QString roots = top + QStringLiteral("/roots");
        QVERIFY(QDir().mkpath(roots) && setEntry(roots, 0700));
        QString rootData = roots + QStringLiteral("/Data");
        QString rootEmpty = roots + QStringLiteral("/New");
        // The folder the member may rename entries of, and what it exchanges.
        QString holder;
        QStringList names;
        QString data, fresh;
        if (layout.contains(QLatin1String("above root's folder"))) {
            holder = top + QStringLiteral("/office");
            const QString sub = holder + QStringLiteral("/sub");
            QVERIFY(copyDataFolder(sub + QStringLiteral("/Data")) && QDir().mkpath(sub + QStringLiteral("/New")));
            QVERIFY(setEntry(sub, 0755));
            names << QStringLiteral("sub");
            data = sub + QStringLiteral("/Data");
            fresh = sub + QStringLiteral("/New");
        } else {
            holder = top + (layout.contains(QLatin1String("member's own")) ? QStringLiteral("/home")
                                                                            : QStringLiteral("/office"));
            QVERIFY(copyDataFolder(holder + QStringLiteral("/Data")) && QDir().mkpath(holder + QStringLiteral("/New")));
            names << QStringLiteral("Data") << QStringLiteral("New");
            data = holder + QStringLiteral("/Data");
            fresh = holder + QStringLiteral("/New");
        }
        if (layout.contains(QLatin1String("member's own"))) {
            QVERIFY(setEntry(holder, 0755, m_nobody, m_nogroup));
        } else {
            QVERIFY(setEntry(holder, 02775, 0, m_office));
            if (layout.contains(QLatin1String("office1's")))
                QVERIFY(setEntry(data, -1, m_daemon, m_office) && setEntry(fresh, 02770, m_daemon, m_office));
        }
        QVERIFY(copyDataFolder(rootData) && QDir().mkpath(rootEmpty));
        QVERIFY(setEntry(rootData, 0700, 0, 0) && setEntry(rootEmpty, 0700, 0, 0));
        ztest::writeContent(rootData + QStringLiteral("/ReportsHtml/root-report.html"), "root's own\n", 0600);
        ztest::writeContent(rootData + QStringLiteral("/zenta-office.group"), "root\n", 0600);

        // The member's links, each to root's folder of the same name.
        QVERIFY(ztest::asAccount(m_nobody, m_nogroup, {m_nogroup, m_office}, [&] {
            for (const QString &name : std::as_const(names)) {
                const QString target = name == QLatin1String("sub") ? roots : roots + QLatin1Char('/') + name;
                if (::symlink(QFile::encodeName(target).constData(),
                              QFile::encodeName(holder + QLatin1Char('/') + name + QStringLiteral(".member")).constData())
                    != 0)
                    return false;
            }
            return true;
        }));

        // Where root's shell stands: the data folder, before the member began.
        const int held = ::open(QFile::encodeName(data).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(held >= 0);
        const auto closeHeld = qScopeGuard([held] { ::close(held); });

        const QStringList rootsBefore = ztest::folderState(roots);
        ztest::FileWatch watch;
        QVERIFY(watch.isValid());
        QVERIFY(watch.watchTree(roots));
        (void)watch.events();

        auto *count = static_cast<ExchangeCount *>(
            ::mmap(nullptr, sizeof(ExchangeCount), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        QVERIFY(count != MAP_FAILED);
        new (count) ExchangeCount;
        std::vector<QByteArray> entries, alternates;
        for (const QString &name : std::as_const(names)) {
            entries.push_back(QFile::encodeName(name));
            alternates.push_back(QFile::encodeName(name + QStringLiteral(".member")));
        }
        const QByteArray holderPath = QFile::encodeName(holder);
        const gid_t groups[] = {m_nogroup, m_office};
        // The member: only system calls after the fork.
        const pid_t member = ::fork();
        if (member == 0) {
            if (::setgroups(2, groups) != 0 || ::setgid(m_nogroup) != 0 || ::setuid(m_nobody) != 0)
                ::_exit(3);
            const int dir = ::open(holderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (dir < 0)
                ::_exit(4);
            quint32 state = seed * 2654435761u + 1;
            while (!count->stop.load()) {
                state = state * 1664525u + 1013904223u;
                const size_t i = (state >> 8) % entries.size();
                ::renameat2(dir, entries[i].constData(), dir, alternates[i].constData(), RENAME_EXCHANGE);
                count->exchanges.fetch_add(1);
                // Mostly a few milliseconds, so that a run's looks find one
                // thing and its next steps another; now and then at once.
                const long micros = (state >> 4) % 4 == 0 ? long((state >> 6) % 400) : long((state >> 6) % 8000);
                const struct timespec pause
                {
                    0, micros * 1000
                };
                ::nanosleep(&pause, nullptr);
            }
            ::_exit(0);
        }
        QVERIFY(member > 0);
        bool exchanging = true;
        const auto stopExchanging = [&] {
            if (!exchanging)
                return;
            exchanging = false;
            count->stop = 1;
            int status = 0;
            while (::waitpid(member, &status, 0) < 0 && errno == EINTR) {
            }
        };
        const auto stopped = qScopeGuard([&] {
            stopExchanging();
            ::munmap(count, sizeof(ExchangeCount));
        });
        QVERIFY(QTest::qWaitFor([&] { return count->exchanges.load() > 100; }, ztest::Patience));

        QStringList failures;
        constexpr int Starts = 3;
        const QString refusal = QStringLiteral(" may rename or replace ");
        for (int n = 0; n < Starts; ++n) {
            for (const QString &path : {data, fresh}) {
                const Run run = runSetup({path, QStringLiteral("--no-prompt"), QStringLiteral("--group"),
                                          QStringLiteral("daemon")});
                if (run.exitCode != 2 || !run.err.contains(QStringLiteral("zenta-setup: the data folder %1 ").arg(path))
                    || !run.err.contains(refusal) || run.out.contains(QLatin1String("Data folder ready")))
                    failures << QStringLiteral("the set-up on %1 (status %2): %3").arg(path).arg(run.exitCode).arg(run.out + run.err);
            }
            QString told;
            if (startConsole(QStringLiteral("/proc/self/fd/%1").arg(held), &told)
                || !told.contains(QLatin1String("Zenta Console could not start.")) || !told.contains(refusal))
                failures << QStringLiteral("the console: %1").arg(told);
            if (startModule(data, &told) || !told.contains(QStringLiteral("The data folder %1 cannot be used: it ").arg(data))
                || !told.contains(refusal))
                failures << QStringLiteral("the main program: %1").arg(told);
        }
        const quint64 exchanges = count->exchanges.load();
        stopExchanging();

        // What reached root's folders first: a failure's message is cut short.
        const QStringList events = watch.events();
        if (!events.isEmpty())
            failures.prepend(QStringLiteral("root's folders: %1").arg(events.join(QStringLiteral(", "))));
        const QStringList rootsAfter = ztest::folderState(roots);
        if (rootsAfter != rootsBefore)
            failures.prepend(QStringLiteral("changed in root's folders:\n%1")
                                 .arg(ztest::stateDifference(rootsBefore, rootsAfter)));
        qInfo("%s: %llu exchanges", qPrintable(layout), exchanges);
        for (const QString &failure : std::as_const(failures))
            qWarning("%s", qPrintable(failure));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n\n"))));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_FolderPlace test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_folderplace.moc"
