#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/hymn_folder.hpp"
#include "core/json_reader.hpp"
#include "core/own_hymn.hpp"

namespace orvanel {

// The church's own hymns as the pages see them: the requests about them, the hymn as the page's
// JSON has it, and the list the host sends. The page names a file only by an opaque handle and
// never sees a path.

struct own_hymns_request {};
/// Only the store numbers of the folder's hymns, in its order: what a window's first frame
/// needs to count and size its list, a small part of the whole list's text.
struct own_hymn_ids_request {};
/// Keeps a hymn over the file of `handle`, or as a new file when there is none.
struct save_hymn_request {
    std::optional<file_handle> handle;
    /// Checked: hymn_problem() finds nothing, every part is named, the order is read.
    own_hymn hymn;
};
struct delete_hymn_request {
    file_handle handle = 0;
};
struct restore_hymn_request {
    file_handle trash = 0;
};
struct keep_hymn_request {
    file_handle handle = 0;
};

/// Limits of what a page may send, beside hymn_problem()'s rules: a person types a title, not a
/// page of text, and no hymn has a hundred parts.
inline constexpr std::size_t max_hymn_field_characters = 200;
inline constexpr std::size_t max_hymn_line_characters = 500;
inline constexpr std::size_t max_hymn_parts = 100;
inline constexpr std::size_t max_hymn_part_lines = 200;

/// Reads the page's JSON of a hymn into `hymn`: every field present and of its kind, within the
/// limits above, a new part (name "") named after the names taken ("v2", "c2"), the order read
/// from the user's writing, the identity in canonical form, and nothing hymn_problem() refuses.
/// Returns why not in a word ("hymn" for a field missing or of the wrong kind, "too-long", a word
/// of hymn_problem(), "identity"), or empty when read.
std::string read_page_hymn(const json_value& value, own_hymn& hymn);

/// The hymn as the page's JSON has it.
std::string page_hymn_json(const own_hymn& hymn);

/// The page's edit of a hymn laid over the hymn its file held, so that what the page does not
/// show (the parts' languages, the authors' roles, the songbooks, themes and notes, dates) is
/// kept when it saves.
own_hymn apply_page_edit(const own_hymn& before, const own_hymn& edit);

struct own_hymn_entry {
    file_handle handle = 0;
    std::int64_t id = 0;
    std::string file;
    std::int64_t modified = 0;
    bool duplicate = false;
    own_hymn hymn;
};

struct trash_entry {
    file_handle trash = 0;
    std::string title;
    std::string file;
    std::int64_t deleted = 0;
};

struct unreadable_file {
    std::string file;
    std::string reason;
};

struct own_hymn_listing {
    std::vector<own_hymn_entry> hymns;
    std::vector<trash_entry> trash;
    std::vector<unreadable_file> unreadable;
};

/// Why a file cannot be read, as "Meus hinos" says it: a few Portuguese words.
std::string unreadable_text(unreadable_reason reason);

/// The list the pages see from two scans: the hymns' folder and the trash. A file of the trash
/// that cannot be read is listed by its name.
own_hymn_listing listing_of(const std::vector<folder_file>& hymns,
                            const std::vector<folder_file>& trash);

std::string own_hymns_reply(const own_hymn_listing& listing);
/// {"ids":[…]}: one store number per hymn of the folder (a copy of the same identity too).
std::string own_hymn_ids_reply(const own_hymn_listing& listing);
std::string saved_reply(file_handle handle, std::int64_t id);
std::string deleted_reply(file_handle trash);
std::string restored_reply(file_handle handle);
std::string kept_reply(const std::vector<file_handle>& trash);
/// Sent to every page whenever the folder or the trash changes.
std::string own_hymns_event(const own_hymn_listing& listing);

/// Why an operation on the folder failed, for the page's rejected promise.
std::string folder_refusal(std::string_view type, const folder_outcome& outcome);

}  // namespace orvanel
