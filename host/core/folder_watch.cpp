/*
 * Decides from a name alone whether the folder watch can ignore a file: temporary and hidden
 * files, unfinished downloads, and names that do not end in .xml.
 */
#include "core/folder_watch.hpp"

#include <array>

#include "core/atomic_file.hpp"

namespace orvanel {
namespace {

// Only the name is folded to lower case, so the suffix must be given in lower case: "Hymn.XML"
// matches ".xml".
bool ends_with_ascii_case(std::string_view name, std::string_view suffix) noexcept {
    if (name.size() < suffix.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ignored_by_watch(std::string_view name) noexcept {
    // The prefixes matter for names that do end in .xml, such as "~$psalm.xml", which the last
    // test would let through.
    if (name.empty() || is_temporary_file_name(name) || name.starts_with('.') ||
        name.starts_with("~syncthing~") || name.starts_with("~$")) {
        return true;
    }
    constexpr std::array<std::string_view, 7> partial{".part", ".crdownload", ".partial",
                                                      ".download", ".tmp", ".swp", "~"};
    for (const auto suffix : partial) {
        if (ends_with_ascii_case(name, suffix)) {
            return true;
        }
    }
    // The folder holds hymns only as .xml files; a scan reads nothing else either.
    return !ends_with_ascii_case(name, ".xml");
}

}  // namespace orvanel
