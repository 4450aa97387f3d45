#pragma once

#include <cstddef>

namespace zos {

// Room set aside while a run builds what grows with the office's data (a
// report's rows), and given back the moment the run ends, however it ends.
// A run that used up the memory the program may have stops with a
// std::bad_alloc somewhere deep in its work; what it built until then is
// kept (the rows of a report stay on show), and without this room the
// program could not even tell the user, paint its window or print what it
// holds. Declared in the run's try block, it is given back before the
// block's handler runs.
//
// The room is address space only (never touched, so it takes none of the
// computer's memory): it is what a limit on the program's memory counts,
// and what the program's next allocations are made in.
class MemoryReserve
{
public:
    static constexpr std::size_t DefaultBytes = std::size_t(16) << 20;

    // A program near its limit first waits for what it is still giving
    // back (the rows of the report that was on show, let go of on the
    // worker: BackgroundRelease). Throws std::bad_alloc when there is not
    // even this much room then: the run stops before it begins.
    explicit MemoryReserve(std::size_t bytes = DefaultBytes);
    ~MemoryReserve();
    MemoryReserve(const MemoryReserve &) = delete;
    MemoryReserve &operator=(const MemoryReserve &) = delete;

private:
    void *m_block = nullptr;
    std::size_t m_bytes = 0;
};

} // namespace zos
