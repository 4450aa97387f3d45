// tools/zenta as a new office runs it: "start" builds what it starts (the
// console, the four programs it starts and the set-up), makes the data
// folder and starts the console there. Run here with stand-ins for the
// package manager, CMake and the programs, which note what they were asked.

#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class tst_ZentaTool : public QObject
{
    Q_OBJECT

private slots:
    void startBuildsOnlyWhatItStarts()
    {
        QTemporaryDir work;
        const QDir dir(work.path());
        const QString tools = dir.filePath(QStringLiteral("stand-ins"));
        const QString build = dir.filePath(QStringLiteral("build"));
        const QString data = dir.filePath(QStringLiteral("Office Data"));
        const QString log = dir.filePath(QStringLiteral("log"));
        QVERIFY(QDir().mkpath(tools) && QDir().mkpath(build + QStringLiteral("/bin")));
        // A build folder configured before: only the build step runs.
        ztest::writeFile(build + QStringLiteral("/CMakeCache.txt"));

        // Every package is there.
        ztest::writeScript(tools + QStringLiteral("/dpkg-query"), QStringLiteral("printf 'install ok installed'"));
        ztest::writeScript(tools + QStringLiteral("/apt-get"), QStringLiteral("echo \"apt-get $*\" >> '%1'").arg(log));
        // CMake notes its arguments; the build "makes" the two programs the
        // start runs, which note theirs.
        const QString program = QStringLiteral(
                                    "cat > \"$1\" <<'END'\n#!/bin/sh\necho \"$(basename \"$0\") $* in $(pwd)\" "
                                    ">> '%1'\nEND\nchmod +x \"$1\"")
                                    .arg(log);
        ztest::writeScript(tools + QStringLiteral("/make-program"), program);
        ztest::writeScript(tools + QStringLiteral("/cmake"), QStringLiteral("echo \"cmake $*\" >> '%1'\n"
                                                                            "'%2/make-program' '%3/bin/zenta-setup'\n"
                                                                            "'%2/make-program' '%3/bin/Zenta_Console'")
                                                                 .arg(log, tools, build));

        QProcess zenta;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("ZENTA_BUILD_DIR"), build);
        zenta.setProcessEnvironment(env);
        zenta.setProcessChannelMode(QProcess::ForwardedChannels);
        QVERIFY(QDir().mkpath(data));
        zenta.start(QStringLiteral("bash"),
                    {QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("tools/zenta")),
                     QStringLiteral("start"), data});
        QVERIFY(zenta.waitForFinished(30000));
        QCOMPARE(zenta.exitCode(), 0);

        const QStringList lines = readAll(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // One build of the six programs, and nothing else.
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("cmake --build %1 --parallel ").arg(build)),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(0).endsWith(QStringLiteral(
                     " --target Zenta_Console Zenta ZentaAppointment Zenta_Marketing ZentaPhoto zenta-setup")),
                 qPrintable(lines.at(0)));
        // The set-up makes the data folder, then the console starts in it.
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("zenta-setup %1 in ").arg(data)), qPrintable(lines.at(1)));
        QCOMPARE(lines.at(2), QStringLiteral("Zenta_Console  in %1").arg(QDir(data).canonicalPath()));
    }
};

ZENTA_TEST_MAIN(tst_ZentaTool)
#include "tst_zentatool.moc"
