// Whatever a member of the office's group puts where the suite or SQLite
// opens a file of the data folder (a second name of a file outside, a link
// to one, a FIFO, another account's file, a folder) decides nothing a run
// writes, re-owns or waits on: the set-up, the console and the main program
// either leave it unopened and say which file stands in the way, its owner
// and the cure, or (another account's file, to root) use it as the file of
// the folder it is, without giving it to anyone. A table: every name the
// suite or SQLite opens in the folder, every kind, every program.

#include "platform/text/LiteralBytes.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/FolderState.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray OutsideContent = "the administrator's own file\n";

enum class Kind { SecondName, Link, Fifo, OthersFile, Folder };

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::SecondName:
        return QStringLiteral("a second name of a file outside");
    case Kind::Link:
        return QStringLiteral("a link to a file outside");
    case Kind::Fifo:
        return QStringLiteral("a FIFO");
    case Kind::OthersFile:
        return QStringLiteral("another account's 0600 file");
    case Kind::Folder:
        return QStringLiteral("a folder");
    }
    return QString();
}

// What a file is: its owner, group, mode, number of names and content.
QString stateOf(const QString &path)
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    QString state = QStringLiteral("owner %1 group %2 mode %3 names %4")
                        .arg(st.st_uid)
                        .arg(st.st_gid)
                        .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                        .arg(st.st_nlink);
    if (S_ISLNK(st.st_mode))
        return state + QStringLiteral(" link to ") + QFile::symLinkTarget(path);
    if (S_ISREG(st.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            state += QStringLiteral(" content ") + QString::fromLatin1(file.readAll().toHex());
    }
    return state;
}

uid_t nobody()
{
    const struct passwd *account = ::getpwnam("nobody");
    return account ? account->pw_uid : 0;
}

} // namespace

class tst_ForeignFiles : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    void cleanup() { qunsetenv("ZENTA_LOGIN"); }

    void nothingButAFileOfTheFolderIsOpened_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // The names each program opens at its start (or, for the set-up,
        // on every run): the databases SQLite changes there, the files it
        // keeps beside them, and the change flags.
        const QList<std::pair<QString, QStringList>> programs{
            {QStringLiteral("zenta-setup"),
             {QStringLiteral("ORVO_DataBase.mdb"), QStringLiteral("ORVO_DataBase.mdb-journal"),
              QStringLiteral("ORVO_DataBase.mdb-wal"), QStringLiteral("ORVO_DataBase.mdb-shm"),
              QStringLiteral("Scheduler_DataBase.mdb-journal"), QStringLiteral("NET_DataBase.mdb-journal")}},
            {QStringLiteral("Zenta_Console"),
             {QStringLiteral("NetworkMonitor.net"), QStringLiteral("NET_DataBase.mdb-journal")}},
            {QStringLiteral("Zenta"),
             {QStringLiteral("ORVO_DataBase.mdb"), QStringLiteral("ORVO_DataBase.mdb-journal"),
              QStringLiteral("ORVO_DataBase.mdb-wal"), QStringLiteral("ORVO_DataBase.mdb-shm")}}};
        for (const auto &[program, names] : programs)
            for (const QString &name : names)
                for (const Kind kind : {Kind::SecondName, Kind::Link, Kind::Fifo, Kind::OthersFile, Kind::Folder})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2 at %3").arg(program, kindName(kind), name)))
                        << program << name << int(kind);
    }
    void nothingButAFileOfTheFolderIsOpened()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(int, kind);
        const bool root = ::geteuid() == 0;
        if (Kind(kind) == Kind::OthersFile && (!root || !nobody()))
            QSKIP("a file of another account is made by the superuser (and the account nobody) only");

        ztest::TestDataFolder data;
        QVERIFY(data.isValid());
        const QString folder = QDir(data.path()).canonicalPath();
        QTemporaryDir top;
        QVERIFY(top.isValid());
        // Outside the folder, a file of the running account (root's, when
        // run as root) that a member of the group may write.
        const QString outside = top.filePath(QStringLiteral("outside.txt"));
        const QString path = folder + QLatin1Char('/') + name;
        // In a database's own place, a database outside: one the suite
        // would take for its own.
        QByteArray content = OutsideContent;
        if (name.endsWith(QLatin1String(".mdb"))) {
            QFile database(path);
            QVERIFY(database.open(QIODevice::ReadOnly));
            content = database.readAll();
        }
        ztest::writeContent(outside, content, 0660);
        const QByteArray native = QFile::encodeName(path);
        // A log and its index are opened for a database whose header says
        // it keeps a log.
        if (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"))) {
            QFile database(path.section(QLatin1Char('-'), 0, -2));
            QVERIFY(database.open(QIODevice::ReadWrite));
            QVERIFY(database.seek(18));
            QCOMPARE(database.write(ztext::bytesOf("\x02\x02")), qint64(2));
        }
        ::unlink(native.constData());
        switch (Kind(kind)) {
        case Kind::SecondName:
            QVERIFY(::link(QFile::encodeName(outside).constData(), native.constData()) == 0);
            break;
        case Kind::Link:
            QVERIFY(::symlink(QFile::encodeName(outside).constData(), native.constData()) == 0);
            break;
        case Kind::Fifo:
            QVERIFY(::mkfifo(native.constData(), 0660) == 0);
            break;
        case Kind::OthersFile:
            ztest::writeContent(path, "theirs", 0600);
            QVERIFY(::chown(native.constData(), nobody(), gid_t(-1)) == 0);
            break;
        case Kind::Folder:
            QVERIFY(::mkdir(native.constData(), 02770) == 0);
            break;
        }
        const QString outsideBefore = stateOf(outside);
        const QString placedBefore = stateOf(path);

        // The whole folder, down to when each entry last changed at all.
        const QStringList folderBefore = ztest::folderStateWithChanges(folder);

        QString said;
        bool refused = false;
        if (program == QLatin1String("zenta-setup")) {
            QProcess run;
            run.start(ztest::programPath(program), {folder, QStringLiteral("--no-prompt")});
            QVERIFY2(run.waitForFinished(ztest::Patience), "the set-up did not end");
            said = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
            refused = run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0;
        } else {
            ztest::HolderProcess holder;
            if (program == QLatin1String("Zenta")) {
                // The console as the main program sees it: its block, held.
                QVERIFY(holder.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name),
                                         zshared::ReportRequestBlock::Size));
                qputenv("ZENTA_LOGIN",
                        (ztest::TestLogins::AdminUser + QLatin1Char(':') + ztest::TestLogins::AdminPassword).toUtf8());
            }
            ztest::ProgramDriver driver;
            QProcess *started = driver.start(program, folder);
            // Up (its window shown) or ended, whichever comes first.
            const QString window = program == QLatin1String("Zenta") ? QStringLiteral("Zenta (")
                                                                     : QStringLiteral("ZentaConsole\t");
            qint64 up = 0;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             if (started->state() == QProcess::NotRunning || !driver.messages().isEmpty())
                                 return true;
                             const qint64 pid = driver.waitForProgram(program, 50);
                             if (pid && driver.command(pid, QStringLiteral("window"), 2000).startsWith(window))
                                 up = pid;
                             return up != 0;
                         },
                         ztest::Patience),
                     "the program neither came up nor ended, nor said anything");
            said = driver.messages().join(QLatin1Char('\n'));
            refused = !said.isEmpty();
            if (refused && started->state() != QProcess::NotRunning) {
                // A refusal shown in a box ends the program once answered.
                for (const qint64 pid : driver.peersNamed(program))
                    driver.command(pid, QStringLiteral("key Return"), 2000);
            }
            started->kill();
            QVERIFY(started->state() == QProcess::NotRunning || started->waitForFinished(ztest::Patience));
        }
        const QString context = QStringLiteral("%1 said:\n%2").arg(program, said);

        // Nothing outside changed: not its owner, its mode, nor a byte.
        QVERIFY2(stateOf(outside) == outsideBefore,
                 qPrintable(QStringLiteral("the file outside is now %1, was %2\n").arg(stateOf(outside), outsideBefore)
                            + context));
        if (Kind(kind) == Kind::Link && name == QLatin1String("NetworkMonitor.net")) {
            // The change flags are written anew at every start: a link in
            // their place is removed itself, and a file made there.
            QVERIFY2(stateOf(path).startsWith(QStringLiteral("owner %1 ").arg(::geteuid()))
                         && stateOf(path).contains(QStringLiteral(" names 1 content ")),
                     qPrintable(stateOf(path) + QLatin1Char('\n') + context));
            return;
        }
        if (Kind(kind) == Kind::OthersFile) {
            // To root a file of the folder like any other: used, never given
            // to another owner (SQLite removes a journal once done).
            QVERIFY2(stateOf(path) == placedBefore || stateOf(path) == QLatin1String("missing")
                         || stateOf(path).startsWith(QStringLiteral("owner %1 ").arg(nobody())),
                     qPrintable(stateOf(path) + QLatin1Char('\n') + context));
            return;
        }
        // Anything else is refused, unopened, and left where it is; the
        // refusal names it, its owner and the cure.
        QVERIFY2(refused, qPrintable(QStringLiteral("not refused\n") + context));
        QVERIFY2(stateOf(path) == placedBefore,
                 qPrintable(QStringLiteral("%1 is now %2, was %3\n").arg(name, stateOf(path), placedBefore) + context));
        QVERIFY2(said.contains(QDir::toNativeSeparators(path)), qPrintable(context));
        QVERIFY2(said.contains(QStringLiteral("owner ")) && said.contains(QStringLiteral("remove it")),
                 qPrintable(context));
        // The set-up refuses before its first write: nothing in the folder
        // was written, not even for a while and put back (its note, the
        // folder's rights, a database's journal).
        if (program == QLatin1String("zenta-setup")) {
            const QStringList folderAfter = ztest::folderStateWithChanges(folder);
            QVERIFY2(folderAfter == folderBefore,
                     qPrintable(ztest::stateDifference(folderBefore, folderAfter) + QLatin1Char('\n') + context));
        }
    }
};

ZENTA_TEST_MAIN(tst_ForeignFiles)
#include "tst_foreignfiles.moc"
