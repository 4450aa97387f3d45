#pragma once

#include <sys/types.h>

namespace ztest {

// An X server of the test's own (Xvfb) for tests that draw with OpenGL:
// Qt's offscreen platform then renders through it with Mesa's software
// renderer. Made as a global object of the test, before the application
// object: it sets DISPLAY for the test and the programs it starts. Nothing
// is started when DISPLAY is already set, unless the test sends real mouse
// and key events (RealInput), which must never reach a person's desktop.
// The server ends with the object.
class VirtualDisplay
{
public:
    enum class Server { UnlessGiven, OwnAlways };
    explicit VirtualDisplay(Server server = Server::UnlessGiven);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // True when DISPLAY names a server (given or started here).
    bool isAvailable() const { return m_available; }

private:
    pid_t m_pid = -1;
    bool m_available = false;
};

} // namespace ztest
