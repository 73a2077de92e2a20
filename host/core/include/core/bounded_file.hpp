#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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

/// What tells one state of a file from another without reading it: a file written in place has a
/// new size or times, and one renamed over it a new inode.
struct file_stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;

    friend bool operator==(const file_stamp&, const file_stamp&) = default;
};

struct bounded_file {
    bounded_read_result result = bounded_read_result::unreadable;
    /// The whole file, when `result` is `read`.
    std::string bytes;
    /// Last modification, in milliseconds since 1970-01-01 UTC; set once the file was opened,
    /// too large or not.
    std::int64_t modified_ms = 0;
    /// The opened file's stamp, from the same look as `modified_ms`.
    file_stamp stamp;
};

/// Reads the regular file at `path` whole when it holds at most `max_bytes`.
bounded_file read_bounded_file(const std::filesystem::path& path, std::size_t max_bytes);

/// The stamp of whatever is at `path` now, a link itself rather than what it names; nothing when
/// nothing is there.
std::optional<file_stamp> stamp_at(const std::filesystem::path& path);

}  // namespace orvanel
