#pragma once

#include <cstddef>
#include <functional>

namespace orvanel {

/// Calls `work(i)` for every i from 0 to `count` - 1, on up to `threads` threads, this one among
/// them, and returns once every call has; the first exception a call throws is thrown here, after
/// the others have run. For many independent pieces of work, such as reading thousands of files.
void in_parallel(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t)>& work);

/// How many threads a folder of `files` is read on: up to four, as many as the processors allow,
/// and one for a folder too small to be worth another.
std::size_t reading_threads(std::size_t files) noexcept;

}  // namespace orvanel
