/*
 * Turns chosen files and folders into data for the page, and writes hymns out into a folder. On
 * the way in, local_paths_of_uri_list decodes a URI list to paths, read_chosen gathers the
 * contents under limits of count and size, and chosen_files_reply packs them as JSON. On the way
 * out, export_into_folder writes the hymns as OpenLyrics under free names and exported_reply
 * reports the result. One file that cannot be read or written does not stop the others.
 */
#include "core/chosen_files.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include "core/ascii.hpp"
#include "core/bounded_file.hpp"
#include "core/file_names.hpp"
#include "core/json_writer.hpp"
#include "core/openlyrics.hpp"
#include "core/utf8.hpp"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 7> song_extensions = {".xml", ".cho", ".chordpro", ".chopro",
                                                             ".crd", ".pro", ".txt"};

// Gathers everything into one result. The file count and total_ run on over all calls, so the
// limits hold for the whole choice and not for one folder. take() moves the result out and so has
// to come last.
class reader {
  public:
    chosen_files take() { return std::move(result_); }
    void skip(std::string name, std::string reason) {
        result_.skipped.push_back({std::move(name), std::move(reason)});
    }

    void file(const std::filesystem::path& path, const std::string& name) {
        // Checked before the read, so that no further file is opened once the count is reached.
        if (result_.files.size() >= max_chosen_files) {
            result_.skipped.push_back({name, "too-many"});
            return;
        }
        auto read = read_bounded_file(path, max_chosen_file_bytes);
        if (read.result != bounded_read_result::read) {
            result_.skipped.push_back(
                {name, read.result == bounded_read_result::too_large ? "too-large" : "unreadable"});
            return;
        }
        std::string& bytes = read.bytes;
        // A file that would pass the total is skipped and does not count towards it, so a smaller
        // one may still fit: with a limit of 100 and 90 held, 20 bytes are refused and then 10 are
        // taken.
        if (total_ + bytes.size() > max_chosen_total_bytes) {
            result_.skipped.push_back({name, "too-many"});
            return;
        }
        total_ += bytes.size();
        result_.files.push_back({name, std::move(bytes)});
    }

    // NOLINTNEXTLINE(misc-no-recursion): bounded by max_folder_depth
    void folder(const std::filesystem::path& path, const std::string& prefix, int depth) {
        // The folder is listed to its end before any file is read, so that the entries can be
        // sorted. A directory promises no order, and without the sort the limits could keep a
        // different set of files from one run to the next.
        std::vector<std::filesystem::directory_entry> entries;
        std::error_code error;
        for (std::filesystem::directory_iterator item{path, error}, end; !error && item != end;
             item.increment(error)) {
            entries.push_back(*item);
        }
        // An error part way gives up the whole folder: the entries listed so far are not read
        // either.
        if (error) {
            result_.skipped.push_back(
                {prefix.empty() ? path.filename().string() : prefix, "unreadable"});
            return;
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.path().filename() < b.path().filename();
        });
        for (const auto& entry : entries) {
            const std::string leaf = entry.path().filename().string();
            if (leaf.starts_with('.')) {
                continue;
            }
            // The name carries the way down from the chosen folder: "a.xml" in "sub" of "Songs"
            // becomes "Songs/sub/a.xml". The prefix is empty when the chosen path ends in a slash,
            // since filename() is then empty.
            std::string name = prefix;
            if (!name.empty()) {
                name += '/';
            }
            name += leaf;
            std::error_code status_error;
            const auto status = entry.symlink_status(status_error);
            if (status_error || std::filesystem::is_symlink(status)) {
                continue;  // never followed, and not worth a line: a folder holds many
            }
            if (std::filesystem::is_directory(status)) {
                // The chosen folder itself is depth 0. Folders below the limit are left out
                // without an entry in skipped.
                if (depth < max_folder_depth) {
                    folder(entry.path(), name, depth + 1);
                }
            } else if (std::filesystem::is_regular_file(status) && has_song_extension(leaf)) {
                file(entry.path(), name);
            }
        }
    }

  private:
    chosen_files result_;
    std::size_t total_ = 0;
};

/// A name from the disk as text the page can take: bytes that are not UTF-8 become U+FFFD, so
/// that a strange name is still shown rather than failing the whole reply.
std::string display_name(std::string_view name) {
    return to_utf8_lossy(name);
}

std::string program_stamp_name(std::string_view program) {
    return program.empty() ? std::string{openlyrics_program} : std::string{program};
}

}  // namespace

bool has_song_extension(std::string_view name) noexcept {
    return std::any_of(
        song_extensions.begin(), song_extensions.end(),
        [name](std::string_view extension) { return has_extension(name, extension); });
}

// A file chosen by itself is read whatever its extension; the filter on song extensions applies
// inside folders. A chosen link is reported as unreadable, while a link inside a folder is passed
// over silently.
chosen_files read_chosen(const std::vector<std::filesystem::path>& paths) {
    reader read;
    for (const auto& path : paths) {
        const std::string name = path.filename().string();
        std::error_code error;
        const auto status = std::filesystem::symlink_status(path, error);
        if (error || std::filesystem::is_symlink(status)) {
            read.skip(name, "unreadable");
        } else if (std::filesystem::is_directory(status)) {
            read.folder(path, name, 0);
        } else {
            read.file(path, name);
        }
    }
    return read.take();
}

// Lines that are not local file URIs are passed over, and so is a path with a broken escape; the
// other lines still count.
std::vector<std::filesystem::path> local_paths_of_uri_list(std::string_view uri_list) {
    std::vector<std::filesystem::path> paths;
    while (!uri_list.empty()) {
        const auto end = uri_list.find('\n');
        std::string_view line = uri_list.substr(0, end);
        uri_list = end == std::string_view::npos ? std::string_view{} : uri_list.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // file:///path, or file://localhost/path; a file on another host is not ours to read.
        std::string_view rest;
        if (line.starts_with("file:///")) {
            rest = line.substr(7);
        } else if (line.starts_with("file://localhost/")) {
            rest = line.substr(16);
        } else {
            continue;
        }
        std::string path;
        bool broken = false;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // Both digits must be there. In "/a%20" the sign is at 2 and 2 + 2 < 5, so 2 * 16 + 0
            // = 32 adds a space; in "/a%2" the test fails and the path is broken.
            if (rest[i] == '%' && i + 2 < rest.size()) {
                const int high = hex_digit_value(rest[i + 1]);
                const int low = hex_digit_value(rest[i + 2]);
                if (high < 0 || low < 0) {
                    broken = true;
                    break;
                }
                path += static_cast<char>(high * 16 + low);
                i += 2;
            } else if (rest[i] == '%') {
                broken = true;
                break;
            } else {
                path += rest[i];
            }
        }
        // A decoded %00 would end the path early in a system call, which would then name another
        // file.
        if (!broken && path.find('\0') == std::string::npos) {
            paths.emplace_back(path);
        }
    }
    return paths;
}

std::string base64(std::string_view bytes) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounded up to whole groups of four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The cast to unsigned char comes first because char may be signed: a byte above 0x7F
        // would otherwise spread its sign bits over the rest of n.
        const auto n = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                       (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One byte left gives two characters and "==", two bytes give three and "=": "M" becomes
    // "TQ==" and "Ma" becomes "TWE=".
    if (const std::size_t left = bytes.size() - i; left > 0) {
        auto n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) {
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += left == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The base64 text goes between plain quotes, since its alphabet has nothing JSON must escape;
// names and reasons go through json_string.
std::string chosen_files_reply(const chosen_files& chosen) {
    std::string out = R"({"files":[)";
    for (std::size_t i = 0; i < chosen.files.size(); ++i) {
        out += i == 0 ? "" : ",";
        out += R"({"name":)" + json_string(display_name(chosen.files[i].name)) + R"(,"data":")" +
               base64(chosen.files[i].bytes) + "\"}";
    }
    out += R"(],"skipped":[)";
    for (std::size_t i = 0; i < chosen.skipped.size(); ++i) {
        out += i == 0 ? "" : ",";
        out += R"({"name":)" + json_string(display_name(chosen.skipped[i].name)) + R"(,"reason":)" +
               json_string(chosen.skipped[i].reason) + "}";
    }
    return out + "]}";
}

std::string exported_openlyrics(const own_hymn& hymn, std::string_view program,
                                std::chrono::system_clock::time_point when) {
    return write_openlyrics(hymn, {program_stamp_name(program), program_stamp_name(program), when});
}

// The folder is listed once, and the names tried are added to that list, so two hymns of one title
// get "Title" and "Title (2)" before the extension. If the listing fails, the list is merely
// shorter: the write still does not replace an existing file.
export_outcome export_into_folder(file_operations& files, const std::filesystem::path& folder,
                                  const std::vector<own_hymn>& hymns, std::string_view program) {
    export_outcome outcome;
    outcome.place = folder.string();
    std::vector<std::string> taken;
    std::error_code error;
    for (std::filesystem::directory_iterator item{folder, error}, end; !error && item != end;
         item.increment(error)) {
        taken.push_back(item->path().filename().string());
    }
    for (const auto& hymn : hymns) {
        std::string bytes;
        try {
            // A hymn that cannot be written as OpenLyrics is reported by its title, and the export
            // goes on with the next one.
            bytes = exported_openlyrics(hymn, program);
        } catch (const std::exception&) {
            outcome.failed.push_back(hymn.title);
            continue;
        }
        bool written = false;
        // Another program may take a name between the listing and the rename, which never
        // replaces: the next name is tried.
        for (int attempt = 0; attempt < 16 && !written; ++attempt) {
            const std::string name = file_name_for_title(hymn.title, taken);
            // Added before the write is tried: after a clash the next attempt needs another name,
            // and after a success the next hymn does.
            taken.push_back(name);
            const auto failure = write_file_atomically(files, folder / name, bytes, false);
            if (!failure) {
                written = true;
            } else if (failure != std::errc::file_exists) {
                // Another name would not help against any other failure, such as a full disk, so
                // this hymn is given up at once.
                break;
            }
        }
        if (written) {
            ++outcome.written;
        } else {
            outcome.failed.push_back(hymn.title);
        }
    }
    return outcome;
}

std::string exported_reply(const export_outcome& outcome) {
    std::string out = R"({"exported":)" + std::to_string(outcome.written) + R"(,"place":)" +
                      json_string(display_name(outcome.place)) + R"(,"failed":[)";
    for (std::size_t i = 0; i < outcome.failed.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += json_string(outcome.failed[i]);
    }
    return out + "]}";
}

std::string saved_file_reply(bool saved, std::string_view place) {
    return std::string{R"({"saved":)"} + (saved ? "true" : "false") + R"(,"place":)" +
           json_string(saved ? display_name(place) : std::string{}) + "}";
}

}  // namespace orvanel
