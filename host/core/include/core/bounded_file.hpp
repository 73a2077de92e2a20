#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orvanel {

// Reading a file the program did not write (a hymn's file another program may have put in its
// folder, a file the user chose) without trusting what the path names: no link is followed, no
// FIFO or device blocks the read, and no file is read past a bound, even one that grows meanwhile.

enum class bounded_read_result {
    read,
    /// Nothing at the path.
    missing,
    /// A link, a folder, a FIFO or a device, or the system refused to open or read it.
    unreadable,
    /// Over the bound, when opened or by the end of the read.
    too_large,
};

struct bounded_file {
    bounded_read_result result = bounded_read_result::unreadable;
    /// The whole file, when `result` is `read`.
    std::string bytes;
    /// Last modification, in milliseconds since 1970-01-01 UTC; set once the file was opened,
    /// too large or not.
    std::int64_t modified_ms = 0;
};

/// Reads the regular file at `path` whole when it holds at most `max_bytes`.
bounded_file read_bounded_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace orvanel
