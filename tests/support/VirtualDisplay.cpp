#include "tests/support/VirtualDisplay.h"

#include "tests/support/Sanitizers.h"
#include "tests/support/WindowWaits.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ztest {

namespace {

// In a build with the address sanitizer: Mesa's software driver keeps a
// little of what it sets up for good, and unloads itself when the display
// goes, so the leak checker at the end of the test can no longer tell
// whose the blocks are and no suppression can name them. Loaded here once
// more, never to be unloaded, the driver stays known and the project's
// suppressions file (tests/lsan.supp) holds its leaks.
void keepTheSoftwareDriverLoaded()
{
#if ZTEST_ADDRESS_SANITIZER
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&dlopen), &info) || !info.dli_fname)
        return;
    std::string folder = info.dli_fname;
    folder.erase(folder.find_last_of('/') + 1);
    dlopen((folder + "dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);
#endif
}

} // namespace

VirtualDisplay::VirtualDisplay(Server server)
{
    const char *display = std::getenv("DISPLAY");
    keepTheSoftwareDriverLoaded();
    if (display && *display && server == Server::UnlessGiven) {
        m_available = true;
        return;
    }
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid == 0) {
        // The server writes its display number to the pipe once it listens;
        // it picks a free number itself, so tests side by side never clash.
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // -noreset: an X server resets itself each time its last client
        // goes and refuses the clients that come meanwhile; a test's rows
        // each open the display afresh after the last one closed it.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x1024x24",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    m_pid = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // A server that fails to start ends, closing the pipe: that ends the
    // wait at once. One that runs but says nothing (xkbcomp, which it runs
    // as it starts, slow on a busy machine) is waited for as long as
    // anything of a test.
    for (;;) {
        const int ready = poll(&p, 1, Patience);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty())
        return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    m_available = true;
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace ztest
