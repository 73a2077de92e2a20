/*
 * Maps a request path to an asset. The path loses one trailing slash, is percent-decoded and gains
 * a leading slash, then is tried as it stands, with ".html" and as a folder's index. When none of
 * these is in the table, the lookup falls back to the start page.
 */
#include "core/request_path.hpp"

#include <array>

#include "core/ascii.hpp"
#include "core/utf8.hpp"

namespace orvanel {
namespace {

constexpr std::string_view page_path = "/index.html";

std::string percent_decode_bytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands: "%41" gives "A", while "%4"
        // and "%zz" pass through unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_digit_value(text[i + 1]);
            const int low = hex_digit_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>((high << 4) | low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
    return to_utf8_lossy(percent_decode_bytes(text));
}

const asset* resolve_request_path(const asset_table& table, std::string_view request_path) {
    if (request_path.ends_with('/')) {
        request_path.remove_suffix(1);
    }
    std::string path = percent_decode_lossy(request_path);
    if (path.empty()) {
        path = page_path;
    } else if (!path.starts_with('/')) {
        path.insert(0, 1, '/');
    }

    // The order decides which asset wins: "/a/" has become "/a", so "/a" comes before "/a.html",
    // and "/a/index.html" is last.
    const std::array candidates{path, path + ".html", path + "/index.html"};
    for (const auto& candidate : candidates) {
        if (const asset* found = table.find(candidate)) {
            return found;
        }
    }
    return table.find(page_path);
}

}  // namespace orvanel
