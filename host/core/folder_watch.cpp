#include "core/folder_watch.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

#include "core/atomic_file.hpp"
#include "core/file_names.hpp"

namespace orvanel {
namespace {

// A write in place shows as IN_MODIFY while it goes on and IN_CLOSE_WRITE once it is over;
// IN_CREATE alone is all a hard link or a new FIFO gives; IN_ATTRIB can make a file unreadable.
constexpr std::uint32_t watched = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF |
                                  IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

}  // namespace

bool ignored_by_watch(std::string_view name) noexcept {
    if (name.empty() || is_temporary_file_name(name) || name.starts_with('.') ||
        name.starts_with("~syncthing~") || name.starts_with("~$")) {
        return true;
    }
    constexpr std::array<std::string_view, 7> partial{
        ".part", ".crdownload", ".partial", ".download", ".tmp", ".swp", "~"};
    for (const auto suffix : partial) {
        if (has_extension(name, suffix)) {
            return true;
        }
    }
    // The folder holds hymns only as .xml files; a scan reads nothing else either.
    return !has_extension(name, ".xml");
}

folder_notifications::folder_notifications() : fd_{::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)} {
    if (fd_ < 0) {
        throw std::system_error{errno, std::generic_category(), "inotify_init1"};
    }
}

folder_notifications::~folder_notifications() {
    ::close(fd_);
}

int folder_notifications::watch(const std::filesystem::path& folder, std::error_code& error) const {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), watched);
    error = wd < 0 ? std::error_code{errno, std::generic_category()} : std::error_code{};
    return wd;
}

void folder_notifications::unwatch(int wd) const noexcept {
    ::inotify_rm_watch(fd_, wd);
}

folder_notifications::batch folder_notifications::read() const {
    batch out;
    // Room for many events at a time; a name is at most NAME_MAX bytes.
    alignas(inotify_event) std::array<char, std::size_t{64} * 1024> buffer{};
    for (;;) {
        const auto got = ::read(fd_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return out;  // EAGAIN: nothing more waits
        }
        for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(got);) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += sizeof event + event.len;
            if ((event.mask & IN_Q_OVERFLOW) != 0U) {
                out.overflowed = true;
            } else if ((event.mask & (IN_MOVE_SELF | IN_IGNORED)) != 0U) {
                // A removed folder's watch ends by itself (IN_IGNORED after IN_DELETE_SELF); a
                // moved one would go on watching the folder at its new place.
                out.ended.push_back(event.wd);
            } else if ((event.mask & IN_DELETE_SELF) != 0U) {
                continue;
            } else if (event.len > 0) {
                out.names.emplace_back(event.wd, std::string{name, ::strnlen(name, event.len)});
            }
        }
    }
}

}  // namespace orvanel
