#include "core/hymn_folder.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanel {
namespace {

constexpr std::size_t max_stem_bytes = 80;
constexpr std::string_view fallback_stem = "hino";
constexpr std::string_view extension = ".xml";

char ascii_lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_taken(std::string_view name, const std::vector<std::string>& taken) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::string& other) { return same_name(name, other); });
}

void trim_spaces_and_dots(std::string& text) {
    const auto edge = [](char c) { return c == ' ' || c == '.'; };
    while (!text.empty() && edge(text.back())) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && edge(text[start])) {
        ++start;
    }
    text.erase(0, start);
}

// Names Windows keeps for devices, whatever the extension: a synced "con.xml" could not exist
// there.
bool is_device_name(std::string_view stem) {
    constexpr std::array<std::string_view, 4> plain{"con", "prn", "aux", "nul"};
    std::string lower;
    for (const char c : stem) {
        lower += ascii_lower(c);
    }
    if (std::find(plain.begin(), plain.end(), lower) != plain.end()) {
        return true;
    }
    return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) &&
           lower[3] >= '0' && lower[3] <= '9';
}

std::string safe_stem(std::string_view title, std::string_view fallback = fallback_stem) {
    if (!is_utf8(title)) {
        return std::string{fallback};
    }
    std::string stem;
    for (std::size_t i = 0; i < title.size(); ++i) {
        const auto c = static_cast<unsigned char>(title[i]);
        // C1 controls, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < title.size() && static_cast<unsigned char>(title[i + 1]) < 0xA0) {
            ++i;
            continue;
        }
        // Controls, and what Windows refuses in a name (a folder may be synced to it).
        const bool refused =
            c < 0x20 || c == 0x7F ||
            std::string_view{"/\\:*?\"<>|"}.find(char(c)) != std::string_view::npos;
        if (refused) {
            stem += ' ';
        } else {
            stem += char(c);
        }
    }
    // One space for each run of spaces.
    std::string collapsed;
    for (const char c : stem) {
        if (c != ' ' || (!collapsed.empty() && collapsed.back() != ' ')) {
            collapsed += c;
        }
    }
    trim_spaces_and_dots(collapsed);
    if (collapsed.size() > max_stem_bytes) {
        std::size_t cut = max_stem_bytes;
        // Back to the start of a character: continuation bytes are 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(collapsed[cut]) & 0xC0U) == 0x80U) {
            --cut;
        }
        collapsed.resize(cut);
        trim_spaces_and_dots(collapsed);
    }
    if (collapsed.empty()) {
        return std::string{fallback};
    }
    if (is_device_name(collapsed)) {
        collapsed += " hino";
    }
    return collapsed;
}

std::string unique_from_stem(const std::string& stem, std::string_view ext,
                             const std::vector<std::string>& taken) {
    std::string name = stem + std::string{ext};
    for (int n = 2; is_taken(name, taken); ++n) {
        name = stem + " (" + std::to_string(n) + ")" + std::string{ext};
    }
    return name;
}

bool has_xml_extension(std::string_view name) {
    return name.size() > extension.size() &&
           same_name(name.substr(name.size() - extension.size()), extension);
}

// What a file of the folder holds, read without following a link and never past the size limit.
struct file_contents {
    std::variant<std::string, unreadable_reason> bytes;
    std::int64_t modified_ms = 0;
    bool missing = false;
};

file_contents read_file(const std::filesystem::path& path) {
    file_contents out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        out.missing = errno == ENOENT;
        out.bytes = unreadable_reason::unreadable;
        return out;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        out.bytes = unreadable_reason::unreadable;
        return out;
    }
    out.modified_ms = std::int64_t{info.st_mtim.tv_sec} * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    if (static_cast<std::uint64_t>(info.st_size) > max_openlyrics_bytes) {
        ::close(fd);
        out.bytes = unreadable_reason::too_large;
        return out;
    }
    std::string bytes;
    std::array<char, 65536> buffer{};
    while (bytes.size() <= max_openlyrics_bytes) {
        const auto got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got < 0) {
                ::close(fd);
                out.bytes = unreadable_reason::unreadable;
                return out;
            }
            break;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Grown since it was measured: refused all the same.
    if (bytes.size() > max_openlyrics_bytes) {
        out.bytes = unreadable_reason::too_large;
    } else {
        out.bytes = std::move(bytes);
    }
    return out;
}

// The file read as a song, or why it cannot be.
struct file_song {
    std::optional<openlyrics_song> song;
    std::string bytes;
    unreadable_reason reason = unreadable_reason::unreadable;
    std::int64_t modified_ms = 0;
    bool missing = false;
};

file_song read_song(const std::filesystem::path& path) {
    auto contents = read_file(path);
    file_song out;
    out.modified_ms = contents.modified_ms;
    out.missing = contents.missing;
    if (const auto* reason = std::get_if<unreadable_reason>(&contents.bytes)) {
        out.reason = *reason;
        return out;
    }
    out.bytes = std::move(std::get<std::string>(contents.bytes));
    auto read = read_openlyrics(out.bytes);
    if (auto* song = std::get_if<openlyrics_song>(&read)) {
        out.song = std::move(*song);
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

}  // namespace

std::string file_name_for_title(std::string_view title, const std::vector<std::string>& taken) {
    return unique_from_stem(safe_stem(title), extension, taken);
}

std::string file_name_for_text(std::string_view text, std::string_view file_extension,
                               std::string_view fallback, const std::vector<std::string>& taken) {
    return unique_from_stem(safe_stem(text, fallback), file_extension, taken);
}

std::string unique_file_name(std::string_view file_name, const std::vector<std::string>& taken) {
    const bool xml = has_xml_extension(file_name);
    const auto stem = xml ? file_name.substr(0, file_name.size() - extension.size()) : file_name;
    return unique_from_stem(safe_stem(stem), extension, taken);
}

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

file_handle hymn_folder::handle_for(folder_place place, const std::string& name) {
    auto [entry, added] = handles_.try_emplace({place, name}, next_handle_);
    if (added) {
        names_.emplace(next_handle_, std::make_pair(place, name));
        ++next_handle_;
    }
    return entry->second;
}

const std::filesystem::path& hymn_folder::folder_of(folder_place place) const noexcept {
    return place == folder_place::hymns ? hymns_ : trash_;
}

std::vector<std::string> hymn_folder::names_in(folder_place place) const {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{folder_of(place), error}, end;
         !error && entry != end; entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    return names;
}

std::vector<read_folder_file> read_folder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{folder, error}, end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<read_folder_file> found;
    for (const auto& name : names) {
        if (name.starts_with('.') || !has_xml_extension(name)) {
            continue;
        }
        auto read = read_song(folder / name);
        if (read.missing) {
            continue;  // gone between the listing and the read
        }
        read_folder_file file;
        file.file_name = name;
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
        found.push_back(std::move(file));
    }
    return found;
}

std::vector<folder_file> hymn_folder::scan(folder_place place) {
    return adopt(place, read_folder(folder_of(place)));
}

std::vector<folder_file> hymn_folder::adopt(folder_place place, std::vector<read_folder_file> files) {
    std::vector<folder_file> found;
    found.reserve(files.size());
    for (auto& read : files) {
        folder_file file;
        file.handle = handle_for(place, read.file_name);
        file.file_name = std::move(read.file_name);
        file.modified_ms = read.modified_ms;
        file.content = std::move(read.content);
        file.identity_from_name = read.identity_from_name;
        found.push_back(std::move(file));
    }
    std::map<std::string_view, std::vector<file_handle>> by_identity;
    for (const auto& file : found) {
        if (const auto* hymn = std::get_if<own_hymn>(&file.content)) {
            by_identity[hymn->identity].push_back(file.handle);
        }
    }
    for (auto& file : found) {
        const auto* hymn = std::get_if<own_hymn>(&file.content);
        if (hymn == nullptr) {
            continue;
        }
        for (const auto other : by_identity[hymn->identity]) {
            if (other != file.handle) {
                file.same_identity.push_back(other);
            }
        }
    }
    return found;
}

folder_outcome hymn_folder::write_new(folder_place place, const std::string& name,
                                      std::string_view bytes) {
    auto taken = names_in(place);
    auto candidate = unique_file_name(name, taken);
    // Another program may take the name between the listing and the rename; the rename never
    // replaces, so it fails and the next name is tried.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto error =
            write_file_atomically(files_, folder_of(place) / candidate, bytes, false);
        if (!error) {
            folder_outcome out;
            out.handle = handle_for(place, candidate);
            return out;
        }
        if (error != std::errc::file_exists) {
            return failure("io", error);
        }
        taken.push_back(candidate);
        candidate = unique_file_name(name, taken);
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
        }
    }
    // A file removed meanwhile by another program is written anew, under its old name.
    const auto error =
        write_file_atomically(files_, path, write_openlyrics(hymn, stamp), !current.missing);
    if (error) {
        return failure("io", error);
    }
    folder_outcome out;
    out.handle = handle;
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
        const auto target_name = unique_file_name(name, taken);
        const auto error = files_.rename(source, folder_of(to) / target_name, false);
        if (!error) {
            files_.sync_directory(folder_of(to));
            files_.sync_directory(folder_of(from));
            folder_outcome out;
            out.handle = handle_for(to, target_name);
            return out;
        }
        if (error != std::errc::file_exists) {
            return failure("io", error);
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

folder_outcome hymn_folder::keep_only(file_handle handle) {
    const auto found = names_.find(handle);
    if (found == names_.end() || found->second.first != folder_place::hymns) {
        return failure("unknown-file");
    }
    const auto files = scan(folder_place::hymns);
    const auto kept = std::find_if(files.begin(), files.end(),
                                   [&](const folder_file& file) { return file.handle == handle; });
    if (kept == files.end()) {
        return failure("unknown-file");
    }
    if (!std::holds_alternative<own_hymn>(kept->content)) {
        return failure("unreadable");
    }
    folder_outcome out;
    out.handle = handle;
    for (const auto other : kept->same_identity) {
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
