#include "platform/os/ProgramStart.h"

#include <csignal>

namespace zos {

void startSuiteProgram()
{
    // Ignored, not caught: a write of any thread then simply fails. An
    // ignored signal stays ignored in the programs started from here (the
    // modules take it all the same, being started by others too).
    struct sigaction ignore
    {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace zos
