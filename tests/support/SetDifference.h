#pragma once

// Comparing collections of identifiers (label boxes, blocks) as sets: on a
// difference a test reports what is missing and what is extra, not both whole
// lists of thousands of numbers.
//
//     EXPECT_TRUE(test::sameSet(found, expected));

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace orbex::test {

namespace detail {

// At most `limit` values, then how many more.
template <typename T>
void printSome(::testing::AssertionResult &result, const std::vector<T> &values, size_t limit = 20)
{
    for (size_t i = 0; i < values.size() && i < limit; ++i)
        result << (i ? ", " : " ") << ::testing::PrintToString(values[i]);
    if (values.size() > limit)
        result << " ... (" << values.size() - limit << " more)";
}

} // namespace detail

// True when both hold the same values, each as many times (a value listed
// twice where the expectation has it once is one extra).
template <typename Actual, typename Expected>
::testing::AssertionResult sameSet(const Actual &actual, const Expected &expected)
{
    using T = typename Expected::value_type;
    std::vector<T> found(std::begin(actual), std::end(actual)), wanted(std::begin(expected), std::end(expected));
    std::sort(found.begin(), found.end());
    std::sort(wanted.begin(), wanted.end());
    std::vector<T> missing, extra;
    std::set_difference(wanted.begin(), wanted.end(), found.begin(), found.end(), std::back_inserter(missing));
    std::set_difference(found.begin(), found.end(), wanted.begin(), wanted.end(), std::back_inserter(extra));
    if (missing.empty() && extra.empty())
        return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure();
    result << found.size() << " values where " << wanted.size() << " were expected;";
    if (!missing.empty()) {
        result << " missing " << missing.size() << ":";
        detail::printSome(result, missing);
        result << ";";
    }
    if (!extra.empty()) {
        result << " extra " << extra.size() << ":";
        detail::printSome(result, extra);
    }
    return result;
}

} // namespace orbex::test
