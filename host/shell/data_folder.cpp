#include "data_folder.hpp"

#include <filesystem>
#include <system_error>

namespace orvanel {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms private_folder = fs::perms::owner_all;
constexpr fs::perms private_file = fs::perms::owner_read | fs::perms::owner_write;

/// Sets `mode` on `path` unless it already has it; keeps the first failure in `error`.
void set_mode(const fs::path& path, fs::perms current, fs::perms mode, std::string& error) {
    if ((current & fs::perms::mask) == mode) {
        return;
    }
    std::error_code ec;
    fs::permissions(path, mode, fs::perm_options::replace, ec);
    // A read-only file system keeps everything from changing, the folder's contents included:
    // the run goes on without writing there, and says so where that matters.
    if (ec && ec != std::errc::read_only_file_system && error.empty()) {
        error = path.string() + ": " + ec.message();
    }
}

}  // namespace

std::string keep_private(const std::string& folder) {
    std::string error;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::file_status root = fs::symlink_status(folder, ec);
    if (ec || root.type() != fs::file_type::directory) {
        return folder + ": " + (ec ? ec.message() : "not a folder");
    }
    set_mode(folder, root.permissions(), private_folder, error);

    // Not following links: a link inside the folder may point anywhere, and what it points at is
    // not the program's to change.
    fs::recursive_directory_iterator entries{folder, fs::directory_options::skip_permission_denied,
                                             ec};
    for (; !ec && entries != fs::recursive_directory_iterator{}; entries.increment(ec)) {
        const fs::file_status status = entries->symlink_status(ec);
        if (ec) {
            break;
        }
        if (status.type() == fs::file_type::directory) {
            set_mode(entries->path(), status.permissions(), private_folder, error);
        } else if (status.type() == fs::file_type::regular) {
            set_mode(entries->path(), status.permissions(), private_file, error);
        }
    }
    if (ec && error.empty()) {
        error = folder + ": " + ec.message();
    }
    return error;
}

}  // namespace orvanel
