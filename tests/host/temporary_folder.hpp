#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace orvanel::testing_support {

/// A folder of one test's own under the system's temporary folder, made when the test starts and
/// removed with all it holds when the test ends. A folder that cannot be made throws, which fails
/// the test there rather than letting it write into a path that is not its own.
class temporary_folder {
  public:
    /// `prefix` names the folder ("orvanel-chosen" gives /tmp/orvanel-chosen-Xa81Qz).
    explicit temporary_folder(std::string_view prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string{prefix} + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error{errno, std::generic_category(), "mkdtemp " + pattern};
        }
        path_ = pattern;
    }
    temporary_folder(const temporary_folder&) = delete;
    temporary_folder& operator=(const temporary_folder&) = delete;
    temporary_folder(temporary_folder&&) = delete;
    temporary_folder& operator=(temporary_folder&&) = delete;
    ~temporary_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

    /// The bytes of the file at `path`; empty when there is none.
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in{path, std::ios::binary};
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    /// Writes `bytes` to `path`, making the folders above it; throws when it cannot.
    static void write(const std::filesystem::path& path, std::string_view bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out{path, std::ios::binary};
        out << bytes;
        out.close();
        if (!out) {
            throw std::system_error{errno, std::generic_category(), "write " + path.string()};
        }
    }

  private:
    std::filesystem::path path_;
};

}  // namespace orvanel::testing_support
