// A member of the office's group swaps names of the data folder with links
// and second names of files outside it, over and over (renameat2's
// exchange, so that the name is never missing), while the console and
// every program start as root and while each one's log-in waits for typing,
// and after it. Whatever a program opened at a swapped name, one of two
// things stood there for it: the office's file, or the member's link or
// second name. The oracle after each round: nothing outside the folder was
// opened, read, written, re-owned, re-moded or removed (the outside files
// are watched themselves, whatever name reaches them), no file of the folder
// holds an outside file's bytes, and no program waited in the open of a
// FIFO.
//
// Generated from fixed seeds: which names are swapped, with what, and how
// fast. The statistics template the main program copies while its log-in
// waits is swapped in every round. ZENTA_RACE_ROUNDS=N runs N rounds
// (seeds 31, 32, 33, then 201, 202, ...); ZENTA_RACE_SEED=S the one round
// of that seed.

#include "platform/settings/InstallSettings.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "tests/support/AsAccount.h"
#include "tests/support/FileWatch.h"
#include "tests/support/FolderState.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const QString Passwords = QStringLiteral("admin-password=Admin-pass1\nuser-password=Clerk-pass1\n"
                                         "erase-password=Erase-pass1\n");
const QString InstallationId = QStringLiteral("MR0095");
const QString StatisticsTemplate = QStringLiteral("FTPdata_DataBase.mdb");

using Module = ztest::ConsoleModule;
const QList<Module> &modules() { return ztest::consoleModules(); }

// What the member keeps swapping with a name of the folder.
struct Swap
{
    enum Kind { LinkOut, SecondName, Fifo, FolderLink } kind = LinkOut;
    QString name;      // "FTPdata_DataBase.mdb", "PDFReport"
    QByteArray target; // the outside file or folder
    QString described() const
    {
        switch (kind) {
        case LinkOut:
            return name + QStringLiteral(" with a link to ") + QFile::decodeName(target);
        case SecondName:
            return name + QStringLiteral(" with a second name of ") + QFile::decodeName(target);
        case Fifo:
            return name + QStringLiteral(" with a FIFO");
        case FolderLink:
            return name + QStringLiteral(" with a link to the folder ") + QFile::decodeName(target);
        }
        return name;
    }
};

// Shared with the member's process: how many swaps it made, and when to stop.
struct SwapCount
{
    std::atomic<quint64> swaps{0};
    std::atomic<int> stop{0};
    std::atomic<int> go{1};
};

QByteArray alternate(const QString &name)
{
    return QFile::encodeName(name) + ".member";
}

} // namespace

class tst_MemberRaces : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;
    uid_t m_owner = 0;
    gid_t m_office = 0;
    uid_t m_member = 0;
    gid_t m_memberGroup = 0;
    QString m_setpriv;
    QString m_skip;

    struct Office
    {
        QTemporaryDir top;
        QString home;
        QString data;
        QString outside;
    };

    bool makeOffice(Office *office)
    {
        if (!office->top.isValid() || ::chmod(QFile::encodeName(office->top.path()).constData(), 0755) != 0)
            return false;
        office->home = office->top.filePath(QStringLiteral("home"));
        const QString officeFolder = office->top.filePath(QStringLiteral("office"));
        office->data = officeFolder + QStringLiteral("/Data");
        office->outside = office->top.filePath(QStringLiteral("outside"));
        for (const QString &folder : {office->home, office->data}) {
            if (!QDir().mkpath(folder) || ::chown(QFile::encodeName(folder).constData(), m_owner, m_office) != 0
                || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
                return false;
        }
        // The office's folder is root's, as /srv is, and the data folder in
        // it the owner's to set up: in a folder of the owner's own, the
        // owner could put a link in the data folder's place while root's
        // programs run, and they refuse such a place.
        if (::chmod(QFile::encodeName(officeFolder).constData(), 0755) != 0)
            return false;
        if (!QDir().mkpath(office->outside))
            return false;
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), office->home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), office->home);
        environment.insert(QStringLiteral("TMPDIR"), office->home);
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(office->home);
        run.start(m_setpriv,
                  {QStringLiteral("--reuid=%1").arg(m_owner), QStringLiteral("--regid=%1").arg(m_office),
                   QStringLiteral("--init-groups"), QStringLiteral("--"),
                   ztest::programPath(QStringLiteral("zenta-setup")), office->data, QStringLiteral("--group"),
                   QStringLiteral("daemon"), QStringLiteral("--passwords-from-stdin"), QStringLiteral("--admin-user"),
                   QStringLiteral("Admin"), QStringLiteral("--user"), QStringLiteral("Clerk")});
        run.write(Passwords.toUtf8());
        run.closeWriteChannel();
        if (!run.waitForFinished(ztest::Patience) || run.exitCode() != 0) {
            qWarning("%s", run.readAll().constData());
            return false;
        }
        ztest::sqlite(office->data + QStringLiteral("/ORVO_DataBase.mdb"),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann'); "
                                     "INSERT INTO PatientInformation (ID, LastName) VALUES ('SM000001', 'Smith')"));
        const QString settings = QDir(office->data).filePath(QLatin1String(zset::InstallSettings::FileName));
        zset::InstallSettings(office->data)
            .setValue(QLatin1String(zset::InstallSettings::KeyInstallationId), InstallationId);
        return ::chown(QFile::encodeName(settings).constData(), m_owner, m_office) == 0
               && ::chmod(QFile::encodeName(settings).constData(), 0660) == 0;
    }

    // The member's process: swaps each name with its alternate until told
    // to stop, pausing a random few hundred microseconds between swaps.
    // Only system calls after the fork.
    pid_t startSwapping(const Office &office, const std::vector<Swap> &swaps, quint32 seed, SwapCount *count)
    {
        std::vector<QByteArray> names, alternates;
        for (const Swap &swap : swaps) {
            names.push_back(QFile::encodeName(swap.name));
            alternates.push_back(alternate(swap.name));
        }
        const QByteArray folder = QFile::encodeName(office.data);
        const gid_t groups[] = {m_memberGroup, m_office};
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        if (::setgroups(2, groups) != 0 || ::setgid(m_memberGroup) != 0 || ::setuid(m_member) != 0)
            ::_exit(3);
        const int dir = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            ::_exit(4);
        quint32 state = seed * 2654435761u + 1;
        const struct timespec held
        {
            0, 1000000
        };
        while (!count->stop.load()) {
            if (!count->go.load()) {
                ::nanosleep(&held, nullptr);
                continue;
            }
            state = state * 1664525u + 1013904223u;
            const size_t i = (state >> 8) % names.size();
            const char *name = names[i].constData();
            const char *other = alternates[i].constData();
            if (::renameat2(dir, name, dir, other, RENAME_EXCHANGE) != 0 && errno == ENOENT)
                ::renameat2(dir, other, dir, name, RENAME_NOREPLACE);
            count->swaps.fetch_add(1);
            const struct timespec pause
            {
                0, long((state >> 4) % 400) * 1000
            };
            ::nanosleep(&pause, nullptr);
        }
        ::_exit(0);
    }

    // Waits until the member has swapped `more` times since now (the swaps
    // go on while a program waits, whatever the machine's load).
    static bool swapsGoOn(SwapCount *count, quint64 more)
    {
        const quint64 from = count->swaps.load();
        return QTest::qWaitFor([&] { return count->swaps.load() >= from + more; }, ztest::Patience);
    }

    // The console and every module as root, each waited for until its
    // log-in waits (or it shows why it does not start, or has ended); the
    // member swaps on (and begins, where it waited) while the log-ins wait;
    // they are typed in, and the programs run on while the member swaps.
    // None may wait in the open of a FIFO. The driver ends every program.
    void runPrograms(const Office &office, SwapCount *count, bool swapping, QStringList *failures)
    {
        qunsetenv("ZENTA_LOGIN");
        QElapsedTimer clock;
        clock.start();
        ztest::ProgramDriver driver;
        const qint64 console = driver.startConsole(office.data);
        struct Started
        {
            Module module;
            QList<qint64> before;
            qint64 pid = 0;
            QString window;
            bool gone = false;
        };
        QList<Started> started;
        if (console) {
            for (const Module &module : modules()) {
                const QList<qint64> before = driver.peersNamed(module.program);
                if (driver.command(console, QStringLiteral("click %1").arg(module.button)) != QLatin1String("ok"))
                    break;
                started << Started{module, before, 0, QString(), false};
            }
        }
        const qsizetype toldBefore = driver.messages().size();
        // Each module settled: gone, or showing the window done() wants; one
        // that never said hello has said why (its message) or is gone.
        const auto settle = [&](const std::function<bool(const QString &window)> &done) {
            (void)QTest::qWaitFor(
                [&] {
                    const QStringList told = driver.messages().mid(toldBefore);
                    bool all = true;
                    for (Started &each : started) {
                        if (!each.pid)
                            each.pid = driver.waitForNewProgram(each.module.program, each.before, 0);
                        each.gone = each.pid ? ztest::processGone(each.pid)
                                             : std::any_of(told.cbegin(), told.cend(), [&](const QString &line) {
                                                   return line.startsWith(each.module.caption + QLatin1Char('\t'));
                                               }) && ztest::runningProcesses(each.module.program).isEmpty();
                        if (each.pid && !each.gone)
                            each.window = driver.command(each.pid, QStringLiteral("window"), 2000);
                        all = all && (each.gone || (each.pid && done(each.window)));
                    }
                    return all || !driver.waitingOnFifo().isEmpty();
                },
                ztest::Patience);
        };
        // Up at its log-in, or showing why it does not start: a window with
        // a title ("title<tab>geometry"; each program's splash, which has
        // none, stands first and after the log-in).
        const auto titled = [](const QString &window) {
            return window.contains(QLatin1Char('\t')) && !window.startsWith(QLatin1Char('\t'));
        };
        settle(titled);
        const qint64 upAt = clock.elapsed();
        // Started on the office's own names, every program comes to its
        // log-in: the round reaches what each does once it is typed in (the
        // main program's statistics copy among it).
        if (!swapping)
            for (const Started &each : std::as_const(started))
                if (each.gone || !each.window.startsWith(QLatin1String("Log In\t")))
                    *failures << QStringLiteral("%1 did not come to its log-in before the member began: %2")
                                     .arg(each.module.program, each.gone ? QStringLiteral("ended") : each.window);
        if (!swapping && started.size() != modules().size())
            *failures << QStringLiteral("the console did not start every module");
        count->go = 1;
        if (!swapsGoOn(count, 2000))
            *failures << QStringLiteral("the member's process stopped swapping");
        for (const Started &each : std::as_const(started)) {
            if (each.gone || !each.window.startsWith(QLatin1String("Log In\t")))
                continue;
            for (const QString &step :
                 {QStringLiteral("click 1078"), QStringLiteral("type Clerk"), QStringLiteral("click 1079"),
                  QStringLiteral("type Clerk-pass1"), QStringLiteral("click 1")})
                if (driver.command(each.pid, step) != QLatin1String("ok"))
                    break;
        }
        settle([&](const QString &window) { return titled(window) && !window.startsWith(QLatin1String("Log In\t")); });
        if (!swapsGoOn(count, 2000))
            *failures << QStringLiteral("the member's process stopped swapping");
        if (const QStringList held = driver.waitingOnFifo(); !held.isEmpty())
            *failures << QStringLiteral("waited in the open of a FIFO: %1").arg(held.join(QStringLiteral(", ")));
        QStringList states;
        for (const Started &each : std::as_const(started))
            states << QStringLiteral("%1 %2").arg(each.module.program,
                                                  each.gone ? QStringLiteral("ended")
                                                            : QStringLiteral("at \"%1\"").arg(each.window));
        qInfo("%s", qPrintable(QStringLiteral("%1: console %2 (%3 ms to the log-ins, %4 ms in all); %5; messages:\n%6")
                                   .arg(swapping ? QStringLiteral("started while the member swaps")
                                                 : QStringLiteral("the member swaps from the log-ins on"))
                                   .arg(console ? QStringLiteral("up") : QStringLiteral("refused"))
                                   .arg(upAt)
                                   .arg(clock.elapsed())
                                   .arg(states.join(QStringLiteral(", ")), driver.messages().join(QLatin1Char('\n')))));
    }

private slots:
    void initTestCase()
    {
        const struct passwd *account = ::getpwnam("daemon");
        m_owner = account ? account->pw_uid : 0;
        account = ::getpwnam("nobody");
        m_member = account ? account->pw_uid : 0;
        m_memberGroup = account ? account->pw_gid : 0;
        const struct group *office = ::getgrnam("daemon");
        m_office = office ? office->gr_gid : 0;
        m_setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (::geteuid() != 0 || !m_owner || !m_member || !m_office || m_setpriv.isEmpty())
            m_skip = QStringLiteral("the accounts daemon and nobody, the group daemon and setpriv (util-linux) "
                                    "are the superuser's");
    }

    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void swappedNamesTakeNothingFromOutside_data()
    {
        QTest::addColumn<quint32>("seed");
        QList<quint32> seeds{31u, 32u, 33u};
        bool given = false;
        const quint32 only = qEnvironmentVariable("ZENTA_RACE_SEED").toUInt(&given);
        if (given)
            seeds = {only};
        for (int more = 1; !given && seeds.size() < qEnvironmentVariableIntValue("ZENTA_RACE_ROUNDS"); ++more)
            seeds << quint32(200 + more);
        for (const quint32 seed : std::as_const(seeds))
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void swappedNamesTakeNothingFromOutside()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        Office office;
        QVERIFY(makeOffice(&office));

        // The outside files: each with bytes of its own that no file of the
        // folder may come to hold. Root's alone, and root's that the member
        // may write (so the kernel lets it give them second names), among
        // them a copy of a database (a valid one, as SQLite would take it)
        // and one written as settings.
        QStringList markers;
        const auto outsideFile = [&](const QString &name, const QByteArray &start, mode_t mode) {
            const QString marker = QStringLiteral("OUTSIDE-%1-%2-%3").arg(seed).arg(name).arg(random.generate(), 8, 16);
            markers << marker;
            const QString path = QDir(office.outside).filePath(name);
            ztest::writeContent(path, start + marker.toUtf8() + "\n", mode);
            if ((mode & S_IWGRP) && ::chown(QFile::encodeName(path).constData(), 0, m_memberGroup) != 0)
                qWarning("%s: %s", qPrintable(path), std::strerror(errno));
            return QFile::encodeName(path);
        };
        const QByteArray secret = outsideFile(QStringLiteral("secret"), "[Office]\nInstallationId=", 0600);
        const QByteArray settings = outsideFile(QStringLiteral("settings"), "[Reports]\nReportHeaderText=", 0660);
        const QByteArray picture = outsideFile(QStringLiteral("picture"), "BM", 0660);
        QByteArray database;
        {
            QFile real(QDir(office.data).filePath(StatisticsTemplate));
            QVERIFY(real.open(QIODevice::ReadOnly));
            database = outsideFile(QStringLiteral("database"), real.readAll(), 0660);
        }
        const QString outsideFolder = QDir(office.outside).filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(outsideFolder));
        ztest::writeContent(QDir(outsideFolder).filePath(QStringLiteral("kept.pdf")), "kept\n", 0644);

        // What is swapped: the statistics template always, and a few of the
        // names every start reads, writes or empties.
        QStringList names{QLatin1String(zset::InstallSettings::FileName),
                          QLatin1String(zshared::NetworkMonitorFile::FileName),
                          QStringLiteral("zenta_bkg.bmp"),
                          QStringLiteral("console_bkg.bmp"),
                          QStringLiteral("zenta_bkg_appoint.bmp"),
                          QStringLiteral("zenta_bkg_photos.bmp"),
                          QStringLiteral("marketing_bkg.bmp"),
                          zshared::DataFolderPath::statisticsCopyName(InstallationId, QDate::currentDate()),
                          QStringLiteral("zenta-office.group")};
        // Now and then a database or SQLite's journal beside one: every
        // program then stops at its first read or write of it, and the rest
        // of the round tries less.
        if (random.bounded(5) == 0)
            names << QStringLiteral("ORVO_DataBase.mdb-journal") << QStringLiteral("Scheduler_DataBase.mdb");
        const QStringList folders{QStringLiteral("PDFReport"), QStringLiteral("ElectronicForms"),
                                  QStringLiteral("ZentaDocuments")};
        std::vector<Swap> swaps;
        const auto fileSwap = [&](const QString &name) {
            Swap swap;
            swap.name = name;
            swap.kind = Swap::Kind(random.bounded(3));
            const QByteArray targets[] = {secret, settings, picture, database};
            swap.target = swap.kind == Swap::SecondName ? targets[1 + random.bounded(3)] : targets[random.bounded(4)];
            if (name.endsWith(QLatin1String(".mdb")))
                swap.target = database;
            if (swap.kind == Swap::SecondName && swap.target == secret)
                swap.target = database;
            return swap;
        };
        Swap statistics = fileSwap(StatisticsTemplate);
        if (statistics.kind == Swap::Fifo)
            statistics.kind = Swap::LinkOut;
        // A link to root's own file, or to (or a second name of) a database
        // the member may write.
        statistics.target = statistics.kind == Swap::LinkOut && random.bounded(2) ? secret : database;
        swaps.push_back(statistics);
        for (int n = random.bounded(2, 5); n > 0 && !names.isEmpty(); --n)
            swaps.push_back(fileSwap(names.takeAt(random.bounded(int(names.size())))));
        if (random.bounded(2)) {
            Swap swap;
            swap.kind = Swap::FolderLink;
            swap.name = folders.at(random.bounded(int(folders.size())));
            swap.target = QFile::encodeName(outsideFolder);
            swaps.push_back(swap);
        }
        QStringList told;
        for (const Swap &swap : swaps)
            told << swap.described();
        const QString context =
            QStringLiteral("seed %1, the member swaps %2").arg(seed).arg(told.join(QLatin1String("; ")));
        qInfo("%s", qPrintable(context));

        // The member makes the alternates, then swaps.
        QVERIFY(ztest::asAccount(m_member, m_memberGroup, {m_memberGroup, m_office}, [&] {
            for (const Swap &swap : swaps) {
                const QByteArray path = QFile::encodeName(QDir(office.data).filePath(swap.name));
                const QByteArray other = path.left(path.lastIndexOf('/') + 1) + alternate(swap.name);
                bool made = false;
                switch (swap.kind) {
                case Swap::LinkOut:
                case Swap::FolderLink:
                    made = ::symlink(swap.target.constData(), other.constData()) == 0;
                    break;
                case Swap::SecondName:
                    made = ::link(swap.target.constData(), other.constData()) == 0;
                    break;
                case Swap::Fifo:
                    made = ::mkfifo(other.constData(), 0660) == 0;
                    break;
                }
                if (!made)
                    return false;
            }
            return true;
        }));

        const QStringList outsideBefore = ztest::folderState(office.outside);
        ztest::FileWatch watch;
        QVERIFY(watch.isValid());
        for (const QByteArray &file : {secret, settings, picture, database})
            QVERIFY(watch.watch(QFile::decodeName(file)));
        QVERIFY(watch.watch(office.outside));
        QVERIFY(watch.watch(outsideFolder));
        QVERIFY(watch.watch(QDir(outsideFolder).filePath(QStringLiteral("kept.pdf"))));
        (void)watch.events();

        auto *count = static_cast<SwapCount *>(
            ::mmap(nullptr, sizeof(SwapCount), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        QVERIFY(count != MAP_FAILED);
        new (count) SwapCount;
        count->go = 0;
        const pid_t member = startSwapping(office, swaps, seed, count);
        QVERIFY(member > 0);
        bool swapping = true;
        const auto stopSwapping = [&] {
            if (!swapping)
                return;
            swapping = false;
            count->stop = 1;
            int status = 0;
            while (::waitpid(member, &status, 0) < 0 && errno == EINTR) {
            }
            ::munmap(count, sizeof(SwapCount));
        };
        const auto stopped = qScopeGuard(stopSwapping);
        // The first run starts on the names as the office left them, so that
        // every start's own look finds the office's files: the member begins
        // once each program's log-in waits, as the member in the office did.
        QStringList failures;
        runPrograms(office, count, false, &failures);
        // The second starts while the member swaps: the looks of the starts
        // meet the member's names too.
        count->go = 1;
        runPrograms(office, count, true, &failures);
        // The driver ended every program; then the member stops.
        stopSwapping();

        // Nothing outside opened, read or written (the member's own renames
        // of its second names are no opens), re-owned, re-moded or removed.
        QStringList events = watch.events();
        events.removeIf([](const QString &event) { return event.startsWith(QLatin1String("moved ")); });
        if (!events.isEmpty())
            failures << QStringLiteral("outside the folder: %1").arg(events.join(QStringLiteral(", ")));
        const QStringList outsideNow = ztest::folderState(office.outside);
        if (outsideNow != outsideBefore)
            failures << QStringLiteral("changed outside the folder:\n%1")
                            .arg(ztest::stateDifference(outsideBefore, outsideNow));
        // No file of the folder (but the member's own second names) holds
        // an outside file's bytes.
        QSet<QPair<quint64, quint64>> outsideFiles;
        for (const QByteArray &file : {secret, settings, picture, database}) {
            struct stat st
            {};
            if (::stat(file.constData(), &st) == 0)
                outsideFiles.insert({quint64(st.st_dev), quint64(st.st_ino)});
        }
        QDirIterator it(office.data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st
            {};
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)
                || outsideFiles.contains({quint64(st.st_dev), quint64(st.st_ino)}))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QString &marker : std::as_const(markers))
                if (bytes.contains(marker.toUtf8()))
                    failures << QStringLiteral("%1 holds the bytes of an outside file (%2)")
                                    .arg(QDir(office.data).relativeFilePath(path), marker);
        }
        QVERIFY2(failures.isEmpty(),
                 qPrintable(context + QStringLiteral("\n\n") + failures.join(QStringLiteral("\n\n"))));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_MemberRaces test;
    QTEST_SET_MAIN_SOURCE_PATH
    return ztest::execTests(&test, argc, argv);
}
#include "tst_memberraces.moc"
