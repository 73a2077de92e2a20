/*
 * Keeps in memory what is known of the files in the hymns folder and the trash, and works out what
 * to tell when they change. Files are read into indexed_reading values, which reach the index
 * through take or take_all; both end in take_batch, which updates entries_ and by_identity_ before
 * it lists anything. by_identity_ groups the files of the hymns folder that have an identity, and
 * must stay in step with entries_, because a group of more than one file makes each of them a
 * copy. The words of the hymns are not kept in the index: they pass through it, and folder_words
 * can hold them by name and stamp.
 */
#include "core/own_hymn_index.hpp"

#include <algorithm>

#include "core/own_hymn_message.hpp"
#include "core/parallel.hpp"
#include "core/utf8.hpp"

namespace orvanel {

// Words are made only for readable hymns in the hymns folder, and only on request; in the other
// cases hymn_json stays empty, which folder_words::take and take_batch read as "no words here".
indexed_reading for_index(file_reading reading, folder_place place, bool with_words) {
    indexed_reading out;
    out.name = std::move(reading.name);
    out.gone = reading.gone;
    out.stamp = reading.stamp;
    out.modified_ms = reading.modified_ms;
    if (auto* hymn = std::get_if<own_hymn>(&reading.content)) {
        out.identity = hymn->identity;
        out.title = hymn->title;
        if (place == folder_place::hymns && with_words) {
            out.hymn_json = listed_hymn_json(*hymn);
        }
    } else {
        out.unreadable = std::get<unreadable_reason>(reading.content);
        // The name was moved out of reading above, so it is taken from out. With it as title, an
        // unreadable file still has something to show in the trash.
        out.title = to_utf8_lossy(out.name);
    }
    return out;
}

std::vector<indexed_reading> read_folder_for_index(const std::filesystem::path& folder,
                                                   folder_place place, bool with_words) {
    const auto names = hymn_file_names(folder);
    // Sized before the threads start, so that each writes to a slot of its own and the result
    // keeps the order of names.
    std::vector<indexed_reading> read(names.size());
    in_parallel(names.size(), reading_threads(names.size()), [&](std::size_t i) {
        read[i] = for_index(read_folder_file(folder, names[i]), place, with_words);
    });
    // A file may vanish between the listing of the folder and its reading. Without its reading,
    // take_all finds it missing and drops its entry.
    std::erase_if(read, [](const indexed_reading& file) { return file.gone; });
    return read;
}

// Replaces all that was kept. The readings must come sorted by name, because place_of searches
// words_ by halves. The words are moved out, so the readings go on without them.
void folder_words::take(std::vector<indexed_reading>& readings) {
    words_.clear();
    words_.reserve(readings.size());
    for (auto& reading : readings) {
        if (!reading.hymn_json.empty()) {
            words_.push_back({reading.name, reading.stamp, std::move(reading.hymn_json)});
        }
    }
}

// Gives the first place whose name is not below the wanted one, which is also where a new name
// belongs. It may be the end or another name, so callers compare before they use it.
std::vector<folder_words::words>::iterator folder_words::place_of(const std::string& name) {
    return std::lower_bound(
        words_.begin(), words_.end(), name,
        [](const words& kept, const std::string& wanted) { return kept.name < wanted; });
}

void folder_words::put(const std::string& name, const file_stamp& stamp, std::string json) {
    const auto at = place_of(name);
    if (at != words_.end() && at->name == name) {
        at->stamp = stamp;
        at->json = std::move(json);
    } else {
        // Inserted at the place found, which keeps words_ sorted. Pointers given by of may be
        // invalid after this.
        words_.insert(at, {name, stamp, std::move(json)});
    }
}

// Words kept under another stamp belong to another state of the file, so they count as missing and
// the answer is null. The pointer holds until the next take or put.
std::string* folder_words::of(const std::string& name, const file_stamp& stamp) {
    const auto found = place_of(name);
    return found != words_.end() && found->name == name && found->stamp == stamp ? &found->json
                                                                                 : nullptr;
}

// The folder is kept by reference and must outlive the index.
own_hymn_index::own_hymn_index(hymn_folder& folder, reader read)
    : folder_{folder}, read_{std::move(read)} {}

bool own_hymn_index::is_copy(const index_entry& entry) const {
    if (entry.place != folder_place::hymns || entry.identity.empty()) {
        return false;
    }
    const auto group = by_identity_.find(entry.identity);
    // The group includes the entry itself, so one file is no copy and two files are copies of each
    // other; neither counts as the original.
    return group != by_identity_.end() && group->second.size() > 1;
}

// Records one reading and tells whether it changed anything. touched collects the identities whose
// group gained or lost a file, so that take_batch can look at the marks of the others.
bool own_hymn_index::put(folder_place place, file_handle handle, const indexed_reading& reading,
                         std::set<std::string>& touched) {
    index_entry next;
    next.place = place;
    next.stamp = reading.stamp;
    next.modified_ms = reading.modified_ms;
    next.unreadable = reading.unreadable;
    next.identity = reading.identity;
    // Only trash entries are listed by this title; a hymn's entry goes out with its JSON instead.
    next.title = place == folder_place::trash ? reading.title : std::string{};
    next.id = reading.identity.empty() ? 0 : store_number(reading.identity);
    const auto found = entries_.find(handle);
    if (found != entries_.end()) {
        auto& current = found->second;
        if (current.stamp == next.stamp && current.unreadable == next.unreadable &&
            current.identity == next.identity && current.title == next.title) {
            return false;
        }
        // If the identity changed from A to B, the file leaves A's group here and joins B's below,
        // and both are touched. A's group may stay behind empty, which makes no file a copy.
        if (place == folder_place::hymns && !current.identity.empty()) {
            by_identity_[current.identity].erase(handle);
            touched.insert(current.identity);
        }
        // The mark last listed is not part of a reading, so it is carried over; list is what
        // updates it.
        next.listed_duplicate = current.listed_duplicate;
        current = std::move(next);
    } else {
        entries_.emplace(handle, std::move(next));
    }
    if (place == folder_place::hymns && !reading.identity.empty()) {
        by_identity_[reading.identity].insert(handle);
        touched.insert(reading.identity);
    }
    return true;
}

void own_hymn_index::forget(file_handle handle, std::set<std::string>& touched) {
    const auto found = entries_.find(handle);
    if (found == entries_.end()) {
        return;
    }
    const auto& entry = found->second;
    if (entry.place == folder_place::hymns && !entry.identity.empty()) {
        auto group = by_identity_.find(entry.identity);
        group->second.erase(handle);
        if (group->second.empty()) {
            by_identity_.erase(group);
        }
        // entry refers into entries_, so its identity must be used before the erase below.
        touched.insert(entry.identity);
    }
    entries_.erase(found);
}

// The handle must have an entry, and the whole batch must be in place, or the copy mark would
// count too few or too many files.
void own_hymn_index::list(file_handle handle, std::string hymn_json, own_hymn_changes& changes) {
    auto& entry = entries_.at(handle);
    // Set even if nobody is told, because take_batch compares it later to see whose mark has
    // changed.
    entry.listed_duplicate =
        entry.place == folder_place::hymns && !entry.unreadable && is_copy(entry);
    if (!changes.told()) {
        return;
    }
    const std::string file = to_utf8_lossy(name_of(handle));
    // Trash is tested first, so an unreadable file in the trash is listed as trash.
    if (entry.place == folder_place::trash) {
        changes.listed(trash_entry{handle, entry.title, file, entry.modified_ms});
    } else if (entry.unreadable) {
        changes.listed(unreadable_file{handle, file, unreadable_text(*entry.unreadable)});
    } else {
        changes.listed(own_hymn_entry{handle, entry.id, file, entry.modified_ms,
                                      entry.listed_duplicate, std::move(hymn_json)});
    }
}

// Each round puts the readings in place, forgets what is gone, lists what changed, and then lists
// again the files whose copy mark turned. If b arrives with the identity of a, b is listed as a
// copy, and a, unchanged itself, is listed again because its mark went from false to true.
void own_hymn_index::take_batch(folder_place place, std::vector<indexed_reading> readings,
                                std::vector<file_handle> gone, own_hymn_changes& changes) {
    // A file read again for its copy mark may have changed meanwhile: it is taken in a round of
    // its own, until a round reads nothing new.
    while (!readings.empty() || !gone.empty()) {
        std::set<std::string> touched;
        std::set<file_handle> told;
        // Every file in place before any is listed, so that each copy mark counts the whole batch.
        std::vector<std::pair<file_handle, std::string>> changed;
        // Words of files that were read but had not changed, kept in case a new copy mark needs
        // them, which saves a second reading.
        std::map<file_handle, std::string> unchanged_json;
        for (auto& reading : readings) {
            if (reading.gone) {
                // A file that never got a handle has nothing to forget.
                if (const auto known = folder_.known_handle(place, reading.name)) {
                    gone.push_back(*known);
                }
                continue;
            }
            const auto handle = folder_.handle_of(place, reading.name);
            if (put(place, handle, reading, touched)) {
                changed.emplace_back(handle, std::move(reading.hymn_json));
            } else if (!reading.hymn_json.empty()) {
                unchanged_json.emplace(handle, std::move(reading.hymn_json));
            }
        }
        for (const auto handle : gone) {
            // A handle given twice or without an entry is passed over, so each removal is told
            // once. This runs before the listing, so a file whose only copy just left is not
            // marked as one.
            if (entries_.contains(handle)) {
                forget(handle, touched);
                changes.removed(handle);
                told.insert(handle);
            }
        }
        for (auto& [handle, json] : changed) {
            list(handle, std::move(json), changes);
            told.insert(handle);
        }
        // Emptied here because the loop below may refill readings, and that is what starts another
        // round.
        readings.clear();
        gone.clear();
        // A copy that came or went changes the mark of the others of its identity, whose files
        // did not change: their entries go again, words and all.
        std::vector<std::pair<file_handle, std::string>> recopied;
        for (const auto& identity : touched) {
            const auto group = by_identity_.find(identity);
            if (group == by_identity_.end()) {
                continue;
            }
            for (const auto handle : group->second) {
                const auto& entry = entries_.at(handle);
                // What was told in this round already carries the final mark. A third copy changes
                // nothing for the first two, which were marked before.
                if (told.contains(handle) || is_copy(entry) == entry.listed_duplicate) {
                    continue;
                }
                if (auto json = unchanged_json.find(handle); json != unchanged_json.end()) {
                    recopied.emplace_back(handle, std::move(json->second));
                    continue;
                }
                auto again = read_(folder_place::hymns, name_of(handle));
                // The stamp no longer matches the entry, so these words cannot go out under it;
                // the new reading goes through put in the next round.
                if (again.gone || again.stamp != entry.stamp) {
                    readings.push_back(std::move(again));
                } else {
                    recopied.emplace_back(handle, std::move(again.hymn_json));
                }
            }
        }
        for (auto& [handle, json] : recopied) {
            list(handle, std::move(json), changes);
        }
    }
}

void own_hymn_index::take(folder_place place, indexed_reading reading, own_hymn_changes& changes) {
    std::vector<indexed_reading> one;
    one.push_back(std::move(reading));
    // One file takes the same path as many, so the marks of its copies are kept right too.
    take_batch(place, std::move(one), {}, changes);
}

// The readings must be the whole of the place: an entry there whose name is not among them is
// taken as gone. Entries of the other place are left alone.
void own_hymn_index::take_all(folder_place place, std::vector<indexed_reading> readings,
                              own_hymn_changes& changes) {
    // These views point at the names inside readings, so the comparison must end before readings
    // is moved on.
    std::set<std::string_view> found;
    for (const auto& reading : readings) {
        found.insert(reading.name);
    }
    std::vector<file_handle> gone;
    for (const auto& [handle, entry] : entries_) {
        if (entry.place == place && !found.contains(name_of(handle))) {
            gone.push_back(handle);
        }
    }
    take_batch(place, std::move(readings), std::move(gone), changes);
}

// The version rises by one for changes that hold something and stays for empty ones. Calling it
// twice with the same changes would count them twice.
std::uint64_t own_hymn_index::advance(const own_hymn_changes& changes) noexcept {
    if (!changes.empty()) {
        ++version_;
    }
    return version_;
}

// Null for a handle without an entry. The pointer leads into entries_ and must not be used once
// the entry is forgotten.
const index_entry* own_hymn_index::find(file_handle handle) const {
    const auto found = entries_.find(handle);
    return found == entries_.end() ? nullptr : &found->second;
}

// The order is the folder's, not that of entries_. A handle the folder knows but the index has not
// taken is left out.
std::vector<std::pair<file_handle, const index_entry*>> own_hymn_index::files(
    folder_place place) const {
    std::vector<std::pair<file_handle, const index_entry*>> out;
    for (const auto handle : folder_.handles_in(place)) {
        if (const auto* entry = find(handle)) {
            out.emplace_back(handle, entry);
        }
    }
    return out;
}

// The handle must be known to the folder, as the result is used without a check.
const std::string& own_hymn_index::name_of(file_handle handle) const {
    return folder_.file_of(handle)->second;
}

// The number comes from the identity, so two copies of a hymn give the same number twice.
std::vector<std::int64_t> own_hymn_index::ids() const {
    std::vector<std::int64_t> out;
    for (const auto& [handle, entry] : files(folder_place::hymns)) {
        if (!entry->unreadable) {
            out.push_back(entry->id);
        }
    }
    return out;
}

std::vector<file_handle> own_hymn_index::copies_of(file_handle handle) const {
    const auto* entry = find(handle);
    std::vector<file_handle> out;
    if (entry == nullptr || entry->place != folder_place::hymns || entry->identity.empty()) {
        return out;
    }
    // at finds a group here, since put makes one for each entry in the hymns folder that has an
    // identity.
    for (const auto other : by_identity_.at(entry->identity)) {
        if (other != handle) {
            out.push_back(other);
        }
    }
    return out;
}

// The caller supplies the words through hymn_json, asked once for each readable hymn. The copy
// mark is worked out afresh, and the version goes along to say which state the listing shows.
own_hymn_listing own_hymn_index::listing(
    const std::function<std::string(file_handle, const index_entry&)>& hymn_json) const {
    own_hymn_listing out;
    out.version = version_;
    for (const auto& [handle, entry] : files(folder_place::hymns)) {
        const std::string file = to_utf8_lossy(name_of(handle));
        if (entry->unreadable) {
            out.unreadable.push_back({handle, file, unreadable_text(*entry->unreadable)});
        } else {
            out.hymns.push_back({handle, entry->id, file, entry->modified_ms, is_copy(*entry),
                                 hymn_json(handle, *entry)});
        }
    }
    for (const auto& [handle, entry] : files(folder_place::trash)) {
        out.trash.push_back(
            {handle, entry->title, to_utf8_lossy(name_of(handle)), entry->modified_ms});
    }
    return out;
}

}  // namespace orvanel
