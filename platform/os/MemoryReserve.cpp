#include "platform/os/MemoryReserve.h"

#include "platform/os/BackgroundRelease.h"

#include <new>

#include <sys/mman.h>

namespace zos {

namespace {

void *mapRoom(std::size_t bytes)
{
    void *block = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

} // namespace

MemoryReserve::MemoryReserve(std::size_t bytes)
    : m_bytes(bytes)
{
    // Room for twice as much tells that the program is not near its limit;
    // nearer, the memory on its way back is waited for, so that the run
    // does not fail for what is about to be free.
    if (void *twice = mapRoom(2 * bytes)) {
        ::munmap(static_cast<char *>(twice) + bytes, bytes);
        m_block = twice;
        return;
    }
    BackgroundRelease::waitForAll();
    m_block = mapRoom(bytes);
    if (!m_block)
        throw std::bad_alloc();
}

MemoryReserve::~MemoryReserve()
{
    ::munmap(m_block, m_bytes);
}

} // namespace zos
