#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace orvanel {

// What the first 100 bytes say, read before SQLite sees the file, so that another program's
// database is known without being opened: opened, one in WAL mode gets a -wal and a -shm made
// beside it, and a -wal left there is checked into it at the close, which changes the file.
enum class sqlite_file_kind { absent, empty, ours, maybe_ours, not_database, link, foreign, error };

struct sqlite_file_reading {
    sqlite_file_kind kind = sqlite_file_kind::error;
    std::string reason;
};

/// What `file` is, from its first 100 bytes, told without SQLite: ours when its header carries
/// `application_id`, another program's when it carries another or is in WAL mode.
sqlite_file_reading read_sqlite_file_header(const std::filesystem::path& file,
                                            std::uint32_t application_id);

}  // namespace orvanel
