#pragma once

#include <sys/types.h>

namespace ztest {

// An X server of the test's own (Xvfb) for tests that draw with OpenGL:
// Qt's offscreen platform then renders through it with Mesa's software
// renderer. Made as a global object of the test, before the application
// object: it sets DISPLAY for the test and the programs it starts. Nothing
// is started when DISPLAY is already set. The server ends with the object.
class VirtualDisplay
{
public:
    VirtualDisplay();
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
