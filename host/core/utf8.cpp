#include "core/utf8.hpp"

#include <cstdint>

namespace orvanel {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

}  // namespace

utf8_step decode_utf8(std::string_view bytes) noexcept {
    if (bytes.empty()) {
        return {};
    }
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    // The lead byte gives the length and the range of the second byte, which is where overlong
    // forms (E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and code points past U+10FFFF
    // (F4 90..BF) are told apart; C0, C1 and F5..FF never start a character.
    std::size_t length = 0;
    char32_t code = 0;
    std::uint8_t second_min = 0x80;
    std::uint8_t second_max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
        if (lead == 0xE0) {
            second_min = 0xA0;
        } else if (lead == 0xED) {
            second_max = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
        if (lead == 0xF0) {
            second_min = 0x90;
        } else if (lead == 0xF4) {
            second_max = 0x8F;
        }
    } else {
        return {0, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t min = i == 1 ? second_min : 0x80;
        const std::uint8_t max = i == 1 ? second_max : 0xBF;
        if (i >= bytes.size() || byte(i) < min || byte(i) > max) {
            return {0, i, false};
        }
        code = (code << 6U) | (byte(i) & 0x3FU);
    }
    return {code, length, true};
}

bool is_utf8(std::string_view text) noexcept {
    while (!text.empty()) {
        const utf8_step next = decode_utf8(text);
        if (!next.valid) {
            return false;
        }
        text.remove_prefix(next.length);
    }
    return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const utf8_step next = decode_utf8(bytes);
        text.append(next.valid ? bytes.substr(0, next.length) : replacement_character);
        bytes.remove_prefix(next.length);
    }
    return text;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) noexcept {
    if (text.size() <= max_bytes) {
        return text;
    }
    std::size_t cut = max_bytes;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
        --cut;
    }
    return text.substr(0, cut);
}

std::size_t utf8_length(std::string_view text) noexcept {
    std::size_t count = 0;
    for (const char c : text) {
        // Every byte but a continuation byte (10xxxxxx) starts a character.
        if ((static_cast<std::uint8_t>(c) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

bool is_xml_text(std::string_view text) noexcept {
    while (!text.empty()) {
        const utf8_step next = decode_utf8(text);
        if (!next.valid) {
            return false;
        }
        const char32_t c = next.code;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
        text.remove_prefix(next.length);
    }
    return true;
}

}  // namespace orvanel
