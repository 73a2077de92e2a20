#pragma once

#include <string_view>

namespace orvanel {

/// Whether a change to the file `name` of the hymns' folder says nothing about the hymns: our own
/// temporary files, a sync tool's (Syncthing's ".syncthing.*.tmp" and "~syncthing~*.tmp") and a
/// browser's or editor's partial files ("*.part", "*.crdownload", "*.partial", "*.download",
/// "*.tmp", "*.swp", "*~", ".#*", "~$*"), and anything but "*.xml" or a dot-file.
bool ignored_by_watch(std::string_view name) noexcept;

}  // namespace orvanel
