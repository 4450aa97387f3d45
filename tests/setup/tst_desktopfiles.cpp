// The desktop's files for profile files: the MIME type, the desktop entry
// that opens them with the main program and the desktop's MIME cache. Root's
// set-up installs them where every account's desktop reads them, any other
// account's in its own; each file is written beside itself and renamed into
// place, so a full disk, a limit of open files, a read that fails or a kill
// leaves every other program's line of the cache as it was, and the set-up
// says which file failed and why, and ends with a failure's status.

#include "setup/InstallationFiles.h"
#include "tests/support/FolderState.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ProfileType = QStringLiteral("application/x-zenta-profile");

QString zentaProgram()
{
    return QFileInfo(ztest::programPath(QStringLiteral("Zenta"))).absoluteFilePath();
}

QString installerProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zenta-test-desktop-installer"));
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The desktop's MIME cache of a folder other programs were installed in:
// its header and that many lines, each a type and the entries that open
// it, a blank line among them and no line break after the last, as no
// writer of ours would make them.
QByteArray otherProgramsCache(int lines, int seed = 7)
{
    QRandomGenerator random(seed);
    QByteArray cache = "[MIME Cache]\n";
    for (int i = 0; i < lines; ++i) {
        cache += "application/x-other-" + QByteArray::number(i) + '=';
        for (int n = 1 + int(random.bounded(3)); n > 0; --n)
            cache += "org.example.Program" + QByteArray::number(random.bounded(10000)) + ".desktop;";
        if (i == lines / 2)
            cache += '\n';
        if (i + 1 < lines)
            cache += '\n';
    }
    return cache;
}

// The same filling whole blocks of the disk (4096 bytes), so that a cache
// a line longer needs another block.
QByteArray blockFillingCache(int lines)
{
    QByteArray cache = otherProgramsCache(lines);
    const QByteArray key = "\napplication/x-padding=";
    qsizetype pad = 4096 - (cache.size() + key.size() + 1) % 4096;
    cache.insert(cache.indexOf('\n'), key + QByteArray(pad, 'p') + ';');
    return cache;
}

// The cache with our line taken out again: what the other programs had.
QByteArray withoutOurLine(const QByteArray &cache)
{
    QList<QByteArray> lines = cache.split('\n');
    lines.removeIf([](const QByteArray &line) { return line.startsWith(ProfileType.toLatin1() + '='); });
    return lines.join('\n');
}

// A folder holding the desktop's tools a run may find on its PATH:
// update-mime-database (unless mimeTool is false) and
// update-desktop-database where asked for.
// Empty, with *why, when the computer lacks one of them.
QString toolFolder(const QTemporaryDir &dir, bool desktopTool, QString *why, bool mimeTool = true)
{
    const QString bin = dir.filePath(mimeTool ? QStringLiteral("bin") : QStringLiteral("no-bin"));
    QDir().mkpath(bin);
    QStringList tools;
    if (mimeTool)
        tools << QStringLiteral("update-mime-database");
    if (desktopTool)
        tools << QStringLiteral("update-desktop-database");
    for (const QString &tool : std::as_const(tools)) {
        const QString found = QStandardPaths::findExecutable(tool);
        if (found.isEmpty()) {
            *why = tool + QStringLiteral(" is not installed");
            return QString();
        }
        QFile::link(found, QDir(bin).filePath(tool));
    }
    ::chmod(QFile::encodeName(bin).constData(), 0755);
    return bin;
}

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run finish(QProcess &p)
{
    Run run;
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(ztest::Patience)) {
        p.kill();
        p.waitForFinished(ztest::Patience);
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// The set-up command to its end, in that environment, under that mask.
Run runSetup(const QProcessEnvironment &env, const QStringList &arguments, mode_t mask = 022)
{
    QProcess setup;
    setup.setProcessEnvironment(env);
    setup.setChildProcessModifier([mask] { ::umask(mask); });
    setup.start(ztest::programPath(QStringLiteral("zenta-setup")), arguments);
    setup.closeWriteChannel();
    return finish(setup);
}

// The environment of a run: the account's desktop data in home, the
// system's in system (first, and then the system's own /usr/share, as a
// session lists them), the desktop's tools from tools alone.
QProcessEnvironment environment(const QString &home, const QString &system, const QString &tools)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), system + QStringLiteral(":/usr/share"));
    env.insert(QStringLiteral("PATH"), tools);
    return env;
}

// The helper that installs them as the set-up does, started.
void startInstaller(QProcess &p, const QString &folder, const QString &tools, const QString &program,
                    const QStringList &more = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), tools);
    p.setProcessEnvironment(env);
    p.start(installerProgram(), QStringList{program, folder, QStringLiteral("account")} + more);
}

// The lines of the set-up's error output that tell a failure of the desktop's files.
QStringList desktopFailures(const QString &err)
{
    QStringList lines;
    for (const QString &line : err.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("the desktop was not told")))
            lines << line;
    return lines;
}

// The files of ours being written (or cut) in a folder:
// ".<name>.zenta-unfinished-<word>".
QStringList temporaryFiles(const QString &folder)
{
    static const QRegularExpression ours(QStringLiteral(
        "^\\.(zenta-profile\\.desktop|zenta-profile\\.xml|mimeinfo\\.cache)\\.zenta-unfinished-[0-9a-z]{16}$"));
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (ours.match(name).hasMatch())
            found << name;
    return found;
}

// A session of a window manager alone: no desktop environment named or
// found (xdg-utils look for one in these variables, on the session's bus
// and on the display), so xdg-open and xdg-mime take their own generic way.
// The bus named is none (without one named, a display would have one
// started for it), and there is no display unless the caller names one.
QProcessEnvironment withoutDesktopEnvironment(QProcessEnvironment env)
{
    for (const char *name :
         {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
          "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/zenta-no-bus"));
    return env;
}

// What the desktop makes of a profile file, asked as the account of the
// environment would (through setpriv as another account where runAs names
// one): the type GIO gives the file, and the entry that opens that type
// where no desktop environment is named (xdg-mime's own reading of the
// desktop's files). Only the tools' facts are read (an attribute's value,
// an entry's name), never their words, which follow the account's language.
struct DesktopAnswer
{
    QString type;  // GIO's standard::content-type of the file
    QString entry; // xdg-mime's default entry for ProfileType
    QString said;  // both tools' whole output, for a failure's message
};

DesktopAnswer desktopAnswer(const QProcessEnvironment &env, const QString &profile, const QString &runAs = QString())
{
    const auto ask = [&](const QString &tool, const QStringList &arguments) {
        QProcess asked;
        asked.setProcessEnvironment(withoutDesktopEnvironment(env));
        if (runAs.isEmpty()) {
            asked.start(tool, arguments);
        } else {
            const struct passwd *pw = ::getpwnam(qPrintable(runAs));
            if (!pw)
                return QString();
            asked.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(pw->pw_uid),
                                                               QStringLiteral("--regid=%1").arg(pw->pw_gid),
                                                               QStringLiteral("--clear-groups"), tool}
                                                       + arguments);
        }
        return asked.waitForFinished(ztest::Patience) ? QString::fromUtf8(asked.readAllStandardOutput()) : QString();
    };
    DesktopAnswer answer;
    const QString info = ask(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                                     QStringLiteral("standard::content-type"), profile});
    static const QRegularExpression typeLine(QStringLiteral("^\\s*standard::content-type: (\\S+)\\s*$"),
                                             QRegularExpression::MultilineOption);
    answer.type = typeLine.match(info).captured(1);
    const QString entry = ask(QStringLiteral("xdg-mime"),
                              {QStringLiteral("query"), QStringLiteral("default"), ProfileType});
    answer.entry = entry.trimmed();
    answer.said = info + entry;
    return answer;
}

void writeProfile(const QString &path)
{
    ztest::writeContent(path, QByteArray("Zenta Profile   ").leftJustified(26112, '\0'), 0644);
}

} // namespace

class tst_DesktopFiles : public QObject
{
    Q_OBJECT

private slots:
    // Root sets the suite up for the office: the type and the entry go to
    // the system's data folder that every account's desktop reads, readable
    // by all whatever root's mask, and another account's desktop opens a
    // profile file with the main program of this installation. Root's own
    // home gets nothing.
    void everyAccountOpensProfileFiles_data()
    {
        QTest::addColumn<bool>("desktopTool");
        QTest::newRow("with update-desktop-database") << true;
        QTest::newRow("without it: the set-up writes the MIME cache") << false;
    }
    void everyAccountOpensProfileFiles()
    {
        QFETCH(bool, desktopTool);
        if (::geteuid() != 0)
            QSKIP("only root writes the system's data folders");
        QTemporaryDir work;
        QVERIFY(::chmod(QFile::encodeName(work.path()).constData(), 0755) == 0);
        QString why;
        const QString tools = toolFolder(work, desktopTool, &why);
        if (tools.isEmpty())
            QSKIP(qPrintable(why));
        const QString system = work.filePath(QStringLiteral("system/share"));
        const QString home = work.filePath(QStringLiteral("root-home"));
        const Run run = runSetup(environment(home, system, tools),
                                 {work.filePath(QStringLiteral("data")), QStringLiteral("--no-prompt")}, 077);
        QCOMPARE(run.exitCode, 0);
        const QString entry = system + QStringLiteral("/applications/zenta-profile.desktop");
        const QString package = system + QStringLiteral("/mime/packages/zenta-profile.xml");
        QVERIFY2(run.err.contains(QStringLiteral("profile files (.zta) open from the desktop of every account of this "
                                                 "computer with %1: %2, and their type in %3")
                                      .arg(zentaProgram(), entry, package)),
                 qPrintable(run.err));
        QVERIFY2(!QFileInfo::exists(home), "root's own home was written");
        QVERIFY(contentOf(entry).contains("\nExec=" + zentaProgram().toUtf8() + " %f\n"));
        // Whatever root's mask: every account reads them.
        for (const QString &file : {entry, package, system + QStringLiteral("/mime/mime.cache")})
            QCOMPARE(modeOf(file), 0644);
        for (const QString &folder :
             {system, system + QStringLiteral("/mime"), system + QStringLiteral("/mime/packages"),
              system + QStringLiteral("/applications")})
            QCOMPARE(modeOf(folder), 0755);
        if (!desktopTool)
            QVERIFY(contentOf(system + QStringLiteral("/applications/mimeinfo.cache"))
                        .contains("\n" + ProfileType.toLatin1() + "=zenta-profile.desktop;\n"));

        // Another account, with nothing of its own.
        const QString profile = work.filePath(QStringLiteral("SMITH.ZTA"));
        writeProfile(profile);
        QProcessEnvironment other = QProcessEnvironment::systemEnvironment();
        other.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
        other.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/nonexistent/share"));
        other.insert(QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("/nonexistent/cache"));
        other.insert(QStringLiteral("XDG_DATA_DIRS"), system + QStringLiteral(":/usr/share"));
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv (util-linux) is not installed to ask as another account");
        const DesktopAnswer answer = desktopAnswer(other, profile, QStringLiteral("nobody"));
        QVERIFY2(answer.type == ProfileType, qPrintable(answer.said));
        QVERIFY2(answer.entry == QLatin1String("zenta-profile.desktop"), qPrintable(answer.said));
    }

    // Any other account: its own data folder of the desktop, nothing of the
    // system's. A file it had keeps its own rights (it is the account's,
    // not the office's); what is made new is the account's alone (0700
    // folders, as the desktop's rules make them) or as its mask says.
    void anAccountOpensProfileFilesFromItsOwnDesktop()
    {
        ZTEST_AS_ORDINARY_USER();
        QTemporaryDir work;
        QString why;
        const QString tools = toolFolder(work, false, &why);
        if (tools.isEmpty())
            QSKIP(qPrintable(why));
        const QString home = work.filePath(QStringLiteral("home/share"));
        const QString system = work.filePath(QStringLiteral("system"));
        const QString entry = home + QStringLiteral("/applications/zenta-profile.desktop");
        // An earlier version's entry, which the account closed to others.
        QVERIFY(QDir().mkpath(QFileInfo(entry).absolutePath()));
        ztest::writeContent(entry, "[Desktop Entry]\nExec=/opt/earlier/Zenta %f\n", 0600);
        const Run run = runSetup(environment(home, system, tools),
                                 {work.filePath(QStringLiteral("data")), QStringLiteral("--no-prompt")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("open from the desktop of %1 with %2: %3")
                                      .arg(ztest::accountName(), zentaProgram(), entry)),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("%1 opened profile files with /opt/earlier/Zenta, of another "
                                                 "installation: they open with %2 now")
                                      .arg(entry, zentaProgram())),
                 qPrintable(run.err));
        QVERIFY2(!QFileInfo::exists(system), "the system's folder was written");
        QCOMPARE(modeOf(entry), 0600);
        QCOMPARE(modeOf(home + QStringLiteral("/mime/packages/zenta-profile.xml")), 0644);
        QCOMPARE(modeOf(home + QStringLiteral("/mime")), 0700);
        QCOMPARE(modeOf(home + QStringLiteral("/mime/packages")), 0700);

        const QString profile = work.filePath(QStringLiteral("smith.zta"));
        writeProfile(profile);
        const DesktopAnswer answer = desktopAnswer(environment(home, system, qEnvironmentVariable("PATH")), profile);
        QVERIFY2(answer.type == ProfileType, qPrintable(answer.said));
        QVERIFY2(answer.entry == QLatin1String("zenta-profile.desktop"), qPrintable(answer.said));
    }

    // A profile file opened from the desktop reaches the program of the
    // entry, as its one argument: in a desktop environment (GIO's way, and
    // xdg-open's there) and in a session of a window manager alone, where
    // xdg-open finds the file's type and the entry on its own (through
    // mimetype, which tools/zenta installs: the file tool it would ask
    // instead calls a profile plain data). The entry names a stand-in that
    // notes what it was given; a browser, xdg-open's last resort, refuses.
    //
    // A patient's name as offices write them: a blank, a letter beyond
    // ASCII. mimetype reads such a name only in a session whose characters
    // are UTF-8 (a desktop's session has a language, a log-in through su
    // or ssh may have none): the row of a name beyond ASCII there names the
    // characters (LC_CTYPE C.UTF-8, which every system has), the others
    // take the run's language as it is.
    void aProfileFileOpensFromTheDesktop_data()
    {
        QTest::addColumn<QStringList>("opener");
        QTest::addColumn<QString>("desktop");    // XDG_CURRENT_DESKTOP; empty: none
        QTest::addColumn<QString>("name");       // the profile's
        QTest::addColumn<QString>("characters"); // LC_CTYPE; empty: as the run has it
        const QString beyondAscii = QStringLiteral("M\u00fcller Ann.zta");
        const QStringList gio{QStringLiteral("gio"), QStringLiteral("open")};
        const QStringList xdgOpen{QStringLiteral("xdg-open")};
        QTest::newRow("gio open") << gio << QStringLiteral("GNOME") << beyondAscii << QString();
        QTest::newRow("xdg-open in a desktop environment")
            << xdgOpen << QStringLiteral("GNOME") << beyondAscii << QString();
        QTest::newRow("xdg-open under a window manager alone")
            << xdgOpen << QString() << QStringLiteral("Smith Ann.zta") << QString();
        QTest::newRow("xdg-open under a window manager alone, a name beyond ASCII")
            << xdgOpen << QString() << beyondAscii << QStringLiteral("C.UTF-8");
    }
    void aProfileFileOpensFromTheDesktop()
    {
        QFETCH(QStringList, opener);
        QFETCH(QString, desktop);
        QFETCH(QString, name);
        QFETCH(QString, characters);
        for (const QString &tool : {opener.first(), QStringLiteral("xdg-mime")})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        // Without a desktop environment the type is known only through
        // mimetype: its absence is the fault this row is here to find.
        if (desktop.isEmpty())
            QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty(),
                     "mimetype (package libfile-mimeinfo-perl, installed by tools/zenta) is missing: xdg-open "
                     "outside a desktop environment cannot tell a profile file");
        QTemporaryDir work;
        QString why;
        const QString tools = toolFolder(work, false, &why);
        if (tools.isEmpty())
            QSKIP(qPrintable(why));
        const QString share = work.filePath(QStringLiteral("share"));
        const QString opened = work.filePath(QStringLiteral("opened"));
        const QString browsed = work.filePath(QStringLiteral("browsed"));
        const QString program = work.filePath(QStringLiteral("bin/Zenta"));
        const QString browser = work.filePath(QStringLiteral("bin/browser"));
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("bin"))));
        ztest::writeScript(program, QStringLiteral("printf '%s\\n' \"$#\" \"$@\" > '%1'").arg(opened));
        ztest::writeScript(browser, QStringLiteral("printf '%s\\n' \"$@\" > '%1'\nexit 1").arg(browsed));
        QProcess installer;
        startInstaller(installer, share, tools, program);
        const Run installed = finish(installer);
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.out));
        const QString profile = work.filePath(name);
        writeProfile(profile);

        QProcessEnvironment env = withoutDesktopEnvironment(
            environment(share, work.filePath(QStringLiteral("system")), qEnvironmentVariable("PATH")));
        if (!desktop.isEmpty())
            env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        env.insert(QStringLiteral("BROWSER"), browser);
        // xdg-open looks for a program only in a graphical session, which it
        // tells by the variable alone; nothing here connects to a display or
        // to a session's bus (none is started for the lack of one).
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":no-server"));
        if (!characters.isEmpty()) {
            env.remove(QStringLiteral("LC_ALL"));
            env.insert(QStringLiteral("LC_CTYPE"), characters);
        }
        QProcess open;
        open.setProcessEnvironment(env);
        open.start(opener.first(), opener.mid(1) << profile);
        const Run run = finish(open);
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        // gio hands the file over and returns; xdg-open's own way waits.
        ZENTA_TRY_VERIFY2(QFileInfo::exists(opened), qPrintable(run.out + run.err));
        ZENTA_TRY_COMPARE(QString::fromUtf8(contentOf(opened)), QStringLiteral("1\n") + profile + QLatin1Char('\n'));
        QVERIFY2(!QFileInfo::exists(browsed), contentOf(browsed).constData());
    }

    // Two installations on one computer: a second data folder of the same
    // build leaves the entry as it is, without a word; another build's
    // set-up takes the entry over and says whose it was. The program is
    // read back from the entry whatever its path holds.
    void aSecondInstallationSaysWhatItReplaced_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("plain") << QStringLiteral("/opt/zenta/build/bin/Zenta")
                               << QStringLiteral("/opt/zenta-2/build/bin/Zenta");
        QTest::newRow("blanks") << QStringLiteral("/opt/Zenta Suite/bin/Zenta")
                                << QStringLiteral("/opt/Zenta Suite 2/bin/Zenta");
        QTest::newRow("quoting") << QStringLiteral("/opt/it's \"odd\"/$HOME/100%/`x`\\s/Zenta")
                                 << QStringLiteral("/opt/plain/Zenta");
    }
    void aSecondInstallationSaysWhatItReplaced()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir work;
        const zsetup::DesktopPlace place{work.filePath(QStringLiteral("share")), false};
        const QString entry = place.dataFolder + QStringLiteral("/applications/zenta-profile.desktop");
        const auto replacedLine = [&](const QString &from, const QString &to) {
            return QStringLiteral("%1 opened profile files with %2, of another installation: they open with %3 now")
                .arg(entry, from, to);
        };

        zsetup::DesktopIntegration done = zsetup::installDesktopIntegration(first, place);
        QVERIFY2(done.failure.isEmpty(), qPrintable(done.failure));
        QVERIFY2(!done.told.join(QLatin1Char('\n')).contains(QStringLiteral("another installation")),
                 qPrintable(done.told.join(QLatin1Char('\n'))));
        struct stat before
        {};
        QVERIFY(::stat(QFile::encodeName(entry).constData(), &before) == 0);
        // A second data folder of the same installation.
        done = zsetup::installDesktopIntegration(first, place);
        QVERIFY2(done.failure.isEmpty(), qPrintable(done.failure));
        QVERIFY(!done.told.join(QLatin1Char('\n')).contains(QStringLiteral("another installation")));
        struct stat again
        {};
        QVERIFY(::stat(QFile::encodeName(entry).constData(), &again) == 0);
        QCOMPARE(again.st_ino, before.st_ino);
        // Another installation, and back.
        done = zsetup::installDesktopIntegration(second, place);
        QVERIFY2(done.failure.isEmpty(), qPrintable(done.failure));
        QVERIFY2(done.told.contains(replacedLine(first, second)), qPrintable(done.told.join(QLatin1Char('\n'))));
        done = zsetup::installDesktopIntegration(first, place);
        QVERIFY2(done.told.contains(replacedLine(second, first)), qPrintable(done.told.join(QLatin1Char('\n'))));
    }

    // A full disk where the files go: the set-up still makes the data
    // folder and shows its log-ins, then says which file could not be
    // written and why, and ends with a failure's status; the MIME cache
    // keeps every other program's line byte for byte, nothing cut is left
    // beside it, and a run once there is room installs everything.
    void aFullDiskKeepsEveryOtherProgramsLine_data()
    {
        QTest::addColumn<bool>("mimeTool");
        QTest::addColumn<bool>("desktopTool");
        QTest::addColumn<bool>("installedBefore");
        QTest::addColumn<int>("leftKilobytes");
        QTest::newRow("no room, without update-desktop-database") << true << false << false << 0;
        QTest::newRow("no room, installed before, without the desktop's tools") << false << false << true << 0;
        QTest::newRow("room for the type and the entry alone, without the desktop's tools")
            << false << false << false << 8;
        QTest::newRow("room for the type and the entry alone, without update-desktop-database")
            << true << false << false << 8;
        QTest::newRow("no room, with both tools") << true << true << false << 0;
        QTest::newRow("no room, installed before, with both tools") << true << true << true << 0;
        QTest::newRow("room for the type and the entry alone, with both tools") << true << true << false << 8;
    }
    void aFullDiskKeepsEveryOtherProgramsLine()
    {
        QFETCH(bool, mimeTool);
        QFETCH(bool, desktopTool);
        QFETCH(bool, installedBefore);
        QFETCH(int, leftKilobytes);
        QTemporaryDir work;
        QString why;
        const QString tools = toolFolder(work, desktopTool, &why, mimeTool);
        if (tools.isEmpty())
            QSKIP(qPrintable(why));
        const QString system = work.filePath(QStringLiteral("system"));
        ztest::FullDisk disk(system, 2048);
        if (!disk.isAvailable())
            QSKIP(qPrintable(disk.why()));
        if (::geteuid() != 0)
            QSKIP("only root writes the system's data folders");
        const QString applications = system + QStringLiteral("/applications");
        const QString cachePath = applications + QStringLiteral("/mimeinfo.cache");
        QVERIFY(QDir().mkpath(applications));
        const QByteArray others = blockFillingCache(467);
        const QProcessEnvironment env = environment(work.filePath(QStringLiteral("home")), system, tools);
        const QString data = work.filePath(QStringLiteral("data"));
        // An earlier run installed the type and the entry: the cache is
        // the first file written.
        if (installedBefore)
            QCOMPARE(runSetup(env, {data, QStringLiteral("--no-prompt")}).exitCode, 0);
        ztest::writeContent(cachePath, others, 0644);
        QVERIFY(disk.fill(leftKilobytes));

        const Run full = runSetup(env, {data, QStringLiteral("--no-prompt")});
        QCOMPARE(contentOf(cachePath), others);
        QCOMPARE(full.exitCode, 1);
        // The folder is ready and its log-ins are shown (on the first run).
        QVERIFY2(full.out.contains(QStringLiteral("Data folder ready")), qPrintable(full.out));
        if (!installedBefore)
            QVERIFY2(full.out.contains(QStringLiteral("Administrator log-in name: admin, password: ")),
                     qPrintable(full.out));
        const QStringList failures = desktopFailures(full.err);
        QCOMPARE(failures.size(), 1);
        qInfo("%s", qPrintable(failures.first()));
        QVERIFY2(failures.first().contains(system + QLatin1Char('/')), qPrintable(full.err));
        QVERIFY2(failures.first().contains(QRegularExpression(QStringLiteral("is full|No space left on device"))),
                 qPrintable(full.err));
        QCOMPARE(contentOf(cachePath), others);
        for (const QString &folder : {applications, system + QStringLiteral("/mime/packages")})
            QCOMPARE(temporaryFiles(folder), QStringList());

        disk.makeRoom();
        const Run roomy = runSetup(env, {data, QStringLiteral("--no-prompt")});
        QCOMPARE(roomy.exitCode, 0);
        QVERIFY2(desktopFailures(roomy.err).isEmpty(), qPrintable(roomy.err));
        const QByteArray now = contentOf(cachePath);
        QVERIFY(now.contains("\n" + ProfileType.toLatin1() + "=zenta-profile.desktop;"));
        // The tool makes the cache anew from the entries in the folder;
        // without it, only our line is new.
        if (!desktopTool)
            QCOMPARE(withoutOurLine(now), others);
    }

    // A file that cannot be read stops the step before anything is
    // written: the account's limit of open files, a cache it may not read,
    // a FIFO or a folder in the cache's place. The message names the file
    // and the cause; every file of the folder is as it was.
    void aFailedReadChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a cache this account may not read")
            << QStringLiteral("unreadable") << QStringLiteral("cannot be read by this account");
        QTest::newRow("a FIFO in the cache's place") << QStringLiteral("fifo") << QStringLiteral("is no plain file");
        QTest::newRow("a folder in the cache's place")
            << QStringLiteral("folder") << QStringLiteral("is a folder, not a file");
    }
    void aFailedReadChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        ZTEST_AS_ORDINARY_USER();
        QTemporaryDir work;
        QString why;
        const QString tools = toolFolder(work, false, &why);
        if (tools.isEmpty())
            QSKIP(qPrintable(why));
        const QString share = work.filePath(QStringLiteral("share"));
        const QString cachePath = share + QStringLiteral("/applications/mimeinfo.cache");
        QVERIFY(QDir().mkpath(QFileInfo(cachePath).absolutePath()));
        if (kind == QLatin1String("unreadable"))
            ztest::writeContent(cachePath, otherProgramsCache(467), 0200);
        else if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(cachePath).constData(), 0644) == 0);
        else
            QVERIFY(QDir().mkpath(cachePath));
        const QStringList before = ztest::folderState(share);

        QProcess installer;
        startInstaller(installer, share, tools, zentaProgram());
        const Run run = finish(installer);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QStringLiteral("failure: \"%1\" %2").arg(cachePath, cause)), qPrintable(run.out));
        const QStringList after = ztest::folderState(share);
        QVERIFY2(after == before, qPrintable(ztest::stateDifference(before, after)));
    }

    // The account's limit of open files met at every step in turn (the
    // limit leaves 0, 1, 2, ... descriptors free): each run installs
    // everything or stops with the file or folder and the cause, and the
    // cache holds the other programs' lines as they were, with or without
    // ours, never cut.
    void aLimitOfOpenFilesAtEveryStep_data()
    {
        QTest::addColumn<bool>("mimeTool");
        QTest::newRow("with update-mime-database") << true;
        QTest::newRow("without it: up to the cache's own write") << false;
    }
    void aLimitOfOpenFilesAtEveryStep()
    {
        if (ZTEST_UNDEFINED_SANITIZER)
            QSKIP(ZTEST_NO_FILES_LEFT_UNDER_UBSAN);
        QFETCH(bool, mimeTool);
        QTemporaryDir work;
        QString why;
        const QString tools = toolFolder(work, false, &why, mimeTool);
        if (tools.isEmpty())
            QSKIP(qPrintable(why));
        const QString share = work.filePath(QStringLiteral("share"));
        const QString cachePath = share + QStringLiteral("/applications/mimeinfo.cache");
        const QByteArray others = otherProgramsCache(467);
        int stopped = 0;
        for (int spare = 0;; ++spare) {
            QVERIFY2(spare < 64, "the installation never finished with more descriptors");
            QVERIFY(QDir(share).removeRecursively());
            QVERIFY(QDir().mkpath(QFileInfo(cachePath).absolutePath()));
            ztest::writeContent(cachePath, others, 0644);
            QProcess installer;
            startInstaller(installer, share, tools, zentaProgram(), {QString::number(spare)});
            const Run run = finish(installer);
            const QByteArray cache = contentOf(cachePath);
            QVERIFY2(cache == others || withoutOurLine(cache) == others,
                     qPrintable(QStringLiteral("%1 free: the cache holds %2 bytes").arg(spare).arg(cache.size())));
            for (const QString &folder :
                 {share + QStringLiteral("/applications"), share + QStringLiteral("/mime/packages")})
                QCOMPARE(temporaryFiles(folder), QStringList());
            if (run.exitCode == 0)
                break;
            QCOMPARE(run.exitCode, 1);
            ++stopped;
            const QString failure = run.out.section(QStringLiteral("failure: "), 1).trimmed();
            qInfo("%d free: %s", spare, qPrintable(failure));
            QVERIFY2(failure.contains(share + QLatin1Char('/')), qPrintable(run.out));
            QVERIFY2(failure.contains(QStringLiteral("open files"), Qt::CaseInsensitive), qPrintable(run.out));
        }
        QVERIFY2(stopped > 0, "no limit was met");
        QVERIFY(withoutOurLine(contentOf(cachePath)) == others);
    }

    // The helper that installs them killed at random moments while it
    // writes a large MIME cache: the cache always holds every other
    // program's line byte for byte, with ours or without it, never a cut
    // one; what the killed writers left beside it goes at the next
    // installation, and another program's temporary file stays.
    void aKilledInstallLeavesTheCacheWhole()
    {
        QTemporaryDir work;
        QString why;
        const QString tools = toolFolder(work, false, &why);
        if (tools.isEmpty())
            QSKIP(qPrintable(why));
        const QString share = work.filePath(QStringLiteral("share"));
        const QString applications = share + QStringLiteral("/applications");
        const QString cachePath = applications + QStringLiteral("/mimeinfo.cache");
        QVERIFY(QDir().mkpath(applications));
        // Large enough that its writing takes a good part of the run.
        const QByteArray others = otherProgramsCache(100000);
        const quint32 seed = qEnvironmentVariableIsSet("ZENTA_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZENTA_KILL_SEED"))
                                 : 96;
        QRandomGenerator random(seed);
        // How much of the new cache the helper has written: the size of its
        // temporary file beside the cache, or of the cache itself once
        // that changed (renamed into place, or written in place); -1 before.
        const auto written = [&]() -> qint64 {
            for (const QString &name : temporaryFiles(applications))
                if (name.startsWith(QLatin1String(".mimeinfo.cache.")))
                    return QFileInfo(QDir(applications).filePath(name)).size();
            const qint64 now = QFileInfo(cachePath).size();
            return now != others.size() ? now : -1;
        };
        const qint64 newSize = others.size() + ProfileType.size() + qint64(strlen("=zenta-profile.desktop;\n"));
        int cut = 0;
        int finished = 0;
        for (int round = 0; round < 30; ++round) {
            ztest::writeContent(cachePath, others, 0644);
            // Some past the end: the helper then finishes.
            const qint64 killAt = random.bounded(newSize * 6 / 5);
            QProcess installer;
            startInstaller(installer, share, tools, zentaProgram());
            QVERIFY(installer.waitForStarted(ztest::Patience));
            qint64 at = -1;
            while (installer.state() != QProcess::NotRunning && !installer.waitForFinished(0)) {
                at = written();
                if (at >= 0 && at >= killAt) {
                    ::kill(pid_t(installer.processId()), SIGKILL);
                    break;
                }
            }
            const Run run = finish(installer);
            if (run.exitCode == 0)
                ++finished;
            const QByteArray cache = contentOf(cachePath);
            QVERIFY2(cache == others || withoutOurLine(cache) == others,
                     qPrintable(QStringLiteral("seed %1, round %2: killed at %3 of %4 bytes, the cache holds %5 "
                                               "bytes")
                                    .arg(seed)
                                    .arg(round)
                                    .arg(at)
                                    .arg(newSize)
                                    .arg(cache.size())));
            if (!temporaryFiles(applications).isEmpty())
                ++cut;
        }
        qInfo("seed %u: %d kills while the cache was written, %d runs finished", seed, cut, finished);
        QVERIFY2(cut >= 10, qPrintable(QStringLiteral("%1 kills fell while the cache was written").arg(cut)));

        // Another program's files in the shared folder stay, whatever they look like.
        const QStringList anothers{QStringLiteral("/org.example.Other.desktop.k3x.tmp"),
                                   QStringLiteral("/.org.example.Other.desktop.zenta-unfinished-0123456789abcdef")};
        for (const QString &name : anothers)
            ztest::writeContent(applications + name, "another's", 0644);
        QProcess last;
        startInstaller(last, share, tools, zentaProgram());
        QCOMPARE(finish(last).exitCode, 0);
        QCOMPARE(temporaryFiles(applications), QStringList());
        for (const QString &name : anothers)
            QVERIFY2(QFileInfo::exists(applications + name), qPrintable(name));
        QCOMPARE(withoutOurLine(contentOf(cachePath)), others);
    }
};

QTEST_MAIN(tst_DesktopFiles)
#include "tst_desktopfiles.moc"
