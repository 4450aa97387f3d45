// Linked into every test program (zenta_test) beside the crash report, and
// set up before main() runs:
//
// - A temporary folder of the run's own. Everything the test, its children
//   (a copy of the program started again for one case, a fork) and the
//   programs it starts put in the temporary folder goes there (TMPDIR), and
//   a process of its own removes it once the test program has ended,
//   however it ended: its own end, a crash, a child copy's _exit() (which
//   runs no destructor, so a QTemporaryDir of its stays), CTest's kill.
//   Nothing of a test stays in /tmp. Its runtime folder (XDG_RUNTIME_DIR:
//   the console's shared block, the programs' single-instance sockets) is
//   made in it, so tests side by side, and a console the developer has
//   open, never see each other's; and a home of its own (HOME, and the
//   settings, data and cache folders in it; the cache named, as the OpenGL
//   driver does not look at HOME), so that nothing of a test stays in the
//   account's home either: the set-up's desktop entry for profile files,
//   the settings the programs and their file dialogs keep, the OpenGL
//   driver's cache of shaders, the window manager's log.
//
// - A watch for a test that is stuck. QtTest ends a test function after a
//   fixed time (five minutes), which a slow disk reaches: a set-up that
//   syncs every file it writes took six times as long beside a large copy
//   on the same disk. The watch looks at what the test does instead: it
//   ends the program, with the trace of every thread (CrashReport.cpp),
//   when its threads used no processor time, read or wrote nothing and
//   waited on no disk for ten minutes (a lock held for ever, a wait with no
//   end), or when one test function (one row) used ProcessorMinutes of
//   processor time (a loop with no end). Every wait of a test for what a
//   busy machine delays ends on its own (ztest::Patience); a test waiting
//   for a program's work (ztest::waitForEnd) waits while the work goes on.
//   QtTest's own limit is then put out of reach, unless set by hand
//   (QTEST_FUNCTION_TIMEOUT), and CTest sets none (cmake/Zenta.cmake).
//
// - Where a test of an account other than root asks for it (a full disk,
//   tests/support/FullDisk.h), namespaces of the program's own in which it
//   may mount, entered while it has one thread, as the system demands.

#include "tests/support/ProcessActivity.h"

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char RunFolderVariable[] = "ZENTA_TEST_RUN_FOLDER";
const char OwnMountsVariable[] = "ZENTA_TEST_OWN_MOUNTS";

// How long a test may do nothing before its watch ends it; the watch's
// own test sets a few seconds (ZENTA_TEST_STALL_SECONDS).
int stallSeconds()
{
    const char *set = std::getenv("ZENTA_TEST_STALL_SECONDS");
    const int seconds = set ? std::atoi(set) : 0;
    return seconds > 0 ? seconds : 10 * 60;
}

// Removes what the folder (open as dir) holds, whatever its rights: a test
// leaves folders it closed to itself (mode 0555 or 0000) to try a refusal.
void removeInside(int dir)
{
    ::fchmod(dir, 0700);
    const int listing = ::dup(dir);
    DIR *entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::unlinkat(dir, name, 0) == 0 || errno != EISDIR)
            continue;
        int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0 && ::fchmodat(dir, name, 0700, 0) == 0)
            sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            removeInside(sub);
            ::close(sub);
        }
        ::unlinkat(dir, name, AT_REMOVEDIR);
    }
    ::closedir(entries);
}

// Whether the process's starting environment holds the entry (the run's
// mark, which every program the test starts inherits), as the benchmarks'
// guard tells its programs (bench/support/BenchRun.cpp).
bool carriesMark(const char *pid, const std::string &mark)
{
    const std::string path = std::string("/proc/") + pid + "/environ";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string environment;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            environment.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fd);
    environment.insert(0, 1, '\0');
    return environment.find('\0' + mark + '\0') != std::string::npos;
}

// Sends the signal to every process that carries the mark: how many.
int signalMarked(const std::string &mark, int signal)
{
    int found = 0;
    if (DIR *proc = ::opendir("/proc")) {
        while (const dirent *entry = ::readdir(proc)) {
            const long pid = std::atol(entry->d_name);
            if (pid > 0 && pid_t(pid) != ::getpid() && carriesMark(entry->d_name, mark)
                && ::kill(pid_t(pid), signal) == 0)
                ++found;
        }
        ::closedir(proc);
    }
    return found;
}

// Ends the programs the test left running (a test that crashed or was
// killed never ended them): every process that carries the run's mark,
// asked first (an X server then removes its socket and lock in /tmp), then
// killed. A program may be starting another as it is ended: the look is
// made again until none is left.
void endWhatIsLeft(const std::string &mark)
{
    int ended = signalMarked(mark, SIGTERM);
    for (int wait = 0; ended > 0 && wait < 20 && signalMarked(mark, 0) > 0; ++wait)
        ::usleep(100000);
    for (int pass = 0; pass < 50; ++pass) {
        const int found = signalMarked(mark, SIGKILL);
        if (found == 0)
            break;
        ended = std::max(ended, found);
        ::usleep(100000);
    }
    if (ended > 0)
        std::fprintf(stderr, "test run: ended %d program(s) the test left running\n", ended);
}

// The process that ends what the test program (pid) left running and
// removes the run's folder once it has ended: a grandchild of it, in a
// session of its own (a kill of the test's process group leaves it),
// holding none of its descriptors but its error output (the test's reader
// sees what it ended).
void startSweeper(const std::string &folder)
{
    const pid_t test = ::getpid();
    const pid_t middle = ::fork();
    if (middle < 0)
        return;
    if (middle == 0) {
        // The test waits for this process, so it lives while its pidfd is
        // taken: the pidfd is the test's, not another's with its number.
        const int watched = int(::syscall(SYS_pidfd_open, test, 0));
        if (watched < 0 || ::fork() != 0)
            ::_exit(0);
        ::setsid();
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
            ::signal(s, SIG_IGN);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::close_range(3, unsigned(watched) - 1, 0);
        ::close_range(unsigned(watched) + 1, ~0u, 0);
        pollfd ended{watched, POLLIN, 0};
        while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
        }
        // Only then: a program still running could write into the folder.
        endWhatIsLeft(std::string(RunFolderVariable) + '=' + folder);
        const int top = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (top >= 0) {
            removeInside(top);
            ::close(top);
        }
        ::rmdir(folder.c_str());
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

// The temporary and runtime folders of this run, made by the program
// CTest (or the developer) started; its children and the programs it
// starts inherit them.
void makeRunFolder()
{
    if (std::getenv(RunFolderVariable))
        return;
    const char *temporary = std::getenv("TMPDIR");
    std::string name = std::string(temporary && *temporary ? temporary : "/tmp") + "/zt-XXXXXX";
    if (!::mkdtemp(name.data()))
        return; // the tests then use the temporary folder as given
    // As open as the temporary folder itself: tests that run programs as
    // other accounts make their homes in it.
    ::chmod(name.c_str(), 01777);
    startSweeper(name);
    const std::string runtime = name + "/rt";
    const std::string home = name + "/home";
    ::mkdir(runtime.c_str(), 0700);
    ::mkdir(home.c_str(), 0700);
    ::setenv(RunFolderVariable, name.c_str(), 1);
    ::setenv("TMPDIR", name.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        ::unsetenv(variable); // each the home's own
    // The cache named: the OpenGL driver (Mesa) takes the account's home
    // from the password file, not from HOME, where it is not named, and
    // would keep its cache of shaders in the account's real home.
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
}

bool writeProcFile(const char *path, const std::string &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// A user namespace in which this account keeps its own user and group ids
// (no other is known there), and a mount namespace of it: the program may
// mount there, and may do nothing else an ordinary account may not. Of the
// rights the new namespace gives, all but the right to mount are dropped
// at once (the right to read any file of its own whatever its mode among
// them), and the programs it starts have none.
void enterOwnMounts()
{
    const char *asked = std::getenv(OwnMountsVariable);
    if (!asked || std::strcmp(asked, "enter") != 0 || ::geteuid() == 0)
        return;
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    std::string why;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        why = std::string("the system lets no account make a user namespace: ") + std::strerror(errno);
    else if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", uid + " " + uid + " 1\n")
             || !writeProcFile("/proc/self/gid_map", gid + " " + gid + " 1\n"))
        why = std::string("its user and group ids cannot be kept in the namespace: ") + std::strerror(errno);
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        why = std::string("mounts cannot be made private: ") + std::strerror(errno);
    else {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct rights[2] = {};
        rights[CAP_SYS_ADMIN / 32].effective = rights[CAP_SYS_ADMIN / 32].permitted = 1u << (CAP_SYS_ADMIN % 32);
        if (::syscall(SYS_capset, &header, rights) != 0)
            why = std::string("the namespace's other rights cannot be dropped: ") + std::strerror(errno);
    }
    ::setenv(OwnMountsVariable, why.empty() ? "in" : why.c_str(), 1);
}

bool debuggerAttached()
{
    char status[4096] = {};
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    const char *tracer = n > 0 ? std::strstr(status, "TracerPid:") : nullptr;
    return tracer && std::strtol(tracer + 10, nullptr, 10) != 0;
}

[[noreturn]] void endStuckTest(const char *what)
{
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    std::fprintf(stderr, "FAIL!  : %s(%s) %s; the traces of its threads follow\n", function ? function : "(no test function)",
                 tag ? tag : "", what);
    std::fflush(stderr);
    std::abort();
}

// stall is read before the watch starts: the test's own thread changes the
// environment (setenv) while the watch runs, and a getenv beside it may
// read an array being moved.
void watch(int stall)
{
    using Clock = std::chrono::steady_clock;
    ::pthread_setname_np(::pthread_self(), "test watch");
    const pid_t self = pid_t(::syscall(SYS_gettid));
    const quint64 spinning = quint64(ztest::ProcessorMinutes) * 60 * quint64(::sysconf(_SC_CLK_TCK));
    ztest::Activity last = ztest::ownActivity(self);
    Clock::time_point moved = Clock::now();
    const char *function = nullptr;
    const char *tag = nullptr;
    quint64 rowStart = last.processorTicks;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(std::clamp(stall / 3, 1, 10)));
        ztest::Activity now;
        try {
            now = ztest::ownActivity(self);
        } catch (...) {
            // No memory for a look (a test limits the program's): the next.
            moved = Clock::now();
            continue;
        }
        if (now.movedSince(last) || debuggerAttached())
            moved = Clock::now();
        if (QTest::currentTestFunction() != function || QTest::currentDataTag() != tag) {
            function = QTest::currentTestFunction();
            tag = QTest::currentDataTag();
            rowStart = now.processorTicks;
        }
        last = now;
        char what[160];
        if (Clock::now() - moved > std::chrono::seconds(stall)) {
            std::snprintf(what, sizeof what,
                          "did nothing for %d seconds: no processor time, no read or write, no wait on the disk",
                          stall);
            endStuckTest(what);
        }
        if (now.processorTicks > rowStart + spinning) {
            std::snprintf(what, sizeof what, "used %d minutes of processor time: it spins", ztest::ProcessorMinutes);
            endStuckTest(what);
        }
    }
}

struct TestRun
{
    TestRun()
    {
        makeRunFolder();
        enterOwnMounts();
        // The watch below is the limit; one set by hand stays.
        ::setenv("QTEST_FUNCTION_TIMEOUT", "2147483647", 0);
        std::thread(watch, stallSeconds()).detach();
    }
};

const TestRun started;

} // namespace
