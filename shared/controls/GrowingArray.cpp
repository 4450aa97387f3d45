#include "shared/controls/GrowingArray.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace zcombo {

namespace {

constexpr size_t LargeBlock = size_t(2) << 20;

size_t wholeLargePages(size_t bytes)
{
    return (bytes + LargeBlock - 1) & ~(LargeBlock - 1);
}

void largePagesWanted(void *block, size_t size)
{
#ifdef MADV_HUGEPAGE
    // Only a hint: without large pages the block works as any other.
    madvise(block, size, MADV_HUGEPAGE);
#else
    Q_UNUSED(block);
    Q_UNUSED(size);
#endif
}

// Whole large pages, the block starting on one: mapped with room to spare,
// the spare ends given back. Null when the system has no room.
void *mapLarge(size_t size)
{
    void *mapped = mmap(nullptr, size + LargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char *const start = static_cast<char *>(mapped);
    char *const block = reinterpret_cast<char *>((reinterpret_cast<quintptr>(start) + LargeBlock - 1)
                                                 & ~quintptr(LargeBlock - 1));
    if (block > start)
        munmap(start, size_t(block - start));
    const size_t after = size_t(start + size + LargeBlock - (block + size));
    if (after > 0)
        munmap(block + size, after);
    largePagesWanted(block, size);
    return block;
}

} // namespace

size_t growBlock(void *&block, size_t capacity, size_t used, size_t wanted)
{
    if (wanted <= capacity)
        return capacity;
    if (wanted < LargeBlock) {
        void *grown = std::realloc(block, wanted);
        if (!grown)
            throw std::bad_alloc();
        block = grown;
        return wanted;
    }
    const size_t size = wholeLargePages(wanted);
    if (!block || capacity < LargeBlock) {
        // From the C library's block (or none) to large pages: the few
        // values so far are copied.
        void *large = mapLarge(size);
        if (!large)
            throw std::bad_alloc();
        if (block && used > 0)
            std::memcpy(large, block, used);
        std::free(block);
        block = large;
        return size;
    }
    // Where it lies, when the address space after it is free.
    void *grown = mremap(block, capacity, size, 0);
    if (grown != MAP_FAILED) {
        largePagesWanted(block, size);
        return size;
    }
    // Its pages moved to the start of a larger block: the large pages stay
    // whole where both blocks start on one.
    if (void *large = mapLarge(size)) {
        if (mremap(block, capacity, capacity, MREMAP_MAYMOVE | MREMAP_FIXED, large) == MAP_FAILED) {
            std::memcpy(large, block, used);
            munmap(block, capacity);
        }
        block = large;
        return size;
    }
    // Too little address space left for both at once: the system moves the
    // pages wherever it finds room for the larger block alone.
    grown = mremap(block, capacity, size, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED)
        throw std::bad_alloc();
    block = grown;
    largePagesWanted(block, size);
    return size;
}

void releaseBlock(void *block, size_t capacity) noexcept
{
    if (!block)
        return;
    if (capacity >= LargeBlock)
        munmap(block, capacity);
    else
        std::free(block);
}

} // namespace zcombo
