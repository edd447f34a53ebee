#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace orbex::server::seeding {

// The demo data's own generator (splitmix64): the same seed gives the same
// numbers on every machine, engine and run.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0)
    std::int64_t below(std::int64_t n) { return std::int64_t(next() % std::uint64_t(n)); }
    // lo .. hi, both included
    template <typename A, typename B> std::int64_t between(A lo, B hi)
    {
        static_assert(std::is_integral_v<A> && std::is_integral_v<B>, "uniform() draws fractions");
        return std::int64_t(lo) + below(std::int64_t(hi) - std::int64_t(lo) + 1);
    }
    // [0, 1)
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }
    template <typename T> const T &pick(const std::vector<T> &items) { return items[std::size_t(below(std::int64_t(items.size())))]; }
    // A generator of its own for one part of the data, so that adding draws
    // in one part does not shift the others.
    Random fork(std::uint64_t salt) { return Random(next() ^ (salt * 0xD1B54A32D192ED03ull)); }

private:
    std::uint64_t m_state;
};

} // namespace orbex::server::seeding
