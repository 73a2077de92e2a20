#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

/// How many documents a front-end build writes: the page, the script, the stylesheet, the logo,
/// the seven font faces, and the script of the song import, which the page loads the first time
/// it imports.
inline constexpr std::size_t document_count = 12;

/// The documents of a front-end build, as paths relative to its output folder: the page, the
/// script, the stylesheet and the logo, in that order, then the font faces (DM Sans 400, 500, 600
/// and 700, Inter, Playfair Display upright and italic), then the import's script.
struct dist_layout {
    std::array<std::string, document_count> documents;
    /// Empty when the folder holds exactly these documents; otherwise one line naming the
    /// first offending file or the first missing document.
    std::string error;
};

/// Sorts the files of a front-end output folder into its documents. `folder_name` only
/// appears in error lines ("dist/assets/foo.txt: unexpected document"); `files` are paths
/// relative to the folder with "/" separators.
dist_layout check_dist_layout(std::string_view folder_name, std::vector<std::string> files);

}  // namespace orvanel
