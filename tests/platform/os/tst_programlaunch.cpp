// Programs the suite starts and documents it hands to the desktop
// (platform/os/ProgramLaunch.h, platform/ui/OpenDocument.h). A start that
// fails is told by what the failing call answered, never guessed from a
// later look: a program that is there is not "missing" because the account
// had no descriptor left for the start's pipe. A document goes to the
// desktop as a private copy of a file of the data folder read the guarded
// way: whatever a member put at its name (a link to a file only this account
// may read, a second name, a FIFO) is refused and told, never followed or
// waited on, and the viewer opens a file nobody else can replace.

#include "platform/os/DesktopDocument.h"
#include "platform/os/FileWriteCause.h"
#include "platform/os/FolderFile.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/os/RuntimeFolder.h"
#include "platform/ui/OpenDocument.h"
#include "tests/support/FileWatch.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Cause = zos::OpenFailure::Cause;

bool waitForFile(const QString &path)
{
    return QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, ztest::Patience);
}

// The descriptors this process holds.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// The lowest descriptor number not in use: a limit of open files set to it
// leaves no file to be opened.
int lowestFree()
{
    int fd = 0;
    while (::fcntl(fd, F_GETFD) >= 0)
        ++fd;
    return fd;
}

// The limit of open files set to room more than this process holds, for
// as long as the object lives. The programs started meanwhile inherit it:
// the process holds a few descriptors more than it needs first (closed
// with the object), so that a shell has the ones it takes for itself
// (above 10) in the programs started.
class OpenFilesLimit
{
public:
    explicit OpenFilesLimit(int room)
    {
        while (lowestFree() < 16) {
            const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (held < 0)
                break;
            m_held << held;
        }
        ::getrlimit(RLIMIT_NOFILE, &m_before);
        struct rlimit limited = m_before;
        limited.rlim_cur = rlim_t(lowestFree() + room);
        m_set = ::setrlimit(RLIMIT_NOFILE, &limited) == 0;
    }
    ~OpenFilesLimit()
    {
        ::setrlimit(RLIMIT_NOFILE, &m_before);
        for (const int held : std::as_const(m_held))
            ::close(held);
    }
    bool isSet() const { return m_set; }

private:
    QList<int> m_held;
    struct rlimit m_before
    {};
    bool m_set = false;
};

QString causeName(Cause cause)
{
    switch (cause) {
    case Cause::NoViewer:
        return QStringLiteral("no viewer");
    case Cause::Missing:
        return QStringLiteral("missing");
    case Cause::Refused:
        return QStringLiteral("refused");
    case Cause::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}

// The processes running the stand-in opener's script.
QList<qint64> openerProcesses(const ztest::StandInOpener &opener)
{
    QList<qint64> found;
    const QByteArray script = QFile::encodeName(opener.program());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(script))
            found << pid;
    }
    return found;
}

} // namespace

class tst_ProgramLaunch : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    // A started program runs in the working folder with its arguments, in
    // a session of its own, no child of this program, and with every signal
    // at its default (this program ignores a write past the file-size limit
    // and a closed pipe; a program it starts must not inherit that).
    void startProgramRunsInTheWorkingFolder()
    {
        QTemporaryDir dir, work;
        const QString out = dir.filePath(QStringLiteral("out"));
        const QString script = ztest::writeScript(
            dir.filePath(QStringLiteral("prog")),
            QStringLiteral("echo \"$(pwd) $# $1|$2\" > '%1.part'\n"
                           "grep -E '^SigIgn:' /proc/self/status >> '%1.part'\n"
                           "grep -E '^SigBlk:' /proc/self/status >> '%1.part'\n"
                           "cut -d' ' -f4,6 /proc/$$/stat >> '%1.part'\necho $$ >> '%1.part'\nmv '%1.part' '%1'")
                .arg(out));
        struct sigaction ignore
        {}, before{}, beforePipe{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &before);
        ::sigaction(SIGPIPE, &ignore, &beforePipe);
        const auto restore = qScopeGuard([&] {
            ::sigaction(SIGXFSZ, &before, nullptr);
            ::sigaction(SIGPIPE, &beforePipe, nullptr);
        });
        QVERIFY(zos::startProgram(script, {QStringLiteral("a b"), QStringLiteral("\"c\"")}, work.path()));
        QVERIFY(waitForFile(out));
        const QStringList lines = QString::fromUtf8(ztest::readFile(out)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QFileInfo(work.path()).canonicalFilePath() + QStringLiteral(" 2 a b|\"c\""));
        QCOMPARE(lines.at(1).simplified(), QStringLiteral("SigIgn: 0000000000000000"));
        QCOMPARE(lines.at(2).simplified(), QStringLiteral("SigBlk: 0000000000000000"));
        // Not this program's child, nor in its session.
        const QStringList ids = lines.at(3).simplified().split(QLatin1Char(' '));
        QCOMPARE(ids.size(), 2);
        QVERIFY2(ids.at(0).toLongLong() != QCoreApplication::applicationPid(), qPrintable(lines.at(3)));
        QVERIFY2(ids.at(1).toLongLong() != ::getsid(0), qPrintable(lines.at(3)));
        QVERIFY(lines.at(4).trimmed().toLongLong() > 0);
    }

    // Why a start failed is what the failing call answered, for the file it
    // was called on.
    void startProgramTellsTheCallThatFailed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        const int program = int(zos::StartFailure::Step::Program);
        QTest::newRow("no program there") << "missing" << program << ENOENT;
        QTest::newRow("a file without the right to run it") << "plain" << program << EACCES;
        QTest::newRow("a folder") << "folder" << program << EACCES;
        QTest::newRow("a file that is no program") << "no program" << program << ENOEXEC;
        QTest::newRow("no working folder") << "no folder" << int(zos::StartFailure::Step::Folder) << ENOENT;
        QTest::newRow("no descriptor left for the start")
            << "no descriptor" << int(zos::StartFailure::Step::Process) << EMFILE;
    }
    void startProgramTellsTheCallThatFailed()
    {
        QFETCH(QString, kind);
        QFETCH(int, step);
        QFETCH(int, error);
        QTemporaryDir dir, work;
        QString program = ztest::writeScript(dir.filePath(QStringLiteral("prog")), QStringLiteral("exit 0"));
        QString folder = work.path();
        if (kind == QLatin1String("missing")) {
            program = dir.filePath(QStringLiteral("missing"));
        } else if (kind == QLatin1String("plain")) {
            program = dir.filePath(QStringLiteral("notes.txt"));
            ztest::writeContent(program, "notes\n", 0644);
        } else if (kind == QLatin1String("folder")) {
            program = work.path();
        } else if (kind == QLatin1String("no program")) {
            program = dir.filePath(QStringLiteral("data.bin"));
            ztest::writeContent(program, QByteArray("\x7f\x01\x02\x03 not a program"), 0755);
        } else if (kind == QLatin1String("no folder")) {
            folder = work.filePath(QStringLiteral("gone"));
        }
        zos::StartFailure failure;
        bool started = true;
        {
            std::optional<OpenFilesLimit> limit;
            if (kind == QLatin1String("no descriptor"))
                limit.emplace(0);
            started = zos::startProgram(program, {}, folder, &failure);
        }
        QVERIFY(!started);
        QCOMPARE(int(failure.step), step);
        QCOMPARE(failure.error, error);
        const QString cause = zos::startFailureCause(failure);
        if (step == int(zos::StartFailure::Step::Program))
            QVERIFY2(cause.contains(QFileInfo(program).absoluteFilePath()), qPrintable(cause));
        else if (step == int(zos::StartFailure::Step::Folder))
            QVERIFY2(cause.contains(folder), qPrintable(cause));
        else
            QCOMPARE(cause, zos::systemErrorText(EMFILE));
        // The error number alone, as the console's buttons take it.
        int number = 0;
        {
            std::optional<OpenFilesLimit> limit;
            if (kind == QLatin1String("no descriptor"))
                limit.emplace(0);
            QVERIFY(!zos::startProgram(program, {}, folder, &number));
        }
        QCOMPARE(number, error);
    }

    // Under a limit of open files, placed at every descriptor a start
    // takes: either the start is refused for that limit (never as a program
    // that is missing or is none), or the program runs; no descriptor is
    // left behind.
    void startProgramUnderALimitOfOpenFiles()
    {
        QTemporaryDir dir, work;
        const QString out = dir.filePath(QStringLiteral("ran"));
        // It runs under the same limit: no redirection, which takes a
        // descriptor above it.
        const QString program =
            ztest::writeScript(dir.filePath(QStringLiteral("prog")), QStringLiteral("touch '%1'").arg(out));
        const int before = openDescriptors();
        int room = 0;
        for (;; ++room) {
            QVERIFY2(room < 16, "the start never came");
            zos::StartFailure failure;
            bool started = false;
            {
                OpenFilesLimit limit(room);
                QVERIFY(limit.isSet());
                started = zos::startProgram(program, {}, work.path(), &failure);
            }
            QCOMPARE(openDescriptors(), before);
            if (started)
                break;
            QCOMPARE(int(failure.step), int(zos::StartFailure::Step::Process));
            QCOMPARE(failure.error, EMFILE);
        }
        QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, ztest::Patience),
                 qPrintable(QStringLiteral("started with room for %1 more").arg(room)));
        // The folder, and the pipe that tells the start's failure: no more
        // than that was needed.
        QVERIFY2(room <= 3, qPrintable(QString::number(room)));
    }

    void shellOpenHandsTheTargetToTheOpener_data()
    {
        QTest::addColumn<QString>("target");    // relative to the folder
        QTest::addColumn<int>("answer");        // the opener's exit code
        QTest::addColumn<QStringList>("kinds"); // what the desktop has programs for
        QTest::addColumn<QString>("handed");    // what the opener gets (a file: a copy of it); empty: not called
        QTest::addColumn<int>("cause");         // of a failure
        QTest::addColumn<bool>("opened");
        const QStringList every = ztest::StandInOpener::everyKind();
        const QStringList browserOnly{QStringLiteral("text/html"), QStringLiteral("x-scheme-handler/https")};
        const int noViewer = int(Cause::NoViewer);
        QTest::newRow("document") << "notes.txt" << 0 << every << "@/notes.txt" << noViewer << true;
        QTest::newRow("document as a file address")
            << "file://@/notes.txt" << 0 << every << "@/notes.txt" << noViewer << true;
        QTest::newRow("web address") << "https://www.example.com/help" << 0 << every << "https://www.example.com/help"
                                     << noViewer << true;
        QTest::newRow("the opener finds no program") << "notes.txt" << 3 << every << "@/notes.txt" << noViewer << false;
        QTest::newRow("viewer failed") << "https://www.example.com/help" << 4 << every << "https://www.example.com/help"
                                       << noViewer << false;
        // Nothing the desktop knows opens the kind: said at once, the
        // opener is not even asked.
        QTest::newRow("no program for the kind") << "report.pdf" << 0 << browserOnly << "" << noViewer << false;
        QTest::newRow("no program at all")
            << "https://www.example.com/help" << 0 << QStringList() << "" << noViewer << false;
        QTest::newRow("a kind it is a kind of")
            << "index.htm" << 0 << QStringList{QStringLiteral("text/plain")} << "@/index.htm" << noViewer << true;
        QTest::newRow("the address's own kind")
            << "https://www.example.com/help" << 0 << browserOnly << "https://www.example.com/help" << noViewer << true;
        QTest::newRow("missing file") << "gone.pdf" << 0 << every << "" << int(Cause::Missing) << false;
        QTest::newRow("a Windows program path")
            << "C:\\Program Files\\X-Charge\\XCharge66.exe" << 0 << every << "" << int(Cause::Missing) << false;
        QTest::newRow("nothing") << "" << 0 << every << "" << noViewer << false;
    }
    void shellOpenHandsTheTargetToTheOpener()
    {
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(QStringList, kinds);
        QFETCH(QString, handed);
        QFETCH(int, cause);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        for (const char *name : {"notes.txt", "report.pdf", "index.htm"})
            ztest::writeContent(dir.filePath(QLatin1String(name)), QByteArray(name) + " of the office\n", 0660);
        ztest::StandInOpener opener(answer);
        opener.setProgramsFor(kinds);
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        target.replace(QLatin1Char('@'), folder);
        handed.replace(QLatin1Char('@'), folder);
        QList<zos::OpenFailure> failures;
        const bool started
            = zos::shellOpen(target, folder, [&failures](const zos::OpenFailure &failure) { failures << failure; });
        QCOMPARE(started, !handed.isEmpty());
        // A failure known before the opener runs is told before the call returns.
        QCOMPARE(failures.size(), started ? 0 : 1);
        const QStringList originals{handed};
        QCOMPARE(opener.documents(originals), handed.isEmpty() ? QStringList() : QStringList{handed});
        // A file goes over as a copy, never by its own name.
        if (handed.startsWith(QLatin1Char('/')))
            QVERIFY(opener.arguments().constFirst() != handed);
        ZENTA_TRY_COMPARE(failures.size(), opened ? 0 : 1);
        if (!opened)
            QCOMPARE(causeName(failures.constFirst().cause), causeName(Cause(cause)));
    }

    // The desktop gets a copy nobody else may change, under the document's
    // own name, with the document's bytes as they were when it was asked for;
    // read-only, so that an editor saves elsewhere. The same document handed
    // over again replaces its copy.
    void theDesktopGetsAPrivateCopy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PDFReport/SM000012_PriceGuote.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        ztest::writeContent(path, "%PDF-1.4 the first quote\n", 0660);
        ztest::StandInOpener opener;
        QVERIFY(zos::shellOpen(path, dir.path()));
        QCOMPARE(opener.documents({path}), QStringList{path});
        const QString copy = opener.arguments().constFirst();
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("SM000012_PriceGuote.pdf"));
        QCOMPARE(opener.handedBytes(), QList<QByteArray>{"%PDF-1.4 the first quote\n"});
        const QString copies = zos::desktopCopiesFolder();
        QVERIFY2(copy.startsWith(copies + QLatin1Char('/')), qPrintable(copy));
        QVERIFY(copies.startsWith(zos::runtimeFolder() + QLatin1Char('/')));
        struct stat st
        {};
        QCOMPARE(::lstat(QFile::encodeName(copy).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(st.st_mode & 07777, mode_t(0400));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_nlink, nlink_t(1));
        for (const QString &folder : {QFileInfo(copy).path(), copies}) {
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
            QCOMPARE(st.st_uid, ::geteuid());
        }
        // What happens to the document afterwards reaches no copy.
        ztest::writeContent(path, "%PDF-1.4 changed at another workstation\n", 0660);
        QCOMPARE(ztest::readFile(copy), QByteArray("%PDF-1.4 the first quote\n"));

        // Printed again: the one copy of that name holds the new bytes.
        opener.clear();
        QVERIFY(zos::shellOpen(path, dir.path()));
        QCOMPARE(opener.arguments(), QStringList{copy});
        QCOMPARE(opener.handedBytes(), QList<QByteArray>{"%PDF-1.4 changed at another workstation\n"});
        QCOMPARE(QDir(QFileInfo(copy).path()).entryList({QStringLiteral("SM000012*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("SM000012_PriceGuote.pdf")});
        // No half-written copy stays beside it.
        QCOMPARE(QDir(QFileInfo(copy).path()).entryList({QStringLiteral(".partial-*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Whatever a member put at the document's name, or in the place of a
    // folder on its way, is refused and told (naming it, its owner and the
    // cure), before anything outside is opened and without waiting on a
    // FIFO; the opener is never called. A file the user chose outside the
    // data folder is the user's own, a link the user made followed.
    void onlyAFileOfTheDataFolderIsHandedOver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("document"); // in the data folder, or "@" outside
        QTest::addColumn<QString>("refused");  // what is named; empty: handed over
        for (const char *kind : {"link", "second name", "FIFO", "folder", "link to nothing"})
            QTest::newRow(kind) << kind << "orvo_help/index.htm"
                                << "orvo_help/index.htm";
        QTest::newRow("a link in the place of its folder") << "folder link" << "PDFReport/report.pdf"
                                                           << "PDFReport";
        QTest::newRow("a link in the place of a folder named ..x") << "folder link" << "..x/report.pdf" << "..x";
        QTest::newRow("a link the user made to a file of the user's")
            << "chosen" << "@/letter.pdf" << "";
    }
    void onlyAFileOfTheDataFolderIsHandedOver()
    {
        QFETCH(QString, kind);
        QFETCH(QString, document);
        QFETCH(QString, refused);
        QTemporaryDir data, outside;
        const QString secret = outside.filePath(QStringLiteral("secret"));
        ztest::writeContent(secret, "only the administrator's\n", 0600);
        document.replace(QLatin1Char('@'), outside.path());
        const QString path = QDir(data.path()).filePath(document);
        const QByteArray native = QFile::encodeName(path);
        if (kind != QLatin1String("folder link"))
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (kind == QLatin1String("link") || kind == QLatin1String("chosen")) {
            QVERIFY(QFile::link(secret, path));
        } else if (kind == QLatin1String("second name")) {
            QCOMPARE(::link(QFile::encodeName(secret).constData(), native.constData()), 0);
        } else if (kind == QLatin1String("FIFO")) {
            QCOMPARE(::mkfifo(native.constData(), 0660), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("link to nothing")) {
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("not-yet")), path));
        } else {
            ztest::writeContent(outside.filePath(QFileInfo(path).fileName()), "only the administrator's\n", 0600);
            QVERIFY(QFile::link(outside.path(), QDir(data.path()).filePath(refused)));
        }
        ztest::StandInOpener opener;
        ztest::ScriptedMessages messages;
        ztest::FileWatch watch;
        QVERIFY(watch.watchTree(outside.path()));
        const QString named = refused.isEmpty() ? QString() : QDir(data.path()).filePath(refused);
        const QString expected = named.isEmpty() ? QString() : zos::folderFileCause(named, ELOOP);
        QList<zos::OpenFailure> failures;
        const auto collect = [&failures](const zos::OpenFailure &failure) { failures << failure; };
        if (refused.isEmpty()) {
            QVERIFY(zos::shellOpen(path, data.path(), collect));
            QCOMPARE(opener.handedBytes(), QList<QByteArray>{"only the administrator's\n"});
            QVERIFY(opener.arguments().constFirst() != path);
            return;
        }
        // Refused before any opener could be started: on a thread of its
        // own, so that a wait on the FIFO is told at once.
        bool started = true;
        QString told;
        QVERIFY2(ztest::endsWithoutWaitingOnAFifo([&] { started = zos::shellOpen(path, data.path(), collect); }, path,
                                                  &told),
                 qPrintable(told));
        QVERIFY(!started);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(causeName(failures.constFirst().cause), causeName(Cause::Refused));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(failures.constFirst().words, expected);
        QVERIFY2(expected.contains(named), qPrintable(expected));
        QCOMPARE(failures.constFirst().file, path);
        QCOMPARE(opener.arguments(), QStringList());
        // Nothing outside opened, read or changed.
        QCOMPARE(watch.events(), QStringList());
        // The user is told that, in those words.
        QVERIFY(!zui::openDocument(path, data.path(), QStringLiteral("PDF Reader was not found to open the report.")));
        QCOMPARE(messages.texts(), QStringList{zui::documentNotOpenedText(expected)});
        QVERIFY(!zui::openHelpPage(path, data.path(), QStringLiteral("Help files were not found")));
        QCOMPARE(messages.lastText(), zui::documentNotOpenedText(expected));
        QCOMPARE(opener.arguments(), QStringList());
    }

    // However long the desktop's opener takes to fail, the failure is told
    // when it comes; the program answers meanwhile.
    void aLateFailureIsToldAndTheWindowAnswersMeanwhile()
    {
        QTemporaryDir dir;
        ztest::writeFile(dir.filePath(QStringLiteral("report.pdf")));
        ztest::StandInOpener opener(3);
        // It fails once the window has been seen to answer.
        opener.setLingering(true);
        QPushButton window(QStringLiteral("Next"));
        int clicks = 0;
        QObject::connect(&window, &QPushButton::clicked, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(ztest::waitForExposed(&window));
        int failures = 0;
        const auto count = [&failures](const zos::OpenFailure &failure) {
            QCOMPARE(causeName(failure.cause), causeName(Cause::NoViewer));
            ++failures;
        };
        QVERIFY(zos::shellOpen(QStringLiteral("report.pdf"), dir.path(), count, &window));
        // The opener is still at work: the window takes a click.
        QCOMPARE(zos::runningOpeners(), 1);
        QTest::mouseClick(&window, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(failures, 0);
        QCOMPARE(zos::runningOpeners(), 1);
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(failures, 1);
        QCOMPARE(zos::runningOpeners(), 0);

        // A window gone before the failure comes hears nothing of it.
        opener.setLingering(true);
        auto *gone = new QWidget;
        QVERIFY(zos::shellOpen(QStringLiteral("report.pdf"), dir.path(), count, gone));
        delete gone;
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(zos::runningOpeners(), 0);
        QCOMPARE(failures, 1);
    }

    // A document removed before it could be handed over (with its patient,
    // at another workstation) is told as gone, not as a missing reader; one
    // removed once it was handed over is still shown (the viewer has its
    // copy), and a viewer that fails then is the reader's failure.
    void aDocumentRemovedMeanwhileIsToldSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        const QString noReader = QStringLiteral("PDF Reader was not found to open the report.");
        ztest::StandInOpener opener(4);
        ztest::ScriptedMessages messages;
        QVERIFY(!zui::openDocument(path, dir.path(), noReader));
        QCOMPARE(messages.texts(), QStringList{zui::documentGoneText(path)});
        QCOMPARE(opener.arguments(), QStringList());
        // Words that speak of the file too say it.
        const QString fileOrWord = QStringLiteral("Either the file or Word application was not found");
        QVERIFY(!zui::openDocument(path, dir.path(), fileOrWord, nullptr, zui::FailureWords::FileOrViewer));
        QCOMPARE(messages.lastText(), fileOrWord);
        messages.clear();

        ztest::writeContent(path, "%PDF-1.4 written\n", 0660);
        // It fails once the document is gone.
        opener.setLingering(true);
        QVERIFY(zui::openDocument(QStringLiteral("report.pdf"), dir.path(), noReader));
        QVERIFY(QFile::remove(path));
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages.lastText(), noReader);
        QCOMPARE(opener.handedBytes(), QList<QByteArray>{"%PDF-1.4 written\n"});
    }

    void shellOpenNeverRunsTheDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("help page") << "index.htm";
        QTest::newRow("report") << "JD000012_Visit.pdf";
        QTest::newRow("no ending") << "charge";
    }
    void shellOpenNeverRunsTheDocument()
    {
        // A data file with the execute right, as a share shows every file,
        // or as someone who may write the data folder left it there.
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString ran = dir.filePath(QStringLiteral("ran"));
        const QString file = ztest::writeScript(dir.filePath(name), QStringLiteral("echo yes > '%1'").arg(ran));
        QVERIFY(QFileInfo(file).isExecutable());
        ztest::StandInOpener opener;
        QVERIFY(zos::shellOpen(name, dir.path()));
        // The opener got it as a document (a copy no one may run); it
        // answered, so everything the call started has ended.
        QCOMPARE(opener.documents({file}), QStringList{file});
        QVERIFY(!QFileInfo(opener.arguments().constFirst()).isExecutable());
        QVERIFY(!QFile::exists(ran));
    }

    void shellOpenLeavesABusyOpenerRunning()
    {
        // An opener that shows the document itself until the viewer is
        // closed: the program goes on after a short wait.
        QTemporaryDir dir;
        ztest::writeFile(dir.filePath(QStringLiteral("notes.txt")));
        ztest::StandInOpener opener;
        opener.setLingering(true);
        QVERIFY(zos::shellOpen(QStringLiteral("notes.txt"), dir.path()));
        QCOMPARE(zos::runningOpeners(), 1);
        ZENTA_TRY_COMPARE(opener.arguments().size(), 1);
        // The viewer closed: the opener ends and is cleaned up.
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(zos::runningOpeners(), 0);
    }

    // A program that ends while its opener is still at work leaves it to
    // its work (the opener may be the viewer itself): neither ended nor
    // waited for, and nothing of its watch left behind.
    void anOpenerAtTheProgramsEndIsLeftToItsWork()
    {
        QTemporaryDir dir;
        const QString document = dir.filePath(QStringLiteral("notes.txt"));
        ztest::writeContent(document, "notes\n", 0660);
        ztest::StandInOpener opener;
        opener.setLingering(true);
        QProcess program;
        program.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/zenta-test-shell-open"));
        program.setArguments({document, dir.path()});
        program.start();
        QVERIFY2(program.waitForStarted(ztest::Patience), qPrintable(program.errorString()));
        // It ends by itself, at once: a wait for the opener shows in the
        // program's state, and fails here without waiting out any time.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile wchan(QStringLiteral("/proc/%1/wchan").arg(program.processId()));
                const bool waiting = wchan.open(QIODevice::ReadOnly) && wchan.readAll().trimmed() == "do_wait";
                return waiting || program.state() == QProcess::NotRunning;
            },
            ztest::Patience));
        QVERIFY2(program.state() == QProcess::NotRunning || program.waitForFinished(1000),
                 "the program waits for its opener");
        const QByteArray said = program.readAllStandardOutput() + program.readAllStandardError();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, said.constData());
        // No leak told by a sanitizer build's leak check, nothing else said.
        QVERIFY2(!said.contains("LeakSanitizer"), said.constData());
        ZENTA_TRY_COMPARE(opener.arguments().size(), 1);
        QCOMPARE(opener.handedBytes(), QList<QByteArray>{"notes\n"});
        // The opener outlived the program that started it.
        QCOMPARE(openerProcesses(opener).size(), 1);
        opener.setLingering(false);
        ZENTA_TRY_COMPARE(openerProcesses(opener).size(), 0);
    }

    void noOpenerIsAFailure()
    {
        QTemporaryDir dir, empty;
        ztest::writeFile(dir.filePath(QStringLiteral("notes.txt")));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(empty.path()));
        QList<zos::OpenFailure> failures;
        const bool opened = zos::shellOpen(QStringLiteral("notes.txt"), dir.path(),
                                           [&failures](const zos::OpenFailure &failure) { failures << failure; });
        qputenv("PATH", path);
        QVERIFY(!opened);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(causeName(failures.constFirst().cause), causeName(Cause::NoViewer));
    }

    // A limit of open files placed at every descriptor a hand-over takes
    // (the document, the desktop's lists, the copy, the opener's pipe): the
    // failure is told by that limit, in the words of the step it stopped,
    // never as a missing reader or document; nothing is left open, and once
    // the limit leaves room the document goes over.
    void aLimitOfOpenFilesAtEveryStepIsToldByItsCause()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PDFReport/Report_MissedStaff.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        ztest::writeContent(path, "%PDF-1.4 the missed appointments\n", 0660);
        ztest::StandInOpener opener;
        ztest::ScriptedMessages messages;
        // Once without a limit: the kinds of files the desktop knows read.
        QVERIFY(zos::shellOpen(path, dir.path()));
        ztest::StandInOpener::waitForOpeners();
        opener.clear();
        const int before = openDescriptors();
        const QString noReader = QStringLiteral("PDF Reader was not found to open the report.");
        int room = 0;
        for (;; ++room) {
            QVERIFY2(room < 32, "the document never went over");
            QList<zos::OpenFailure> failures;
            bool started = false;
            {
                OpenFilesLimit limit(room);
                QVERIFY(limit.isSet());
                started = zos::shellOpen(path, dir.path(),
                                         [&failures](const zos::OpenFailure &failure) { failures << failure; });
            }
            // The opener's watch holds it until it has ended.
            ztest::StandInOpener::waitForOpeners();
            QCOMPARE(openDescriptors(), before);
            if (started)
                break;
            QCOMPARE(failures.size(), 1);
            const zos::OpenFailure &failure = failures.constFirst();
            QVERIFY2(failure.cause == Cause::Failed,
                     qPrintable(QStringLiteral("room %1: %2").arg(room).arg(causeName(failure.cause))));
            QCOMPARE(failure.error, EMFILE);
            QVERIFY2(failure.words.contains(zos::systemErrorText(EMFILE)), qPrintable(failure.words));
            QVERIFY(zui::openFailureText(failure, noReader) != noReader);
        }
        QVERIFY2(room >= 2, qPrintable(QString::number(room)));
        ztest::StandInOpener::waitForOpeners();
        QCOMPARE(opener.handedBytes(), QList<QByteArray>{"%PDF-1.4 the missed appointments\n"});
        QCOMPARE(messages.texts(), QStringList());
    }

    // The copies of a program that has ended are removed at a later
    // hand-over; those of a program still running stay.
    void copiesOfEndedProgramsAreRemoved()
    {
        ztest::IsolatedRuntime runtime;
        const QString copies = zos::desktopCopiesFolder();
        QVERIFY(!copies.isEmpty());
        const QString ended = copies + QStringLiteral("/ended0000000000");
        const QString running = copies + QStringLiteral("/running00000000");
        for (const QString &folder : {ended, running}) {
            QVERIFY(QDir().mkdir(folder));
            ztest::writeContent(folder + QStringLiteral("/.held"), "", 0600);
            ztest::writeContent(folder + QStringLiteral("/JD000012_Visit.pdf"), "%PDF-1.4\n", 0400);
        }
        const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(held >= 0);
        const auto release = qScopeGuard([held] { ::close(held); });
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
        QTemporaryDir dir;
        ztest::writeFile(dir.filePath(QStringLiteral("notes.txt")));
        ztest::StandInOpener opener;
        QVERIFY(zos::shellOpen(QStringLiteral("notes.txt"), dir.path()));
        QVERIFY(!QFileInfo::exists(ended));
        QVERIFY(QFileInfo::exists(running + QStringLiteral("/JD000012_Visit.pdf")));
        const QString own = QFileInfo(opener.arguments().constFirst()).path();
        QCOMPARE(QFileInfo(own).path(), copies);
        QVERIFY(own != running);
    }
};

ZENTA_TEST_MAIN(tst_ProgramLaunch)
#include "tst_programlaunch.moc"
