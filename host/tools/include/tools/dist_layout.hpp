#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

/// The four documents of a front-end build, as paths relative to its output folder:
/// the page, the script, the stylesheet and the logo, in that order.
struct dist_layout {
    std::array<std::string, 4> documents;
    /// Empty when the folder holds exactly the four documents; otherwise one line naming the
    /// first offending file or the first missing document.
    std::string error;
};

/// Sorts the files of a front-end output folder into the four documents. `folder_name` only
/// appears in error lines ("dist/assets/foo.txt: unexpected document"); `files` are paths
/// relative to the folder with "/" separators.
dist_layout check_dist_layout(std::string_view folder_name, std::vector<std::string> files);

}  // namespace orvanel
