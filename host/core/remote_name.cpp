#include "core/remote_name.hpp"

#include <cstdint>
#include <optional>

namespace orvanel {
namespace {

struct decoded {
    char32_t code;
    std::size_t length;
};

/// The code point at the start of `text`, or nothing when the bytes there are not one
/// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<decoded> decode(std::string_view text) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(0);
    if (first < 0x80) {
        return decoded{first, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2, code = first & 0x1FU, lowest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code = first & 0x0FU, lowest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, code = first & 0x07U, lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (byte(i) & 0x3FU);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return decoded{code, length};
}

bool is_dropped(char32_t c) noexcept {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||   // C0, DEL, C1
           c == 0x2028 || c == 0x2029 ||             // line and paragraph separators
           c == 0x061C || c == 0x200E || c == 0x200F ||  // the direction marks
           (c >= 0x202A && c <= 0x202E) ||           // embeddings and overrides
           (c >= 0x2066 && c <= 0x2069) ||           // isolates
           c == 0xFEFF;                              // a byte-order mark inside a name
}

}  // namespace

std::string sanitise_device_name(std::string_view name) {
    std::string kept;
    std::size_t characters = 0;
    // Where the text ends without the spaces at its end.
    std::size_t end_without_spaces = 0;
    while (!name.empty() && characters < max_device_name_chars) {
        const auto next = decode(name);
        if (!next) {
            name.remove_prefix(1);
            continue;
        }
        const std::string_view bytes = name.substr(0, next->length);
        name.remove_prefix(next->length);
        if (is_dropped(next->code) || (next->code == ' ' && kept.empty())) {
            continue;
        }
        kept += bytes;
        ++characters;
        if (next->code != ' ') {
            end_without_spaces = kept.size();
        }
    }
    kept.resize(end_without_spaces);
    return kept.empty() ? std::string{"Dispositivo"} : kept;
}

std::size_t utf8_length(std::string_view text) noexcept {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace orvanel
