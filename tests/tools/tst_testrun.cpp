// What every test program's start sets up (tests/support/TestRun.cpp) and
// the wait for a program's work (tests/support/ProcessActivity.h): nothing a
// test puts in its temporary folder outlives it, however it ends, and
// nothing of it goes to the account's home or the computer's temporary
// folder; a test that is stuck is ended with its report, and one that works
// slowly is not; a wait for a program's work lasts while the program works,
// and ends when it is stuck or spins. The test programs' cases run in
// children (this program started again for that case alone).

#include "tests/support/FullDisk.h"
#include "tests/support/ProcessActivity.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestMain.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char ChildVariable[] = "ZENTA_TEST_RUN_CASE";

// The child's own run, as CTest starts a test program: no run folder of a
// test program above it; its temporary folder given.
QProcess *startChild(QObject *parent, const QString &function, const QString &temporary,
                     const QMap<QString, QString> &variables = {})
{
    auto *child = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZENTA_TEST_RUN_FOLDER"));
    env.insert(QStringLiteral("TMPDIR"), temporary);
    env.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        env.insert(it.key(), it.value());
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(), {function});
    return child;
}

QStringList entriesIn(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

// The folders the sanitizers write their reports in (log_path of their
// options), where a run names them.
QStringList sanitizerReportFolders()
{
    QStringList folders;
    for (const char *variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        for (const QString &option : qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            if (option.startsWith(QStringLiteral("log_path=")))
                folders << QDir::cleanPath(QFileInfo(option.mid(9)).path());
    folders.removeDuplicates();
    return folders;
}

// What the folder holds, at any depth, but the entries named (and what
// they hold); links are not followed.
QStringList entriesBut(const QString &folder, const QStringList &ignored)
{
    QStringList entries;
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                           | QDir::System);
    for (const QFileInfo &info : infos) {
        const QString path = info.absoluteFilePath();
        if (ignored.contains(path))
            continue;
        entries << path;
        if (info.isDir() && !info.isSymLink())
            entries << entriesBut(path, ignored);
    }
    return entries;
}

// The case that draws: an X server of its own, made before the application
// object (Qt's offscreen platform draws with OpenGL through it), in that
// child alone.
const char DrawsCase[] = "draws";
std::unique_ptr<ztest::VirtualDisplay> displayOfTheCaseThatDraws()
{
    if (qgetenv(ChildVariable) != DrawsCase)
        return nullptr;
    return std::make_unique<ztest::VirtualDisplay>(ztest::VirtualDisplay::Server::OwnAlways);
}
const std::unique_ptr<ztest::VirtualDisplay> drawingDisplay = displayOfTheCaseThatDraws();

// The account's home as the password file names it: where the OpenGL
// driver keeps its cache when no cache folder is named, whatever HOME says.
QString homeOfTheAccount()
{
    const struct passwd *account = ::getpwuid(::geteuid());
    return account && account->pw_dir ? QDir(QFile::decodeName(account->pw_dir)).canonicalPath() : QString();
}

// What a child's work leaves: the programs as a test run starts them, from
// a log-in that named no runtime folder, no temporary folder and no cache.
QProcessEnvironment asALogInLeavesIt(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ZENTA_TEST_RUN_FOLDER", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_STATE_HOME", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    if (!home.isEmpty())
        env.insert(QStringLiteral("HOME"), home);
    return env;
}

// Runs a program to its end: its output and error output, and whether it
// ended by itself with status 0.
bool ranWell(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, QString *said)
{
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, arguments);
    const bool ended = ztest::waitForEnd(run);
    *said = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(":\n")
            + QString::fromLocal8Bit(run.readAll());
    return ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

} // namespace

class tst_TestRun : public QObject
{
    Q_OBJECT

private slots:
    // What a test makes in its temporary folder, even what it closed to
    // itself, goes once it has ended, whether it ended by itself, by
    // _exit() (a child copy of a test), by a crash or by a kill; and its
    // runtime folder is its own, in that folder.
    void nothingIsLeftBehind_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("its own end") << QStringLiteral("return");
        QTest::newRow("_exit") << QStringLiteral("_exit");
        QTest::newRow("a crash") << QStringLiteral("abort");
        QTest::newRow("a kill") << QStringLiteral("kill");
    }
    void nothingIsLeftBehind()
    {
        QFETCH(QString, end);
        if (qEnvironmentVariableIsSet(ChildVariable)) {
            const QString own = QDir::tempPath();
            const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
            QVERIFY2(runtime.startsWith(own + QLatin1Char('/')), qPrintable(runtime));
            QTemporaryDir made;
            made.setAutoRemove(false);
            QVERIFY(made.path().startsWith(own + QLatin1Char('/')));
            for (const char *folder : {"/closed", "/read-only"}) {
                QVERIFY(QDir().mkpath(made.path() + QLatin1String(folder) + QStringLiteral("/inner")));
                QFile file(made.path() + QLatin1String(folder) + QStringLiteral("/inner/file"));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            QVERIFY(::chmod(QFile::encodeName(made.path() + QStringLiteral("/closed")).constData(), 0) == 0);
            QVERIFY(::chmod(QFile::encodeName(made.path() + QStringLiteral("/read-only/inner")).constData(), 0555)
                    == 0);
            std::printf("made %s\n", qPrintable(own));
            std::fflush(stdout);
            if (end == QLatin1String("_exit"))
                ::_exit(0);
            if (end == QLatin1String("abort"))
                std::abort();
            if (end == QLatin1String("kill"))
                ::pause();
            return;
        }
        QTemporaryDir temporary;
        QProcess *child = startChild(
            this, QStringLiteral("nothingIsLeftBehind:") + QString::fromLatin1(QTest::currentDataTag()), temporary.path());
        QByteArray said;
        ZENTA_TRY_VERIFY2((said += child->readAll()).contains("made "), said.constData());
        const QString own = QString::fromLocal8Bit(said.mid(said.indexOf("made ") + 5).split('\n').first());
        QCOMPARE(QFileInfo(own).path(), temporary.path());
        QVERIFY(QFileInfo(own).fileName().startsWith(QStringLiteral("zt-")));
        if (end == QLatin1String("kill"))
            child->kill();
        QVERIFY(ztest::waitForEnd(*child));
        said += child->readAll();
        if (end == QLatin1String("return") || end == QLatin1String("_exit")) {
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QVERIFY2(child->exitCode() == 0, said.constData());
        }
        ZENTA_TRY_VERIFY2(entriesIn(temporary.path()).isEmpty(), qPrintable(entriesIn(temporary.path()).join(' ')));
    }

    // A test program started as CTest starts it, from a log-in that named
    // no runtime folder, no temporary folder and no cache folder (su, ssh,
    // a text console), leaves nothing in the account's home as the password
    // file names it, nor in the computer's temporary folder, while it draws
    // with OpenGL (Mesa's software renderer, which keeps a cache of
    // shaders) and runs the programs that start Qt's GUI without a session
    // runtime folder: the set-up, and a fuzz target's replay as the tests
    // run it. Both places are watched in a mount namespace of the test's
    // own, where each is a disk of its own.
    void nothingGoesToTheAccountsHomeOrTheTemporaryFolder()
    {
        if (qgetenv(ChildVariable) == DrawsCase) {
            drawsAndStartsPrograms();
            return;
        }
        ZTEST_WHERE_DISKS_MOUNT();
        const QString home = homeOfTheAccount();
        const QString program = QCoreApplication::applicationFilePath();
        if (home.isEmpty() || home == QLatin1String("/") || !QFileInfo(home).isDir())
            QSKIP("the account has no home of its own in the password file");
        if (home.startsWith(QStringLiteral("/tmp/")) || program.startsWith(QStringLiteral("/tmp/"))
            || qEnvironmentVariable("ZENTA_BIN_DIR").startsWith(QStringLiteral("/tmp/")))
            QSKIP("the build or the account's home lies in /tmp, which the test replaces with a disk of its own");
        // The computer's temporary folder, a disk of its own, empty but for
        // what the system keeps there for X servers (a server of the test's
        // own makes its socket in it).
        // The sanitizers' report folders there: made again on the disk, and
        // what the child's programs report there copied into the run's own
        // (held open) once it has ended, where the run looks for reports.
        QList<std::pair<QString, int>> reports;
        for (const QString &folder : sanitizerReportFolders()) {
            if (!folder.startsWith(QStringLiteral("/tmp/")))
                continue;
            const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0)
                reports.append({folder, fd});
        }
        const auto closeReports = qScopeGuard([&] {
            for (const auto &[folder, fd] : std::as_const(reports))
                ::close(fd);
        });
        ztest::FullDisk temporary(QStringLiteral("/tmp"), 64 * 1024);
        if (!temporary.isAvailable())
            QSKIP(qPrintable(temporary.why()));
        const QString x11 = QStringLiteral("/tmp/.X11-unix");
        QVERIFY(::mkdir(QFile::encodeName(x11).constData(), 01777) == 0
                && ::chmod(QFile::encodeName(x11).constData(), 01777) == 0);
        QVERIFY(::chmod("/tmp", 01777) == 0);
        QStringList ignored{x11};
        for (const auto &[folder, fd] : std::as_const(reports)) {
            QVERIFY(QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
            // It and the folders above it are made for it, not by the child.
            for (QString above = folder; above != QLatin1String("/tmp"); above = QFileInfo(above).path())
                ignored << above;
        }
        // The account's home, a disk of its own too, with the folders of it
        // the test runs from (a checkout in the home) put back as they are,
        // from the home itself held beside the disks.
        const QString held = QStringLiteral("/tmp/.home");
        QVERIFY(QDir().mkpath(held));
        QVERIFY2(::mount(QFile::encodeName(home).constData(), QFile::encodeName(held).constData(), nullptr,
                         MS_BIND | MS_REC, nullptr)
                     == 0,
                 std::strerror(errno));
        QStringList kept;
        for (const QString &used : {QFileInfo(program).canonicalPath(), qEnvironmentVariable("ZENTA_BIN_DIR"),
                                    qEnvironmentVariable("ZENTA_SOURCE_DIR")}) {
            const QString path = QDir(used).canonicalPath();
            if (path.startsWith(home + QLatin1Char('/')))
                kept << path.mid(home.size() + 1).section(QLatin1Char('/'), 0, 0);
        }
        kept.removeDuplicates();
        ztest::FullDisk ownHome(home, 64 * 1024);
        if (!ownHome.isAvailable())
            QSKIP(qPrintable(ownHome.why()));
        const auto unmount = qScopeGuard([&] {
            for (const QString &name : std::as_const(kept))
                ::umount2(QFile::encodeName(home + QLatin1Char('/') + name).constData(), MNT_DETACH);
            ::umount2(QFile::encodeName(held).constData(), MNT_DETACH);
        });
        ignored << held;
        for (const QString &name : std::as_const(kept)) {
            const QString folder = home + QLatin1Char('/') + name;
            QVERIFY(QDir().mkpath(folder));
            QVERIFY2(::mount(QFile::encodeName(held + QLatin1Char('/') + name).constData(),
                             QFile::encodeName(folder).constData(), nullptr, MS_BIND | MS_REC, nullptr)
                         == 0,
                     std::strerror(errno));
            ignored << folder;
        }
        const auto gained = [&] { return entriesBut(home, ignored) + entriesBut(QStringLiteral("/tmp"), ignored); };

        QProcessEnvironment env = asALogInLeavesIt(home);
        env.insert(QLatin1String(ChildVariable), QLatin1String(DrawsCase));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(program, {QStringLiteral("nothingGoesToTheAccountsHomeOrTheTemporaryFolder")});
        QVERIFY(ztest::waitForEnd(child));
        for (const auto &[folder, fd] : std::as_const(reports))
            for (const QFileInfo &report : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
                const int copy = ::openat(fd, QFile::encodeName(report.fileName()).constData(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                QFile from(report.absoluteFilePath());
                if (copy >= 0 && from.open(QIODevice::ReadOnly)) {
                    const QByteArray bytes = from.readAll();
                    QCOMPARE(::write(copy, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
                }
                if (copy >= 0)
                    ::close(copy);
            }
        const QString said = QString::fromLocal8Bit(child.readAll());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("drew with OpenGL")), qPrintable(said));
        // Once the child's own run folder is gone (its sweeper ends what it
        // left running and removes it), nothing.
        ZENTA_TRY_VERIFY2(QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("zt-*")}, QDir::AllEntries).isEmpty(),
                          qPrintable(entriesIn(QStringLiteral("/tmp")).join(QLatin1Char('\n'))));
        QVERIFY2(gained().isEmpty(), qPrintable(gained().join(QLatin1Char('\n')) + QLatin1Char('\n') + said));
    }

    // A test that does nothing (waits on what never comes, with no bound)
    // is ended with its function and the trace of its threads; one that
    // works slowly, a little at a time, longer than that, is not.
    void stuckTestIsEndedSlowOneIsNot_data()
    {
        QTest::addColumn<bool>("works");
        QTest::newRow("stuck") << false;
        QTest::newRow("slow") << true;
    }
    void stuckTestIsEndedSlowOneIsNot()
    {
        QFETCH(bool, works);
        if (qEnvironmentVariableIsSet(ChildVariable)) {
            if (!works) {
                int never[2];
                QVERIFY(::pipe(never) == 0);
                char byte;
                (void)::read(never[0], &byte, 1);
                QFAIL("the pipe gave a byte");
            }
            // A little work every half second, for four times the time the
            // watch lets a test do nothing.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 12000) {
                QElapsedTimer burst;
                burst.start();
                while (burst.elapsed() < 40) {
                }
                QTest::qSleep(500);
            }
            return;
        }
        QTemporaryDir temporary;
        QProcess *child = startChild(
            this, QStringLiteral("stuckTestIsEndedSlowOneIsNot:") + QString::fromLatin1(QTest::currentDataTag()),
            temporary.path(), {{QStringLiteral("ZENTA_TEST_STALL_SECONDS"), QStringLiteral("3")}});
        QVERIFY(ztest::waitForEnd(*child));
        const QString said = QString::fromLocal8Bit(child->readAll());
        if (works) {
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QVERIFY2(child->exitCode() == 0, qPrintable(said));
            return;
        }
        QCOMPARE(child->exitStatus(), QProcess::CrashExit);
        QVERIFY2(said.contains(QStringLiteral("FAIL!  : stuckTestIsEndedSlowOneIsNot(stuck) did nothing for 3 "
                                              "seconds: no processor time, no read or write, no wait on the disk")),
                 qPrintable(said));
        if (ZTEST_ADDRESS_SANITIZER)
            QSKIP("ended as it should; the traces of its threads are the crash report's (CrashReport.cpp), which a "
                  "build with the sanitizers leaves to their own handlers, and they print none for an abort");
        QVERIFY2(said.contains(QStringLiteral("=== Stack trace ===")), qPrintable(said));
    }

    // The wait for a program's work lasts while it works, however long,
    // and ends when it does nothing or only spins.
    void waitForEndWaitsWhileTheWorkGoesOn_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ends");
        QTest::newRow("a step a second, for twice the quiet time")
            << QStringLiteral("for i in 1 2 3 4 5 6; do sleep 1; echo step >> steps; done") << true;
        QTest::newRow("a child that works, for twice the quiet time")
            << QStringLiteral("sh -c 'for i in 1 2 3 4 5 6; do sleep 1; echo step >> steps; done'") << true;
        QTest::newRow("waiting for what never comes") << QStringLiteral("read line") << false;
        QTest::newRow("a child waiting for what never comes") << QStringLiteral("sh -c 'read line'") << false;
        QTest::newRow("spinning") << QStringLiteral("while :; do :; done") << false;
    }
    void waitForEndWaitsWhileTheWorkGoesOn()
    {
        QFETCH(QString, script);
        QFETCH(bool, ends);
        QTemporaryDir work;
        QProcess program;
        program.setWorkingDirectory(work.path());
        program.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        QVERIFY(program.waitForStarted(ztest::Patience));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ztest::waitForEnd(program, 3000, 2), ends);
        if (ends) {
            QCOMPARE(program.exitCode(), 0);
            QVERIFY(clock.elapsed() >= 6000);
        } else {
            QCOMPARE(program.state(), QProcess::Running);
            // What it started waits on its input: it ends with it.
            program.closeWriteChannel();
            program.kill();
            QVERIFY(program.waitForFinished(ztest::Patience));
        }
    }

private:
    // The child of nothingGoesToTheAccountsHomeOrTheTemporaryFolder, with
    // its own run folder made as every test program's start makes it.
    void drawsAndStartsPrograms()
    {
        QVERIFY2(drawingDisplay && drawingDisplay->isAvailable(), "no X server could be started (Xvfb)");
        {
            QOffscreenSurface surface;
            surface.create();
            QOpenGLContext context;
            QVERIFY2(context.create(), "no OpenGL context");
            QVERIFY(context.makeCurrent(&surface));
            QOpenGLFunctions *gl = context.functions();
            const char *vertex = "attribute vec4 p; void main() { gl_Position = p; }";
            const char *fragment = "void main() { gl_FragColor = vec4(0.2, 0.4, 0.6, 1.0); }";
            const GLuint shaders[] = {gl->glCreateShader(GL_VERTEX_SHADER), gl->glCreateShader(GL_FRAGMENT_SHADER)};
            gl->glShaderSource(shaders[0], 1, &vertex, nullptr);
            gl->glShaderSource(shaders[1], 1, &fragment, nullptr);
            const GLuint linked = gl->glCreateProgram();
            for (const GLuint shader : shaders) {
                gl->glCompileShader(shader);
                gl->glAttachShader(linked, shader);
            }
            gl->glBindAttribLocation(linked, 0, "p");
            gl->glLinkProgram(linked);
            GLint ok = 0;
            gl->glGetProgramiv(linked, GL_LINK_STATUS, &ok);
            QVERIFY(ok);
            gl->glUseProgram(linked);
            const GLfloat triangle[] = {-1, -1, 1, -1, 0, 1};
            gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, triangle);
            gl->glEnableVertexAttribArray(0);
            gl->glDrawArrays(GL_TRIANGLES, 0, 3);
            gl->glFinish();
            const char *renderer = reinterpret_cast<const char *>(gl->glGetString(GL_RENDERER));
            QVERIFY(renderer);
            std::printf("drew with OpenGL: %s\n", renderer);
            context.doneCurrent();
        }

        // The programs as a log-in with no session runtime folder runs them.
        const QProcessEnvironment env = asALogInLeavesIt(QString());
        QString said;
        QTemporaryDir work;
        QProcessEnvironment setupEnv = env;
        // Root's set-up installs the desktop's files for every account:
        // into a folder of the test's.
        setupEnv.insert(QStringLiteral("XDG_DATA_DIRS"), work.filePath(QStringLiteral("share")));
        setupEnv.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("home-share")));
        QVERIFY2(ranWell(QDir(qEnvironmentVariable("ZENTA_BIN_DIR")).filePath(QStringLiteral("zenta-setup")),
                         {work.filePath(QStringLiteral("data")), QStringLiteral("--no-prompt")}, setupEnv, &said),
                 qPrintable(said));
        const QString replay =
            QDir(qEnvironmentVariable("ZENTA_BIN_DIR")).filePath(QStringLiteral("../fuzz/fuzz_bitmap"));
        const QDir corpus(
            QDir(qEnvironmentVariable("ZENTA_SOURCE_DIR")).filePath(QStringLiteral("fuzz/corpus/bitmap")));
        const QStringList inputs = corpus.entryList(QDir::Files);
        QVERIFY2(!inputs.isEmpty(), qPrintable(corpus.path()));
        QVERIFY2(ranWell(replay, {corpus.filePath(inputs.first())}, env, &said), qPrintable(said));
    }
};

ZENTA_TEST_MAIN(tst_TestRun)
#include "tst_testrun.moc"
