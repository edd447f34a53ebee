/*
 * Allocates, resizes and frees raw blocks through one entry point. On Linux the old and new sizes
 * choose between mremap, realloc and a copy from one kind to the other; elsewhere the C heap
 * serves every size. Blocks carry no size record here, so callers must pass back the size last
 * requested.
 */
#include "PodBuffer.h"

#include <algorithm>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orbex::db::podmemory {

#ifdef __linux__

namespace {

constexpr size_t kMapped = size_t(1) << 20;   // blocks of this size and more are pages of their own

bool mapped(size_t bytes) { return bytes >= kMapped; }

size_t pages(size_t bytes)
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 1048577 bytes round up to 1052672, which is 257 pages.
    return (bytes + page - 1) / page * page;
}

void release(void *block, size_t bytes)
{
    if (!block)
        return;
    if (mapped(bytes))
        munmap(block, pages(bytes));
    else
        std::free(block);
}

} // namespace

void *resize(void *block, size_t oldBytes, size_t newBytes)
{
    // Otherwise a null block with a large stated size could reach mremap.
    if (!block)
        oldBytes = 0;
    if (newBytes == 0) {
        release(block, oldBytes);
        return nullptr;
    }
    if (mapped(oldBytes) && mapped(newBytes)) {
        void *moved = mremap(block, pages(oldBytes), pages(newBytes), MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        return moved;
    }
    if (!mapped(oldBytes) && !mapped(newBytes)) {
        void *moved = std::realloc(block, newBytes);
        if (!moved)
            throw std::bad_alloc();
        return moved;
    }
    // Crossing the threshold: one copy into the other kind of block.
    void *fresh = nullptr;
    if (mapped(newBytes)) {
        fresh = mmap(nullptr, pages(newBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED)
            throw std::bad_alloc();
    } else if (!(fresh = std::malloc(newBytes))) {
        throw std::bad_alloc();
    }
    if (oldBytes)
        std::memcpy(fresh, block, std::min(oldBytes, newBytes));
    // Released only after the copy: a failed allocation throws earlier and leaves the caller's
    // block intact.
    release(block, oldBytes);
    return fresh;
}

#else

void *resize(void *block, size_t, size_t newBytes)
{
    // Kept apart from realloc, whose null result for size zero need not mean failure.
    if (newBytes == 0) {
        std::free(block);
        return nullptr;
    }
    void *moved = std::realloc(block, newBytes);
    if (!moved)
        throw std::bad_alloc();
    return moved;
}

#endif

} // namespace orbex::db::podmemory
