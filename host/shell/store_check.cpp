/*
 * Tests by access rights alone, without creating anything, whether the web view's store could be
 * written.
 */
#include "store_check.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace orvanel {

std::optional<std::string> store_unwritable_reason(const std::string& data_folder) {
    // The folder WebKit keeps localStorage in, under its data folder.
    std::filesystem::path folder = std::filesystem::path{data_folder} / "localstorage";
    std::error_code ec;
    // If only /a exists, /a/b/localstorage is judged by /a; the root, being its own parent, ends
    // the climb.
    while (!std::filesystem::exists(folder, ec) && folder.has_parent_path() &&
           folder != folder.parent_path()) {
        folder = folder.parent_path();
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return folder.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

}  // namespace orvanel
