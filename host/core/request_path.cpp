/*
 * Finds the asset that answers a request path, falling back to the start page when no candidate
 * matches. resolve_request_path tidies and decodes the path, then tries it against the table in a
 * fixed order. Decoding turns escapes into raw bytes first and repairs the UTF-8 afterwards,
 * because one character may be spread over several escapes.
 */
#include "core/request_path.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace orvanel {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";
constexpr std::string_view page_path = "/index.html";

std::optional<int> hex_value(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

std::string percent_decode_bytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%4" is copied as it stands, as is
        // "%zz". "%41" gives 4 * 16 + 1 = 65, the letter A. Decoded bytes are not looked at again:
        // "%2541" becomes "%41".
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto high = hex_value(text[i + 1]);
            const auto low = hex_value(text[i + 2]);
            if (high && low) {
                bytes.push_back(static_cast<char>((*high << 4) | *low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

/// Length of the valid UTF-8 sequence at the start of `bytes`, or of its maximal invalid subpart
/// as a negative number (never 0). The ranges follow the Unicode standard's table of well-formed
/// sequences, so overlong forms and surrogates are invalid; for example "\xE2\x82" followed by
/// "A" is one invalid subpart of two bytes, giving one U+FFFD and then "A".
int utf8_sequence_length(std::string_view bytes) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    // Needs at least one byte; the loop in to_utf8_lossy stops before passing an empty view.
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    int length = 0;
    // Only the second byte's range depends on the lead byte; later bytes use the full 80 to BF.
    std::uint8_t second_min = 0x80;
    std::uint8_t second_max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            second_min = 0xA0;
        } else if (lead == 0xED) {
            second_max = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            second_min = 0x90;
        } else if (lead == 0xF4) {
            second_max = 0x8F;
        }
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= bytes.size()) {
            return -i;
        }
        const std::uint8_t min = i == 1 ? second_min : 0x80;
        const std::uint8_t max = i == 1 ? second_max : 0xBF;
        if (byte(i) < min || byte(i) > max) {
            // The i bytes before this one fit, so they form the invalid part. The byte that failed
            // is not counted and is read again as a possible lead byte.
            return -i;
        }
    }
    return length;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // Each turn removes at least one byte, because the length is never 0, so the loop ends.
    while (!bytes.empty()) {
        const int length = utf8_sequence_length(bytes);
        if (length > 0) {
            text.append(bytes.substr(0, static_cast<std::size_t>(length)));
            bytes.remove_prefix(static_cast<std::size_t>(length));
        } else {
            text.append(replacement_character);
            bytes.remove_prefix(static_cast<std::size_t>(-length));
        }
    }
    return text;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
    return to_utf8_lossy(percent_decode_bytes(text));
}

const asset* resolve_request_path(const asset_table& table, std::string_view request_path) {
    // Removes one slash at most, and before decoding, so a final "%2F" stays part of the path. "/"
    // becomes empty and leads to the start page.
    if (request_path.ends_with('/')) {
        request_path.remove_suffix(1);
    }
    std::string path = percent_decode_lossy(request_path);
    if (path.empty()) {
        path = page_path;
    } else if (!path.starts_with('/')) {
        path.insert(0, 1, '/');
    }

    // An exact match wins. "/about" is tried as "/about", "/about.html" and "/about/index.html".
    const std::array candidates{path, path + ".html", path + "/index.html"};
    for (const auto& candidate : candidates) {
        if (const asset* found = table.find(candidate)) {
            return found;
        }
    }
    // The result is null only when the table has no start page either.
    return table.find(page_path);
}

}  // namespace orvanel
