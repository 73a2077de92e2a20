#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/hymn_folder.hpp"
#include "core/own_hymn.hpp"
#include "core/refusal.hpp"

namespace orvanel {

// The own hymns as the host lists them for the pages, and its replies and events about them (the
// messages are the table's: own-hymns, own-hymn-ids, save-hymn, delete-hymn, restore-hymn,
// keep-hymn).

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

/// Why an operation on the folder failed, as a refusal of the table's: its problem's word is the
/// code, the system's error the detail.
refusal_error folder_refusal(const folder_outcome& outcome);

}  // namespace orvanel
