/*
 * Classifies a file by cheap checks in a fixed order: that it opens, is a regular file, has
 * content and starts with SQLite's magic text, then its application id and journal bytes. One
 * function owns the descriptor and another inspects it, so that each early return still reaches
 * the close. What the header cannot settle is answered maybe_ours, and the usage log then asks
 * SQLite itself.
 */
#include "sqlite_file.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {
namespace {

std::uint32_t big_endian(const unsigned char* bytes) noexcept {
    return (std::uint32_t{bytes[0]} << 24U) | (std::uint32_t{bytes[1]} << 16U) |
           (std::uint32_t{bytes[2]} << 8U) | std::uint32_t{bytes[3]};
}

sqlite_file_reading read_open_header(int fd, std::uint32_t application_id) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return {sqlite_file_kind::error, std::strerror(errno)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {sqlite_file_kind::not_database, "not a regular file"};
    }
    if (info.st_size == 0) {
        return {sqlite_file_kind::empty, {}};
    }
    std::array<unsigned char, 100> header{};
    const ssize_t got = ::pread(fd, header.data(), header.size(), 0);
    if (got < 0) {
        return {sqlite_file_kind::error, std::strerror(errno)};
    }
    // The 16 bytes compared are the 15 visible characters and the literal's closing zero. A file
    // shorter than the header is refused here, before its missing bytes could be read as zeros.
    if (got < static_cast<ssize_t>(header.size()) ||
        std::memcmp(header.data(), "SQLite format 3", 16) != 0) {
        return {sqlite_file_kind::not_database, "not an SQLite database"};
    }
    const std::uint32_t application = big_endian(&header[68]);
    // Our id is tested before the WAL bytes, so a file that carries it is ours whatever its
    // journal mode.
    if (application == application_id) {
        return {sqlite_file_kind::ours, {}};
    }
    // Bytes 18 and 19 are 2 in a database in WAL mode, which a file of ours never uses.
    if (application != 0 || header[18] == 2 || header[19] == 2) {
        return {sqlite_file_kind::foreign, "another program's database"};
    }
    return {sqlite_file_kind::maybe_ours, {}};
}

}  // namespace

// Call it only while this process has no SQLite connection to the file: closing any descriptor of
// a file drops the POSIX locks the process holds on it. The usage log keeps to this by returning
// early once it has a connection.
sqlite_file_reading read_sqlite_file_header(const std::filesystem::path& file,
                                            std::uint32_t application_id) {
    // Not blocking: a FIFO under the log's name must not hang the program.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return {sqlite_file_kind::absent, {}};
        }
        if (error == ELOOP) {
            return {sqlite_file_kind::link, "a link, not a file"};
        }
        return {sqlite_file_kind::error, std::strerror(error)};
    }
    sqlite_file_reading reading = read_open_header(fd, application_id);
    ::close(fd);
    return reading;
}

}  // namespace orvanel
