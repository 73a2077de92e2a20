#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvanel {

/// The file calls that writing a file safely makes, one method each, so that a test can record
/// their order and make any one of them fail. The program uses system_file_operations().
class file_operations {
  public:
    using handle = int;

    file_operations() = default;
    file_operations(const file_operations&) = delete;
    file_operations& operator=(const file_operations&) = delete;
    file_operations(file_operations&&) = delete;
    file_operations& operator=(file_operations&&) = delete;
    virtual ~file_operations() = default;

    /// Creates `path`, which must not exist yet (file_exists otherwise), open for writing.
    virtual std::error_code create(const std::filesystem::path& path, handle& file) = 0;
    /// Writes all of `bytes`.
    virtual std::error_code write(handle file, std::string_view bytes) = 0;
    /// Flushes the file's contents to the disk (fsync).
    virtual std::error_code sync(handle file) = 0;
    virtual std::error_code close(handle file) = 0;
    /// Renames `from` to `to`, over an existing `to` only when `replace` is true (file_exists
    /// otherwise).
    virtual std::error_code rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to, bool replace) = 0;
    /// Flushes a folder's entries to the disk, so that a rename in it survives a power cut.
    virtual std::error_code sync_directory(const std::filesystem::path& folder) = 0;
    virtual std::error_code remove(const std::filesystem::path& path) = 0;
};

/// The operating system's calls.
file_operations& system_file_operations();

/// The same, but the files it creates are the user's alone (0600), as the files of the data
/// folder are: for files that hold what another user must not read.
file_operations& private_file_operations();

/// The name of a temporary file of ours: a dot (sync tools and file managers leave dot-files be),
/// the program's name, 16 hexadecimal digits and ".tmp": ".orvanel-0123456789abcdef.tmp".
std::string temporary_file_name(std::uint64_t random);

/// Such a name with random digits, for a temporary file another writer (SQLite) fills.
std::string new_temporary_file_name();

/// Whether `name` is exactly of that pattern; the start-up sweep removes nothing else.
bool is_temporary_file_name(std::string_view name) noexcept;

/// Writes `bytes` to `target` so that at every instant `target` is either the old file whole or
/// the new one whole: writes a temporary file in the same folder, flushes it, renames it over
/// `target` and flushes the folder. On a failure before the rename the old file is untouched and
/// the temporary is removed; a failure of the last flush leaves the new file in place but not
/// known to be on the disk, and is reported all the same. With `replace` false an existing
/// `target` is never replaced (file_exists).
std::error_code write_file_atomically(file_operations& files, const std::filesystem::path& target,
                                      std::string_view bytes, bool replace = true);

/// Removes the temporary files a crash left in `folder` (regular files whose name is of our
/// pattern, nothing else) and returns their names.
std::vector<std::string> sweep_temporary_files(file_operations& files,
                                               const std::filesystem::path& folder);

}  // namespace orvanel
