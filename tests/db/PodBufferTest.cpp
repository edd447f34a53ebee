// The columns' growable arrays: values survive growing past the size where a
// block becomes pages of its own, trimming back below it, and moves.

#include "db/PodBuffer.h"

#include <gtest/gtest.h>

using orbex::db::PodBuffer;

namespace {

// Every value i of a buffer filled with 0..n-1 scrambled.
uint32_t valueAt(size_t i) { return uint32_t(i * 2654435761u); }

bool holds(const PodBuffer<uint32_t> &b, size_t n)
{
    if (b.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (b[i] != valueAt(i))
            return false;
    return true;
}

TEST(dbPodBuffer, ValuesSurviveGrowingAndTrimmingAcrossTheMappedSize)
{
    // 4 bytes a value: 64 to 2,000,000 values cross a megabyte on the way up.
    PodBuffer<uint32_t> b;
    const size_t n = 2000000;
    for (size_t i = 0; i < n; ++i)
        b.push_back(valueAt(i));
    EXPECT_TRUE(holds(b, n));
    b.shrinkToFit();
    EXPECT_TRUE(holds(b, n));

    // A large reservation trimmed to a few values goes back below it.
    PodBuffer<uint32_t> small;
    small.reserve(n);
    for (size_t i = 0; i < 100; ++i)
        small.push_back(valueAt(i));
    small.shrinkToFit();
    EXPECT_TRUE(holds(small, 100));

    // resize pads with zeros, one value at a time or at once.
    PodBuffer<uint32_t> padded;
    for (size_t i = 0; i < 400000; ++i)
        padded.resize(padded.size() + 1);
    padded.resize(700000);
    EXPECT_EQ(padded.size(), 700000u);
    EXPECT_EQ(padded[0], 0u);
    EXPECT_EQ(padded[699999], 0u);

    PodBuffer<uint32_t> moved(std::move(b));
    EXPECT_TRUE(holds(moved, n));
    b = std::move(moved);
    EXPECT_TRUE(holds(b, n));
}

} // namespace
