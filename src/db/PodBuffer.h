#pragma once

// A growable array of plain values on malloc/realloc. Unlike std::vector,
// growing or trimming a large block moves no bytes (the allocator remaps
// it), which matters for the columns of a big result.

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace orbex::db {

template <typename T>
class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    ~PodBuffer() { std::free(m_data); }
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
    // New elements are zero.
    void resize(size_t count)
    {
        reserve(count);
        if (count > m_size)
            std::memset(static_cast<void *>(m_data + m_size), 0, (count - m_size) * sizeof(T));
        m_size = count;
    }
    void reserve(size_t count)
    {
        if (count > m_capacity)
            setCapacity(count);
    }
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
        if (capacity == 0) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
            return;
        }
        void *p = std::realloc(m_data, capacity * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<T *>(p);
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace orbex::db
