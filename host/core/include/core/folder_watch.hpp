#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace orvanel {

/// Whether a change to the file `name` of the hymns' folder says nothing about the hymns: our own
/// temporary files, a sync tool's (Syncthing's ".syncthing.*.tmp" and "~syncthing~*.tmp") and a
/// browser's or editor's partial files ("*.part", "*.crdownload", "*.partial", "*.download",
/// "*.tmp", "*.swp", "*~", ".#*", "~$*"), and anything but "*.xml" or a dot-file.
bool ignored_by_watch(std::string_view name) noexcept;

/// The kernel's notifications of what changes in a few folders (inotify), read as they come and
/// never waited for. A change names its file, so that only that file need be read again; when the
/// kernel's queue overflows it drops notifications and says only that, and then the folders must
/// be read again in full. Linux only, like the rest of the host.
class folder_notifications {
  public:
    /// What came since the last read.
    struct batch {
        /// Each change: the watch it came through and the file's name (a rename gives both of its
        /// names, one each).
        std::vector<std::pair<int, std::string>> names;
        /// Notifications were dropped: the kernel's queue was full.
        bool overflowed = false;
        /// Watches that ended because their folder was removed or moved away.
        std::vector<int> ended;
    };

    /// Throws std::system_error when the kernel gives no inotify instance.
    folder_notifications();
    folder_notifications(const folder_notifications&) = delete;
    folder_notifications& operator=(const folder_notifications&) = delete;
    folder_notifications(folder_notifications&&) = delete;
    folder_notifications& operator=(folder_notifications&&) = delete;
    ~folder_notifications();

    /// The descriptor to poll for input: readable when notifications wait.
    [[nodiscard]] int descriptor() const noexcept { return fd_; }

    /// Watches the files of `folder` (not its sub-folders): created, written and closed, changed
    /// in their attributes, moved in or out, removed. The watch's number, or -1 with `error`.
    int watch(const std::filesystem::path& folder, std::error_code& error) const;

    /// Stops a watch (one whose folder was moved away, before its path is watched again).
    void unwatch(int wd) const noexcept;

    /// Whatever has come; empty when nothing has.
    [[nodiscard]] batch read() const;

  private:
    int fd_ = -1;
};

}  // namespace orvanel
