/*
 * Lets a test started by the superuser run its current function again as the account "nobody", for
 * whom file modes count. runAsOrdinaryUser() prepares folders and an environment for that account
 * and hands the start to rerunThisTest(), which runs the test program as a child and turns its
 * exit code and output into an OrdinaryUserRun. In the child the effective user is no longer the
 * superuser, so the same call returns at once and the test body runs there. The caller should look
 * at skipped first, then at here and passed.
 */
#include "tests/support/OrdinaryUser.h"

#include "tests/support/ProcessActivity.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ztest {

QString accountName()
{
    // An account without an entry in the user database is named by its number.
    if (const struct passwd *account = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(::getuid());
}

QString groupName(unsigned int gid)
{
    if (const struct group *g = ::getgrgid(gid_t(gid)))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

namespace {

// A folder of the account's own, closed to everyone else.
bool makeOwnFolder(const QString &path, uid_t uid, gid_t gid)
{
    const QByteArray native = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(native.constData(), uid, gid) == 0 && ::chmod(native.constData(), 0700) == 0;
}

} // namespace

OrdinaryUserRun runAsOrdinaryUser()
{
    OrdinaryUserRun run;
    // The default result has here set to true, which tells the caller to go on in this process.
    if (::geteuid() != 0)
        return run;
    run.here = false;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        run.skipped = QStringLiteral("file modes do not bind the superuser, and setpriv (util-linux), which runs the "
                                     "test as an ordinary user, is not installed");
        return run;
    }
    const struct passwd *nobody = ::getpwnam("nobody");
    if (!nobody) {
        run.skipped = QStringLiteral("file modes do not bind the superuser, and there is no account \"nobody\" to run "
                                     "the test as");
        return run;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;

    QTemporaryDir top;
    const QString home = top.filePath(QStringLiteral("home"));
    const QString shots = home + QStringLiteral("/screenshots");
    // QTemporaryDir makes its folder for the owner alone; 0755 lets the other account pass through
    // it to its home below.
    bool made = top.isValid() && ::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0
                && makeOwnFolder(home, uid, gid);
    // Each folder gets its owner by itself, since mkpath() makes it as the superuser and the chown
    // of home does not reach what is made in it later.
    for (const char *sub : {"/tmp", "/config", "/data", "/cache", "/runtime", "/screenshots"})
        made = made && makeOwnFolder(home + QLatin1String(sub), uid, gid);
    if (!made) {
        // With skipped left empty this counts as a failure of the test, not as a reason to skip
        // it.
        run.passed = false;
        run.output = QStringLiteral("could not make the folders of the account \"nobody\" in %1").arg(top.path());
        return run;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("ZENTA_SCREENSHOT_DIR"), shots);
    environment.insert(QStringLiteral("USER"), QString::fromLocal8Bit(nobody->pw_name));
    environment.insert(QStringLiteral("LOGNAME"), QString::fromLocal8Bit(nobody->pw_name));

    // Clearing the supplementary groups matters as much as the new uid and gid: a group kept from
    // the superuser's session could still open files that the modes should refuse. The "--" ends
    // setpriv's own options before the program's path.
    run = rerunThisTest(setpriv,
                        {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                         QStringLiteral("--clear-groups"), QStringLiteral("--")},
                        environment, home);
    // Both a start that failed and a case the child skipped fill skipped; the exit code tells them
    // apart. After 126 or 127 the reason is reworded here, while a skipping child ends with 0 and
    // keeps its own reason.
    if (!run.skipped.isEmpty() && run.exitCode != 0) {
        // setpriv itself could not run the program (a build folder closed
        // to other accounts).
        run.skipped = QStringLiteral("file modes do not bind the superuser, and the account \"nobody\" cannot run "
                                     "this test program: %1")
                          .arg(run.output.trimmed());
        return run;
    }
    run.output = QStringLiteral("as the account \"nobody\": %1").arg(run.output);
    // The child's screen shots, where the test's own go.
    if (const QString own = qEnvironmentVariable("ZENTA_SCREENSHOT_DIR"); !own.isEmpty()) {
        // This has to happen before the return, as the temporary folder goes with top.
        QDirIterator it(shots, QDir::Files);
        while (it.hasNext()) {
            const QString shot = it.next();
            const QString target = QDir(own).filePath(it.fileName());
            QDir().mkpath(own);
            // QFile::copy() does not overwrite, so a shot left by an earlier run has to go first.
            QFile::remove(target);
            QFile::copy(shot, target);
        }
    }
    return run;
}

OrdinaryUserRun rerunThisTest(const QString &runner, const QStringList &runnerArguments,
                              const QProcessEnvironment &environment, const QString &workingFolder)
{
    OrdinaryUserRun run;
    run.here = false;
    // Qt Test takes a function with its data row as "function:row", so only the row now running is
    // repeated; without a tag the name stands alone.
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        function += QLatin1Char(':') + QString::fromLocal8Bit(tag);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(workingFolder);
    const QString program = QCoreApplication::applicationFilePath();
    if (runner.isEmpty())
        child.start(program, {function});
    else
        child.start(runner, QStringList(runnerArguments) << program << function);
    // As long as the test takes: the child has its own waits and watch.
    const bool finished = waitForEnd(child);
    // The wait after the kill collects the ended child, so that its exit status and the rest of
    // its output can be read.
    if (!finished)
        child.kill();
    child.waitForFinished(Patience);
    run.output = QString::fromLocal8Bit(child.readAll());
    const bool ended = finished && child.exitStatus() == QProcess::NormalExit;
    run.exitCode = ended ? child.exitCode() : -1;
    // The runner could not run the program at all.
    if (ended && (run.exitCode == 126 || run.exitCode == 127)) {
        run.skipped = run.output.trimmed();
        return run;
    }
    run.passed = ended && run.exitCode == 0;
    // A case the child skipped is skipped here, with its reason.
    static const QRegularExpression skip(QStringLiteral("^SKIP   : [^\\n]*?\\) (.*)$"),
                                         QRegularExpression::MultilineOption);
    // From "SKIP   : Case::function(row) no such tool" this takes "no such tool", the text after
    // the first closing bracket and space. It asks for passed because callers look at skipped
    // first, and a skip line would otherwise hide a failure.
    if (const QRegularExpressionMatch m = skip.match(run.output); run.passed && m.hasMatch())
        run.skipped = m.captured(1).trimmed();
    return run;
}

} // namespace ztest
