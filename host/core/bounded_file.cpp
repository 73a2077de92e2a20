/*
 * Reads a regular file into memory up to a byte limit and reports how that went, along with a
 * stamp of the file's state. read_bounded_file opens the path once and takes each later step on
 * that descriptor, so the type check, the stamp and the bytes belong to one file even if the path
 * is replaced meanwhile. stamp_at takes the same kind of stamp from a path without opening it,
 * which lets a caller compare the two.
 */
#include "core/bounded_file.hpp"

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {
namespace {

/// Closes the descriptor whichever way the read ends.
class descriptor {
  public:
    explicit descriptor(int fd) noexcept : fd_{fd} {}
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    descriptor(descriptor&&) = delete;
    descriptor& operator=(descriptor&&) = delete;
    ~descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const noexcept { return fd_; }

  private:
    int fd_;
};

file_stamp stamp_of(const struct stat& info) noexcept {
    constexpr std::int64_t ns_per_second = 1'000'000'000;
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            std::int64_t{info.st_mtim.tv_sec} * ns_per_second + info.st_mtim.tv_nsec,
            std::int64_t{info.st_ctim.tv_sec} * ns_per_second + info.st_ctim.tv_nsec};
}

}  // namespace

// lstat describes a link itself and not its target, in line with the open below, which refuses
// links.
std::optional<file_stamp> stamp_at(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return stamp_of(info);
}

bounded_file read_bounded_file(const std::filesystem::path& path, std::size_t max_bytes) {
    bounded_file out;
    // O_NOFOLLOW refuses a link at the last component; O_NONBLOCK keeps a FIFO from holding the
    // open until a writer comes, and the check below refuses it before any read.
    const descriptor fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (fd.get() < 0) {
        out.result =
            errno == ENOENT ? bounded_read_result::missing : bounded_read_result::unreadable;
        return out;
    }
    struct stat info {};
    // A folder can be opened for reading without an error, so the type is checked here; out.result
    // then keeps its default.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return out;
    }
    // 2 s and 345,678,901 ns give 2000 + 345 = 2345 ms.
    out.modified_ms = std::int64_t{info.st_mtim.tv_sec} * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    out.stamp = stamp_of(info);
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
        out.result = bounded_read_result::too_large;
        return out;
    }
    std::string bytes;
    std::array<char, 65536> buffer{};
    // With <=, a file of exactly max_bytes gets one more pass to meet its end, while a growing one
    // stops at most one buffer past the limit.
    while (bytes.size() <= max_bytes) {
        const auto got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return out;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    // Grown since it was measured: refused all the same.
    if (bytes.size() > max_bytes) {
        out.result = bounded_read_result::too_large;
        return out;
    }
    out.result = bounded_read_result::read;
    out.bytes = std::move(bytes);
    return out;
}

}  // namespace orvanel
