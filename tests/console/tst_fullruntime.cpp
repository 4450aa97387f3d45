// The console and every module started where what the programs share while
// they run is kept (the session's runtime folder, or without one the
// account's home) on a disk that is full: of bytes (nothing more can be
// written there) or of names (nothing more can be made there). A program
// that cannot have what it needs there tells it in one box that names the
// file or folder and the cause, and ends with a failure of its own, never by
// a signal (a block of shared memory the disk cannot hold ends a program by
// SIGBUS at its first write). A module whose console made its block whole
// starts and works on the full disk; the console starts once there is room.

#include "platform/os/FileLock.h"
#include "platform/os/NamedSharedMemory.h"
#include "platform/os/RuntimeFolder.h"
#include "shared/suite/ReportRequestBlock.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using ztest::TestLogins;

namespace {

const QString Console = QStringLiteral("Zenta_Console");

// What a row has the disk hold when the program starts.
enum class Full {
    Bytes,          // every byte taken; the console's block made by a program that only sized it
    Names,          // every name taken; the console's block made whole before
    BytesBlockMade, // every byte taken; the console's block made whole before
};

// The environment of the runtime folder or the home, put back as it was.
class Environment
{
public:
    Environment()
        : m_runtime(qgetenv("XDG_RUNTIME_DIR"))
        , m_home(qgetenv("HOME"))
        , m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
    }
    ~Environment()
    {
        if (m_hadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", m_home);
        qunsetenv("ZENTA_LOGIN");
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    QByteArray m_runtime;
    QByteArray m_home;
    bool m_hadRuntime;
};

// A block as an earlier program made it: sized, none of its pages taken
// on the disk, held as its console holds it.
bool holdSizedBlock(zos::FileLock *lock)
{
    const QString path = zos::NamedSharedMemory::filePath(QLatin1String(zshared::ReportRequestBlock::Name));
    return !path.isEmpty() && lock->open(path, zos::FileLock::OpenMode::CreateIfMissing) == zos::FileLock::Status::Ok
           && ::ftruncate(lock->handle(), zshared::ReportRequestBlock::Size) == 0
           && lock->lockShared(false) == zos::FileLock::Status::Ok;
}

QString moduleTitle(const QString &program)
{
    for (const ztest::ConsoleModule &module : ztest::consoleModules())
        if (module.program == program)
            return module.title;
    return QString();
}

// How the program ended and what it told.
QString ended(const QProcess *process, const ztest::ProgramDriver &driver)
{
    QString how;
    if (process->state() != QProcess::NotRunning)
        how = QStringLiteral("running");
    else if (process->exitStatus() == QProcess::CrashExit)
        how = QStringLiteral("ended by signal %1").arg(process->exitCode());
    else
        how = QStringLiteral("ended with status %1").arg(process->exitCode());
    return how + QLatin1Char('\n') + driver.messages().join(QLatin1Char('\n'));
}

} // namespace

class tst_FullRuntime : public QObject
{
    Q_OBJECT

private slots:
    void startOnAFullDisk_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("home"); // the runtime folder in the home; else the session's
        QTest::addColumn<int>("full");
        for (const bool home : {false, true}) {
            const char *place = home ? "home" : "runtime folder";
            for (const QString &program : {Console, QStringLiteral("Zenta"), QStringLiteral("ZentaAppointment"),
                                           QStringLiteral("ZentaPhoto"), QStringLiteral("Zenta_Marketing")}) {
                QTest::addRow("%s, %s full", qPrintable(program), place) << program << home << int(Full::Bytes);
                QTest::addRow("%s, %s without names", qPrintable(program), place)
                    << program << home << int(Full::Names);
                if (program != Console)
                    QTest::addRow("%s, %s full, its block whole", qPrintable(program), place)
                        << program << home << int(Full::BytesBlockMade);
            }
        }
    }
    void startOnAFullDisk()
    {
        ZTEST_WHERE_DISKS_MOUNT();
        QFETCH(QString, program);
        QFETCH(bool, home);
        QFETCH(int, full);
        const Full disk = Full(full);
        const bool console = program == Console;

        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        // The scheduler and the photo program open on a doctor of the office.
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        const Environment restored;
        // Short names: the programs' sockets take a path of at most 107
        // bytes.
        QTemporaryDir work(QDir::tempPath() + QStringLiteral("/f-XXXXXX"));
        QVERIFY(work.isValid());
        // A disk of a megabyte, as a session's runtime folder is small.
        ztest::FullDisk small(work.filePath(QStringLiteral("d")), 1024, disk == Full::Names ? 64 : 0);
        if (!small.isAvailable())
            QSKIP(qPrintable(small.why()));
        // The disk's own folder is this user's alone, as a session's is.
        QCOMPARE(::chmod(QFile::encodeName(work.filePath(QStringLiteral("d"))).constData(), 0700), 0);
        QString top = work.filePath(QStringLiteral("d"));
        if (home) {
            top = QDir(top).filePath(QStringLiteral("h"));
            QVERIFY(QDir().mkdir(top));
            QCOMPARE(::chmod(QFile::encodeName(top).constData(), 0700), 0);
            qputenv("HOME", QFile::encodeName(top));
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(top));
        }

        // What the box must name: the file or the folder that could not be
        // made or given room.
        QString named;
        ztest::HolderProcess holder;
        zos::FileLock sized;
        if (console && disk == Full::Names) {
            // Not even the programs' own folder can be made.
            named = home ? QDir(top).filePath(QStringLiteral(".zenta-runtime"))
                         : QDir(top).filePath(QStringLiteral("zenta"));
        } else {
            QString problem;
            const QString runtime = zos::runtimeFolder(&problem);
            QVERIFY2(!runtime.isEmpty(), qPrintable(problem));
            QVERIFY(runtime.startsWith(top + QLatin1Char('/')));
            named = QDir(runtime).filePath(QLatin1String(zshared::ReportRequestBlock::Name));
            if (!console && disk == Full::Bytes)
                QVERIFY(holdSizedBlock(&sized));
            if (!console && disk != Full::Bytes)
                QVERIFY(holder.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name),
                                         zshared::ReportRequestBlock::Size));
            if (disk == Full::Names)
                named = QDir(runtime).filePath(program + QStringLiteral(".instance.lock"));
        }
        QVERIFY(small.fill());
        if (disk == Full::Names)
            QVERIFY(small.fillNames());

        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        ztest::ProgramDriver driver;
        QProcess *started = driver.start(program, folder);
        const qint64 pid = started->processId();
        QVERIFY(pid);

        if (disk == Full::BytesBlockMade) {
            // Nothing of its block is left to take: it starts and works,
            // told nothing of the runtime folder (a full home keeps its
            // settings from being stored, which it tells).
            QVERIFY2(driver.waitForProgram(program) == pid && driver.waitForTitle(pid, moduleTitle(program)),
                     qPrintable(ended(started, driver)));
            for (const QString &told : driver.messages())
                QVERIFY2(!told.contains(QFileInfo(named).absolutePath()), qPrintable(told));
            return;
        }

        // A start that goes on (a fault not told) comes to the program's
        // window; one that is told ends.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return ztest::processGone(pid)
                       || (!console && driver.activeTitle(pid).startsWith(moduleTitle(program)));
            },
            ztest::Patience));
        QVERIFY2(ztest::processGone(pid), qPrintable(QStringLiteral("it started without a word\n") + ended(started, driver)));
        QVERIFY(started->state() == QProcess::NotRunning || started->waitForFinished(ztest::Patience));
        QVERIFY2(started->exitStatus() == QProcess::NormalExit, qPrintable(ended(started, driver)));
        QVERIFY2(started->exitCode() != 0, qPrintable(ended(started, driver)));
        const QStringList told = driver.messages();
        QCOMPARE(told.size(), 1);
        const QString text = told.constFirst();
        QVERIFY2(text.contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("is full")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Make room on that disk")), qPrintable(text));
        for (const char *wrong : {"No space left on device", "cannot be started directly", "remove it"})
            QVERIFY2(!text.contains(QLatin1String(wrong)), qPrintable(text));

        // With room again the console starts there.
        if (console) {
            small.makeRoom();
            QVERIFY2(driver.startConsole(folder), qPrintable(driver.messages().join(QLatin1Char('\n'))));
            QCOMPARE(driver.messages(), told);
        }
    }
};

QTEST_MAIN(tst_FullRuntime)
#include "tst_fullruntime.moc"
