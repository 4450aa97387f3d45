#include "platform/os/ProgramStart.h"

#include "platform/os/DescriptorRoom.h"

#include <cerrno>
#include <csignal>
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

extern "C" void onEndSignal(int signalNumber)
{
    // Only what a handler may do at any moment, on any thread: one byte
    // into the pipe. A full pipe holds requests enough already.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_endPipe[1], &number, 1);
    errno = saved;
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

} // namespace zos
