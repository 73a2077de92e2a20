/*
 * Checks UTF-8 decoding, validation, repair, truncation and the XML character filter against fixed
 * expectations. The decoder is run over the whole range from 0 to 0x10FFFF, with input built by a
 * separate encoder in the test. Malformed input cannot come from that loop, apart from surrogates,
 * so the later tests spell it out byte by byte. Repaired text is passed back through the
 * validator, which ties the two functions together.
 */
#include "core/utf8.hpp"

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

// The encoder of the Unicode standard, written out here so that the decoder is checked against
// something other than itself.
std::string encode(char32_t code) {
    // Surrogates are encoded like other three-byte values, 0xD800 becoming ED A0 80, because the
    // exhaustive test needs those bytes to see them refused. For 0x20AC the three-byte branch
    // gives E2, 82, AC.
    std::string out;
    const auto put = [&](unsigned value) { out += static_cast<char>(value); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0U | (code >> 6U));
        put(0x80U | (code & 0x3FU));
    } else if (code < 0x10000) {
        put(0xE0U | (code >> 12U));
        put(0x80U | ((code >> 6U) & 0x3FU));
        put(0x80U | (code & 0x3FU));
    } else {
        put(0xF0U | (code >> 18U));
        put(0x80U | ((code >> 12U) & 0x3FU));
        put(0x80U | ((code >> 6U) & 0x3FU));
        put(0x80U | (code & 0x3FU));
    }
    return out;
}

TEST(utf8, decodes_every_code_point_and_refuses_every_surrogate) {
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const std::string bytes = encode(code);
        const utf8_step step = decode_utf8(bytes);
        if (code >= 0xD800 && code <= 0xDFFF) {
            ASSERT_FALSE(step.valid) << std::hex << static_cast<std::uint32_t>(code);
            ASSERT_FALSE(is_utf8(bytes)) << std::hex << static_cast<std::uint32_t>(code);
        } else {
            ASSERT_TRUE(step.valid && step.code == code && step.length == bytes.size())
                << std::hex << static_cast<std::uint32_t>(code);
            // Doubling the bytes shows that counting resumes exactly where the first character
            // ends, and that characters are counted, not bytes.
            ASSERT_EQ(utf8_length(bytes + bytes), 2U)
                << std::hex << static_cast<std::uint32_t>(code);
        }
    }
}

TEST(utf8, refuses_what_is_not_well_formed) {
    EXPECT_TRUE(is_utf8("Jesus, à Tua voz \xe2\x80\x9c\xf0\x9f\x8e\xb5"));
    EXPECT_TRUE(is_utf8(""));
    EXPECT_TRUE(is_utf8(std::string{"a\0b", 3})) << "NUL is a character like any other";
    // The list covers sequences cut short, a stray continuation byte, overlong forms (C0 AF would
    // carry 0x2F in two bytes), a surrogate, values past 0x10FFFF (F4 90 80 80 would be 0x110000)
    // and bytes that never occur in UTF-8.
    for (const std::string_view bad :
         {"\xc3", "\x80", "\xc0\xaf", "\xc1\xbf", "\xe0\x80\xaf", "\xe0\x9f\xbf", "\xed\xa0\x80",
          "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff", "ok\xe2\x82"}) {
        EXPECT_FALSE(is_utf8(bad)) << testing::PrintToString(std::string{bad});
    }
}

// What a browser's decoder shows for the same bytes: one U+FFFD per maximal invalid subpart
// (the Unicode standard's "best practice", which the WHATWG Encoding standard follows).
TEST(utf8, replaces_each_maximal_invalid_subpart_once) {
    struct lossy_case {
        std::string_view bytes;
        std::string_view text;
    };
    // E2 82 is a proper start of a character, so it yields one replacement and the "A" survives.
    // A0 cannot follow ED, so each of ED A0 80 is replaced separately. The literals before "A" are
    // split because a hex escape would otherwise take it in as another digit.
    const lossy_case cases[] = {
        {"", ""},
        {"Coração", "Coração"},
        {"\xff", "\xEF\xBF\xBD"},
        {"\xe2\x82"
         "A",
         "\xEF\xBF\xBD"
         "A"},
        {"\xf0\x9f\x8e", "\xEF\xBF\xBD"},
        {"\x80\xbf", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xf4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Cora\xe7\xe3o", "Cora\xEF\xBF\xBD\xEF\xBF\xBDo"},
        {"\xe2\x82\xac\xe2", "\xe2\x82\xac\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        const std::string text = to_utf8_lossy(c.bytes);
        EXPECT_EQ(text, c.text) << testing::PrintToString(std::string{c.bytes});
        EXPECT_TRUE(is_utf8(text));
    }
}

TEST(utf8, a_prefix_is_cut_at_a_characters_edge) {
    struct prefix_case {
        std::string_view text;
        std::size_t max;
        std::string_view kept;
    };
    // "é" is two bytes, "𝄞" four: a cut inside either keeps the characters before it.
    constexpr std::array cases{
        prefix_case{"abc", 5, "abc"},
        prefix_case{"abc", 3, "abc"},
        prefix_case{"abc", 2, "ab"},
        prefix_case{"a\xc3\xa9", 2, "a"},
        prefix_case{"a\xc3\xa9", 3, "a\xc3\xa9"},
        prefix_case{"\xf0\x9d\x84\x9e!", 3, ""},
        prefix_case{"\xf0\x9d\x84\x9e!", 4, "\xf0\x9d\x84\x9e"},
        prefix_case{"", 0, ""},
    };
    // The limit is in bytes and may exceed the text's length, in which case the whole text is
    // kept.
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_prefix(c.text, c.max), c.kept) << c.text << " at " << c.max;
    }
}

TEST(utf8, xml_text_is_utf8_without_the_characters_xml_refuses) {
    for (const std::string_view good :
         {"", "Linha\tcom\r\nquebras", "\x7f", "\xc2\x85", "\xef\xbf\xbd", "\xf0\x9f\x8e\xb5"}) {
        EXPECT_TRUE(is_xml_text(good)) << testing::PrintToString(std::string{good});
    }
    // U+FFFE and U+FFFF are well-formed UTF-8 yet refused by XML, so validity alone is not enough.
    for (const std::string_view bad :
         {"\x01", "a\x1b[31m", "\xef\xbf\xbe", "\xef\xbf\xbf", "\xc3"}) {
        EXPECT_FALSE(is_xml_text(bad)) << testing::PrintToString(std::string{bad});
    }
    // The explicit length keeps the NUL and the "b" after it, since a plain literal would end at
    // "a" and pass.
    EXPECT_FALSE(is_xml_text(std::string{"a\0b", 3}));
}

}  // namespace
}  // namespace orvanel
