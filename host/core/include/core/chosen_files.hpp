#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/atomic_file.hpp"
#include "core/own_hymn.hpp"

namespace orvanel {

// Files the user hands the program from outside its data folder (chosen in the desktop's file
// chooser or dropped on a window), read for the page; and the files it writes where the user
// chose (export, the service order). The page reads the songs itself: the host only finds the
// files, within bounds, and hands their bytes over.

/// A chosen file larger than this is not read at all: no song file comes near it.
inline constexpr std::size_t max_chosen_file_bytes = std::size_t{1} << 20;
/// At most this many files are read from one choice or drop (a whole library moved from another
/// program is a few thousand songs), ...
inline constexpr std::size_t max_chosen_files = 5000;
/// ... holding at most this many bytes together, so that one reply stays a size the page can take.
inline constexpr std::size_t max_chosen_total_bytes = std::size_t{32} << 20;
/// Folders are walked at most this deep below the one chosen.
inline constexpr int max_folder_depth = 16;

/// Whether `name` ends in one of the extensions of the song files the page reads (.xml, .cho,
/// .chordpro, .chopro, .crd, .pro, .txt), in any case.
bool has_song_extension(std::string_view name) noexcept;

struct chosen_file {
    /// For display only: the file's name, with the folders below the chosen one ("Natal/a.cho").
    std::string name;
    std::string bytes;
};

/// A file found but not read, and why: "too-large", "unreadable" (no regular file, a link, or
/// the system refused), "too-many" (past the bounds above).
struct skipped_file {
    std::string name;
    std::string reason;
};

struct chosen_files {
    std::vector<chosen_file> files;
    std::vector<skipped_file> skipped;
};

/// Reads what the user chose: each path that is a file, whatever its name, and each path that is
/// a folder, walked for files with a song extension (sorted by name, dot-files left out). No
/// link is followed, neither a chosen one nor one met in a folder; a file's size is checked
/// before it is read.
chosen_files read_chosen(const std::vector<std::filesystem::path>& paths);

/// The paths of a `text/uri-list` (RFC 2483) that name local files: comments and other schemes
/// left out, escapes decoded.
std::vector<std::filesystem::path> local_paths_of_uri_list(std::string_view uri_list);

/// The standard base64 of `bytes`, with padding.
std::string base64(std::string_view bytes);

/// The reply to a choice:
/// `{"files":[{"name":…,"data":base64}…],"skipped":[{"name":…,"reason":…}…]}`; a cancelled choice
/// is an empty one.
std::string chosen_files_reply(const chosen_files& chosen);

/// What an export came to: how many files were written, where (a folder or a file, for the
/// page to say), and the titles that could not be written.
struct export_outcome {
    std::size_t written = 0;
    std::string place;
    std::vector<std::string> failed;
};

/// Writes each hymn as an OpenLyrics file into `folder`, under a name derived from its title and
/// free there: an existing file is never replaced.
export_outcome export_into_folder(file_operations& files, const std::filesystem::path& folder,
                                  const std::vector<own_hymn>& hymns, std::string_view program);

/// The hymn as the bytes of its exported file, stamped as written by `program` at `when`.
std::string exported_openlyrics(
    const own_hymn& hymn, std::string_view program,
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

/// `{"exported":N,"place":…,"failed":[…]}`; a cancelled export is
/// `{"exported":0,"place":"","failed":[]}`.
std::string exported_reply(const export_outcome& outcome);

/// `{"saved":true,"place":…}`, or `{"saved":false,"place":""}` when the user cancelled.
std::string saved_file_reply(bool saved, std::string_view place);

}  // namespace orvanel
