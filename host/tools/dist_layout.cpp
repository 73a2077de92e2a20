#include "tools/dist_layout.hpp"

#include <algorithm>

namespace orvanel {
namespace {

struct document_kind {
    std::string description;
    std::string prefix;
    std::string_view extension;
    bool hashed;
};

// The content hash that the front-end build puts between base name and extension.
constexpr std::size_t hash_length = 8;

// The faces are named by the font packages' files they come from; a face the stylesheet drops or
// adds has to change here too, so that nothing the page asks for is missing and nothing unused is
// carried along. The lazy chunks follow, one per name of the build's list.
const std::vector<document_kind>& kinds() {
    static const std::vector<document_kind> all = [] {
        std::vector<document_kind> out{
            {"page", "index", ".html", false},
            {"script", "assets/index", ".js", true},
            {"stylesheet", "assets/index", ".css", true},
            {"logo", "assets/logo", ".png", true},
            {"font", "assets/dm-sans-latin-400-normal", ".woff2", true},
            {"font", "assets/dm-sans-latin-500-normal", ".woff2", true},
            {"font", "assets/dm-sans-latin-600-normal", ".woff2", true},
            {"font", "assets/dm-sans-latin-700-normal", ".woff2", true},
            {"font", "assets/inter-latin-opsz-normal", ".woff2", true},
            {"font", "assets/playfair-display-latin-600-normal", ".woff2", true},
            {"font", "assets/playfair-display-latin-600-italic", ".woff2", true},
        };
        for (const std::string_view name : lazy_chunk_names) {
            out.push_back(
                {std::string{name} + " script", "assets/" + std::string{name}, ".js", true});
        }
        return out;
    }();
    return all;
}

bool is_hash_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// The fixed hash length matters because a hash may itself contain '-': "assets/index-AbC_12-9.js"
// leaves "-AbC_12-9", a dash and eight characters, and matches, while "assets/index-AbC.js" does
// not.
bool matches(const document_kind& kind, std::string_view file) {
    if (!file.starts_with(kind.prefix) || !file.ends_with(kind.extension)) {
        return false;
    }
    std::string_view middle = file.substr(kind.prefix.size());
    middle.remove_suffix(kind.extension.size());
    if (!kind.hashed) {
        return middle.empty();
    }
    return middle.size() == 1 + hash_length && middle.front() == '-' &&
           std::ranges::all_of(middle.substr(1), is_hash_char);
}

// The star is only for the error message, as in "assets/logo-*.png"; matches() does not use this
// pattern.
std::string pattern_of(const document_kind& kind) {
    std::string pattern{kind.prefix};
    if (kind.hashed) {
        pattern += "-*";
    }
    pattern += kind.extension;
    return pattern;
}

}  // namespace

dist_layout check_dist_layout(std::string_view folder_name, std::vector<std::string> files) {
    dist_layout layout;
    const std::string folder{folder_name};
    std::ranges::sort(files);

    const auto& all = kinds();
    for (const auto& file : files) {
        const auto kind =
            std::ranges::find_if(all, [&](const auto& k) { return matches(k, file); });
        const auto index = static_cast<std::size_t>(kind - all.begin());
        if (kind == all.end() || !layout.documents.at(index).empty()) {
            layout.error = folder;
            layout.error.append("/").append(file).append(": unexpected document");
            return layout;
        }
        layout.documents.at(index) = file;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (layout.documents.at(i).empty()) {
            layout.error = folder + ": no " + all.at(i).description + " " + pattern_of(all.at(i));
            return layout;
        }
    }
    return layout;
}

}  // namespace orvanel
