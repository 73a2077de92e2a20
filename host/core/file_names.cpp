/*
 * Builds file names from titles and other text that suit both Linux and Windows and are not yet
 * taken. safe_stem cleans and shortens the text, then unique_from_stem adds the extension and, on
 * a clash, a number; the public naming functions differ in what they pass to these two. The list
 * of taken names comes from the caller and the disk is not looked at, so another program can still
 * take a name before it is used.
 */
#include "core/file_names.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/ascii.hpp"
#include "core/utf8.hpp"

namespace orvanel {
namespace {

constexpr std::size_t max_stem_bytes = 80;
constexpr std::string_view fallback_stem = "hino";

// ASCII case is ignored because "Hino.xml" and "hino.xml" are the same file where the file system
// ignores case.
bool is_taken(std::string_view name, const std::vector<std::string>& taken) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::string& other) { return equal_ascii_case(name, other); });
}

// A leading dot would hide the file on Linux, and Windows drops spaces and dots at the end of a
// name.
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
    const std::string lower = ascii_lowered(stem);
    if (std::find(plain.begin(), plain.end(), lower) != plain.end()) {
        return true;
    }
    // "com1" matches; "com10" has five characters and does not.
    return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) &&
           is_ascii_digit(lower[3]);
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
        // A space instead of nothing keeps words apart: "a/b" becomes "a b" and not "ab".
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
        collapsed.resize(utf8_prefix(collapsed, max_stem_bytes).size());
        // The cut may fall right after a space or a dot, so the ends are trimmed once more.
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

std::string unique_from_stem(const std::string& stem, std::string_view extension,
                             const std::vector<std::string>& taken) {
    std::string name = stem + std::string{extension};
    // Counting starts at 2 because the plain name is the first: with "a.xml" and "a (2).xml"
    // taken, the result is "a (3).xml".
    for (int n = 2; is_taken(name, taken); ++n) {
        name = stem + " (" + std::to_string(n) + ")" + std::string{extension};
    }
    return name;
}

}  // namespace

std::string file_name_for_title(std::string_view title, const std::vector<std::string>& taken) {
    return unique_from_stem(safe_stem(title), hymn_file_extension, taken);
}

std::string file_name_for_text(std::string_view text, std::string_view extension,
                               std::string_view fallback, const std::vector<std::string>& taken) {
    return unique_from_stem(safe_stem(text, fallback), extension, taken);
}

std::string unique_file_name(std::string_view file_name, const std::vector<std::string>& taken) {
    const bool xml = has_extension(file_name, hymn_file_extension);
    // The extension is cut off so that it is not doubled; a different one stays in the stem and
    // gets hymn_file_extension after it.
    const auto stem =
        xml ? file_name.substr(0, file_name.size() - hymn_file_extension.size()) : file_name;
    return unique_from_stem(safe_stem(stem), hymn_file_extension, taken);
}

// A name that is nothing but the extension does not count, hence > and not >=.
bool has_extension(std::string_view name, std::string_view extension) noexcept {
    return name.size() > extension.size() &&
           equal_ascii_case(name.substr(name.size() - extension.size()), extension);
}

}  // namespace orvanel
