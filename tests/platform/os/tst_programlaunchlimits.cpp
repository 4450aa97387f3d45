// The account's limit of open files met at every single descriptor a start
// or a hand-over to the desktop takes (platform/os/ProgramLaunch.h): this
// program puts its own open, openat, pipe2, dup and socket before the
// system's and has the n-th of them answer EMFILE, for n = 1, 2, ... until the
// work gets through. Each failure on the way must be told by that cause, in
// the words of the step it stopped (the document, the desktop's lists, the
// copy, the opener's pipe), never as a missing program, viewer or document;
// nothing is left open.

#include "platform/os/FileWriteCause.h"
#include "platform/os/ProgramLaunch.h"
#include "platform/ui/OpenDocument.h"
#include "tests/support/IsolatedRuntime.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWaits.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// ---- the calls that make a descriptor, the n-th of them refused

namespace hook {

std::atomic<bool> armed{false};
// The main thread's calls alone are counted.
thread_local bool counted = false;
int refuseAt = 0;
int calls = 0;

// Whether this call is the one to refuse (with EMFILE).
bool refused()
{
    if (!armed || !counted)
        return false;
    if (++calls != refuseAt)
        return false;
    errno = EMFILE;
    return true;
}

template<typename F>
F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace hook

namespace hook {

mode_t modeOf(int flags, va_list list)
{
    return (flags & (O_CREAT | __O_TMPFILE)) ? mode_t(va_arg(list, int)) : 0;
}

} // namespace hook

extern "C" int open(const char *path, int flags, ...)
{
    static const auto real = hook::next<int (*)(const char *, int, ...)>("open");
    va_list list;
    va_start(list, flags);
    const mode_t mode = hook::modeOf(flags, list);
    va_end(list);
    return hook::refused() ? -1 : real(path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    static const auto real = hook::next<int (*)(const char *, int, ...)>("open64");
    va_list list;
    va_start(list, flags);
    const mode_t mode = hook::modeOf(flags, list);
    va_end(list);
    return hook::refused() ? -1 : real(path, flags, mode);
}

extern "C" int openat(int folder, const char *path, int flags, ...)
{
    static const auto real = hook::next<int (*)(int, const char *, int, ...)>("openat");
    va_list list;
    va_start(list, flags);
    const mode_t mode = hook::modeOf(flags, list);
    va_end(list);
    return hook::refused() ? -1 : real(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char *path, int flags, ...)
{
    static const auto real = hook::next<int (*)(int, const char *, int, ...)>("openat64");
    va_list list;
    va_start(list, flags);
    const mode_t mode = hook::modeOf(flags, list);
    va_end(list);
    return hook::refused() ? -1 : real(folder, path, flags, mode);
}

extern "C" int pipe2(int fds[2], int flags) __THROW
{
    static const auto real = hook::next<int (*)(int *, int)>("pipe2");
    return hook::refused() ? -1 : real(fds, flags);
}

extern "C" int pipe(int fds[2]) __THROW
{
    static const auto real = hook::next<int (*)(int *)>("pipe");
    return hook::refused() ? -1 : real(fds);
}

extern "C" int dup(int fd) __THROW
{
    static const auto real = hook::next<int (*)(int)>("dup");
    return hook::refused() ? -1 : real(fd);
}

extern "C" int socket(int domain, int type, int protocol) __THROW
{
    static const auto real = hook::next<int (*)(int, int, int)>("socket");
    return hook::refused() ? -1 : real(domain, type, protocol);
}

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Runs work with the n-th descriptor it takes refused.
template<typename Work>
auto refusingThe(int n, Work work)
{
    hook::calls = 0;
    hook::refuseAt = n;
    hook::counted = true;
    hook::armed = true;
    const auto result = work();
    hook::armed = false;
    return result;
}

} // namespace

class tst_ProgramLaunchLimits : public QObject
{
    Q_OBJECT

    ztest::IsolatedRuntime m_runtime;

private slots:
    // A start: refused by the account's limit at each descriptor it takes
    // (the working folder, the pipe that tells the start's failure), and
    // told so; then started.
    void aStartToldByTheLimitAtEveryStep()
    {
        QTemporaryDir dir, work;
        const QString out = dir.filePath(QStringLiteral("ran"));
        const QString program =
            ztest::writeScript(dir.filePath(QStringLiteral("prog")), QStringLiteral("touch '%1'").arg(out));
        const int before = openDescriptors();
        int n = 1;
        for (;; ++n) {
            QVERIFY2(n < 64, "the start never came");
            zos::StartFailure failure;
            const bool started =
                refusingThe(n, [&] { return zos::startProgram(program, {}, work.path(), &failure); });
            QCOMPARE(openDescriptors(), before);
            if (hook::calls < n) {
                QVERIFY(started);
                break;
            }
            QVERIFY2(!started, qPrintable(QStringLiteral("descriptor %1").arg(n)));
            QCOMPARE(int(failure.step), int(zos::StartFailure::Step::Process));
            QCOMPARE(failure.error, EMFILE);
            QCOMPARE(zos::startFailureCause(failure), zos::systemErrorText(EMFILE));
        }
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, ztest::Patience));
        QVERIFY2(n > 2, qPrintable(QString::number(n)));
    }

    // A hand-over to the desktop, of a document and of a page of the web:
    // each step refused by the limit is told by it, never as a viewer or a
    // document that is missing; the user is never told the caller's "not
    // found" words for it.
    void aHandOverToldByTheLimitAtEveryStep_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a report") << "PDFReport/Report_MissedStaff.pdf";
        QTest::newRow("a page of the web") << "https://www.example.org/help/index.htm";
    }
    void aHandOverToldByTheLimitAtEveryStep()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PDFReport/Report_MissedStaff.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        ztest::writeContent(path, "%PDF-1.4 the missed appointments\n", 0660);
        ztest::StandInOpener opener;
        // Once as it goes: what is read once for all (the kinds of files)
        // read.
        QVERIFY(zos::shellOpen(target, dir.path()));
        ztest::StandInOpener::waitForOpeners();
        opener.clear();
        const QString noReader = QStringLiteral("PDF Reader was not found to open the report.");
        const int before = openDescriptors();
        QStringList causes;
        int n = 1;
        for (;; ++n) {
            QVERIFY2(n < 200, "the hand-over never came");
            QList<zos::OpenFailure> failures;
            const bool started = refusingThe(n, [&] {
                return zos::shellOpen(target, dir.path(),
                                      [&failures](const zos::OpenFailure &failure) { failures << failure; });
            });
            ztest::StandInOpener::waitForOpeners();
            QCOMPARE(openDescriptors(), before);
            if (started) {
                // A descriptor the work does without where it cannot have
                // it (the watch of the opener, which is looked at now and
                // then instead), or none refused: handed over.
                QCOMPARE(failures.size(), 0);
                if (hook::calls < n)
                    break;
                continue;
            }
            QCOMPARE(failures.size(), 1);
            const zos::OpenFailure &failure = failures.constFirst();
            const QString told = QStringLiteral("descriptor %1: %2").arg(n).arg(failure.words);
            QVERIFY2(failure.cause == zos::OpenFailure::Cause::Failed, qPrintable(told));
            QCOMPARE(failure.error, EMFILE);
            QVERIFY2(failure.words.contains(zos::systemErrorText(EMFILE)), qPrintable(told));
            QVERIFY(zui::openFailureText(failure, noReader) != noReader);
            causes << failure.words;
        }
        causes.removeDuplicates();
        // More than one step was met on the way (the document, the
        // desktop's lists, the copy, the opener's pipe).
        QVERIFY2(causes.size() >= 2, qPrintable(causes.join(QLatin1Char('\n'))));
        const QStringList handed = opener.arguments();
        QVERIFY(!handed.isEmpty());
        if (!target.startsWith(QLatin1String("https:")))
            QCOMPARE(opener.handedBytes().constLast(), QByteArray("%PDF-1.4 the missed appointments\n"));
    }
};

ZENTA_TEST_MAIN(tst_ProgramLaunchLimits)
#include "tst_programlaunchlimits.moc"
