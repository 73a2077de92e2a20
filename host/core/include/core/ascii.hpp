#pragma once

#include <string>
#include <string_view>

namespace orvanel {

// ASCII letters and digits, for what is ASCII by definition: file extensions, part names, language
// tags, UUIDs, host names, escapes. Unlike <cctype> these ignore the locale, and a byte of a UTF-8
// character is never a letter.

constexpr bool is_ascii_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}
constexpr bool is_ascii_lower(char c) noexcept {
    return c >= 'a' && c <= 'z';
}
constexpr bool is_ascii_upper(char c) noexcept {
    return c >= 'A' && c <= 'Z';
}
constexpr char ascii_lower(char c) noexcept {
    return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ascii_upper(char c) noexcept {
    return is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The value of a hexadecimal digit in either case, or -1 for any other character.
constexpr int hex_digit_value(char c) noexcept {
    if (is_ascii_digit(c)) {
        return c - '0';
    }
    const char lower = ascii_lower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

/// `text` with its ASCII capitals made small; every other byte kept.
std::string ascii_lowered(std::string_view text);

/// Whether `a` and `b` are the same but for the case of ASCII letters.
bool equal_ascii_case(std::string_view a, std::string_view b) noexcept;

}  // namespace orvanel
