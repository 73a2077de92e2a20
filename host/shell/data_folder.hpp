#pragma once

#include <string>

namespace orvanel {

/// Makes `folder` (created if missing, with its parents) and everything the program keeps in it
/// private to the user: the folder and each folder under it 0700, each file 0600. Symbolic links
/// are neither changed nor followed. Tightens what an earlier version left open to other users
/// (0755 and 0644 under a common umask); nothing outside the folder changes mode. Returns the
/// first failure ("path: reason"), or an empty string; a failure stops nothing else, and a
/// read-only file system is none.
std::string keep_private(const std::string& folder);

}  // namespace orvanel
