#include "platform/os/ProgramStart.h"

#include "platform/os/DescriptorRoom.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace zos {

void startSuiteProgram()
{
    // Told in words before the first pipe is needed: the toolkit's event
    // loop ends the program without a word where it cannot make its own.
    requireDescriptorRoom(program_invocation_short_name);

    // Ignored, not caught: a write of any thread then simply fails. An
    // ignored signal stays ignored in the programs started from here (the
    // modules take it all the same, being started by others too).
    struct sigaction ignore
    {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

namespace {

// Written by the handler, read by the event loop.
int g_endPipe[2] = {-1, -1};
// Handlers between their start and their byte written.
std::atomic<int> g_handling{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onEndSignal(int signalNumber)
{
    // Only what a handler may do at any moment, on any thread: one byte
    // into the pipe. A full pipe holds requests enough already.
    g_handling.fetch_add(1);
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_endPipe[1], &number, 1);
    errno = saved;
    g_handling.fetch_sub(1);
}

// Whether an end signal sent to the program waits for a thread to take it
// (the process's shared pending set, "ShdPnd" of its status).
bool endSignalWaits()
{
    // The system's own table of the process, not a file of the data folder.
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[4096];
    ssize_t length = 0;
    for (ssize_t got = 0; length < ssize_t(sizeof text) - 1; length += got) {
        got = ::read(fd, text + length, sizeof text - 1 - size_t(length));
        if (got < 0 && errno == EINTR) {
            got = 0;
            continue;
        }
        if (got <= 0)
            break;
    }
    ::close(fd);
    text[length] = '\0';
    const char *line = std::strstr(text, "ShdPnd:");
    if (!line)
        return false;
    const unsigned long long pending = std::strtoull(line + 7, nullptr, 16);
    const unsigned long long end = (1ULL << (SIGTERM - 1)) | (1ULL << (SIGHUP - 1));
    return (pending & end) != 0;
}

} // namespace

int catchEndSignals()
{
    if (g_endPipe[0] >= 0)
        return g_endPipe[0];
    if (::pipe2(g_endPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_endPipe[0] = g_endPipe[1] = -1;
        return -1;
    }
    struct sigaction caught
    {};
    caught.sa_handler = onEndSignal;
    sigemptyset(&caught.sa_mask);
    // A system call the signal meets on another thread (a database's read
    // or write) goes on, as if nothing had come.
    caught.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGHUP})
        ::sigaction(signalNumber, &caught, nullptr);
    return g_endPipe[0];
}

void settleEndSignals()
{
    // A burst (a session's senders, a terminal's shell) is spread by the
    // system over the program's threads: one that took its signal but was
    // not yet given the processor writes its byte late. A signal still
    // waiting for a thread is taken at the latest by this one as its sleep
    // returns. Bounded: a thread stopped in its handler for good (a
    // debugger) leaves the rest as a request of its own.
    for (int tries = 0; tries < 400 && (g_handling.load() > 0 || endSignalWaits()); ++tries) {
        const timespec moment{0, 5 * 1000 * 1000};
        ::nanosleep(&moment, nullptr);
    }
}

} // namespace zos
