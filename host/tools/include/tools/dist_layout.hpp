#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

/// The scripts the page loads on demand, each `assets/<name>-<hash>.js`: the build's list of
/// them (tools/vite/lazy-chunks.json, which CMake hands the compiler), in its order.
inline constexpr std::array<std::string_view, ORVANEL_LAZY_CHUNK_COUNT> lazy_chunk_names{
    ORVANEL_LAZY_CHUNKS};

/// The documents the page itself names or loads at its start: the page, the script, the
/// stylesheet, the logo and the seven font faces.
inline constexpr std::size_t start_document_count = 11;

/// How many documents a front-end build writes: those of the start, then one script for each
/// part of the app that is loaded on demand.
inline constexpr std::size_t document_count = start_document_count + lazy_chunk_names.size();

/// The documents of a front-end build, as paths relative to its output folder: the page, the
/// script, the stylesheet and the logo, in that order, then the font faces (DM Sans 400, 500, 600
/// and 700, Inter, Playfair Display upright and italic), then the lazy chunks in their list's
/// order.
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
