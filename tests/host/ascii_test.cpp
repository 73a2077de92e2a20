/*
 * Checks ASCII case folding and hex digit reading on ordinary input and on the bytes just outside
 * the ranges they accept, where an off-by-one would show.
 */
#include "core/ascii.hpp"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(ascii, folds_the_case_of_ascii_letters_alone) {
    struct case_pair {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    // '@' and '`' lie 0x20 apart (0x40 and 0x60), just as 'A' and 'a' do, so a fold that only
    // masked that bit would wrongly call them equal.
    const case_pair cases[] = {
        {"localhost", "LocalHost", true},
        {".XML", ".xml", true},
        {"", "", true},
        {"abc", "abcd", false},
        {"@[`{", "`{@[", false},          // the neighbours of the letters
                                          // are no letters
        {"\xc3\x87", "\xc3\xa7", false},  // "Ç" and "ç": not ASCII, so not folded
        {"\xc4\xb0", "i", false},         // "İ"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equal_ascii_case(c.a, c.b), c.equal) << c.a << " " << c.b;
    }
    EXPECT_EQ(ascii_lowered("V1 Ção ZZ@["), "v1 \xc3\x87\xc3\xa3o zz@[");
    EXPECT_EQ(ascii_upper('a'), 'A');
    EXPECT_EQ(ascii_upper('{'), '{');
}

TEST(ascii, reads_hex_digits_in_either_case) {
    const std::string_view digits = "0123456789abcdef";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(hex_digit_value(digits[i]), static_cast<int>(i));
        EXPECT_EQ(hex_digit_value(ascii_upper(digits[i])), static_cast<int>(i));
    }
    // '/' and ':' enclose the digits, '@' and '`' come just before the letters, and \x80 is
    // negative where char is signed.
    for (const char c : std::string_view{"gG/:@`\x80 "}) {
        EXPECT_EQ(hex_digit_value(c), -1) << c;
    }
}

}  // namespace
}  // namespace orvanel
