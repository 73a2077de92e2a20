/*
 * Counts how often in_parallel calls each index, using one atomic counter per index because
 * several threads may be calling at once; the counters are read after the call has returned.
 */
#include "core/parallel.hpp"

#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(in_parallel, calls_each_piece_once_whatever_the_threads) {
    struct round {
        std::size_t count;
        std::size_t threads;
    };
    for (const auto [count, threads] :
         {round{0, 4}, round{1, 4}, round{3, 8}, round{5000, 4}, round{100, 0}, round{100, 1}}) {
        std::vector<std::atomic<int>> calls(count);
        in_parallel(count, threads, [&](std::size_t i) { ++calls[i]; });
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(calls[i].load(), 1) << i << " of " << count << " on " << threads;
        }
    }
}

TEST(in_parallel, a_failed_piece_is_thrown_once_the_others_have_run) {
    std::vector<std::atomic<int>> calls(1000);
    EXPECT_THROW(in_parallel(calls.size(), 4,
                             [&](std::size_t i) {
                                 ++calls[i];
                                 // Indices 7, 107 and so on up to 907 throw, ten in all, and one
                                 // exception reaches the caller. The counter rises before the
                                 // throw, so a failed piece still shows as run.
                                 if (i % 100 == 7) {
                                     throw std::runtime_error{"a file could not be read"};
                                 }
                             }),
                 std::runtime_error);
    for (const auto& call : calls) {
        ASSERT_EQ(call.load(), 1) << "every piece ran, the failed ones too";
    }
}

}  // namespace
}  // namespace orvanel
