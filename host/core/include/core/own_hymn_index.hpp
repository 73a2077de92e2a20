#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/hymn_folder.hpp"
#include "core/own_hymn_listing.hpp"

namespace orvanel {

// What the host keeps in memory of the church's own hymns: for each file of the two folders, its
// stamp and what the pages list it by, but not its words, which stay in the file. A change to the
// folder (a notification, a save) is one file read again and a delta for the pages; the whole
// list is made only for a page that asks for it, from the files.

/// A file as a read found it, made ready for the index wherever it was read (another thread
/// too): the hymn is kept only as the page's JSON of it.
struct indexed_reading {
    std::string name;
    bool gone = false;
    file_stamp stamp;
    std::int64_t modified_ms = 0;
    std::optional<unreadable_reason> unreadable;
    std::string identity;
    std::string title;
    /// listed_hymn_json() of the hymn; empty for a file that cannot be read.
    std::string hymn_json;
};

/// The reading of one file of `place`, for the index: with the hymn's JSON for the pages when
/// `with_words` and the file is of the hymns' folder (whose words the pages show). Touches nothing
/// but the reading.
indexed_reading for_index(file_reading reading, folder_place place, bool with_words = true);

/// Reads every hymn file of `folder`, the folder of `place`, for the index, on several threads
/// (read_folder's), the hymns' JSON made on them too. Files gone meanwhile are left out.
std::vector<indexed_reading> read_folder_for_index(const std::filesystem::path& folder,
                                                   folder_place place, bool with_words = true);

/// The hymns' words as a reading of the whole folder found them, by file name, with the stamp each
/// was read at: what a page's whole list is made from, kept only until it is.
class folder_words {
  public:
    /// Takes the words of `readings`, a read_folder_for_index in the names' order.
    void take(std::vector<indexed_reading>& readings);
    /// Keeps the words of the file `name` read again at `stamp`, over those read before.
    void put(const std::string& name, const file_stamp& stamp, std::string json);
    /// The words of the file `name`, if they were read at `stamp`: words read before a change
    /// are not the file's any more.
    [[nodiscard]] std::string* of(const std::string& name, const file_stamp& stamp);
    void clear() noexcept { words_.clear(); }

  private:
    struct words {
        std::string name;
        file_stamp stamp;
        std::string json;
    };
    /// In the names' order, as the reading gives them: 5,000 of them cost a vector, not a tree.
    std::vector<words> words_;
    [[nodiscard]] std::vector<words>::iterator place_of(const std::string& name);
};

/// One file of the index.
struct index_entry {
    folder_place place = folder_place::hymns;
    file_stamp stamp;
    std::int64_t modified_ms = 0;
    std::optional<unreadable_reason> unreadable;
    /// A hymn's identity; empty for a file that cannot be read.
    std::string identity;
    /// What the trash lists a file of it by: its hymn's title, or its name as text. (A file of
    /// the hymns' folder is listed by its words, not by this.)
    std::string title;
    std::int64_t id = 0;
    /// The copy mark the pages were last told, so that a copy that comes or goes is told again.
    bool listed_duplicate = false;
};

class own_hymn_index {
  public:
    /// Reads the file `name` of a folder again, for an entry whose copy mark changed while its
    /// file did not: the pages need its whole entry, words and all.
    using reader = std::function<indexed_reading(folder_place place, const std::string& name)>;

    own_hymn_index(hymn_folder& folder, reader read);

    /// Takes what a read found of one file of `place`, adding to `changes` what the pages must
    /// be told: the file itself, and the copies of its hymn whose mark it changes.
    void take(folder_place place, indexed_reading reading, own_hymn_changes& changes);

    /// Takes a read of the whole of `place`: a file the index holds and the read lacks is gone.
    void take_all(folder_place place, std::vector<indexed_reading> readings,
                  own_hymn_changes& changes);

    /// Moves the version on when `changes` holds any, for their event. The pages are at the
    /// version of the last event sent (or of the whole list they were given).
    std::uint64_t advance(const own_hymn_changes& changes) noexcept;

    [[nodiscard]] std::uint64_t version() const noexcept { return version_; }
    [[nodiscard]] const index_entry* find(file_handle handle) const;
    /// The store numbers of the hymns, in the folder's order (by file name).
    [[nodiscard]] std::vector<std::int64_t> ids() const;
    /// The other files of the hymns' folder with the identity of `handle`'s hymn.
    [[nodiscard]] std::vector<file_handle> copies_of(file_handle handle) const;
    /// The files of `place` in their name's order.
    [[nodiscard]] std::vector<std::pair<file_handle, const index_entry*>> files(
        folder_place place) const;
    /// A file's name, as the folder gave it its handle.
    [[nodiscard]] const std::string& name_of(file_handle handle) const;

    /// The whole list at this version, each hymn's JSON given by `hymn_json` (from a read of its
    /// file whose stamp is the entry's).
    [[nodiscard]] own_hymn_listing listing(
        const std::function<std::string(file_handle, const index_entry&)>& hymn_json) const;

  private:
    hymn_folder& folder_;
    reader read_;
    std::map<file_handle, index_entry> entries_;
    std::map<std::string, std::set<file_handle>> by_identity_;
    std::uint64_t version_ = 0;

    /// Puts the reading in place, the identities whose copies may have changed in `touched`.
    /// Whether anything the pages list changed.
    bool put(folder_place place, file_handle handle, const indexed_reading& reading,
             std::set<std::string>& touched);
    void forget(file_handle handle, std::set<std::string>& touched);
    void list(file_handle handle, std::string hymn_json, own_hymn_changes& changes);
    /// Puts each reading in place, forgets `gone`, and tells the pages what changed, the copies
    /// whose mark changed with them.
    void take_batch(folder_place place, std::vector<indexed_reading> readings,
                    std::vector<file_handle> gone, own_hymn_changes& changes);
    [[nodiscard]] bool is_copy(const index_entry& entry) const;
};

}  // namespace orvanel
