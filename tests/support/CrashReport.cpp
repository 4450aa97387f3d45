// Linked into every test program (zenta_test): a test that crashes ends at
// once, with QtTest's report of the signal and the test function, then a
// stack trace of every thread.
//
// QtTest's own crash handler starts its debugger with fork() from inside
// the signal handler. fork() runs the process's fork handlers, among them
// the C library's, which take every lock of the heap: a crash inside
// malloc (a stack overflow in a table that grows row by row, a heap written
// over) leaves its lock held by the very thread that waits in the handler,
// so fork() waited for ever, and the test's watchdog, which asks for the
// same trace after five minutes, waited behind it: the test ended only when
// CTest killed it. Here QtTest's trace is turned off (it still says which
// signal came in which test function, then hands the signal on), and this
// handler, which QtTest hands it to, starts the debugger with vfork(), which
// runs no fork handlers and takes no lock.

#include "tests/support/Sanitizers.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <initializer_list>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// gdb's path, found before any test runs (nothing is looked up in a
// crash); empty without one.
char g_debugger[4096];

// How long the debugger may take to attach and print before the test ends
// without the rest of its trace: a bound for a debugger that hangs, far
// beyond what it takes on a busy machine.
constexpr int DebuggerTenths = 600;

void say(const char *text)
{
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void findDebugger()
{
    const char *path = std::getenv("PATH");
    if (!path)
        return;
    while (*path) {
        const char *end = std::strchr(path, ':');
        const size_t length = end ? size_t(end - path) : std::strlen(path);
        static const char name[] = "/gdb";
        if (length > 0 && length + sizeof name < sizeof g_debugger) {
            std::memcpy(g_debugger, path, length);
            std::memcpy(g_debugger + length, name, sizeof name);
            if (::access(g_debugger, X_OK) == 0)
                return;
        }
        g_debugger[0] = '\0';
        if (!end)
            return;
        path = end + 1;
    }
}

// The process id as text, without the C library's formatting.
void decimal(long value, char *out)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = '\0';
}

// gdb's trace of every thread (their innermost frames: a stack that
// overflowed holds tens of thousands); true when it ran.
bool debuggerTrace()
{
    if (!g_debugger[0])
        return false;
    char pid[24];
    decimal(long(::getpid()), pid);
    // The debugger is a child of this process: it may attach even where
    // the system lets a program trace only its own children.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    char nx[] = "--nx";
    char batch[] = "--batch";
    char early[] = "-iex";
    char quiet[] = "set debuginfod enabled off";
    char command[] = "-ex";
    char threads[] = "thread apply all bt 30";
    char attach[] = "--pid";
    char *const argv[] = {g_debugger, nx, batch, early, quiet, command, threads, attach, pid, nullptr};
    const pid_t debugger = ::vfork();
    if (debugger == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execve(g_debugger, argv, environ);
        ::_exit(127);
    }
    if (debugger < 0)
        return false;
    int status = 0;
    for (int waited = 0;; ++waited) {
        const pid_t ended = ::waitpid(debugger, &status, WNOHANG);
        if (ended == debugger)
            return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
        if (ended < 0 && errno != EINTR)
            return false;
        if (waited >= DebuggerTenths) {
            ::kill(debugger, SIGKILL);
            ::waitpid(debugger, &status, 0);
            say("(the debugger took too long)\n");
            return true;
        }
        const timespec tenth{0, 100000000};
        ::nanosleep(&tenth, nullptr);
    }
}

void onCrash(int signal, siginfo_t *, void *)
{
    say("\n=== Stack trace ===\n");
    if (!debuggerTrace()) {
        // The frames of the thread that crashed, as addresses in its files.
        void *frames[64];
        ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
    }
    say("=== End of stack trace ===\n");
    // Ended by the signal itself, as CTest tells a crash: the default action
    // (SA_RESETHAND put it back) once this handler returns.
    ::raise(signal);
}

struct CrashReport
{
    CrashReport()
    {
        // QtTest reads it as it runs the tests; one set by hand stays.
        ::setenv("QTEST_DISABLE_STACK_DUMP", "1", 0);
        if (ZTEST_ADDRESS_SANITIZER)
            return; // the sanitizer's own report
        findDebugger();
        // The unwinder is loaded now, not in a crash.
        void *frame[1];
        ::backtrace(frame, 1);
        struct sigaction action = {};
        action.sa_sigaction = onCrash;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
            sigaddset(&action.sa_mask, signal);
        for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
            ::sigaction(signal, &action, nullptr);
    }
};

const CrashReport installed;

} // namespace
