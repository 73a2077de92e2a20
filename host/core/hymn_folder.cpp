#include "core/hymn_folder.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>

#include "core/ascii.hpp"
#include "core/bounded_file.hpp"
#include "core/file_names.hpp"
#include "core/own_hymn_message.hpp"
#include "core/parallel.hpp"

namespace orvanel {
namespace {

// The file read as a song, or why it cannot be.
struct file_song {
    std::optional<openlyrics_song> song;
    std::string bytes;
    unreadable_reason reason = unreadable_reason::unreadable;
    std::int64_t modified_ms = 0;
    file_stamp stamp;
    bool missing = false;
};

file_song read_song(const std::filesystem::path& path) {
    auto contents = read_bounded_file(path, max_openlyrics_bytes);
    file_song out;
    out.modified_ms = contents.modified_ms;
    out.stamp = contents.stamp;
    out.missing = contents.result == bounded_read_result::missing;
    if (contents.result != bounded_read_result::read) {
        out.reason = contents.result == bounded_read_result::too_large
                         ? unreadable_reason::too_large
                         : unreadable_reason::unreadable;
        return out;
    }
    out.bytes = std::move(contents.bytes);
    auto read = read_openlyrics(out.bytes);
    if (auto* song = std::get_if<openlyrics_song>(&read)) {
        if (within_page_limits(song->hymn)) {
            out.song = std::move(*song);
        } else {
            out.reason = unreadable_reason::over_limits;
        }
    } else {
        out.reason = std::get<unreadable_reason>(read);
    }
    return out;
}

folder_outcome failure(std::string problem, std::error_code error = {}) {
    folder_outcome out;
    out.problem = std::move(problem);
    out.error = error;
    return out;
}

/// A write the system refused: a full disk (or quota) says so, as the page tells the user.
folder_outcome write_failure(std::error_code error) {
    const bool full = error == std::errc::no_space_on_device ||
                      error == std::error_code{EDQUOT, std::generic_category()};
    return failure(full ? "disk-full" : "io", error);
}

/// `name` unique among `taken` without a byte of it changed: " (2)" before the extension when it
/// is taken. A name another program chose (in another encoding, with characters this program would
/// not have put there) is still that file's name in the trash and back.
std::string kept_name(const std::string& name, const std::vector<std::string>& taken) {
    const auto is_taken = [&](const std::string& candidate) {
        return std::any_of(taken.begin(), taken.end(), [&](const std::string& other) {
            return equal_ascii_case(candidate, other);
        });
    };
    if (!is_taken(name)) {
        return name;
    }
    const bool xml = has_extension(name, hymn_file_extension);
    const std::string stem = xml ? name.substr(0, name.size() - hymn_file_extension.size()) : name;
    const std::string extension = xml ? name.substr(stem.size()) : std::string{hymn_file_extension};
    for (int n = 2;; ++n) {
        std::string candidate = stem;
        candidate.append(" (").append(std::to_string(n)).append(")").append(extension);
        if (!is_taken(candidate)) {
            return candidate;
        }
    }
}

}  // namespace

hymn_folder::hymn_folder(const std::filesystem::path& data_folder, file_operations& files,
                         std::string program)
    : hymns_{data_folder / "hymns"},
      trash_{data_folder / "trash"},
      files_{files},
      program_{std::move(program)} {}

std::vector<std::string> hymn_folder::prepare(std::error_code& error) {
    error.clear();
    std::vector<std::string> removed;
    for (const auto& folder : {hymns_, trash_}) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return removed;
        }
        auto swept = sweep_temporary_files(files_, folder);
        removed.insert(removed.end(), swept.begin(), swept.end());
    }
    return removed;
}

file_handle hymn_folder::handle_of(folder_place place, const std::string& name) {
    if (const auto known = handles_.find({place, name}); known != handles_.end()) {
        return known->second;
    }
    const auto handle = next_handle_++;
    const auto& [kept_place, kept_name] =
        names_.emplace(handle, std::make_pair(place, name)).first->second;
    handles_.emplace(std::make_pair(kept_place, std::string_view{kept_name}), handle);
    return handle;
}

std::optional<file_handle> hymn_folder::known_handle(folder_place place,
                                                     std::string_view name) const {
    const auto found = handles_.find({place, name});
    return found == handles_.end() ? std::nullopt : std::optional{found->second};
}

std::vector<file_handle> hymn_folder::handles_in(folder_place place) const {
    std::vector<file_handle> out;
    for (auto it = handles_.lower_bound({place, std::string_view{}});
         it != handles_.end() && it->first.first == place; ++it) {
        out.push_back(it->second);
    }
    return out;
}

const std::pair<folder_place, std::string>* hymn_folder::file_of(file_handle handle) const {
    const auto found = names_.find(handle);
    return found == names_.end() ? nullptr : &found->second;
}

std::optional<own_hymn> hymn_folder::hymn_at(file_handle handle) const {
    const auto* file = file_of(handle);
    if (file == nullptr || file->first != folder_place::hymns) {
        return std::nullopt;
    }
    auto read = read_song(hymns_ / file->second);
    if (!read.song) {
        return std::nullopt;
    }
    if (read.song->hymn.identity.empty()) {
        read.song->hymn.identity = identity_from_file_name(file->second);
    }
    return std::move(read.song->hymn);
}

const std::filesystem::path& hymn_folder::folder_of(folder_place place) const noexcept {
    return place == folder_place::hymns ? hymns_ : trash_;
}

std::vector<std::string> hymn_folder::names_in(folder_place place) const {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{folder_of(place), error}, end;
         !error && entry != end; entry.increment(error)) {
        names.push_back(entry->path().filename().native());
    }
    return names;
}

bool names_a_hymn_file(std::string_view name) noexcept {
    return !name.starts_with('.') && has_extension(name, hymn_file_extension);
}

file_reading read_folder_file(const std::filesystem::path& folder, const std::string& name) {
    auto read = read_song(folder / name);
    file_reading file;
    file.name = name;
    file.gone = read.missing;
    file.stamp = read.stamp;
    file.modified_ms = read.modified_ms;
    if (read.song) {
        auto& hymn = read.song->hymn;
        if (hymn.identity.empty()) {
            hymn.identity = identity_from_file_name(name);
            file.identity_from_name = true;
        }
        file.content = std::move(hymn);
    } else {
        file.content = read.reason;
    }
    return file;
}

std::vector<std::string> hymn_file_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{folder, error}, end; !error && entry != end;
         entry.increment(error)) {
        // The name's bytes as they are: a name that is no UTF-8 is still a name.
        std::string name = entry->path().filename().native();
        if (names_a_hymn_file(name)) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<file_reading> read_folder(const std::filesystem::path& folder) {
    const auto names = hymn_file_names(folder);
    std::vector<file_reading> read(names.size());
    in_parallel(names.size(), reading_threads(names.size()),
                [&](std::size_t i) { read[i] = read_folder_file(folder, names[i]); });
    // Gone between the listing and the read.
    std::erase_if(read, [](const file_reading& file) { return file.gone; });
    return read;
}

folder_outcome hymn_folder::write_new(folder_place place, const std::string& name,
                                      std::string_view bytes) {
    auto taken = names_in(place);
    auto candidate = kept_name(name, taken);
    // Another program may take the name between the listing and the rename; the rename never
    // replaces, so it fails and the next name is tried.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto error =
            write_file_atomically(files_, folder_of(place) / candidate, bytes, false);
        if (!error) {
            folder_outcome out;
            out.handle = handle_of(place, candidate);
            return out;
        }
        if (error != std::errc::file_exists) {
            return write_failure(error);
        }
        taken.push_back(candidate);
        candidate = kept_name(name, taken);
    }
    return failure("io", std::make_error_code(std::errc::file_exists));
}

folder_outcome hymn_folder::create(own_hymn hymn) {
    if (hymn.identity.empty()) {
        hymn.identity = new_identity();
    }
    if (auto problem = hymn_problem(hymn); !problem.empty()) {
        return failure(problem);
    }
    const auto bytes =
        write_openlyrics(hymn, {program_, program_, std::chrono::system_clock::now()});
    return write_new(folder_place::hymns, file_name_for_title(hymn.title, {}), bytes);
}

folder_outcome hymn_folder::save(file_handle handle, own_hymn hymn) {
    const auto found = names_.find(handle);
    if (found == names_.end() || found->second.first != folder_place::hymns) {
        return failure("unknown-file");
    }
    const auto& name = found->second.second;
    const auto path = hymns_ / name;
    auto current = read_song(path);
    if (!current.song && !current.missing) {
        return failure("unreadable");
    }
    if (hymn.identity.empty()) {
        hymn.identity = current.song && !current.song->hymn.identity.empty()
                            ? current.song->hymn.identity
                            : identity_from_file_name(name);
    }
    if (auto problem = hymn_problem(hymn); !problem.empty()) {
        return failure(problem);
    }
    openlyrics_stamp stamp{program_, program_, std::chrono::system_clock::now()};
    std::vector<file_handle> kept_originals;
    if (current.song) {
        if (!current.song->created_in.empty()) {
            stamp.created_in = current.song->created_in;
        }
        // What another program stored in the file is kept in the trash before it is replaced.
        if (!written_by_this_program(*current.song)) {
            auto kept = write_new(folder_place::trash, name, current.bytes);
            if (!kept.ok()) {
                return kept;
            }
            kept_originals.push_back(kept.handle);
        }
    }
    // A file removed meanwhile by another program is written anew, under its old name.
    const auto error =
        write_file_atomically(files_, path, write_openlyrics(hymn, stamp), !current.missing);
    if (error) {
        return write_failure(error);
    }
    folder_outcome out;
    out.handle = handle;
    out.moved = std::move(kept_originals);
    return out;
}

folder_outcome hymn_folder::move(folder_place from, const std::string& name, folder_place to) {
    const auto source = folder_of(from) / name;
    const auto current = read_song(source);
    if (!current.song) {
        return failure(current.missing ? "unknown-file" : "unreadable");
    }
    auto taken = names_in(to);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto target_name = kept_name(name, taken);
        const auto error = files_.rename(source, folder_of(to) / target_name, false);
        if (!error) {
            files_.sync_directory(folder_of(to));
            files_.sync_directory(folder_of(from));
            folder_outcome out;
            out.handle = handle_of(to, target_name);
            return out;
        }
        if (error != std::errc::file_exists) {
            return write_failure(error);
        }
        taken.push_back(target_name);
    }
    return failure("io", std::make_error_code(std::errc::file_exists));
}

folder_outcome hymn_folder::move_to_trash(file_handle handle) {
    const auto found = names_.find(handle);
    if (found == names_.end() || found->second.first != folder_place::hymns) {
        return failure("unknown-file");
    }
    return move(folder_place::hymns, found->second.second, folder_place::trash);
}

folder_outcome hymn_folder::restore(file_handle trash_handle) {
    const auto found = names_.find(trash_handle);
    if (found == names_.end() || found->second.first != folder_place::trash) {
        return failure("unknown-file");
    }
    return move(folder_place::trash, found->second.second, folder_place::hymns);
}

folder_outcome hymn_folder::keep_only(file_handle handle, const std::vector<file_handle>& copies) {
    const auto found = names_.find(handle);
    if (found == names_.end() || found->second.first != folder_place::hymns) {
        return failure("unknown-file");
    }
    const auto kept = read_song(hymns_ / found->second.second);
    if (!kept.song) {
        return failure(kept.missing ? "unknown-file" : "unreadable");
    }
    folder_outcome out;
    out.handle = handle;
    for (const auto other : copies) {
        if (other == handle) {
            continue;
        }
        auto moved = move_to_trash(other);
        if (!moved.ok()) {
            moved.moved = std::move(out.moved);
            return moved;
        }
        out.moved.push_back(moved.handle);
    }
    return out;
}

}  // namespace orvanel
