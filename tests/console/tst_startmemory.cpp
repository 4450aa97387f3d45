// Every program and the set-up started under a limit of its memory (the
// address space, as prlimit --as, a small office computer or an account's
// limits on a shared server set it), the limit swept in steps from below the
// least the program runs under (where the system's loader or Qt cannot even
// begin it) up to the first it starts whole under: at every step where the
// program's own code ran and could not start, it told in its own words that
// memory is short and ended with a status of failure, never by a signal, a
// wait for ever or another cause; and at the end it starts.

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/HolderProcess.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ProgramDriver.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"
#include "shared/suite/ReportRequestBlock.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using ztest::TestLogins;

namespace {

const QString Console = QStringLiteral("Zenta_Console");
const QString Setup = QStringLiteral("zenta-setup");

// The steps of the sweep: below every program's least, and as far above
// as the largest start needs many times over.
constexpr quint64 MiB = quint64(1) << 20;
constexpr quint64 FirstLimit = 64 * MiB;
constexpr quint64 Step = 4 * MiB;
constexpr quint64 LastLimit = 1024 * MiB;

// The words every program and the set-up tell a lack of memory in
// (zshared::FailureReason, the set-up's own line).
const QString ShortWords = QStringLiteral("not enough memory");

// What one start under a limit came to.
struct Outcome
{
    enum Kind {
        NotRun,  // the loader or Qt could not begin it: nothing of its own ran
        Started, // up and usable
        Told,    // said that memory is short and ended with a failure
        Wrong,   // anything else: a signal, a wait for ever, another cause
    } kind = Wrong;
    QString what;
};

QString mainTitle(const QString &program)
{
    if (program == Console)
        return QStringLiteral("ZentaConsole");
    for (const ztest::ConsoleModule &module : ztest::consoleModules())
        if (module.program == program)
            return module.title;
    return QString();
}

QString describe(const QProcess *process)
{
    if (process->state() != QProcess::NotRunning)
        return QStringLiteral("still running");
    return process->exitStatus() == QProcess::CrashExit
               ? QStringLiteral("ended by signal %1").arg(process->exitCode())
               : QStringLiteral("ended with status %1").arg(process->exitCode());
}

Outcome startProgram(const QString &program, const QString &folder, quint64 limit)
{
    ztest::ProgramDriver driver;
    driver.setStartLimit(RLIMIT_AS, limit);
    QProcess *process = driver.start(program, folder);
    const qint64 pid = process->processId();
    if (!pid)
        return {Outcome::Wrong, QStringLiteral("not started")};
    // Up (its window with its title), or gone.
    bool up = false;
    const bool settled = QTest::qWaitFor(
        [&] {
            if (ztest::processGone(pid))
                return true;
            if (!driver.peersNamed(program).contains(pid))
                return false;
            up = driver.activeTitle(pid).startsWith(mainTitle(program));
            return up;
        },
        ztest::Patience);
    const QStringList told = driver.messages();
    const QString what = describe(process) + QLatin1Char('\n') + told.join(QLatin1Char('\n'));
    if (!settled)
        return {Outcome::Wrong, QStringLiteral("neither up nor ended: ") + what};
    if (up)
        return told.isEmpty() ? Outcome{Outcome::Started, what} : Outcome{Outcome::Wrong, what};
    if (process->state() != QProcess::NotRunning)
        process->waitForFinished(ztest::Patience);
    // Nothing of its own ran: it never greeted the driver nor said a word.
    if (!driver.peersNamed(program).contains(pid) && told.isEmpty())
        return {Outcome::NotRun, what};
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() == 0 || told.isEmpty())
        return {Outcome::Wrong, what};
    for (const QString &line : told)
        if (!line.contains(ShortWords, Qt::CaseInsensitive))
            return {Outcome::Wrong, what};
    return {Outcome::Told, what};
}

Outcome runSetup(const QString &folder, const QString &dataHome, quint64 limit)
{
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    setup.setProcessEnvironment(env);
    setup.setChildProcessModifier([limit] {
        rlimit as{};
        if (::getrlimit(RLIMIT_AS, &as) == 0) {
            as.rlim_cur = std::min<rlim_t>(rlim_t(limit), as.rlim_max);
            ::setrlimit(RLIMIT_AS, &as);
        }
    });
    setup.start(ztest::programPath(Setup), {folder, QStringLiteral("--no-prompt")});
    setup.closeWriteChannel();
    if (!setup.waitForFinished(ztest::Patience))
        return {Outcome::Wrong, QStringLiteral("did not end")};
    const QString out = QString::fromUtf8(setup.readAllStandardOutput());
    const QString err = QString::fromUtf8(setup.readAllStandardError());
    const QString what = describe(&setup) + QLatin1Char('\n') + out + err;
    QStringList own;
    for (const QString &line : err.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("zenta-setup: ")))
            own << line;
    if (setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0
        && out.contains(QLatin1String("Data folder ready: ")))
        return {Outcome::Started, what};
    // The loader or Qt could not begin it (the system's words, Qt's abort).
    if (own.isEmpty() && !out.contains(QLatin1String("ready")))
        return {Outcome::NotRun, what};
    if (setup.exitStatus() != QProcess::NormalExit || setup.exitCode() == 0 || own.isEmpty()
        || !own.join(QLatin1Char('\n')).contains(ShortWords))
        return {Outcome::Wrong, what};
    return {Outcome::Told, what};
}

} // namespace

class tst_StartMemory : public QObject
{
    Q_OBJECT

private slots:
    void sweptFromTheLeastItRunsUnder_data()
    {
        QTest::addColumn<QString>("program");
        for (const QString &program : {Console, QStringLiteral("Zenta"), QStringLiteral("ZentaAppointment"),
                                       QStringLiteral("ZentaPhoto"), QStringLiteral("Zenta_Marketing"), Setup})
            QTest::newRow(qPrintable(program)) << program;
    }
    void sweptFromTheLeastItRunsUnder()
    {
        QFETCH(QString, program);
        if (!ztest::AddressSpaceLimit::isAvailable())
            QSKIP(qPrintable(ztest::AddressSpaceLimit::why()));
        ztest::TestDataFolder data;
        const QString folder = QDir(data.path()).canonicalPath();
        // The scheduler and the photo program open on a doctor of the office.
        ztest::sqlite(QDir(folder).filePath(QStringLiteral("ORVO_DataBase.mdb")),
                      QStringLiteral("INSERT INTO Employees (ID, Title, \"Last Name\", \"First Name\") "
                                     "VALUES ('MA000000', 'Doctor', 'Miller', 'Ann')"));
        ztest::IsolatedRuntime runtime;
        // The modules' console.
        ztest::HolderProcess console;
        if (program != Console && program != Setup)
            QVERIFY(console.holdBlock(QLatin1String(zshared::ReportRequestBlock::Name),
                                      zshared::ReportRequestBlock::Size));
        qputenv("ZENTA_LOGIN", (TestLogins::User + QLatin1Char(':') + TestLogins::UserPassword).toUtf8());
        QTemporaryDir work;
        QVERIFY(work.isValid());

        QStringList steps;
        int told = 0;
        bool started = false;
        for (quint64 limit = FirstLimit; limit <= LastLimit && !started; limit += Step) {
            const Outcome outcome =
                program == Setup
                    ? runSetup(work.filePath(QStringLiteral("data-%1").arg(limit / MiB)), work.path(), limit)
                    : startProgram(program, folder, limit);
            steps << QStringLiteral("%1 MiB: %2").arg(limit / MiB).arg(outcome.kind);
            QVERIFY2(outcome.kind != Outcome::Wrong,
                     qPrintable(QStringLiteral("under %1 MiB: %2").arg(limit / MiB).arg(outcome.what)));
            told += outcome.kind == Outcome::Told;
            started = outcome.kind == Outcome::Started;
        }
        qunsetenv("ZENTA_LOGIN");
        qInfo("%s", qPrintable(steps.join(QLatin1String(", "))));
        QVERIFY2(started, qPrintable(steps.join(QLatin1String(", "))));
        // A sweep that met no limit the program's own code had to tell
        // tested nothing of it.
        QVERIFY2(told > 0, qPrintable(steps.join(QLatin1String(", "))));
    }
};

QTEST_MAIN(tst_StartMemory)
#include "tst_startmemory.moc"
