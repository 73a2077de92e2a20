/*
 * Runs numbered work on several threads and chooses how many threads a batch of files gets. The
 * helpers and the calling thread draw indexes from one atomic counter, so a slow item holds up
 * just the thread that has it.
 */
#include "core/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orvanel {

void in_parallel(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock{failure_lock};
                // The first exception is kept and later ones are dropped; the remaining items
                // still run.
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::jthread> helpers;
    const std::size_t extra = std::min(threads, count) > 1 ? std::min(threads, count) - 1 : 0;
    helpers.reserve(extra);
    for (std::size_t i = 0; i < extra; ++i) {
        helpers.emplace_back(run);
    }
    run();
    // Destroying a jthread joins it, so after this no helper can still write failure, which is
    // read without the lock.
    helpers.clear();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::size_t reading_threads(std::size_t files) noexcept {
    // Under a few dozen files another thread costs more than it saves.
    constexpr std::size_t files_per_thread = 64;
    constexpr std::size_t most = 4;
    const std::size_t processors = std::max(1U, std::thread::hardware_concurrency());
    // 130 files give 2 threads, 1000 give 4 if there are as many processors, and 10 give 1.
    return std::clamp<std::size_t>(files / files_per_thread, 1, std::min(most, processors));
}

}  // namespace orvanel
