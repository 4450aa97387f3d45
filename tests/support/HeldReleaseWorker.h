#pragma once

#include "platform/os/BackgroundRelease.h"
#include "tests/support/WindowWaits.h"

#include <QSemaphore>

#include <memory>
#include <utility>

namespace ztest {

// Holds the worker that lets go of what the runs hand over
// (zos::BackgroundRelease) until released: what a run hands over meanwhile
// waits there, so a test sees that a run handed its work over instead of
// freeing it on its own thread.
class HeldReleaseWorker
{
public:
    HeldReleaseWorker()
    {
        zos::BackgroundRelease::waitForAll();
        zos::releaseInBackground(Gate(m_gate));
    }
    ~HeldReleaseWorker() { release(); }
    HeldReleaseWorker(const HeldReleaseWorker &) = delete;
    HeldReleaseWorker &operator=(const HeldReleaseWorker &) = delete;

    // The values handed over since the worker was held.
    qsizetype handedOver() const { return zos::BackgroundRelease::pending() - 1; }

    // Lets the worker go and waits until it has let go of everything.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_gate->release();
        zos::BackgroundRelease::waitForAll();
    }

private:
    // Stops the worker in its destruction until the gate opens (bounded: a
    // test that never opens it fails rather than hangs).
    struct Gate
    {
        explicit Gate(std::shared_ptr<QSemaphore> gate)
            : gate(std::move(gate))
        {
        }
        Gate(Gate &&) noexcept = default;
        ~Gate()
        {
            if (gate)
                gate->tryAcquire(1, Patience);
        }
        std::shared_ptr<QSemaphore> gate;
    };

    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};

} // namespace ztest
