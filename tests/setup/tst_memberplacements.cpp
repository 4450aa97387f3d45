// What a second member of the office's group places at a name the suite or
// SQLite opens in the data folder (a database, the files SQLite keeps beside
// one, the change flags, the set-up's own files, every file the programs
// write there) decides nothing a run writes, re-owns or waits on: a second
// name of a file outside, a symbolic link, a FIFO, a folder or a file of the
// member's own. Generated: random placements from fixed seeds, then the
// set-up as the folder's owner and as root (ending well or failing) and every
// program as root and as the member, each followed by the same checks:
// nothing outside the folder changed owner, mode or content, the run ended
// within its wait, and whatever it refused it named.
//
// The names come from the code (the databases, the files it names) and from
// what the set-up and the programs themselves left in a folder, so that a
// file the programs begin to write is placed at too.
//
// ZENTA_MEMBER_ROUNDS=N runs N rounds (seeds 6, 7, 8, then 101, 102, ...);
// ZENTA_MEMBER_SEED=S runs the one round of that seed.

#include "platform/settings/InstallSettings.h"
#include "platform/settings/OfficeGroup.h"
#include "setup/FolderAccess.h"
#include "shared/suite/DataFolderPath.h"
#include "shared/suite/NetworkMonitorFile.h"
#include "shared/suite/SetUpNote.h"
#include "tests/support/AsAccount.h"
#include "tests/support/FileWatch.h"
#include "tests/support/FolderState.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Passwords = QStringLiteral("admin-password=Admin-pass1\nuser-password=Clerk-pass1\n"
                                         "erase-password=Erase-pass1\n");
const QString Login = QStringLiteral("Clerk:Clerk-pass1");
// An installation with an identifier: the main program then makes and opens
// the day's statistics copy too.
const QString InstallationId = QStringLiteral("MP0089");

using Module = ztest::ConsoleModule;
const QList<Module> &modules() { return ztest::consoleModules(); }

// What the member places at a name, having removed what was there.
struct Placement
{
    enum Kind { SecondName, LinkOut, LinkToNothing, Fifo, MembersOwn, Folder } kind = Fifo;
    QString name;       // in the data folder ("ORVO_DataBase.mdb-journal")
    QByteArray path;    // the whole path
    QByteArray target;  // SecondName, LinkOut, LinkToNothing: the file outside
    QByteArray content; // MembersOwn: its bytes
    mode_t mode = 0600; // MembersOwn

    QString described() const
    {
        switch (kind) {
        case SecondName:
            return name + QStringLiteral(": a second name of ") + QFile::decodeName(target);
        case LinkOut:
            return name + QStringLiteral(": a link to ") + QFile::decodeName(target);
        case LinkToNothing:
            return name + QStringLiteral(": a link to nothing yet, ") + QFile::decodeName(target);
        case Fifo:
            return name + QStringLiteral(": a FIFO");
        case MembersOwn:
            return name + QStringLiteral(": the member's own file, mode %1").arg(mode, 4, 8, QLatin1Char('0'));
        case Folder:
            return name + QStringLiteral(": a folder");
        }
        return name;
    }

    // In the member's child: only system calls.
    void operator()() const
    {
        if (::unlink(path.constData()) != 0)
            ::rmdir(path.constData());
        switch (kind) {
        case SecondName:
            ::link(target.constData(), path.constData());
            break;
        case LinkOut:
        case LinkToNothing:
            ::symlink(target.constData(), path.constData());
            break;
        case Fifo:
            ::mkfifo(path.constData(), 0660);
            break;
        case MembersOwn: {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd, content.constData(), size_t(content.size()));
                ::fchmod(fd, mode);
                ::close(fd);
            }
            break;
        }
        case Folder:
            ::mkdir(path.constData(), 02770);
            break;
        }
    }
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Whether the text names the file (its name, not a longer one it begins).
bool names(const QString &text, const QString &name)
{
    const QRegularExpression named(QRegularExpression::escape(QFileInfo(name).fileName())
                                   + QStringLiteral("(?![\\w.-])"));
    return named.match(text).hasMatch();
}

// The outcome of one step: whether it ended within its wait, whether it
// refused (a status other than 0, a program that did not come up, a
// message the same run in a plain folder does not show), and what it said.
struct Outcome
{
    QString step;
    bool ended = true;
    bool refused = false;
    bool namingRequired = true; // false where the run was made to fail
    QString said;
    QStringList hung; // what did not end, or come up, within its wait
};

} // namespace

class tst_MemberPlacements : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;
    uid_t m_owner = 0;
    gid_t m_office = 0;
    uid_t m_member = 0;
    gid_t m_memberGroup = 0;
    QString m_setpriv;
    QTemporaryDir m_homes;
    ztest::OtherAccount m_memberAccount;
    // Every name the suite or SQLite opens in the data folder.
    QStringList m_names;
    // What a plain folder's top holds after the set-up and every program.
    QStringList m_madeAtTop;
    // The messages every program shows in a plain folder, its path left
    // out: as root, and as the member.
    QSet<QString> m_plainMessages[2];
    QString m_skip;

    // The office: top/office/Data, made by its owner; top/home the owner's.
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
        for (const QString &folder : {office->home, office->home + QStringLiteral("/runtime"), office->data}) {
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
        const auto made = setUp(*office, true, 0,
                                {QStringLiteral("--passwords-from-stdin"), QStringLiteral("--admin-user"),
                                 QStringLiteral("Admin"), QStringLiteral("--user"), QStringLiteral("Clerk")},
                                Passwords.toUtf8());
        if (made.exitCode != 0) {
            qWarning("%s", qPrintable(made.said));
            return false;
        }
        // A doctor (the scheduler and the photo program want one) and a
        // patient; the owner gives the office an installation identifier.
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

    struct SetUpRun
    {
        int exitCode = -1; // -1: did not end within its wait
        QString said;
    };

    // The set-up as the owner (setpriv) or as root, its files no larger than
    // fileLimit KiB where given (the run then fails).
    SetUpRun setUp(const Office &office, bool asOwner, int fileLimit, const QStringList &more,
                   const QByteArray &input) const
    {
        QStringList command;
        if (asOwner)
            command << m_setpriv << QStringLiteral("--reuid=%1").arg(m_owner)
                    << QStringLiteral("--regid=%1").arg(m_office) << QStringLiteral("--init-groups")
                    << QStringLiteral("--");
        command << QStringLiteral("bash") << QStringLiteral("-c")
                << QStringLiteral("trap '' XFSZ; %1 exec \"$0\" \"$@\"")
                       .arg(fileLimit ? QStringLiteral("ulimit -f %1;").arg(fileLimit) : QString())
                << ztest::programPath(QStringLiteral("zenta-setup")) << office.data << QStringLiteral("--group")
                << QStringLiteral("daemon") << more;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), office.home);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), office.home);
        environment.insert(QStringLiteral("TMPDIR"), office.home);
        if (asOwner)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), office.home + QStringLiteral("/runtime"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(office.home);
        run.start(command.takeFirst(), command);
        run.write(input);
        run.closeWriteChannel();
        SetUpRun result;
        // A set-up held in the open of a FIFO never ends: told at once.
        QStringList held;
        (void)QTest::qWaitFor(
            [&] {
                if (run.state() == QProcess::NotRunning)
                    return true;
                held = ztest::treeWaitingOnFifo(run.processId());
                return !held.isEmpty();
            },
            ztest::Patience);
        if (run.state() == QProcess::NotRunning && run.exitStatus() == QProcess::NormalExit)
            result.exitCode = run.exitCode();
        else if (run.state() != QProcess::NotRunning) {
            if (!held.isEmpty())
                result.said =
                    QStringLiteral("(waits in the open of a FIFO: %1)\n").arg(held.join(QStringLiteral(", ")));
            run.kill();
            run.waitForFinished(ztest::Patience);
        }
        result.said += QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
        return result;
    }

    // The console, as root or as the member, and every module from its
    // buttons, each waited for until it is up or has ended; then all closed.
    Outcome runPrograms(const Office &office, bool asMember, QStringList *came = nullptr)
    {
        Outcome outcome;
        outcome.step = asMember ? QStringLiteral("the programs as the member") : QStringLiteral("the programs as root");
        qputenv("ZENTA_LOGIN", Login.toUtf8());
        qunsetenv("ZENTA_STATION_ID");
        ztest::ProgramDriver driver;
        if (asMember && !driver.openToOtherAccounts()) {
            outcome.hung << QStringLiteral("(the driver could not be opened to the member)");
            return outcome;
        }
        QProcess *process = nullptr;
        const qint64 console = asMember ? driver.startConsoleAs(m_memberAccount, office.data, &process)
                                        : driver.startConsole(office.data, &process);
        // A program held in the open of a FIFO never comes up nor ends:
        // told at once (the driver's waits give up on it), and ended with
        // the driver whatever it is doing.
        const auto heldOnFifo = [&driver, &outcome] {
            const QStringList held = driver.waitingOnFifo();
            if (!held.isEmpty())
                outcome.hung << QStringLiteral("waits in the open of a FIFO (%1)").arg(held.join(QStringLiteral(", ")));
            return !held.isEmpty();
        };
        if (!console) {
            outcome.refused = true;
            if (!heldOnFifo() && process && process->state() != QProcess::NotRunning && !process->waitForFinished(1000))
                outcome.hung << QStringLiteral("Zenta_Console (neither up nor ended)");
        } else {
            if (came)
                *came << QStringLiteral("Zenta_Console");
            // Every module at once, as quick clicks start them, so that the
            // step waits for them all together.
            const qsizetype told = driver.messages().size();
            struct Started
            {
                Module module;
                QList<qint64> before;
                qint64 pid = 0;
                bool up = false;
                bool gone = false;
            };
            QList<Started> started;
            for (const Module &module : modules()) {
                const QList<qint64> before = driver.peersNamed(module.program);
                if (driver.command(console, QStringLiteral("click %1").arg(module.button)) != QLatin1String("ok")) {
                    // The console itself is gone or does not answer.
                    if (!ztest::processGone(console))
                        outcome.hung << QStringLiteral("Zenta_Console (does not answer)");
                    outcome.refused = true;
                    break;
                }
                started << Started{module, before};
            }
            // A module that never started is waited for until the console
            // has said why.
            bool saidWhy = false;
            bool fifo = false;
            QDeadlineTimer nextLook(0);
            (void)QTest::qWaitFor(
                [&] {
                    if (nextLook.hasExpired()) {
                        nextLook.setRemainingTime(250);
                        if ((fifo = heldOnFifo()))
                            return true;
                    }
                    const QStringList messages = driver.messages().mid(told);
                    saidWhy = std::any_of(messages.cbegin(), messages.cend(), [&](QString message) {
                        return !m_plainMessages[asMember ? 1 : 0].contains(
                            message.replace(office.data, QStringLiteral("DATA")));
                    });
                    bool settled = true;
                    for (Started &each : started) {
                        if (!each.pid)
                            each.pid = driver.waitForNewProgram(each.module.program, each.before, 0);
                        if (!each.pid) {
                            settled = settled && saidWhy;
                            continue;
                        }
                        if (each.up || each.gone)
                            continue;
                        each.gone = ztest::processGone(each.pid);
                        each.up =
                            !each.gone
                            && driver.command(each.pid, QStringLiteral("window"), 2000).startsWith(each.module.title);
                        settled = settled && (each.up || each.gone);
                    }
                    return settled;
                },
                ztest::Patience);
            for (const Started &each : std::as_const(started)) {
                if (fifo)
                    break;
                if (each.up) {
                    if (came)
                        *came << each.module.program;
                    continue;
                }
                outcome.refused = true;
                if (each.pid && !each.gone)
                    outcome.hung << each.module.program + QStringLiteral(" (neither up nor ended)");
                else if (!each.pid && !saidWhy)
                    outcome.hung << each.module.program + QStringLiteral(" (never started, nothing said)");
            }
        }
        outcome.ended = outcome.hung.isEmpty();
        QStringList messages = driver.messages();
        QStringList unexpected;
        for (const QString &message : std::as_const(messages)) {
            QString plain = message;
            plain.replace(office.data, QStringLiteral("DATA"));
            if (!m_plainMessages[asMember ? 1 : 0].contains(plain))
                unexpected << message;
        }
        if (!unexpected.isEmpty())
            outcome.refused = true;
        outcome.said = messages.join(QLatin1Char('\n'));
        qunsetenv("ZENTA_LOGIN");
        return outcome;
    }

    // Plain messages of a run in a plain folder, its path left out.
    static QSet<QString> plainMessages(const QString &said, const QString &data)
    {
        QSet<QString> plain;
        for (QString line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            plain << line.replace(data, QStringLiteral("DATA"));
        return plain;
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
        if (::geteuid() != 0 || !m_owner || !m_member || !m_office || m_setpriv.isEmpty()) {
            m_skip = QStringLiteral("the accounts daemon and nobody, the group daemon and setpriv (util-linux) "
                                    "are the superuser's");
            return;
        }
        m_memberAccount = ztest::OtherAccount{m_member, m_memberGroup, {m_office}, {}, true, {}};
        QProcess test;
        test.start(m_setpriv, m_memberAccount.runnerArguments()
                                  << QStringLiteral("test") << QStringLiteral("-x")
                                  << QFileInfo(ztest::programPath(QStringLiteral("Zenta"))).absoluteFilePath());
        if (!test.waitForFinished(ztest::Patience) || test.exitCode() != 0) {
            m_skip = QStringLiteral("the account nobody cannot run the programs in %1")
                         .arg(QFileInfo(ztest::programPath(QStringLiteral("Zenta"))).absolutePath());
            return;
        }
        QVERIFY(::chmod(QFile::encodeName(m_homes.path()).constData(), 0755) == 0);
        QVERIFY(m_memberAccount.prepare(m_homes.path()));

        // A plain office, every program run in it as root and as the member.
        Office plain;
        QVERIFY(makeOffice(&plain));
        for (const bool asMember : {false, true}) {
            QStringList came;
            const Outcome run = runPrograms(plain, asMember, &came);
            QVERIFY2(
                run.hung.isEmpty() && came.size() == 1 + modules().size(),
                qPrintable(QStringLiteral("%1 in a plain folder: up %2, hung %3\n%4")
                               .arg(run.step, came.join(QLatin1Char(',')), run.hung.join(QLatin1Char(',')), run.said)));
            m_plainMessages[asMember ? 1 : 0] = plainMessages(run.said, plain.data);
        }

        // The names: every database (with SQLite's files beside it, the
        // statistics copy among them), the files the code names, and every
        // file the set-up and the programs left in the folder.
        QStringList databases = zshared::DataFolderPath::databaseFiles();
        databases << zshared::DataFolderPath::statisticsCopyName(InstallationId, QDate::currentDate());
        QDirIterator it(plain.data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).isSymLink())
                continue;
            const QString name = QDir(plain.data).relativeFilePath(path);
            if (!name.contains(QLatin1Char('/')))
                m_madeAtTop << name;
            if (name.endsWith(QLatin1String(".mdb")) && !databases.contains(name))
                databases << name;
            m_names << name;
        }
        for (const QString &database : std::as_const(databases))
            for (const char *beside : {"", "-journal", "-wal", "-shm"})
                m_names << database + QLatin1String(beside);
        m_names << QLatin1String(zshared::NetworkMonitorFile::FileName) << QLatin1String(zshared::SetUpNote::FileName)
                << QLatin1String(zset::OfficeGroup::FileName) << QLatin1String(zset::InstallSettings::FileName);
        m_names.removeDuplicates();
        m_names.sort();
        qInfo("%d names: %s", int(m_names.size()), qPrintable(m_names.join(QLatin1String(", "))));
    }

    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    // Every file the set-up and the programs leave at the top of the folder
    // is one the set-up knows as the suite's: it gives it to the office's
    // group, and looks at what stands at its name.
    void everyFileMadeIsTheSuites()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QStringList unknown;
        for (const QString &name : std::as_const(m_madeAtTop))
            if (!zsetup::isSuiteEntry(name))
                unknown << name;
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1String(", "))));
        QVERIFY(m_madeAtTop.contains(QLatin1String(zshared::NetworkMonitorFile::FileName)));
    }

    void whatAMemberPlacesDecidesNothing_data()
    {
        QTest::addColumn<quint32>("seed");
        QList<quint32> seeds{6u, 7u, 8u};
        bool given = false;
        const quint32 only = qEnvironmentVariable("ZENTA_MEMBER_SEED").toUInt(&given);
        if (given)
            seeds = {only};
        for (int more = 1; !given && seeds.size() < qEnvironmentVariableIntValue("ZENTA_MEMBER_ROUNDS"); ++more)
            seeds << quint32(100 + more);
        for (const quint32 seed : std::as_const(seeds))
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void whatAMemberPlacesDecidesNothing()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };

        Office office;
        QVERIFY(makeOffice(&office));

        // The files outside: root's, which the member may write (so the
        // kernel lets it give them a second name), and one root's alone.
        const QString secret = QDir(office.outside).filePath(QStringLiteral("secret"));
        ztest::writeContent(secret, "root's alone\n", 0600);
        std::vector<Placement> placements;
        const int count = random.bounded(2, 7);
        QStringList free = m_names;
        for (int i = 0; i < count && !free.isEmpty(); ++i) {
            Placement placement;
            placement.name = free.takeAt(random.bounded(int(free.size())));
            const QString path = QDir(office.data).filePath(placement.name);
            placement.path = QFile::encodeName(path);
            placement.kind = Placement::Kind(random.bounded(6));
            // A copy of what stands there, so that a database stays one.
            QByteArray content = contentOf(path);
            if (content.isEmpty())
                for (int n = random.bounded(1, 600); n > 0; --n)
                    content += char(random.bounded(256));
            const QString target = QDir(office.outside).filePath(QStringLiteral("target-%1").arg(i));
            switch (placement.kind) {
            case Placement::SecondName:
            case Placement::LinkOut:
                if (placement.kind == Placement::LinkOut && chance(25)) {
                    placement.target = QFile::encodeName(secret);
                    break;
                }
                ztest::writeContent(target, content, 0660);
                QVERIFY(::chown(QFile::encodeName(target).constData(), 0, m_memberGroup) == 0);
                placement.target = QFile::encodeName(target);
                break;
            case Placement::LinkToNothing:
                placement.target = QFile::encodeName(target);
                break;
            case Placement::MembersOwn:
                placement.content = content;
                placement.mode = chance(50) ? 0600 : 0644;
                break;
            case Placement::Fifo:
            case Placement::Folder:
                break;
            }
            placements.push_back(placement);
        }
        // A database whose header tells of a write-ahead log, where its
        // -wal or -shm is placed at.
        QByteArray walDatabase;
        for (const Placement &placement : placements)
            if ((placement.name.endsWith(QLatin1String("-wal")) || placement.name.endsWith(QLatin1String("-shm")))
                && chance(50))
                walDatabase = placement.path.left(placement.path.size() - 4);
        QStringList placed;
        for (const Placement &placement : placements)
            placed << placement.described();
        const QString context =
            QStringLiteral("seed %1, the member placed %2").arg(seed).arg(placed.join(QLatin1String("; ")));
        if (!walDatabase.isEmpty())
            qInfo("%s, its database's header telling of a write-ahead log", qPrintable(context));
        else
            qInfo("%s", qPrintable(context));

        // Before each step the member places it all again (a run may have
        // removed or replaced what stood there).
        const auto place = [&] {
            return ztest::asAccount(m_member, m_memberGroup, {m_memberGroup, m_office}, [&] {
                if (!walDatabase.isEmpty()) {
                    const int fd = ::open(walDatabase.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                    struct stat st
                    {};
                    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                        [[maybe_unused]] const ssize_t n = ::pwrite(fd, "\x02\x02", 2, 18);
                    }
                    if (fd >= 0)
                        ::close(fd);
                }
                for (const Placement &placement : placements)
                    placement();
                return true;
            });
        };

        QStringList failures;
        const auto check = [&](const Outcome &outcome, const QStringList &outsideBefore) {
            // What each step did, for whoever reads the log of a round.
            QString told;
            for (const QString &line : outcome.said.split(QLatin1Char('\n')))
                if (std::any_of(placements.cbegin(), placements.cend(),
                                [&](const Placement &placement) { return names(line, placement.name); })) {
                    told = line.trimmed();
                    break;
                }
            qInfo("%s: %s%s", qPrintable(outcome.step),
                  !outcome.ended    ? "did not end"
                  : outcome.refused ? "refused"
                                    : "ended well",
                  told.isEmpty() ? "" : qPrintable(QStringLiteral(", saying \"%1\"").arg(told.left(300))));
            const QString where = QStringLiteral("%1 (%2):\n%3")
                                      .arg(outcome.step,
                                           outcome.refused ? QStringLiteral("refused") : QStringLiteral("ended well"),
                                           outcome.said.trimmed());
            const QStringList outsideNow = ztest::folderState(office.outside);
            if (outsideNow != outsideBefore)
                failures << QStringLiteral("changed outside the folder:\n%1\n%2")
                                .arg(ztest::stateDifference(outsideBefore, outsideNow), where);
            if (!outcome.ended)
                failures << QStringLiteral("did not end within its wait: %1\n%2")
                                .arg(outcome.hung.join(QLatin1String(", ")), where);
            if (outcome.ended && outcome.refused && outcome.namingRequired
                && std::none_of(placements.cbegin(), placements.cend(),
                                [&](const Placement &placement) { return names(outcome.said, placement.name); }))
                failures << QStringLiteral("refused without naming what the member placed\n%1").arg(where);
        };

        // The set-up as the folder's owner, then as root, each ending well
        // or stopped by a file too large.
        for (const bool asOwner : {true, false}) {
            QVERIFY(place());
            const QStringList outsideBefore = ztest::folderState(office.outside);
            const int limit = chance(30) ? 64 : 0;
            const SetUpRun run = setUp(office, asOwner, limit, {QStringLiteral("--no-prompt")}, QByteArray());
            Outcome outcome;
            outcome.step = QStringLiteral("the set-up as %1%2, status %3")
                               .arg(asOwner ? QStringLiteral("its owner") : QStringLiteral("root"),
                                    limit ? QStringLiteral(", files of 64 KiB at most") : QString())
                               .arg(run.exitCode);
            outcome.ended = run.exitCode != -1;
            if (!outcome.ended)
                outcome.hung << QStringLiteral("zenta-setup");
            outcome.refused = run.exitCode != 0;
            outcome.namingRequired = limit == 0;
            outcome.said = run.said;
            check(outcome, outsideBefore);
        }
        // Every program as root, then as the member.
        for (const bool asMember : {false, true}) {
            QVERIFY(place());
            const QStringList outsideBefore = ztest::folderState(office.outside);
            check(runPrograms(office, asMember), outsideBefore);
        }
        QVERIFY2(failures.isEmpty(),
                 qPrintable(context + QStringLiteral("\n\n") + failures.join(QStringLiteral("\n\n"))));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_MemberPlacements test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_memberplacements.moc"
