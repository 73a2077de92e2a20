#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvanel {

// UTF-8 as the host meets it from outside: file names, files, request paths, what a phone sends.
// One decoder, so that every check agrees on what is well-formed: no overlong form, no surrogate,
// nothing past U+10FFFF (the Unicode standard's table of well-formed byte sequences).

/// The first character of some bytes, or where they are not UTF-8 there, how many bytes to skip.
struct utf8_step {
    /// The code point; 0 when `valid` is false.
    char32_t code = 0;
    /// The character's bytes, or the maximal invalid subpart: the longest start of a well-formed
    /// sequence, else one byte ("\xE2\x82" before "A" is one subpart of two bytes). 0 only for
    /// no bytes at all.
    std::size_t length = 0;
    bool valid = false;
};

/// Decodes the character at the start of `bytes`.
utf8_step decode_utf8(std::string_view bytes) noexcept;

/// Whether `text` is well-formed UTF-8.
bool is_utf8(std::string_view text) noexcept;

/// `bytes` as UTF-8, each maximal invalid subpart replaced by one U+FFFD, as a browser decodes.
std::string to_utf8_lossy(std::string_view bytes);

/// The longest start of `text` of at most `max_bytes` bytes that ends at a character's edge, so
/// that a cut never leaves half a character.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) noexcept;

/// The number of characters (code points) of well-formed UTF-8 text.
std::size_t utf8_length(std::string_view text) noexcept;

/// Whether `text` is UTF-8 that an XML document can hold: no control character besides tab,
/// line feed and carriage return, and none of the two code points XML excludes (U+FFFE, U+FFFF).
bool is_xml_text(std::string_view text) noexcept;

}  // namespace orvanel
