#include "core/atomic_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace orvanel {
namespace {

constexpr std::string_view temporary_prefix = ".orvanel-";
constexpr std::string_view temporary_suffix = ".tmp";
constexpr std::size_t temporary_digits = 16;

std::error_code last_error() noexcept {
    return {errno, std::generic_category()};
}

class system_files final : public file_operations {
  public:
    explicit system_files(mode_t mode) : mode_{mode} {}

    std::error_code create(const std::filesystem::path& path, handle& file) override {
        file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode_);
        return file < 0 ? last_error() : std::error_code{};
    }

    std::error_code write(handle file, std::string_view bytes) override {
        while (!bytes.empty()) {
            const auto written = ::write(file, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return last_error();
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

    std::error_code sync(handle file) override {
        return ::fsync(file) != 0 ? last_error() : std::error_code{};
    }

    std::error_code close(handle file) override {
        // Not retried on EINTR: the descriptor is gone either way on Linux.
        return ::close(file) != 0 ? last_error() : std::error_code{};
    }

    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to,
                           bool replace) override {
        if (replace) {
            return ::rename(from.c_str(), to.c_str()) != 0 ? last_error() : std::error_code{};
        }
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return {};
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return last_error();
        }
        // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
        if (::link(from.c_str(), to.c_str()) != 0) {
            return last_error();
        }
        return ::unlink(from.c_str()) != 0 ? last_error() : std::error_code{};
    }

    std::error_code sync_directory(const std::filesystem::path& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return last_error();
        }
        const std::error_code error = ::fsync(fd) != 0 ? last_error() : std::error_code{};
        ::close(fd);
        return error;
    }

    std::error_code remove(const std::filesystem::path& path) override {
        return ::unlink(path.c_str()) != 0 ? last_error() : std::error_code{};
    }

  private:
    mode_t mode_;
};

std::uint64_t random_number() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        // The name needs to be unlikely to be taken, not secret: O_EXCL catches a clash.
        value = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&value));
    }
    return value;
}

}  // namespace

file_operations& system_file_operations() {
    static system_files files{0644};
    return files;
}

file_operations& private_file_operations() {
    // The umask can only take more away.
    static system_files files{0600};
    return files;
}

std::string temporary_file_name(std::uint64_t random) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string name{temporary_prefix};
    for (std::size_t i = 0; i < temporary_digits; ++i) {
        name += digits[(random >> (60U - 4U * i)) & 0x0FU];
    }
    name += temporary_suffix;
    return name;
}

std::string new_temporary_file_name() {
    return temporary_file_name(random_number());
}

bool is_temporary_file_name(std::string_view name) noexcept {
    if (name.size() != temporary_prefix.size() + temporary_digits + temporary_suffix.size() ||
        !name.starts_with(temporary_prefix) || !name.ends_with(temporary_suffix)) {
        return false;
    }
    const auto digits = name.substr(temporary_prefix.size(), temporary_digits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::error_code write_file_atomically(file_operations& files, const std::filesystem::path& target,
                                      std::string_view bytes, bool replace) {
    const auto folder = target.parent_path();
    std::filesystem::path temporary;
    file_operations::handle file = -1;
    std::error_code error;
    // A clash with a name already there is not a failure; a few attempts make one vanishingly
    // unlikely to last.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = folder / temporary_file_name(random_number());
        error = files.create(temporary, file);
        if (error != std::errc::file_exists) {
            break;
        }
    }
    if (error) {
        return error;
    }
    error = files.write(file, bytes);
    if (!error) {
        error = files.sync(file);
    }
    // Closing reports a write that failed late (on a network file system, say), so it counts.
    const auto closed = files.close(file);
    if (!error) {
        error = closed;
    }
    if (!error) {
        error = files.rename(temporary, target, replace);
    }
    if (error) {
        files.remove(temporary);
        return error;
    }
    return files.sync_directory(folder);
}

std::vector<std::string> sweep_temporary_files(file_operations& files,
                                               const std::filesystem::path& folder) {
    std::vector<std::string> removed;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{folder, error}, end; !error && entry != end;
         entry.increment(error)) {
        const auto name = entry->path().filename().string();
        if (is_temporary_file_name(name) && entry->is_regular_file(error) &&
            !entry->is_symlink(error) && !files.remove(entry->path())) {
            removed.push_back(name);
        }
    }
    return removed;
}

}  // namespace orvanel
