#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/hymn_folder.hpp"
#include "core/own_hymn.hpp"
#include "core/refusal.hpp"

namespace orvanel {

// The own hymns as the host lists them for the pages, and its replies and events about them (the
// messages are the table's: own-hymns, own-hymn-ids, save-hymn, delete-hymn, restore-hymn,
// keep-hymn, and the event own-hymns-changed).

/// A hymn of the folder as the pages see it. Its words travel as the page's JSON of the hymn,
/// made where the file was read: the host keeps no hymn's words in memory.
struct own_hymn_entry {
    file_handle handle = 0;
    std::int64_t id = 0;
    /// The file's name as text: bytes that are no UTF-8 replaced by U+FFFD.
    std::string file;
    std::int64_t modified = 0;
    bool duplicate = false;
    /// listed_hymn_json() of the hymn.
    std::string hymn_json;
};

struct trash_entry {
    file_handle trash = 0;
    std::string title;
    std::string file;
    std::int64_t deleted = 0;
};

struct unreadable_file {
    file_handle handle = 0;
    std::string file;
    std::string reason;
};

/// Everything the host holds of the own hymns, at a version of the index: the pages apply the
/// changes of later versions to it.
struct own_hymn_listing {
    std::uint64_t version = 0;
    std::vector<own_hymn_entry> hymns;
    std::vector<trash_entry> trash;
    std::vector<unreadable_file> unreadable;
};

/// What changed between two versions of the index, by handle: what a handle's file is now (a
/// hymn, a file of the trash, a file that cannot be read), or that it is gone. A handle holds
/// only its last state, so that a file changed twice in one batch is told once.
class own_hymn_changes {
  public:
    own_hymn_changes() = default;
    /// Changes no page is to be told: the first reading, which every page's whole list includes.
    [[nodiscard]] static own_hymn_changes untold() {
        own_hymn_changes changes;
        changes.told_ = false;
        return changes;
    }
    /// Whether these changes go to the pages (what is listed in them is made only then).
    [[nodiscard]] bool told() const noexcept { return told_; }

    void listed(own_hymn_entry entry);
    void listed(trash_entry entry);
    void listed(unreadable_file entry);
    void removed(file_handle handle);

    [[nodiscard]] bool empty() const noexcept { return changes_.empty(); }
    /// The event that tells the pages, for the version these changes lead to.
    [[nodiscard]] std::string event(std::uint64_t version) const;

  private:
    struct gone {};
    std::map<file_handle, std::variant<own_hymn_entry, trash_entry, unreadable_file, gone>>
        changes_;
    bool told_ = true;
};

/// Why a file cannot be read, as "Meus hinos" says it: a few Portuguese words.
std::string unreadable_text(unreadable_reason reason);

std::string own_hymns_reply(const own_hymn_listing& listing);
/// {"ids":[…]}: one store number per hymn of the folder (a copy of the same identity too).
std::string own_hymn_ids_reply(const std::vector<std::int64_t>& ids);
std::string saved_reply(file_handle handle, std::int64_t id);
std::string deleted_reply(file_handle trash);
std::string restored_reply(file_handle handle);
std::string kept_reply(const std::vector<file_handle>& trash);

/// Why an operation on the folder failed, as a refusal of the table's: its problem's word is the
/// code, the system's error the detail.
refusal_error folder_refusal(const folder_outcome& outcome);

}  // namespace orvanel
