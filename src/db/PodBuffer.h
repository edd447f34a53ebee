#pragma once

// A growable array of plain values. Unlike std::vector, a large block grows
// and trims without copying its bytes, which matters for the columns of a big
// result: on Linux, blocks of a megabyte and more are mapped pages of their
// own, moved by mremap and returned to the system when freed. (Left to
// malloc, they stop being mapped once glibc raises its mapping threshold
// after the first free, and then every growth copies and leaves holes the
// process keeps.) Smaller blocks live on malloc/realloc.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace orbex::db {

namespace podmemory {
// Moves a block of `oldBytes` (nullptr / 0: none) to a block of `newBytes`
// (0: frees it), keeping the first min(oldBytes, newBytes) bytes; throws
// std::bad_alloc. Blocks are mapped or malloc'ed by their size alone.
void *resize(void *block, size_t oldBytes, size_t newBytes);
} // namespace podmemory

template <typename T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    ~PodBuffer() { podmemory::resize(m_data, m_capacity * sizeof(T), 0); }
    PodBuffer(const PodBuffer &) = delete;
    PodBuffer &operator=(const PodBuffer &) = delete;
    PodBuffer(PodBuffer &&other) noexcept { swap(other); }
    PodBuffer &operator=(PodBuffer &&other) noexcept
    {
        PodBuffer(std::move(other)).swap(*this);
        return *this;
    }
    void swap(PodBuffer &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }

    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *values, size_t count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        if (count)
            std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }
    // New elements are zero. Grows as push_back does, so that a column padded
    // one value at a time is not reallocated per value.
    void resize(size_t count)
    {
        if (count > m_capacity)
            grow(count);
        if (count > m_size)
            std::memset(static_cast<void *>(m_data + m_size), 0, (count - m_size) * sizeof(T));
        m_size = count;
    }
    void reserve(size_t count)
    {
        if (count > m_capacity)
            setCapacity(count);
    }
    void clear() { m_size = 0; }   // keeps the block
    size_t capacityBytes() const { return m_capacity * sizeof(T); }
    void shrinkToFit()
    {
        if (m_capacity > m_size)
            setCapacity(m_size);
    }

private:
    void grow(size_t need)
    {
        size_t capacity = m_capacity ? m_capacity * 2 : 64;
        while (capacity < need)
            capacity *= 2;
        setCapacity(capacity);
    }
    void setCapacity(size_t capacity)
    {
        m_data = static_cast<T *>(podmemory::resize(m_data, m_capacity * sizeof(T), capacity * sizeof(T)));
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace orbex::db
