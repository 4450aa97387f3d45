#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace zcombo {

// The blocks a GrowingArray keeps its values in. One of some megabytes is
// taken in whole large pages, starting on one, where the system has them:
// each first touch of a small page is a fault, and a long list's blocks
// would take thousands of them, which on a virtual machine cost more than
// reading the rows does. Below that, the C library's blocks.
//
// growBlock makes the block at block (capacity bytes, the first used of
// them in use) hold at least wanted bytes and returns the bytes it now
// holds: a large block grows where it lies when the address space after it
// is free, else its pages are moved to a larger block, never copied, so a
// list that grows never holds two copies of itself. Throws std::bad_alloc
// when the system has no room, the block left as it was.
size_t growBlock(void *&block, size_t capacity, size_t used, size_t wanted);
void releaseBlock(void *block, size_t capacity) noexcept;

// A list of plain values (bytes, offsets, rows) that holds what it is given
// and little more: it grows by half again when full, takes nothing ahead of
// need unless asked (reserve), and its values are not set before the caller
// writes them (resizeForWrite), each written once.
template<typename T>
class GrowingArray
{
    static_assert(std::is_trivially_copyable_v<T>, "the values are moved as bytes");

public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray &other) { append(other.data(), other.size()); }
    GrowingArray(GrowingArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    GrowingArray &operator=(const GrowingArray &other)
    {
        if (this != &other) {
            GrowingArray copy(other);
            swap(copy);
        }
        return *this;
    }
    GrowingArray &operator=(GrowingArray &&other) noexcept
    {
        GrowingArray taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~GrowingArray() { releaseBlock(m_data, m_capacity * sizeof(T)); }

    void swap(GrowingArray &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }

    // Room for n values in all.
    void reserve(size_t n)
    {
        if (n > m_capacity)
            setCapacity(n);
    }
    // Room for more values after the last, grown as push_back grows it: a
    // caller that adds several values at once makes room for all of them
    // first, so none is added when there is no room for the rest.
    void makeRoom(size_t more)
    {
        if (m_size + more > m_capacity)
            grow(m_size + more);
    }
    // n values in all, those past the old end not set: the caller writes
    // each of them.
    void resizeForWrite(size_t n)
    {
        if (n > m_capacity)
            grow(n);
        m_size = n;
    }
    void push_back(const T &value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *values, size_t n)
    {
        if (n == 0)
            return;
        if (m_size + n > m_capacity)
            grow(m_size + n);
        std::memcpy(static_cast<void *>(m_data + m_size), values, n * sizeof(T));
        m_size += n;
    }
    void assign(const T *first, const T *last)
    {
        m_size = 0;
        append(first, size_t(last - first));
    }
    void assign(size_t n, const T &value)
    {
        m_size = 0;
        resizeForWrite(n);
        std::fill(m_data, m_data + n, value);
    }
    // Takes the value at position out; those after it move up one.
    void erase(const T *position)
    {
        const size_t at = size_t(position - m_data);
        std::memmove(static_cast<void *>(m_data + at), m_data + at + 1, (m_size - at - 1) * sizeof(T));
        --m_size;
    }
    // Keeps the block for the values that come next.
    void clear() { m_size = 0; }

private:
    void grow(size_t needed) { setCapacity(std::max({needed, m_capacity + m_capacity / 2, size_t(16)})); }
    void setCapacity(size_t n)
    {
        void *block = m_data;
        const size_t bytes = growBlock(block, m_capacity * sizeof(T), m_size * sizeof(T), n * sizeof(T));
        m_data = static_cast<T *>(block);
        m_capacity = bytes / sizeof(T);
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace zcombo
