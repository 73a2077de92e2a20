#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bible_model.hpp"
#include "core/bible_sink.hpp"

namespace orvanel {

// Reading a Bible file: once, from start to end, with libxml2's streaming reader, so that a
// 30 MB file never becomes a tree. No DTD is loaded, no entity is substituted and nothing is
// fetched. The verses go to a sink as they are read; what is known only at the end (the books,
// their chapters) comes back with the result.

struct bible_read_options {
    /// The Bible's name when the file gives none: the file's name without its extension.
    std::string fallback_name;
    /// Bytes read of the file's size, now and then (every 256 KiB or so) and once at the end.
    std::function<void(std::uint64_t read, std::uint64_t total)> progress;
    /// Checked at every read from the file and every few thousand nodes.
    const std::atomic<bool>* cancel = nullptr;
};

struct bible_read_result {
    /// none when the file was a Bible with verses and was read to its end.
    bible_problem problem = bible_problem::none;
    /// The sink refused a call: the read stopped there, and `problem` is cancelled.
    bool stopped_by_sink = false;
    bible_info info;
    /// The books that have verses, in order of position.
    std::vector<bible_book> books;
    std::uint64_t verses = 0;
    /// What libxml2 said of a malformed file (its first error, with the line), for the log.
    std::string detail;
};

/// Reads the file at `path` into `sink`.
bible_read_result read_bible(const std::filesystem::path& path, bible_sink& sink,
                             const bible_read_options& options);

/// The same, from bytes in memory (a file's whole contents), for tests and small files.
bible_read_result read_bible_bytes(std::string_view bytes, bible_sink& sink,
                                   const bible_read_options& options);

}  // namespace orvanel
