#include "tests/support/OrdinaryUser.h"

#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ztest {

QString accountName()
{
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
    bool made = top.isValid() && ::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0
                && makeOwnFolder(home, uid, gid);
    for (const char *sub : {"/tmp", "/config", "/data", "/runtime", "/screenshots"})
        made = made && makeOwnFolder(home + QLatin1String(sub), uid, gid);
    if (!made) {
        run.passed = false;
        run.output = QStringLiteral("could not make the folders of the account \"nobody\" in %1").arg(top.path());
        return run;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("ZENTA_SCREENSHOT_DIR"), shots);
    environment.insert(QStringLiteral("USER"), QString::fromLocal8Bit(nobody->pw_name));
    environment.insert(QStringLiteral("LOGNAME"), QString::fromLocal8Bit(nobody->pw_name));

    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        function += QLatin1Char(':') + QString::fromLocal8Bit(tag);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(home);
    child.start(setpriv, {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                          QStringLiteral("--clear-groups"), QStringLiteral("--"),
                          QCoreApplication::applicationFilePath(), function});
    const bool finished = child.waitForFinished(10 * 60 * 1000);
    if (!finished)
        child.kill();
    child.waitForFinished(Patience);
    run.output = QString::fromLocal8Bit(child.readAll());
    // setpriv itself could not run the program (a build folder closed to
    // other accounts).
    if (finished && child.exitStatus() == QProcess::NormalExit
        && (child.exitCode() == 126 || child.exitCode() == 127)) {
        run.skipped = QStringLiteral("file modes do not bind the superuser, and the account \"nobody\" cannot run "
                                     "this test program: %1")
                          .arg(run.output.trimmed());
        return run;
    }
    run.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.output = QStringLiteral("as the account \"nobody\": %1").arg(run.output);

    // The child's screen shots, where the test's own go.
    const QString own = qEnvironmentVariable("ZENTA_SCREENSHOT_DIR");
    if (!own.isEmpty()) {
        QDirIterator it(shots, QDir::Files);
        while (it.hasNext()) {
            const QString shot = it.next();
            const QString target = QDir(own).filePath(it.fileName());
            QDir().mkpath(own);
            QFile::remove(target);
            QFile::copy(shot, target);
        }
    }
    return run;
}

} // namespace ztest
